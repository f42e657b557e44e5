/*
 * Decides which groups of the settings tree are enabled, as a list of group numbers taken from a
 * built-in profile or a profile file. BuildProfile picks the source by m_ProfileType and fills
 * m_List; the tree then asks about single groups through Gate. ProfileItemTable ties a file key to
 * a group number and drives both ProfileText and ParseProfileText, so a list that is saved and
 * loaded again comes back in table order and holds only groups the table knows.
 */
#include "storage/profile.h"

#include <algorithm>

#include "base/translate.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"
#include "storage/ini_file.h"

namespace zentavo {

// The row order is the order of the keys in the file and of the parsed list, and it is not
// numeric: 224 follows 32. The number of rows must equal kProfileItemRows; a row too few would
// leave an entry with null texts that ProfileText and ParseProfileText would then use.
const std::array<ProfileItemRow, kProfileItemRows> ProfileItemTable = {{
    {1, "ModemRestartPeriodMinutes", ZENTAVO_TR_NOOP("core", "Период перезапуска модема")},
    {2, "GSMInactivityTimeoutMinutes",
     ZENTAVO_TR_NOOP("core", "Таймаут на отсутствие передачи данных по GSM-соединению (в минутах, 0 - не используется)")},
    {3, "TCPMode",
     ZENTAVO_TR_NOOP("core", "Режим использования TCP для передачи данных (разрешено/запрещено)")},
    {4, "OfficePhoneNumber",
     ZENTAVO_TR_NOOP("core", "Телефонный номер диспетчерской, возможные символы: '+','0'-'9'")},
    {5, "TcpServerRestartMinutes",
     ZENTAVO_TR_NOOP("core", "Период перезапуска TCP-сервера (в минутах)")},
    {6, "TCPInactivityTimeoutMinutes",
     ZENTAVO_TR_NOOP("core", "Таймаут на отсутствие передачи данных по TCP-соединению (в минутах, 0 - не используется)")},
    {7, "ApnParameters", ZENTAVO_TR_NOOP("core", "APN-параметры")},
    {11, "IPBytes", ZENTAVO_TR_NOOP("core", "Текущий IP-адрес")},
    {12, "TCPPort", ZENTAVO_TR_NOOP("core", "Номер серверного TCP-порта")},
    {13, "SMSCenterAddr",
     ZENTAVO_TR_NOOP("core", "Телефонный номер SMS-центра, возможные символы: '+','0'-'9'")},
    {14, "ATExchangeMode",
     ZENTAVO_TR_NOOP("core", "Режим передачи AT-команд в модем (разрешено/запрещено)")},
    {15, "TimeoutsChangeMode",
     ZENTAVO_TR_NOOP("core", "Режим изменения таймаутов связи с модемом (разрешено/запрещено)")},
    {16, "StandardReadTimeouts", ZENTAVO_TR_NOOP("core", "Cтандартные таймауты чтения данных")},
    {19, "TCPReadTimeouts", ZENTAVO_TR_NOOP("core", "Таймауты чтения данных по TCP-соединению")},
    {22, "PeriodicSmsParams", ZENTAVO_TR_NOOP("core", "Параметры периодической СМС")},
    {26, "NoPowerSms",
     ZENTAVO_TR_NOOP("core", "Параметры SMS, которое передается при переключении питания на аккумулятор")},
    {32, "TCPClientParams", ZENTAVO_TR_NOOP("core", "Параметры для настройки TCP клиента")},
    {224, "SelectedTCPClientParams",
     ZENTAVO_TR_NOOP("core", "Параметры для настройки нескольких соединений для TCP клиента")},
    {44, "ConnectionStatus", ZENTAVO_TR_NOOP("core", "Текущее и прежнее состояние соединения")},
    {47, "WhitePhoneNumList", ZENTAVO_TR_NOOP("core", "Список разрешённых телефонов")},
    {56, "WhiteIpAddressNumList", ZENTAVO_TR_NOOP("core", "Список разрешённых IP адресов")},
    {65, "CsqParams", ZENTAVO_TR_NOOP("core", "Параметры качества связи")},
    {68, "GetModemId", ZENTAVO_TR_NOOP("core", "Запрос идентификатора модема")},
    {71, "AdditionalProtocolType",
     ZENTAVO_TR_NOOP("core", "Выбор дополнительного протокола обмена")},
    {72, "ComPortParam",
     ZENTAVO_TR_NOOP("core", "Параметры настройки порта для прозрачного режима")},
    {73, "Ethernet", ZENTAVO_TR_NOOP("core", "Параметры для настройки Ethernet")},
    {94, "OstrelProtocolParams", ZENTAVO_TR_NOOP("core", "Параметры протокола обмена Ostrel")},
    {97, "DiscrInpIntrptMaskList",
     ZENTAVO_TR_NOOP("core",
                     "Массив с масками настройки входов, с которых будет проводится внеочередная "
                     "передача данных с плат дискретных входов (1-передавать, 0-нет)")},
    {113, "AlarmSmsSettings",
     ZENTAVO_TR_NOOP("core", "Параметры SMS, которое передается при возникновении аварийного события")},
    {177, "WiFiSettings", ZENTAVO_TR_NOOP("core", "Параметры для настройки Wi-Fi модема")},
    {191, "WiFiStationModeParams",
     ZENTAVO_TR_NOOP("core", "Параметры настройки режима \"Station mode\" Wi-Fi модема")},
    {204, "WiFiSoftAPModeParams",
     ZENTAVO_TR_NOOP("core", "Настройка параметров режима \"SoftAP\" Wi-Fi модема")},
}};

namespace {

struct BuiltIn {
    const char* m_Name;  // UTF-8 here, shown through TrCp("core", …)
    std::vector<int32_t> m_List;
};

const std::array<BuiltIn, kBuiltInProfiles>& BuiltIns() {
    // The position in this array is the profile type, so type 4 is the Ethernet board with groups
    // 1, 6, 44, 56, 68, 71, 72 and 73. Reordering the entries would give existing type numbers
    // another list. Numbers such as 92 or 258 have no row in ProfileItemTable and so cannot pass
    // through a profile file.
    static const std::array<BuiltIn, kBuiltInProfiles> lists = {{
        {ZENTAVO_TR_NOOP("core", "Все команды"),
         {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 19, 22, 26, 32, 224, 44, 47, 56, 65, 68,
          71, 72, 73, 191, 204, 92, 93, 94, 97, 113, 177, 258, 272, 277, 282}},
        {ZENTAVO_TR_NOOP("core", "GSM модем Ostrel"),
         {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 19, 22, 26, 32, 44, 47, 56, 65, 68, 71, 72,
          113}},
        {ZENTAVO_TR_NOOP("core", "GSM модем Ostrel (несколько соединений)"),
         {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 19, 22, 26, 224, 44, 47, 56, 65, 68, 71,
          72, 113}},
        {ZENTAVO_TR_NOOP("core", "GSM модем Старый Umbra"),
         {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 19, 22, 26, 32, 44, 47, 56, 71, 92, 93, 94,
          97}},
        {ZENTAVO_TR_NOOP("core", "Плата Ethernet"), {1, 6, 44, 56, 68, 71, 72, 73}},
        {ZENTAVO_TR_NOOP("core", "Плата Ethernet (несколько соединений)"),
         {1, 6, 44, 56, 68, 71, 72, 258, 272, 277, 282}},
        {ZENTAVO_TR_NOOP("core", "Плата Wi-Fi"),
         {1, 14, 15, 16, 19, 44, 68, 71, 72, 177, 191, 204}},
    }};
    return lists;
}

// A decimal integer from the start of the value; no number reads as 0.
long LeadingNumber(std::string_view s) {
    std::size_t p = 0;
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
    bool neg = false;
    // One sign is accepted, and reading stops at the first character that is not a digit: "1 ; on"
    // gives 1, "-1" gives -1 and "yes" gives 0.
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) neg = s[p++] == '-';
    long v = 0;
    for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p) {
        // Testing before the multiplication keeps v in range where long has 32 bits: the largest v
        // let through is 100000000, which grows to 1000000009 at most.
        if (v > 100000000L) return 0;  // far beyond any flag: not 1
        v = v * 10 + (s[p] - '0');
    }
    return neg ? -v : v;
}

}  // namespace

