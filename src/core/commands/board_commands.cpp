/*
 * Turns the number of a parameter group into an exchange with the board and moves the values
 * between its frames and the settings image. GetHandler finds the group in kDispatch and keeps its
 * number, from which the handlers for several connections later work out their index. A handler
 * prepares the request, fills its data, sends it and then looks at the reply's error byte; reads
 * copy the reply into the image, writes take their data from it. Plain copies are rows of kReads
 * and kWrites, the others have methods of their own. Control commands go by row and leave the
 * image alone.
 */
#include "commands/board_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/translate.h"
#include "params/cp1251.h"
#include "params/image_layout.h"

namespace zentavo {

using namespace layout;

// A read whose reply values go into the image unchanged, or turned from
// high byte first when they are 16-bit fields.
enum class Order : uint8_t { Bytes, U16 };

// RunRead copies `size` bytes from `skip` on without comparing them with the reply or the image,
// so a row must fit both. With Order::U16 the size must be even: the values are taken in pairs,
// and an odd last byte would be left out.
struct SimpleRead {
    uint8_t code;
    int sub;             // 65's sub-command (d0 = 1, d1 = sub in the request), -1 none
    uint8_t blocks;      // the request's blocks (fill pattern)
    uint8_t skip;        // reply data bytes before the values
    Order order;
    std::size_t image;   // where the values go
    std::size_t size;    // bytes
    const char* name;    // for board error messages
};

// A write whose request data are image bytes as they are (16-bit fields
// go low byte first, as the image keeps them).
struct SimpleWrite {
    // Code and sub together are the key RowOf looks for, so a pair must not occur twice in one
    // table.
    uint8_t code;
    int sub;             // 65's sub-command (d0 = 1, d1 = sub, values from d2), -1 none
    uint8_t blocks;      // block count of the fill pattern
    uint16_t length;     // header and data bytes: the request's block count follows
    std::size_t image;
    std::size_t size;
    const char* param;   // group log name
    const char* name;    // for board error messages
};

namespace {

// Cannot be 0, which is a sub-command of 65 in its own right.
constexpr int kNoSub = -1;

// The source words without translation, for the half of a group log line that stays Russian; TrCp
// gives the other half.
std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

// Done tells that the exchange went through, not that the board agreed: a read that met a board
// error, or a write outside production, still ends in Done and shows in m_BoardErrorCount.
HandlerOutcome Done() { return {HandlerResult::Done, {}}; }
HandlerOutcome ExchangeFailed() { return {HandlerResult::ExchangeFailed, {}}; }
HandlerOutcome Refused(std::string message) { return {HandlerResult::Refused, std::move(message)}; }

// Command names of the 65 sub-commands (shared by read and write).
constexpr const char* kName65Sub1 =
    ZENTAVO_TR_NOOP("commands", "(65) Команды для настройки дополнительных протоколов обмена\n"
                    "(1) чтение/запись строки запроса к сайту");
// The text is also the key by which TrCp looks the translation up: with a word changed here and
// not in the catalog, the Russian words are shown.
constexpr const char* kName65Sub0 =
    ZENTAVO_TR_NOOP("commands", "(65) Команды для настройки дополнительных протоколов обмена\n"
                    "(0) чтение/запись маски с флагами - передавать ли данные от заданного узла учёта");
constexpr const char* kName65Sub3 =
    ZENTAVO_TR_NOOP("commands", "(65) Команды для настройки дополнительных протоколов обмена\n"
                    "(3) чтение/запись масок с флагами c разными настройками");
// The slashes and the spaces before line breaks belong to the catalog key too, so tidying them
// costs the translation.
constexpr const char* kName65Sub2 =
    ZENTAVO_TR_NOOP("commands", "(65) Команды для настройки дополнительных протоколов обмена\n"
                    "// (2) чтение/запись массива масок с флагами \n"
                    "передавать или нет данные счётчиков импульсов карты дискретных входов во внеплановых "
                    "посылках ");

// RowOf picks the rows by code and sub, so their order is free. Codes 47, 65 and 68 to 72 stand
// here and in kWrites alike; the flags byte of the request tells the read from the write. The rows
// of 65 skip two reply bytes, the same places the request uses for its 1 and the sub-command.
constexpr SimpleRead kReads[] = {
    // code sub blocks skip order image size name
    {2, kNoSub, 2, 0, Order::U16, kModemRestart, 2,
     ZENTAVO_TR_NOOP("commands", "(2) получение периода перезапуска модема (в минутах)")},
    {4, kNoSub, 2, 0, Order::Bytes, kGsmInactivity, 1,
     ZENTAVO_TR_NOOP("commands", "(4) получение таймаута на отсутствие передачи данных по GSM-соединению (в минутах)")},
    {22, kNoSub, 2, 0, Order::Bytes, kTcpMode, 1,
     ZENTAVO_TR_NOOP("commands", "(22) получение режима использования TCP для передачи данных (разрешено/запрещено)")},
    {28, kNoSub, 2, 0, Order::U16, kTcpServerRestart, 2,
     ZENTAVO_TR_NOOP("commands", "(28) получение периода перезапуска TCP-сервера (в минутах)")},
    {30, kNoSub, 2, 0, Order::Bytes, kTcpInactivity, 1,
     ZENTAVO_TR_NOOP("commands", "(30) получение таймаута на отсутствие передачи данных по TCP-соединению (в минутах)")},
    {25, kNoSub, 2, 0, Order::Bytes, kCurrentIp, 4, ZENTAVO_TR_NOOP("commands", "(25) получение текущего IP-адреса")},
    {34, kNoSub, 2, 0, Order::U16, kServerPort, 2, ZENTAVO_TR_NOOP("commands", "(34) получение серверного TCP-порта")},
    {54, kNoSub, 2, 0, Order::Bytes, kAtMode, 1,
     ZENTAVO_TR_NOOP("commands", "(54) получение режима передачи AT-команд в модем (разрешено/запрещено)")},
    {60, kNoSub, 2, 0, Order::Bytes, kTimeoutsMode, 1,
     ZENTAVO_TR_NOOP("commands", "(60) получение режима изменения таймаутов связи с модемом (разрешено/запрещено)")},
    {62, kNoSub, 2, 0, Order::U16, kStdTimeouts, 4,
     ZENTAVO_TR_NOOP("commands", "(62) получение стандартных таймаутов чтения данных")},
    {64, kNoSub, 2, 0, Order::U16, kTcpTimeouts, 4,
     ZENTAVO_TR_NOOP("commands", "(64) получение таймаутов чтения данных по TCP-соединению")},
    {82, kNoSub, 2, 0, Order::Bytes, kConnState, 2,
     ZENTAVO_TR_NOOP("commands", "(82) получение текущего и прежнего состояния соединения")},
    {67, kNoSub, 2, 0, Order::Bytes, kProtocol, 1,
     ZENTAVO_TR_NOOP("commands", "(67) Команда - читать тип дополнительного протокола")},
    {88, kNoSub, 3, 1, Order::Bytes, kTransparentBaud, 1,
     ZENTAVO_TR_NOOP("commands", "(88) чтение параметров настройки последовательного порта")},
    {44, kNoSub, 2, 0, Order::Bytes, kWhiteIps, kWhiteIpsSize,
     ZENTAVO_TR_NOOP("commands", "(44) чтение списка IP адресов, с которых разрешено принимать команды ")},
    {68, kNoSub, 3, 0, Order::Bytes, kEthernet, kEthernetSize,
     ZENTAVO_TR_NOOP("commands", "(68) Настройки параметров для работы через Ethernet ")},
    {72, kNoSub, 3, 0, Order::Bytes, kEthernetNoClient, kEthernetNoClientSize,
     ZENTAVO_TR_NOOP("commands", "(72) Настройки платы Ethernet без параметров клиента ")},
    {69, kNoSub, 3, 0, Order::Bytes, kWifi, kWifiSize, ZENTAVO_TR_NOOP("commands", "(69) Настройка Wi-Fi модема")},
    {70, kNoSub, 3, 0, Order::Bytes, kWifiStation, kWifiStationSize,
     ZENTAVO_TR_NOOP("commands", "(70) чтение/запись параметров настройки режима \"Station mode\" Wi-Fi модема")},
    {71, kNoSub, 3, 0, Order::Bytes, kWifiSoftAp, kWifiSoftApSize,
     ZENTAVO_TR_NOOP("commands", "(71) чтение/запись параметров настройки режима \"SoftAP\" Wi-Fi модема")},
    {47, kNoSub, 3, 0, Order::Bytes, kAlarmSms, kAlarmSmsSize,
     ZENTAVO_TR_NOOP("commands", "(47) чтение/запись параметров SMS, которые отсылаются при аварийных событиях")},
    {65, 0, 2, 2, Order::Bytes, kNodeFlags, 1, kName65Sub0},
    {65, 3, 2, 2, Order::Bytes, kImmediateMasks, kImmediateMasksSize, kName65Sub3},
    {65, 2, 2, 2, Order::Bytes, kDiscreteMasks, kDiscreteMasksSize, kName65Sub2},
};

// `blocks` goes to Prepare, while the count sent comes from `length`; a row whose size changes
// needs its length looked at too. Current IP address (25) and connection state (82) have no
// counterpart here, as their groups cannot be written.
constexpr SimpleWrite kWrites[] = {
    // code sub blocks length image size param name
    {1, kNoSub, 2, 11, kModemRestart, 2, ZENTAVO_TR_NOOP("commands", "Период перезапуска модема"),
     ZENTAVO_TR_NOOP("commands", "(1) установка периода перезапуска модема (в минутах, 0 - не используется)")},
    {3, kNoSub, 2, 11, kGsmInactivity, 1, ZENTAVO_TR_NOOP("commands", "Таймаут на отсутствие передачи данных по GSM-соединению"),
     ZENTAVO_TR_NOOP("commands", "(3) установка таймаута на отсутствие передачи данных по GSM-соединению (в минутах, 0 - "
                     "не используется)")},
    {21, kNoSub, 2, 11, kTcpMode, 1, ZENTAVO_TR_NOOP("commands", "Режим использования TCP для передачи данных"),
     ZENTAVO_TR_NOOP("commands", "(21) установка режима использования TCP для передачи данных (разрешено/запрещено)")},
    {27, kNoSub, 2, 12, kTcpServerRestart, 2, ZENTAVO_TR_NOOP("commands", "Период перезапуска TCP-сервера"),
     ZENTAVO_TR_NOOP("commands", "(27) установка периода перезапуска TCP-сервера (в минутах)")},
    {29, kNoSub, 2, 11, kTcpInactivity, 1, ZENTAVO_TR_NOOP("commands", "Таймаут на отсутствие передачи данных по TCP-соединению"),
     ZENTAVO_TR_NOOP("commands", "(29) установка таймаута на отсутствие передачи данных по TCP-соединению")},
    {33, kNoSub, 2, 12, kServerPort, 2, ZENTAVO_TR_NOOP("commands", "Серверный TCP-порт"), ZENTAVO_TR_NOOP("commands", "(33) установка серверного TCP-порта")},
    {53, kNoSub, 2, 11, kAtMode, 1, ZENTAVO_TR_NOOP("commands", "Режим передачи AT-команд в модем"),
     ZENTAVO_TR_NOOP("commands", "(53) установка режима передачи AT-команд в модем (разрешено/запрещено)")},
    {59, kNoSub, 2, 11, kTimeoutsMode, 1, ZENTAVO_TR_NOOP("commands", "Режим изменения таймаутов связи с модемом"),
     ZENTAVO_TR_NOOP("commands", "(59) установка режима изменения таймаутов связи с модемом")},
    // The parameter name starts with a Latin C, as the board's tools always logged it.
    {61, kNoSub, 2, 14, kStdTimeouts, 4, ZENTAVO_TR_NOOP("commands", "Cтандартные таймауты чтения данных"),
     ZENTAVO_TR_NOOP("commands", "(61) установка стандартных таймаутов чтения данных")},
    {63, kNoSub, 2, 14, kTcpTimeouts, 4, "",
     ZENTAVO_TR_NOOP("commands", "(63) установка таймаутов чтения данных по TCP-соединению")},
    {43, kNoSub, 2, 42, kWhiteIps, kWhiteIpsSize, ZENTAVO_TR_NOOP("commands", "Список разрешённых IP адресов"),
     ZENTAVO_TR_NOOP("commands", "(43) запись списка IP адресов, с которых разрешено принимать команды")},
    {66, kNoSub, 2, 11, kProtocol, 1, ZENTAVO_TR_NOOP("commands", "Выбор дополнительного протокола обмена"),
     ZENTAVO_TR_NOOP("commands", "(66) Команда - установить тип дополнительного протокола")},
    {68, kNoSub, 3, 90, kEthernet, kEthernetSize, ZENTAVO_TR_NOOP("commands", "Параметры для настройки Ethernet"),
     ZENTAVO_TR_NOOP("commands", "(68) Настройки параметров для работы через Ethernet")},
    {72, kNoSub, 3, 50, kEthernetNoClient, kEthernetNoClientSize, ZENTAVO_TR_NOOP("commands", "Параметры для настройки Ethernet"),
     ZENTAVO_TR_NOOP("commands", "(72) Настройки платы Ethernet без параметров клиента")},
    {69, kNoSub, 3, 43, kWifi, kWifiSize, ZENTAVO_TR_NOOP("commands", "Параметры для настройки WiFi"),
     ZENTAVO_TR_NOOP("commands", "(69) Параметры настройки Wi-Fi модема")},
    {70, kNoSub, 3, 147, kWifiStation, kWifiStationSize,
     ZENTAVO_TR_NOOP("commands", "Параметры для настройки режима \"Station mode\" Wi-Fi модема"),
     ZENTAVO_TR_NOOP("commands", "(70) чтение/запись параметров настройки режима \"Station mode\" Wi-Fi модема")},
    {71, kNoSub, 3, 155, kWifiSoftAp, kWifiSoftApSize,
     ZENTAVO_TR_NOOP("commands", "Параметры для настройки режима \"SoftAP\" Wi-Fi модема"),
     ZENTAVO_TR_NOOP("commands", "(71) чтение/запись параметров настройки режима \"SoftAP\" Wi-Fi модема")},
    {47, kNoSub, 3, 259, kAlarmSms, kAlarmSmsSize,
     ZENTAVO_TR_NOOP("commands", "Параметры SMS, которое передается при возникновении аварийного события"),
     ZENTAVO_TR_NOOP("commands", "(47) чтение/запись параметров SMS, которые отсылаются при аварийных событиях")},
    {65, 0, 2, 12, kNodeFlags, 1, ZENTAVO_TR_NOOP("commands", "Маска с флагами - передавать ли данные от заданного узла учёта"),
     kName65Sub0},
    {65, 3, 2, 19, kImmediateMasks, kImmediateMasksSize,
     ZENTAVO_TR_NOOP("commands", "Маска с флагами - внеочередная передача данных при изменении флага ошибки"), kName65Sub3},
    // Slots 1-6 of both mask arrays; the installed-boards mask is not sent.
    {65, 2, 2, 24, kDiscreteMasks, kDiscreteMasksWritten,
     ZENTAVO_TR_NOOP("commands", "Массивы масок с флагами - настройки для карт дискретных входов"), kName65Sub2},
};

// Row of a command in a table, found when the program is built: a dispatch
// entry naming a command without a row does not compile.
template <typename Row, std::size_t N>
constexpr std::size_t RowOf(const Row (&rows)[N], uint8_t code, int sub) {
    // The first match wins, so a second row with the same code and sub would stay unused.
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].code == code && rows[i].sub == sub) return i;
    // Reached while a constant is computed, a throw is a build error; that is how a missing row is
    // reported, and the text is for whoever builds the program.
    throw "no row for this command";
}

}  // namespace

