// zentavo-cli: read and write board settings and send control commands from
// scripts and production lines. See --help.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "config/data_folder.h"
#include "config/version.h"
#include "params/cp1251.h"

int main(int argc, char** argv) {
    using namespace zentavo::cli;
    TakeStopSignals();  // before any thread starts
    PrepareStandardStreams();
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    // --version anywhere, whatever else the line holds.
    for (const std::string& a : args) {
        if (a == "--version") {
            std::cout << zentavo::VersionLine("zentavo-cli") << '\n';
            return kExitOk;
        }
    }
    Options o;
    std::string error;
    if (!ParseArgs(args, o, error)) {
        std::cerr << UsageErrorText(args, error);
        return kExitUsage;
    }
    if (o.m_Command == Command::Help) return Run(o);
    std::string message;
    o.m_ProgramFolder = zentavo::SetUpDataFolder(argv[0], message).m_Folder;
    if (!message.empty()) std::cerr << zentavo::Cp1251ToUtf8(message) << '\n';
    return Run(o);
}
