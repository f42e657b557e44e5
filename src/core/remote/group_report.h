#pragma once
// The group run's report for scripts: one CSV row per number (RFC 4180,
// UTF-8, CR LF): number, calls made, result, the last error text, the local
// time of the last attempt. Only what the run logged goes in: numbers,
// modem answers and error texts, never a setting's value.
#include <string>
#include <vector>

#include "remote/group_run.h"

namespace zentavo {

// "written", "board errors", "call failed", "exchange failed", "stopped", "not dialled".
const char* NumberResultName(NumberResult r);

// The header row and one row per record, in the order given.
std::string GroupReportCsv(const std::vector<NumberRecord>& records);

}  // namespace zentavo
