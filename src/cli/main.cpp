// zentavo-cli: read and write board settings and send control commands from
// scripts and production lines. See --help.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
    using namespace zentavo::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    std::string error;
    if (!ParseArgs(args, o, error)) {
        std::cerr << "zentavo-cli: " << error << "\n\n" << HelpText();
        return kExitUsage;
    }
    o.m_ProgramFolder = ExecutableFolder(argv[0]);
    if (o.m_Command == Command::Help) {
        std::cout << HelpText();
        return kExitOk;
    }
    return Run(o);
}