// Makes a handler without arguments out of a table row, so that kDispatch can hold it beside the
// methods written out by hand: Read<65, 3> runs the kReads row with code 65 and sub 3.
template <uint8_t Code, int Sub>
HandlerOutcome CBoardCommands::Read() {
    // Must stay constexpr: computed at run time, a missing row would throw during a board job
    // instead of stopping the build.
    constexpr std::size_t row = RowOf(kReads, Code, Sub);
    return RunRead(kReads[row]);
}

// The write side of the same scheme, over kWrites. The two codes of a group often differ: group 1
// is read with 2 and written with 1.
template <uint8_t Code, int Sub>
HandlerOutcome CBoardCommands::Write() {
    constexpr std::size_t row = RowOf(kWrites, Code, Sub);
    return RunWrite(kWrites[row]);
}

namespace {

using C = CBoardCommands;

// Each range includes both ends, and ranges must not overlap because FindEntry stops at the first
// that fits. A number stands for its whole range: group 8 reads or writes the same block as group
// 7. The exceptions are 225 to 256 and 272 to 286, where the handler picks one connection by the
// number. 91, 224 and 257 lie in no range. A null half means the board offers no such direction
// here, as with group 11, while the read of group 13 exists but sends nothing and returns Done.
constexpr DispatchEntry kDispatch[] = {
    {1, 1, &C::Read<2>, &C::Write<1>},                      // modem restart period
    {2, 2, &C::Read<4>, &C::Write<3>},                      // GSM inactivity time-out
    {3, 3, &C::Read<22>, &C::Write<21>},                    // TCP mode
    {4, 4, &C::ReadOfficePhone, &C::WriteOfficePhone},      // 24 / 23
    {5, 5, &C::Read<28>, &C::Write<27>},                    // TCP server restart period
    {6, 6, &C::Read<30>, &C::Write<29>},                    // TCP inactivity time-out
    {7, 10, &C::ReadApn, &C::WriteApn},                     // 32 / 31
    {11, 11, &C::Read<25>, nullptr},                        // current IP address
    {12, 12, &C::Read<34>, &C::Write<33>},                  // server TCP port
    {13, 13, &C::ReadSmsCentre, &C::WriteSmsCentre},        // - / 35
    {14, 14, &C::Read<54>, &C::Write<53>},                  // AT-command mode
    {15, 15, &C::Read<60>, &C::Write<59>},                  // time-out change mode
    {16, 18, &C::Read<62>, &C::Write<61>},                  // standard read time-outs
    {19, 21, &C::Read<64>, &C::Write<63>},                  // TCP read time-outs
    {22, 25, &C::ReadPeriodicSms, &C::WritePeriodicSms},    // 37 / 36
    {26, 31, &C::ReadPowerLossSms, &C::WritePowerLossSms},  // 45 / 46
    {32, 43, &C::ReadTcpClient, &C::WriteTcpClient},        // 39 / 38
    {44, 46, &C::Read<82>, nullptr},                        // connection state
    {47, 55, &C::ReadWhitePhones, &C::WriteWhitePhones},    // 42 / 41
    {56, 64, &C::Read<44>, &C::Write<43>},                  // allowed IP addresses
    {65, 67, &C::ReadLinkQuality, nullptr},                 // 87
    {68, 70, &C::ReadModemId, nullptr},                     // 86
    {71, 71, &C::Read<67>, &C::Write<66>},                  // additional protocol type
    {72, 72, &C::Read<88>, &C::WriteSerialPort},            // transparent-mode port, 88
    {73, 90, &C::Read<68>, &C::Write<68>},                  // Ethernet
    {92, 92, &C::ReadHostRequest, &C::WriteHostRequest},    // 65 / 1
    {93, 93, &C::Read<65, 0>, &C::Write<65, 0>},            // node flags mask
    {94, 96, &C::Read<65, 3>, &C::Write<65, 3>},            // immediate-transfer masks
    {97, 112, &C::Read<65, 2>, &C::Write<65, 2>},           // discrete-input board masks
    {113, 176, &C::Read<47>, &C::Write<47>},                // alarm-event SMS
    {177, 190, &C::Read<69>, &C::Write<69>},                // Wi-Fi
    {191, 203, &C::Read<70>, &C::Write<70>},                // Wi-Fi station mode
    {204, 223, &C::Read<71>, &C::Write<71>},                // Wi-Fi SoftAP
    {225, 256, &C::ReadTcpConnection, &C::WriteTcpConnection},      // 89
    {258, 271, &C::Read<72>, &C::Write<72>},                        // Ethernet without client
    {272, 286, &C::ReadEthernetClient, &C::WriteEthernetClient},    // 73
};

// Fields are the row, the command code, the flags and the name. The null name of row 4 has a
// meaning: Control then does not look at the reply's error byte.
constexpr ControlCommand kControls[] = {
    {1, 0, frame::kWriteFlag, ZENTAVO_TR_NOOP("commands", "(0) перезапуск модема после закрытия активного соединения")},
    {2, 26, frame::kWriteFlag, ZENTAVO_TR_NOOP("commands", "(26) перезапуск TCP-сервера (после закрытия активного соединения)")},
    {3, 40, frame::kWriteFlag, ZENTAVO_TR_NOOP("commands", "(40) перезапуск TCP-клиента (после закрытия активного соединения)")},
    {4, 85, 0x00, nullptr},
};

// Null for a number below, above or between the ranges; callers test it before they use a half of
// the entry.
const DispatchEntry* FindEntry(int groupId) {
    for (const auto& e : kDispatch)
        if (groupId >= e.first && groupId <= e.last) return &e;
    return nullptr;
}

}  // namespace

