/*
 * Works out the program's paths, its mode and its stored settings, and supplies the lists and
 * number parsers for the port dialogs. The paths hang from m_ProgramFolder, so the folder is set
 * before ReadConfiguration. That call creates the folders, loads the keys from the store and then
 * settles the mode from the forced default, the arguments or the mode file, in that order. The
 * Write methods put single groups of values back under the key names ReadKeys uses. The dialog
 * part at the end is independent of this state and works on constant tables.
 */
#include "config/program_config.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/translate.h"
#include "params/cp1251.h"
#include "storage/file_open.h"

namespace zentavo {

namespace {

// Both markers are matched as exact text anywhere in a line, with one blank before the equals
// sign. A line with "p-rogram type =" does not contain the marker and is passed over.
constexpr std::string_view kTypeMarker = "program type =";
constexpr std::string_view kFileMarker = "settings file name =";
// The name starts one character after the marker (normally a blank).
constexpr std::size_t kFileNameOffset = 21;

// Read back by ReadModeFile, this gives production mode and files/GSMModemSettings.dat under the
// program folder. The middle line has no effect while its hyphen stands; moving the hyphen to the
// first line selects default mode, as kDesktopModeFile does.
constexpr const char* kDefaultModeFile =
    "program type = production\r\n"
    "p-rogram type = default\r\n"
    "settings file name = files\\GSMModemSettings.dat\r\n";

bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

// Drops both characters wherever they stand, not just at the end.
std::string Without(std::string_view text, char a, char b) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != a && c != b) out.push_back(c);
    return out;
}

}  // namespace

std::string NativePath(std::string_view path) {
    std::string out(path);
#ifndef _WIN32
    for (char& c : out)
        if (c == '\\') c = '/';
#endif
    return out;
}

// Keeps the trailing separator, so ./bin/app gives ./bin/. A bare name gives an empty folder, and
// the paths built from it are then relative to the current directory.
std::string ProgramFolderOf(std::string_view argv0) {
    std::size_t cut = argv0.find_last_of("\\/");
    if (cut == std::string_view::npos) return {};
    return NativePath(argv0.substr(0, cut + 1));
}

// Rebuilds one line for ParseModeArguments, which searches text and not single arguments. The
// bounds between arguments are lost: one containing a blank looks like two.
std::string JoinArguments(int argc, const char* const* argv, int first) {
    std::string out;
    for (int i = first; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        if (!out.empty()) out.push_back(' ');
        out += argv[i];
    }
    return out;
}

// The host may be null, as Show checks it; the store is used unchecked once keys are read or
// written. The default paths set here are rebuilt when the program folder becomes known.
CProgramConfig::CProgramConfig(IConfigStore* store, IHost* host) : m_Store(store), m_Host(host) {
    m_ProductionSettingsPath = DefaultSettingsPath();
    m_Values.ProfileFileName = DefaultProfilePath();
}

void CProgramConfig::SetProgramPath(std::string_view argv0) {
    SetProgramFolder(ProgramFolderOf(argv0));
}

// Rebuilds the two paths derived from the folder. Called after ReadConfiguration, it would replace
// the settings path and profile name found there with the defaults.
void CProgramConfig::SetProgramFolder(std::string folder) {
    m_ProgramFolder = NativePath(folder);
    if (!m_ProgramFolder.empty() && m_ProgramFolder.back() != kPathSep)
        m_ProgramFolder.push_back(kPathSep);
    m_ProductionSettingsPath = DefaultSettingsPath();
    m_Values.ProfileFileName = DefaultProfilePath();
}

std::string CProgramConfig::FilesFolder() const { return m_ProgramFolder + "files"; }
std::string CProgramConfig::LogFolder() const { return FilesFolder() + kPathSep + "Log"; }
// SeedModeFile spells the same files/Zentavo.ini by itself, so both places have to change together
// or the seeded file is not the one read.
std::string CProgramConfig::ModeFilePath() const {
    return FilesFolder() + kPathSep + "Zentavo.ini";
}
std::string CProgramConfig::DefaultSettingsPath() const {
    return FilesFolder() + kPathSep + "GSMModemSettings.dat";
}
std::string CProgramConfig::DefaultProfilePath() const {
    return m_ProgramFolder + "Profiles" + kPathSep + "DeviceSettings.prof";
}
std::string CProgramConfig::LogFileBase(std::string_view base) const {
    return LogFolder() + kPathSep + std::string(base);
}

