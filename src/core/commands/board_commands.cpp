#include "commands/board_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "params/cp1251.h"
#include "params/image_layout.h"

namespace zentavo {

namespace {

constexpr uint8_t kFunction = 0x55;
constexpr uint8_t kWrite = 0x80;

using namespace layout;

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

constexpr DispatchEntry kDispatch[] = {
    {1, 1, &CBoardCommands::ReadModemRestart, &CBoardCommands::WriteModemRestart},
    {2, 2, &CBoardCommands::ReadGsmInactivity, &CBoardCommands::WriteGsmInactivity},
    {3, 3, &CBoardCommands::ReadTcpMode, &CBoardCommands::WriteTcpMode},
    {4, 4, &CBoardCommands::ReadOfficePhone, &CBoardCommands::WriteOfficePhone},
    {5, 5, &CBoardCommands::ReadTcpServerRestart, &CBoardCommands::WriteTcpServerRestart},
    {6, 6, &CBoardCommands::ReadTcpInactivity, &CBoardCommands::WriteTcpInactivity},
    {7, 10, &CBoardCommands::ReadApn, &CBoardCommands::WriteApn},
    {11, 11, &CBoardCommands::ReadCurrentIp, nullptr},
    {12, 12, &CBoardCommands::ReadServerPort, &CBoardCommands::WriteServerPort},
    {13, 13, &CBoardCommands::ReadSmsCentre, &CBoardCommands::WriteSmsCentre},
    {14, 14, &CBoardCommands::ReadAtMode, &CBoardCommands::WriteAtMode},
    {15, 15, &CBoardCommands::ReadTimeoutsMode, &CBoardCommands::WriteTimeoutsMode},
    {16, 18, &CBoardCommands::ReadStdTimeouts, &CBoardCommands::WriteStdTimeouts},
    {19, 21, &CBoardCommands::ReadTcpTimeouts, &CBoardCommands::WriteTcpTimeouts},
    {22, 25, &CBoardCommands::ReadPeriodicSms, &CBoardCommands::WritePeriodicSms},
    {26, 31, &CBoardCommands::ReadPowerLossSms, &CBoardCommands::WritePowerLossSms},
    {32, 43, &CBoardCommands::ReadTcpClient, &CBoardCommands::WriteTcpClient},
    {44, 46, &CBoardCommands::ReadConnState, nullptr},
    {47, 55, &CBoardCommands::ReadWhitePhones, &CBoardCommands::WriteWhitePhones},
    {56, 64, &CBoardCommands::ReadWhiteIps, &CBoardCommands::WriteWhiteIps},
    {65, 67, &CBoardCommands::ReadLinkQuality, nullptr},
    {68, 70, &CBoardCommands::ReadModemId, nullptr},
    {71, 71, &CBoardCommands::ReadProtocolType, &CBoardCommands::WriteProtocolType},
    {72, 72, &CBoardCommands::ReadSerialPort, &CBoardCommands::WriteSerialPort},
    {73, 90, &CBoardCommands::ReadEthernet, &CBoardCommands::WriteEthernet},
    {92, 92, &CBoardCommands::ReadHostRequest, &CBoardCommands::WriteHostRequest},
    {93, 93, &CBoardCommands::ReadNodeFlags, &CBoardCommands::WriteNodeFlags},
    {94, 96, &CBoardCommands::ReadImmediateMasks, &CBoardCommands::WriteImmediateMasks},
    {97, 112, &CBoardCommands::ReadDiscreteMasks, &CBoardCommands::WriteDiscreteMasks},
    {113, 176, &CBoardCommands::ReadAlarmSms, &CBoardCommands::WriteAlarmSms},
    {177, 190, &CBoardCommands::ReadWifi, &CBoardCommands::WriteWifi},
    {191, 203, &CBoardCommands::ReadWifiStation, &CBoardCommands::WriteWifiStation},
    {204, 223, &CBoardCommands::ReadWifiSoftAp, &CBoardCommands::WriteWifiSoftAp},
    {225, 256, &CBoardCommands::ReadTcpConnection, &CBoardCommands::WriteTcpConnection},
    {258, 271, &CBoardCommands::ReadEthernetNoClient, &CBoardCommands::WriteEthernetNoClient},
    {272, 286, &CBoardCommands::ReadEthernetClient, &CBoardCommands::WriteEthernetClient},
};

constexpr ControlCommand kControls[] = {
    {1, 0, 0x80, "(0) перезапуск модема после закрытия активного соединения"},
    {2, 26, 0x80, "(26) перезапуск TCP-сервера (после закрытия активного соединения)"},
    {3, 40, 0x80, "(40) перезапуск TCP-клиента (после закрытия активного соединения)"},
    {4, 85, 0x00, nullptr},
};

const DispatchEntry* FindEntry(int groupId) {
    for (const auto& e : kDispatch)
        if (groupId >= e.first && groupId <= e.last) return &e;
    return nullptr;
}

// Command names of the 65 sub-commands (shared by read and write).
constexpr const char* kName65Sub1 =
    "(65) Команды для настройки дополнительных протоколов обмена\n"
    "(1) чтение/запись строки запроса к сайту";
constexpr const char* kName65Sub0 =
    "(65) Команды для настройки дополнительных протоколов обмена\n"
    "(0) чтение/запись маски с флагами - передавать ли данные от заданного узла учёта";
constexpr const char* kName65Sub3 =
    "(65) Команды для настройки дополнительных протоколов обмена\n"
    "(3) чтение/запись масок с флагами c разными настройками";
constexpr const char* kName65Sub2 =
    "(65) Команды для настройки дополнительных протоколов обмена\n"
    "// (2) чтение/запись массива масок с флагами \n"
    "передавать или нет данные счётчиков импульсов карты дискретных входов во внеплановых "
    "посылках ";

}  // namespace

const DispatchEntry* DispatchTable(std::size_t& count) {
    count = std::size(kDispatch);
    return kDispatch;
}

CBoardCommands::CBoardCommands(CComPort& port, SettingsImage& image)
    : m_Port(port), m_Image(image) {}

BoardHandler CBoardCommands::GetHandler(int groupId, bool read) {
    m_CurrentGroup = static_cast<int16_t>(groupId);
    const DispatchEntry* e = FindEntry(groupId);
    if (!e) return nullptr;
    return read ? e->read : e->write;
}

bool CBoardCommands::HasHandler(int groupId, bool read) {
    const DispatchEntry* e = FindEntry(groupId);
    return e && (read ? e->read : e->write) != nullptr;
}

int CBoardCommands::Run(int groupId, bool read) {
    BoardHandler h = GetHandler(groupId, read);
    if (!h) return -1;
    return (this->*h)();
}

const ControlCommand* CBoardCommands::ControlForRow(int row) {
    for (const auto& c : kControls)
        if (c.row == row) return &c;
    return nullptr;
}

int CBoardCommands::Control(int row) {
    const ControlCommand* c = ControlForRow(row);
    if (!c) return -1;
    Prepare(2, c->flags, c->code);
    if (Send(2) != 0) return 1;
    if (c->name && ReplyError() != 0) {
        ++m_BoardErrorCount;
        m_Port.BoardErrorText(ReplyError(), Cp(c->name));
    }
    return 0;
}

// ---- common steps ----

void CBoardCommands::Prepare(int m, uint8_t flags, uint8_t code) {
    uint8_t* r = m_Port.m_Request;
    for (int i = 0; i < 8 * m - 8; ++i) r[7 + i] = static_cast<uint8_t>(i);
    r[6] = flags;
    r[7] = code;
}

int CBoardCommands::Send(int blocks) {
    return m_Port.SendRequest(blocks, m_Link.m_Address, m_Link.m_VortaThroughAddr, kFunction,
                              m_Link.m_NoVorta);
}

const uint8_t* CBoardCommands::Reply() const {
    return m_Link.m_NoVorta ? m_Port.m_Answer : m_Port.m_Answer + 8;
}

void CBoardCommands::CheckReadError(const char* name) {
    if (ReplyError() == 0) return;
    ++m_BoardErrorCount;
    m_Port.BoardErrorText(ReplyError(), Cp(name));
}

void CBoardCommands::LogParam(const char* paramName) {
    if (m_GroupLog) m_GroupLog->ParamLine(Cp("Запись параметра: ") + Cp(paramName));
}

int CBoardCommands::FinishWrite(const char* name) {
    const uint8_t code = ReplyError();
    if (code == 0) return 0;
    ++m_BoardErrorCount;
    std::string text = m_Port.BoardErrorText(code, Cp(name));
    if (m_GroupLog) m_GroupLog->ErrorLine(Cp("Ошибка: ") + text);
    m_BoardError = true;
    return m_Production ? 2 : 0;
}

int CBoardCommands::ReadCopy(uint8_t code, int m, const char* name, std::size_t dataOff,
                             std::size_t imageOff, std::size_t size) {
    Prepare(m, 0, code);
    if (Send(m) != 0) return 1;
    CheckReadError(name);
    std::memcpy(&m_Image.m_Data[imageOff], ReplyData() + dataOff, size);
    return 0;
}

int CBoardCommands::ReadU16(uint8_t code, const char* name, std::size_t imageOff, int count) {
    Prepare(2, 0, code);
    if (Send(2) != 0) return 1;
    CheckReadError(name);
    const uint8_t* d = ReplyData();
    for (int i = 0; i < count; ++i)
        m_Image.SetU16(imageOff + 2 * i, static_cast<uint16_t>((d[2 * i] << 8) | d[2 * i + 1]));
    return 0;
}

int CBoardCommands::WriteCopy(uint8_t code, int m, uint16_t n, const char* param,
                              const char* name, std::size_t imageOff, std::size_t size) {
    LogParam(param);
    Prepare(m, kWrite, code);
    std::memcpy(Data(), &m_Image.m_Data[imageOff], size);
    if (Send(CComPort::BlockCount(n)) != 0) return 1;
    return FinishWrite(name);
}

int CBoardCommands::WriteCounted(uint8_t code, const char* param, const char* name,
                                 std::size_t lenOff, std::size_t textOff, uint8_t maxLen) {
    LogParam(param);
    Prepare(2, kWrite, code);
    // The converter keeps the length within the field; a raw image may not.
    const uint8_t len = std::min(m_Image.m_Data[lenOff], maxLen);
    uint8_t* d = Data();
    d[0] = len;
    std::memcpy(d + 1, &m_Image.m_Data[textOff], len);
    if (Send(CComPort::BlockCount(static_cast<uint16_t>(len + 11))) != 0) return 1;
    return FinishWrite(name);
}

// ---- simple reads ----

int CBoardCommands::ReadModemRestart() {
    return ReadU16(2, "(2) получение периода перезапуска модема (в минутах)", 0, 1);
}
int CBoardCommands::ReadGsmInactivity() {
    return ReadCopy(4,  2,
        "(4) получение таймаута на отсутствие передачи данных по GSM-соединению (в минутах)",
        0, 2, 1);
}
int CBoardCommands::ReadTcpMode() {
    return ReadCopy(22, 2,
        "(22) получение режима использования TCP для передачи данных (разрешено/запрещено)",
        0, 3, 1);
}
int CBoardCommands::ReadTcpServerRestart() {
    return ReadU16(28, "(28) получение периода перезапуска TCP-сервера (в минутах)", 73, 1);
}
int CBoardCommands::ReadTcpInactivity() {
    return ReadCopy(30, 2,
        "(30) получение таймаута на отсутствие передачи данных по TCP-соединению (в минутах)",
        0, 75, 1);
}
int CBoardCommands::ReadCurrentIp() {
    return ReadCopy(25, 2, "(25) получение текущего IP-адреса", 0, 69, 4);
}
int CBoardCommands::ReadServerPort() {
    return ReadU16(34, "(34) получение серверного TCP-порта", 207, 1);
}
int CBoardCommands::ReadSmsCentre() { return 0; }
int CBoardCommands::ReadAtMode() {
    return ReadCopy(54, 2,
        "(54) получение режима передачи AT-команд в модем (разрешено/запрещено)", 0, 230, 1);
}
int CBoardCommands::ReadTimeoutsMode() {
    return ReadCopy(60, 2,
        "(60) получение режима изменения таймаутов связи с модемом (разрешено/запрещено)",
        0, 231, 1);
}
int CBoardCommands::ReadStdTimeouts() {
    return ReadU16(62, "(62) получение стандартных таймаутов чтения данных", 232, 2);
}
int CBoardCommands::ReadTcpTimeouts() {
    return ReadU16(64, "(64) получение таймаутов чтения данных по TCP-соединению", 236, 2);
}
int CBoardCommands::ReadConnState() {
    return ReadCopy(82, 2, "(82) получение текущего и прежнего состояния соединения", 0, 547,
                    2);
}
int CBoardCommands::ReadProtocolType() {
    return ReadCopy(67, 2, "(67) Команда - читать тип дополнительного протокола", 0, 549, 1);
}
int CBoardCommands::ReadSerialPort() {
    return ReadCopy(88, 3, "(88) чтение параметров настройки последовательного порта", 1, 809,
                    1);
}
int CBoardCommands::ReadWhiteIps() {
    return ReadCopy(44, 2,
        "(44) чтение списка IP адресов, с которых разрешено принимать команды ", 0, 776, 32);
}
int CBoardCommands::ReadEthernet() {
    return ReadCopy(68, 3, "(68) Настройки параметров для работы через Ethernet ", 0, 816, 79);
}
int CBoardCommands::ReadEthernetNoClient() {
    return ReadCopy(72, 3, "(72) Настройки платы Ethernet без параметров клиента ", 0, 895, 39);
}
int CBoardCommands::ReadWifi() {
    return ReadCopy(69, 3, "(69) Настройка Wi-Fi модема", 0, 1311, 32);
}
int CBoardCommands::ReadWifiStation() {
    return ReadCopy(70, 3,
        "(70) чтение/запись параметров настройки режима \"Station mode\" Wi-Fi модема", 0, 1343,
        136);
}
int CBoardCommands::ReadWifiSoftAp() {
    return ReadCopy(71, 3,
        "(71) чтение/запись параметров настройки режима \"SoftAP\" Wi-Fi модема", 0, 1479, 144);
}
int CBoardCommands::ReadAlarmSms() {
    return ReadCopy(47, 3,
        "(47) чтение/запись параметров SMS, которые отсылаются при аварийных событиях", 0, 1063,
        248);
}

int CBoardCommands::ReadLinkQuality() {
    Prepare(2, 0, 87);
    if (Send(2) != 0) return 1;
    CheckReadError("(87) запрос качества связи");
    m_Image.m_SignalStrength = ReplyData()[0];
    m_Image.m_BitErrorRate = ReplyData()[1];
    return 0;
}

// ---- text reads ----

int CBoardCommands::ReadOfficePhone() {
    Prepare(2, 0, 24);
    if (Send(2) != 0) return 1;
    CheckReadError("(24) получение телефонного номера диспетчерской");
    const uint8_t* d = ReplyData();
    const uint8_t n = std::min<uint8_t>(d[0], 63);
    m_Image.m_Data[4] = n;
    std::memcpy(&m_Image.m_Data[5], d + 1, n);
    return 0;
}

int CBoardCommands::ReadApn() {
    Prepare(2, 0, 32);
    if (Send(2) != 0) return 1;
    CheckReadError("(32) получение APN-параметров");
    const uint8_t* d = ReplyData();
    const uint8_t a = std::min<uint8_t>(d[0], 63);
    const uint8_t b = std::min<uint8_t>(d[1], 31);
    const uint8_t c = std::min<uint8_t>(d[2], 31);
    m_Image.m_Data[76] = a;
    m_Image.m_Data[77] = b;
    m_Image.m_Data[78] = c;
    std::memcpy(&m_Image.m_Data[79], d + 3, static_cast<std::size_t>(a + b + c));
    return 0;
}

int CBoardCommands::ReadPeriodicSms() {
    Prepare(2, 0, 37);
    if (Send(2) != 0) return 1;
    CheckReadError("(37) получение параметров периодической СМС");
    const uint8_t* d = ReplyData();
    m_Image.m_Data[240] = d[0];
    m_Image.m_Data[241] = d[1];
    m_Image.m_Data[242] = d[2];
    const uint8_t n = std::min<uint8_t>(d[3], 63);
    m_Image.m_Data[243] = n;
    std::memcpy(&m_Image.m_Data[244], d + 4, n);
    return 0;
}

int CBoardCommands::ReadPowerLossSms() {
    Prepare(2, 0, 45);
    if (Send(2) != 0) return 1;
    CheckReadError("(45) чтение параметров SMS, которое отсылается при пропадании электропитания");
    const uint8_t* d = ReplyData();
    std::memcpy(&m_Image.m_Data[308], d, 16);
    m_Image.m_Data[325] = d[17];
    m_Image.m_Data[326] = d[18];
    m_Image.m_Data[327] = d[19];
    m_Image.SetU16(328, static_cast<uint16_t>((d[20] << 8) | d[21]));
    m_Image.m_Data[330] = d[22];
    m_Image.m_Data[331] = d[23];
    return 0;
}

int CBoardCommands::ReadWhitePhones() {
    Prepare(2, 0, 42);
    if (Send(2) != 0) return 1;
    CheckReadError(
        "(42) чтение белого списка телефонных номеров, возможные символы: '+','0'-'9'");
    // Eight NUL-ended strings back to back; a long one is cut to 16 characters
    // but the next still starts after its terminator. Never past the buffer.
    const uint8_t* p = ReplyData();
    const uint8_t* end = m_Port.m_Answer + CComPort::kBufSize;
    for (int i = 0; i < 8; ++i) {
        uint8_t* field = &m_Image.m_Data[kWhitePhones + kWhitePhoneSize * i];
        const std::size_t avail = p < end ? static_cast<std::size_t>(end - p) : 0;
        const std::size_t full = TextLen(p, avail);
        const std::size_t keep = std::min<std::size_t>(full, 16);
        std::memset(field, 0, 17);
        std::memcpy(field, p, keep);
        p += std::min(full + 1, avail);
    }
    return 0;
}

int CBoardCommands::ReadModemId() {
    if (m_CommitIdType) m_CommitIdType();
    Prepare(2, 0, 86);
    Data()[0] = m_Image.m_Data[808];
    if (Send(2) != 0) return 1;
    CheckReadError("// (86) запрос идентификатора модема");
    const uint8_t* d = ReplyData();
    m_Image.m_Data[808] = d[0];
    m_Image.m_ModemIdText.assign(reinterpret_cast<const char*>(d + 2), d[1]);
    return 0;
}

// ---- TCP client records ----

int CBoardCommands::TcpConnectionIndex() const {
    if (m_CurrentGroup == 255 || m_CurrentGroup == 256) return 0;
    const int k = (m_CurrentGroup - 225) / 10;
    return std::clamp(k, 0, 2);
}

int CBoardCommands::EthernetClientIndex() const {
    const int k = (m_CurrentGroup - 272) / 5;
    return std::clamp(k, 0, 2);
}

int CBoardCommands::ReadClientRecord(uint8_t code, const char* name, int k) {
    Prepare(2, 0, code);
    std::size_t from = 0;
    std::size_t to = kTcpRecord0;
    if (k >= 0) {
        Data()[0] = static_cast<uint8_t>(k);
        Data()[1] = 0;
        from = 2;
        to = kTcpRecords + kTcpRecordSize * static_cast<std::size_t>(k);
    }
    if (Send(2) != 0) return 1;
    CheckReadError(name);
    const uint8_t* d = ReplyData();
    if (k >= 0 && d[0] != k) {
        m_Message = Cp("Ошибка - Несовпадение индексов заданного соединения в запросе и в ответе");
        m_Port.m_Message = m_Message;
        return 2;
    }
    uint8_t* rec = &m_Image.m_Data[to];
    std::memcpy(rec, d + from, kTcpRecordSize);
    // Port and restart period come high byte first; the image keeps them low first.
    CComPort::SwapBytes(rec + 5, 1, 2);
    CComPort::SwapBytes(rec + 17, 1, 2);
    return 0;
}

int CBoardCommands::ReadTcpClient() {
    return ReadClientRecord(39, "(39) получение параметров настройки TCP-клиента ", -1);
}

int CBoardCommands::ReadTcpConnection() {
    return ReadClientRecord(89, "(89) получение параметров настройки заданного TCP-клиента ",
                            TcpConnectionIndex());
}

int CBoardCommands::ReadEthernetClient() {
    const int k = EthernetClientIndex();
    Prepare(3, 0, 73);
    Data()[0] = static_cast<uint8_t>(k);
    Data()[1] = 3;
    if (Send(3) != 0) return 1;
    CheckReadError(
        "(73) Настройки параметров клиента платы Ethernet для нескольких соединений ");
    const uint8_t* d = ReplyData();
    if (d[0] != k) {
        char text[160];
        std::snprintf(text, sizeof text, "Неправильный индекс. Индекс в запросе: %d. Индекс в ответе: %d",
                      k, d[0]);
        m_Port.BoardErrorText(ReplyError(), Cp(text));
    }
    std::memcpy(&m_Image.m_Data[kEthClients + kEthClientSize * static_cast<std::size_t>(k)], d,
                kEthClientSize);
    return 0;
}

// ---- additional protocol (65) ----

int CBoardCommands::ReadSub65(uint8_t sub, const char* name, std::size_t imageOff,
                              std::size_t size) {
    Prepare(2, 0, 65);
    Data()[0] = 1;
    Data()[1] = sub;
    if (Send(2) != 0) return 1;
    CheckReadError(name);
    std::memcpy(&m_Image.m_Data[imageOff], ReplyData() + 2, size);
    return 0;
}

int CBoardCommands::ReadHostRequest() {
    Prepare(2, 0, 65);
    Data()[0] = 1;
    Data()[1] = 1;
    if (Send(2) != 0) return 1;
    CheckReadError(kName65Sub1);
    const uint8_t* d = ReplyData() + 2;
    const std::size_t n = TextLen(d, 64);
    std::memcpy(&m_Image.m_Data[kHostRequest], d, n);
    m_Image.m_Data[kHostRequest + n] = 0;
    m_Image.m_Data[kHostRequest + 64] = 0;
    return 0;
}

int CBoardCommands::ReadNodeFlags() { return ReadSub65(0, kName65Sub0, 553, 1); }
int CBoardCommands::ReadImmediateMasks() { return ReadSub65(3, kName65Sub3, 632, 2); }
int CBoardCommands::ReadDiscreteMasks() { return ReadSub65(2, kName65Sub2, 619, 13); }

// ---- writes ----

int CBoardCommands::WriteModemRestart() {
    return WriteCopy(1, 2, 11, "Период перезапуска модема",
        "(1) установка периода перезапуска модема (в минутах, 0 - не используется)", 0, 2);
}
int CBoardCommands::WriteGsmInactivity() {
    return WriteCopy(3, 2, 11, "Таймаут на отсутствие передачи данных по GSM-соединению",
        "(3) установка таймаута на отсутствие передачи данных по GSM-соединению (в минутах, 0 - "
        "не используется)",
        2, 1);
}
int CBoardCommands::WriteTcpMode() {
    return WriteCopy(21, 2, 11, "Режим использования TCP для передачи данных",
        "(21) установка режима использования TCP для передачи данных (разрешено/запрещено)", 3,
        1);
}
int CBoardCommands::WriteOfficePhone() {
    return WriteCounted(23, "Телефонный номер диспетчерской",
                        "(23) установка телефонного номера диспетчерской", 4, 5, 63);
}
int CBoardCommands::WriteTcpServerRestart() {
    return WriteCopy(27, 2, 12, "Период перезапуска TCP-сервера",
                     "(27) установка периода перезапуска TCP-сервера (в минутах)", 73, 2);
}
int CBoardCommands::WriteTcpInactivity() {
    return WriteCopy(29, 2, 11, "Таймаут на отсутствие передачи данных по TCP-соединению",
        "(29) установка таймаута на отсутствие передачи данных по TCP-соединению", 75, 1);
}
int CBoardCommands::WriteApn() {
    LogParam("APN-параметры");
    Prepare(2, kWrite, 31);
    const uint8_t a = std::min<uint8_t>(m_Image.m_Data[76], 63);
    const uint8_t b = std::min<uint8_t>(m_Image.m_Data[77], 31);
    const uint8_t c = std::min<uint8_t>(m_Image.m_Data[78], 31);
    uint8_t* d = Data();
    d[0] = a;
    d[1] = b;
    d[2] = c;
    std::memcpy(d + 3, &m_Image.m_Data[79], static_cast<std::size_t>(a + b + c));
    if (Send(CComPort::BlockCount(static_cast<uint16_t>(a + b + c + 13))) != 0) return 1;
    return FinishWrite("(31) установка APN-параметров");
}
int CBoardCommands::WriteServerPort() {
    return WriteCopy(33, 2, 12, "Серверный TCP-порт", "(33) установка серверного TCP-порта", 207,
                     2);
}
int CBoardCommands::WriteSmsCentre() {
    // The only write that leaves no line in the group log.
    Prepare(2, kWrite, 35);
    const uint8_t len = std::min<uint8_t>(m_Image.m_Data[209], 19);
    Data()[0] = len;
    std::memcpy(Data() + 1, &m_Image.m_Data[210], len);
    if (Send(CComPort::BlockCount(static_cast<uint16_t>(len + 11))) != 0) return 1;
    return FinishWrite("(35) установка телефонного номера SMS-центра");
}
int CBoardCommands::WriteAtMode() {
    return WriteCopy(53, 2, 11, "Режим передачи AT-команд в модем",
        "(53) установка режима передачи AT-команд в модем (разрешено/запрещено)", 230, 1);
}
int CBoardCommands::WriteTimeoutsMode() {
    return WriteCopy(59, 2, 11, "Режим изменения таймаутов связи с модемом",
                     "(59) установка режима изменения таймаутов связи с модемом", 231, 1);
}
int CBoardCommands::WriteStdTimeouts() {
    // The parameter name starts with a Latin C, as the board's tools always logged it.
    return WriteCopy(61, 2, 14, "Cтандартные таймауты чтения данных",
                     "(61) установка стандартных таймаутов чтения данных", 232, 4);
}
int CBoardCommands::WriteTcpTimeouts() {
    return WriteCopy(63, 2, 14, "", "(63) установка таймаутов чтения данных по TCP-соединению",
                     236, 4);
}
int CBoardCommands::WritePeriodicSms() {
    LogParam("Параметры периодической СМС");
    Prepare(2, kWrite, 36);
    uint8_t* d = Data();
    d[0] = m_Image.m_Data[240];
    d[1] = m_Image.m_Data[241];
    d[2] = m_Image.m_Data[242];
    const uint8_t len = std::min<uint8_t>(m_Image.m_Data[243], 63);
    d[3] = len;
    std::memcpy(d + 4, &m_Image.m_Data[244], len);
    if (Send(CComPort::BlockCount(static_cast<uint16_t>(len + 14))) != 0) return 1;
    return FinishWrite("(36) установка параметров периодического SMS");
}
int CBoardCommands::WritePowerLossSms() {
    LogParam("Параметры SMS, которое передается при переключении питания на аккумулятор");
    Prepare(2, kWrite, 46);
    uint8_t* d = Data();
    const std::size_t len = TextLen(&m_Image.m_Data[308], 16);
    std::memset(d, 0, 16);
    std::memcpy(d, &m_Image.m_Data[308], len);
    d[17] = 1;
    d[18] = 16;
    d[19] = m_Image.m_Data[327];
    d[20] = m_Image.m_Data[328];
    d[21] = m_Image.m_Data[329];
    d[22] = m_Image.m_Data[330];
    d[23] = m_Image.m_Data[331];
    if (Send(CComPort::BlockCount(59)) != 0) return 1;
    return FinishWrite(
        "(46) запись параметров SMS, которое отсылается при пропадании электропитания");
}

int CBoardCommands::WriteClientRecord(uint8_t code, const char* param, const char* name, int k) {
    LogParam(param);
    Prepare(2, kWrite, code);
    uint8_t* d = Data();
    std::size_t at = 0;
    std::size_t from = kTcpRecord0;
    uint16_t extra = 30;
    if (k >= 0) {
        d[0] = static_cast<uint8_t>(k);
        d[1] = 0;
        at = 2;
        from = kTcpRecords + kTcpRecordSize * static_cast<std::size_t>(k);
        extra = 32;
    }
    // The record goes as the image holds it (16-bit fields low byte first);
    // the name is padded to 32 and a full-length name gets a NUL after it.
    std::memcpy(d + at, &m_Image.m_Data[from], kTcpRecordSize);
    const std::size_t nameLen = TextLen(d + at + 19, 32);
    std::memset(d + at + 19 + nameLen, 0, 32 - nameLen + 1);
    if (Send(CComPort::BlockCount(static_cast<uint16_t>(nameLen + extra))) != 0) return 1;
    return FinishWrite(name);
}

int CBoardCommands::WriteTcpClient() {
    return WriteClientRecord(38, "Параметры для настройки TCP клиента",
                             "(38) установка параметров настройки TCP-клиента", -1);
}

int CBoardCommands::WriteTcpConnection() {
    return WriteClientRecord(89, "Параметры для настройки заданного TCP клиента",
                             "(89) запись параметров настройки заданного TCP-клиента",
                             TcpConnectionIndex());
}

int CBoardCommands::WriteWhitePhones() {
    LogParam("Список разрешённых телефонов");
    Prepare(2, kWrite, 41);
    uint8_t* d = Data();
    std::size_t total = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t* num = &m_Image.m_Data[kWhitePhones + kWhitePhoneSize * static_cast<std::size_t>(i)];
        const std::size_t len = TextLen(num, 16);
        std::memcpy(d + total, num, len);
        total += len;
        d[total++] = 0;
    }
    // Header, the strings with their terminators and the CRC: all of them fit.
    if (Send(CComPort::BlockCount(static_cast<uint16_t>(total + 10))) != 0) return 1;
    return FinishWrite(
        "(41) запись списка белых телефонных номеров, возможные символы: '+','0'-'9'");
}

