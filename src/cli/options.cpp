#include "options.h"

#include "platform.h"

namespace zentavo::cli {

std::string FilesFolder(const Options& o) {
    return o.m_FilesDir.empty() ? o.m_ProgramFolder + "files" : o.m_FilesDir;
}

LinkSettings LinkOf(const Options& o, const std::string& port) {
    LinkSettings link;
    link.PortName = PortNameOf(port);
    link.BaudRate = o.m_Baud;
    link.m_TimeOut = o.m_TimeOut;
    link.m_Address = o.m_Address;
    link.m_VortaThroughAddr = o.m_Through;
    link.m_NoVorta = o.m_Direct ? 1 : 0;
    return link;
}

bool LoadProfile(const Options& o, IHost& host, Profile& profile) {
    profile.m_ProfileType = o.m_Profile;
    if (o.m_Profile == kFileProfile) return profile.LoadProfileFile(o.m_ProfileFile, &host);
    profile.BuildProfile(&host);
    return true;
}

bool LoadProfileTree(const Options& o, IHost& host, SettingsTree& tree) {
    Profile profile;
    if (!LoadProfile(o, host, profile)) return false;
    tree.ResetForProfile(profile.Gate());
    return true;
}

}  // namespace zentavo::cli
