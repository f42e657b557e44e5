<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>core</name>
    <message>
        <source>(27)	тестирование аппаратных средств
(36) запись/чтение массива из EEPROM</source>
        <translation>(27)	hardware test
(36) write/read of an EEPROM array</translation>
    </message>
    <message>
        <source>Плата расширения &quot;GSM модем&quot; не найдена</source>
        <translation>Expansion board &quot;GSM modem&quot; not found</translation>
    </message>
    <message>
        <source>Ошибка создания папки &apos;files&apos;</source>
        <translation>Error creating folder &apos;files&apos;</translation>
    </message>
    <message>
        <source>Данные записаны в модем</source>
        <translation>Data written to the modem</translation>
    </message>
    <message>
        <source>Данные о выделенном параметре считаны из модема</source>
        <translation>Data of the selected parameter read from the modem</translation>
    </message>
    <message>
        <source>Данные о выделенном параметре записаны в модем</source>
        <translation>Data of the selected parameter written to the modem</translation>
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
        <source>Данные считаны из модема</source>
        <translation>Data read from the modem</translation>
    </message>
    <message>
        <source>Команда передана в модем</source>
        <translation>Command sent to the modem</translation>
    </message>
    <message>
        <source>Проверка записи</source>
        <translation>Write check</translation>
    </message>
    <message>
        <source>Проверка записи: считанные из модема значения отличаются от записанных (%1):</source>
        <translation>Write check: values read back from the modem differ from those written (%1):</translation>
    </message>
    <message>
        <source>
%1: записано &quot;%2&quot;, считано &quot;%3&quot;</source>
        <translation>
%1: written &quot;%2&quot;, read &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Ошибка создания файла %1 - %2</source>
        <translation>Error creating file %1 - %2</translation>
    </message>
    <message>
        <source>Ошибка записи в файл %1 - %2</source>
        <translation>Error writing to file %1 - %2</translation>
    </message>
    <message>
        <source>Ошибка создания папки %1 - %2</source>
        <translation>Error creating folder %1 - %2</translation>
    </message>
    <message>
        <source>Ошибка создания файла %1</source>
        <translation>Error creating file %1</translation>
    </message>
    <message>
        <source>Неизвестная/запрещенная команда</source>
        <translation>Unknown or forbidden command</translation>
    </message>
    <message>
        <source>Недопустимый параметр команды</source>
        <translation>Invalid command parameter</translation>
    </message>
    <message>
        <source>Слишком большая длина запроса (пока не реализована)</source>
        <translation>Request too long (not implemented yet)</translation>
    </message>
    <message>
        <source>Слишком большая длина запрошенного ответа</source>
        <translation>Requested reply too long</translation>
    </message>
    <message>
        <source>Слишком большая длина запроса - не помещается в буфер назначения</source>
        <translation>Request too long - does not fit into the destination buffer</translation>
    </message>
    <message>
        <source>Реализовано (количество данных при зап./чт.) менее чем запрошено</source>
        <translation>Less data written/read than requested</translation>
    </message>
    <message>
        <source>Ошибка выполнения команды</source>
        <translation>Command execution error</translation>
    </message>
    <message>
        <source>COM порт %1 открыт, скорость обмена %2</source>
        <translation>COM port %1 opened, baud rate %2</translation>
    </message>
    <message>
        <source>COM порт закрыт</source>
        <translation>COM port closed</translation>
    </message>
    <message>
        <source>Неизвестная ошибка выполнения команды</source>
        <translation>Unknown command execution error</translation>
    </message>
    <message>
        <source>При выполнении команды: 
%1 
возникла ошибка: 
%2</source>
        <translation>While executing the command: 
