// The settings, identification and control commands of the simulated board,
// the three board kinds (and a demonstration board with every command), and
// the faults that belong to single commands. The kind and those faults are
// fields of the board, so that tests and the command-line tool set them
// through SimServer::WithBoard. Each command is one row: its code and the
// handler of its data's shape, over fields named in image_layout.h.
#include "sim_commands_settings.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "params/image_layout.h"
#include "storage/settings_file.h"

namespace zentavo::sim {

namespace {

// Commands each kind answers (the control commands are common to all).
constexpr uint8_t kGsm[] = {0,  1,  2,  3,  4,  21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                            32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                            53, 54, 59, 60, 61, 62, 63, 64, 65, 66, 67, 82, 85, 86, 87, 88, 89};
constexpr uint8_t kEthernet[] = {0,  1,  2,  26, 29, 30, 40, 43, 44, 66, 67,
                                 68, 72, 73, 82, 85, 86, 88};
constexpr uint8_t kWiFi[] = {0,  1,  2,  26, 40, 53, 54, 59, 60, 61, 62, 63, 64,
                             66, 67, 69, 70, 71, 82, 85, 86, 88};
// Every command of the settings, identification and control sets.
constexpr uint8_t kAll[] = {0,  1,  2,  3,  4,  21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                            31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
                            46, 47, 53, 54, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,
                            70, 71, 72, 73, 82, 85, 86, 87, 88, 89};

template <std::size_t N>
bool In(const uint8_t (&set)[N], uint8_t code) {
    return std::find(std::begin(set), std::end(set), code) != std::end(set);
}

using namespace layout;

// ---- the handlers, one per shape of data ----------------------------------

// The control commands: accepted, nothing to keep.
void Accept(SimBoard&, const SimRequest&, SimReply&) {}

// The bytes from `From` up to the length byte at `LenAt` as they come, then
// a text of at most `Max` characters after the length.
template <std::size_t From, std::size_t LenAt, uint8_t Max>
void WriteCounted(SimBoard& b, const SimRequest& q, SimReply&) {
    auto& img = b.m_Image.m_Data;
    constexpr std::size_t lead = LenAt - From;
    q.CopyTo(&img[From], 0, lead);
    const uint8_t len = std::min(q.D(lead), Max);
    img[LenAt] = len;
    q.CopyTo(&img[LenAt + 1], lead + 1, len);
}

template <std::size_t From, std::size_t LenAt, uint8_t Max>
void ReadCounted(SimBoard& b, const SimRequest&, SimReply& r) {
    const auto& img = b.m_Image.m_Data;
    r.Bytes(&img[From], LenAt - From);
    const uint8_t n = std::min(img[LenAt], Max);
    r.U8(n);
    r.Bytes(&img[LenAt + 1], n);
}

static_assert(kOfficePhone == kOfficePhoneLen + 1 && kSmsCentre == kSmsCentreLen + 1 &&
              kPeriodicSmsPhone == kPeriodicSmsPhoneLen + 1);
static_assert(kPeriodicSmsPhoneLen - kPeriodicSmsDays == 3);  // days, hour, minute

// The three APN lengths, each clamped, then the texts back to back.
std::array<uint8_t, 3> ApnLengths(const uint8_t* len) {
    return {std::min(len[0], kApnServerMax), std::min(len[1], kApnUserMax), std::min(len[2], kApnPasswordMax)};
}
static_assert(kApnUserLen == kApnServerLen + 1 && kApnPasswordLen == kApnUserLen + 1 &&
              kApnTexts == kApnPasswordLen + 1);

void WriteApn(SimBoard& b, const SimRequest& q, SimReply&) {
    auto& img = b.m_Image.m_Data;
    const uint8_t sent[3] = {q.D(0), q.D(1), q.D(2)};
    const auto len = ApnLengths(sent);
    std::copy(len.begin(), len.end(), &img[kApnServerLen]);
    q.CopyTo(&img[kApnTexts], 3, std::size_t{len[0]} + len[1] + len[2]);
}

void ReadApn(SimBoard& b, const SimRequest&, SimReply& r) {
    const auto& img = b.m_Image.m_Data;
    const auto len = ApnLengths(&img[kApnServerLen]);
    r.Bytes(len.data(), len.size());
    r.Bytes(&img[kApnTexts], std::size_t{len[0]} + len[1] + len[2]);
}

// The power-loss SMS: the phone number, NUL-ended in 17 bytes, then the
// fields after it; the delay travels high byte first when read.
constexpr std::size_t kPowerSmsFields = kPowerSmsInterval + 1 - kPowerSmsBoard1;
static_assert(kPowerSmsBoard1 == kPowerSmsPhone + kPowerSmsPhoneSize);

void WritePowerSms(SimBoard& b, const SimRequest& q, SimReply&) {
    auto& img = b.m_Image.m_Data;
    std::fill_n(&img[kPowerSmsPhone], kPowerSmsPhoneSize, uint8_t{0});
    const std::size_t n = TextLen(q.Data(), std::min(q.DataSize(), kPowerSmsPhoneSize - 1));
    q.CopyTo(&img[kPowerSmsPhone], 0, n);
    q.CopyTo(&img[kPowerSmsBoard1], kPowerSmsPhoneSize, kPowerSmsFields);
}

void ReadPowerSms(SimBoard& b, const SimRequest&, SimReply& r) {
    const auto& img = b.m_Image.m_Data;
    r.Bytes(&img[kPowerSmsPhone], kPowerSmsPhoneSize - 1);
    r.U8(0);
    r.Bytes(&img[kPowerSmsBoard1], kPowerSmsDelay - kPowerSmsBoard1);
    r.U16Be(b.m_Image.U16(kPowerSmsDelay));
    r.Bytes(&img[kPowerSmsRepeats], kPowerSmsInterval + 1 - kPowerSmsRepeats);
}

// A TCP client record as the board sends it: 16-bit fields high byte first.
void PutClientRecord(SimReply& r, const uint8_t* rec) {
    const std::size_t at = r.m_Data.size();
    r.Bytes(rec, kTcpRecordSize);
    std::swap(r.m_Data[at + kTcpPort], r.m_Data[at + kTcpPort + 1]);
    std::swap(r.m_Data[at + kTcpRestart], r.m_Data[at + kTcpRestart + 1]);
}

// A written TCP client record (16-bit fields low byte first, as sent) from
// data byte `from`; the name ends at its NUL or at the frame's end.
void TakeClientRecord(const SimRequest& q, std::size_t from, uint8_t* rec) {
    q.CopyTo(rec, from, kTcpName);
    uint8_t* name = rec + kTcpName;
    std::fill_n(name, kTcpNameSize, uint8_t{0});
    for (std::size_t i = 0; i < kTcpNameSize; ++i) {
        const uint8_t c = q.D(from + kTcpName + i);
        if (c == 0) break;
        name[i] = c;
    }
}

void WriteTcpClient(SimBoard& b, const SimRequest& q, SimReply&) {
    TakeClientRecord(q, 0, &b.m_Image.m_Data[kTcpRecord0]);
}

void ReadTcpClient(SimBoard& b, const SimRequest&, SimReply& r) {
    PutClientRecord(r, &b.m_Image.m_Data[kTcpRecord0]);
}

// The index the board answers for connection k: another one under the fault.
uint8_t AnsweredIndex(const SimBoard& b, uint8_t k) {
    return b.m_Faults.m_WrongIndex ? static_cast<uint8_t>((k + 1) % 3) : k;
}

// 89: connection k's record; data byte 0 is k, the record from byte 2.
void TcpConnection(SimBoard& b, const SimRequest& q, SimReply& r) {
    const uint8_t k = q.D(0);
    if (k >= kTcpConnCount) {
        r.m_Error = 2;
        return;
    }
    uint8_t* rec = &b.m_Image.m_Data[TcpRecord(k)];
    if (q.IsWrite()) {
        TakeClientRecord(q, 2, rec);
    } else {
        r.U8(AnsweredIndex(b, k));
        r.U8(0);
        PutClientRecord(r, rec);
    }
}

// 73: Ethernet client k's record, whose byte 0 is its index.
void EthernetClient(SimBoard& b, const SimRequest& q, SimReply& r) {
    const uint8_t k = q.D(0);
    if (k >= kEthClientCount) {
        r.m_Error = 2;
        return;
    }
    uint8_t* rec = &b.m_Image.m_Data[EthClient(k)];
    if (q.IsWrite()) {
        q.CopyTo(rec, 0, kEthClientSize);
    } else {
        rec[0] = k;  // the board keeps each record under its index
        r.Bytes(rec, kEthClientSize);
        r.m_Data[0] = AnsweredIndex(b, k);
    }
}

// 41: the white-list numbers NUL-ended one after another; those the frame
// lacks stay empty.
void WriteWhitePhones(SimBoard& b, const SimRequest& q, SimReply&) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < kWhitePhoneCount; ++i) {
        uint8_t* field = &b.m_Image.m_Data[kWhitePhones + kWhitePhoneSize * i];
        std::fill_n(field, kWhitePhoneSize, uint8_t{0});
        std::size_t n = 0;
        for (; at < q.DataSize() && q.D(at) != 0; ++at)
            if (n < kWhitePhoneSize - 1) field[n++] = q.D(at);
        ++at;  // the terminator
    }
}

