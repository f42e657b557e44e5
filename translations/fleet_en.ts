<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>FleetTableModel</name>
    <message>
        <source>ожидает</source>
        <translation>pending</translation>
    </message>
    <message>
        <source>звонок</source>
        <translation>calling</translation>
    </message>
    <message>
        <source>запись</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>проверка</source>
        <translation>verifying</translation>
    </message>
    <message>
        <source>готово</source>
        <translation>done</translation>
    </message>
    <message>
        <source>ошибки платы</source>
        <translation>board errors</translation>
    </message>
    <message>
        <source>не удалось</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>остановлен</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>занято</source>
        <translation>busy</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>нет несущей</source>
        <translation>no carrier</translation>
    </message>
    <message>
        <source>сбой обмена</source>
        <translation>exchange failed</translation>
    </message>
    <message>
        <source>проверка не прошла</source>
        <translation>verification failed</translation>
    </message>
    <message>
        <source>в работе</source>
        <translation>active</translation>
    </message>
    <message>
        <source>останавливается</source>
        <translation>stopping</translation>
    </message>
    <message>
        <source>завершён</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>прерван: порог отказов</source>
        <translation>halted: failure threshold</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A failed number&apos;s state and its reason, e.g. &quot;не удалось: занято&quot;.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>FleetWindow</name>
    <message>
        <source>все номера записаны</source>
        <translation>all numbers written</translation>
    </message>
    <message>
        <source>все номера записаны, часть плат сообщила об ошибках</source>
        <translation>all numbers written, some boards reported errors</translation>
    </message>
    <message>
        <source>остались незаписанные номера</source>
        <translation>some numbers are not written yet</translation>
    </message>
    <message>
        <source>остановлен</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>остановлен: превышен порог отказов</source>
        <translation>stopped: failure threshold exceeded</translation>
    </message>
    <message>
        <source>ошибка хранилища</source>
        <translation>store error</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>файл %1 длиннее образа настроек: %2 байт, образ - %3 байт</source>
        <translation>file %1 is longer than the settings image: %2 bytes, the image is %3 bytes</translation>
    </message>
    <message>
        <source>в файле настроек %1 нет ни одного раздела настроек</source>
        <translation>settings file %1 contains no settings section</translation>
    </message>
    <message>
        <source>файл настроек %1 не загружен: модем не может хранить эти значения:
%2</source>
        <translation>settings file %1 not loaded: the modem cannot hold these values:
%2</translation>
    </message>
    <message>
        <source>не читается файл профиля %1</source>
        <translation>cannot read profile file %1</translation>
    </message>
    <message>
        <source>Не удалось удалить журнал %1: %2</source>
        <translation>Cannot delete journal %1: %2</translation>
    </message>
    <message>
        <source>Журнал %1 не читается: %2</source>
        <translation>Cannot read journal %1: %2</translation>
    </message>
    <message>
        <source>Журнал %1 не записан: %2</source>
        <translation>Journal %1 not written: %2</translation>
    </message>
    <message>
        <source>Журнал %1, строка %2: не запись попытки; строка оставлена в журнале</source>
        <translation>Journal %1, line %2: not an attempt record; the line is kept in the journal</translation>
    </message>
    <message>
        <source>Строка %1: «%2» — не номер телефона</source>
        <translation>Line %1: &quot;%2&quot; is not a phone number</translation>
    </message>
    <message>
        <source>Имя рассылки пустое</source>
        <translation>The run name is empty</translation>
    </message>
    <message>
        <source>Имя рассылки длиннее %1 знаков</source>
        <translation>The run name is longer than %1 characters</translation>
    </message>
    <message>
        <source>Имя рассылки не может начинаться с «-»</source>
        <translation>The run name cannot start with &quot;-&quot;</translation>
    </message>
    <message>
        <source>В имени рассылки допустимы только латинские буквы, цифры и знаки . _ : -</source>
        <translation>A run name may contain only Latin letters, digits and the characters . _ : -</translation>
    </message>
    <message>
        <source>Остановка рассылки %1: модемы заканчивают записываемые платы и завершают звонки</source>
        <translation>Stopping run %1: the modems finish the boards being written and end their calls</translation>
    </message>
    <message>
        <source>Из журнала записано попыток: %1</source>
        <translation>Attempts recorded from the journal: %1</translation>
    </message>
    <message>
        <source>Итоги %1 попыток не дошли до хранилища и сохранены в журнале %2; их запишет следующий запуск на этом хранилище</source>
        <translation>Results of %1 attempts did not reach the store and were saved in journal %2; the next start on this store will record them</translation>
    </message>
    <message>
        <source>Эта сборка программы не работает с хранилищем на сервере PostgreSQL</source>
        <translation>This build of the program does not support a store on a PostgreSQL server</translation>
    </message>
    <message>
        <source>Порог отказов превышен: не записано %1 из %2 номеров (допустимо %3 %); рассылка %4 приостановлена</source>
        <translation>Failure threshold exceeded: %1 of %2 numbers not written (%3 % allowed); run %4 halted</translation>
    </message>
    <message>
        <source>%1
