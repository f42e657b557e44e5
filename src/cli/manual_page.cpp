/*
 * Makes the manual page by replacing two marks in a template, one with sections built from the
 * command and exit code tables, the other with the version. Tables walks the rows and Entry writes
 * each as a tagged paragraph, escaped by Troff.
 */
#include "manual_page.h"

#include <algorithm>
#include <string_view>

#include "command_table.h"
#include "exit_codes.h"
#include "help_text.h"

namespace zentavo::cli {

namespace {

// Text as troff reads it: backslashes and minus signs escaped, and a line
// that would start with a control character made plain.
std::string Troff(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        // The \& has no width but keeps troff from reading the line as a request: ".a-b" becomes
        // "\&.a\-b".
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
        lineStart = c == '\n';
    }
    return out;
}

// A tagged paragraph: the usage in bold, the help text under it.
void Entry(std::string& out, std::string_view usage, std::string_view text) {
    // .TP takes the next line as the tag, so a usage has to stay on one line.
    out += ".TP\n\\fB" + Troff(usage) + "\\fR\n" + Troff(text) + "\n";
}

std::string Tables() {
    std::string out = ".SH КОМАНДЫ\n";
    for (const CommandRow& c : Commands()) {
        // Defaults are filled in before Entry escapes the text, so a minus or backslash in a value
        // is escaped as well.
        for (const HelpEntry& e : c.help)
            if (!e.usage.empty()) Entry(out, e.usage, WithDefaults(e.text));
        for (const SubcommandRow& sub : c.subs)
            Entry(out, sub.help.usage, WithDefaults(sub.help.text));
    }
    out += ".SH ПАРАМЕТРЫ\n";
    for (const OptionRow& r : OptionRows()) {
        if (r.help.empty()) continue;
        std::string usage(r.name);
        if (!r.alias.empty()) usage += ", " + std::string(r.alias);
        if (!r.value.empty()) usage += " " + std::string(r.value);
        Entry(out, usage, WithDefaults(r.help));
    }
    out += ".SH КОДЫ ЗАВЕРШЕНИЯ\n";
    for (const ExitCodeRow& row : ExitCodeRows()) Entry(out, std::to_string(row.code), row.text);
    // The notes' paragraphs, blank lines apart.
    std::string_view notes = ExitCodesNotes();
    while (!notes.empty()) {
        // The last paragraph has no blank line after it: min turns npos into the end of the notes,
        // and the one below keeps remove_prefix within them.
        const std::size_t end = std::min(notes.find("\n\n"), notes.size());
        std::string_view para = notes.substr(0, end);
        while (!para.empty() && para.back() == '\n') para.remove_suffix(1);
        out += ".PP\n" + Troff(para) + "\n";
        notes.remove_prefix(std::min(end + 2, notes.size()));
    }
    return out;
}

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    // The search goes on after the text put in, so a replacement that holds the mark itself cannot
    // loop forever.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::string ManualPage(const std::string& page, const std::string& version) {
    std::string out = page;
    // The mark is matched with its line end, which Tables() supplies again at its own end.
    ReplaceAll(out, "@ZENTAVO_CLI_TABLES@\n", Tables());
    ReplaceAll(out, "@PROJECT_VERSION@", version);
    return out;
}

}  // namespace zentavo::cli
