/*
 * Refuses to start a simulated board, giving a fixed error text.
 */
#include "cli.h"

namespace zentavo::cli {

std::unique_ptr<ISimulatedBoard> StartSimulatedBoard(const Options&, std::string& error) {
    error = "имитатор платы недоступен";
    return nullptr;
}

}  // namespace zentavo::cli
