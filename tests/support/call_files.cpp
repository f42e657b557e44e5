/*
 * Puts fixed modem dialogues on disk and cuts chosen keys out of a settings text, both for tests
 * to compare against.
 */
#include "support/call_files.h"

#include "support/temp_folder.h"

namespace zentavo::test {

void WriteCallSequences(const std::filesystem::path& files) {
    std::filesystem::create_directories(files);
    WriteBytes((files / "BeforeConnSeq.txt").string(), "ATE0&D0\r\nOK\r\n");
    WriteBytes((files / "AtCmdToConn.txt").string(), "ATD\r\nCONNECT 9600\r\n");
    WriteBytes((files / "DisConnSeq.txt").string(), "+++\r\nOK\r\nATH\r\nOK\r\n");
}

std::string WithoutKeys(std::string text, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const std::string k = std::string("\r\n") + key + "=";
        const auto at = text.find(k);
        if (at == std::string::npos) continue;
        // Cuts from the line break before the key up to the next one, or to the end of the text
        // for a last line; `at + 2` steps over the first break.
        text.erase(at, text.find("\r\n", at + 2) - at);
    }
    return text;
}

}  // namespace zentavo::test
