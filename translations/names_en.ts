<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>commands</name>
    <message>
        <source>После закрытия активного соединения</source>
        <translation>After the active connection closes</translation>
    </message>
    <message>
        <source>Перезапуск модема</source>
        <translation>Restart modem</translation>
    </message>
    <message>
        <source>Перезапуск TCP-сервера</source>
        <translation>Restart TCP server</translation>
    </message>
    <message>
        <source>Перезапуск TCP-клиента</source>
        <translation>Restart TCP client</translation>
    </message>
    <message>
        <source>Завершение сеанса связи с сервером</source>
        <translation>End the session with the server</translation>
    </message>
    <message>
        <source>Без этой команды после разрыва соединения модем будет делать попытки соединиться с сервером</source>
        <translation>Without this command the modem keeps trying to reconnect to the server after the connection drops</translation>
    </message>
    <message>
        <source>Названия параметров</source>
        <translation>Parameter names</translation>
    </message>
    <message>
        <source>Комментарии</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>Команды GSM модема</source>
        <translation>GSM modem commands</translation>
    </message>
    <message>
        <source>(65) Команды для настройки дополнительных протоколов обмена
(1) чтение/запись строки запроса к сайту</source>
        <translation>(65) Additional exchange protocol setup commands
(1) read/write the site request string</translation>
    </message>
    <message>
        <source>(65) Команды для настройки дополнительных протоколов обмена
(0) чтение/запись маски с флагами - передавать ли данные от заданного узла учёта</source>
        <translation>(65) Additional exchange protocol setup commands
(0) read/write the flag mask: whether to send data from a given metering node</translation>
    </message>
    <message>
        <source>(65) Команды для настройки дополнительных протоколов обмена
(3) чтение/запись масок с флагами c разными настройками</source>
        <translation>(65) Additional exchange protocol setup commands
(3) read/write the flag masks of various settings</translation>
    </message>
    <message>
        <source>(65) Команды для настройки дополнительных протоколов обмена
// (2) чтение/запись массива масок с флагами 
передавать или нет данные счётчиков импульсов карты дискретных входов во внеплановых посылках </source>
        <translation>(65) Additional exchange protocol setup commands