%1 
an error occurred: 
%2</translation>
    </message>
    <message>
        <source>Нет прав на %1: устройство открывает только его владелец; нужны права администратора или правило udev для этого устройства.</source>
        <translation>No permission for %1: only its owner can open the device; administrator rights or a udev rule for this device are needed.</translation>
    </message>
    <message>
        <source>Нет прав на %1: добавьте пользователя в группу %2 (sudo usermod -aG %2 %3) и войдите в систему заново.</source>
        <translation>No permission for %1: add the user to the group %2 (sudo usermod -aG %2 %3) and log in again.</translation>
    </message>
    <message>
        <source>Адаптер отключён: он будет открыт снова по этому имени, когда его подключат</source>
        <translation>Adapter disconnected: it will be opened again by this name when it is plugged back in</translation>
    </message>
    <message>
        <source>Недопустимое имя порта (длиннее 255 знаков)</source>
        <translation>Invalid port name (longer than 255 characters)</translation>
    </message>
    <message>
        <source>Недопустимое имя порта (знаки вне Windows-1251): %1</source>
        <translation>Invalid port name (characters outside Windows-1251): %1</translation>
    </message>
    <message>
        <source>Файл %1 не открылся</source>
        <translation>File %1 could not be opened</translation>
    </message>
    <message>
        <source>Ошибка обмена: %1</source>
        <translation>Exchange error: %1</translation>
    </message>
    <message>
        <source>АТ-команда вместе с завершающим символом длиннее 255 байт (%1 байт) и не передана в модем</source>
        <translation>The AT command with its terminating character is longer than 255 bytes (%1 bytes) and was not sent to the modem</translation>
    </message>
    <message>
        <source>(55) передача AT-команды в модем после закрытия активного GSM-соединения</source>
        <translation>(55) send an AT command to the modem after closing the active GSM connection</translation>
    </message>
    <message>
        <source>(56) получение последнего ответа от модема на AT-команду</source>
        <translation>(56) get the modem&apos;s last answer to an AT command</translation>
    </message>
    <message>
        <source>(81) получение буфера-интегратора входящих в модем и исходящих из модема данных</source>
        <translation>(81) get the integral buffer of the modem&apos;s incoming and outgoing data</translation>
    </message>
    <message>
        <source>(83) получение буфера обмена с модемом в главном цикле</source>
        <translation>(83) get the modem exchange buffer of the main loop</translation>
    </message>
    <message>
        <source>Данные буфера модема считаны</source>
        <translation>Modem buffer data read</translation>
    </message>
    <message>
        <source>Нет новых данных</source>
        <translation>No new data</translation>
    </message>
    <message>
        <source>Интегральный буфер модема будет сохранен в файл %1</source>
        <translation>The modem integral buffer will be saved to file %1</translation>
    </message>
    <message>
        <source>Интегральный буфер модема сохранен в файл %1</source>
        <translation>The modem integral buffer has been saved to file %1</translation>
    </message>
    <message>
        <source>Буфер модема будет сохранен в файл %1</source>
        <translation>The modem buffer will be saved to file %1</translation>
    </message>
    <message>
        <source>Буфер модема сохранен в файл %1</source>
        <translation>The modem buffer has been saved to file %1</translation>
    </message>
    <message>
        <source>Содержимое окна будет сохранено в файл %1</source>
        <translation>The window contents will be saved to file %1</translation>
    </message>
    <message>
        <source>Содержимое окна сохранено в файл %1</source>
        <translation>The window contents have been saved to file %1</translation>
    </message>
    <message>
        <source>целое число 0 или от %1 до %2</source>
        <translation>an integer: 0 or from %1 to %2</translation>
    </message>
    <message>
        <source>целое число от %1 до %2</source>
        <translation>an integer from %1 to %2</translation>
    </message>
    <message>
        <source>шестнадцатеричное число от 0x00 до 0xff</source>
        <translation>a hexadecimal number from 0x00 to 0xff</translation>
    </message>
    <message>
        <source>IP-адрес: четыре числа от 0 до 255 через точку</source>
        <translation>an IP address: four numbers from 0 to 255 separated by dots</translation>
    </message>
    <message>
        <source>MAC-адрес: шесть шестнадцатеричных байт через двоеточие</source>
        <translation>a MAC address: six hexadecimal bytes separated by colons</translation>
    </message>
    <message>
        <source>время ЧЧ:ММ от 00:00 до 23:59</source>
        <translation>a time HH:MM from 00:00 to 23:59</translation>
    </message>
    <message>
        <source>цифры, в начале может стоять &apos;+&apos;, не более %1 символов</source>
        <translation>digits, optionally starting with &apos;+&apos;, at most %1 characters</translation>
    </message>
    <message>
        <source>не более %1 символов Windows-1251</source>
        <translation>at most %1 Windows-1251 characters</translation>
    </message>
    <message>
        <source>одно из: %1</source>
        <translation>one of: %1</translation>
    </message>
    <message>
        <source>Все команды</source>
        <translation>All commands</translation>
    </message>
    <message>
        <source>GSM модем Ostrel</source>
        <translation>GSM modem Ostrel</translation>
    </message>
    <message>
        <source>GSM модем Ostrel (несколько соединений)</source>
        <translation>GSM modem Ostrel (several connections)</translation>
    </message>
    <message>
        <source>GSM модем Старый Umbra</source>
        <translation>GSM modem Old Umbra</translation>
    </message>
    <message>
        <source>Плата Ethernet</source>
        <translation>Ethernet board</translation>
    </message>
    <message>
        <source>Плата Ethernet (несколько соединений)</source>
        <translation>Ethernet board (several connections)</translation>
    </message>
    <message>
        <source>Плата Wi-Fi</source>
        <translation>Wi-Fi board</translation>
    </message>
    <message>
        <source>Ошибка открытия файла %1 - %2</source>
        <translation>Error opening file %1 - %2</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом настроек модема</source>
        <translation>File %1 is not a modem settings file</translation>
    </message>
    <message>
        <source>Файл %1 не загружен: модем не может хранить эти значения:
%2</source>
        <translation>File %1 not loaded: the modem cannot hold these values:
%2</translation>
    </message>
    <message>
        <source>В файле %1 есть ключи, которых нет в их разделах; они пропущены:</source>
        <translation>File %1 has keys that do not belong to their sections; they were skipped:</translation>
    </message>
    <message>
        <source>символы, которые есть в Windows-1251</source>
        <translation>characters that exist in Windows-1251</translation>
    </message>
    <message>
        <source>[%1] %2=%3 (допустимо: %4)</source>
        <translation>[%1] %2=%3 (allowed: %4)</translation>
    </message>
    <message>
        <source>файл длиннее образа настроек: больше %1 байт, образ - %2 байт</source>
        <translation>the file is longer than the settings image: more than %1 bytes, the image is %2 bytes</translation>
    </message>
    <message>
        <source>файл длиннее образа настроек: %1 байт, образ - %2 байт</source>
        <translation>the file is longer than the settings image: %1 bytes, the image is %2 bytes</translation>
    </message>
    <message>
        <source>Ошибка чтения из файла %1 - %2</source>
        <translation>Error reading from file %1 - %2</translation>
    </message>
    <message>
        <source>Настройки модема считаны из файла %1</source>
        <translation>Modem settings read from file %1</translation>
    </message>
    <message>
        <source>Настройки модема записаны в файл %1</source>
        <translation>Modem settings written to file %1</translation>
    </message>
    <message>
        <source>Период перезапуска модема</source>
        <translation>Modem restart period</translation>
    </message>
    <message>
        <source>Таймаут на отсутствие передачи данных по GSM-соединению (в минутах, 0 - не используется)</source>
        <translation>Timeout for no data over the GSM connection (minutes, 0 - not used)</translation>
    </message>
    <message>
        <source>Режим использования TCP для передачи данных (разрешено/запрещено)</source>
        <translation>TCP mode for data transfer (enabled/disabled)</translation>
    </message>
    <message>
        <source>Телефонный номер диспетчерской, возможные символы: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</source>
        <translation>Control room phone number, allowed characters: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</translation>
    </message>
    <message>
        <source>Период перезапуска TCP-сервера (в минутах)</source>
        <translation>TCP server restart period (minutes)</translation>
    </message>
    <message>
        <source>Таймаут на отсутствие передачи данных по TCP-соединению (в минутах, 0 - не используется)</source>
        <translation>Timeout for no data over the TCP connection (minutes, 0 - not used)</translation>
    </message>
    <message>
        <source>APN-параметры</source>
        <translation>APN parameters</translation>
    </message>
    <message>
        <source>Текущий IP-адрес</source>
        <translation>Current IP address</translation>
    </message>
    <message>
        <source>Номер серверного TCP-порта</source>
        <translation>Server TCP port number</translation>
    </message>
    <message>
        <source>Телефонный номер SMS-центра, возможные символы: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</source>
        <translation>SMS centre phone number, allowed characters: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</translation>
    </message>
    <message>
        <source>Режим передачи AT-команд в модем (разрешено/запрещено)</source>
        <translation>Sending AT commands to the modem (enabled/disabled)</translation>
    </message>
    <message>
        <source>Режим изменения таймаутов связи с модемом (разрешено/запрещено)</source>
        <translation>Changing the modem link timeouts (enabled/disabled)</translation>
    </message>
    <message>
        <source>Cтандартные таймауты чтения данных</source>
        <translation>Standard data read timeouts</translation>
    </message>
    <message>
        <source>Таймауты чтения данных по TCP-соединению</source>
        <translation>Data read timeouts over the TCP connection</translation>
    </message>
    <message>
        <source>Параметры периодической СМС</source>
        <translation>Periodic SMS parameters</translation>
    </message>
    <message>
        <source>Параметры SMS, которое передается при переключении питания на аккумулятор</source>
        <translation>Parameters of the SMS sent when power switches to the battery</translation>
    </message>
    <message>
        <source>Параметры для настройки TCP клиента</source>
        <translation>TCP client settings</translation>
    </message>
    <message>
        <source>Параметры для настройки нескольких соединений для TCP клиента</source>
        <translation>TCP client settings for several connections</translation>
    </message>
    <message>
        <source>Текущее и прежнее состояние соединения</source>
        <translation>Current and previous connection state</translation>
    </message>
    <message>
        <source>Список разрешённых телефонов</source>
        <translation>List of allowed phones</translation>
    </message>
    <message>
        <source>Список разрешённых IP адресов</source>
        <translation>List of allowed IP addresses</translation>
    </message>
    <message>
        <source>Параметры качества связи</source>
        <translation>Signal quality parameters</translation>
    </message>
    <message>
        <source>Запрос идентификатора модема</source>
        <translation>Modem identifier request</translation>
    </message>
    <message>
        <source>Выбор дополнительного протокола обмена</source>
        <translation>Additional exchange protocol</translation>
    </message>
    <message>
        <source>Параметры настройки порта для прозрачного режима</source>
        <translation>Port settings for transparent mode</translation>
    </message>
    <message>
        <source>Параметры для настройки Ethernet</source>
        <translation>Ethernet settings</translation>
    </message>
    <message>
        <source>Параметры протокола обмена Ostrel</source>
        <translation>Ostrel exchange protocol parameters</translation>
    </message>
    <message>
        <source>Массив с масками настройки входов, с которых будет проводится внеочередная передача данных с плат дискретных входов (1-передавать, 0-нет)</source>
        <translation>Masks of the discrete input board inputs that trigger an immediate data transfer (1 - send, 0 - no)</translation>
    </message>
    <message>
        <source>Параметры SMS, которое передается при возникновении аварийного события</source>
        <translation>Parameters of the SMS sent on an alarm event</translation>
    </message>
    <message>
        <source>Параметры для настройки Wi-Fi модема</source>
        <translation>Wi-Fi modem settings</translation>
    </message>
    <message>
        <source>Параметры настройки режима &quot;Station mode&quot; Wi-Fi модема</source>
        <translation>Wi-Fi modem &quot;Station mode&quot; settings</translation>
    </message>
    <message>
        <source>Настройка параметров режима &quot;SoftAP&quot; Wi-Fi модема</source>
        <translation>Wi-Fi modem &quot;SoftAP&quot; mode settings</translation>
    </message>