int CBoardCommands::WriteWhiteIps() {
    return WriteCopy(43, 2, 42, "Список разрешённых IP адресов",
        "(43) запись списка IP адресов, с которых разрешено принимать команды", 776, 32);
}

int CBoardCommands::WriteProtocolType() {
    LogParam("Выбор дополнительного протокола обмена");
    Prepare(2, kWrite, 66);
    Data()[0] = m_Image.m_Data[549];
    if (Send(2) != 0) return 1;
    return FinishWrite("(66) Команда - установить тип дополнительного протокола");
}

int CBoardCommands::WriteSerialPort() {
    LogParam("Скорость обмена для прозрачного протокола");
    Prepare(3, kWrite, 88);
    Data()[0] = 1;
    Data()[1] = m_Image.m_Data[809];
    if (Send(3) != 0) return 1;
    return FinishWrite("(88) запись параметров настройки последовательного порта");
}

int CBoardCommands::WriteEthernet() {
    return WriteCopy(68, 3, 90, "Параметры для настройки Ethernet",
                     "(68) Настройки параметров для работы через Ethernet", 816, 79);
}
int CBoardCommands::WriteEthernetNoClient() {
    return WriteCopy(72, 3, 50, "Параметры для настройки Ethernet",
                     "(72) Настройки платы Ethernet без параметров клиента", 895, 39);
}
int CBoardCommands::WriteEthernetClient() {
    const int k = EthernetClientIndex();
    LogParam("Параметры для настройки Ethernet для нескольких соединений");
    Prepare(3, kWrite, 73);
    std::memcpy(Data(), &m_Image.m_Data[kEthClients + kEthClientSize * static_cast<std::size_t>(k)],
                kEthClientSize);
    // The board files the record under its first byte. The image holds there
    // what the board last said (0 for a connection never read, e.g. after
    // loading a file), which would overwrite connection 0: send the index.
    Data()[0] = static_cast<uint8_t>(k);
    if (Send(CComPort::BlockCount(54)) != 0) return 1;
    return FinishWrite(
        "(73) Настройки параметров клиента платы Ethernet для нескольких соединений");
}
int CBoardCommands::WriteWifi() {
    return WriteCopy(69, 3, 43, "Параметры для настройки WiFi",
                     "(69) Параметры настройки Wi-Fi модема", 1311, 32);
}
int CBoardCommands::WriteWifiStation() {
    return WriteCopy(70, 3, 147,
        "Параметры для настройки режима \"Station mode\" Wi-Fi модема",
        "(70) чтение/запись параметров настройки режима \"Station mode\" Wi-Fi модема", 1343,
        136);
}
int CBoardCommands::WriteWifiSoftAp() {
    return WriteCopy(71, 3, 155, "Параметры для настройки режима \"SoftAP\" Wi-Fi модема",
        "(71) чтение/запись параметров настройки режима \"SoftAP\" Wi-Fi модема", 1479, 144);
}
int CBoardCommands::WriteAlarmSms() {
    return WriteCopy(47, 3, 259,
        "Параметры SMS, которое передается при возникновении аварийного события",
        "(47) чтение/запись параметров SMS, которые отсылаются при аварийных событиях", 1063,
        248);
}