// (2) read/write the array of flag masks 
whether to send the pulse counter data of a discrete input board in unscheduled transfers </translation>
    </message>
    <message>
        <source>(2) получение периода перезапуска модема (в минутах)</source>
        <translation>(2) get the modem restart period (minutes)</translation>
    </message>
    <message>
        <source>(4) получение таймаута на отсутствие передачи данных по GSM-соединению (в минутах)</source>
        <translation>(4) get the GSM connection inactivity timeout (minutes)</translation>
    </message>
    <message>
        <source>(22) получение режима использования TCP для передачи данных (разрешено/запрещено)</source>
        <translation>(22) get the TCP data transfer mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>(28) получение периода перезапуска TCP-сервера (в минутах)</source>
        <translation>(28) get the TCP server restart period (minutes)</translation>
    </message>
    <message>
        <source>(30) получение таймаута на отсутствие передачи данных по TCP-соединению (в минутах)</source>
        <translation>(30) get the TCP connection inactivity timeout (minutes)</translation>
    </message>
    <message>
        <source>(25) получение текущего IP-адреса</source>
        <translation>(25) get the current IP address</translation>
    </message>
    <message>
        <source>(34) получение серверного TCP-порта</source>
        <translation>(34) get the server TCP port</translation>
    </message>
    <message>
        <source>(54) получение режима передачи AT-команд в модем (разрешено/запрещено)</source>
        <translation>(54) get the AT command pass-through mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>(60) получение режима изменения таймаутов связи с модемом (разрешено/запрещено)</source>
        <translation>(60) get the modem link timeout change mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>(62) получение стандартных таймаутов чтения данных</source>
        <translation>(62) get the standard read timeouts</translation>
    </message>
    <message>
        <source>(64) получение таймаутов чтения данных по TCP-соединению</source>
        <translation>(64) get the TCP connection read timeouts</translation>
    </message>
    <message>
        <source>(82) получение текущего и прежнего состояния соединения</source>
        <translation>(82) get the current and previous connection state</translation>
    </message>
    <message>
        <source>(67) Команда - читать тип дополнительного протокола</source>
        <translation>(67) Command: read the additional protocol type</translation>
    </message>
    <message>
        <source>(88) чтение параметров настройки последовательного порта</source>
        <translation>(88) read the serial port settings</translation>
    </message>
    <message>
        <source>(44) чтение списка IP адресов, с которых разрешено принимать команды </source>
        <translation>(44) read the list of IP addresses commands are accepted from </translation>
    </message>
    <message>
        <source>(68) Настройки параметров для работы через Ethernet </source>
        <translation>(68) Ethernet operation settings </translation>
    </message>
    <message>
        <source>(72) Настройки платы Ethernet без параметров клиента </source>
        <translation>(72) Ethernet board settings without client parameters </translation>
    </message>
    <message>
        <source>(69) Настройка Wi-Fi модема</source>
        <translation>(69) Wi-Fi modem setup</translation>
    </message>
    <message>
        <source>(70) чтение/запись параметров настройки режима &quot;Station mode&quot; Wi-Fi модема</source>
        <translation>(70) read/write the Wi-Fi modem &quot;Station mode&quot; settings</translation>
    </message>
    <message>
        <source>(71) чтение/запись параметров настройки режима &quot;SoftAP&quot; Wi-Fi модема</source>
        <translation>(71) read/write the Wi-Fi modem &quot;SoftAP&quot; settings</translation>
    </message>
    <message>
        <source>(47) чтение/запись параметров SMS, которые отсылаются при аварийных событиях</source>
        <translation>(47) read/write the settings of alarm event SMS</translation>
    </message>
    <message>
        <source>Период перезапуска модема</source>
        <translation>Modem restart period</translation>
    </message>
    <message>
        <source>(1) установка периода перезапуска модема (в минутах, 0 - не используется)</source>
        <translation>(1) set the modem restart period (minutes, 0: not used)</translation>
    </message>
    <message>
        <source>Таймаут на отсутствие передачи данных по GSM-соединению</source>
        <translation>GSM connection inactivity timeout</translation>
    </message>
    <message>
        <source>(3) установка таймаута на отсутствие передачи данных по GSM-соединению (в минутах, 0 - не используется)</source>
        <translation>(3) set the GSM connection inactivity timeout (minutes, 0: not used)</translation>
    </message>
    <message>
        <source>Режим использования TCP для передачи данных</source>
        <translation>TCP data transfer mode</translation>
    </message>
    <message>
        <source>(21) установка режима использования TCP для передачи данных (разрешено/запрещено)</source>
        <translation>(21) set the TCP data transfer mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>Период перезапуска TCP-сервера</source>
        <translation>TCP server restart period</translation>
    </message>
    <message>
        <source>(27) установка периода перезапуска TCP-сервера (в минутах)</source>
        <translation>(27) set the TCP server restart period (minutes)</translation>
    </message>
    <message>
        <source>Таймаут на отсутствие передачи данных по TCP-соединению</source>
        <translation>TCP connection inactivity timeout</translation>
    </message>
    <message>
        <source>(29) установка таймаута на отсутствие передачи данных по TCP-соединению</source>
        <translation>(29) set the TCP connection inactivity timeout</translation>
    </message>
    <message>
        <source>Серверный TCP-порт</source>
        <translation>Server TCP port</translation>
    </message>
    <message>
        <source>(33) установка серверного TCP-порта</source>
        <translation>(33) set the server TCP port</translation>
    </message>
    <message>
        <source>Режим передачи AT-команд в модем</source>
        <translation>AT command pass-through mode</translation>
    </message>
    <message>
        <source>(53) установка режима передачи AT-команд в модем (разрешено/запрещено)</source>
        <translation>(53) set the AT command pass-through mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>Режим изменения таймаутов связи с модемом</source>
        <translation>Modem link timeout change mode</translation>
    </message>
    <message>
        <source>(59) установка режима изменения таймаутов связи с модемом</source>
        <translation>(59) set the modem link timeout change mode</translation>
    </message>
    <message>
        <source>Cтандартные таймауты чтения данных</source>
        <translation>Standard read timeouts</translation>
    </message>
    <message>
        <source>(61) установка стандартных таймаутов чтения данных</source>
        <translation>(61) set the standard read timeouts</translation>
    </message>
    <message>
        <source>(63) установка таймаутов чтения данных по TCP-соединению</source>
        <translation>(63) set the TCP connection read timeouts</translation>
    </message>
    <message>
        <source>Список разрешённых IP адресов</source>
        <translation>Allowed IP addresses</translation>
    </message>
    <message>
        <source>(43) запись списка IP адресов, с которых разрешено принимать команды</source>
        <translation>(43) write the list of IP addresses commands are accepted from</translation>
    </message>
    <message>
        <source>Выбор дополнительного протокола обмена</source>
        <translation>Additional exchange protocol</translation>
    </message>
    <message>
        <source>(66) Команда - установить тип дополнительного протокола</source>
        <translation>(66) Command: set the additional protocol type</translation>
    </message>
    <message>
        <source>Параметры для настройки Ethernet</source>
        <translation>Ethernet settings</translation>
    </message>
    <message>
        <source>(68) Настройки параметров для работы через Ethernet</source>
        <translation>(68) Ethernet operation settings</translation>
    </message>
    <message>
        <source>(72) Настройки платы Ethernet без параметров клиента</source>
        <translation>(72) Ethernet board settings without client parameters</translation>
    </message>
    <message>
        <source>Параметры для настройки WiFi</source>
        <translation>Wi-Fi settings</translation>
    </message>
    <message>
        <source>(69) Параметры настройки Wi-Fi модема</source>
        <translation>(69) Wi-Fi modem settings</translation>
    </message>
    <message>
        <source>Параметры для настройки режима &quot;Station mode&quot; Wi-Fi модема</source>
        <translation>Wi-Fi modem &quot;Station mode&quot; settings</translation>
    </message>
    <message>
        <source>Параметры для настройки режима &quot;SoftAP&quot; Wi-Fi модема</source>
        <translation>Wi-Fi modem &quot;SoftAP&quot; settings</translation>
    </message>
    <message>
        <source>Параметры SMS, которое передается при возникновении аварийного события</source>
        <translation>Alarm event SMS settings</translation>
    </message>
    <message>
        <source>Маска с флагами - передавать ли данные от заданного узла учёта</source>
        <translation>Flag mask: whether to send data from a given metering node</translation>
    </message>
    <message>
        <source>Маска с флагами - внеочередная передача данных при изменении флага ошибки</source>
        <translation>Flag mask: immediate data transfer when the error flag changes</translation>
    </message>
    <message>
        <source>Массивы масок с флагами - настройки для карт дискретных входов</source>
        <translation>Flag mask arrays: discrete input board settings</translation>
    </message>
    <message>
        <source>(0) перезапуск модема после закрытия активного соединения</source>
        <translation>(0) restart the modem after the active connection closes</translation>
    </message>
    <message>
        <source>(26) перезапуск TCP-сервера (после закрытия активного соединения)</source>
        <translation>(26) restart the TCP server (after the active connection closes)</translation>
    </message>
    <message>
        <source>(40) перезапуск TCP-клиента (после закрытия активного соединения)</source>
        <translation>(40) restart the TCP client (after the active connection closes)</translation>
    </message>
    <message>
        <source>(87) запрос качества связи</source>
        <translation>(87) link quality request</translation>
    </message>
    <message>
        <source>(24) получение телефонного номера диспетчерской</source>
        <translation>(24) get the control room phone number</translation>
    </message>
    <message>
        <source>(32) получение APN-параметров</source>
        <translation>(32) get the APN parameters</translation>
    </message>
    <message>
        <source>(37) получение параметров периодической СМС</source>
        <translation>(37) get the periodic SMS settings</translation>
    </message>
    <message>
        <source>(45) чтение параметров SMS, которое отсылается при пропадании электропитания</source>
        <translation>(45) read the power loss SMS settings</translation>
    </message>
    <message>
        <source>(42) чтение белого списка телефонных номеров, возможные символы: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</source>
        <translation>(42) read the phone number allow list, allowed characters: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</translation>
    </message>
    <message>
        <source>// (86) запрос идентификатора модема</source>
        <translation>// (86) modem identifier request</translation>
    </message>
    <message>
        <source>(39) получение параметров настройки TCP-клиента </source>
        <translation>(39) get the TCP client settings </translation>
    </message>
    <message>
        <source>(89) получение параметров настройки заданного TCP-клиента </source>
        <translation>(89) get the settings of the given TCP client </translation>
    </message>
    <message>
        <source>(73) Настройки параметров клиента платы Ethernet для нескольких соединений </source>
        <translation>(73) Ethernet board client settings for several connections </translation>
    </message>
    <message>
        <source>Телефонный номер диспетчерской</source>
        <translation>Control room phone number</translation>
    </message>
    <message>
        <source>(23) установка телефонного номера диспетчерской</source>
        <translation>(23) set the control room phone number</translation>
    </message>
    <message>
        <source>(35) установка телефонного номера SMS-центра</source>
        <translation>(35) set the SMS centre phone number</translation>
    </message>
    <message>
        <source>APN-параметры</source>
        <translation>APN parameters</translation>
    </message>
    <message>
        <source>(31) установка APN-параметров</source>
        <translation>(31) set the APN parameters</translation>
    </message>
    <message>
        <source>Параметры периодической СМС</source>
        <translation>Periodic SMS settings</translation>
    </message>
    <message>
        <source>(36) установка параметров периодического SMS</source>
        <translation>(36) set the periodic SMS settings</translation>
    </message>
    <message>
        <source>Параметры SMS, которое передается при переключении питания на аккумулятор</source>
        <translation>Settings of the SMS sent on switching to battery power</translation>
    </message>
    <message>
        <source>(46) запись параметров SMS, которое отсылается при пропадании электропитания</source>
        <translation>(46) write the power loss SMS settings</translation>
    </message>
    <message>
        <source>Параметры для настройки TCP клиента</source>
        <translation>TCP client settings</translation>
    </message>
    <message>
        <source>(38) установка параметров настройки TCP-клиента</source>
        <translation>(38) set the TCP client settings</translation>
    </message>
    <message>
        <source>Параметры для настройки заданного TCP клиента</source>
        <translation>Settings of the given TCP client</translation>
    </message>
    <message>
        <source>(89) запись параметров настройки заданного TCP-клиента</source>
        <translation>(89) write the settings of the given TCP client</translation>
    </message>
    <message>
        <source>Список разрешённых телефонов</source>
        <translation>Allowed phone numbers</translation>
    </message>
    <message>
        <source>(41) запись списка белых телефонных номеров, возможные символы: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</source>
        <translation>(41) write the phone number allow list, allowed characters: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</translation>
    </message>
    <message>
        <source>Скорость обмена для прозрачного протокола</source>
        <translation>Transparent protocol baud rate</translation>
    </message>
    <message>
        <source>(88) запись параметров настройки последовательного порта</source>
        <translation>(88) write the serial port settings</translation>
    </message>
    <message>
        <source>Параметры для настройки Ethernet для нескольких соединений</source>
        <translation>Ethernet settings for several connections</translation>
    </message>
    <message>
        <source>(73) Настройки параметров клиента платы Ethernet для нескольких соединений</source>
        <translation>(73) Ethernet board client settings for several connections</translation>
    </message>
    <message>
        <source>Строка запроса к сайту</source>
        <translation>Site request string</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>Ошибка - Несовпадение индексов заданного соединения в запросе и в ответе</source>
        <translation>Error - the connection index in the answer differs from the one in the request</translation>
    </message>
    <message>
        <source>Неправильный индекс. Индекс в запросе: %1. Индекс в ответе: %2</source>
        <translation>Wrong index. Index in the request: %1. Index in the answer: %2</translation>
    </message>
    <message>
        <source>Запись параметра: %1</source>
        <translation>Writing parameter: %1</translation>
    </message>
    <message>
        <source>Ошибка: %1</source>
        <translation>Error: %1</translation>
    </message>
