<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CSettingsPage</name>
    <message>
        <source>Плата ответила &quot;Неизвестная/запрещенная команда&quot; на чтение блоков настроек (%1):
</source>
        <translation>The board answered &quot;Unknown/forbidden command&quot; when reading settings blocks (%1):
</translation>
    </message>
    <message>
        <source>
Вероятно, выбранный профиль относится к плате другого типа. Определить по плате и выбрать её профиль?</source>
        <translation>
The chosen profile is probably for a board of another type. Identify the board and choose its profile?</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>Чтение из файла</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <source>Загрузить настройки из файла</source>
        <translation>Load the settings from a file</translation>
    </message>
    <message>
        <source>Чтение из модема</source>
        <translation>Read from modem</translation>
    </message>
    <message>
        <source>Считать данные выделенного параметра из модема</source>
        <translation>Read the selected parameter from the modem</translation>
    </message>
    <message>
        <source>Запись в модем</source>
        <translation>Write to modem</translation>
    </message>
    <message>
        <source>Записать данные о выделенном параметре в модем</source>
        <translation>Write the selected parameter to the modem</translation>
    </message>
    <message>
        <source>Читать всё</source>
        <translation>Read all</translation>
    </message>
    <message>
        <source>Считать данные всех параметров</source>
        <translation>Read all parameters</translation>
    </message>
    <message>
        <source>Записать всё</source>
        <translation>Write all</translation>
    </message>
    <message>
        <source>Записать данные всех параметров в ПЗУ платы сотового модема</source>
        <translation>Write all parameters to the ROM of the cellular modem board</translation>
    </message>
    <message>
        <source>Периодически считывать всё</source>
        <translation>Read all periodically</translation>
    </message>
    <message>
        <source>Установить соединение с удаленным модемом</source>
        <translation>Connect to the remote modem</translation>
    </message>
    <message>
        <source>Завершить сеанс связи</source>
        <translation>End the call</translation>
    </message>
    <message>
        <source>Записать в группу модемов</source>
        <translation>Write to a group of modems</translation>
    </message>
    <message>
        <source>Начать/Остановить запись настроек в группу модемов по заданным телефонным номерам</source>
        <translation>Start/stop writing the settings to a group of modems at the given phone numbers</translation>
    </message>
    <message>
        <source>Стереть всё</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Удалить все строки из окна</source>
        <translation>Remove all lines from the window</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Справка по программе</source>
        <translation>Program help</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Настройка параметров последовательного порта</source>
        <translation>Serial port settings</translation>
    </message>
    <message>
        <source>Настройка адреса Vorta и номера слота карточки</source>
        <translation>Vorta address and card slot number</translation>
    </message>
    <message>
        <source>Интегральный буфер</source>
        <translation>Integral buffer</translation>
    </message>
    <message>
        <source>Все команды</source>
        <translation>All commands</translation>
    </message>
    <message>
        <source>GSM модем Ostrel</source>
        <translation>Ostrel GSM modem</translation>
    </message>
    <message>
        <source>Nerita - GSM модем Ostrel</source>
        <translation>Nerita - Ostrel GSM modem</translation>
    </message>
    <message>
        <source>GSM модем Ostrel (несколько соединений)</source>
        <translation>Ostrel GSM modem (several connections)</translation>
    </message>
    <message>
        <source>Nerita - GSM модем Ostrel (несколько соединений)</source>
        <translation>Nerita - Ostrel GSM modem (several connections)</translation>
    </message>
    <message>
        <source>GSM модем Старый Umbra</source>
        <translation>Old Umbra GSM modem</translation>
    </message>
    <message>
        <source>Nerita - GSM модем Старый Umbra</source>
        <translation>Nerita - Old Umbra GSM modem</translation>
    </message>
    <message>
        <source>Плата Ethernet</source>
        <translation>Ethernet board</translation>
    </message>
    <message>
        <source>Selvin - Плата Ethernet</source>
        <translation>Selvin - Ethernet board</translation>
    </message>
    <message>
        <source>Плата Ethernet (несколько соединений)</source>
        <translation>Ethernet board (several connections)</translation>
    </message>
    <message>
        <source>Selvin - Плата Ethernet (несколько соединений)</source>
        <translation>Selvin - Ethernet board (several connections)</translation>
    </message>
    <message>
        <source>Плата Wi-Fi</source>
        <translation>Wi-Fi board</translation>
    </message>
    <message>
        <source>Плата Wi-Fi модем НЕ РЕАЛИЗОВАНО</source>
        <translation>Wi-Fi modem board NOT IMPLEMENTED</translation>
    </message>
    <message>
        <source>Определить по плате</source>
        <translation>Identify from the board</translation>
    </message>
    <message>
        <source>Найти плату так же, как при записи на производстве, и выбрать профиль для её типа</source>
        <translation>Find the board as production writing does and choose the profile for its type</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Загрузить профиль из файла настроек профиля</source>
        <translation>Load the profile from a profile settings file</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Номер телефона</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Номер телефона удаленного модема, по которому будет произведено соединение</source>
        <translation>Phone number of the remote modem to connect to</translation>
    </message>
    <message>
        <source>Настройка параметров соединения</source>
        <translation>Connection settings</translation>
    </message>
    <message>
        <source>Настройка АТ-команд, которые упраляют соединением, разъединением, завершением связи модема с удаленным прибором</source>
        <translation>AT commands that control connecting, disconnecting and ending the modem&apos;s call to the remote device</translation>
    </message>
    <message>
        <source>Время ожидания</source>
        <translation>Wait times</translation>
    </message>
    <message>
        <source>Время ожидания ответа при наборе номера телефона и время ожидания ответа на запрос удаленного модема</source>
        <translation>Time to wait for an answer when dialling and time to wait for the remote modem&apos;s answer to a request</translation>
    </message>
    <message>
        <source>Включить</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Запись настроек параметров группы модемов</source>
        <translation>Write the settings to a group of modems</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As in the system</translation>
    </message>
    <message>
        <source>Читать настройку</source>
        <translation>Read setting</translation>
    </message>
    <message>
        <source>Записать настройку</source>
        <translation>Write setting</translation>
    </message>
    <message>
        <source>Читать все настройки</source>
        <translation>Read all settings</translation>
    </message>
    <message>
        <source>Записать все настройки</source>
        <translation>Write all settings</translation>
    </message>
    <message>
        <source>Считать из файла</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <source>Записать в файл</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>Сравнить с файлом</source>
        <translation>Compare with file</translation>
    </message>
    <message>
        <source>Показать параметры, значения которых отличаются от значений в файле настроек</source>
        <translation>Show the parameters whose values differ from those in a settings file</translation>
    </message>
    <message>
        <source>Проверять запись</source>
        <translation>Verify writes</translation>
    </message>
    <message>
        <source>После записи считывать записанные блоки из модема и сравнивать с записанным</source>
        <translation>After writing, read the written blocks back from the modem and compare them</translation>
    </message>
    <message>
        <source>Только изменённые</source>
        <translation>Changed only</translation>
    </message>
    <message>
        <source>Показывать только параметры, значения которых отличаются от значений по умолчанию</source>
        <translation>Show only the parameters whose values differ from the defaults</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Отменить последнее изменение настроек</source>
        <translation>Undo the last change of the settings</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Повторить отменённое изменение настроек</source>
        <translation>Redo the undone change of the settings</translation>
    </message>
    <message>
        <source>Передать команду модему</source>
        <translation>Send command to modem</translation>
    </message>
    <message>
        <source>Читать все</source>
        <translation>Read all</translation>
    </message>
    <message>
        <source>Читать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Очистить окно</source>
        <translation>Clear window</translation>
    </message>
    <message>
        <source>Запись в файл</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>Передать команду</source>
        <translation>Send command</translation>
    </message>
    <message>
        <source>Принять ответ</source>
        <translation>Receive answer</translation>
    </message>
    <message>
        <source>Установить соединение</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Прервать соединение</source>
        <translation>Abort connecting</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Загрузить номера телефонов модемов из файла в окно</source>
        <translation>Load the modems&apos; phone numbers from a file into the window</translation>
    </message>
    <message>
        <source>Записать номера телефонов модемов из окна в файл</source>
        <translation>Save the modems&apos; phone numbers from the window to a file</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Начать запись настроек в группу модемов по заданным телефонным номерам</source>
        <translation>Start writing the settings to a group of modems at the given phone numbers</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Остановить запись настроек в группу модемов по заданным телефонным номерам</source>
        <translation>Stop writing the settings to a group of modems at the given phone numbers</translation>
    </message>
    <message>
        <source>Запись в парк плат...</source>
        <translation>Write to a fleet of boards...</translation>
    </message>
    <message>
        <source>Записать файл настроек в платы по списку номеров через несколько модемов сразу; ход записи и история каждой платы</source>
        <translation>Write a settings file to the boards of a number list through several modems at once; progress and each board&apos;s history</translation>
    </message>
    <message>
        <source>Запись настроек в плату расширения</source>
        <translation>Write the settings to the expansion board</translation>
    </message>