// The text is stored first, so it is kept even when there is no host to show it.
void CProgramConfig::Show(const std::string& text) {
    m_Message = text;
    if (m_Host) m_Host->ShowMessage(text, MsgIcon::Error);
}

void CProgramConfig::ReadConfiguration(std::string_view args, bool forceDefault) {
    std::error_code ec;  // already there or not creatable: both ignored here
    std::filesystem::create_directory(PathFromUtf8(FilesFolder()), ec);
    std::filesystem::create_directory(PathFromUtf8(LogFolder()), ec);

    ReadKeys();

    // Reset before the sources are consulted, so a second call does not inherit an earlier mode or
    // path, and a missing mode file leaves production with the default settings file.
    m_Mode = ProgramMode::Production;
    m_ProductionSettingsPath = DefaultSettingsPath();
    if (forceDefault) {
        m_Mode = ProgramMode::Default;
    } else if (!ParseModeArguments(args)) {
        ReadModeFile();
    }
    // Has to follow ReadKeys, which loads the stored speed into the same field.
    if (m_Mode == ProgramMode::Production) m_Link.BaudRate = 115200;  // stored value stays
}

// A missing key takes its value from a freshly built LinkSettings or ConfigValues, so most
// defaults live in those types and not here.
void CProgramConfig::ReadKeys() {
    IConfigStore& s = *m_Store;
    const std::string sec = kConfigSection;
    LinkSettings d;  // defaults
    m_Link.ComPort = s.GetInt(sec, "ComPort", d.ComPort);
    m_Link.BaudRate = s.GetInt(sec, "BaudRate", d.BaudRate);
    // The narrowing casts keep the low eight bits without a range check: a stored 264 loads as 8.
    m_Link.ByteSize = static_cast<uint8_t>(s.GetInt(sec, "ByteSize", d.ByteSize));
    m_Link.StopBits = static_cast<uint8_t>(s.GetInt(sec, "StopBits", d.StopBits));
    m_Link.Parity = static_cast<uint8_t>(s.GetInt(sec, "Parity", d.Parity));
    m_Link.RTSControl = s.GetInt(sec, "RTSControl", d.RTSControl);
    m_Link.DTRControl = s.GetInt(sec, "DTRControl", d.DTRControl);
    m_Link.m_TimeOut = s.GetInt(sec, "m_TimeOut", d.m_TimeOut);
    m_Link.m_Address = static_cast<uint32_t>(
        s.GetInt(sec, "m_Address", static_cast<int32_t>(d.m_Address)));
    m_Link.m_VortaThroughAddr = static_cast<uint32_t>(
        s.GetInt(sec, "m_VortaThroughAddr", static_cast<int32_t>(d.m_VortaThroughAddr)));
    m_Link.m_NoVorta = s.GetInt(sec, "m_NoVorta", d.m_NoVorta);

    ConfigValues v;
    m_Values.ConnectWaitAnsTime = s.GetInt(sec, "ConnectWaitAnsTime", v.ConnectWaitAnsTime);
    m_Values.WaitAnsTime = s.GetInt(sec, "WaitAnsTime", v.WaitAnsTime);
    m_Values.WritePrdReadIntgrBufInFile =
        s.GetInt(sec, "WritePrdReadIntgrBufInFile", v.WritePrdReadIntgrBufInFile);
    m_Values.ReadIntrgBufPeriod =
        static_cast<uint8_t>(s.GetInt(sec, "ReadIntrgBufPeriod", v.ReadIntrgBufPeriod));
    m_Values.ProfileType = s.GetInt(sec, "ProfileType", v.ProfileType);
    // This default depends on the program folder, so it cannot come from ConfigValues like its
    // neighbours.
    m_Values.ProfileFileName = s.GetString(sec, "ProfileFileName", DefaultProfilePath());
    m_Values.ManyPhonesCheck = s.GetInt(sec, "ManyPhonesCheck", v.ManyPhonesCheck);
    m_Values.PhoneNumbersFileName =
        s.GetString(sec, "PhoneNumbersFileName", v.PhoneNumbersFileName);
    m_Values.PhoneNumber = s.GetString(sec, "PhoneNumber", v.PhoneNumber);
    m_Values.LastSymbol = static_cast<uint8_t>(s.GetInt(sec, "LastSymbol", v.LastSymbol));
    // Folds a nonzero number to 1, so WriteVerifyWrites stores 0 or 1.
    m_Values.VerifyWrites = s.GetInt(sec, "VerifyWrites", v.VerifyWrites) != 0 ? 1 : 0;

    m_Link.PortName = s.GetString(sec, "PortName", "");
}