</context>
<context>
    <name>values</name>
    <message>
        <source>Запрещено</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>Разрешено</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>Автоматический выбор</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Ручной ввод</source>
        <translation>Manual entry</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ostrel-клиент</source>
        <translation>Ostrel client</translation>
    </message>
    <message>
        <source>Прозрачный</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Ostrel-специальный</source>
        <translation>Ostrel special</translation>
    </message>
    <message>
        <source>Адрес системного блока</source>
        <translation>System unit address</translation>
    </message>
    <message>
        <source>Адрес контроллера</source>
        <translation>Controller address</translation>
    </message>
    <message>
        <source>CID сим-карты</source>
        <translation>SIM card CID</translation>
    </message>
    <message>
        <source>MAC-адрес</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>Номер телефона сим-карты</source>
        <translation>SIM card phone number</translation>
    </message>
    <message>
        <source>Заводской номер платы модема</source>
        <translation>Modem board serial number</translation>
    </message>
    <message>
        <source>Выключено</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Сервер</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Клиент</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>Сервер+Клиент</source>
        <translation>Server+Client</translation>
    </message>
    <message>
        <source>Статический</source>
        <translation>Static</translation>
    </message>
    <message>
        <source>Динамический</source>
        <translation>Dynamic</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Пользовательский</source>
        <translation>User-defined</translation>
    </message>
    <message>
        <source>Заводской</source>
        <translation>Factory</translation>
    </message>
    <message>
        <source>Универсальный</source>
        <translation>Universal</translation>
    </message>
    <message>
        <source>Локальный</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Положительный фронт</source>
        <translation>Rising edge</translation>
    </message>
    <message>
        <source>Отрицательный фронт</source>
        <translation>Falling edge</translation>
    </message>
    <message>
        <source>Любой фронт</source>
        <translation>Any edge</translation>
    </message>
    <message>
        <source>Нет данных</source>
        <translation>No data</translation>
    </message>
</context>
</TS>