</context>
<context>
    <name>DialogParts</name>
    <message>
        <source>Введите целое число без знака.</source>
        <translation>Enter an unsigned integer.</translation>
    </message>
</context>
<context>
    <name>GlobalCommands</name>
    <message>
        <source>Плата не найдена ни через системный блок, ни напрямую. Профиль не изменён.</source>
        <translation>The board was found neither through the system unit nor directly. The profile is unchanged.</translation>
    </message>
    <message>
        <source>%1
Версия %2</source>
        <translation>%1
Version %2</translation>
    </message>
    <message>
        <source>Язык окна сменится при следующем запуске программы.</source>
        <translation>The window language will change the next time the program starts.</translation>
    </message>
    <message>
        <source>Не удалось открыть файл справки %1: нет файла или программы для его просмотра.</source>
        <translation>Could not open the help file %1: the file or a program to view it is missing.</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Настройка</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>Профиль</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Внешний модем</source>
        <translation>External modem</translation>
    </message>
    <message>
        <source>Настройка загрузки группы модемов</source>
        <translation>Modem group loading</translation>
    </message>
    <message>
        <source>&amp;Команды</source>
        <translation>&amp;Commands</translation>
    </message>
    <message>
        <source>Настройка модема</source>
        <translation>Modem settings</translation>
    </message>
    <message>
        <source>Управление модемом</source>
        <translation>Modem control</translation>
    </message>
    <message>
        <source>Интегральный буфер</source>
        <translation>Integral buffer</translation>
    </message>
    <message>
        <source>Буфер модема</source>
        <translation>Modem buffer</translation>
    </message>
    <message>
        <source>AT команды</source>
        <translation>AT commands</translation>
    </message>
    <message>
        <source>Завершить символом</source>
        <translation>Terminate with</translation>
    </message>
    <message>
        <source>Загрузка группы модемов</source>
        <translation>Modem group loading</translation>
    </message>
    <message>
        <source>&amp;Помощь</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>ParamTreeUndo</name>
    <message>
        <source>правка</source>
        <translation>edit</translation>
    </message>