void ReadWhitePhones(SimBoard& b, const SimRequest&, SimReply& r) {
    for (std::size_t i = 0; i < kWhitePhoneCount; ++i) {
        const uint8_t* field = &b.m_Image.m_Data[kWhitePhones + kWhitePhoneSize * i];
        r.Bytes(field, TextLen(field, kWhitePhoneSize - 1));
        r.U8(0);
    }
}

// 65's sub-commands carry their data from byte 2; a block written may be
// shorter than the block read.
template <std::size_t Off, std::size_t Written, std::size_t Read>
void SubBlock(SimBoard& b, const SimRequest& q, SimReply& r) {
    if (q.IsWrite()) q.CopyTo(&b.m_Image.m_Data[Off], 2, Written);
    else r.Bytes(&b.m_Image.m_Data[Off], Read);
}

// 65 / 1: the host request line, NUL-ended.
void HostRequest(SimBoard& b, const SimRequest& q, SimReply& r) {
    uint8_t* line = &b.m_Image.m_Data[kHostRequest];
    if (q.IsWrite()) {
        std::fill_n(line, kHostRequestMax + 1, uint8_t{0});
        for (std::size_t i = 0; i < kHostRequestMax && q.D(2 + i) != 0; ++i) line[i] = q.D(2 + i);
    } else {
        r.Bytes(line, TextLen(line, kHostRequestMax));
        r.U8(0);
    }
}

