/*
 * Formats the group run's records as CSV text, converting numbers and error texts from
 * Windows-1251 to UTF-8 before Field decides on quoting.
 */
#include "remote/group_report.h"

#include "params/cp1251.h"
#include "storage/local_time.h"

namespace zentavo {

namespace {

// Quotes only where a comma, quote, CR or LF demands it, and doubles the inner quotes: say "hi"
// becomes "say ""hi""".
std::string Field(const std::string& utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

}  // namespace

const char* NumberResultName(NumberResult r) {
    switch (r) {
        case NumberResult::Written: return "written";
        case NumberResult::BoardErrors: return "board errors";
        case NumberResult::CallFailed: return "call failed";
        case NumberResult::ExchangeFailed: return "exchange failed";
        case NumberResult::Stopped: return "stopped";
        case NumberResult::NotDialled: return "not dialled";
    }
    return "not dialled";
}

std::string GroupReportCsv(const std::vector<NumberRecord>& records) {
    std::string out = "number,calls,result,last_error,last_attempt\r\n";
    for (const auto& r : records) {
        // A number that was not called has no attempt time, so its last column stays empty. The
        // result names contain nothing that needs quoting and bypass Field.
        out += Field(Cp1251ToUtf8(r.m_Number)) + ',' + std::to_string(r.m_Calls) + ',' +
               NumberResultName(r.m_Result) + ',' + Field(Cp1251ToUtf8(r.m_LastError)) + ',' +
               (r.m_Calls > 0 ? FormatLocalTime("%Y-%m-%d %H:%M:%S", r.m_LastAttempt) : "") +
               "\r\n";
    }
    return out;
}

}  // namespace zentavo
