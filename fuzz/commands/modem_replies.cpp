/*
 * Runs one modem exchange, picked by number, over the given port and passes the result to the
 * rendering code. The command object and the window last for a single call, and any number other
 * than 0, 1 or 2 takes the buffer step.
 */
#include "modem_replies.h"

#include "modem/answer_render.h"
#include "modem/modem_commands.h"
#include "modem/modem_errors.h"
#include "modem/output_window.h"
#include "modem/terminal.h"

namespace zentavo {

void RunModemCommand(int which, CComPort& port, const LinkSettings& link) {
    CModemCommands cmd(port);
    cmd.m_Link = link;
    COutputWindow window;
    switch (which) {
        case 0: AtSendStep(cmd, "AT+CSQ\r"); break;
        case 1: AtReceiveStep(cmd, window); break;
        case 2: {
            IntegralRecord record;
            // Only an exchange that ends in Done is turned into text, hex and a decoded error.
            if (cmd.ReadRecord(252, record) != ModemExchange::Done) break;
            const std::string text = RecordText(record.bytes.data(), record.bytes.size());
            RecordHex(record.bytes.data(), record.bytes.size());
            CModemErrorDecoder decoder;
            decoder.Parse(text);
            decoder.Explain();
            break;
        }
        default: ModemBufferStep(cmd, window); break;
    }
}

}  // namespace zentavo
