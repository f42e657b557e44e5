// The settings, identification and control commands of the simulated board,
// the three board kinds (and a demonstration board with every command), and
// the faults that belong to single commands. The kind and those faults live
// in the board's store, so that tests and the command-line tool set them
// through SimServer::WithBoard.
#include "sim_commands_settings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

constexpr const char* kKindKey = "kind";
constexpr const char* kErrorOnKey = "fault.error-on";
constexpr const char* kWrongIndexKey = "fault.wrong-index";

using namespace layout;

// The request's data as the frame really carries it (header and CRC off).
struct Request {
    const uint8_t* d;
    std::size_t n;
    uint8_t At(std::size_t i) const { return i < n ? d[i] : 0; }
    // Copies `size` bytes from `from`; bytes the frame lacks become 0.
    void CopyTo(uint8_t* dst, std::size_t from, std::size_t size) const {
        for (std::size_t i = 0; i < size; ++i) dst[i] = At(from + i);
    }
};

void PutBE(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

void PutBytes(std::vector<uint8_t>& out, const uint8_t* p, std::size_t n) {
    out.insert(out.end(), p, p + n);
}

// A TCP client record as the board sends it: 16-bit fields high byte first.
void PutClientRecord(std::vector<uint8_t>& out, const uint8_t* rec) {
    const std::size_t at = out.size();
    PutBytes(out, rec, kTcpRecordSize);
    std::swap(out[at + kTcpPort], out[at + kTcpPort + 1]);
    std::swap(out[at + kTcpRestart], out[at + kTcpRestart + 1]);
}

// A written TCP client record (16-bit fields low byte first, as sent); the
// name ends at its NUL or at the frame's end.
void TakeClientRecord(const Request& r, std::size_t from, uint8_t* rec) {
    r.CopyTo(rec, from, kTcpName);
    uint8_t* name = rec + kTcpName;
    std::memset(name, 0, kTcpNameSize);
    for (std::size_t i = 0; i < kTcpNameSize; ++i) {
        const uint8_t c = r.At(from + kTcpName + i);
        if (c == 0) break;
        name[i] = c;
    }
}

void TakeCounted(const Request& r, std::size_t lenAt, uint8_t maxLen, uint8_t* lenField,
                 uint8_t* text) {
    const uint8_t len = std::min(r.At(lenAt), maxLen);
    *lenField = len;
    r.CopyTo(text, lenAt + 1, len);
}

const std::vector<uint8_t>* Stored(const SimBoard& board, const char* key) {
    auto it = board.m_Store.find(key);
    return it == board.m_Store.end() ? nullptr : &it->second;
}

std::string IdText(const SimBoard& board, uint8_t type) {
    if (!board.m_ModemId.empty()) return board.m_ModemId;
    static const char* const kIds[6] = {"1111", "1000000001", "8970101234567890123",
                                        "00:1A:2B:3C:4D:5E", "+79160000000", "NR-000123"};
    return kIds[type];
}

// The commands of this file (the plain copies are in the basic table).
void Answer(SimBoard& board, const SimRequest& q, SimReply& reply) {
    const uint8_t code = q.Command();
    const bool write = q.IsWrite();
    const bool wrongIndex = Stored(board, kWrongIndexKey) != nullptr;
    const Request r{q.Data(), q.DataSize()};
    auto& img = board.m_Image.m_Data;
    auto& data = reply.m_Data;
    uint8_t& error = reply.m_Error;

    switch (code) {
        // Control commands: accepted, nothing to keep.
        case 0: case 26: case 40: case 85: break;

        case 23:
            TakeCounted(r, 0, kOfficePhoneMax, &img[kOfficePhoneLen], &img[kOfficePhone]);
            break;
        case 24: {
            const uint8_t n = std::min(img[kOfficePhoneLen], kOfficePhoneMax);
            data.push_back(n);
            PutBytes(data, &img[kOfficePhone], n);
            break;
        }
        case 31: {
            const uint8_t a = std::min(r.At(0), kApnServerMax);
            const uint8_t u = std::min(r.At(1), kApnUserMax);
            const uint8_t p = std::min(r.At(2), kApnPasswordMax);
            img[kApnServerLen] = a;
            img[kApnUserLen] = u;
            img[kApnPasswordLen] = p;
            r.CopyTo(&img[kApnTexts], 3, static_cast<std::size_t>(a + u + p));
            break;
        }
        case 32: {
            const uint8_t a = std::min(img[kApnServerLen], kApnServerMax);
            const uint8_t u = std::min(img[kApnUserLen], kApnUserMax);
            const uint8_t p = std::min(img[kApnPasswordLen], kApnPasswordMax);
            data = {a, u, p};
            PutBytes(data, &img[kApnTexts], static_cast<std::size_t>(a + u + p));
            break;
        }
        case 35:
            TakeCounted(r, 0, kSmsCentreMax, &img[kSmsCentreLen], &img[kSmsCentre]);
            break;
        case 36:
            r.CopyTo(&img[kPeriodicSmsDays], 0, 3);  // days, hour, minute
            TakeCounted(r, 3, kPeriodicSmsPhoneMax, &img[kPeriodicSmsPhoneLen],
                        &img[kPeriodicSmsPhone]);
            break;
        case 37: {
            PutBytes(data, &img[kPeriodicSmsDays], 3);
            const uint8_t n = std::min(img[kPeriodicSmsPhoneLen], kPeriodicSmsPhoneMax);
            data.push_back(n);
            PutBytes(data, &img[kPeriodicSmsPhone], n);
            break;
        }
        case 46: {
            std::memset(&img[kPowerSmsPhone], 0, kPowerSmsPhoneSize);
            const std::size_t n = TextLen(r.d, std::min<std::size_t>(r.n, 16));
            r.CopyTo(&img[kPowerSmsPhone], 0, n);
            img[kPowerSmsBoard1] = r.At(17);
            img[kPowerSmsBoard2] = r.At(18);
            img[kPowerSmsSending] = r.At(19);
            r.CopyTo(&img[kPowerSmsDelay], 20, 2);
            img[kPowerSmsRepeats] = r.At(22);
            img[kPowerSmsInterval] = r.At(23);
            break;
        }
        case 45:
            PutBytes(data, &img[kPowerSmsPhone], 16);
            data.push_back(0);
            data.push_back(img[kPowerSmsBoard1]);
            data.push_back(img[kPowerSmsBoard2]);
            data.push_back(img[kPowerSmsSending]);
            PutBE(data, board.m_Image.U16(kPowerSmsDelay));
            data.push_back(img[kPowerSmsRepeats]);
            data.push_back(img[kPowerSmsInterval]);
            break;
        case 38: TakeClientRecord(r, 0, &img[kTcpRecord0]); break;
        case 39: PutClientRecord(data, &img[kTcpRecord0]); break;
        case 89: {
            const uint8_t k = r.At(0);
            if (k > 2) {
                error = 2;
                break;
            }
            uint8_t* rec = &img[TcpRecord(k)];
            if (write) {
                TakeClientRecord(r, 2, rec);
            } else {
                data.push_back(wrongIndex ? static_cast<uint8_t>((k + 1) % 3) : k);
                data.push_back(0);
                PutClientRecord(data, rec);
            }
            break;
        }
        case 41: {
            std::size_t at = 0;
            for (std::size_t i = 0; i < kWhitePhoneCount; ++i) {
                uint8_t* field = &img[kWhitePhones + kWhitePhoneSize * i];
                std::memset(field, 0, kWhitePhoneSize);
                std::size_t n = 0;
                while (at < r.n && r.d[at] != 0) {
                    if (n < kWhitePhoneSize - 1) field[n++] = r.d[at];
                    ++at;
                }
                ++at;  // the terminator (or past the end: the rest stay empty)
            }
            break;
        }
        case 42:
            for (std::size_t i = 0; i < kWhitePhoneCount; ++i) {
                const uint8_t* field = &img[kWhitePhones + kWhitePhoneSize * i];
                PutBytes(data, field, TextLen(field, kWhitePhoneSize - 1));
                data.push_back(0);
            }
            break;
        case 65: {
            const uint8_t sub = r.At(1);
            data = {1, sub};  // the reply repeats the sub-command
            switch (sub) {
                case 0:
                    if (write) img[kNodeFlags] = r.At(2);
                    else data.push_back(img[kNodeFlags]);
                    break;
                case 1:
                    if (write) {
                        std::memset(&img[kHostRequest], 0, kHostRequestMax + 1);
                        for (std::size_t i = 0; i < kHostRequestMax && r.At(2 + i) != 0; ++i)
                            img[kHostRequest + i] = r.At(2 + i);
                    } else {
                        const std::size_t n = TextLen(&img[kHostRequest], kHostRequestMax);
                        PutBytes(data, &img[kHostRequest], n);
                        data.push_back(0);
                    }
                    break;
                case 2:  // the installed-boards mask is not sent
                    if (write) r.CopyTo(&img[kDiscreteMasks], 2, kDiscreteMasksWritten);
                    else PutBytes(data, &img[kDiscreteMasks], kDiscreteMasksSize);
                    break;
                case 3:
                    if (write) r.CopyTo(&img[kImmediateMasks], 2, kImmediateMasksSize);
                    else PutBytes(data, &img[kImmediateMasks], kImmediateMasksSize);
                    break;
                default: error = 2; break;
            }
            break;
        }
        case 73: {
            const uint8_t k = r.At(0);
            if (k > 2) {
                error = 2;
                break;
            }
            uint8_t* rec = &img[EthClient(k)];
            if (write) {
                r.CopyTo(rec, 0, kEthClientSize);
            } else {
                rec[0] = k;  // the board keeps each record under its index
                PutBytes(data, rec, kEthClientSize);
                if (wrongIndex) data[0] = static_cast<uint8_t>((k + 1) % 3);
            }
            break;
        }
        case 86: {
            const uint8_t type = r.At(0);
            if (type > 5) {
                error = 2;
                data = {type, 0};
                break;
            }
            img[kIdType] = type;
            const std::string id = IdText(board, type);
            const std::size_t n = std::min<std::size_t>(id.size(), 255);
            data = {type, static_cast<uint8_t>(n)};
            data.insert(data.end(), id.begin(), id.begin() + static_cast<long>(n));
            break;
        }
        case 87: data = {board.m_Rssi, board.m_Ber}; break;
        case 88:
            if (write) img[kTransparentBaud] = r.At(1);
            else data = {1, img[kTransparentBaud]};
            break;
        default:
            error = 1;
            break;
    }
}

// Every command of the set goes through here: the board kind first, then the
// basic table or this file's commands, then a board error asked for this command.
void Dispatch(SimBoard& board, const SimRequest& q, SimReply& reply) {
    const uint8_t code = q.Command();
    if (!KindHasCommand(KindOf(board), code)) {
        reply.m_Error = 1;
        return;
    }
    bool done = false;
    for (const auto& c : BasicCommands()) {
        if (c.m_Code == code) {
            c.m_Handler(board, q, reply);
            done = true;
            break;
        }
    }
    if (!done) Answer(board, q, reply);
    if (const auto* e = Stored(board, kErrorOnKey); e && e->size() == 2 && (*e)[0] == code)
        reply.m_Error = (*e)[1];
}

constexpr SimCommand Entry(uint8_t code) { return {code, Dispatch}; }

constexpr SimCommand kSettings[] = {
    Entry(0),  Entry(1),  Entry(2),  Entry(3),  Entry(4),  Entry(21), Entry(22), Entry(23),
    Entry(24), Entry(25), Entry(26), Entry(27), Entry(28), Entry(29), Entry(30), Entry(31),
    Entry(32), Entry(33), Entry(34), Entry(35), Entry(36), Entry(37), Entry(38), Entry(39),
    Entry(40), Entry(41), Entry(42), Entry(43), Entry(44), Entry(45), Entry(46), Entry(47),
    Entry(53), Entry(54), Entry(59), Entry(60), Entry(61), Entry(62), Entry(63), Entry(64),
    Entry(65), Entry(66), Entry(67), Entry(68), Entry(69), Entry(70), Entry(71), Entry(72),
    Entry(73), Entry(82), Entry(85), Entry(86), Entry(87), Entry(88), Entry(89),
};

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

BoardKind KindOf(const SimBoard& board) {
    const auto* k = Stored(board, kKindKey);
    return k && k->size() == 1 && (*k)[0] <= 3 ? static_cast<BoardKind>((*k)[0]) : BoardKind::Universal;
}

void SetBoardKind(SimBoard& board, BoardKind kind) {
    board.m_Store[kKindKey] = {static_cast<uint8_t>(kind)};
}

void SetErrorOnCommand(SimBoard& board, int code, uint8_t error) {
    if (code < 0 || code > 255) board.m_Store.erase(kErrorOnKey);
    else board.m_Store[kErrorOnKey] = {static_cast<uint8_t>(code), error};
}

uint8_t ErrorOnCommand(const SimBoard& board, uint8_t code) {
    const auto* e = Stored(board, kErrorOnKey);
    return e && e->size() == 2 && (*e)[0] == code ? (*e)[1] : 0;
}

void SetWrongIndex(SimBoard& board, bool on) {
    if (on) board.m_Store[kWrongIndexKey] = {1};
    else board.m_Store.erase(kWrongIndexKey);
}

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