Новые номера не берутся; платы, в которые идёт запись, дописываются, их итоги ждут связи с хранилищем</source>
        <translation>%1
No new numbers are taken; boards being written are finished, their results wait for the store to come back</translation>
    </message>
    <message>
        <source>Связь с хранилищем %1 восстановлена</source>
        <translation>Connection to store %1 restored</translation>
    </message>
    <message>
        <source>%1 выведен из работы до конца сеанса: %2</source>
        <translation>%1 taken out of service until the end of the session: %2</translation>
    </message>
    <message>
        <source>%1 выведен на %2 с: %3</source>
        <translation>%1 taken out of service for %2 s: %3</translation>
    </message>
    <message>
        <source>%1 вернулся в работу</source>
        <translation>%1 is back in service</translation>
    </message>
    <message>
        <source>порт не открывается: %1</source>
        <translation>the port does not open: %1</translation>
    </message>
    <message>
        <source>Нет связи с хранилищем %1: %2</source>
        <translation>No connection to store %1: %2</translation>
    </message>
    <message>
        <source>Роли не хватает прав в хранилище %1: %2</source>
        <translation>The role lacks privileges in store %1: %2</translation>
    </message>
    <message>
        <source>Ошибка хранилища %1: %2</source>
        <translation>Store error %1: %2</translation>
    </message>
    <message>
        <source>Рассылки «%1» нет в хранилище %2</source>
        <translation>Run &quot;%1&quot; is not in store %2</translation>
    </message>
    <message>
        <source>Номер %1 уже не за этим модемом: его аренда истекла, и его взял другой</source>
        <translation>Number %1 no longer belongs to this modem: its lease expired and another one took it</translation>
    </message>
    <message>
        <source>Нет памяти для связи с хранилищем %1</source>
        <translation>Out of memory connecting to store %1</translation>
    </message>
    <message>
        <source>Хранилище %1 создано более новой версией программы (схема %2, эта версия знает схемы до %3)</source>
        <translation>Store %1 was created by a newer version of the program (schema %2; this version knows schemas up to %3)</translation>
    </message>
    <message>
        <source>Роль %1 не может создать схему рассылок в хранилище %2 (%3). Эту команду должна выполнить роль с правом создания (например, владелец базы):
%4</source>
        <translation>Role %1 cannot create the run schema in store %2 (%3). A role with the create privilege (for example the database owner) must run this command:
%4</translation>
    </message>
    <message>
        <source>У рассылки нет имени</source>
        <translation>The run has no name</translation>
    </message>
    <message>
        <source>Рассылка «%1» уже есть в хранилище %2</source>
        <translation>Run &quot;%1&quot; already exists in store %2</translation>
    </message>
    <message>
        <source>Неверный шаг номера: %1</source>
        <translation>Invalid number step: %1</translation>
    </message>
    <message>
        <source>Неверный итог попытки: %1</source>
        <translation>Invalid attempt result: %1</translation>
    </message>
    <message>
        <source>Хранилище %1 занято другим процессом: запись в него заблокирована</source>
        <translation>Store %1 is busy in another process: writing to it is locked</translation>
    </message>
    <message>
        <source>Хранилище %1 доступно только для чтения</source>
        <translation>Store %1 is read-only</translation>
    </message>
    <message>
        <source>Файл %1 повреждён или не является хранилищем рассылок</source>
        <translation>File %1 is damaged or is not a run store</translation>
    </message>
    <message>
        <source>Нет места на диске для хранилища %1</source>
        <translation>No disk space for store %1</translation>
    </message>
    <message>
        <source>Не удалось открыть хранилище %1: %2</source>
        <translation>Cannot open store %1: %2</translation>
    </message>
    <message>
        <source>Не задан файл хранилища рассылок</source>
        <translation>No run store file given</translation>
    </message>
    <message>
        <source>Нет папки %1 для хранилища %2</source>
        <translation>Folder %1 for store %2 does not exist</translation>
    </message>
    <message>
        <source>Хранилище %1 не переводится в режим WAL</source>
        <translation>Store %1 cannot be switched to WAL mode</translation>
    </message>
    <message>
        <source>Cоединение...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Завершение соединения...</source>
        <translation>Ending the connection...</translation>
    </message>
    <message>
        <source>Прерывание процесса соединения...</source>
        <translation>Aborting the connection...</translation>
    </message>
    <message>
        <source>Ошибка открытия файла %1</source>
        <translation>Error opening file %1</translation>
    </message>
    <message>
        <source>Ошибка чтения из файла %1 - %2</source>
        <translation>Error reading file %1 - %2</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>ОШИБКА - Неправильный ответ</source>
        <translation>ERROR - Wrong answer</translation>
    </message>
    <message>
        <source>Ответ должен быть:</source>
        <translation>Expected answer:</translation>
    </message>
    <message>
        <source>Получен ответ:</source>
        <translation>Answer received:</translation>
    </message>
    <message>
        <source>Процесс завершен</source>
        <translation>Process finished</translation>
    </message>
    <message>
        <source>Ошибка открытия файла %1 - %2</source>
        <translation>Error opening file %1 - %2</translation>
    </message>
    <message>
        <source>Ошибка записи в файл %1 - %2</source>
        <translation>Error writing file %1 - %2</translation>
    </message>
    <message>
        <source>Дана команда завершения передачи настроек группе модемов. Дождитесь её выполнения</source>
        <translation>Stop of sending the settings to the modem group requested. Wait until it is carried out</translation>
    </message>
    <message>
        <source>Включен режим настройки группы модемов</source>
        <translation>Modem group configuration mode on</translation>
    </message>
    <message>
        <source>Записать настройки в группу модемов</source>
        <translation>Write the settings to the modem group</translation>
    </message>
    <message>
        <source>Ошибка открытия порта: %1</source>
        <translation>Error opening the port: %1</translation>
    </message>
    <message>
        <source>Команда завершения передачи настроек группе модемов выполнена.</source>
        <translation>Sending the settings to the modem group has been stopped.</translation>
    </message>
    <message>
        <source>Ошибка обмена: %1</source>
        <translation>Exchange error: %1</translation>
    </message>
    <message>
        <source>ВНИМАНИЕ! Произошёл сбой во время обмена данными со следующими объектами:</source>
        <translation>ATTENTION! The data exchange failed with the following objects:</translation>
    </message>
    <message>
        <source>Настройка параметров группы модемов завершена</source>
        <translation>Modem group configuration finished</translation>
    </message>
    <message>
        <source>Ошибка: Сбой при чтении из файла%1</source>
        <translation>Error: Failed to read file %1</translation>
    </message>
    <message>
        <source>Ошибка: Строка %1 файла %2 длиннее %3 символов</source>
        <translation>Error: Line %1 of file %2 is longer than %3 characters</translation>
    </message>
    <message>
        <source>Ошибка: Сбой при открытии файла%1</source>
        <translation>Error: Failed to open file %1</translation>
    </message>
    <message>
        <source>Ошибка: Сбой при передаче команды %1</source>
        <translation>Error: Failed to send command %1</translation>
    </message>
    <message>
        <source>Ошибка: Сбой при приёме ответа</source>
        <translation>Error: Failed to receive the answer</translation>
    </message>
    <message>
        <source>Ошибка: неправильный ответ</source>
        <translation>Error: wrong answer</translation>
    </message>
    <message>
        <source>Должен быть: %1</source>
        <translation>Expected: %1</translation>
    </message>
    <message>
        <source>Получен ответ: %1</source>
        <translation>Answer received: %1</translation>
    </message>
    <message>
        <source>Подключение к модему номер %1</source>
        <translation>Connecting to modem number %1</translation>
    </message>
    <message>
        <source>Перезагрузка модема</source>
        <translation>Restarting the modem</translation>
    </message>
    <message>
        <source>Завершение соединения</source>
        <translation>Ending the connection</translation>
    </message>
    <message>
        <source>Номера телефонов считаны из файла: %1</source>
        <translation>Phone numbers read from file: %1</translation>
    </message>
    <message>
        <source>Номера телефонов записаны в файл: %1</source>
        <translation>Phone numbers written to file: %1</translation>
    </message>
    <message>
        <source>Внимание! Строка %1 списка не похожа на номер телефона (цифры и &apos;+&apos; в начале), номер оставлен в списке: %2</source>
        <translation>Attention! Line %1 of the list does not look like a phone number (digits with an optional leading &apos;+&apos;); the number stays in the list: %2</translation>
    </message>
    <message>
        <source>Строка %1 списка не является номером телефона и не будет набрана: %2</source>
        <translation>Line %1 of the list is not a phone number and will not be dialled: %2</translation>
    </message>
    <message>
        <source>В списке нет ни одного номера телефона для набора</source>
        <translation>The list holds no phone number to dial</translation>
    </message>
    <message>
        <source>Настройки модема считаны из файла %1</source>
        <translation>Modem settings read from file %1</translation>
    </message>
    <message>
        <source>Номера телефонов записаны в файл %1</source>
        <translation>Phone numbers written to file %1</translation>
    </message>
    <message>
        <source>АТ-команды перед соединением</source>
        <translation>AT commands before the connection</translation>
    </message>
    <message>
        <source>АТ-команда соединения</source>
        <translation>Connecting AT command</translation>
    </message>
    <message>
        <source>Завершение соединения (*)</source>
        <translation>Ending the connection (*)</translation>
    </message>
    <message>
        <source>Прерывание соединения</source>
        <translation>Aborting the connection</translation>
    </message>
    <message>
        <source>Строка %1 файла %2 длиннее %3 символов</source>
        <translation>Line %1 of file %2 is longer than %3 characters</translation>
    </message>
    <message>
        <source>Запрос</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>Ответ</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Ошибка создания папки &apos;files&apos;</source>
        <translation>Error creating the folder &apos;files&apos;</translation>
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
        <source>порт не передаёт команды</source>
        <translation>the port does not pass commands</translation>
    </message>
    <message>
        <source>нет ответа на AT</source>
        <translation>no answer to AT</translation>
    </message>
    <message>
        <source>нет OK на команды подключения</source>
        <translation>no OK to the connecting commands</translation>
    </message>
    <message>
        <source>Нет ответа на набор номера</source>
        <translation>No answer to the dial</translation>
    </message>
    <message>
        <source>Плата ответила ошибкой</source>
        <translation>The board answered with an error</translation>
    </message>
    <message>
        <source>Настройки записаны</source>
        <translation>Settings written</translation>
    </message>
    <message>
        <source>модем %1</source>
        <translation>modem %1</translation>
    </message>
    <message>
        <source>Остановлено до набора номера</source>
        <translation>Stopped before dialling</translation>
    </message>
    <message>
        <source>Остановлено до записи</source>
        <translation>Stopped before writing</translation>
    </message>
    <message>
        <source>Рассылка %1 остановлена</source>
        <translation>Run %1 stopped</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::FleetCountsBar</name>
    <message>
        <source>0 мин</source>
        <translation>0 min</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>плат в час: %1</source>
        <translation>boards per hour: %1</translation>
    </message>
    <message>
        <source>плат в час: —</source>
        <translation>boards per hour: —</translation>
    </message>
    <message>
        <source>осталось: —</source>
        <translation>remaining: —</translation>
    </message>
    <message>
        <source>осталось: 0</source>
        <translation>remaining: 0</translation>
    </message>
    <message>
        <source>осталось: ≈ %1</source>
        <translation>remaining: ≈ %1</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::FleetForm</name>
    <message>
        <source>другой порт, например /dev/ttyUSB4</source>
        <translation>another port, e.g. /dev/ttyUSB4</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Модемы (порты)</source>
        <translation>Modems (ports)</translation>
    </message>
    <message>
        <source>Файл хранилища или сервер PostgreSQL: строка соединения postgresql://... (пароль - из ~/.pgpass, PGPASSFILE или PGPASSWORD; в поле не показывается)</source>
        <translation>Store file or PostgreSQL server: connection string postgresql://... (the password comes from ~/.pgpass, PGPASSFILE or PGPASSWORD; it is not shown in the field)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>по дате и времени запуска</source>
        <translation>from the start date and time</translation>
    </message>
    <message>
        <source>Проверять запись</source>
        <translation>Verify writing</translation>
    </message>
    <message>
        <source>Сохранять прежние настройки</source>
        <translation>Keep the previous settings</translation>
    </message>
    <message>
        <source>Перед записью считать настройки платы и сохранить их в хранилище: по ним плату можно вернуть как была</source>
        <translation>Read the board settings before writing and save them in the store: they let the board be restored as it was</translation>
    </message>
    <message>
        <source>Сначала записать столько плат и остановиться, если отказов больше порога; 0 - без пробы</source>
        <translation>First write this many boards and stop if the failures exceed the threshold; 0 - no trial</translation>
    </message>
    <message>
        <source>Файл настроек</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>Список номеров</source>
        <translation>Phone list</translation>
    </message>
    <message>
        <source>Хранилище</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>Рассылка</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Имя новой рассылки</source>
        <translation>New run name</translation>
    </message>
    <message>
        <source>Попыток на номер</source>
        <translation>Attempts per number</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Trial</translation>
    </message>
    <message>
        <source>Порог отказов</source>
        <translation>Failure threshold</translation>
    </message>
    <message>
        <source>Настройки рассылки</source>
        <translation>Run settings</translation>
    </message>
    <message>
        <source>Файлы настройки модуля Nerita (*.dat);;Файлы настройки модуля Nerita (*.bin)</source>
        <translation>Nerita module settings files (*.dat);;Nerita module settings files (*.bin)</translation>
    </message>
    <message>
        <source>Файлы с номерами телефонов модемов (*.txt)</source>
        <translation>Modem phone number files (*.txt)</translation>
    </message>
    <message>
        <source>Выберите файл настроек.</source>
        <translation>Choose a settings file.</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл настроек %1: %2</source>
        <translation>Cannot read settings file %1: %2</translation>
    </message>
    <message>
        <source>Выберите список номеров.</source>
        <translation>Choose a phone list.</translation>
    </message>
    <message>
        <source>Не удалось прочитать список номеров %1: %2</source>
        <translation>Cannot read phone list %1: %2</translation>
    </message>
    <message>
        <source>Имя рассылки «%1»: %2</source>
        <translation>Run name &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1 - не файл настроек.</source>
        <translation>%1 is not a settings file.</translation>
    </message>
    <message>
        <source>В списке %1 нет ни одного номера.</source>
        <translation>List %1 holds no number.</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::FleetHistoryDialog</name>
    <message>
        <source>История платы %1</source>
        <translation>Board history %1</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Модем</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Станция</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Пользователь</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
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
        <source>Было</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>Стало</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Записей об этой плате нет.</source>
        <translation>No records of this board.</translation>
    </message>
    <message>
        <source>До записи: %1    после записи: %2    изменено ключей: %3</source>
        <translation>Before writing: %1    after writing: %2    keys changed: %3</translation>
    </message>
    <message>
        <source>до: %1
