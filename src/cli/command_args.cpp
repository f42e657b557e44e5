/*
 * Checks the words after a command's name and stores them in Options, one function per shape of
 * argument list. Want guards the count, so a function indexes the list only after its size is
 * known. Words with a meaning of their own, such as a group number, a control word or a help
 * topic, are also matched against their range or table before they count. File names, phones and
 * run names are stored as typed.
 */
#include "command_args.h"

#include "base/parse_number.h"
#include "command_table.h"
#include "row_lookup.h"

namespace zentavo::cli {

namespace {

bool Want(const Args& args, std::size_t count, std::string_view name, std::string& error) {
    if (args.size() == count) return true;
    error = "неверное число аргументов команды " + std::string(name);
    return false;
}

// The limits 1 and 32767 fit an int, so the cast loses nothing; on failure m_GroupId stays as it
// was.
bool GroupIdOf(const std::string& s, Options& o, std::string& error) {
    long long g = 0;
    if (!ParseNumber(s, 1, 32767, g)) {
        error = "неверный номер группы " + s;
        return false;
    }
    o.m_GroupId = static_cast<int>(g);
    return true;
}

}  // namespace

bool TakeNothing(const Args& a, std::string_view name, Options&, std::string& error) {
    return Want(a, 0, name, error);
}

bool TakeFile(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    o.m_File = a[0];
    return true;
}

bool TakeGroupId(const Args& a, std::string_view name, Options& o, std::string& error) {
    return Want(a, 1, name, error) && GroupIdOf(a[0], o, error);
}

bool TakeGroupIdAndFile(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 2, name, error) || !GroupIdOf(a[0], o, error)) return false;
    o.m_File = a[1];
    return true;
}

bool TakeControl(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    // A match leaves a nonzero row, for example 3 for restart-tcp-client. The test below reads 0
    // as no match, so no control word may have the value 0.
    for (const Choice& c : ControlWords())
        if (a[0] == c.word) o.m_ControlRow = c.value;
    if (o.m_ControlRow != 0) return true;
    error = "неизвестная команда модему " + a[0];
    return false;
}

bool TakePhonesAndFile(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 2, name, error)) return false;
    o.m_PhoneFile = a[0];
    o.m_File = a[1];
    return true;
}

bool TakeAtText(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    o.m_AtText = a[0];
    return true;
}

bool TakeDiff(const Args& a, std::string_view name, Options& o, std::string& error) {
    // The option --board has to be in Options before this runs, since it decides the count. With
    // it the list has one word and a[1] must not be read.
    if (!Want(a, o.m_DiffBoard ? 1 : 2, name, error)) return false;
    o.m_File = a[0];
    if (!o.m_DiffBoard) o.m_DiffOther = a[1];
    return true;
}

bool TakeHelpTopic(const Args& a, std::string_view name, Options& o, std::string& error) {
    // Two or more words can't equal the count of 1, so Want fails here and writes the error.
    if (a.size() > 1) return Want(a, 1, name, error);
    if (a.empty()) return true;
    if (!CommandNamed(a[0])) {
        error = "неизвестная команда " + a[0];
        return false;
    }
    o.m_HelpTopic = a[0];
    return true;
}

bool TakeRunName(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    o.m_RunName = a[0];
    return true;
}

bool TakeOptionalRunName(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (a.size() > 1) return Want(a, 1, name, error);
    if (!a.empty()) o.m_RunName = a[0];
    return true;
}

bool TakeOptionalPhone(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (a.size() > 1) return Want(a, 1, name, error);
    if (!a.empty()) o.m_FleetPhone = a[0];
    return true;
}

bool TakePhone(const Args& a, std::string_view name, Options& o, std::string& error) {
    if (!Want(a, 1, name, error)) return false;
    o.m_FleetPhone = a[0];
    return true;
}

}  // namespace zentavo::cli
