// zentavo-cli list: the settings groups (the numbers read and write take),
// the built-in profiles that hold each, and the control commands; from the
// program's own tables, without a line.
#include <cstdio>
#include <string>

#include "command_table.h"
#include "commands.h"
#include "commands/board_commands.h"
#include "exit_codes.h"
#include "params/cp1251.h"
#include "storage/profile.h"

namespace zentavo::cli {

namespace {

// The built-in profiles whose list holds the group, "0 1 4".
std::string ProfilesHolding(int32_t groupId) {
    std::string out;
    for (int type = 0; type < kBuiltInProfiles; ++type) {
        for (int32_t g : BuiltInProfileList(type)) {
            if (g != groupId) continue;
            out += (out.empty() ? "" : " ") + std::to_string(type);
            break;
        }
    }
    return out.empty() ? "-" : out;
}

}  // namespace

std::string ListText() {
    std::string out = "Группы настроек (read GROUPID, write GROUPID ФАЙЛ):\n"
                      "GROUPID\tкоманды\tпрофили\tимя\n";
    for (const ProfileItemRow& row : ProfileItemTable) {
        const bool read = CBoardCommands::HasHandler(row.m_GroupId, true);
        const bool write = CBoardCommands::HasHandler(row.m_GroupId, false);
        const std::string commands = read && write ? "read,write" : read ? "read" : write ? "write" : "-";
        out += std::to_string(row.m_GroupId) + "\t" + commands + "\t" + ProfilesHolding(row.m_GroupId) +
               "\t" + row.m_Name + "\n";
    }
    out += "\nПрофили (--profile N; auto - по плате):\n";
    for (int type = 0; type < kBuiltInProfiles; ++type)
        out += std::to_string(type) + "\t" + Cp1251ToUtf8(BuiltInProfileName(type)) + "\n";
    out += std::to_string(kFileProfile) + "\tпрофиль из файла --profile-file\n";
    out += "\nКоманды модему (control КОМАНДА):\n";
    for (const Choice& c : ControlWords()) out += std::string(c.word) + "\n";
    return out;
}

int RunList(const Options&) {
    const std::string text = ListText();
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return kExitFile;
    return kExitOk;
}

}  // namespace zentavo::cli
