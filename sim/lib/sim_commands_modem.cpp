// Commands 55, 56, 81 and 83: the board's GSM modem and its two buffers.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "sim_commands_settings.h"
#include "sim_modem.h"

namespace zentavo::sim {
namespace {

// A record in m_Integral is its direction byte, its length low byte first, then that many bytes.
// Records lie back to back with the oldest at index 0, and every reader here counts on that.
constexpr std::size_t kRecordHead = 3;
constexpr std::size_t kPiece = 252;  // record bytes per reply of 81

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Reads both length bytes without a bounds check, so the caller must know that a whole head lies
// at `at`. Bytes 0x2C 0x01 give 300.
std::size_t RecordLength(const std::vector<uint8_t>& r, std::size_t at) {
    return static_cast<std::size_t>(r[at + 1]) | (static_cast<std::size_t>(r[at + 2]) << 8);
}

// The commands of this table are in none of the per-kind lists that KindHasCommand searches, so
// the kind is tested here instead.
bool HasModem(const SimBoard& board) {
    const BoardKind k = KindOf(board);
    return k == BoardKind::Gsm || k == BoardKind::Universal;
}

std::string Upper(std::string_view s) {
    std::string u(s);
    // The cast to unsigned char matters: toupper is undefined for a negative char, and a command
    // may hold bytes above 0x7F.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Strips spaces but no other white space. The result points into the caller's text and must not
// outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// 55: N, then N bytes of command text and terminator.
void SendAt(SimBoard& board, const SimRequest& q, SimReply& reply) {
    const std::size_t n = q.D(0);
    // A frame shorter than its count is refused before anything is recorded, so a bad request
    // leaves both buffers as they were.
    if (q.DataSize() < 1 + n) {
        reply.m_Error = 2;
        return;
    }
    std::vector<uint8_t> command(q.m_Frame + 9, q.m_Frame + 9 + n);
    // The command goes in ahead of its answer, so that 81 reads the exchange back in order. It is
    // recorded even when it is empty or gets no answer.
    AddIntegralRecord(board, 0, command);
    const std::vector<uint8_t> answer = ModemAnswerTo(std::string_view(
        reinterpret_cast<const char*>(command.data()), command.size()));
    // A blank line gets no answer: no record is added for it, and 56 keeps returning the previous
    // answer.
    if (answer.empty()) return;
    AddIntegralRecord(board, 1, answer);
    board.m_Modem.m_LastAnswer = answer;
}

// 56: N and the last answer.
void LastAnswer(SimBoard& board, const SimRequest&, SimReply& reply) {
    std::vector<uint8_t> a = LastModemAnswer(board);
    // The count is a single byte. The cut is made on a copy, so the stored answer stays whole.
    if (a.size() > 255) a.resize(255);
    reply.U8(static_cast<uint8_t>(a.size()));
    reply.Bytes(a.data(), a.size());
}

// 81: present, direction, the record's (remaining) length high byte first,
// six bytes the program does not read, then at most the requested bytes
// (and at most 252). What is sent leaves the record; the rest is the next
// reply's record.
void IntegralRecord(SimBoard& board, const SimRequest& q, SimReply& reply) {
    std::vector<uint8_t>& r = board.m_Modem.m_Integral;
    // With no record waiting, the reply is ten zero bytes, the size of the fields that precede the
    // text in a full reply: 1 + 1 + 2 + 6.
    if (r.size() < kRecordHead) {
        r.clear();
        reply.m_Data.assign(10, 0);
        return;
    }
    const std::size_t length = RecordLength(r, 0);
    // The requested size comes low byte first, unlike the length in the reply. Zero asks for a
    // full piece.
    std::size_t want = q.D16Le(2);
    if (want == 0) want = kPiece;
    // A record of 600 bytes read with size 0 goes out as 252, 252 and 96 bytes, and the replies
    // announce lengths of 600, 348 and 96.
    const std::size_t sent = std::min({length, want, kPiece});
    reply.U8(1);
    reply.U8(r[0]);
    reply.U16Be(static_cast<uint16_t>(length));
    for (int i = 0; i < 6; ++i) reply.U8(0);
    reply.Bytes(r.data() + kRecordHead, sent);
    const std::size_t rest = length - sent;
    auto from = r.begin() + static_cast<long>(kRecordHead);
    // The sent bytes are cut out from behind the head, which stays in place to describe what is
    // left.
    r.erase(from, from + static_cast<long>(sent));
    // A finished record loses its head too, which brings the next one to index 0. A record of
    // length 0 ends here after a single reply.
    if (rest == 0) {
        r.erase(r.begin(), r.begin() + static_cast<long>(kRecordHead));
    } else {
        // The head must match the bytes that remain, or every later record would be read from the
        // wrong place. 348 is stored as 0x5C 0x01.
        r[1] = static_cast<uint8_t>(rest & 0xFF);
        r[2] = static_cast<uint8_t>(rest >> 8);
    }
}

// 83: count high byte first, then the text.
void ModemBuffer(SimBoard& board, const SimRequest&, SimReply& reply) {
    std::vector<uint8_t> t = ModemBufferText(board);
    // An overlong text loses its beginning, so the reply carries the latest bytes. The stored text
    // is not changed.
    if (t.size() > kModemBufferBytes) t.erase(t.begin(), t.end() - static_cast<long>(kModemBufferBytes));
    reply.U16Be(static_cast<uint16_t>(t.size()));
    reply.Bytes(t.data(), t.size());
}

// The handler is a template argument so that each wrapped command is a plain function that fits a
// table row. Dispatch in the settings commands runs the handler first and sets a requested error
// afterwards; here the error comes first, because reading 81 uses up its record.
template <SimHandler H>
void WithModem(SimBoard& board, const SimRequest& q, SimReply& reply) {
    if (!HasModem(board)) {
        reply.m_Error = 1;
        return;
    }
    // A board error asked for this command leaves the modem untouched.
    if (const uint8_t e = ErrorOnCommand(board, q.Command())) {
        reply.m_Error = e;
        return;
    }
    H(board, q, reply);
}

constexpr SimCommand kModem[] = {
    {55, WithModem<SendAt>},
    {56, WithModem<LastAnswer>},
    {81, WithModem<IntegralRecord>},
    {83, WithModem<ModemBuffer>},
};

}  // namespace

std::span<const SimCommand> ModemCommands() { return kModem; }

// Appends one record, then drops the oldest ones until the buffer fits its limit.
void AddIntegralRecord(SimBoard& board, uint8_t direction, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t>& r = board.m_Modem.m_Integral;
    // The length field has 16 bits, so bytes past 65535 are left out; otherwise the head would
    // disagree with the data.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 0xFFFF);
    r.push_back(direction);
    r.push_back(static_cast<uint8_t>(n & 0xFF));
    r.push_back(static_cast<uint8_t>(n >> 8));
    r.insert(r.end(), bytes.begin(), bytes.begin() + static_cast<long>(n));
    // Whole records go, so a head stays at index 0. A single record larger than the limit removes
    // itself as well and leaves the buffer empty.
    while (r.size() > kIntegralBufferBytes) {
        const std::size_t first = kRecordHead + RecordLength(r, 0);
        r.erase(r.begin(), r.begin() + static_cast<long>(first));
    }
}

std::size_t IntegralRecordCount(const SimBoard& board) {
    const std::vector<uint8_t>& r = board.m_Modem.m_Integral;
    std::size_t count = 0;
    // Hops from head to head. The bound guarantees a whole head before RecordLength reads it. A
    // record partly read by 81 still counts as one.
    for (std::size_t at = 0; at + kRecordHead <= r.size(); at += kRecordHead + RecordLength(r, at)) ++count;
    return count;
}

void ClearIntegralBuffer(SimBoard& board) { board.m_Modem.m_Integral.clear(); }

void SetModemBufferText(SimBoard& board, const std::vector<uint8_t>& bytes) {
    board.m_Modem.m_MainLoop = bytes;
}

std::vector<uint8_t> ModemBufferText(const SimBoard& board) {
    // A text that was set is returned even when it is empty; the built-in one stands in just until
    // the first set.
    if (board.m_Modem.m_MainLoop) return *board.m_Modem.m_MainLoop;
    // What the main loop of a freshly started board has asked its modem.
    return Bytes("AT+CREG?\r\r\n+CREG: 0,1\r\n\r\nOK\r\nAT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

std::vector<uint8_t> LastModemAnswer(const SimBoard& board) { return board.m_Modem.m_LastAnswer; }

// Answers by exact match on the first line, trimmed and in upper case, so "at+csq\r" and "AT+CSQ"
// get the same reply. An empty result means that the modem stays silent.
std::vector<uint8_t> ModemAnswerTo(std::string_view command) {
    // The line ends at its terminator: CR, LF, Ctrl-Z or ESC.
    const std::size_t end = command.find_first_of(std::string_view("\r\n\x1A\x1B", 4));
    const std::string line = Upper(Trim(command.substr(0, end)));
    if (line.empty()) return {};
    // An information text is set off from the final OK by an empty line; without one the answer is
    // just OK between line ends.
    auto result = [](std::string_view info) {
        std::string a = "\r\n";
        if (!info.empty()) a.append(info).append("\r\n\r\n");
        return Bytes(a + "OK\r\n");
    };
    if (line == "AT") return result("");
    if (line == "ATI") return result("Ostrel Telecom\r\nOT-900 GSM");
    if (line == "AT+CSQ") return result("+CSQ: 17,99");
    if (line == "AT+CPIN?") return result("+CPIN: READY");
    if (line == "AT+CREG?") return result("+CREG: 0,1");
    // rfind from position 0 tests the beginning of the line, and 8 is the length of that prefix.
    if (line.rfind("AT+CPIN=", 0) == 0) {
        std::string pin = line.substr(8);
        // The PIN matches with or without quotes.
        pin.erase(std::remove(pin.begin(), pin.end(), '"'), pin.end());
        if (pin == "0000") return result("");
        return Bytes("\r\n+CME ERROR: 16\r\n");
    }
    return Bytes("\r\nERROR\r\n");
}

// On failure `bytes` holds what was decoded up to the bad escape, so callers must go by the return
// value.
bool ParseEscapedText(const std::string& text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            bytes.push_back(static_cast<uint8_t>(c));
            continue;
        }
        // A backslash at the very end has nothing to escape and fails the parse.
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case 'r': bytes.push_back(0x0D); break;
            case 'n': bytes.push_back(0x0A); break;
            case 't': bytes.push_back(0x09); break;
            case 'e': bytes.push_back(0x1B); break;
            case 'z': bytes.push_back(0x1A); break;
            case '\\': bytes.push_back('\\'); break;
            case 'x': {
                // Both hex digits are required. "\x1A" gives 1 * 16 + 10 = 26.
                if (i + 2 >= text.size()) return false;
                const int h = hex(text[i + 1]), l = hex(text[i + 2]);
                if (h < 0 || l < 0) return false;
                bytes.push_back(static_cast<uint8_t>(h * 16 + l));
                // Steps over the two digits; the loop's own increment then leaves the second one.
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

bool ParseRecordOption(const std::string& option, uint8_t& direction, std::vector<uint8_t>& bytes) {
    const std::size_t colon = option.find(':');
    // The direction takes one to three digits, which also keeps `dir` from overflowing. Later
    // colons belong to the text.
    if (colon == std::string::npos || colon == 0 || colon > 3) return false;
    unsigned dir = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        if (option[i] < '0' || option[i] > '9') return false;
        dir = dir * 10 + static_cast<unsigned>(option[i] - '0');
    }
    if (dir > 255) return false;
    // Set before the text is decoded, so it may have changed even when the result is false.
    direction = static_cast<uint8_t>(dir);
    return ParseEscapedText(option.substr(colon + 1), bytes);
}

// False with `i` unmoved means another option or a missing value; false with `i` moved on means a
// value that did not parse.
bool ParseModemArg(int argc, char** argv, int& i, SimModemArgs& args) {
    const std::string a = argv[i];
    if ((a != "--intbuf-record" && a != "--modem-buffer") || i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (a == "--modem-buffer") {
        args.m_HasModemBuffer = ParseEscapedText(value, args.m_ModemBuffer);
        return args.m_HasModemBuffer;
    }
    SimModemArgs::Record r{};
    if (!ParseRecordOption(value, r.m_Direction, r.m_Bytes)) return false;
    args.m_Records.push_back(std::move(r));
    return true;
}

const char* ModemUsage() {
    return "modem: [--intbuf-record DIR:TEXT]... [--modem-buffer TEXT]\n"
           "       a record of the integral buffer (DIR 0 towards the modem, 1 from it) and\n"
           "       the modem buffer's text; TEXT takes \\r \\n \\t \\e \\z \\\\ and \\xHH.\n";
}

void ApplyModemArgs(SimBoard& board, const SimModemArgs& args) {
    // Records go in by command-line order, so the first one given is the first that 81 returns.
    for (const auto& r : args.m_Records) AddIntegralRecord(board, r.m_Direction, r.m_Bytes);
    if (args.m_HasModemBuffer) SetModemBufferText(board, args.m_ModemBuffer);
}

}  // namespace zentavo::sim