// The table has internal linkage, and this is the way to it from outside. The pointer stays good
// for the whole run, and `count` is overwritten with the number of entries.
const DispatchEntry* DispatchTable(std::size_t& count) {
    count = std::size(kDispatch);
    return kDispatch;
}

CBoardCommands::CBoardCommands(CComPort& port, SettingsImage& image)
    : m_Port(port), m_Image(image) {}

// Besides finding the handler it stores the group number, also when nothing is found.
// TcpConnectionIndex and EthernetClientIndex read that number when the handler runs, so a handler
// must be called before GetHandler is asked for another group; otherwise it works on the wrong
// connection.
BoardHandler CBoardCommands::GetHandler(int groupId, bool read) {
    m_CurrentGroup = static_cast<int16_t>(groupId);
    const DispatchEntry* e = FindEntry(groupId);
    if (!e) return nullptr;
    return read ? e->read : e->write;
}

// Asks the same table as GetHandler but leaves m_CurrentGroup alone, so it can be used as a test
// before a job without an object.
bool CBoardCommands::HasHandler(int groupId, bool read) {
    const DispatchEntry* e = FindEntry(groupId);
    return e && (read ? e->read : e->write) != nullptr;
}

// A group without a handler for the direction gives NoHandler, and nothing is sent. Writing group
// 11 is such a case: the entry exists, but its write half is null.
HandlerOutcome CBoardCommands::Run(int groupId, bool read) {
    BoardHandler h = GetHandler(groupId, read);
    if (!h) return {HandlerResult::NoHandler, {}};
    return (this->*h)();
}

