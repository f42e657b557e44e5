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
    std::swap(out[at + 5], out[at + 6]);
    std::swap(out[at + 17], out[at + 18]);
}

// A written TCP client record (16-bit fields low byte first, as sent); the
// name ends at its NUL or at the frame's end.
void TakeClientRecord(const Request& r, std::size_t from, uint8_t* rec) {
    r.CopyTo(rec, from, 19);
    uint8_t* name = rec + 19;
    std::memset(name, 0, 32);
    for (std::size_t i = 0; i < 32; ++i) {
        const uint8_t c = r.At(from + 19 + i);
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

// The commands of this file (the simple ones are in the basic table).
void Answer(SimBoard& board, const SimRequest& q, SimReply& reply) {
    const uint8_t code = q.Command();
    const bool write = q.IsWrite();
    const bool wrongIndex = Stored(board, kWrongIndexKey) != nullptr;
    const Request r{q.m_Frame + 8, q.DataSize()};
    auto& img = board.m_Image.m_Data;
    auto& data = reply.m_Data;
    uint8_t& error = reply.m_Error;

    switch (code) {
        // Control commands: accepted, nothing to keep.
        case 0: case 26: case 40: case 85: break;

        case 23: TakeCounted(r, 0, 63, &img[4], &img[5]); break;
        case 24: {
            const uint8_t n = std::min<uint8_t>(img[4], 63);
            data.push_back(n);
            PutBytes(data, &img[5], n);
            break;
        }
        case 25: PutBytes(data, &img[69], 4); break;
        case 31: {
            const uint8_t a = std::min<uint8_t>(r.At(0), 63);
            const uint8_t u = std::min<uint8_t>(r.At(1), 31);
            const uint8_t p = std::min<uint8_t>(r.At(2), 31);
            img[76] = a;
            img[77] = u;
            img[78] = p;
            r.CopyTo(&img[79], 3, static_cast<std::size_t>(a + u + p));
            break;
        }
        case 32: {
            const uint8_t a = std::min<uint8_t>(img[76], 63);
            const uint8_t u = std::min<uint8_t>(img[77], 31);
            const uint8_t p = std::min<uint8_t>(img[78], 31);
            data = {a, u, p};
            PutBytes(data, &img[79], static_cast<std::size_t>(a + u + p));
            break;
        }
        case 35: TakeCounted(r, 0, 19, &img[209], &img[210]); break;
        case 36:
            r.CopyTo(&img[240], 0, 3);
            TakeCounted(r, 3, 63, &img[243], &img[244]);
            break;
        case 37: {
            PutBytes(data, &img[240], 3);
            const uint8_t n = std::min<uint8_t>(img[243], 63);
            data.push_back(n);
            PutBytes(data, &img[244], n);
            break;
        }
        case 46: {
            std::memset(&img[308], 0, 17);
            const std::size_t n = TextLen(r.d, std::min<std::size_t>(r.n, 16));
            r.CopyTo(&img[308], 0, n);
            img[325] = r.At(17);
            img[326] = r.At(18);
            img[327] = r.At(19);
            r.CopyTo(&img[328], 20, 2);
            img[330] = r.At(22);
            img[331] = r.At(23);
            break;
        }
        case 45:
            PutBytes(data, &img[308], 16);
            data.push_back(0);
            data.push_back(img[325]);
            data.push_back(img[326]);
            data.push_back(img[327]);
            PutBE(data, board.m_Image.U16(328));
            data.push_back(img[330]);
            data.push_back(img[331]);
            break;
        case 38: TakeClientRecord(r, 0, &img[kTcpRecord0]); break;
        case 39: PutClientRecord(data, &img[kTcpRecord0]); break;
        case 89: {
            const uint8_t k = r.At(0);
            if (k > 2) {
                error = 2;
                break;
            }
            uint8_t* rec = &img[kTcpRecords + kTcpRecordSize * k];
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
            for (int i = 0; i < 8; ++i) {
                uint8_t* field = &img[kWhitePhones + kWhitePhoneSize * static_cast<std::size_t>(i)];
                std::memset(field, 0, 17);
                std::size_t n = 0;
                while (at < r.n && r.d[at] != 0) {
                    if (n < 16) field[n++] = r.d[at];
                    ++at;
                }
                ++at;  // the terminator (or past the end: the rest stay empty)
            }
            break;
        }
        case 42:
            for (int i = 0; i < 8; ++i) {
                const uint8_t* field = &img[kWhitePhones + kWhitePhoneSize * static_cast<std::size_t>(i)];
                PutBytes(data, field, TextLen(field, 16));
                data.push_back(0);
            }
            break;
        case 43: r.CopyTo(&img[776], 0, 32); break;
        case 44: PutBytes(data, &img[776], 32); break;
        case 47:
            if (write) r.CopyTo(&img[1063], 0, 248);
            else PutBytes(data, &img[1063], 248);
            break;
        case 65: {
            const uint8_t sub = r.At(1);
            data = {1, sub};  // the reply repeats the sub-command
            switch (sub) {
                case 0:
                    if (write) img[553] = r.At(2);
                    else data.push_back(img[553]);
                    break;
                case 1:
                    if (write) {
                        std::memset(&img[kHostRequest], 0, 65);
                        for (std::size_t i = 0; i < 64 && r.At(2 + i) != 0; ++i)
                            img[kHostRequest + i] = r.At(2 + i);
                    } else {
                        const std::size_t n = TextLen(&img[kHostRequest], 64);
                        PutBytes(data, &img[kHostRequest], n);
                        data.push_back(0);
                    }
                    break;
                case 2:
                    if (write) r.CopyTo(&img[619], 2, 12);  // the installed mask is not sent
                    else PutBytes(data, &img[619], 13);
                    break;
                case 3:
                    if (write) {
                        img[632] = r.At(2);
                        img[633] = r.At(3);
                    } else {
                        data.push_back(img[632]);
                        data.push_back(img[633]);
                    }
                    break;
                default: error = 2; break;
            }
            break;
        }
        case 66: img[549] = r.At(0); break;
        case 67: data.push_back(img[549]); break;
        case 68:
            if (write) r.CopyTo(&img[816], 0, 79);
            else PutBytes(data, &img[816], 79);
            break;
        case 69:
            if (write) r.CopyTo(&img[1311], 0, 32);
            else PutBytes(data, &img[1311], 32);
            break;
        case 70:
            if (write) r.CopyTo(&img[1343], 0, 136);
            else PutBytes(data, &img[1343], 136);
            break;
        case 71:
            if (write) r.CopyTo(&img[1479], 0, 144);
            else PutBytes(data, &img[1479], 144);
            break;
        case 72:
            if (write) r.CopyTo(&img[895], 0, 39);
            else PutBytes(data, &img[895], 39);
            break;
        case 73: {
            const uint8_t k = r.At(0);
            if (k > 2) {
                error = 2;
                break;
            }
            uint8_t* rec = &img[kEthClients + kEthClientSize * k];
            if (write) {
                r.CopyTo(rec, 0, kEthClientSize);
            } else {
                rec[0] = k;  // the board keeps each record under its index
                PutBytes(data, rec, kEthClientSize);
                if (wrongIndex) data[0] = static_cast<uint8_t>((k + 1) % 3);
            }
            break;
        }
        case 82: data = {img[547], img[548]}; break;
        case 86: {
            const uint8_t type = r.At(0);
            if (type > 5) {
                error = 2;
                data = {type, 0};
                break;
            }
            img[808] = type;
            const std::string id = IdText(board, type);
            const std::size_t n = std::min<std::size_t>(id.size(), 255);
            data = {type, static_cast<uint8_t>(n)};
            data.insert(data.end(), id.begin(), id.begin() + static_cast<long>(n));
            break;
        }
        case 87: data = {board.m_Rssi, board.m_Ber}; break;
        case 88:
            if (write) img[809] = r.At(1);
            else data = {1, img[809]};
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
