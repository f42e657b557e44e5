// --simulate needs the simulator's pseudo-terminal: not on Windows.
#include "board_line.h"
#include "exit_codes.h"

namespace zentavo::cli {

std::unique_ptr<ISimulatedBoard> StartSimulatedBoard(const Options&, std::string& error,
                                                     int& status) {
    status = kExitOpen;
    error = "--simulate недоступен в Windows: запустите zentavo-boardsim в Linux и укажите порт (--port)";
    return nullptr;
}

}  // namespace zentavo::cli