</context>
<context>
    <name>PortEntries</name>
    <message>
        <source> - нет доступа</source>
        <translation> - no access</translation>
    </message>
    <message>
        <source>, серийный номер %1</source>
        <translation>, serial number %1</translation>
    </message>
</context>
<context>
    <name>QtPrompts</name>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Title</name>
    <message>
        <source>Настройка параметров платы расширения GSM модема Nerita</source>
        <translation>Nerita GSM modem expansion board settings</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Не удалось запустить имитатор платы: %1</source>
        <translation>Could not start the board simulator: %1</translation>
    </message>
    <message>
        <source> - имитатор платы</source>
        <translation> - board simulator</translation>
    </message>
    <message>
        <source> - имитатор внешнего модема</source>
        <translation> - external modem simulator</translation>
    </message>
    <message>
        <source> - имитатор модема парка %1</source>
        <translation> - fleet modem simulator %1</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::AddCnctDialog</name>
    <message>
        <source>Запрос</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>Ответ</source>
        <translation>Answer</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::AnswerWaitTimeDlg</name>
    <message>
        <source>Время ожидания</source>
        <translation>Wait times</translation>
    </message>
    <message>
        <source>Время ожидания соединения, мс</source>
        <translation>Connection wait time, ms</translation>
    </message>
    <message>
        <source>Время ожидания ответа, мс</source>
        <translation>Answer wait time, ms</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CAtPage</name>
    <message>
        <source>АТ команды</source>
        <translation>AT commands</translation>
    </message>
    <message>
        <source>Введите АТ-команду</source>
        <translation>Enter an AT command</translation>
    </message>
    <message>
        <source>Принимать ответ автоматически</source>
        <translation>Receive the answer automatically</translation>
    </message>
    <message>
        <source> мс</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>через</source>
        <translation>after</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CCommandsPage</name>
    <message>
        <source>Команды</source>
        <translation>Commands</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CCompareDialog</name>
    <message>
        <source>Сравнение с файлом настроек</source>
        <translation>Comparison with a settings file</translation>
    </message>
    <message>
        <source>Отличия от файла %1</source>
        <translation>Differences from file %1</translation>
    </message>
    <message>
        <source>Раздел</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>Ключ</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Значение в файле</source>
        <translation>Value in file</translation>
    </message>
    <message>
        <source>Показывать пароли</source>
        <translation>Show passwords</translation>
    </message>
    <message>
        <source>Взять из файла</source>
        <translation>Take from file</translation>
    </message>
    <message>
        <source>Взять все</source>
        <translation>Take all</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CGroupParts</name>
    <message>
        <source>Номер телефона</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Сохранить список оставшихся номеров?</source>
        <translation>Save the list of the remaining numbers?</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CIntegralBufferPage</name>
    <message>
        <source>Интегральный буфер</source>
        <translation>Integral buffer</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CMainFrame</name>
    <message>
        <source>%v из %m</source>
        <translation>%v of %m</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CModemBufferPage</name>
    <message>
        <source>Буфер модема</source>
        <translation>Modem buffer</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CProductionPage</name>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Запись настроек в плату расширения</source>
        <translation>Write the settings to the expansion board</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CSettingsPage</name>
    <message>
        <source>Файлы с номерами телефонов модемов (*.txt)</source>
        <translation>Modem phone number files (*.txt)</translation>
    </message>
    <message>
        <source>Введите %1.</source>
        <translation>Enter %1.</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Файлы настройки модуля Nerita (*.dat);;Файлы настройки модуля Nerita (*.bin)</source>
        <translation>Nerita module settings files (*.dat);;Nerita module settings files (*.bin)</translation>
    </message>
    <message>
        <source>копирование из файла</source>
        <translation>copy from file</translation>
    </message>
    <message>
        <source>Сохранить изменения настроек в файле?</source>
        <translation>Save the changes of the settings to the file?</translation>
    </message>
    <message>
        <source>Файл %1 не найден. Он убран из списка последних файлов.</source>
        <translation>File %1 was not found. It has been removed from the list of recent files.</translation>
    </message>
    <message>
        <source>загрузка файла</source>
        <translation>file load</translation>
    </message>
    <message>
        <source>Файлы настройки модуля Nerita (*.dat)</source>
        <translation>Nerita module settings files (*.dat)</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::CVortaAddrDialog</name>
    <message>
        <source>Настройка параметров Vorta</source>
        <translation>Vorta settings</translation>
    </message>
    <message>
        <source>Без СБ Vorta</source>
        <translation>Without Vorta system unit</translation>
    </message>
    <message>
        <source>Адрес СБ Vorta</source>
        <translation>Vorta system unit address</translation>
    </message>
    <message>
        <source>Адрес слота</source>
        <translation>Slot address</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::ConnectingDialog</name>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Дождитесь окончания текущей операции</source>
        <translation>Wait for the current operation to finish</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::ModemConnectionSettingDialog</name>
    <message>
        <source>Настройка параметров соединения</source>
        <translation>Connection settings</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>* - Первая ат-команда должна быть - переход в режим команд (+++)</source>
        <translation>* - The first AT command must switch to command mode (+++)</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::ParamTreeView</name>
    <message>
        <source>Найти настройку (Ctrl+F)</source>
        <translation>Find a setting (Ctrl+F)</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::PeriodicReadIntgrBufSettings</name>
    <message>
        <source>Настройка периодического считывания интегрального буфера</source>
        <translation>Periodic reading of the integral buffer</translation>
    </message>
    <message>
        <source>Период опроса, сек</source>
        <translation>Polling period, s</translation>
    </message>
    <message>
        <source>Записывать буфер обмена в файл IntBufLogAll.txt</source>
        <translation>Write the exchange buffer to the file IntBufLogAll.txt</translation>
    </message>
    <message>
        <source>Введите целое число от 1 до 255.</source>
        <translation>Enter an integer from 1 to 255.</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::PhoneNumberDialog</name>
    <message>
        <source>Номер телефона</source>
        <translation>Phone number</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::PortSettingsDialog</name>
    <message>
        <source>Настройки порта</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Число бит данных</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Число стоповых бит</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>Чётность</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Настройка RTS</source>
        <translation>RTS control</translation>
    </message>
    <message>
        <source>Настройка DTR</source>
        <translation>DTR control</translation>
    </message>
    <message>
        <source>Время ожидания ответа, мс</source>
        <translation>Answer wait time, ms</translation>
    </message>
    <message>
        <source>Введите целое число от 0 до 10000000.</source>
        <translation>Enter an integer from 0 to 10000000.</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::ProfileSettingDlg</name>
    <message>
        <source>Настройка профиля</source>
        <translation>Profile settings</translation>
    </message>
    <message>
        <source>Включить</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Выключить</source>
        <translation>Disable</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::PromPortSettingDlg</name>
    <message>
        <source>Настройки порта</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::Workspace</name>
    <message>
        <source>Файлы настройки профиля команд (*.prof)</source>
        <translation>Command profile settings files (*.prof)</translation>
    </message>
    <message>
        <source>Плата найдена (напрямую, адрес %1). Выбран профиль &quot;%2&quot;.</source>
        <translation>Board found (directly, address %1). Profile &quot;%2&quot; chosen.</translation>
    </message>
    <message>
        <source>Плата найдена (через системный блок %1, адрес %2). Выбран профиль &quot;%3&quot;.</source>
        <translation>Board found (through system unit %1, address %2). Profile &quot;%3&quot; chosen.</translation>
    </message>
</context>
</TS>
