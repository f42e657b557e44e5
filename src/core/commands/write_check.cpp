#include "commands/write_check.h"

#include <algorithm>
#include <iterator>

#include "base/translate.h"
#include "params/cp1251.h"
#include "params/value_format.h"
#include "storage/settings_diff.h"

namespace zentavo {

namespace {

struct SkipRow {
    int paramId;
    CheckSkip why;
};

// Written fields that a read-back cannot confirm.
constexpr SkipRow kSkips[] = {
    // The board has no read command for the SMS centre number.
    {13, CheckSkip::NoReadBack},
    // The installed-boards mask is read with the discrete-input masks but
    // never sent with them.
    {112, CheckSkip::NotWritten},
};

}  // namespace

CheckSkip WriteCheckSkip(int paramId) {
    for (const SkipRow& s : kSkips)
        if (s.paramId == paramId) return s.why;
    return CheckSkip::None;
}

HandlerOutcome CheckWritten(CBoardCommands& commands, SettingsImage& image,
                 const std::vector<WriteCheckRow>& rows, IHost& host,
                 std::vector<WriteDifference>& out) {
    out.clear();
    std::vector<int> blocks;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int g = rows[i].m_GroupId;
        if (i > 0 && g == rows[i - 1].m_GroupId) continue;
        if (CBoardCommands::HasHandler(g, true) && CBoardCommands::HasHandler(g, false))
            blocks.push_back(g);
    }
    const SettingsImage written = image;
    struct KeepWritten {
        SettingsImage& image;
        const SettingsImage& written;
        ~KeepWritten() { image = written; }
    } keep{image, written};

    const int total = static_cast<int>(blocks.size());
    host.ProgressTitle(TrCp("core", "Проверка записи"));
    host.Progress(0, total);
    for (int i = 0; i < total; ++i) {
        HandlerOutcome r = commands.Run(blocks[static_cast<std::size_t>(i)], true);
        if (r.Failed()) return r;
        host.Progress(i + 1, total);
    }

    // FromImage may clamp a field in place: compare on copies.
    SettingsImage before = written;
    SettingsImage after = image;
    for (const WriteCheckRow& row : rows) {
        if (!HasConversion(row.m_ParamId) || WriteCheckSkip(row.m_ParamId) != CheckSkip::None)
            continue;
        if (std::find(blocks.begin(), blocks.end(), row.m_GroupId) == blocks.end()) continue;
        std::string w = ConvertValue(before, ConvertDir::FromImage, row.m_ParamId);
        std::string b = ConvertValue(after, ConvertDir::FromImage, row.m_ParamId);
        if (w == b) continue;
        if (IsSecretParam(row.m_ParamId)) w = b = SecretMask();
        out.push_back({row.m_Name, std::move(w), std::move(b)});
    }
    return {HandlerResult::Done, {}};
}

std::string WriteDifferencesText(const std::vector<WriteDifference>& diffs) {
    std::string text = Fill(TrCp("core", "Проверка записи: считанные из модема значения "
                                         "отличаются от записанных (%1):"),
                            {std::to_string(diffs.size())});
    const std::string row = TrCp("core", "\n%1: записано \"%2\", считано \"%3\"");
    for (const WriteDifference& d : diffs) text += Fill(row, {d.m_Name, d.m_Written, d.m_ReadBack});
    return text;
}

// The group run's log line: its words are the log's, whatever the window's
// language.
std::string WriteDifferencesLine(const std::vector<WriteDifference>& diffs) {
    // The literal is UTF-8 and the names are Windows-1251, so the heading is converted before they
    // are joined.
    std::string line = Utf8ToCp1251("проверка записи: не совпали значения: ");
    for (std::size_t i = 0; i < diffs.size(); ++i) line += (i ? ", " : "") + diffs[i].m_Name;
    return line;
}

}  // namespace zentavo
