#pragma once
// What takes each command's words after its name into Options: the command
// table's rows name these (CommandRow::take, SubcommandRow::take). Each
// returns false with the error (UTF-8) when the words do not fit.
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace zentavo::cli {

using Args = std::vector<std::string>;

// No words.
bool TakeNothing(const Args& a, std::string_view name, Options& o, std::string& error);
// FILE: the settings file.
bool TakeFile(const Args& a, std::string_view name, Options& o, std::string& error);
// GROUPID.
bool TakeGroupId(const Args& a, std::string_view name, Options& o, std::string& error);
// GROUPID FILE.
bool TakeGroupIdAndFile(const Args& a, std::string_view name, Options& o, std::string& error);
// One of control's words (ControlWords()).
bool TakeControl(const Args& a, std::string_view name, Options& o, std::string& error);
// PHONES FILE: the phone list and the settings file (group, fleet start).
bool TakePhonesAndFile(const Args& a, std::string_view name, Options& o, std::string& error);
// TEXT: at's command.
bool TakeAtText(const Args& a, std::string_view name, Options& o, std::string& error);
// diff A B, or diff --board A.
bool TakeDiff(const Args& a, std::string_view name, Options& o, std::string& error);
// [COMMAND]: help's topic, a command's name.
bool TakeHelpTopic(const Args& a, std::string_view name, Options& o, std::string& error);
// NAME: a run (fleet resume, stop, export, work).
bool TakeRunName(const Args& a, std::string_view name, Options& o, std::string& error);
// [NAME]: without it, the newest run.
bool TakeOptionalRunName(const Args& a, std::string_view name, Options& o, std::string& error);
// [PHONE]: without it, every board.
bool TakeOptionalPhone(const Args& a, std::string_view name, Options& o, std::string& error);
// PHONE: one board.
bool TakePhone(const Args& a, std::string_view name, Options& o, std::string& error);

}  // namespace zentavo::cli