// Null for a row that is no control command; Control turns that into NoHandler.
const ControlCommand* CBoardCommands::ControlForRow(int row) {
    for (const auto& c : kControls)
        if (c.row == row) return &c;
    return nullptr;
}

// Sends a command that carries no data from the image. A board error is counted and told through
// the port, yet the outcome is Done: only a failed exchange or an unknown row gives something
// else.
HandlerOutcome CBoardCommands::Control(int row) {
    const ControlCommand* c = ControlForRow(row);
    if (!c) return {HandlerResult::NoHandler, {}};
    Prepare(2, c->flags, c->code);
    if (!Send(2)) return ExchangeFailed();
    // The name is tested first, so the error byte is not even read for a nameless command such as
    // code 85.
    if (c->name && ReplyError() != 0) {
        ++m_BoardErrorCount;
        m_Port.BoardErrorText(ReplyError(), TrCp("commands", c->name));
    }
    return Done();
}

// ---- common steps ----

void CBoardCommands::Prepare(int m, uint8_t flags, uint8_t code) {
    // Comes before the handler writes to Data(). `m` is the number of blocks to lay out and may
    // differ from the count that Send gets later.
    frame::BeginRequest(m_Port.Request().data(), m, flags, code);
}

// The address and the route are taken from m_Link at each call, so a change counts from the next
// request on. Handlers may look at the reply only after true; false becomes ExchangeFailed, with
// the image not yet touched by that reply.
bool CBoardCommands::Send(int blocks) {
    return m_Port.SendRequest(blocks, m_Link.m_Address, m_Link.m_VortaThroughAddr,
                              frame::kFnBoard, m_Link.m_NoVorta) == PortResult::Ok;
}

// With m_NoVorta the board's frame starts at the beginning of the port's buffer; otherwise it lies
// within an outer frame. The pointer leads into that buffer and not to a copy, so the values have
// to be taken out before the next exchange.
const uint8_t* CBoardCommands::Reply() const {
    return m_Link.m_NoVorta ? m_Port.Reply().data() : frame::Inner(m_Port.Reply().data());
}

// Returns no verdict: the calling read goes on, stores the reply's data and ends in Done. The
// count is the trace that remains.
void CBoardCommands::CheckReadError(const char* name) {
    if (ReplyError() == 0) return;
    ++m_BoardErrorCount;
    // The hook, when set, gets the error first. True means it has taken it over, and the port is
    // not asked to report it as well. The count was raised before this, so errors taken over are
    // in it too.
    if (m_TakeReadError && m_TakeReadError(ReplyError(), TrCp("commands", name))) return;
    m_Port.BoardErrorText(ReplyError(), TrCp("commands", name));
}

// Writes the line in two forms, Russian and translated, and does nothing without a group log or
// with a null name. Writes call it before sending, so the line stands in the log even when the
// exchange then fails.
void CBoardCommands::LogParam(const char* paramName) {
    if (m_GroupLog && paramName)
        m_GroupLog->ParamLine({Fill(Cp("Запись параметра: %1"), {Cp(paramName)}),
                               Fill(TrCp("core", "Запись параметра: %1"), {TrCp("commands", paramName)})});
}

