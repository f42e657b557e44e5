#pragma once
// Verify after write: the written blocks are read back and every field that
// was written is compared with what the board now holds. Fields the board
// cannot report, or reports from elsewhere than what was written, stand in
// a fixed table and are skipped.
//
//   std::vector<WriteCheckRow> rows = ...;      // the written rows, in tree order
//   std::vector<WriteDifference> diffs;
//   HandlerOutcome r = CheckWritten(commands, image, rows, host, diffs);  // port open, image as written
#include <string>
#include <vector>

#include "commands/board_commands.h"
#include "base/host.h"

namespace zentavo {

// A written row of the settings tree: its block, its value's ParamId and its name.
struct WriteCheckRow {
    int m_GroupId = 0;
    int m_ParamId = 0;
    std::string m_Name;  // Windows-1251
};

// A row whose value read back differs from the one written. Secrets are masked.
struct WriteDifference {
    std::string m_Name;
    std::string m_Written;
    std::string m_ReadBack;
};

// Why a written field is not compared; None: it is.
enum class CheckSkip { None, NoReadBack, NotWritten, NotEchoed };
CheckSkip WriteCheckSkip(int paramId);

// Reads back every block of `rows` that has a read handler (in row order,
// each run of equal GroupIds once) and compares the rows' values with the
// image as it stood before. The image is left as written. Progress goes to
// `host` under "Проверка записи". Returns Done when the read-back ran (the
// differences, if any, in `out`), or the outcome of the read that failed.
HandlerOutcome CheckWritten(CBoardCommands& commands, SettingsImage& image,
                 const std::vector<WriteCheckRow>& rows, IHost& host,
                 std::vector<WriteDifference>& out);

// The box text (Windows-1251): a heading, then one line per difference.
std::string WriteDifferencesText(const std::vector<WriteDifference>& diffs);
// The same on one line, names only (a log line).
std::string WriteDifferencesLine(const std::vector<WriteDifference>& diffs);

}  // namespace zentavo
