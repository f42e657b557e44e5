/*
 * Builds and checks the bytes of an AT command, then runs single exchanges with the modem through
 * CModemCommands. Each step returns the exchange result unchanged, so the caller decides how to go
 * on. Both reading steps share one helper and differ only in the read method and the name used in
 * the error report.
 */
#include "modem/terminal.h"

#include "modem/answer_render.h"
#include "modem/last_symbol.h"
#include "params/cp1251.h"

namespace zentavo {

std::string AtCommandBytes(std::string_view text, uint8_t lastSymbol) {
    std::string bytes(text);
    bytes += TerminatorBytes(lastSymbol);
    return bytes;
}

bool AtCommandFits(std::string_view text, uint8_t lastSymbol, std::string& message) {
    // The terminator counts towards the limit, so text that fits alone may be refused with it.
    const std::size_t n = text.size() + TerminatorBytes(lastSymbol).size();
    if (n <= CModemCommands::kMaxAtBytes) return true;
    message = AtTooLongText(n);
    return false;
}

ModemExchange AtSendStep(CModemCommands& commands, std::string_view bytes) {
    const ModemExchange r = commands.SendAt(bytes);
    // Only a board error is reported here; other results reach the caller through the return value
    // alone.
    if (r == ModemExchange::BoardError) commands.ReportBoardError(TrCp("core", kAtSendName));
    return r;
}

namespace {

// A read whose bytes become window lines by the answer rendering.
ModemExchange ReadAndShow(CModemCommands& commands,
                          ModemExchange (CModemCommands::*read)(std::vector<uint8_t>&),
                          const char* name, IOutputWindow& window) {
    std::vector<uint8_t> bytes;
    const ModemExchange r = (commands.*read)(bytes);
    if (r == ModemExchange::BoardError) commands.ReportBoardError(TrCp("core", name));
    // Lines reach the window only after a completed read; any other result leaves it untouched.
    if (r == ModemExchange::Done)
        for (const auto& line : RenderAnswer(bytes)) window.AppendLine(line);
    return r;
}

}  // namespace

ModemExchange AtReceiveStep(CModemCommands& commands, IOutputWindow& window) {
    return ReadAndShow(commands, &CModemCommands::FetchAnswer, kAtAnswerName, window);
}

ModemExchange ModemBufferStep(CModemCommands& commands, IOutputWindow& window) {
    return ReadAndShow(commands, &CModemCommands::ReadModemBuffer, kModemBufferName, window);
}

}  // namespace zentavo
