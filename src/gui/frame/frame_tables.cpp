#include "frame/frame_tables.h"

#include "commands.h"

namespace zentavo::gui {

namespace {

constexpr MenuRow kDefaultMenu[] = {
    {M::Sub, 0, "Настройка", nullptr},
    {M::Item, cmd::PortSettings, "Порт", "Настройка параметров последовательного порта"},
    {M::Item, cmd::Controller, "Vorta", "Настройка адреса Vorta и номера слота карточки"},
    {M::Item, cmd::PeriodicSettings, "Интегральный буфер", nullptr},
    {M::Sub, 0, "Профиль", nullptr},
    {M::Item, cmd::ProfileAll, "Все команды", "Все команды"},
    {M::Item, cmd::ProfileOstrel, "GSM модем Ostrel", "Nerita - GSM модем Ostrel"},
    {M::Item, cmd::ProfileOstrelMulti, "GSM модем Ostrel (несколько соединений)",
     "Nerita - GSM модем Ostrel (несколько соединений)"},
    {M::Item, cmd::ProfileUmbra, "GSM модем Старый Umbra", "Nerita - GSM модем Старый Umbra"},
    {M::Item, cmd::ProfileEthernet, "Плата Ethernet", "Selvin - Плата Ethernet"},
    {M::Item, cmd::ProfileEthernetMulti, "Плата Ethernet (несколько соединений)",
     "Selvin - Плата Ethernet (несколько соединений)"},
    {M::Item, cmd::ProfileWifi, "Плата Wi-Fi", "Плата Wi-Fi модем НЕ РЕАЛИЗОВАНО"},
    {M::Sub, 0, "Файл", nullptr},
    {M::Item, cmd::ProfileOpen, "Открыть", "Загрузить профиль из файла настроек профиля"},
    {M::Item, cmd::ProfileSave, "Сохранить", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sep, 0, nullptr, nullptr},
    {M::Item, cmd::ProfileDialog, "Настройка", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Внешний модем", nullptr},
    {M::Item, cmd::PhoneNumber, "Номер телефона",
     "Номер телефона удаленного модема, по которому будет произведено соединение"},
    {M::Item, cmd::ConnSettings, "Настройка параметров соединения",
     "Настройка АТ-команд, которые упраляют соединением, разъединением, завершением связи "
     "модема с удаленным прибором"},
    {M::Item, cmd::WaitTimes, "Время ожидания",
     "Время ожидания ответа при наборе номера телефона и время ожидания ответа на запрос "
     "удаленного модема"},
    {M::Sub, 0, "Настройка загрузки группы модемов", nullptr},
    {M::Item, cmd::GroupMode, "Включить", "Запись настроек параметров группы модемов"},
    {M::End, 0, nullptr, nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::End, 0, nullptr, nullptr},

    {M::Sub, 0, "Команды", nullptr},
    {M::Sub, 0, "Настройка модема", nullptr},
    {M::Item, cmd::MenuReadSetting, "Читать настройку", nullptr},
    {M::Item, cmd::MenuWriteSetting, "Записать настройку", nullptr},
    {M::Item, cmd::MenuReadAll, "Читать все настройки", nullptr},
    {M::Item, cmd::MenuWriteAll, "Записать все настройки", nullptr},
    {M::Item, cmd::MenuLoadFile, "Считать из файла", nullptr},
    {M::Item, cmd::MenuSaveFile, "Записать в файл", nullptr},
    {M::Sep, 0, nullptr, nullptr},
    {M::Item, cmd::CompareFile, "Сравнить с файлом",
     "Показать параметры, значения которых отличаются от значений в файле настроек"},
    {M::Item, cmd::VerifyWrites, "Проверять запись",
     "После записи считывать записанные блоки из модема и сравнивать с записанным"},
    {M::Item, cmd::ChangedOnly, "Только изменённые",
     "Показывать только параметры, значения которых отличаются от значений по умолчанию"},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Управление модемом", nullptr},
    {M::Item, cmd::SendToModem, "Передать команду модему", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Интегральный буфер", nullptr},
    {M::Item, cmd::IntReadAll, "Читать все", nullptr},
    {M::Item, cmd::IntRead, "Читать", nullptr},
    {M::Item, cmd::IntClear, "Очистить окно", nullptr},
    {M::Item, cmd::IntSave, "Запись в файл", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Буфер модема", nullptr},
    {M::Item, cmd::ModRead, "Читать", nullptr},
    {M::Item, cmd::ModClear, "Очистить окно", nullptr},
    {M::Item, cmd::ModSave, "Запись в файл", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "AT команды", nullptr},
    {M::Item, cmd::AtSend, "Передать команду", nullptr},
    {M::Item, cmd::AtReceive, "Принять ответ", nullptr},
    {M::Sub, 0, "Завершить символом", nullptr},
    {M::Item, cmd::TermCtrlZ, "Ctrl-z", nullptr},
    {M::Item, cmd::TermEsc, "ESC", nullptr},
    {M::Item, cmd::TermCr, "\\r", nullptr},
    {M::Item, cmd::TermCrLf, "\\r\\n", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Item, cmd::AtClear, "Очистить окно", nullptr},
    {M::Item, cmd::AtSave, "Запись в файл", nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::Sub, 0, "Внешний модем", nullptr},
    {M::Item, cmd::Connect, "Установить соединение", "Установить соединение с удаленным модемом"},
    {M::Item, cmd::EndCall, "Завершить сеанс связи", nullptr},
    {M::Item, cmd::AbortConnect, "Прервать соединение", nullptr},
    {M::Sub, 0, "Загрузка группы модемов", nullptr},
    {M::Item, cmd::GroupOpen, "Открыть файл", "Загрузить номера телефонов модемов из файла в окно"},
    {M::Item, cmd::GroupSaveFile, "Записать в файл",
     "Записать номера телефонов модемов из окна в файл"},
    {M::Item, cmd::GroupStart, "Старт",
     "Начать запись настроек в группу модемов по заданным телефонным номерам"},
    {M::Item, cmd::GroupStop, "Стоп",
     "Остановить запись настроек в группу модемов по заданным телефонным номерам"},
    {M::End, 0, nullptr, nullptr},
    {M::End, 0, nullptr, nullptr},
    {M::End, 0, nullptr, nullptr},

    {M::Sub, 0, "&Помощь", nullptr},
    {M::Item, cmd::About, "&About ...", "Display program information, version number and copyright"},
    {M::Item, cmd::Help, "Справка", nullptr},
    {M::End, 0, nullptr, nullptr},
};

constexpr MenuRow kProductionMenu[] = {
    {M::Item, cmd::ProdPortSettings, "Порт", "Настройка параметров последовательного порта"},
};

constexpr ToolRow kToolBar[] = {
    {cmd::LoadFile, "load_file", "Загрузить настройки из файла", "Чтение из файла", false},
    {cmd::Save, "save", "Save the active document", "Save", true},
    {cmd::ReadSelected, "read_selected", "Считать данные выделенного параметра из модема",
     "Чтение из модема", false},
    {cmd::WriteSelected, "write_selected", "Записать данные о выделенном параметре в модем",
     "Запись в модем", true},
    {cmd::ReadAll, "read_all", "Считать данные всех параметров", "Читать всё", false},
    {cmd::WriteAll, "write_all", "Записать данные всех параметров в ПЗУ платы сотового модема",
     "Записать всё", true},
    {cmd::Periodic, "periodic", "Периодически считывать всё", "Периодически считывать всё", true},
    {cmd::ConnectTb, "connect", "Установить соединение с удаленным модемом",
     "Установить соединение с удаленным модемом", false},
    {cmd::EndCallTb, "end_call", "Завершить сеанс связи", "Завершить сеанс связи", false},
    {cmd::GroupWrite, "group",
     "Начать/Остановить запись настроек в группу модемов по заданным телефонным номерам",
     "Записать в группу модемов", true},
    {cmd::ClearWindow, "clear", "Удалить все строки из окна", "Стереть всё", true},
    {cmd::HelpTb, "help", "Справка по программе", "Справка", false},
};

constexpr FrameFace kDefaultFace{kDefaultMenu, kToolBar, false};
constexpr FrameFace kProductionFace{kProductionMenu, {}, true};

}  // namespace

const FrameFace& FaceFor(ProgramMode mode) {
    return mode == ProgramMode::Production ? kProductionFace : kDefaultFace;
}

}  // namespace zentavo::gui