// The common end of the writes, called once the exchange has succeeded. Error code 0 is Done.
// Another code is counted, told through the port and, if there is a group log, added to it in both
// languages.
HandlerOutcome CBoardCommands::FinishWrite(const char* name) {
    const uint8_t code = ReplyError();
    if (code == 0) return Done();
    ++m_BoardErrorCount;
    const std::string shown = m_Port.BoardErrorText(code, TrCp("commands", name));
    if (m_GroupLog)
        m_GroupLog->ErrorLine({Fill(Cp("Ошибка: %1"), {CComPort::BoardErrorSource(code, Cp(name))}),
                               Fill(TrCp("core", "Ошибка: %1"), {shown})});
    // This method sets the flag and does not clear it after a good write, so it speaks for the
    // writes since it was last reset, not for the latest one.
    m_BoardError = true;
    // Production gets Refused together with the text shown. Elsewhere the outcome is Done, and the
    // caller learns of the error from the flag and the count.
    return m_Production ? Refused(shown) : Done();
}

// Runs a kReads row: request, error check, then the values into the image at the row's place.
HandlerOutcome CBoardCommands::RunRead(const SimpleRead& row) {
    Prepare(row.blocks, 0, row.code);
    // Tested against kNoSub and not against 0, since 65 with sub 0 needs its two leading bytes as
    // well.
    if (row.sub != kNoSub) {
        Data()[0] = 1;
        Data()[1] = static_cast<uint8_t>(row.sub);
    }
    if (!Send(row.blocks)) return ExchangeFailed();
    CheckReadError(row.name);
    const uint8_t* d = ReplyData() + row.skip;
    // The board answers with the high byte first and the image keeps the low byte first. A reply
    // of 05 A0 gives (5 << 8) | 0xA0 = 1440, which the image holds as A0 05. With size 4 the loop
    // runs for i = 0 and i = 2, which makes two values.
    if (row.order == Order::U16) {
        for (std::size_t i = 0; i + 1 < row.size; i += 2)
            m_Image.SetU16(row.image + i, static_cast<uint16_t>((d[i] << 8) | d[i + 1]));
    } else {
        // The amount is the row's size, whatever the reply's own length.
        std::memcpy(&m_Image.m_Data[row.image], d, row.size);
    }
    return Done();
}

// Runs a kWrites row. The bytes leave in the image's order, so a write is not the mirror of its
// read: 1440 arrives as 05 A0 under code 28 and goes out as A0 05 under code 27.
HandlerOutcome CBoardCommands::RunWrite(const SimpleWrite& row) {
    LogParam(row.param);
    Prepare(row.blocks, frame::kWriteFlag, row.code);
    uint8_t* d = Data();
    if (row.sub != kNoSub) {
        *d++ = 1;
        *d++ = static_cast<uint8_t>(row.sub);
    }
    // `d` has moved on by two when there is a sub-command, so the values start at d2; without one
    // they start at d0.
    std::memcpy(d, &m_Image.m_Data[row.image], row.size);
    // The count comes from the row's length and not from `blocks`, which served only to prepare
    // the request.
    if (!Send(CComPort::BlockCount(row.length))) return ExchangeFailed();
    return FinishWrite(row.name);
}

// Sends a length byte and then that many characters, with no NUL after them. Both the office phone
// and the SMS centre go this way.
HandlerOutcome CBoardCommands::WriteCounted(uint8_t code, const char* param, const char* name,
                                            std::size_t lenOff, std::size_t textOff, uint8_t maxLen) {
    LogParam(param);
    Prepare(2, frame::kWriteFlag, code);
    // The converter keeps the length within the field; a raw image may not.
    const uint8_t len = std::min(m_Image.m_Data[lenOff], maxLen);
    uint8_t* d = Data();
    d[0] = len;
    std::memcpy(d + 1, &m_Image.m_Data[textOff], len);
    // 11 is the length byte plus ten for the header and the CRC: a number of 12 characters gives
    // 23, an empty one 11.
    if (!Send(CComPort::BlockCount(static_cast<uint16_t>(len + 11)))) return ExchangeFailed();
    return FinishWrite(name);
}

// ---- reads ----

HandlerOutcome CBoardCommands::ReadSmsCentre() { return Done(); }

// The two results are kept in members of the image beside m_Data, so they have no offset in the
// layout.
HandlerOutcome CBoardCommands::ReadLinkQuality() {
    Prepare(2, 0, 87);
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(ZENTAVO_TR_NOOP("commands", "(87) запрос качества связи"));
    m_Image.m_SignalStrength = ReplyData()[0];
    m_Image.m_BitErrorRate = ReplyData()[1];
    return Done();
}

// The reply is laid out as WriteCounted sends it, a length byte and then the characters.
HandlerOutcome CBoardCommands::ReadOfficePhone() {
    Prepare(2, 0, 24);
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(ZENTAVO_TR_NOOP("commands", "(24) получение телефонного номера диспетчерской"));
    const uint8_t* d = ReplyData();
    // The length comes from the board and may exceed the field; uncut, the copy would run into the
    // fields behind it. The cut value is also the one stored, so a later write sends what was
    // kept. Characters beyond it stay as they were, and the length says how many count.
    const uint8_t n = std::min(d[0], kOfficePhoneMax);
    m_Image.m_Data[kOfficePhoneLen] = n;
    std::memcpy(&m_Image.m_Data[kOfficePhone], d + 1, n);
    return Done();
}

// Three lengths come first, then the three texts without gaps or terminators. The image packs them
// the same way, so the place of the user name depends on the server's length, and that of the
// password on both.
HandlerOutcome CBoardCommands::ReadApn() {
    Prepare(2, 0, 32);
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(ZENTAVO_TR_NOOP("commands", "(32) получение APN-параметров"));
    const uint8_t* d = ReplyData();
    const uint8_t a = std::min(d[0], kApnServerMax);
    const uint8_t b = std::min(d[1], kApnUserMax);
    const uint8_t c = std::min(d[2], kApnPasswordMax);
    m_Image.m_Data[kApnServerLen] = a;
    m_Image.m_Data[kApnUserLen] = b;
    m_Image.m_Data[kApnPasswordLen] = c;
    // One copy moves the three texts. With lengths 8, 3 and 3 it takes 14 bytes, the user name
    // starting at kApnTexts + 8 and the password at kApnTexts + 11.
    std::memcpy(&m_Image.m_Data[kApnTexts], d + 3, static_cast<std::size_t>(a + b + c));
    return Done();
}

// Days, hour and minute take d0 to d2, the number's length d3 and its characters follow from d4.
// WritePeriodicSms uses the same places.
HandlerOutcome CBoardCommands::ReadPeriodicSms() {
    Prepare(2, 0, 37);
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(ZENTAVO_TR_NOOP("commands", "(37) получение параметров периодической СМС"));
    const uint8_t* d = ReplyData();
    m_Image.m_Data[kPeriodicSmsDays] = d[0];
    m_Image.m_Data[kPeriodicSmsHour] = d[1];
    m_Image.m_Data[kPeriodicSmsMinute] = d[2];
    // Cut to the field's size before it is used for the copy and stored.
    const uint8_t n = std::min(d[3], kPeriodicSmsPhoneMax);
    m_Image.m_Data[kPeriodicSmsPhoneLen] = n;
    std::memcpy(&m_Image.m_Data[kPeriodicSmsPhone], d + 4, n);
    return Done();
}

