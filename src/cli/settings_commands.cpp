// zentavo-cli read-all, write-all, read, write and control: the settings
// jobs of the window's buttons, a settings file in or out.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board_line.h"
#include "cli_json.h"
#include "commands.h"
#include "commands/settings_jobs.h"
#include "exit_codes.h"
#include "hints.h"
#include "params/cp1251.h"
#include "platform.h"
#include "stderr_host.h"
#include "storage/profile.h"
#include "storage/settings_file.h"

namespace zentavo::cli {

namespace {

// The tree row of the options' group; -1 (told) when the profile lacks it
// or it has no command the way asked.
int GroupRow(const Options& o, SettingsTree& tree) {
    int row = -1;
    for (int r = 0; r < tree.RowCount() && row < 0; ++r) {
        const ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(r));
        if (item && item->m_GroupId == o.m_GroupId) row = r;
    }
    const bool read = o.m_Command == Command::Read;
    if (row < 0 || !CBoardCommands::HasHandler(o.m_GroupId, read)) {
        Say("группа " + std::to_string(o.m_GroupId) +
            (row < 0 ? " отсутствует в профиле" :
             read ? " не имеет команды чтения" : " не имеет команды записи"));
        return -1;
    }
    return row;
}

// The image read, as a settings file: to -o, or to standard output ("-o -"
// too): its exact bytes when redirected, in UTF-8 on a terminal.
int WriteOut(const Options& o, SettingsTree& tree) {
    if (o.m_Output.empty() || o.m_Output == "-") {
        std::string text = SettingsText(tree.m_Image);
        if (StandardOutputIsTerminal()) text = Cp1251ToUtf8(text);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            Say(std::string("Ошибка записи в файл <stdout> - ") + std::strerror(errno));
            return kExitFile;
        }
        return kExitOk;
    }
    CSettingsFile file(tree.m_Image);
    if (!file.WriteSettingsText(o.m_Output)) {
        Say("Ошибка записи в файл " + o.m_Output + " - " + Cp1251ToUtf8(file.m_Message));
        return kExitFile;
    }
    return kExitOk;
}

// The ParamIds the board answered for: the profile's rows, or the group's.
std::vector<int> ReadParams(const Options& o, const SettingsTree& tree) {
    std::vector<int> ids;
    for (int i = 0; i < tree.RowCount(); ++i) {
        const ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(i));
        if (item && (o.m_Command == Command::ReadAll || item->m_GroupId == o.m_GroupId))
            ids.push_back(item->m_ParamId);
    }
    return ids;
}

}  // namespace

int RunSettings(const Options& given) {
    StderrHost host(given);
    Options o = given;
    const bool identify = o.m_Profile == kAutoProfile;
    const bool loadsFile = o.m_Command == Command::WriteAll || o.m_Command == Command::Write;
    const bool oneGroup = o.m_Command == Command::Read || o.m_Command == Command::Write;

    SettingsTree tree;
    if (!LoadProfileTree(o, host, tree)) return kExitFile;

    // A file to write is loaded before the port is touched: a bad file sends nothing.
    if (loadsFile && !LoadSettingsFile(o.m_File, tree.m_Image, &tree, &host, false)) return kExitFile;

    int row = -1;
    if (oneGroup && !identify) {
        row = GroupRow(o, tree);
        if (row < 0) return kExitUsage;
    }

    BoardLine line(host);
    if (int failed = kExitOpen; !line.Open(o, failed)) return failed;
    if (identify) {
        int type = 0;
        PortFailure failure = PortFailure::None;
        const AutoProfile found = IdentifyProfile(line.m_Link, host, type, failure);
        if (found != AutoProfile::Found) {
            int status = found == AutoProfile::OpenFailed ? kExitOpen : kExitNotFound;
            if (found == AutoProfile::OpenFailed)
                SayHint(failure, o.m_Simulate ? std::string() : o.m_Port);
            else
                Say("--profile auto: плата не найдена ни через системный блок, ни напрямую");
            line.Finish(status);
            return status;
        }
        if (!o.m_Quiet)
            Say("--profile auto: профиль " + std::to_string(type) + " (" +
                Cp1251ToUtf8(BuiltInProfileName(type)) + ")");
        o.m_Profile = type;
        if (!LoadProfileTree(o, host, tree)) return kExitFile;
        if (loadsFile && !LoadSettingsFile(o.m_File, tree.m_Image, &tree, &host, false))
            return kExitFile;
        if (oneGroup) {
            row = GroupRow(o, tree);
            if (row < 0) {
                int status = kExitUsage;
                line.Finish(status);
                return status;
            }
        }
    }
    JobRunner& runner = line.m_Runner;
    SettingsBoard board(line.m_Port, tree);
    board.m_VerifyWrites = o.m_Verify;

    JobResult r = JobResult::NothingToDo;
    std::string refusal;
    auto run = [&](SettingsJob&& job) {
        r = runner.Run(job);
        refusal = job.m_Refusal;
    };
    switch (o.m_Command) {
        case Command::ReadAll: run(ReadAllJob{board}); break;
        case Command::WriteAll: run(WriteAllJob{board}); break;
        case Command::Read: run(ReadSelectedJob{board, row}); break;
        case Command::Write: run(WriteSelectedJob{board, row}); break;
        case Command::Control: run(ControlJob{board, o.m_ControlRow}); break;
        default: return kExitUsage;  // not a settings command
    }
    // A window stops there without a box; a script still needs the reason.
    if (r == JobResult::Stopped && !refusal.empty()) Say(Cp1251ToUtf8(refusal));
    if (r != JobResult::Done)
        SayHint(line.m_Port.LastFailure(), o.m_Simulate ? std::string() : o.m_Port);
    int status = ExitOf(r, board.BoardErrorCount() > 0);
    line.Finish(status);
    if (r != JobResult::Done) return status;

    if (o.m_Command == Command::ReadAll || o.m_Command == Command::Read) {
        const int written =
            o.m_Json ? WriteJson(o, SettingsJson(tree.m_Image, ReadParams(o, tree), o.m_ShowSecrets))
                     : WriteOut(o, tree);
        if (written != kExitOk) return written;
    }
    return status;
}

}  // namespace zentavo::cli