после: %2</source>
        <translation>before: %1
after: %2</translation>
    </message>
    <message>
        <source>Рассылка</source>
        <translation>Run</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::FleetRunTable</name>
    <message>
        <source>все</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Показывать:</source>
        <translation>Show:</translation>
    </message>
    <message>
        <source>Двойной щелчок: история платы</source>
        <translation>Double-click: board history</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::FleetTableModel</name>
    <message>
        <source>Номер телефона</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Модем</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Попыток</source>
        <translation>Attempts</translation>
    </message>
    <message>
        <source>Последнее сообщение</source>
        <translation>Last message</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>zentavo::gui::FleetWindow</name>
    <message>
        <source>Запись в парк плат</source>
        <translation>Write to a board fleet</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Создать рассылку из файла настроек и списка номеров и начать запись</source>
        <translation>Create a run from the settings file and the phone list and start writing</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Дописать платы, которые пишутся сейчас, и завершить звонки</source>
        <translation>Finish the boards being written now and end the calls</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Продолжить выбранную рассылку на отмеченных модемах</source>
        <translation>Resume the selected run on the checked modems</translation>
    </message>
    <message>
        <source>Повторить неудачные</source>
        <translation>Retry failed</translation>
    </message>
    <message>
        <source>Вернуть неудачным номерам выбранной рассылки их попытки</source>
        <translation>Give the failed numbers of the selected run their attempts back</translation>
    </message>
    <message>
        <source>Не удалось открыть хранилище: %1</source>
        <translation>Cannot open the store: %1</translation>
    </message>
    <message>
        <source>; работает в этом окне</source>
        <translation>; running in this window</translation>
    </message>
    <message>
        <source>Отметьте порты модемов, через которые звонить.</source>
        <translation>Check the modem ports to call through.</translation>
    </message>
    <message>
        <source>Эти строки списка номеров не приняты:
%1

Начать запись без них?</source>
        <translation>These lines of the phone list were not accepted:
%1

Start writing without them?</translation>
    </message>
    <message>
        <source>%1 через %2: %3</source>
        <translation>%1 via %2: %3</translation>
    </message>
    <message>
        <source>Остановка: платы, которые пишутся, будут дописаны</source>
        <translation>Stopping: the boards being written will be finished</translation>
    </message>
    <message>
        <source>Рассылка «%1»: %2; файл настроек %3</source>
        <translation>Run &quot;%1&quot;: %2; settings file %3</translation>
    </message>
    <message>
        <source>Рассылка «%1» уже есть в хранилище.</source>
        <translation>Run &quot;%1&quot; already exists in the store.</translation>
    </message>
    <message numerus="yes">
        <source>Рассылка «%1»: %n номеров, файл настроек %2</source>
        <translation>
            <numerusform>Run &quot;%1&quot;: %n number, settings file %2</numerusform>
            <numerusform>Run &quot;%1&quot;: %n numbers, settings file %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Рассылка «%1»: запись через %n модем(а/ов)</source>
        <translation>
            <numerusform>Run &quot;%1&quot;: writing through %n modem</numerusform>
            <numerusform>Run &quot;%1&quot;: writing through %n modems</numerusform>
        </translation>
    </message>
    <message>
        <source>Рассылка «%1»: запрошена остановка</source>
        <translation>Run &quot;%1&quot;: stop requested</translation>
    </message>
    <message>
        <source>Рассылка «%1»: неудачным номерам возвращены попытки</source>
        <translation>Run &quot;%1&quot;: failed numbers got their attempts back</translation>
    </message>
    <message>
        <source>Рассылка «%1»: %2</source>
        <translation>Run &quot;%1&quot;: %2</translation>
    </message>
</context>
</TS>