// The fields have fixed places, as the number takes 16 characters whatever its length. d16 is
// passed over.
HandlerOutcome CBoardCommands::ReadPowerLossSms() {
    Prepare(2, 0, 45);
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(ZENTAVO_TR_NOOP("commands", "(45) чтение параметров SMS, которое отсылается при пропадании электропитания"));
    // The number's 16 characters, a NUL, then the fields; the delay high byte first.
    const uint8_t* d = ReplyData();
    std::memcpy(&m_Image.m_Data[kPowerSmsPhone], d, 16);
    // This byte and the next are kept as the board gave them; WritePowerLossSms does not send them
    // back but puts 1 and 16 in their places.
    m_Image.m_Data[kPowerSmsBoard1] = d[17];
    m_Image.m_Data[kPowerSmsBoard2] = d[18];
    m_Image.m_Data[kPowerSmsSending] = d[19];
    // Bytes 01 2C give 300. The write sends the same delay low byte first, as 2C 01.
    m_Image.SetU16(kPowerSmsDelay, static_cast<uint16_t>((d[20] << 8) | d[21]));
    m_Image.m_Data[kPowerSmsRepeats] = d[22];
    m_Image.m_Data[kPowerSmsInterval] = d[23];
    return Done();
}

// The strings have no fixed places, so each start is known only after the string before it has
// been measured. The fields in the image are of equal size, and each is cleared before it is
// filled.
HandlerOutcome CBoardCommands::ReadWhitePhones() {
    Prepare(2, 0, 42);
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(
        ZENTAVO_TR_NOOP("commands", "(42) чтение белого списка телефонных номеров, возможные символы: '+','0'-'9'"));
    // Eight NUL-ended strings back to back; a long one is cut to 16 characters
    // but the next still starts after its terminator. Never past the buffer.
    const uint8_t* p = ReplyData();
    // The end of the whole buffer, not of the reply. It also holds for a reply within an outer
    // frame, which lies in the same buffer.
    const uint8_t* end = m_Port.Reply().data() + CComPort::kBufSize;
    for (std::size_t i = 0; i < kWhitePhoneCount; ++i) {
        uint8_t* field = &m_Image.m_Data[kWhitePhones + kWhitePhoneSize * i];
        const std::size_t avail = p < end ? static_cast<std::size_t>(end - p) : 0;
        const std::size_t full = TextLen(p, avail);
        // One byte less than the field, so the clearing below leaves a NUL after the longest
        // number.
        const std::size_t keep = std::min(full, kWhitePhoneSize - 1);
        std::memset(field, 0, kWhitePhoneSize);
        std::memcpy(field, p, keep);
        // Moves by the full length and not by the part kept: a string of 20 characters leaves 16
        // in the image and moves `p` by 21. Without a terminator before the end, `full` equals
        // `avail`, and the minimum stops `p` exactly at `end`; the remaining fields then become
        // empty.
        p += std::min(full + 1, avail);
    }
    return Done();
}

// A read whose request carries a value from the image: the type of identifier wanted.
HandlerOutcome CBoardCommands::ReadModemId() {
    // Has to run before kIdType is copied into the request, so that a type stored by the hook is
    // the one asked for.
    if (m_CommitIdType) m_CommitIdType();
    Prepare(2, 0, 86);
    Data()[0] = m_Image.m_Data[kIdType];
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(ZENTAVO_TR_NOOP("commands", "// (86) запрос идентификатора модема"));
    const uint8_t* d = ReplyData();
    m_Image.m_Data[kIdType] = d[0];
    // d1 is the text's length and the text starts at d2, so no terminator is needed. The former
    // text is replaced, not added to.
    m_Image.m_ModemIdText.assign(reinterpret_cast<const char*>(d + 2), d[1]);
    return Done();
}

// ---- TCP client records ----

int CBoardCommands::TcpConnectionIndex() const {
    // Groups 225 to 254 go in tens, one ten for a connection: 238 gives 13 / 10 = 1. 255 and 256
    // belong to connection 0 and need this test, because the division would give 3 for them and
    // the clamp would make that 2.
    if (m_CurrentGroup == 255 || m_CurrentGroup == 256) return 0;
    const int k = (m_CurrentGroup - 225) / 10;
    return std::clamp(k, 0, 2);
}

// Five groups for a connection: 272 to 276 give 0, 277 to 281 give 1, 282 to 286 give 2. It rests
// on the number GetHandler stored, as the TCP index does.
int CBoardCommands::EthernetClientIndex() const {
    const int k = (m_CurrentGroup - 272) / 5;
    return std::clamp(k, 0, 2);
}

// Serves two commands. A negative `k` stands for code 39, which knows a single client: no index is
// sent and the record starts at d0. From 0 up, the index and a zero byte lead both the request and
// the reply, so the record starts at d2 and goes to the place of connection `k`.
HandlerOutcome CBoardCommands::ReadClientRecord(uint8_t code, const char* name, int k) {
    Prepare(2, 0, code);
    std::size_t from = 0;
    std::size_t to = kTcpRecord0;
    if (k >= 0) {
        Data()[0] = static_cast<uint8_t>(k);
        Data()[1] = 0;
        from = 2;
        to = TcpRecord(k);
    }
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(name);
    const uint8_t* d = ReplyData();
    // Checked before the copy, so a reply for another connection leaves the image as it was.
    if (k >= 0 && d[0] != k) {
        // Also left as the port's Message(): a fleet call's failed read
        // quotes it from there.
        std::string text =
            TrCp("core", "Ошибка - Несовпадение индексов заданного соединения в запросе и в ответе");
        m_Port.SetMessage(text);
        return Refused(std::move(text));
    }
    uint8_t* rec = &m_Image.m_Data[to];
    // The whole record is copied first and the two 16-bit fields are then turned where they lie.
    // Port 502 arrives as 01 F6 and ends as F6 01, the order in which WriteClientRecord sends it.
    std::memcpy(rec, d + from, kTcpRecordSize);
    // Port and restart period come high byte first; the image keeps them low first.
    CComPort::SwapBytes(rec + kTcpPort, 1, 2);
    CComPort::SwapBytes(rec + kTcpRestart, 1, 2);
    return Done();
}

HandlerOutcome CBoardCommands::ReadTcpClient() {
    return ReadClientRecord(39, ZENTAVO_TR_NOOP("commands", "(39) получение параметров настройки TCP-клиента "), -1);
}

