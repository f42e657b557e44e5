// zentavo-cli diff: two settings files, or the board against a file.
#include <cstdio>
#include <iostream>

#include "board_line.h"
#include "cli_json.h"
#include "commands.h"
#include "commands/settings_jobs.h"
#include "exit_codes.h"
#include "hints.h"
#include "params/cp1251.h"
#include "stderr_host.h"
#include "storage/settings_diff.h"
#include "storage/settings_file.h"

namespace zentavo::cli {

namespace {

// A file as a whole image: the keys it lacks at their defaults.
bool LoadImage(const std::string& path, IHost& host, SettingsImage& image) {
    image.SetDefaults();
    return LoadSettingsFile(path, image, nullptr, &host, true);
}

// One line a key: section, key, first value, second value, tab-separated;
// or, with --json, one document.
int Print(const Options& o, const std::vector<SettingsDifference>& diffs) {
    if (o.m_Json) {
        const int written = WriteJson(o, DiffJson(diffs));
        return written != kExitOk ? written : diffs.empty() ? kExitOk : kExitDiffer;
    }
    for (const SettingsDifference& d : diffs)
        std::cout << d.m_Section << '\t' << d.m_Key << '\t' << Cp1251ToUtf8(d.m_Here) << '\t'
                  << Cp1251ToUtf8(d.m_There) << '\n';
    std::cout << std::flush;
    if (!std::cout) {
        std::cerr << "Ошибка записи в файл <stdout>\n";
        return kExitFile;
    }
    return diffs.empty() ? kExitOk : kExitDiffer;
}

}  // namespace

int RunDiff(const Options& o) {
    StderrHost host(o);
    SettingsImage file;
    // The file first: one that cannot be read sends nothing.
    if (!LoadImage(o.m_File, host, file)) return kExitFile;
    if (!o.m_DiffBoard) {
        SettingsImage other;
        if (!LoadImage(o.m_DiffOther, host, other)) return kExitFile;
        return Print(o, DiffSettings(file, other, o.m_ShowSecrets));
    }

    SettingsTree tree;
    if (!LoadProfileTree(o, host, tree)) return kExitFile;
    BoardLine line(host);
    if (int failed = kExitOpen; !line.Open(o, failed)) return failed;
    CComPort& port = line.m_Port;
    JobRunner& runner = line.m_Runner;
    SettingsBoard board(port, tree);
    const JobResult r = runner.Run(ReadAllJob{board});
    if (r != JobResult::Done) SayHint(port.LastFailure(), o.m_Simulate ? std::string() : o.m_Port);
    int status = ExitOf(r, board.BoardErrorCount() > 0);
    line.Finish(status);
    if (r != JobResult::Done) return status;
    // Only what the profile's tree holds came from the board.
    std::vector<int> rows;
    for (int i = 0; i < tree.RowCount(); ++i)
        if (const ParamItem* item = ParamTree::ItemOf(tree.NodeAtRow(i)))
            rows.push_back(item->m_ParamId);
    const int printed = Print(o, DiffSettings(tree.m_Image, file, o.m_ShowSecrets, &rows));
    return status != kExitOk && printed != kExitFile ? status : printed;
}

}  // namespace zentavo::cli