constexpr SimCommand kProtocolRows[] = {
    {0, SubBlock<kNodeFlags, 1, 1>},
    {1, HostRequest},
    {2, SubBlock<kDiscreteMasks, kDiscreteMasksWritten, kDiscreteMasksSize>},  // installed boards: read only
    {3, SubBlock<kImmediateMasks, kImmediateMasksSize, kImmediateMasksSize>},
};

// 65: the exchange protocol's settings, by the sub-command in data byte 1;
// the reply repeats it.
void ProtocolSettings(SimBoard& b, const SimRequest& q, SimReply& r) {
    const uint8_t sub = q.D(1);
    r.m_Data = {1, sub};
    for (const auto& row : kProtocolRows) {
        if (row.m_Code == sub) {
            row.m_Handler(b, q, r);
            return;
        }
    }
    r.m_Error = 2;
}

std::string IdText(const SimBoard& board, uint8_t type) {
    if (!board.m_ModemId.empty()) return board.m_ModemId;
    static const char* const kIds[6] = {"1111", "1000000001", "8970101234567890123",
                                        "00:1A:2B:3C:4D:5E", "+79160000000", "NR-000123"};
    return kIds[type];
}

// 86: the modem identifier of the type asked.
void ModemId(SimBoard& b, const SimRequest& q, SimReply& r) {
    const uint8_t type = q.D(0);
    if (type > 5) {
        r.m_Error = 2;
        r.m_Data = {type, 0};
        return;
    }
    b.m_Image.m_Data[kIdType] = type;
    const std::string id = IdText(b, type);
    const std::size_t n = std::min<std::size_t>(id.size(), 255);
    r.m_Data = {type, static_cast<uint8_t>(n)};
    r.Bytes(reinterpret_cast<const uint8_t*>(id.data()), n);
}

void SignalQuality(SimBoard& b, const SimRequest&, SimReply& r) { r.m_Data = {b.m_Rssi, b.m_Ber}; }

// 88: the transparent-mode baud rate code, after a byte 1.
void TransparentBaud(SimBoard& b, const SimRequest& q, SimReply& r) {
    if (q.IsWrite()) b.m_Image.m_Data[kTransparentBaud] = q.D(1);
    else r.m_Data = {1, b.m_Image.m_Data[kTransparentBaud]};
}

// ---- the rows ---------------------------------------------------------------