// True means that the arguments have settled the mode and the mode file is not read. With
// production but no /prog: it returns false, so ReadModeFile still runs and may change the mode.
bool CProgramConfig::ParseModeArguments(std::string_view args) {
    if (args.empty()) return false;
    std::size_t type = args.find("/type:");
    if (type == std::string_view::npos) return false;
    if (args.find("default", type) != std::string_view::npos) {
        m_Mode = ProgramMode::Default;
        return true;
    }
    if (args.find("production", type) == std::string_view::npos) return false;
    m_Mode = ProgramMode::Production;

    std::size_t prog = args.find("/prog:");
    if (prog == std::string_view::npos) return false;
    // Six is the length of "/prog:". A quoted name ends at its closing quote; an unquoted one
    // takes the rest of the line, blanks included, so /prog:a.dat x names "a.dat x".
    std::string_view rest = args.substr(prog + 6);
    std::string name;
    if (!rest.empty() && rest.front() == '"') {
        std::size_t close = rest.find('"', 1);
        if (close != std::string_view::npos) name = std::string(rest.substr(1, close - 1));
    } else {
        name = std::string(rest);
    }
    // The name is appended to the program folder, so it is meant to be relative: files\p.dat
    // becomes files/p.dat below that folder on Linux.
    m_ProductionSettingsPath = m_ProgramFolder + NativePath(name);
    return true;
}

// Applies the lines in file order. A default line ends the reading, while a production line lets
// it go on to the settings file name. A type line with neither word stops it and has the file
// replaced by the default text.
void CProgramConfig::ReadModeFile() {
    std::FILE* f = OpenFile(ModeFilePath().c_str(), "rb");
    if (!f) {
        WriteDefaultModeFile();
        return;
    }
    char buf[1024];
    bool invalid = false;
    // Lines of up to 1023 characters, as fgets hands them over.
    while (std::fgets(buf, sizeof buf, f)) {
        std::string_view line(buf);
        if (Contains(line, kTypeMarker)) {
            // Tested before production, so a line holding both words selects default mode.
            if (Contains(line, "default")) {
                m_Mode = ProgramMode::Default;
                break;
            }
            if (Contains(line, "production")) {
                m_Mode = ProgramMode::Production;
                continue;
            }
            invalid = true;
            break;
        }
        std::size_t at = line.find(kFileMarker);
        if (at != std::string_view::npos) {
            // substr throws when its start lies past the end. A line that stops right after the
            // equals sign has 20 characters against an offset of 21, so it takes the empty name
            // instead.
            std::string_view name =
                at + kFileNameOffset <= line.size() ? line.substr(at + kFileNameOffset) : "";
            // fgets leaves the line ending in the buffer, and it would otherwise become part of
            // the path.
            m_ProductionSettingsPath = m_ProgramFolder + NativePath(Without(name, '\r', '\n'));
        }
    }
    // A file that opens but cannot be read (a folder on Linux) counts as
    // unreadable and is replaced like a missing one.
    const bool unreadable = std::ferror(f) != 0;
    // Closed before the rewrite, because WriteDefaultModeFile opens the same path again and
    // truncates it.
    std::fclose(f);
    if (invalid || unreadable) WriteDefaultModeFile();
}

