/*
 * Keeps the settings page's phone list, group log and run state in step with the stored
 * configuration. StartUp comes first: it takes the stored mode, puts up the placeholder rows and,
 * with the mode on, loads the stored list over them. OpenList and SaveList both record the path
 * before they touch the file, and turn the outcome into a box. ToggleMode and RequestStop depend
 * on the shared run state and return false when it does not allow them.
 */
#include "remote/group_setup.h"

#include "params/cp1251.h"
#include "remote/group_run.h"
#include "remote/phone_list.h"

namespace zentavo {

CGroupSetup::CGroupSetup(CProgramConfig& config, CGroupLog::Clock clock,
                         const std::string& logPrefix)
    : m_Log(logPrefix.empty() ? config.LogFileBase("LoadManyModemSettings") : logPrefix,
            std::move(clock)),
      m_Rows(PhonePlaceholderRows()),
      m_Config(config) {}

std::string CGroupSetup::ListPath() const {
    // The key holds the name as the configuration keeps every text.
    return Cp1251ToUtf8(m_Config.m_Values.PhoneNumbersFileName);
}

void CGroupSetup::StorePath(const std::string& path) {
    m_Config.m_Values.PhoneNumbersFileName = Utf8ToCp1251(path);
    m_Config.WritePhoneNumbersFileName();
}

bool CGroupSetup::LoadList(const std::string& path, std::string& message) {
    // A failed load leaves m_Rows as it was, so the page keeps its former rows and nothing is
    // logged here.
    if (!LoadPhoneList(path, m_Rows, message)) return false;
    m_Log.Log(PhoneListLoadedText(path));
    for (std::size_t i = 0; i < m_Rows.size(); ++i)
        if (!IsPhoneNumber(m_Rows[i])) m_Log.Log(PhoneRowWarningText(i, m_Rows[i]));
    return true;
}

void CGroupSetup::StartUp() {
    const bool on = m_Config.GroupModeStored();
    m_Log.SetEnabled(on);
    m_Rows = PhonePlaceholderRows();
    if (!on) return;
    std::string message;  // a list that does not load leaves the placeholders
    LoadList(ListPath(), message);
    m_Log.Log(GroupModeOnText());
}

bool CGroupSetup::ToggleMode() {
    if (!m_State.IsIdle()) return false;
    const bool on = !m_Config.GroupModeStored();
    m_Config.m_Values.ManyPhonesCheck = on ? 1 : 0;
    // The log is switched before the mode line is written, because the line is only taken while
    // the log is on.
    m_Log.SetEnabled(on);
    if (on) m_Log.Log(GroupModeOnText());
    m_State.Finish();
    m_Config.WriteManyPhonesCheck();
    return true;
}

GroupBox CGroupSetup::OpenList(const std::string& path) {
    // Stored before the load, so the path stays configured even when the file cannot be read.
    StorePath(path);
    std::string message;
    if (!LoadList(path, message)) return {message, MsgIcon::Error};
    return {PhoneListLoadedBox(path), MsgIcon::Information};
}

GroupBox CGroupSetup::SaveList(const std::string& path, const std::vector<std::string>& rows) {
    StorePath(path);
    std::string message;
    if (!SavePhoneList(path, rows, message)) return {message, MsgIcon::Error};
    m_Log.Log(PhoneListSavedText(path));
    return {PhoneListSavedBox(path), MsgIcon::Information};
}

bool CGroupSetup::RequestStop() {
    if (!m_State.RequestStop()) return false;
    m_Log.Log(GroupStopAskedText());
    return true;
}

}  // namespace zentavo