HandlerOutcome CBoardCommands::ReadTcpConnection() {
    return ReadClientRecord(89, ZENTAVO_TR_NOOP("commands", "(89) получение параметров настройки заданного TCP-клиента "),
                            TcpConnectionIndex());
}

// The connection comes from the group number, so the handler has to be reached through GetHandler
// or Run.
HandlerOutcome CBoardCommands::ReadEthernetClient() {
    const int k = EthernetClientIndex();
    Prepare(3, 0, 73);
    Data()[0] = static_cast<uint8_t>(k);
    Data()[1] = 3;
    if (!Send(3)) return ExchangeFailed();
    CheckReadError(
        ZENTAVO_TR_NOOP("commands", "(73) Настройки параметров клиента платы Ethernet для нескольких соединений "));
    const uint8_t* d = ReplyData();
    if (d[0] != k) {
        const std::string text =
            Fill(TrCp("core", "Неправильный индекс. Индекс в запросе: %1. Индекс в ответе: %2"),
                 {std::to_string(k), std::to_string(d[0])});
        if (!m_TakeReadError || !m_TakeReadError(ReplyError(), text))
            m_Port.BoardErrorText(ReplyError(), text);
    }
    // The index byte of the reply is kept as the record's first byte. WriteEthernetClient replaces
    // it in the request.
    std::memcpy(&m_Image.m_Data[EthClient(k)], d, kEthClientSize);
    return Done();
}

// Not a kReads row because the value is a text of varying length: what follows its end in the
// reply must not be copied, and the field needs a terminator.
HandlerOutcome CBoardCommands::ReadHostRequest() {
    Prepare(2, 0, 65);
    Data()[0] = 1;
    Data()[1] = 1;
    if (!Send(2)) return ExchangeFailed();
    CheckReadError(kName65Sub1);
    const uint8_t* d = ReplyData() + 2;
    const std::size_t n = TextLen(d, kHostRequestMax);
    std::memcpy(&m_Image.m_Data[kHostRequest], d, n);
    // Ends the new text where it stops, since a longer earlier one may still lie behind it. The
    // last byte of the field is cleared as well; with a text of kHostRequestMax characters both
    // lines hit the same byte. The field therefore has kHostRequestMax + 1 bytes.
    m_Image.m_Data[kHostRequest + n] = 0;
    m_Image.m_Data[kHostRequest + kHostRequestMax] = 0;
    return Done();
}

// ---- writes ----

HandlerOutcome CBoardCommands::WriteOfficePhone() {
    return WriteCounted(23, ZENTAVO_TR_NOOP("commands", "Телефонный номер диспетчерской"),
                        ZENTAVO_TR_NOOP("commands", "(23) установка телефонного номера диспетчерской"), kOfficePhoneLen,
                        kOfficePhone, kOfficePhoneMax);
}

HandlerOutcome CBoardCommands::WriteSmsCentre() {
    // The only write that leaves no line in the group log.
    return WriteCounted(35, nullptr, ZENTAVO_TR_NOOP("commands", "(35) установка телефонного номера SMS-центра"),
                        kSmsCentreLen, kSmsCentre, kSmsCentreMax);
}

// Sends the lengths and packed texts in the layout ReadApn stores.
HandlerOutcome CBoardCommands::WriteApn() {
    LogParam(ZENTAVO_TR_NOOP("commands", "APN-параметры"));
    Prepare(2, frame::kWriteFlag, 31);
    // The three lengths are limited like those of a read, which bounds the single copy below by
    // the sum of the three maximums.
    const uint8_t a = std::min(m_Image.m_Data[kApnServerLen], kApnServerMax);
    const uint8_t b = std::min(m_Image.m_Data[kApnUserLen], kApnUserMax);
    const uint8_t c = std::min(m_Image.m_Data[kApnPasswordLen], kApnPasswordMax);
    uint8_t* d = Data();
    d[0] = a;
    d[1] = b;
    d[2] = c;
    std::memcpy(d + 3, &m_Image.m_Data[kApnTexts], static_cast<std::size_t>(a + b + c));
    // 13 is the three length bytes plus ten for the header and the CRC: texts of 8, 3 and 3
    // characters give 27.
    if (!Send(CComPort::BlockCount(static_cast<uint16_t>(a + b + c + 13)))) return ExchangeFailed();
    return FinishWrite(ZENTAVO_TR_NOOP("commands", "(31) установка APN-параметров"));
}

HandlerOutcome CBoardCommands::WritePeriodicSms() {
    LogParam(ZENTAVO_TR_NOOP("commands", "Параметры периодической СМС"));
    Prepare(2, frame::kWriteFlag, 36);
    uint8_t* d = Data();
    d[0] = m_Image.m_Data[kPeriodicSmsDays];
    d[1] = m_Image.m_Data[kPeriodicSmsHour];
    d[2] = m_Image.m_Data[kPeriodicSmsMinute];
    const uint8_t len = std::min(m_Image.m_Data[kPeriodicSmsPhoneLen], kPeriodicSmsPhoneMax);
    d[3] = len;
    std::memcpy(d + 4, &m_Image.m_Data[kPeriodicSmsPhone], len);
    // 14 is the four bytes before the number plus ten for the header and the CRC. An empty number
    // is sent with length 0 and gives 14.
    if (!Send(CComPort::BlockCount(static_cast<uint16_t>(len + 14)))) return ExchangeFailed();
    return FinishWrite(ZENTAVO_TR_NOOP("commands", "(36) установка параметров периодического SMS"));
}

// The image keeps these fields apart from the request's order, so they are placed one by one, at
// the positions ReadPowerLossSms takes them from.
HandlerOutcome CBoardCommands::WritePowerLossSms() {
    LogParam(ZENTAVO_TR_NOOP("commands", "Параметры SMS, которое передается при переключении питания на аккумулятор"));
    Prepare(2, frame::kWriteFlag, 46);
    // The number padded to 16 with NULs, d16 not set (the board ignores it),
    // two fixed bytes, then the fields as the image holds them.
    uint8_t* d = Data();
    const std::size_t len = TextLen(&m_Image.m_Data[kPowerSmsPhone], 16);
    // Clears the 16 places before the copy, so that a short number is followed by NULs and not by
    // what Prepare left there.
    std::memset(d, 0, 16);
    std::memcpy(d, &m_Image.m_Data[kPowerSmsPhone], len);
    d[17] = 1;
    d[18] = 16;
    d[19] = m_Image.m_Data[kPowerSmsSending];
    // Low byte first, as in the image, while the read gets the delay high byte first.
    d[20] = m_Image.m_Data[kPowerSmsDelay];
    d[21] = m_Image.m_Data[kPowerSmsDelay + 1];
    d[22] = m_Image.m_Data[kPowerSmsRepeats];
    d[23] = m_Image.m_Data[kPowerSmsInterval];
    // The length is fixed because the number is padded: it does not depend on how many characters
    // the number has.
    if (!Send(CComPort::BlockCount(59))) return ExchangeFailed();
    return FinishWrite(
        ZENTAVO_TR_NOOP("commands", "(46) запись параметров SMS, которое отсылается при пропадании электропитания"));
}