const std::vector<int32_t>& BuiltInProfileList(int type) {
    // The function returns a reference, so types outside 0..6, the file profile among them, need
    // an empty list that outlives the call.
    static const std::vector<int32_t> kNone;
    if (type < 0 || type >= kBuiltInProfiles) return kNone;
    return BuiltIns()[static_cast<std::size_t>(type)].m_List;
}

std::string BuiltInProfileName(int type) {
    if (type < 0 || type >= kBuiltInProfiles) return {};
    return TrCp("core", BuiltIns()[static_cast<std::size_t>(type)].m_Name);
}

std::string ProfileText(const std::vector<int32_t>& list) {
    std::string out = Utf8ToCp1251("; Настройка профиля команд программы настройки GSM модема");
    out += "\r\n[Profile]\r\n\r\n";
    // Walks the table rather than the list, so disabled groups are written too, as "=0", and the
    // user finds all the keys in the file ready to edit.
    for (const auto& row : ProfileItemTable) {
        const bool on = std::find(list.begin(), list.end(), row.m_GroupId) != list.end();
        out += "; " + Utf8ToCp1251(row.m_Name) + "\r\n";
        out += row.m_Key;
        out += on ? "=1\r\n\r\n" : "=0\r\n\r\n";
    }
    return out;
}