// Creates the files folder if that is what is missing, and tries the file once more. ReadModeFile
// ignores the result: a failure is shown, and the program goes on with the mode and path it has.
bool CProgramConfig::WriteDefaultModeFile() {
    const std::string path = ModeFilePath();
    // Binary mode keeps the text's own \r\n; text mode on Windows would add a second \r to each
    // line.
    std::FILE* f = OpenFile(path.c_str(), "wb");
    if (!f) {
        std::error_code ec;
        if (!std::filesystem::is_directory(PathFromUtf8(FilesFolder()), ec) &&
            !std::filesystem::create_directory(PathFromUtf8(FilesFolder()), ec)) {
            Show(TrCp("core", "Ошибка создания папки 'files'"));
            return false;
        }
        f = OpenFile(path.c_str(), "wb");
        if (!f) {
            Show(Fill(TrCp("core", "Ошибка создания файла %1"), {path}));
            return false;
        }
    }
    std::fputs(kDefaultModeFile, f);
    std::fclose(f);
    return true;
}

// The key names must match those in ReadKeys letter for letter, or a saved value is not found at
// the next start.
void CProgramConfig::WritePortKeys() {
    IConfigStore& s = *m_Store;
    const std::string sec = kConfigSection;
    s.SetInt(sec, "ComPort", m_Link.ComPort);
    s.SetInt(sec, "BaudRate", m_Link.BaudRate);
    s.SetInt(sec, "ByteSize", m_Link.ByteSize);
    s.SetInt(sec, "StopBits", m_Link.StopBits);
    s.SetInt(sec, "Parity", m_Link.Parity);
    s.SetInt(sec, "RTSControl", m_Link.RTSControl);
    s.SetInt(sec, "DTRControl", m_Link.DTRControl);
    s.SetInt(sec, "m_TimeOut", m_Link.m_TimeOut);
    s.SetString(sec, "PortName", m_Link.PortName);
}

// Leaves BaudRate out on purpose of keeping the stored speed: in production mode m_Link holds the
// forced 115200, which WritePortKeys would save over it.
void CProgramConfig::WriteProdPortKey() {
    m_Store->SetInt(kConfigSection, "ComPort", m_Link.ComPort);
    m_Store->SetString(kConfigSection, "PortName", m_Link.PortName);
}

void CProgramConfig::WriteControllerKeys() {
    IConfigStore& s = *m_Store;
    // The store takes signed numbers, so 0xFFFFFFFF is saved as -1 and the cast in ReadKeys
    // restores it.
    s.SetInt(kConfigSection, "m_Address", static_cast<int32_t>(m_Link.m_Address));
    s.SetInt(kConfigSection, "m_VortaThroughAddr", static_cast<int32_t>(m_Link.m_VortaThroughAddr));
    s.SetInt(kConfigSection, "m_NoVorta", m_Link.m_NoVorta);
}

void CProgramConfig::WriteProfileKeys() {
    m_Store->SetInt(kConfigSection, "ProfileType", m_Values.ProfileType);
    m_Store->SetString(kConfigSection, "ProfileFileName", m_Values.ProfileFileName);
}

void CProgramConfig::WriteManyPhonesCheck() {
    m_Store->SetInt(kConfigSection, "ManyPhonesCheck", m_Values.ManyPhonesCheck);
}
void CProgramConfig::WritePhoneNumber() {
    m_Store->SetString(kConfigSection, "PhoneNumber", m_Values.PhoneNumber);
}
void CProgramConfig::WriteWaitTimes() {
    m_Store->SetInt(kConfigSection, "ConnectWaitAnsTime", m_Values.ConnectWaitAnsTime);
    m_Store->SetInt(kConfigSection, "WaitAnsTime", m_Values.WaitAnsTime);
}
void CProgramConfig::WritePeriodicRead() {
    m_Store->SetInt(kConfigSection, "WritePrdReadIntgrBufInFile",
                    m_Values.WritePrdReadIntgrBufInFile);
    m_Store->SetInt(kConfigSection, "ReadIntrgBufPeriod", m_Values.ReadIntrgBufPeriod);
}
void CProgramConfig::WriteLastSymbol() {
    m_Store->SetInt(kConfigSection, "LastSymbol", m_Values.LastSymbol);
}
void CProgramConfig::WritePhoneNumbersFileName() {
    m_Store->SetString(kConfigSection, "PhoneNumbersFileName", m_Values.PhoneNumbersFileName);
}
void CProgramConfig::WriteVerifyWrites() {
    m_Store->SetInt(kConfigSection, "VerifyWrites", m_Values.VerifyWrites);
}

