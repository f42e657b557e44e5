/*
 * Moves modem settings between a SettingsImage and a file, with one table fixing the sections,
 * keys, defaults and comments for both directions. Saving commits the tree, formats the image in
 * table order and replaces the file atomically. Loading a text file decodes it to Windows-1251,
 * requires a known section, checks the values that are present and changes the image only after
 * they all pass; a .bin file is copied in as raw bytes. In the table, an empty section means the
 * one last named above, and an empty key marks a row that writes just a comment.
 */
#include "storage/settings_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/translate.h"
#include "params/cp1251.h"
#include "params/value_check.h"
#include "params/value_format.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"
#include "storage/ini_file.h"

namespace zentavo {

// Sections, keys, defaults and comments of a settings file, in file order.
const std::array<SettingsKeyRow, kSettingsKeyRows> SettingsKeyTable = {{
    {0, "", "", "", "Параметры GSM модема"},
    {1, "Parameters", "ModemRestartPeriodMinutes", "1440", "Период перезапуска модема"},
    {2, "", "GSMInactivityTimeoutMinutes", "5", "Таймаут на отсутствие передачи данных по GSM-соединению (в минутах, 0 - не используется)"},
    {3, "", "TCPMode", "", "Режим использования TCP для передачи данных (разрешено/запрещено)"},
    {4, "", "OfficePhoneNumber", "+79161234567", "Телефонный номер диспетчерской, возможные символы: '+','0'-'9'"},
    {5, "", "TcpServerRestartMinutes", "15", "Период перезапуска TCP-сервера (в минутах)"},
    {6, "", "TCPInactivityTimeoutMinutes", "5", "Таймаут на отсутствие передачи данных по TCP-соединению (в минутах, 0 - не используется)"},
    {11, "", "IPBytes", "0.0.0.0", "Текущий IP-адрес"},
    {12, "", "TCPPort", "2020", "Номер серверного TCP-порта"},
    {13, "", "SMSCenterAddr", "+79162345678", "Телефонный номер SMS-центра, возможные символы: '+','0'-'9'"},
    {14, "", "ATExchangeMode", "", "Режим передачи AT-команд в модем (разрешено/запрещено)"},
    {15, "", "TimeoutsChangeMode", "", "Режим изменения таймаутов связи с модемом (разрешено/запрещено)"},
    {71, "", "AdditionalProtocolType", "0", "Выбор дополнительного протокола обмена"},
    {0, "", "", "", "Параметры настройки порта для прозрачного режима"},
    {72, "ComPortParam", "BaudRate", "", "Скорость обмена для прозрачного режима"},
    {0, "", "", "", "APN-параметры"},
    {8, "ApnParameters", "Server", "internet", "Сервер"},
    {9, "", "Username", "gsm", "Имя пользователя"},
    {10, "", "Password", "wqz", "Пароль"},
    {0, "", "", "", "Cтандартные таймауты чтения данных"},
    {17, "StandardReadTimeouts", "FirstCharTimeout", "40", "FirstCharTimeout"},
    {18, "", "ReadIntervalTimeout", "40", "ReadIntervalTimeout"},
    {0, "", "", "", "Таймауты чтения данных по TCP-соединению"},
    {20, "TCPReadTimeouts", "FirstCharTimeout", "40", "FirstCharTimeout"},
    {21, "", "ReadIntervalTimeout", "40", "ReadIntervalTimeout"},
    {0, "", "", "", "Параметры периодической СМС"},
    {23, "PeriodicSmsParams", "SendSmsDaysPeriod", "", "Период посылки СМС в днях, не менее одного месяца"},
    {24, "", "SendSmsTime", "", "Время посылки СМС, (часы, минуты)"},
    {25, "", "PeriodicSmsPhoneNumber", "", "Телефонный номер получателя СМС (в конце терминатор)"},
    {0, "", "", "", "Параметры SMS, которое передается при переключении питания на аккумулятор"},
    {27, "NoPowerSms", "SendSMS", "", "Режим отправки SMS (разрешено/запрещено)"},
    {28, "", "AlarmEventPhoneNumber", "+79161234567", "Телефонный номер, на который передаётся SMS"},
    {29, "", "SendSMSDelay", "", "Задержка от момента возникновения события до посылки SMS, секунд"},
    {30, "", "SendSMSRepeatAmount", "", "Количество повторов посылки SMS"},
    {31, "", "SendSMSRepeatPeriod", "", "Временной интервал между повторами, минут"},
    {0, "", "", "", "Параметры для настройки TCP клиента"},
    {33, "TCPClientParams", "TCPClientModeEnabled", "", "Режим использования TCP клиента для передачи данных (разрешено/запрещено)"},
    {34, "", "IP_DNS", "IP", "Тип подключения - IP или Domain Name"},
    {36, "", "ServerIPBytes", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {38, "", "ServerName", "", "Доменное имя сервера"},
    {39, "", "DnsIpType", "", "Выбор типа IP DNS - авто или введённые в настройках IP"},
    {40, "", "DNS1IPBytes", "", "IP адрес первичного DNS сервера"},
    {41, "", "DNS2IPBytes", "", "IP адрес вторичного DNS сервера"},
    {42, "", "ServerTCPPort", "", "TCP-порт сервера (диспетчерская) с которым будет соединяться клиент"},
    {43, "", "TCPConnectionRestartPeriod", "", "Период перезапуска TCP-клиента (в минутах)"},
    {0, "", "", "", "Параметры для настройки нескольких соединений TCP клиента"},
    {0, "", "", "", "Параметры для настройки соединения 0"},
    {226, "TCPClientParams_0", "TCPClientModeEnabled_0", "", "Режим использования TCP клиента для передачи данных (разрешено/запрещено)"},
    {227, "", "IP_DNS_0", "IP", "Тип подключения - IP или Domain Name"},
    {229, "", "ServerIPBytes_0", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {231, "", "ServerName_0", "", "Доменное имя сервера"},
    {232, "", "DnsIpType_0", "", "Выбор типа IP DNS - авто или введённые в настройках IP"},
    {233, "", "ServerTCPPort_0", "", "TCP-порт сервера (диспетчерская) с которым будет соединяться клиент"},
    {234, "", "TCPConnectionRestartPeriod_0", "", "Период перезапуска TCP-клиента (в минутах)"},
    {0, "", "", "", "Параметры для настройки соединения 1"},
    {236, "TCPClientParams_1", "TCPClientModeEnabled_1", "", "Режим использования TCP клиента для передачи данных (разрешено/запрещено)"},
    {237, "", "IP_DNS_1", "IP", "Тип подключения - IP или Domain Name"},
    {239, "", "ServerIPBytes_1", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {241, "", "ServerName_1", "", "Доменное имя сервера"},
    {242, "", "DnsIpType_1", "", "Выбор типа IP DNS - авто или введённые в настройках IP"},
    {243, "", "ServerTCPPort_1", "", "TCP-порт сервера (диспетчерская) с которым будет соединяться клиент"},
    {244, "", "TCPConnectionRestartPeriod_1", "", "Период перезапуска TCP-клиента (в минутах)"},
    {0, "", "", "", "Параметры для настройки соединения 2"},
    {246, "TCPClientParams_2", "TCPClientModeEnabled_2", "", "Режим использования TCP клиента для передачи данных (разрешено/запрещено)"},
    {247, "", "IP_DNS_2", "IP", "Тип подключения - IP или Domain Name"},
    {249, "", "ServerIPBytes_2", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {251, "", "ServerName_2", "", "Доменное имя сервера"},
    {252, "", "DnsIpType_2", "", "Выбор типа IP DNS - авто или введённые в настройках IP"},
    {253, "", "ServerTCPPort_2", "", "TCP-порт сервера (диспетчерская) с которым будет соединяться клиент"},
    {254, "", "TCPConnectionRestartPeriod_2", "", "Период перезапуска TCP-клиента (в минутах)"},
    {255, "", "DNS1IPBytes_X", "", "IP адрес первичного DNS сервера"},
    {256, "", "DNS2IPBytes_X", "", "IP адрес вторичного DNS сервера"},
    {0, "", "", "", "Список разрешённых телефонов"},
    {48, "WhitePhoneNumList", "WhitePhoneNum1", "", "Номер 1"},
    {49, "", "WhitePhoneNum2", "", "Номер 2"},
    {50, "", "WhitePhoneNum3", "", "Номер 3"},
    {51, "", "WhitePhoneNum4", "", "Номер 4"},
    {52, "", "WhitePhoneNum5", "", "Номер 5"},
    {53, "", "WhitePhoneNum6", "", "Номер 6"},
    {54, "", "WhitePhoneNum7", "", "Номер 7"},
    {55, "", "WhitePhoneNum8", "", "Номер 8"},
    {0, "", "", "", "Список разрешённых IP адресов"},
    {57, "WhiteIpAddressNumList", "WhiteIpAddressNum1", "0.0.0.0", "IP адрес 1"},
    {58, "", "WhiteIpAddressNum2", "0.0.0.0", "IP адрес 2"},
    {59, "", "WhiteIpAddressNum3", "0.0.0.0", "IP адрес 3"},
    {60, "", "WhiteIpAddressNum4", "0.0.0.0", "IP адрес 4"},
    {61, "", "WhiteIpAddressNum5", "0.0.0.0", "IP адрес 5"},
    {62, "", "WhiteIpAddressNum6", "0.0.0.0", "IP адрес 6"},
    {63, "", "WhiteIpAddressNum7", "0.0.0.0", "IP адрес 7"},
    {64, "", "WhiteIpAddressNum8", "0.0.0.0", "IP адрес 8"},
    {0, "", "", "", "Параметры для настройки Ethernet"},
    {74, "Ethernet", "ConnectionType", "", "Тип подключения (Клиент/Сервер/Нет)"},
    {0, "", "", "", "Настройки для типа подключения \"клиент\""},
    {76, "", "ClientIpAddr", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {77, "", "ClientPort", "1234", "TCP-порт сервера (диспетчерская), с которым будет соединяться клиент"},
    {78, "", "ClientQueryPeriod", "15", "Период перезапуска TCP-клиента"},
    {0, "", "", "", "Настройки для типа подключения \"сервер\""},
    {80, "", "ServerIpAddr", "0.0.0.0", "IP адрес сервера"},
    {81, "", "ServerPort", "1235", "TCP-порт сервера"},
    {82, "", "HostConnectionType", "", "Получение IP адреса (Статический/Динамический)"},
    {0, "", "", "", "Настройки статического IP"},
    {84, "", "StaticIpAddr", "0.0.0.0", "IP адрес"},
    {85, "", "StaticSubnetMask", "255.255.255.0", "Маска подсети"},
    {86, "", "StaticMainRouter", "192.168.0.1", "Основной шлюз"},
    {0, "", "", "", " MAC адрес"},
    {88, "", "MacAddrType", "", "Тип MAC-адреса - Универсальный или локально администрируемый"},
    {89, "", "LocalMacAddress", "", "MAC адрес локальный - редактирование"},
    {90, "", "GlobalMacAddress", "", "MAC адрес глобальный - редактирование"},
    {0, "", "", "", "Параметры для настройки Ethernet без настроек клиента"},
    {259, "Ethernet_NoClient", "ConnectionType_NoClient", "", "Тип подключения (Клиент/Сервер)"},
    {0, "", "", "", "Настройки для типа подключения \"сервер\""},
    {261, "", "ServerIpAddr_NoClient", "0.0.0.0", "IP адрес сервера"},
    {262, "", "ServerPort_NoClient", "1235", "TCP-порт сервера"},
    {263, "", "HostConnectionType_NoClient", "", "Получение IP адреса (Статический/Динамический)"},
    {0, "", "", "", "Настройки статического IP"},
    {265, "", "StaticIpAddr_NoClient", "0.0.0.0", "IP адрес"},
    {266, "", "StaticSubnetMask_NoClient", "255.255.255.0", "Маска подсети"},
    {267, "", "StaticMainRouter_NoClient", "192.168.0.1", "Основной шлюз"},
    {0, "", "", "", " MAC адрес"},
    {269, "", "MacAddrType_NoClient", "", "Тип MAC-адреса - Универсальный или локально администрируемый"},
    {270, "", "LocalMacAddress_NoClient", "", "MAC адрес локальный - редактирование"},
    {271, "", "GlobalMacAddress_NoClient", "", "MAC адрес глобальный - редактирование"},
    {0, "", "", "", "Настройки для типа подключения \"клиент\", соединение 1"},
    {273, "EthernetClientModeEnable_1", "ClientModeEnable_1", "", "Режим использования TCP клиента для передачи данных (разрешено/запрещено)"},
    {274, "", "ClientIpAddr_1", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {275, "", "ClientPort_1", "1234", "TCP-порт сервера (диспетчерская), с которым будет соединяться клиент"},
    {276, "", "ClientQueryPeriod_1", "15", "Период перезапуска TCP-клиента"},
    {0, "", "", "", "Настройки для типа подключения \"клиент\", соединение 2"},
    {278, "EthernetClientModeEnable_2", "ClientModeEnable_2", "", "Режим использования TCP клиента для передачи данных (разрешено/запрещено)"},
    {279, "", "ClientIpAddr_2", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {280, "", "ClientPort_2", "1234", "TCP-порт сервера (диспетчерская), с которым будет соединяться клиент"},
    {281, "", "ClientQueryPeriod_2", "15", "Период перезапуска TCP-клиента"},
    {0, "", "", "", "Настройки для типа подключения \"клиент\", соединение 3"},
    {283, "EthernetClientModeEnable_3", "ClientModeEnable_3", "", "Режим использования TCP клиента для передачи данных (разрешено/запрещено)"},
    {284, "", "ClientIpAddr_3", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {285, "", "ClientPort_3", "1234", "TCP-порт сервера (диспетчерская), с которым будет соединяться клиент"},
    {286, "", "ClientQueryPeriod_3", "15", "Период перезапуска TCP-клиента"},
    {0, "", "", "", "Параметры для настройки Wi-Fi модема"},
    {178, "WiFiParams", "ucWrkMode", "", "Настройки режима работы Wi-Fi"},
    {179, "", "ucConnectionType", "", "Тип подключения (Клиент/Сервер)"},
    {0, "", "", "", "Настройки для типа подключения \"клиент\""},
    {181, "", "ClientIpAddr", "0.0.0.0", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент"},
    {182, "", "ClientPort", "1234", "TCP-порт сервера (диспетчерская), с которым будет соединяться клиент"},
    {183, "", "ClientQueryPeriod", "15", "Период перезапуска TCP-клиента (в минутах)"},
    {184, "", "ucClientInactivityTimeout", "5", "Период отсутствия обмена данными TCP-клиента (в минутах)"},
    {0, "", "", "", "Настройки для типа подключения \"сервер\""},
    {186, "", "ServerIpAddr_StMd", "0.0.0.0", "IP адрес сервера в режиме Standard mode"},
    {187, "", "ServerIpAddr_SoftAP", "0.0.0.0", "IP адрес сервера в режиме Soft AP"},
    {188, "", "ServerPort", "1235", "TCP-порт сервера"},
    {189, "", "usServerRestartPeriod", "15", "Период перезапуска TCP-сервера"},
    {190, "", "ucServerInactivityTimeout", "5", "Период отсутствия обмена данными TCP-сервера"},
    {0, "", "", "", "Параметры настройки режима \"Station mode\" Wi-Fi модема"},
    {192, "", "aucSSID", "SSID_NAME", "Название (AP’s SSID)"},
    {193, "", "aucPassword", "LOCK_864", "Пароль"},
    {194, "", "aucRouterMacAddress", "0:0:0:0:0:0", "МАС-адрес роутера"},
    {195, "", "ucHostConnectionType", "", "Получение IP адреса (Статический/Динамический)"},
    {0, "", "", "", "Настройки статического IP"},
    {197, "", "aucStaticIpAddr", "0.0.0.0", "IP адрес"},
    {198, "", "aucStaticSubnetMask", "255.255.255.0", "Маска подсети"},
    {199, "", "aucStaticMainRouter", "192.168.0.1", "Основной шлюз"},
    {0, "", "", "", "Настройка MAC-адреса"},
    {201, "", "ucMacAddrType", "", "Тип MAC-адреса - Пользовательский или заводской"},
    {202, "", "aucMacAddress", "", "Заводской MAC адрес - редактирование"},
    {203, "", "aucMacAddress", "", "Пользовательский MAC адрес - редактирование"},
    {0, "", "", "", "Параметры настройки режима \"SoftAP\" Wi-Fi модема"},
    {205, "", "aucSSID", "SAP_SSID_NAME", "Название (AP’s SSID)"},
    {206, "", "aucPassword", "LOCK_579", "Пароль"},
    {207, "", "ucChannelNumber", "1", "Номер канала"},
    {208, "", "ucEncryptionType", "3", "Тип шифрования"},
    {209, "", "ucHiddenSSID", "Нет", "Скрыть название"},
    {210, "", "ucHostConnectionType", "", "Получение IP адреса (Статический/Динамический)"},
    {0, "", "", "", "Настройка DHCP"},
    {212, "", "ucLeaseTime", "", "Время аренды"},
    {213, "", "ucDhcpIpInterval", "", "Изменить диапазон адресов DHCP сервера"},
    {214, "", "aucBeginIpAddr", "", "Начальный IP адрес диапазона"},
    {215, "", "aucEndIpAddr", "", "Начальный IP адрес диапазона"},
    {0, "", "", "", "Настройки статического IP"},
    {217, "", "aucStaticIpAddr", "0.0.0.0", "IP адрес"},
    {218, "", "aucStaticSubnetMask", "255.255.255.0", "Маска подсети"},
    {219, "", "aucStaticMainRouter", "192.168.0.1", "Основной шлюз"},
    {0, "", "", "", "Настройка MAC-адреса"},
    {221, "", "ucMacAddrType", "", "Тип MAC-адреса - Пользовательский или заводской"},
    {222, "", "aucMacAddress", "", "Заводской MAC адрес - редактирование"},
    {223, "", "aucMacAddress", "", "Пользовательский MAC адрес - редактирование"},
    {0, "", "", "", "Параметры протокола обмена Ostrel"},
    {92, "OstrelProtocolParams", "HostRequest", "GET /receiver.php?", "Строка запроса к сайту"},
    {93, "", "NodeFlags", "", "Маска с флагами - передавать ли данные от заданного узла учёта"},
    {95, "", "SetImmediateDIMask", "", "Маска с флагами - внеочередная передача данных дискретного входа СБ Vorta"},
    {96, "", "SetImmediateAIMask", "", "Маска с флагами - внеочередная передача данных при изменении флага ошибки"},
    {0, "", "", "", "Массив с масками настройки входов, с которых будет проводится внеочередная передача данных с плат дискретных входов (1-передавать, 0-нет)"},
    {99, "DiscrInpIntrptMaskList", "DiscrInpIntrptMask1", "", "Маска для слота 1"},
    {100, "", "DiscrInpIntrptMask2", "", "Маска для слота 2"},
    {101, "", "DiscrInpIntrptMask3", "", "Маска для слота 3"},
    {102, "", "DiscrInpIntrptMask4", "", "Маска для слота 4"},
    {103, "", "DiscrInpIntrptMask5", "", "Маска для слота 5"},
    {104, "", "DiscrInpIntrptMask6", "", "Маска для слота 6"},
    {0, "", "", "", "Массив с масками для передачи данных счётчиков импульсов с плат дискретных входов (1-передавать, 0-нет)"},
    {106, "DiscrInpCntMaskList", "DiscrInpCntMask1", "", "Маска для слота 1"},
    {107, "", "DiscrInpCntMask2", "", "Маска для слота 2"},
    {108, "", "DiscrInpCntMask3", "", "Маска для слота 3"},
    {109, "", "DiscrInpCntMask4", "", "Маска для слота 4"},
    {110, "", "DiscrInpCntMask5", "", "Маска для слота 5"},
    {111, "", "DiscrInpCntMask6", "", "Маска для слота 6"},
    {112, "", "DiscrInpCadrMask", "", "Маска, которая показывает количество и номера установленных карт дискретных входов (1-карта установлена, 0-нет)"},
    {0, "", "", "", "Параметры SMS, которое передается при возникновении аварийного события"},
    {114, "AlarmEventSmsSettings", "AlarmSmsPhoneNumber", "", "Номер телефона, на который будут отправлены SMS"},
    {115, "", "AlarmSmsCommonText", "", "Общая часть сообщения"},
    {118, "", "EventTypeDoor1", "Нет", "Тип события Дверь 1"},
    {119, "", "SmsMessagesAmountDoor1", "0", "Количество SMS Дверь 1"},
    {120, "", "SmsDelayDoor1", "0", "Задержка перед отправкой первой SMS Дверь 1"},
    {121, "", "SmsPauseDoor1", "0", "Пауза между отправкой повторных SMS Дверь 1"},
    {122, "", "SmsTextDoor1", "Авария", "Текст SMS Дверь 1"},
    {124, "", "EventTypeDoor2", "Нет", "Тип события Дверь 2"},
    {125, "", "SmsMessagesAmountDoor2", "0", "Количество SMS Дверь 2"},
    {126, "", "SmsDelayDoor2", "0", "Задержка перед отправкой первой SMS Дверь 2"},
    {127, "", "SmsPauseDoor2", "0", "Пауза между отправкой повторных SMS Дверь 2"},
    {128, "", "SmsTextDoor2", "Авария", "Текст SMS Дверь 2"},
    {130, "", "EventTypeExternalInput1", "Нет", "Тип события для внешнего входа 1"},
    {131, "", "SmsMessagesAmountExternalInput1", "0", "Количество SMS для внешнего входа 1"},
    {132, "", "SmsDelayExternalInput1", "0", "Задержка перед отправкой первой SMS для внешнего входа 1"},
    {133, "", "SmsPauseExternalInput1", "0", "Пауза между отправкой повторных SMS для внешнего входа 1"},
    {134, "", "SmsTextExternalInput1", "Авария", "Текст SMS для внешнего входа 1"},
    {136, "", "EventTypeExternalInput2", "Нет", "Тип события для внешнего входа 2"},
    {137, "", "SmsMessagesAmountExternalInput2", "0", "Количество SMS для внешнего входа 2"},
    {138, "", "SmsDelayExternalInput2", "0", "Задержка перед отправкой первой SMS для внешнего входа 2"},
    {139, "", "SmsPauseExternalInput2", "0", "Пауза между отправкой повторных SMS для внешнего входа 2"},
    {140, "", "SmsTextExternalInput2", "Авария", "Текст SMS для внешнего входа 2"},
    {142, "", "EventTypeExternalInput3", "Нет", "Тип события для внешнего входа 3"},
    {143, "", "SmsMessagesAmountExternalInput3", "0", "Количество SMS для внешнего входа 3"},
    {144, "", "SmsDelayExternalInput3", "0", "Задержка перед отправкой первой SMS для внешнего входа 3"},
    {145, "", "SmsPauseExternalInput3", "0", "Пауза между отправкой повторных SMS для внешнего входа 3"},
    {146, "", "SmsTextExternalInput3", "Авария", "Текст SMS для внешнего входа 3"},
    {148, "", "EventTypeExternalInput4", "Нет", "Тип события для внешнего входа 4"},
    {149, "", "SmsMessagesAmountExternalInput4", "0", "Количество SMS для внешнего входа 4"},
    {150, "", "SmsDelayExternalInput4", "0", "Задержка перед отправкой первой SMS для внешнего входа 4"},
    {151, "", "SmsPauseExternalInput4", "0", "Пауза между отправкой повторных SMS для внешнего входа 4"},
    {152, "", "SmsTextExternalInput4", "Авария", "Текст SMS для внешнего входа 4"},
    {154, "", "EventTypeExternalInput5", "Нет", "Тип события для внешнего входа 5"},
    {155, "", "SmsMessagesAmountExternalInput5", "0", "Количество SMS для внешнего входа 5"},
    {156, "", "SmsDelayExternalInput5", "0", "Задержка перед отправкой первой SMS для внешнего входа 5"},
    {157, "", "SmsPauseExternalInput5", "0", "Пауза между отправкой повторных SMS для внешнего входа 5"},
    {158, "", "SmsTextExternalInput5", "Авария", "Текст SMS для внешнего входа 5"},
    {160, "", "EventTypeExternalInput6", "Нет", "Тип события для внешнего входа 6"},
    {161, "", "SmsMessagesAmountExternalInput6", "0", "Количество SMS для внешнего входа 6"},
    {162, "", "SmsDelayExternalInput6", "0", "Задержка перед отправкой первой SMS для внешнего входа 6"},
    {163, "", "SmsPauseExternalInput6", "0", "Пауза между отправкой повторных SMS для внешнего входа 6"},
    {164, "", "SmsTextExternalInput6", "Авария", "Текст SMS для внешнего входа 6"},
    {166, "", "EventTypeExternalInput7", "Нет", "Тип события для внешнего входа 7"},
    {167, "", "SmsMessagesAmountExternalInput7", "0", "Количество SMS для внешнего входа 7"},
    {168, "", "SmsDelayExternalInput7", "0", "Задержка перед отправкой первой SMS для внешнего входа 7"},
    {169, "", "SmsPauseExternalInput7", "0", "Пауза между отправкой повторных SMS для внешнего входа 7"},
    {170, "", "SmsTextExternalInput7", "Авария", "Текст SMS для внешнего входа 7"},
    {172, "", "EventTypeExternalInput8", "Нет", "Тип события для внешнего входа 8"},
    {173, "", "SmsMessagesAmountExternalInput8", "0", "Количество SMS для внешнего входа 8"},
    {174, "", "SmsDelayExternalInput8", "0", "Задержка перед отправкой первой SMS для внешнего входа 8"},
    {175, "", "SmsPauseExternalInput8", "0", "Пауза между отправкой повторных SMS для внешнего входа 8"},
    {176, "", "SmsTextExternalInput8", "Авария", "Текст SMS для внешнего входа 8"},
}};

namespace {

// The table's texts in Windows-1251, made once.
struct KeyText {
    // Converted like the comments because ini.Get hands it back in place of a value from the file,
    // and those are Windows-1251. A default such as "Нет" would otherwise reach ConvertValue in
    // the wrong encoding.
    std::string m_Default;
    std::string m_CommentLine;  // "; comment\r\n" or empty
};

const std::vector<KeyText>& KeyTexts() {
    static const std::vector<KeyText> texts = [] {
        std::vector<KeyText> v;
        v.reserve(SettingsKeyTable.size());
        // One entry is pushed for each table row, even one with no default and no comment, so that
        // texts[i] belongs to SettingsKeyTable[i]. SettingsText and ApplySettingsText index both
        // with the same number; skipping a row here would shift all later defaults and comments.
        for (const auto& r : SettingsKeyTable) {
            KeyText t;
            t.m_Default = Utf8ToCp1251(r.m_Default);
            if (*r.m_Comment) t.m_CommentLine = "; " + Utf8ToCp1251(r.m_Comment) + "\r\n";
            v.push_back(std::move(t));
        }
        return v;
    }();
    return texts;
}

// Ignores the case of ASCII letters only. That agrees with the look-up in IniFile as long as the
// table's names are in Latin letters; a Cyrillic key would be folded there but not here.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string ForeignFileMessage(const std::string& path) {
    return Fill(TrCp("core", "Файл %1 не является файлом настроек модема"), {Utf8ToCp1251(path)});
}

// The second argument is a list with one line for each refused value. It is passed on unconverted
// because the names, values and limits in it are Windows-1251 already; only the path is UTF-8.
std::string RefusedFileMessage(const std::string& path, const std::vector<RefusedValue>& refused) {
    return Fill(TrCp("core", "Файл %1 не загружен: модем не может хранить эти значения:\n%2"),
                {Utf8ToCp1251(path), RefusedValuesText(refused)});
}

std::string UnknownKeysMessage(const std::string& path, const std::vector<std::string>& keys) {
    std::string text =
        Fill(TrCp("core", "В файле %1 есть ключи, которых нет в их разделах; они пропущены:"),
             {Utf8ToCp1251(path)});
    // The entries arrive as "[section] key" from CheckSettingsText, cut from decoded text, so they
    // need no conversion.
    for (const std::string& k : keys) text += "\n" + k;
    return text;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Each table row's section: its own, or that of the rows before it.
const std::vector<std::string_view>& RowSections() {
    static const std::vector<std::string_view> sections = [] {
        std::vector<std::string_view> v;
        // Starts empty, so rows before the first named section get an empty name. The views point
        // at the table's string literals, which last for the whole run, so the cached vector can
        // hold them.
        std::string_view section;
        for (const auto& r : SettingsKeyTable) {
            // A heading row placed just before a new section still carries the old name: the
            // comment row above [ComPortParam] counts as part of Parameters. This has no effect on
            // look-ups because such rows have no key.
            if (*r.m_Section) section = r.m_Section;
            v.push_back(section);
        }
        return v;
    }();
    return sections;
}

// Which occurrence of its key in its section a row reads (the station and
// SoftAP blocks share names).
std::size_t Occurrence(std::size_t row) {
    // Counts backwards from the row through its own section. The first aucMacAddress row of
    // WiFiParams (202) gets 0, then 203 gets 1, 222 gets 2 and 223 gets 3. The number stands for
    // the n-th line of that key in the file, so moving one of these rows in the table changes
    // which line it reads.
    const auto& sections = RowSections();
    std::size_t n = 0;
    // The test compares j before lowering it, so row 0 ends the walk at once and the body starts
    // at the row just above. Stopping at the first different section relies on the rows of a
    // section standing together in the table.
    for (std::size_t j = row; j-- > 0 && sections[j] == sections[row];)
        if (SameName(SettingsKeyTable[j].m_Key, SettingsKeyTable[row].m_Key)) ++n;
    return n;
}

}  // namespace

const SettingsKeyRow* FindSettingsKey(int paramId) {
    // Heading rows carry the id 0, so a search for 0 would return the first of them instead of
    // null. A pointer that is found leads into the table and stays valid for the whole run.
    if (paramId <= 0) return nullptr;
    for (const auto& r : SettingsKeyTable)
        if (r.m_ParamId == paramId) return &r;
    return nullptr;
}

// Writes all rows of the table, since nothing here filters by profile. The image is not const
// because reading a field through ConvertValue may clamp it in place, so formatting can change the
// image.
std::string SettingsText(SettingsImage& image) {
    const auto& texts = KeyTexts();
    std::string out;
    out.reserve(24 * 1024);
    for (std::size_t i = 0; i < SettingsKeyTable.size(); ++i) {
        const SettingsKeyRow& r = SettingsKeyTable[i];
        // The section line comes before the comment of its first key: "[ApnParameters]", a blank
        // line, "; Сервер", then "Server=...". The heading comment of the group belongs to the row
        // before and so stands above the bracket line.
        if (*r.m_Section) {
            out += '[';
            out += r.m_Section;
            out += "]\r\n\r\n";
        }
        out += texts[i].m_CommentLine;
        if (*r.m_Key) {
            out += r.m_Key;
            out += '=';
            // A line break inside a value (board bytes) would end the line
            // early and let the rest pose as keys of its own; the reader
            // could never get past it anyway.
            const std::string value = ConvertValue(image, ConvertDir::FromImage, r.m_ParamId);
            // With no line break in the value, find_first_of gives npos and append takes the whole
            // string. A value of "abc", a line break and "def" is written as "abc".
            out.append(value, 0, value.find_first_of("\r\n"));
            out += "\r\n\r\n";
        }
    }
    return out;
}

// Passes a value to the image for every row that has a key, so a key missing from the file resets
// its field to the table's default instead of leaving it alone. The text has to be Windows-1251
// and already checked: nothing here refuses a value, and ReadSettingsText calls this as its last
// step.
void ApplySettingsText(std::string_view text, SettingsImage& image) {
    IniFile ini;
    ini.Parse(text);
    const auto& texts = KeyTexts();
    std::string_view section;
    std::size_t sectionStart = 0;
    for (std::size_t i = 0; i < SettingsKeyTable.size(); ++i) {
        const SettingsKeyRow& r = SettingsKeyTable[i];
        // section and sectionStart move together, so the count below starts at the row that opened
        // the current section. Equal key names in other sections, such as ReadIntervalTimeout in
        // StandardReadTimeouts and TCPReadTimeouts, are then not counted.
        if (*r.m_Section && section != r.m_Section) {
            section = r.m_Section;
            sectionStart = i;
        }
        if (!*r.m_Key) continue;
        // A key that stands more than once in its section (the station and
        // SoftAP blocks share names) reads its own occurrence.
        std::size_t occurrence = 0;
        // Gives the same number as Occurrence, counted forwards from the section's first row. Both
        // must agree, or CheckSettingsText would approve one line of the file and this would store
        // another.
        for (std::size_t j = sectionStart; j < i; ++j)
            if (SameName(SettingsKeyTable[j].m_Key, r.m_Key)) ++occurrence;
        // A key that stands in the file with nothing after '=' yields an empty value; the default
        // is for an absent key or section. If the file has fewer lines of a repeated key than the
        // table, the first line answers: a single aucSSID line serves both 192 and 205.
        const std::string value = ini.Get(section, r.m_Key, texts[i].m_Default, occurrence);
        ConvertValue(image, ConvertDir::ToImage, r.m_ParamId, value);
    }
}

// Settles the encoding of the file so that the later steps can treat the text as Windows-1251.
// Keys whose lines lost characters in the conversion are listed in m_Unfit for CheckSettingsText
// to refuse; the lines themselves stay in the text.
SettingsFileText DecodeSettingsFile(std::string_view bytes) {
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    SettingsFileText out;
    const bool bom = bytes.starts_with(kBom);
    if (bom) bytes.remove_prefix(kBom.size());
    // Bytes below 0x80 read the same in both encodings, so a pure ASCII file needs no conversion
    // and takes the early return.
    const bool high = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Without a byte order mark, the text counts as UTF-8 only if it has high bytes and is valid
    // as a whole. "Нет" in Windows-1251 is CD E5 F2; in UTF-8 a byte from 80 to BF would have to
    // follow CD, so such a text is kept as it is.
    if (!bom && !(high && IsUtf8(bytes))) {
        out.m_Text.assign(bytes);
        return out;
    }
    out.m_WasUtf8 = true;
    out.m_Text.reserve(bytes.size());
    std::string section;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        // The line keeps its '\n', so joining the converted lines restores the file's line ends;
        // the last line may have none. Cutting at that byte cannot split a character, because the
        // bytes of a longer UTF-8 sequence are all 0x80 or above.
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        const std::string text = Utf8ToCp1251(line);
        out.m_Text += text;
        const std::string_view trimmed = TrimBlanks(text);
        if (trimmed.starts_with('[')) {
            // For "[Ethernet]" the bracket is found at 9, and 9 - 1 = 8 characters from position 1
            // give "Ethernet".
            const std::string_view name = trimmed.substr(1, trimmed.find(']') - 1);
            // The name must be copied: trimmed points into text, which is gone when this pass of
            // the loop ends, while section is needed for the lines that follow.
            section.assign(TrimBlanks(name));
            continue;
        }
        // A character Windows-1251 lacks came out as '?'.
        const auto asked = std::count(line.begin(), line.end(), '?');
        const auto eq = trimmed.find('=');
        // Comments and lines without '=' set nothing, so characters lost there do not matter.
        // Equal counts mean that nothing was replaced: a value with one '?' of its own and one
        // unfit character has one before and two after, and its key is listed.
        if (trimmed.starts_with(';') || eq == std::string_view::npos ||
            std::count(text.begin(), text.end(), '?') == asked)
            continue;
        out.m_Unfit.emplace_back(section, std::string(TrimBlanks(trimmed.substr(0, eq))));
    }
    return out;
}

// Finds two kinds of trouble without touching an image: values that must stop the load, and keys
// that are merely reported. ReadSettingsText runs it before ApplySettingsText, so a file with one
// bad value among many changes nothing.
SettingsTextCheck CheckSettingsText(const SettingsFileText& file) {
    IniFile ini;
    ini.Parse(file.m_Text);
    SettingsTextCheck check;
    const auto& sections = RowSections();
    for (std::size_t i = 0; i < SettingsKeyTable.size(); ++i) {
        const SettingsKeyRow& r = SettingsKeyTable[i];
        // Absent keys are not checked, as they will take the table's default. HasKey looks at the
        // name alone; when a later occurrence is missing, Get returns the first line, which is
        // also what ApplySettingsText would store.
        if (!*r.m_Key || !ini.HasKey(sections[i], r.m_Key)) continue;
        const std::string value = ini.Get(sections[i], r.m_Key, "", Occurrence(i));
        // m_Unfit names a section and a key but not the occurrence, so with a repeated name one
        // unfit line marks all rows of that name in the section.
        const bool unfit = std::any_of(file.m_Unfit.begin(), file.m_Unfit.end(), [&](const auto& u) {
            return SameName(u.first, sections[i]) && SameName(u.second, r.m_Key);
        });
        ValueCheck c = CheckSettingValue(r.m_ParamId, value);
        // The '?' left by the conversion might be a valid character for this setting, so the
        // result is overruled even when the check passed; otherwise the board would get a '?' that
        // the file never had.
        if (unfit) c = {false, TrCp("core", "символы, которые есть в Windows-1251")};
        if (!c.m_Ok)
            check.m_Refused.push_back({std::string(sections[i]), r.m_Key, value, std::move(c.m_Allowed)});
    }
    // Keys of our sections that no row reads.
    for (std::size_t i = 0; i < SettingsKeyTable.size(); ++i) {
        // Rows that open a section start the scan, and since no section name appears twice in the
        // table, each known section is examined once. A section of the file that the table does
        // not name is not reported.
        if (!*SettingsKeyTable[i].m_Section) continue;
        const std::string_view section = sections[i];
        for (const std::string& key : ini.Keys(section)) {
            bool known = false;
            // Starts at the section's opening row and stops where the section changes, or as soon
            // as a key matches. A key known only in another section therefore counts as unknown:
            // Server under [Parameters] is reported.
            for (std::size_t j = i; j < SettingsKeyTable.size() && sections[j] == section && !known; ++j)
                known = SameName(SettingsKeyTable[j].m_Key, key);
            if (!known) check.m_UnknownKeys.push_back("[" + std::string(section) + "] " + key);
        }
    }
    return check;
}

std::string RefusedValuesText(const std::vector<RefusedValue>& refused) {
    std::string text;
    const std::string row = TrCp("core", "[%1] %2=%3 (допустимо: %4)");
    for (const RefusedValue& r : refused) {
        if (!text.empty()) text += '\n';
        text += Fill(row, {r.m_Section, r.m_Key, r.m_Value, r.m_Allowed});
    }
    return text;
}

// One known section header is enough, even with no keys under it. The argument must be text from
// DecodeSettingsFile, since a byte order mark in front of the first '[' would hide that section
// from the parser.
bool HoldsSettingsSection(std::string_view text) {
    IniFile ini;
    ini.Parse(text);
    for (const SettingsKeyRow& r : SettingsKeyTable)
        if (*r.m_Section && ini.HasSection(r.m_Section)) return true;
    return false;
}

bool CSettingsFile::WriteSettingsText(const std::string& path) {
    return WriteFileAtomic(path, SettingsText(m_Image), m_Message);
}

bool CSettingsFile::ReadSettingsText(const std::string& path) {
    std::string bytes;
    // The results of an earlier read are cleared before anything can fail, because
    // LoadSettingsFile chooses its message by them; a flag left set would explain a plain read
    // error as a foreign or refused file.
    m_Foreign = false;
    m_Refused.clear();
    m_UnknownKeys.clear();
    if (!ReadWholeFile(path, bytes, m_Message)) return false;
    const SettingsFileText file = DecodeSettingsFile(bytes);
    // Every key of a file without our sections would read as its default:
    // a foreign file would pass for a full set of defaults.
    if (!HoldsSettingsSection(file.m_Text)) {
        m_Foreign = true;
        m_Message = "no section of a settings file";
        return false;
    }
    // A value the board cannot hold would reach it as another value: the
    // whole file is refused before anything changes.
    SettingsTextCheck check = CheckSettingsText(file);
    // Moved out before the refusal test, so that the unknown keys are available to the caller
    // whether or not the file is accepted.
    m_UnknownKeys = std::move(check.m_UnknownKeys);
    if (!check.m_Refused.empty()) {
        m_Refused = std::move(check.m_Refused);
        // RefusedValuesText gives Windows-1251, but m_Message is UTF-8: FillFileMessage converts
        // it to Windows-1251 later, and a text already in that encoding would be garbled.
        m_Message = Cp1251ToUtf8(RefusedValuesText(m_Refused));
        return false;
    }
    // The image changes here for the first time; the early returns above leave it as it was.
    ApplySettingsText(file.m_Text, m_Image);
    return true;
}

bool CSettingsFile::ReadBin(const std::string& path) {
    std::string bytes;
    m_TooLong = false;
    // Asks for one byte more than an image holds, so an over-long file shows up as kSize + 1 bytes
    // without being read to its end. Asking for exactly kSize would make it look like a file that
    // fits.
    if (!ReadWholeFile(path, bytes, m_Message, SettingsImage::kSize + 1)) return false;
    if (bytes.size() > SettingsImage::kSize) {
        std::error_code ec;
        // The true size is wanted just for the message. The overload with an error code reports
        // failure through ec instead of throwing; the message then says "more than" and gives the
        // image size for both numbers.
        const auto size = std::filesystem::file_size(PathFromUtf8(path), ec);
        m_TooLong = true;
        const std::string image = std::to_string(SettingsImage::kSize);
        m_Message =
            ec ? Fill(Tr("core", "файл длиннее образа настроек: больше %1 байт, образ - %2 байт"),
                      {image, image})
               : Fill(Tr("core", "файл длиннее образа настроек: %1 байт, образ - %2 байт"),
                      {std::to_string(size), image});
        return false;
    }
    // The size test above limits the copy to kSize bytes. A shorter or empty file is accepted and
    // replaces just the leading bytes, while the rest of the image keeps what it held. Single
    // values are not checked here, unlike those of a text file.
    std::copy(bytes.begin(), bytes.end(), m_Image.m_Data.begin());
    return true;
}

bool IsBinSettingsPath(const std::string& path) {
    // The folder part is cut off first, so a dot in a folder name does not count: "old.bin/readme"
    // is not a .bin file. The last dot of the name decides, so "set.old.bin" is one.
    const auto slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "bin") == 0;
}

// Reads by the file's kind and reports through host, which may be null: then the result alone
// tells what happened. quiet drops the success message and the tree refresh, while errors and
// warnings are still shown.
bool LoadSettingsFile(const std::string& path, SettingsImage& image, SettingsTree* tree,
                      IHost* host, bool quiet) {
    CSettingsFile file(image);
    if (IsBinSettingsPath(path)) {
        // An over-long file was opened and read, so its message speaks of reading; the other
        // failures here speak of opening.
        if (!file.ReadBin(path)) {
            if (host)
                host->ShowMessage(
                    FillFileMessage(file.m_TooLong ? TrCp("core", "Ошибка чтения из файла %1 - %2")
                                                   : TrCp("core", "Ошибка открытия файла %1 - %2"),
                                    path, file.m_Message),
                    MsgIcon::Error);
            return false;
        }
    } else if (!file.ReadSettingsText(path)) {
        // m_Foreign and m_Refused are set on different early returns of ReadSettingsText, so at
        // most one of them applies. With neither, the file could not be read and m_Message holds
        // the system's reason.
        if (host)
            host->ShowMessage(
                file.m_Foreign           ? ForeignFileMessage(path)
                : !file.m_Refused.empty() ? RefusedFileMessage(path, file.m_Refused)
                                          : FillFileMessage(
                                                TrCp("core", "Ошибка чтения из файла %1 - %2"), path,
                                                file.m_Message),
                MsgIcon::Error);
        return false;
    }
    // Reached only after a successful load, so this warning never appears next to a refusal.
    // ReadBin does not fill the list.
    if (host && !file.m_UnknownKeys.empty())
        host->ShowMessage(UnknownKeysMessage(path, file.m_UnknownKeys), MsgIcon::Warning);
    if (!quiet) {
        if (host)
            host->ShowMessage(
                Fill(TrCp("core", "Настройки модема считаны из файла %1"), {Utf8ToCp1251(path)}),
                MsgIcon::Information);
        if (tree) tree->RefreshAll();
    }
    return true;
}

bool SaveSettingsFile(const std::string& path, SettingsTree& tree, IHost* host) {
    // Has to come first: SettingsText formats tree.m_Image, so texts edited in the rows and not
    // yet committed would be missing from the file. The commit stays in effect even if the write
    // then fails.
    tree.CommitAll();
    CSettingsFile file(tree.m_Image);
    const bool ok = file.WriteSettingsText(path);
    // The write does not depend on host; without one, the caller has just the returned value,
    // since file and its m_Message end with this function.
    if (host) {
        if (ok)
            host->ShowMessage(
                Fill(TrCp("core", "Настройки модема записаны в файл %1"), {Utf8ToCp1251(path)}),
                MsgIcon::Information);
        else
            host->ShowMessage(FillFileMessage(TrCp("core", "Ошибка записи в файл %1 - %2"), path,
                                              file.m_Message),
                              MsgIcon::Error);
    }
    return ok;
}

}  // namespace zentavo
