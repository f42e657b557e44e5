/*
 * Finds the board on the line, picks the profile that suits it, writes that profile's blocks and
 * logs the outcome. Free helpers decode reply frames without touching the port; the class methods
 * send the requests and hand the replies to them. The exchanges share two things: the port's one
 * reply buffer, overwritten by the next request, and the routing in m_Commands.m_Link, which
 * Identify fills in step by step and later requests read. Write therefore runs Identify first,
 * then the block walk, then the optional read-back, and logs one line on each way out.
 */
#include "commands/production.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/translate.h"
#include "params/cp1251.h"
#include "params/settings_tree.h"
#include "storage/append_file.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"
#include "storage/local_time.h"

namespace zentavo {

namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

constexpr const char* kSerialCommandName = ZENTAVO_TR_NOOP(
    "core", "(27)\tтестирование аппаратных средств\n(36) запись/чтение массива из EEPROM");

// Assembles the value byte by byte, lowest first, so neither host byte order nor alignment
// matters: 01 02 00 00 gives 513.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The reply's error code; a frame too short to carry one counts as failed.
bool ReplyClean(const uint8_t* reply, std::size_t length) {
    return length > frame::kFlags && frame::ErrorCode(reply) == 0;
}

bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

std::tm LocalNow() {
    std::tm t{};
    LocalTime(std::time(nullptr), t);
    return t;
}

// Restores the port's silence on every way out of the identification.
struct SilentScope {
    // m_Before keeps what the port was set to before, so a port that was already silent stays
    // silent afterwards.
    CComPort& m_Port;
    bool m_Before;
    explicit SilentScope(CComPort& port) : m_Port(port), m_Before(port.ExchangeSilent(true)) {}
    ~SilentScope() { m_Port.SetSilent(m_Before); }
    SilentScope(const SilentScope&) = delete;
    SilentScope& operator=(const SilentScope&) = delete;
};

}  // namespace

// Both settings outlast this call; a caller that needs the port's former reply rule saves it first
// and puts it back, as IdentifyBoardJob does.
void ApplyProductionRules(CComPort& port, CBoardCommands& commands) {
    port.SetNeedReply(true);
    commands.m_Production = true;
}

bool SearchReplyUnit(const uint8_t* frame, std::size_t length, uint32_t& unit) {
    // The unit takes bytes 7 to 10, hence at least 11. On false, unit is left untouched.
    if (length < 11) return false;
    unit = Le32(frame + 7);
    return true;
}

int32_t SlotEntryProfile(const uint8_t* frame, std::size_t length, int slot) {
    if (slot < 0 || slot >= kSlotCount) return 0;
    const std::size_t begin = kSlotEntryOffset + kSlotEntrySize * static_cast<std::size_t>(slot);
    // The CRC closes the frame; it is no part of any text.
    const std::size_t end = length >= 2 ? length - 2 : 0;
    // Also keeps the unsigned end - begin below from wrapping when the table is too short to reach
    // this slot. An entry cut off part-way is still searched in the bytes that did arrive.
    if (begin >= end) return 0;
    const std::size_t room = std::min(kSlotEntrySize, end - begin);
    const char* p = reinterpret_cast<const char*>(frame + begin);
    // The text ends at the first zero byte, or fills the room if there is none, so bytes left over
    // behind the terminator cannot match.
    const std::string_view text(p, std::find(p, p + room, '\0') - p);
    if (Contains(text, "GSMM") || Contains(text, "GSMA")) return kGsmProfile;
    // The blank is part of the match: "ETH" directly followed by the terminator is not recognised.
    if (Contains(text, "ETH ")) return kEthernetProfile;
    return 0;
}

bool BoardCheckPasses(const uint8_t* frame, std::size_t length) {
    // The closing zero is compared too, so a longer name such as "GSMMX" does not pass. Five bytes
    // from offset 11 need the 16 checked below.
    static constexpr uint8_t kGsmm[5] = {'G', 'S', 'M', 'M', 0};
    return length >= 16 && std::memcmp(frame + 11, kGsmm, sizeof kGsmm) == 0;
}

bool SerialReplyValue(const uint8_t* boardReply, std::size_t length, uint32_t& serial) {
    if (length < 14) return false;
    serial = Le32(boardReply + 10);
    return true;
}

void CopyRouting(const LinkSettings& from, LinkSettings& to) {
    to.m_Address = from.m_Address;
    to.m_VortaThroughAddr = from.m_VortaThroughAddr;
    to.m_NoVorta = from.m_NoVorta;
}

