#include "fleet_text.h"

#include <ctime>
#include <map>

#include "params/cp1251.h"

namespace zentavo::cli {

namespace {

// The length of the UTF-8 character at `at`, or 0 when the bytes there are
// not one (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8Length(std::string_view s, std::size_t at) {
    // The cast matters where char is signed: there a byte such as 0xD0 would be negative and pass
    // the ASCII test below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned long code = 0;
    unsigned long least = 0;
    // The lead byte gives the length, its own payload bits and the smallest code that needs this
    // length. For D0 9F, n is 2 and code starts as 0x10; the loop then makes it (0x10 << 6) | 0x1F
    // = 0x41F.
    if ((c & 0xE0) == 0xC0) { n = 2; code = c & 0x1F; least = 0x80; }
    else if ((c & 0xF0) == 0xE0) { n = 3; code = c & 0x0F; least = 0x800; }
    else if ((c & 0xF8) == 0xF0) { n = 4; code = c & 0x07; least = 0x10000; }
    else return 0;
    // Must come before the loop, which reads up to at + n - 1 without checking again.
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // The bit patterns alone let overlong forms through: C0 80 decodes to 0, which is below the
    // least value 0x80 for two bytes.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

bool IsUtf8(std::string_view s) {
    // One bad byte fails the whole text, so AsUtf8 converts either all of it or none. An empty
    // text passes.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Number(int64_t n) { return std::to_string(n); }

// "key": value pairs of one object.
class Object {
public:
    Object& Text(std::string_view key, std::string_view value) {
        return Raw(key, JsonString(AsUtf8(value)));
    }
    Object& Int(std::string_view key, int64_t value) { return Raw(key, Number(value)); }
    // A time of 0 still writes the key, with an empty string as its value.
    Object& Time(std::string_view key, int64_t seconds) { return Text(key, UtcTime(seconds)); }
    // The value goes in unescaped, so it must already be complete JSON; only the key is quoted
    // here. Keys keep the order of the calls and are not checked for duplicates.
    Object& Raw(std::string_view key, const std::string& json) {
        // An empty m_Out means no pair was added yet, so the opening brace is written with the
        // first pair and Done has to supply "{}" when there was none.
        m_Out += m_Out.empty() ? "{" : ", ";
        m_Out += JsonString(key) + ": " + json;
        return *this;
    }
    std::string Done() const { return m_Out.empty() ? "{}" : m_Out + "}"; }

private:
    std::string m_Out;
};

// [a, b, ...] with one item a line.
std::string List(const std::vector<std::string>& items, std::string_view indent) {
    if (items.empty()) return "[]";
    std::string out = "[\n";
    // `indent` is that of the line holding the closing bracket; items go two spaces deeper. Line
    // breaks inside an item are not indented again, so a nested list has to be given its full
    // indent by the caller.
    for (std::size_t i = 0; i < items.size(); ++i)
        out += std::string(indent) + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + std::string(indent) + "]";
}

}  // namespace

std::string AsUtf8(std::string_view text) {
    // The choice is made by the bytes alone: Windows-1251 text whose bytes happen to form valid
    // UTF-8 is kept unchanged. Plain ASCII is the same either way.
    return IsUtf8(text) ? std::string(text) : Cp1251ToUtf8(text);
}

std::string JsonString(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    // The loop header does not advance i; each path below must do so itself, or the loop would not
    // end.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8Length(text, i);
            if (n == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // The extra quote goes in front of the original one, so a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string UtcTime(int64_t seconds) {
    if (seconds == 0) return {};
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
#ifdef _WIN32
    // The two platform calls take their arguments in opposite order and report failure
    // differently: nonzero here, a null pointer below. In both cases a time that cannot be
    // converted gives an empty string, the same as 0.
    if (gmtime_s(&tm, &t) != 0) return {};
#else
    if (!gmtime_r(&t, &tm)) return {};
#endif
    // Enough even for a ten-digit year, which takes 26 characters and the terminator.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string ResultWord(fleet::NumberState state, fleet::FailReason reason) {
    std::string word = fleet::StateName(state);
    if (reason != fleet::FailReason::None) word += std::string("/") + fleet::ReasonName(reason);
    return word;
}

std::vector<StationCounts> CountByStation(const std::vector<fleet::NumberRow>& rows) {
    std::map<std::string, std::map<std::string, fleet::StateCounts>> by;
    for (const fleet::NumberRow& r : rows) {
        if (r.m_Attempts == 0 && r.m_Station.empty() && r.m_Modem.empty()) continue;
        ++by[r.m_Station][r.m_Modem].m_Count[static_cast<int>(r.m_State)];
    }
    std::vector<StationCounts> out;
    for (const auto& [station, modems] : by) {
        StationCounts sc;
        sc.m_Station = station;
        for (const auto& [modem, counts] : modems) {
            sc.m_Modems.push_back({modem, counts});
            for (int i = 0; i < fleet::kStateCount; ++i) sc.m_Counts.m_Count[i] += counts.m_Count[i];
        }
        out.push_back(std::move(sc));
    }
    return out;
}

namespace {

std::string StatesText(const fleet::StateCounts& c) {
    std::string out = std::to_string(c.Total()) + " (";
    bool first = true;
    for (fleet::NumberState s : fleet::kAllStates) {
        if (c.Of(s) == 0) continue;
        if (!first) out += ", ";
        first = false;
        out += std::string(fleet::StateName(s)) + " " + std::to_string(c.Of(s));
    }
    return out + ")";
}

std::string StatesJson(const fleet::StateCounts& c) {
    Object o;
    for (fleet::NumberState s : fleet::kAllStates)
        if (c.Of(s) > 0) o.Int(fleet::StateName(s), c.Of(s));
    return o.Done();
}

}  // namespace

std::string StationsText(const std::vector<StationCounts>& stations) {
    std::string out;
    for (const StationCounts& s : stations) {
        out += "станция " + AsUtf8(s.m_Station) + ": " + StatesText(s.m_Counts) + "\n";
        for (const ModemCounts& m : s.m_Modems)
            out += "  модем " + AsUtf8(m.m_Modem) + ": " + StatesText(m.m_Counts) + "\n";
    }
    return out;
}

// "numbers" lists every row, while "stations" holds only those CountByStation keeps, so the
// station totals can add up to less than the length of "numbers".
std::string StatusJson(const std::string& run, const std::vector<fleet::NumberRow>& rows) {
    std::vector<std::string> stations;
    for (const StationCounts& s : CountByStation(rows)) {
        std::vector<std::string> modems;
        for (const ModemCounts& m : s.m_Modems)
            modems.push_back(Object()
                                 .Text("modem", m.m_Modem)
                                 .Int("numbers", m.m_Counts.Total())
                                 .Raw("states", StatesJson(m.m_Counts))
                                 .Done());
        stations.push_back(Object()
                               .Text("station", s.m_Station)
                               .Int("numbers", s.m_Counts.Total())
                               .Raw("states", StatesJson(s.m_Counts))
                               .Raw("modems", List(modems, "    "))
                               .Done());
    }
    std::vector<std::string> numbers;
    for (const fleet::NumberRow& r : rows)
        numbers.push_back(Object()
                              .Text("phone", r.m_Phone)
                              .Text("state", fleet::StateName(r.m_State))
                              .Int("attempts", r.m_Attempts)
                              .Text("modem", r.m_Modem)
                              .Text("message", r.m_Message)
                              .Done());
    // The outer object is joined by hand, without the builder's Text, so the run name needs its
    // own AsUtf8 call.
    return "{\"run\": " + JsonString(AsUtf8(run)) + ", \"numbers\": " + List(numbers, "") +
           ", \"stations\": " + List(stations, "") + "}\n";
}

std::string ExportJson(const fleet::RunInfo& run, const std::vector<fleet::NumberRow>& rows) {
    std::vector<std::string> numbers;
    for (const fleet::NumberRow& r : rows)
        numbers.push_back(Object()
                              .Text("phone", r.m_Phone)
                              .Text("state", fleet::StateName(r.m_State))
                              .Text("reason", fleet::ReasonName(r.m_Reason))
                              .Int("attempts", r.m_Attempts)
                              .Text("modem", r.m_Modem)
                              .Text("station", r.m_Station)
                              .Text("message", r.m_Message)
                              .Time("updated", r.m_Updated)
                              .Done());
    const fleet::RunOptions& o = run.m_Options;
    // Built first as a finished object, then nested through Raw. The two flags also use Raw, since
    // Text would turn true and false into quoted strings.
    const std::string options = Object()
                                    .Raw("verify", o.m_Verify ? "true" : "false")
                                    .Raw("snapshot", o.m_Snapshot ? "true" : "false")
                                    .Int("canary", o.m_Canary)
                                    .Int("max_failures", o.m_MaxFailuresPercent)
                                    .Int("max_attempts", o.m_MaxAttempts)
                                    .Int("lease", o.m_LeaseSeconds)
                                    .Done();
    std::string out = Object()
                          .Text("run", run.m_Name)
                          .Text("status", fleet::RunStatusName(run.m_Status))
                          .Time("created", run.m_Created)
                          .Text("settings", run.m_SettingsName)
                          .Text("settings_sha256", run.m_SettingsSha256)
                          .Raw("options", options)
                          .Raw("numbers", List(numbers, ""))
                          .Done();
    return out + "\n";
}

std::string ExportCsv(const std::vector<fleet::NumberRow>& rows) {
    std::string out = "phone,state,reason,attempts,modem,station,message,updated\r\n";
    // The order of the fields must match the header line above. An empty value still leaves its
    // commas, so each row keeps eight columns.
    for (const fleet::NumberRow& r : rows)
        out += CsvField(r.m_Phone) + "," + fleet::StateName(r.m_State) + "," +
               fleet::ReasonName(r.m_Reason) + "," + Number(r.m_Attempts) + "," +
               CsvField(AsUtf8(r.m_Modem)) + "," + CsvField(AsUtf8(r.m_Station)) + "," +
               CsvField(AsUtf8(r.m_Message)) + "," + UtcTime(r.m_Updated) + "\r\n";
    return out;
}

// Records are written in the order given, without sorting. A record with no changed keys still
// gets "changed": [].
std::string HistoryJson(const std::vector<fleet::AttemptRecord>& records) {
    std::vector<std::string> items;
    for (const fleet::AttemptRecord& r : records) {
        std::vector<std::string> changed;
        for (const fleet::ChangedKey& k : r.m_Changed)
            changed.push_back(Object()
                                  .Text("section", k.m_Section)
                                  .Text("key", k.m_Key)
                                  .Text("old", k.m_Old)
                                  .Text("new", k.m_New)
                                  .Done());
        items.push_back(Object()
                            .Text("phone", r.m_Phone)
                            .Text("run", r.m_Run)
                            .Text("modem", r.m_Modem)
                            .Text("station", r.m_Station)
                            .Text("user", r.m_User)
                            .Text("result", fleet::StateName(r.m_Result))
                            .Text("reason", fleet::ReasonName(r.m_Reason))
                            .Text("message", r.m_Message)
                            .Text("before_sha256", r.m_BeforeSha256)
                            .Text("after_sha256", r.m_AfterSha256)
                            .Time("started", r.m_Started)
                            .Time("ended", r.m_Ended)
                            .Raw("changed", List(changed, "  "))
                            .Done());
    }
    return List(items, "") + "\n";
}

// Fields are separated by tabs, and the four leading spaces mark a changed key as belonging to the
// record line above it. With no records the result is empty, where HistoryJson gives an empty
// list.
std::string HistoryText(const std::vector<fleet::AttemptRecord>& records) {
    std::string out;
    for (const fleet::AttemptRecord& r : records) {
        out += UtcTime(r.m_Started) + '\t' + r.m_Phone + '\t' + AsUtf8(r.m_Run) + '\t' +
               AsUtf8(r.m_Modem) + '\t' + AsUtf8(r.m_Station) + '\t' +
               ResultWord(r.m_Result, r.m_Reason) + '\t' + AsUtf8(r.m_Message) + '\n';
        for (const fleet::ChangedKey& k : r.m_Changed)
            out += "    " + AsUtf8(k.m_Section) + '\t' + AsUtf8(k.m_Key) + '\t' + AsUtf8(k.m_Old) +
                   '\t' + AsUtf8(k.m_New) + '\n';
    }
    return out;
}

}  // namespace zentavo::cli