int CBoardCommands::WriteSub65(uint8_t sub, uint16_t n, const char* param, const char* name,
                               std::size_t imageOff, std::size_t size) {
    LogParam(param);
    Prepare(2, kWrite, 65);
    Data()[0] = 1;
    Data()[1] = sub;
    std::memcpy(Data() + 2, &m_Image.m_Data[imageOff], size);
    if (Send(CComPort::BlockCount(n)) != 0) return 1;
    return FinishWrite(name);
}

int CBoardCommands::WriteHostRequest() {
    LogParam("Строка запроса к сайту");
    Prepare(2, kWrite, 65);
    uint8_t* d = Data();
    d[0] = 1;
    d[1] = 1;
    const std::size_t len = TextLen(&m_Image.m_Data[kHostRequest], 64);
    std::memset(d + 2, 0, 65);
    std::memcpy(d + 2, &m_Image.m_Data[kHostRequest], len);
    if (Send(CComPort::BlockCount(static_cast<uint16_t>(len + 14))) != 0) return 1;
    return FinishWrite(kName65Sub1);
}

int CBoardCommands::WriteNodeFlags() {
    return WriteSub65(0, 12, "Маска с флагами - передавать ли данные от заданного узла учёта",
                      kName65Sub0, 553, 1);
}

int CBoardCommands::WriteImmediateMasks() {
    LogParam("Маска с флагами - внеочередная передача данных при изменении флага ошибки");
    Prepare(2, kWrite, 65);
    Data()[0] = 1;
    Data()[1] = 3;
    Data()[2] = m_Image.m_Data[632];
    Data()[3] = m_Image.m_Data[633];
    if (Send(CComPort::BlockCount(19)) != 0) return 1;
    return FinishWrite(kName65Sub3);
}

int CBoardCommands::WriteDiscreteMasks() {
    // Slots 1-6 of both mask arrays; the installed-boards mask is not sent.
    return WriteSub65(2, 24, "Массивы масок с флагами - настройки для карт дискретных входов",
                      kName65Sub2, 619, 12);
}

}  // namespace zentavo
