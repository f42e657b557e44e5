/*
 * Turns the parsed options into what the commands work with: the files folder, link settings, a
 * list of ports, a profile, and a settings tree reset for that profile. LoadProfileTree relies on
 * LoadProfile; the other functions are independent.
 */
#include "options.h"

#include <algorithm>

#include "platform.h"

namespace zentavo::cli {

std::string FilesFolder(const Options& o) {
    // Joined without a slash, as the program folder already ends with its separator.
    return o.m_FilesDir.empty() ? o.m_ProgramFolder + "files" : o.m_FilesDir;
}

// The port comes from the argument and not from o.m_Port, so one set of options can serve several
// ports.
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

bool SplitPorts(const std::string& text, std::vector<std::string>& ports, std::string& error) {
    ports.clear();
    std::size_t from = 0;
    for (;;) {
        // Without a further comma the item runs to the end. "A,B" gives commas at 1 and 3; "A,"
        // leaves an empty last item and is refused, as is an empty text.
        const std::size_t comma = std::min(text.find(',', from), text.size());
        std::string port = text.substr(from, comma - from);
        if (port.empty()) {
            error = "неверный список портов: " + text;
            return false;
        }
        for (const std::string& p : ports) {
            if (p == port) {
                error = "порт " + port + " указан дважды";
                return false;
            }
        }
        ports.push_back(std::move(port));
        if (comma == text.size()) return true;
        from = comma + 1;
    }
}

bool LoadProfile(const Options& o, IHost& host, Profile& profile) {
    // Not identified yet (produce identifies the board itself): all commands.
    profile.m_ProfileType = o.m_Profile == kAutoProfile ? 0 : o.m_Profile;
    if (o.m_Profile == kFileProfile) return profile.LoadProfileFile(o.m_ProfileFile, &host);
    profile.BuildProfile(&host);
    return true;
}

bool LoadProfileTree(const Options& o, IHost& host, SettingsTree& tree) {
    Profile profile;
    // On failure the caller's tree stays untouched.
    if (!LoadProfile(o, host, profile)) return false;
    tree.ResetForProfile(profile.Gate());
    return true;
}

}  // namespace zentavo::cli
