// Any sequence file: as the settings dialog reads it (then edited by the
// rest of the input taken as button presses), and as a pass reads it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "remote/sequence_file.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Clean(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The same bytes are loaded in both modes, each time with a fresh reader and list.
    for (bool singlePair : {false, true}) {
        std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
        if (!f) return 0;
        CSequenceReader reader;
        reader.Attach(f);
        SequenceList list;
        std::string message;
        const LoadResult r = LoadSequenceList(reader, "fuzz.txt", singlePair, list, message);
        std::fclose(f);
        // A load that ends in anything but Loaded must leave no rows behind.
        Check(r == LoadResult::Loaded || list.m_Rows.empty());
        Check(!singlePair || list.m_Rows.size() <= 2);
        int sel = -1;
        for (std::size_t i = 0; i < size && i < 64; ++i) {
            const int b = data[i];
            const int rows = static_cast<int>(list.m_Rows.size());
            // Gives a selection from -1 to rows, so both no selection and one past the last row
            // are tried. With 2 rows, byte 13 gives 3 % 4 - 1 = 2, and its low two bits choose
            // ChangePair.
            sel = b / 4 % (rows + 2) - 1;
            switch (b % 4) {
                // Since i is below size, i + 1 is at most size, where substr returns an empty
                // string instead of throwing.
                case 0: sel = AddPair(list, sel, bytes.substr(i, 3), bytes.substr(i + 1, 2)); break;
                case 1: sel = ChangePair(list, sel, bytes.substr(i, 2), ""); break;
                case 2: sel = DeletePair(list, sel); break;
                default: break;
            }
            // The edit may return one past the last row, but nothing beyond it, counted after the
            // edit.
            Check(sel >= -1 && sel < static_cast<int>(list.m_Rows.size()) + 1);
            for (const std::string& row : list.m_Rows) Check(Clean(row));
        }
    }
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f) return 0;
    CSequenceReader reader;
    reader.Attach(f);
    std::string line;
    for (;;) {
        const auto st = reader.Next(kPassLineMax, line);
        // Any status other than End or Failed keeps the loop reading, and its line has to pass the
        // check below.
        if (st == CSequenceReader::Status::End || st == CSequenceReader::Status::Failed) break;
        Check(line.size() <= kPassLineMax && line.find('\n') == std::string::npos);
    }
    std::fclose(f);
    return 0;
}