std::string ProductionLogLine(const std::tm& when, bool success, uint32_t serial) {
    char stamp[64];
    // When strftime returns 0 the buffer's contents are unspecified, so it is made an empty string
    // before use.
    if (std::strftime(stamp, sizeof stamp, "%H:%M:%S %d-%m-%Y", &when) == 0) stamp[0] = '\0';
    char number[16];
    // Ten digits hold the largest 32-bit value, 4294967295; serial 1234 is written as 0000001234.
    std::snprintf(number, sizeof number, "%010lu", static_cast<unsigned long>(serial));
    std::string line = stamp;
    line += '\t';
    line += number;
    line += '\t';
    line += success ? Cp("Плата настроена") : Cp("Ошибка при настройке");
    line += "\r\n";
    return line;
}

// The folder is joined to file names as it stands, so it must end with a separator. Members are
// initialised in the order of their declaration: m_LogPath has to be declared before
// m_ProgramFolder, whose initialiser moves the parameter away.
CProduction::CProduction(CComPort& port, CBoardCommands& commands, Profile& profile,
                         IHost& host, std::string programFolder)
    : m_Clock(LocalNow),
      m_LogPath(programFolder + kProductionLogName),
      m_Port(port),
      m_Commands(commands),
      m_Profile(profile),
      m_Host(host),
      m_ProgramFolder(std::move(programFolder)) {}

void CProduction::Prepare(uint8_t byte7) {
    frame::BeginRequest(m_Port.Request().data(), 2, 0, byte7);
}

std::size_t CProduction::AnswerLength() const {
    // The length comes from the received frame itself; the cap keeps a wrong one from leading
    // readers past the buffer.
    return std::min<std::size_t>(frame::Length(m_Port.Reply().data()), CComPort::kBufSize);
}

int CProduction::SearchSystemBlock(uint32_t& unit) {
    Prepare(0);
    if (m_Port.SendRequest(2, kSystemBlockSearchAddr, 0, kSearchFunction, 1) != PortResult::Ok)
        return 1;
    const std::size_t n = AnswerLength();
    if (!ReplyClean(m_Port.Reply().data(), n)) return 1;
    return SearchReplyUnit(m_Port.Reply().data(), n, unit) ? 0 : 1;
}

// Needs m_VortaThroughAddr set by the search. On 0 the table is still in the port's reply buffer
// for the caller.
int CProduction::RequestSlotTable() {
    Prepare(kSlotTableRequest);
    const LinkSettings& l = m_Commands.m_Link;
    if (m_Port.SendRequest(2, l.m_VortaThroughAddr, 0, kControllerFunction, 1) != PortResult::Ok)
        return 1;
    return ReplyClean(m_Port.Reply().data(), AnswerLength()) ? 0 : 1;
}

// The return value tells whether the exchange worked, passed whether the right board answered; the
// caller needs both.
int CProduction::CheckLoneBoard(bool& passed) {
    passed = false;
    Prepare(0);
    if (m_Port.SendRequest(2, kLoneBoardAddr, 0, kControllerFunction, 1) != PortResult::Ok)
        return 1;
    const std::size_t n = AnswerLength();
    if (!ReplyClean(m_Port.Reply().data(), n)) return 1;
    passed = BoardCheckPasses(m_Port.Reply().data(), n);
    return 0;
}

int CProduction::RequestSerial(uint32_t& serial) {
    Prepare(kEepromArrayRequest);
    m_Port.Request()[frame::kData] = 4;
    m_Port.Request()[frame::kData + 1] = 0;
    const LinkSettings& l = m_Commands.m_Link;
    if (m_Port.SendRequest(2, l.m_Address, l.m_VortaThroughAddr, kHardwareTestFunction,
                           l.m_NoVorta) != PortResult::Ok)
        return 1;
    // Wrapped, the board's reply follows the system block's header.
    std::size_t n = AnswerLength();
    const uint8_t* reply = m_Port.Reply().data();
    // From here reply and n must describe the same frame: skipping the outer header also shortens
    // the length, down to 0 at the least, so the checks below hold for the inner frame.
    if (l.m_NoVorta == 0) {
        reply = frame::Inner(reply);
        n = n > frame::kBlockSize ? n - frame::kBlockSize : 0;
    }
    if (n <= frame::kFlags) return 1;
    if (frame::ErrorCode(reply) != 0) {
        m_Port.BoardErrorText(reply[frame::kFlags], TrCp("core", kSerialCommandName));
        return 1;
    }
    return SerialReplyValue(reply, n, serial) ? 0 : 1;
}