std::vector<int32_t> ParseProfileText(std::string_view text) {
    IniFile ini;
    ini.Parse(text);
    std::vector<int32_t> list;
    // A key missing from the file reads as "0" and leaves its group off. Only the number 1
    // enables: "1", "+1" and "01" do, "2" does not.
    for (const auto& row : ProfileItemTable)
        if (LeadingNumber(ini.Get("Profile", row.m_Key, "0")) == 1) list.push_back(row.m_GroupId);
    return list;
}

bool Profile::ProfileAllows(int groupId) const {
    return std::find(m_List.begin(), m_List.end(), groupId) != m_List.end();
}

GroupGate Profile::Gate() const {
    // The gate holds a pointer to this profile, not a copy of its list. It follows later changes
    // of m_List, but the profile must outlive it and stay at the same address.
    return [this](int groupId) { return ProfileAllows(groupId); };
}

void Profile::BuildProfile(IHost* host) {
    // If the file cannot be read, the type stays kFileProfile and the list keeps its earlier
    // content; the caller learns of it through host and m_Message.
    if (m_ProfileType == kFileProfile) {
        LoadProfileFile(m_ProfileFileName, host);
        return;
    }
    // An unknown stored type falls back to the full tree rather than a bare root.
    if (m_ProfileType < 0 || m_ProfileType > kFileProfile) m_ProfileType = 0;
    m_List = BuiltInProfileList(m_ProfileType);
}

bool Profile::LoadProfileFile(const std::string& path, IHost* host) {
    std::string bytes, why;
    if (!ReadWholeFile(path, bytes, why)) {
        m_Message = FillFileMessage(TrCp("core", "Ошибка открытия файла %1 - %2"), path, why);
        if (host) host->ShowMessage(m_Message, MsgIcon::Error);
        return false;
    }
    // Only a failed read counts as an error. A text without a [Profile] section parses to an empty
    // list, which disables all groups.
    m_List = ParseProfileText(bytes);
    return true;
}

bool Profile::SaveProfileFile(const std::string& path, IHost* host) {
    std::string why;
    std::vector<int32_t> enabled;
    // Collecting through the table puts the groups in table order and leaves out those without a
    // row there.
    for (const auto& row : ProfileItemTable)
        if (ProfileAllows(row.m_GroupId)) enabled.push_back(row.m_GroupId);
    if (!WriteFileAtomic(path, ProfileText(enabled), why)) {
        m_Message = FillFileMessage(TrCp("core", "Ошибка открытия файла %1 - %2"), path, why);
        if (host) host->ShowMessage(m_Message, MsgIcon::Error);
        return false;
    }
    return true;
}

}  // namespace zentavo
