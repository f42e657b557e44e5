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
    const std::size_t n = text.size() + TerminatorBytes(lastSymbol).size();
    if (n <= CModemCommands::kMaxAtBytes) return true;
    message = AtTooLongText(n);
    return false;
}

ModemExchange AtSendStep(CModemCommands& commands, std::string_view bytes) {
    const ModemExchange r = commands.SendAt(bytes);
    if (r == ModemExchange::BoardError) commands.ReportBoardError(Utf8ToCp1251(kAtSendName));
    return r;
}

namespace {
void Show(const std::vector<uint8_t>& bytes, IOutputWindow& window) {
    for (const auto& line : RenderAnswer(bytes)) window.AppendLine(line);
}
}  // namespace

ModemExchange AtReceiveStep(CModemCommands& commands, IOutputWindow& window) {
    std::vector<uint8_t> answer;
    const ModemExchange r = commands.FetchAnswer(answer);
    if (r == ModemExchange::BoardError) commands.ReportBoardError(Utf8ToCp1251(kAtAnswerName));
    if (r == ModemExchange::Done) Show(answer, window);
    return r;
}

ModemExchange ModemBufferStep(CModemCommands& commands, IOutputWindow& window) {
    std::vector<uint8_t> data;
    const ModemExchange r = commands.ReadModemBuffer(data);
    if (r == ModemExchange::BoardError) commands.ReportBoardError(Utf8ToCp1251(kModemBufferName));
    if (r == ModemExchange::Done) Show(data, window);
    return r;
}

}  // namespace zentavo
