#pragma once
// What zentavo-cli fleet prints of a store: JSON and CSV writers of its own
// (small enough not to need a library) and the line forms.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/fleet_types.h"

namespace zentavo::cli {

// A text as UTF-8: kept when it is UTF-8 already, else taken as Windows-1251
// (the core's own texts) and converted.
std::string AsUtf8(std::string_view text);

// `text` as a JSON string with its quotes: '"', '\\' and control characters
// escaped, UTF-8 kept, every byte that is not part of a UTF-8 character
// written as U+FFFD.
std::string JsonString(std::string_view text);

// A CSV field: in quotes (inner quotes doubled) when it holds a comma, a
// quote, CR or LF.
std::string CsvField(std::string_view text);

// Unix seconds as "2026-12-14T20:49:03Z"; empty for 0.
std::string UtcTime(int64_t seconds);

// The numbers of a run by the station and the modem of their last attempt,
// per state; numbers never called are in none. Stations and modems by name.
struct ModemCounts {
    std::string m_Modem;
    fleet::StateCounts m_Counts;
};
struct StationCounts {
    std::string m_Station;
    fleet::StateCounts m_Counts;
    std::vector<ModemCounts> m_Modems;
};
std::vector<StationCounts> CountByStation(const std::vector<fleet::NumberRow>& rows);

// fleet status: a line a station, then a line a modem indented, each with
// its numbers and the states that have any ("станция A: 12 (done 11, failed 1)").
std::string StationsText(const std::vector<StationCounts>& stations);

// fleet status --json: {"run": NAME, "numbers": [{"phone", "state",
// "attempts", "modem", "message"}, ...], "stations": [{"station", "numbers",
// "states": {STATE: N, ...}, "modems": [{"modem", "numbers", "states"}, ...]}, ...]}.
std::string StatusJson(const std::string& run, const std::vector<fleet::NumberRow>& rows);

// fleet export --json: the run and every number with its reason, station and time.
std::string ExportJson(const fleet::RunInfo& run, const std::vector<fleet::NumberRow>& rows);
// fleet export --csv and start --report: a header and one row a number, CR LF.
std::string ExportCsv(const std::vector<fleet::NumberRow>& rows);

// fleet history --json: a list of records, oldest first.
std::string HistoryJson(const std::vector<fleet::AttemptRecord>& records);
// fleet history: a line a record, then its changed keys indented.
std::string HistoryText(const std::vector<fleet::AttemptRecord>& records);

// The result of an attempt as printed: the state's name, and the reason
// after a slash ("failed/busy").
std::string ResultWord(fleet::NumberState state, fleet::FailReason reason);

}  // namespace zentavo::cli
