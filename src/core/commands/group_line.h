#pragma once
// A line of the group log in two forms, both Windows-1251: the file keeps
// the Russian words its readers know, the window shows the line in its own
// language (the same bytes while no translator is installed).
#include <string>

namespace zentavo {

struct GroupLine {
    std::string m_File;
    std::string m_Shown;
};

}  // namespace zentavo