int CProduction::Identify() {
    SilentScope silent(m_Port);
    LinkSettings& link = m_Commands.m_Link;

    uint32_t unit = 0;
    if (SearchSystemBlock(unit) != 0) return 1;
    link.m_VortaThroughAddr = unit;

    if (unit == kLoneBoardAddr) {
        // The board answered itself. Its serial number is asked for at the
        // address configured until now, before the check moves it.
        link.m_NoVorta = 1;
        uint32_t serial = 0;
        // A serial that cannot be read does not fail the identification; it is recorded as 0.
        m_Serial = RequestSerial(serial) == 0 ? serial : 0;
        bool passed = false;
        if (CheckLoneBoard(passed) != 0 || !passed) return 1;
        link.m_Address = kLoneBoardAddr;
        link.m_NoVorta = 1;
        return 0;
    }

    if (RequestSlotTable() != 0) return 1;
    // The table stays in the reply only until the next request: take it now.
    const std::vector<uint8_t> table(m_Port.Reply().data(), m_Port.Reply().data() + AnswerLength());
    int32_t type = 0;
    // The first recognised slot wins. The loop ends before the address moves on, so a match at i =
    // 2 leaves kFirstSlotAddr + 2 as the board's address.
    for (int i = 0; i < kSlotCount && type == 0; ++i) {
        link.m_Address = kFirstSlotAddr + static_cast<uint32_t>(i);
        type = SlotEntryProfile(table.data(), table.size(), i);
    }
    if (type == 0) return 1;
    m_Profile.m_ProfileType = type;
    m_Profile.BuildProfile(&m_Host);

    // Must precede RequestSerial, which reads this flag both to send the request and to decide
    // whether to unwrap the reply.
    link.m_NoVorta = 0;
    uint32_t serial = 0;
    m_Serial = RequestSerial(serial) == 0 ? serial : 0;
    return 0;
}

ProductionResult CProduction::Write() {
    // The range comes from the profile in force at the press; the walk
    // follows the profile the identification leaves.
    const int total = static_cast<int>(m_Profile.m_List.size());
    m_Host.Progress(0, total);
    if (Identify() != 0) {
        LogProduction(false, 0);
        m_Host.ShowMessage(TrCp("core", "Плата расширения \"GSM модем\" не найдена"),
                           MsgIcon::Error);
        return ProductionResult::NotFound;
    }
    // Copied only now, because Identify may have rebuilt the profile's list.
    const std::vector<int32_t> list = m_Profile.m_List;
    for (std::size_t i = 0; i < list.size(); ++i) {
        m_Host.Progress(static_cast<int>(i), total);
        // A block without a write (NoHandler) is passed over.
        const HandlerOutcome r = m_Commands.Run(list[i], false);
        if (r.Failed()) {
            LogProduction(false, 0);
            return r.m_Result == HandlerResult::Refused ? ProductionResult::BoardError
                                                        : ProductionResult::ExchangeFailed;
        }
        // A board left half set up is no success, whoever asked to stop.
        if (i + 1 < list.size() && m_StopRequested && m_StopRequested()) {
            LogProduction(false, 0);
            return ProductionResult::Stopped;
        }
    }
    m_Host.Progress(total, total);
    if (m_Verify) {
        const ProductionResult checked = CheckWrite(list);
        if (checked != ProductionResult::Done) {
            LogProduction(false, 0);
            return checked;
        }
    }
    LogProduction(true, m_Serial);
    return ProductionResult::Done;
}

ProductionResult CProduction::CheckWrite(const std::vector<int32_t>& written) {
    // The rows of the profile's tree, for their values and names.
    SettingsTree tree;
    tree.ResetForProfile(m_Profile.Gate());
    std::vector<WriteCheckRow> rows;
    for (int i = 0; i < tree.RowCount(); ++i) {
        const ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(i));
        // Keeps just the rows whose group was written; rows without an item are skipped.
        if (item && std::find(written.begin(), written.end(), item->m_GroupId) != written.end())
            rows.push_back({item->m_GroupId, item->m_ParamId, item->m_Name});
    }
    if (CheckWritten(m_Commands, m_Commands.Image(), rows, m_Host, m_Differences).Failed())
        return ProductionResult::ExchangeFailed;
    if (m_Differences.empty()) return ProductionResult::Done;
    m_Host.ShowMessage(WriteDifferencesText(m_Differences), MsgIcon::Error);
    return ProductionResult::VerifyFailed;
}

bool CProduction::LogProduction(bool success, uint32_t serial) {
    const std::string line = ProductionLogLine(m_Clock(), success, serial);
    const std::string& path = m_LogPath;
    std::string why;
    // The folder is looked at only when the append fails; then it is created if missing and the
    // append tried once more. Write ignores the result, so a log failure does not change the
    // production result.
    if (AppendToFile(path, line, why)) return true;
    std::error_code ec;
    const std::filesystem::path files = PathFromUtf8(m_ProgramFolder + "files");
    // The error_code overloads report failure by returning false instead of throwing.
    if (!std::filesystem::is_directory(files, ec) && !std::filesystem::create_directory(files, ec)) {
        m_Message = TrCp("core", "Ошибка создания папки 'files'");
        m_Host.ShowMessage(m_Message, MsgIcon::Error);
        return false;
    }
    if (AppendToFile(path, line, why)) return true;
    m_Message = FillFileMessage("%1 - %2", path, why);
    return false;
}

}  // namespace zentavo