// ---- Port dialogs ---------------------------------------------------------

namespace {

// Each entry pairs the text with its value. The order matters, because positions are counted in
// it: a speed inserted before 115200 would shift the fallback position 12 in kLists.
constexpr PortListEntry kSpeeds[] = {
    {"110", 110},     {"300", 300},       {"600", 600},       {"1200", 1200},
    {"2400", 2400},   {"4800", 4800},     {"9600", 9600},     {"14400", 14400},
    {"19200", 19200}, {"38400", 38400},   {"56000", 56000},   {"57600", 57600},
    {"115200", 115200}, {"128000", 128000}, {"256000", 256000}};
constexpr PortListEntry kDataBits[] = {{"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
// The values are codes and not the numbers in the labels: "1" is 0 and "1.5" is 1.
constexpr PortListEntry kStopBits[] = {{"1", 0}, {"1.5", 1}, {"2", 2}};
// Sorted by label, so position and value differ: "No parity" stands at position 2 and has value 0.
constexpr PortListEntry kParity[] = {
    {"Even", 2}, {"Mark", 3}, {"No parity", 0}, {"Odd", 1}, {"Space", 4}};
constexpr PortListEntry kRts[] = {{"DISABLE", 0}, {"ENABLE", 1}, {"HANDSHAKE", 2}, {"TOGGLE", 3}};
constexpr PortListEntry kDtr[] = {{"DISABLE", 0}, {"ENABLE", 1}, {"HANDSHAKE", 2}};

// The count is deduced from the array, so adding an entry needs no second change. The result
// refers to the array, which therefore has to be static.
template <std::size_t N>
constexpr PortList MakeList(const PortListEntry (&e)[N], int fallback) {
    return PortList{e, static_cast<int>(N), fallback};
}

// PortListOf indexes this table by PortField's value without a check, so the order must follow
// that enum. The second argument is a position, not a value: the fallbacks are 115200, 8 data
// bits, 1 stop bit, no parity, and ENABLE for both RTS and DTR.
constexpr PortList kLists[] = {
    MakeList(kSpeeds, 12), MakeList(kDataBits, 4), MakeList(kStopBits, 0),
    MakeList(kParity, 2),  MakeList(kRts, 1),      MakeList(kDtr, 1)};

}  // namespace

const PortList& PortListOf(PortField field) { return kLists[static_cast<int>(field)]; }

// Returns a position in the list. A value not listed selects the fallback, so a speed of 12345
// gives position 12, which is 115200.
int PresetPosition(PortField field, int32_t value) {
    const PortList& l = PortListOf(field);
    for (int i = 0; i < l.count; ++i)
        if (l.entries[i].value == value) return i;
    return l.fallback;
}

// Position 0 stands for port 1 and also for numbers out of range; port 5 gives 4.
int PortPresetFull(int32_t comPort) {
    return comPort >= 2 && comPort <= kComPortCount ? comPort - 1 : 0;
}

// Differs from PortPresetFull out of range: 0 gives -1 here, so a caller can tell an unusable
// number from port 1, which gives 0.
int PortPresetProduction(int32_t comPort) {
    return comPort >= 1 && comPort <= kComPortCount ? comPort - 1 : -1;
}

// Accepts 0 to 10000000 inclusive, which also keeps the cast to a signed number within range. On
// failure the value is left untouched.
bool ParseTimeOut(std::string_view text, int32_t& value) {
    uint32_t v = 0;
    if (!ParseU32(text, v) || v > 10000000u) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Accepts decimal digits alone, so a sign, a hex prefix or a blank inside the number fails.
// 4294967295 passes and 4294967296 does not; the output is written only on success.
bool ParseU32(std::string_view text, uint32_t& value) {
    // Blanks around the number are allowed, as the dialog fields allow them.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return false;
    // Sixty-four bits leave room for one more digit after the largest accepted value, so the range
    // check can follow the multiplication.
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 0xFFFFFFFFull) return false;  // stop before the sum can wrap
    }
    value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace zentavo