// The counterpart of ReadClientRecord with the same meaning of `k`: negative for the single client
// of code 38, otherwise the connection whose index and a zero byte lead the record.
HandlerOutcome CBoardCommands::WriteClientRecord(uint8_t code, const char* param, const char* name, int k) {
    LogParam(param);
    Prepare(2, frame::kWriteFlag, code);
    uint8_t* d = Data();
    std::size_t at = 0;
    std::size_t from = kTcpRecord0;
    uint16_t extra = 30;
    if (k >= 0) {
        d[0] = static_cast<uint8_t>(k);
        d[1] = 0;
        at = 2;
        from = TcpRecord(k);
        // Two more than without an index, for the two bytes that now stand before the record.
        extra = 32;
    }
    // The record goes as the image holds it (16-bit fields low byte first);
    // the name is padded to 32 and a full-length name gets a NUL after it.
    std::memcpy(d + at, &m_Image.m_Data[from], kTcpRecordSize);
    uint8_t* name32 = d + at + kTcpName;
    // Measured in the request and not in the image, after the copy; a name without a NUL counts as
    // kTcpNameSize characters.
    const std::size_t nameLen = TextLen(name32, kTcpNameSize);
    // Clears from the name's end to one byte past its field. A name of 5 characters clears 32 - 5
    // + 1 = 28 bytes, a full one of 32 clears a single byte, its terminator. The name must stay
    // the record's last field, or that byte would fall on the next one.
    std::memset(name32 + nameLen, 0, kTcpNameSize - nameLen + 1);
    // The length sent follows the name: with 10 characters it is 40 without an index and 42 with
    // one.
    if (!Send(CComPort::BlockCount(static_cast<uint16_t>(nameLen + extra)))) return ExchangeFailed();
    return FinishWrite(name);
}

HandlerOutcome CBoardCommands::WriteTcpClient() {
    return WriteClientRecord(38, ZENTAVO_TR_NOOP("commands", "Параметры для настройки TCP клиента"),
                             ZENTAVO_TR_NOOP("commands", "(38) установка параметров настройки TCP-клиента"), -1);
}

HandlerOutcome CBoardCommands::WriteTcpConnection() {
    return WriteClientRecord(89, ZENTAVO_TR_NOOP("commands", "Параметры для настройки заданного TCP клиента"),
                             ZENTAVO_TR_NOOP("commands", "(89) запись параметров настройки заданного TCP-клиента"),
                             TcpConnectionIndex());
}

// Packs the fixed fields of the image into strings one after another, the form ReadWhitePhones
// takes apart.
HandlerOutcome CBoardCommands::WriteWhitePhones() {
    LogParam(ZENTAVO_TR_NOOP("commands", "Список разрешённых телефонов"));
    Prepare(2, frame::kWriteFlag, 41);
    uint8_t* d = Data();
    std::size_t total = 0;
    for (std::size_t i = 0; i < kWhitePhoneCount; ++i) {
        const uint8_t* num = &m_Image.m_Data[kWhitePhones + kWhitePhoneSize * i];
        const std::size_t len = TextLen(num, kWhitePhoneSize - 1);
        std::memcpy(d + total, num, len);
        total += len;
        // Written for an empty number too, so the later numbers keep their positions in the list.
        // Eight empty numbers make eight NULs and a length of 18.
        d[total++] = 0;
    }
    // Header, the strings with their terminators and the CRC: all of them fit.
    if (!Send(CComPort::BlockCount(static_cast<uint16_t>(total + 10)))) return ExchangeFailed();
    return FinishWrite(
        ZENTAVO_TR_NOOP("commands", "(41) запись списка белых телефонных номеров, возможные символы: '+','0'-'9'"));
}

// The speed goes in the second data byte, where the read row of 88 finds it after skipping one.
HandlerOutcome CBoardCommands::WriteSerialPort() {
    LogParam(ZENTAVO_TR_NOOP("commands", "Скорость обмена для прозрачного протокола"));
    Prepare(3, frame::kWriteFlag, 88);
    Data()[0] = 1;
    Data()[1] = m_Image.m_Data[kTransparentBaud];
    if (!Send(3)) return ExchangeFailed();
    return FinishWrite(ZENTAVO_TR_NOOP("commands", "(88) запись параметров настройки последовательного порта"));
}

// Sends the record of the connection that the group number stands for, the whole of it even when
// one group was chosen.
HandlerOutcome CBoardCommands::WriteEthernetClient() {
    const int k = EthernetClientIndex();
    LogParam(ZENTAVO_TR_NOOP("commands", "Параметры для настройки Ethernet для нескольких соединений"));
    Prepare(3, frame::kWriteFlag, 73);
    std::memcpy(Data(), &m_Image.m_Data[EthClient(k)], kEthClientSize);
    // The board files the record under its first byte. The image holds there
    // what the board last said (0 for a connection never read, e.g. after
    // loading a file), which would overwrite connection 0: send the index.
    Data()[0] = static_cast<uint8_t>(k);
    // A fixed length, since the record has the same size whatever its fields hold.
    if (!Send(CComPort::BlockCount(54))) return ExchangeFailed();
    return FinishWrite(
        ZENTAVO_TR_NOOP("commands", "(73) Настройки параметров клиента платы Ethernet для нескольких соединений"));
}

// Uses the two leading bytes of command 65 like the table rows, but has a method of its own
// because its length follows the text.
HandlerOutcome CBoardCommands::WriteHostRequest() {
    LogParam(ZENTAVO_TR_NOOP("commands", "Строка запроса к сайту"));
    Prepare(2, frame::kWriteFlag, 65);
    uint8_t* d = Data();
    d[0] = 1;
    d[1] = 1;
    const std::size_t len = TextLen(&m_Image.m_Data[kHostRequest], kHostRequestMax);
    // One byte more than the longest text, so that a text of kHostRequestMax characters is still
    // followed by a NUL. The clearing has to come before the copy.
    std::memset(d + 2, 0, kHostRequestMax + 1);
    std::memcpy(d + 2, &m_Image.m_Data[kHostRequest], len);
    // Only the text's real length is counted, not the cleared field: a text of 20 characters gives
    // 34.
    if (!Send(CComPort::BlockCount(static_cast<uint16_t>(len + 14)))) return ExchangeFailed();
    return FinishWrite(kName65Sub1);
}

}  // namespace zentavo
