#pragma once
// The exchanges of the AT terminal and of the modem-buffer reading, once the
// port is open. The jobs around them remove the placeholder, append the
// command line, open and close the port and set the enable flags; these
// steps send, report a board error code and render the reply.
#include <cstdint>
#include <string>
#include <string_view>

#include "modem/modem_commands.h"
#include "modem/output_window.h"

namespace zentavo {

// The command text exactly as typed followed by the terminator of
// `lastSymbol`.
std::string AtCommandBytes(std::string_view text, uint8_t lastSymbol);

// True when text and terminator fit the one-byte length of command 55;
// otherwise false with the refusal text in `message` (Windows-1251).
bool AtCommandFits(std::string_view text, uint8_t lastSymbol, std::string& message);

// Command 55; a board error code is shown naming command 55.
ModemExchange AtSendStep(CModemCommands& commands, std::string_view bytes);
// Command 56; a board error code is shown naming command 56, otherwise the
// answer's lines go to the window.
ModemExchange AtReceiveStep(CModemCommands& commands, IOutputWindow& window);
// Command 83; likewise, naming command 83.
ModemExchange ModemBufferStep(CModemCommands& commands, IOutputWindow& window);


}  // namespace zentavo