</context>
<context>
    <name>settings</name>
    <message>
        <source>IP адрес сервера (диспетчерская) с которым будет соединяться клиент</source>
        <translation>IP address of the server (control room) the client connects to</translation>
    </message>
    <message>
        <source>TCP-порт сервера (диспетчерская), с которым будет соединяться клиент</source>
        <translation>TCP port of the server (control room) the client connects to</translation>
    </message>
    <message>
        <source>Период перезапуска TCP-клиента</source>
        <translation>TCP client restart period</translation>
    </message>
    <message>
        <source>Измеряется в минутах, если период равен нулю, то перезапуск осуществляться не будет</source>
        <translation>In minutes; 0 means no restart</translation>
    </message>
    <message>
        <source>Режим использования TCP-клиента для передачи данных (разрешено/запрещено)</source>
        <translation>TCP client data transfer mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>Перед включением ТСР-клиента нужно выключить ТСР-сервер</source>
        <translation>Turn the TCP server off before turning the TCP client on</translation>
    </message>
    <message>
        <source>Тип подключения (IP/Domain Name)</source>
        <translation>Connection type (IP/Domain Name)</translation>
    </message>
    <message>
        <source>Можно подключаться к ТСР-серверу либо по его IP, либо по его доменному имени</source>
        <translation>The TCP server can be reached either by its IP address or by its domain name</translation>
    </message>
    <message>
        <source>Настройки для типа подключения IP</source>
        <translation>IP connection settings</translation>
    </message>
    <message>
        <source>Настройки для подключения через DNS</source>
        <translation>DNS connection settings</translation>
    </message>
    <message>
        <source>Доменное имя сервера</source>
        <translation>Server domain name</translation>
    </message>
    <message>
        <source>Доменное имя сервера, к которому будет осуществляться подключение</source>
        <translation>Domain name of the server to connect to</translation>
    </message>
    <message>
        <source>Настройка IP DNS</source>
        <translation>DNS IP address</translation>
    </message>
    <message>
        <source>Автоматический выбор / Ручной ввод</source>
        <translation>Automatic / Manual</translation>
    </message>
    <message>
        <source>Настройки для типа подключения &quot;сервер&quot;</source>
        <translation>&quot;Server&quot; connection settings</translation>
    </message>
    <message>
        <source>Устройство может подключаться как клиент к ТСР-серверу диспетчерской по IP, либо ожидать подключения в режиме сервера</source>
        <translation>The device either connects as a client to the control room TCP server by IP, or waits for connections as a server</translation>
    </message>
    <message>
        <source>TCP-порт сервера</source>
        <translation>Server TCP port</translation>
    </message>
    <message>
        <source>Только чтение</source>
        <translation>Read only</translation>
    </message>
    <message>
        <source>Получение IP адреса (Статический/Динамический)</source>
        <translation>IP address assignment (Static/Dynamic)</translation>
    </message>
    <message>
        <source>Клиент может подключаться к ТСР-серверу диспетчерской по IP, либо ожидать подключения в режиме сервера</source>
        <translation>The client either connects to the control room TCP server by IP, or waits for connections as a server</translation>
    </message>
    <message>
        <source>Настройки статического IP</source>
        <translation>Static IP settings</translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>Основной шлюз</source>
        <translation>Default gateway</translation>
    </message>
    <message>
        <source>Настройка MAC-адреса</source>
        <translation>MAC address setup</translation>
    </message>
    <message>
        <source>Тип используемого MAC-адреса</source>
        <translation>MAC address type</translation>
    </message>
    <message>
        <source>Заводской MAC адрес</source>
        <translation>Factory MAC address</translation>
    </message>
    <message>
        <source>Пользовательский MAC адрес</source>
        <translation>User MAC address</translation>
    </message>
    <message>
        <source>Период перезапуска модема</source>
        <translation>Modem restart period</translation>
    </message>
    <message>
        <source>Измеряется в минутах, если период равен нулю, то перезапуска не будет</source>
        <translation>In minutes; 0 means no restart</translation>
    </message>
    <message>
        <source>Таймаут на отсутствие передачи данных по GSM-соединению</source>
        <translation>GSM connection inactivity timeout</translation>
    </message>
    <message>
        <source>Измеряется в минутах, если таймаут равен нулю, то контроль отсутствия передачи данных отсутствует</source>
        <translation>In minutes; 0 turns the inactivity check off</translation>
    </message>
    <message>
        <source>Режим использования TCP-сервера для передачи данных (разрешено/запрещено)</source>
        <translation>TCP server data transfer mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>Для включения ТСР-сервера надо отключить ТСР-клиент</source>
        <translation>Turn the TCP client off before turning the TCP server on</translation>
    </message>
    <message>
        <source>Телефонный номер диспетчерской</source>
        <translation>Control room phone number</translation>
    </message>
    <message>
        <source>Символы, которые можно использовать: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;. Если номера нет, то SMS, содеражащая новый IP сервера, отсылаться не будет.</source>
        <translation>Allowed characters: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;. Without a number no SMS with the server&apos;s new IP address is sent.</translation>
    </message>
    <message>
        <source>Период перезапуска TCP-сервера</source>
        <translation>TCP server restart period</translation>
    </message>
    <message>
        <source>Таймаут на отсутствие передачи данных по TCP-соединению</source>
        <translation>TCP connection inactivity timeout</translation>
    </message>
    <message>
        <source>APN-параметры:</source>
        <translation>APN parameters:</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Точка доступа</source>
        <translation>Access point</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Имя пользователя</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Текущий IP адрес</source>
        <translation>Current IP address</translation>
    </message>
    <message>
        <source>IP адрес ТСР-сервера</source>
        <translation>TCP server IP address</translation>
    </message>
    <message>
        <source>Номер серверного TCP-порта</source>
        <translation>Server TCP port number</translation>
    </message>
    <message>
        <source>Телефонный номер SMS-центра</source>
        <translation>SMS centre phone number</translation>
    </message>
    <message>
        <source>Символы, которые можно использовать: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</source>
        <translation>Allowed characters: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;</translation>
    </message>
    <message>
        <source>Режим передачи AT-команд в модем (разрешено/запрещено)</source>
        <translation>AT command pass-through mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>Режим изменения таймаутов связи с модемом (разрешено/запрещено)</source>
        <translation>Modem link timeout change mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>Стандартные таймауты чтения данных</source>
        <translation>Standard read timeouts</translation>
    </message>
    <message>
        <source>First Char Timeout</source>
        <translation>First Char Timeout</translation>
    </message>
    <message>
        <source>Время ожидания приёма первого символа. Измеряется в 5-мс интервалах.</source>
        <translation>Wait for the first character, in 5 ms steps.</translation>
    </message>
    <message>
        <source>Read Interval Timeout</source>
        <translation>Read Interval Timeout</translation>
    </message>
    <message>
        <source>Время ожидания приёма символа. Измеряется в 5-мс интервалах.</source>
        <translation>Wait for each further character, in 5 ms steps.</translation>
    </message>
    <message>
        <source>Таймауты чтения данных по TCP-соединению</source>
        <translation>TCP connection read timeouts</translation>
    </message>
    <message>
        <source>Параметры периодического SMS</source>
        <translation>Periodic SMS settings</translation>
    </message>
    <message>
        <source>Период посылки SMS</source>
        <translation>SMS sending period</translation>
    </message>
    <message>
        <source>Измеряется в днях. Минимальный период - 30 дней, 0 - SMS не отсылать</source>
        <translation>In days. The shortest period is 30 days; 0: send no SMS</translation>
    </message>
    <message>
        <source>Время передачи SMS</source>
        <translation>SMS sending time</translation>
    </message>
    <message>
        <source>Вводится в формате: ЧЧ:ММ. ЧЧ - часы 0-23, ММ - минуты 0-59</source>
        <translation>Format HH:MM. HH: hours 0-23, MM: minutes 0-59</translation>
    </message>
    <message>
        <source>Телефонный номер, на который передаётся SMS</source>
        <translation>Phone number the SMS is sent to</translation>
    </message>
    <message>
        <source>Параметры SMS, которое передается при переключении питания на аккумулятор</source>
        <translation>Settings of the SMS sent on switching to battery power</translation>
    </message>
    <message>
        <source>Режим отправки SMS (разрешено/запрещено)</source>
        <translation>SMS sending mode (enabled/disabled)</translation>
    </message>
    <message>
        <source>Символы, которые можно использовать: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;. Максимальный размер - 16 символов</source>
        <translation>Allowed characters: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;. At most 16 characters</translation>
    </message>
    <message>
        <source>Задержка от момента возникновения события до посылки SMS, секунд</source>
        <translation>Delay from the event to sending the SMS, seconds</translation>
    </message>
    <message>
        <source>Может принимать значение в пределах 0 - 65535 секунд</source>
        <translation>From 0 to 65535 seconds</translation>
    </message>
    <message>
        <source>Количество повторов посылки SMS</source>
        <translation>Number of SMS repeats</translation>
    </message>
    <message>
        <source>Повторные SMS отправляются, если нештатное состояние сохранилось. Может принимать значение в пределах 0 - 254</source>
        <translation>Repeat SMS are sent while the abnormal state lasts. From 0 to 254</translation>
    </message>
    <message>
        <source>Временной интервал между повторами, минут</source>
        <translation>Interval between repeats, minutes</translation>
    </message>
    <message>
        <source>Может принимать значение в пределах 0 - 255 минут</source>
        <translation>From 0 to 255 minutes</translation>
    </message>
    <message>
        <source>Параметры для настройки TCP клиента</source>
        <translation>TCP client settings</translation>
    </message>
    <message>
        <source>Первичный DNS</source>
        <translation>Primary DNS</translation>
    </message>
    <message>
        <source>IP адрес первичного DNS</source>
        <translation>Primary DNS IP address</translation>
    </message>
    <message>
        <source>Вторичный DNS</source>
        <translation>Secondary DNS</translation>
    </message>
    <message>
        <source>IP адрес вторичного DNS</source>
        <translation>Secondary DNS IP address</translation>
    </message>
    <message>
        <source>Параметры для настройки подключений TCP клиента</source>
        <translation>TCP client connection settings</translation>
    </message>
    <message>
        <source>Максимально возможное количество подключений ТСР клиента равно 3</source>
        <translation>The TCP client has at most 3 connections</translation>
    </message>
    <message>
        <source>Подключение №%1</source>
        <translation>Connection %1</translation>
    </message>
    <message>
        <source>IP адрес первичного DNS. Общий для всех соединений.</source>
        <translation>Primary DNS IP address. Shared by all connections.</translation>
    </message>
    <message>
        <source>IP адрес вторичного DNS. Общий для всех соединений.</source>
        <translation>Secondary DNS IP address. Shared by all connections.</translation>
    </message>
    <message>
        <source>Текущее и прежнее состояние соединения</source>
        <translation>Current and previous connection state</translation>
    </message>
    <message>
        <source>Текущее состояние соединения</source>
        <translation>Current connection state</translation>
    </message>
    <message>
        <source>Прежнее состояние соединения</source>
        <translation>Previous connection state</translation>
    </message>
    <message>
        <source>Список разрешённых телефонов:</source>
        <translation>Allowed phone numbers:</translation>
    </message>
    <message>
        <source>Если список разрешённых номеров телефонов пуст, то разрешены все номера.</source>
        <translation>An empty list allows every phone number.</translation>
    </message>
    <message>
        <source>Номер %1</source>
        <translation>Number %1</translation>
    </message>
    <message>
        <source>Список разрешённых IP адресов:</source>
        <translation>Allowed IP addresses:</translation>
    </message>
    <message>
        <source>Если все IP адреса равны 0.0.0.0, то все IP адреса разрешены</source>
        <translation>If every IP address is 0.0.0.0, all IP addresses are allowed</translation>
    </message>
    <message>
        <source>IP адрес %1</source>
        <translation>IP address %1</translation>
    </message>
    <message>
        <source>IP-адрес %1. Если IP адрес равен 0.0.0.0, то проверка не производится.</source>
        <translation>IP address %1. 0.0.0.0 turns the check off.</translation>
    </message>
    <message>
        <source>Параметры качества связи:</source>
        <translation>Link quality:</translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation>RSSI</translation>
    </message>
    <message>
        <source>Мощность принятого сигнала.</source>
        <translation>Received signal strength.</translation>
    </message>
    <message>
        <source>BER</source>
        <translation>BER</translation>
    </message>
    <message>
        <source>Коэффициент битовых  ошибок в канале.</source>
        <translation>Channel bit error rate.</translation>
    </message>
    <message>
        <source>Запрос идентификатора модема:</source>
        <translation>Modem identifier request:</translation>
    </message>
    <message>
        <source>Тип идентификатора</source>
        <translation>Identifier type</translation>
    </message>
    <message>
        <source>Идентификатор модема</source>
        <translation>Modem identifier</translation>
    </message>
    <message>
        <source>Выбор дополнительного протокола обмена</source>
        <translation>Additional exchange protocol</translation>
    </message>
    <message>
        <source>Скорость обмена для прозрачного режима</source>
        <translation>Transparent mode baud rate</translation>
    </message>
    <message>
        <source>Параметры для настройки Ethernet</source>
        <translation>Ethernet settings</translation>
    </message>
    <message>
        <source>Тип подключения (Клиент/Сервер/Выкл.)</source>
        <translation>Connection type (Client/Server/Off)</translation>
    </message>
    <message>
        <source>Настройки для типа подключения &quot;клиент&quot;</source>
        <translation>&quot;Client&quot; connection settings</translation>
    </message>
    <message>
        <source>IP адрес сервера</source>
        <translation>Server IP address</translation>
    </message>
    <message>
        <source>IP адрес</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Универсальный или локально администрируемый</source>
        <translation>Universal or locally administered</translation>
    </message>
    <message>
        <source>Локальный MAC адрес</source>
        <translation>Local MAC address</translation>
    </message>
    <message>
        <source>MAC адрес</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>Универсальный MAC адрес</source>
        <translation>Universal MAC address</translation>
    </message>
    <message>
        <source>Параметры для настройки Ethernet без настроек клиента</source>
        <translation>Ethernet settings without client settings</translation>
    </message>
    <message>
        <source>Настройки для типа подключения &quot;клиент&quot;. Соединение %1.</source>
        <translation>&quot;Client&quot; connection settings. Connection %1.</translation>
    </message>
    <message>
        <source>Параметры для настройки Wi-Fi модема</source>
        <translation>Wi-Fi modem settings</translation>
    </message>
    <message>
        <source>Режим работы Wi-Fi</source>
        <translation>Wi-Fi mode</translation>
    </message>
    <message>
        <source>Station mode, SoftAP, SoftAP+Station mode</source>
        <translation>Station mode, SoftAP, SoftAP+Station mode</translation>
    </message>
    <message>
        <source>Тип подключения (Клиент/Сервер/Клиент+Сервер/Выкл.)</source>
        <translation>Connection type (Client/Server/Client+Server/Off)</translation>
    </message>
    <message>
        <source>Период отсутствия обмена данными</source>
        <translation>Idle period</translation>
    </message>
    <message>
        <source>Измеряется в минутах</source>
        <translation>In minutes</translation>
    </message>
    <message>
        <source>IP адрес сервера в режиме Standard mode</source>
        <translation>Server IP address in Standard mode</translation>
    </message>
    <message>
        <source>IP адрес сервера в режиме Soft AP</source>
        <translation>Server IP address in Soft AP mode</translation>
    </message>
    <message>
        <source>Период отсутствия обмена данными TCP-сервера</source>
        <translation>TCP server idle period</translation>
    </message>
    <message>
        <source>Настройка параметров режима &quot;Station mode&quot; Wi-Fi модема</source>
        <translation>Wi-Fi modem &quot;Station mode&quot; settings</translation>
    </message>
    <message>
        <source>Название (AP’s SSID)</source>
        <translation>Name (AP’s SSID)</translation>
    </message>
    <message>
        <source>Строка ASCII до 32 байт</source>
        <translation>ASCII text, up to 32 bytes</translation>
    </message>
    <message>
        <source>Строка ASCII до 64 байт</source>
        <translation>ASCII text, up to 64 bytes</translation>
    </message>
    <message>
        <source>МАС-адрес роутера</source>
        <translation>Router MAC address</translation>
    </message>
    <message>
        <source>Если есть несколько роутеров с одним названием. Если МАС-адрес не нужен, то все байты должны быть нулевые</source>
        <translation>For several routers with the same name. Without a MAC address all bytes must be zero</translation>
    </message>
    <message>
        <source>Пользовательский или заводской</source>
        <translation>User or factory</translation>
    </message>
    <message>
        <source>Настройка параметров режима &quot;SoftAP&quot; Wi-Fi модема</source>
        <translation>Wi-Fi modem &quot;SoftAP&quot; settings</translation>
    </message>
    <message>
        <source>Номер канала</source>
        <translation>Channel number</translation>
    </message>
    <message>
        <source>Тип шифрования</source>
        <translation>Encryption type</translation>
    </message>
    <message>
        <source>0-OPEN, 2-WPA_PSK, 3-WPA2_PSK, 4-WPA_WPA2_PSK</source>
        <translation>0-OPEN, 2-WPA_PSK, 3-WPA2_PSK, 4-WPA_WPA2_PSK</translation>
    </message>
    <message>
        <source>Скрыть название</source>
        <translation>Hide name</translation>
    </message>
    <message>
        <source>Настройка DHCP</source>
        <translation>DHCP setup</translation>
    </message>
    <message>
        <source>Время аренды</source>
        <translation>Lease time</translation>
    </message>
    <message>
        <source>Измеряется в минутах - [1, 2880]</source>
        <translation>In minutes: [1, 2880]</translation>
    </message>
    <message>
        <source>Изменить диапазон адресов DHCP сервера</source>
        <translation>Change the DHCP server address range</translation>
    </message>
    <message>
        <source>Изменить или оставить по умолчанию диапазон адресов DHCP сервера</source>
        <translation>Change the DHCP server address range or keep the default</translation>
    </message>
    <message>
        <source>Начальный IP адрес диапазона</source>
        <translation>First IP address of the range</translation>
    </message>
    <message>
        <source>Конечный IP адрес диапазона</source>
        <translation>Last IP address of the range</translation>
    </message>
    <message>
        <source>Параметры протокола обмена Ostrel</source>
        <translation>Ostrel exchange protocol settings</translation>
    </message>
    <message>
        <source>Строка запроса к сайту</source>
        <translation>Site request string</translation>
    </message>
    <message>
        <source>Маска с флагами - передавать ли данные от заданного узла учёта</source>
        <translation>Flag mask: whether to send data from a given metering node</translation>
    </message>
    <message>
        <source>В шестнадцатеричном формате 1&lt;&lt;(Номер УУ-1), 1 - вкл., 0 - выкл. 1&lt;&lt;0, 1&lt;&lt;1, 1&lt;&lt;2, 1&lt;&lt;3</source>
        <translation>Hexadecimal, 1&lt;&lt;(node number-1), 1: on, 0: off. 1&lt;&lt;0, 1&lt;&lt;1, 1&lt;&lt;2, 1&lt;&lt;3</translation>
    </message>
    <message>
        <source>Настройки внеочередной передачи данных СБ Vorta</source>
        <translation>Vorta unit immediate data transfer settings</translation>
    </message>
    <message>
        <source>Маска с флагами - внеочередная передача данных с дискретных входов СБ Vorta</source>
        <translation>Flag mask: immediate data transfer from the Vorta unit discrete inputs</translation>
    </message>
    <message>
        <source>В шестнадцатеричном формате 1&lt;&lt;(Номер входа - 1), 1 - вкл., 0 - выкл. 1&lt;&lt;0, 1&lt;&lt;1</source>
        <translation>Hexadecimal, 1&lt;&lt;(input number - 1), 1: on, 0: off. 1&lt;&lt;0, 1&lt;&lt;1</translation>
    </message>
    <message>
        <source>Маска с флагами - внеочередная передача данных при изменении флага ошибки</source>
        <translation>Flag mask: immediate data transfer when the error flag changes</translation>
    </message>
    <message>
        <source>Настройки для плат дискретных входов</source>
        <translation>Discrete input board settings</translation>
    </message>
    <message>
        <source>Внеочередная передача состояний плат дискретных входов</source>
        <translation>Immediate transfer of discrete input board states</translation>
    </message>
    <message>
        <source>Плата дискретных входов в слоте %1</source>
        <translation>Discrete input board in slot %1</translation>
    </message>
    <message>
        <source>В шестнадцатеричном формате 1&lt;&lt;(Номер входа-1), 1 - вкл., 0 - выкл..</source>
        <translation>Hexadecimal, 1&lt;&lt;(input number-1), 1: on, 0: off.</translation>
    </message>
    <message>
        <source>Передача данных со счётчиков импульсов</source>
        <translation>Pulse counter data transfer</translation>
    </message>
    <message>
        <source>Установленные платы</source>
        <translation>Installed boards</translation>
    </message>
    <message>
        <source>В шестнадцатеричном формате 1&lt;&lt;(Номер входа-1), 1 - уст., 0 - нет.</source>
        <translation>Hexadecimal, 1&lt;&lt;(input number-1), 1: installed, 0: none.</translation>
    </message>
    <message>
        <source>Параметры SMS, которое передаётся при возникновении аварийного события</source>
        <translation>Alarm event SMS settings</translation>
    </message>
    <message>
        <source>Номер телефона, на который будут отправлены SMS</source>
        <translation>Phone number the SMS are sent to</translation>
    </message>
    <message>
        <source>Символы, которые можно использовать: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;. Максимальная длина: 15 символов. Если номера нет, то SMS отправляться не будут.</source>
        <translation>Allowed characters: &apos;+&apos;,&apos;0&apos;-&apos;9&apos;. At most 15 characters. Without a number no SMS are sent.</translation>
    </message>
    <message>
        <source>Общая часть сообщения</source>
        <translation>Common message text</translation>
    </message>
    <message>
        <source>Максимальная длина: 31 символ.</source>
        <translation>At most 31 characters.</translation>
    </message>
    <message>
        <source>Настройки для каждого аварийного события</source>
        <translation>Settings of each alarm event</translation>
    </message>
    <message>
        <source>Настройки для входа Дверь%1</source>
        <translation>Door%1 input settings</translation>
    </message>
    <message>
        <source>Тип события</source>
        <translation>Event type</translation>
    </message>
    <message>
        <source>Нет / Положительный фронт / Отрицательный фронт / Любой фронт</source>
        <translation>None / Rising edge / Falling edge / Any edge</translation>
    </message>
    <message>
        <source>Количество SMS</source>
        <translation>Number of SMS</translation>
    </message>
    <message>
        <source>0 - 255 штук</source>
        <translation>0 to 255</translation>
    </message>
    <message>
        <source>Задержка перед отправкой первой SMS</source>
        <translation>Delay before the first SMS</translation>
    </message>
    <message>
        <source>0 - 255 секунд</source>
        <translation>0 to 255 seconds</translation>
    </message>
    <message>
        <source>Пауза между SMS</source>
        <translation>Pause between SMS</translation>
    </message>
    <message>
        <source>0 - 255 минут</source>
        <translation>0 to 255 minutes</translation>
    </message>
    <message>
        <source>Текст SMS</source>
        <translation>SMS text</translation>
    </message>
    <message>
        <source>Максимальная длина: 15 символов.</source>
        <translation>At most 15 characters.</translation>
    </message>
    <message>
        <source>Настройки для внешнего входа %1</source>
        <translation>External input %1 settings</translation>
    </message>
    <message>
        <source>Названия параметров</source>
        <translation>Parameter names</translation>
    </message>
    <message>
        <source>Значения параметров</source>
        <translation>Parameter values</translation>
    </message>
    <message>
        <source>Комментарии</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>Параметры GSM модема</source>
        <translation>GSM modem settings</translation>
    </message>
</context>
</TS>