// The commands of this file; the plain reads and writes are in the basic table.
constexpr SimCommand kRows[] = {
    {0, Accept},
    {23, WriteCounted<kOfficePhoneLen, kOfficePhoneLen, kOfficePhoneMax>},
    {24, ReadCounted<kOfficePhoneLen, kOfficePhoneLen, kOfficePhoneMax>},
    {26, Accept},
    {31, WriteApn},
    {32, ReadApn},
    {35, WriteCounted<kSmsCentreLen, kSmsCentreLen, kSmsCentreMax>},
    {36, WriteCounted<kPeriodicSmsDays, kPeriodicSmsPhoneLen, kPeriodicSmsPhoneMax>},
    {37, ReadCounted<kPeriodicSmsDays, kPeriodicSmsPhoneLen, kPeriodicSmsPhoneMax>},
    {38, WriteTcpClient},
    {39, ReadTcpClient},
    {40, Accept},
    {41, WriteWhitePhones},
    {42, ReadWhitePhones},
    {45, ReadPowerSms},
    {46, WritePowerSms},
    {65, ProtocolSettings},
    {73, EthernetClient},
    {85, Accept},
    {86, ModemId},
    {87, SignalQuality},
    {88, TransparentBaud},
    {89, TcpConnection},
};

SimHandler HandlerOf(uint8_t code) {
    for (const auto& c : BasicCommands())
        if (c.m_Code == code) return c.m_Handler;
    for (const auto& c : kRows)
        if (c.m_Code == code) return c.m_Handler;
    return nullptr;
}

// Every command of the set goes through here: the board kind first, then the
// basic table or this file's rows, then a board error asked for this command.
void Dispatch(SimBoard& board, const SimRequest& q, SimReply& reply) {
    const uint8_t code = q.Command();
    if (!KindHasCommand(board.m_Kind, code)) {
        reply.m_Error = 1;
        return;
    }
    if (const SimHandler h = HandlerOf(code)) h(board, q, reply);
    else reply.m_Error = 1;
    if (const auto& e = board.m_Faults.m_ErrorOn; e && e->m_Code == code) reply.m_Error = e->m_Error;
}

// Every command of the set answers through Dispatch.
constexpr auto kSettings = [] {
    std::array<SimCommand, std::size(kAll)> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {kAll[i], Dispatch};
    return t;
}();

}  // namespace

std::span<const SimCommand> SettingsCommands() { return kSettings; }

const char* BoardKindName(BoardKind kind) {
    switch (kind) {
        case BoardKind::Gsm: return "gsm";
        case BoardKind::Ethernet: return "ethernet";
        case BoardKind::WiFi: return "wifi";
        case BoardKind::Universal: return "universal";
    }
    return "universal";
}

bool ParseBoardKind(const std::string& name, BoardKind& kind) {
    for (BoardKind k : {BoardKind::Gsm, BoardKind::Ethernet, BoardKind::WiFi, BoardKind::Universal}) {
        if (name == BoardKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

bool KindHasCommand(BoardKind kind, uint8_t code) {
    switch (kind) {
        case BoardKind::Gsm: return In(kGsm, code);
        case BoardKind::Ethernet: return In(kEthernet, code);
        case BoardKind::WiFi: return In(kWiFi, code);
        case BoardKind::Universal: return In(kAll, code);
    }
    return false;
}

BoardKind KindOf(const SimBoard& board) { return board.m_Kind; }

void SetBoardKind(SimBoard& board, BoardKind kind) { board.m_Kind = kind; }

void SetErrorOnCommand(SimBoard& board, int code, uint8_t error) {
    if (code < 0 || code > 255) board.m_Faults.m_ErrorOn.reset();
    else board.m_Faults.m_ErrorOn = BoardFaults::ErrorOn{static_cast<uint8_t>(code), error};
}

uint8_t ErrorOnCommand(const SimBoard& board, uint8_t code) {
    const auto& e = board.m_Faults.m_ErrorOn;
    return e && e->m_Code == code ? e->m_Error : 0;
}

void SetWrongIndex(SimBoard& board, bool on) { board.m_Faults.m_WrongIndex = on; }

bool LoadBoardSettings(SimBoard& board, const std::string& path, std::string& error) {
    CSettingsFile file(board.m_Image);
    const bool ok = IsBinSettingsPath(path) ? file.ReadBin(path) : file.ReadSettingsText(path);
    if (!ok) error = file.m_Message;
    return ok;
}

bool DumpBoardSettings(SimBoard& board, const std::string& path, std::string& error) {
    CSettingsFile file(board.m_Image);
    if (!file.WriteSettingsText(path)) {
        error = file.m_Message;
        return false;
    }
    return true;
}

}  // namespace zentavo::sim
