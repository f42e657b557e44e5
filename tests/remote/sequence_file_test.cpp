// Sequence files: the line reader, the settings dialog's reader, editing
// rules and writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "params/cp1251.h"
#include "remote/sequence_file.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::ReadBytes;
using test::RecordingHost;
using test::TempFolder;
using test::WriteBytes;
using Rows = std::vector<std::string>;

// The literals here are UTF-8, while the dialog's texts are in code page 1251.
std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// What one call of Next gave.
struct ReadStep {
    CSequenceReader::Status status;
    std::string text;
};

// Collects every step up to and including End. The ten rounds are a bound, so a reader that does
// not reach the end fails the comparison instead of hanging the test.
std::vector<ReadStep> ReadAll(const std::string& bytes, std::size_t maxChars) {
    std::vector<ReadStep> steps;
    // tmpfile opens in binary mode, so CR and LF reach the reader unchanged on every platform.
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Back to the start: the writing left the position at the end, and C requires a repositioning
    // between writing and reading the same stream.
    std::rewind(f);
    CSequenceReader r;
    r.Attach(f);
    for (int i = 0; i < 10; ++i) {
        // A new string each time, so text from the line before cannot pass for the current one.
        std::string text;
        const auto st = r.Next(maxChars, text);
        steps.push_back({st, text});
        if (st == CSequenceReader::Status::End) break;
    }
    // The test closes the file itself, so the reader must leave an attached file open.
    std::fclose(f);
    return steps;
}

// A line ends at LF or at the end of the file, and one CR right before that end is dropped:
// "AT\r\r\n" gives "AT\r". The limit counts the characters without the line end, so with a limit
// of 5 "xxxxx\r\n" is a line and "xxxxxy\r\n" is TooLong. The rest of a long line is skipped and
// reading goes on with the next one.
TEST(SequenceReader, LinesAndTheirEnds) {
    using S = CSequenceReader::Status;
    const std::string max5(5, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<ReadStep> steps;
    } cases[] = {
        {"crlf", "ATE0\r\nOK\r\n", {{S::Line, "ATE0"}, {S::Line, "OK"}, {S::End, ""}}},
        {"lf only, no end", "AT\nOK", {{S::Line, "AT"}, {S::Line, "OK"}, {S::End, ""}}},
        {"empty file", "", {{S::End, ""}}},
        {"empty line", "\r\n\n", {{S::Line, ""}, {S::Line, ""}, {S::End, ""}}},
        {"inner cr kept", "A\rT\r\n", {{S::Line, "A\rT"}, {S::End, ""}}},
        {"one cr of the end only", "AT\r\r\n", {{S::Line, "AT\r"}, {S::End, ""}}},
        {"cr at file end", "AT\r", {{S::Line, "AT"}, {S::End, ""}}},
        {"exactly the limit", max5 + "\r\n" + max5 + "\r", {{S::Line, max5}, {S::Line, max5}, {S::End, ""}}},
        {"one over the limit, then on", max5 + "y\r\nOK\r\n",
         {{S::TooLong, ""}, {S::Line, "OK"}, {S::End, ""}}},
        {"over the limit at file end", max5 + "yy", {{S::TooLong, ""}, {S::End, ""}}},
        {"binary kept", std::string("\x00\xFF\x1A", 3) + "\n", {{S::Line, std::string("\x00\xFF\x1A", 3)}, {S::End, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = ReadAll(c.bytes, 5);
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(got.size(), c.steps.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].status, c.steps[i].status) << i;
            EXPECT_EQ(got[i].text, c.steps[i].text) << i;
        }
    }
}

TEST(SequenceReader, LineNumbersCountTooLongLines) {
    std::FILE* f = std::tmpfile();
    const std::string bytes = "a\r\n" + std::string(600, 'b') + "\r\nc\r\n";
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    CSequenceReader r;
    r.Attach(f);
    std::string t;
    EXPECT_EQ(r.Next(kDialogLineMax, t), CSequenceReader::Status::Line);
    EXPECT_EQ(r.Next(kDialogLineMax, t), CSequenceReader::Status::TooLong);
    EXPECT_EQ(r.LineNumber(), 2);
    EXPECT_EQ(r.Next(kDialogLineMax, t), CSequenceReader::Status::Line);
    EXPECT_EQ(t, "c");
    EXPECT_EQ(r.LineNumber(), 3);
    std::fclose(f);
}

// An empty file lets a pass succeed without sending anything, so a failed read must not look like
// one.
TEST(SequenceReader, AFolderIsAReadFailureNotAnEmptyFile) {
    TempFolder dir;
    CSequenceReader r;
    ASSERT_TRUE(r.Open(dir.Path().string()));  // opens on Linux, reading fails
    std::string t;
    EXPECT_EQ(r.Next(kPassLineMax, t), CSequenceReader::Status::Failed);
    EXPECT_FALSE(r.m_Message.empty());
}

// The dialog is stricter than a pass. It cuts a line at the first CR or LF, so "AT\rE0" shows as
// "AT", while a pass takes the CR out and sends what is left. Its limit is 511 characters, and one
// longer line empties the whole list, even though the rows before it were good.
TEST(SequenceDialog, ReadsListsAsTheDialogShowsThem) {
    struct Case {
        const char* name;
        std::string bytes;
        bool singlePair;
        LoadResult result;
        Rows rows;
    } cases[] = {
        {"pairs", "ATE0\r\nOK\r\nAT&D0\r\nOK\r\n", false, LoadResult::Loaded, {"ATE0", "OK", "AT&D0", "OK"}},
        {"lone request stays", "ATE0\r\nOK\r\nATH\r\n", false, LoadResult::Loaded, {"ATE0", "OK", "ATH"}},
        {"cut at the first CR or LF", "AT\rE0\r\nO\rK\r\n", false, LoadResult::Loaded, {"AT", "O"}},
        {"empty expected answer", "AT\r\n\r\n", false, LoadResult::Loaded, {"AT", ""}},
        {"single pair stops after it", "ATD\r\nCONNECT 9600\r\nATH\r\nOK\r\n", true, LoadResult::Loaded,
         {"ATD", "CONNECT 9600"}},
        {"single pair, lone request", "ATD\r\n", true, LoadResult::Loaded, {"ATD"}},
        {"511 characters fit", std::string(511, 'A') + "\r\nOK\r\n", false, LoadResult::Loaded,
         {std::string(511, 'A'), "OK"}},
        {"512 are refused whole", "AT\r\nOK\r\n" + std::string(512, 'A') + "\r\nOK\r\n", false,
         LoadResult::TooLong, {}},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("seq.txt");
        WriteBytes(path, c.bytes);
        SequenceList list;
        std::string message;
        EXPECT_EQ(LoadSequenceList(path, c.singlePair, list, message), c.result);
        EXPECT_EQ(list.m_Rows, c.rows);
        // A refused file locks its list, so that a later save cannot replace the file with the
        // little the dialog could show.
        EXPECT_EQ(list.m_Locked, c.result != LoadResult::Loaded);
        if (c.result == LoadResult::TooLong)
            EXPECT_EQ(Cp1251ToUtf8(message), "Строка 3 файла " + path + " длиннее 511 символов");
        else
            EXPECT_TRUE(message.empty());
    }
    SequenceList list;
    // Old content shows whether loading a missing file clears the list.
    list.m_Rows = {"old"};
    std::string message;
    EXPECT_EQ(LoadSequenceList(dir.File("missing.txt"), false, list, message), LoadResult::Missing);
    EXPECT_TRUE(list.m_Rows.empty());
    // A missing file is no reason to lock: the user may fill the list and so create the file.
    EXPECT_FALSE(list.m_Locked);
}

// Even rows are requests and odd rows are answers; row 4 is the request of the third pair.
TEST(SequenceDialog, RowTypes) {
    EXPECT_EQ(RowKindText(0), W("Запрос"));
    EXPECT_EQ(RowKindText(1), W("Ответ"));
    EXPECT_EQ(RowKindText(4), W("Запрос"));
}

// Selects which editing function a table row calls.
enum class Op { Add, Change, Delete };

// Rows come in pairs, so every edit works on whole pairs. Add puts the new pair before a selected
// request and behind a selected answer: with row 1 or row 2 selected it starts at row 2, and the
// returned selection is its answer, row 3. Change returns the request row of its pair. Delete
// returns the row where the pair began, or -1 if nothing is left there.
TEST(SequenceDialog, EditingRules) {
    const Rows two = {"R0", "A0", "R1", "A1"};
    struct Case {
        const char* name;
        Rows rows;
        // Limits the list to one pair. Add is refused once a request and its answer are there, but
        // a lone request still leaves room.
        bool singlePair;
        // -1 stands for no selection. Add then inserts at the top, Change takes pair 0, and Delete
        // does nothing.
        int selected;
        Op op;
        Rows after;
        int selectedAfter;
    } cases[] = {
        {"add without selection goes on top", two, false, -1, Op::Add, {"R", "A", "R0", "A0", "R1", "A1"}, 1},
        {"add at a request row goes in front of its pair", two, false, 2, Op::Add,
         {"R0", "A0", "R", "A", "R1", "A1"}, 3},
        {"add at an answer row goes after its pair", two, false, 1, Op::Add,
         {"R0", "A0", "R", "A", "R1", "A1"}, 3},
        {"add after the last answer", two, false, 3, Op::Add, {"R0", "A0", "R1", "A1", "R", "A"}, 5},
        {"add to an empty list", {}, false, -1, Op::Add, {"R", "A"}, 1},
        {"add on the single pair list with a pair does nothing", {"ATD", "CONNECT"}, true, -1, Op::Add,
         {"ATD", "CONNECT"}, -1},
        {"add on the single pair list with a lone request", {"ATD"}, true, 0, Op::Add, {"R", "A", "ATD"}, 1},
        {"add on an empty single pair list", {}, true, -1, Op::Add, {"R", "A"}, 1},
        {"change without selection changes pair 0", two, false, -1, Op::Change, {"R", "A", "R1", "A1"}, 0},
        {"change at an answer row selects the request", two, false, 3, Op::Change, {"R0", "A0", "R", "A"}, 2},
        {"change a lone request completes it", {"R0", "A0", "R1"}, false, 2, Op::Change,
         {"R0", "A0", "R", "A"}, 2},
        {"change on an empty list does nothing", {}, false, -1, Op::Change, {}, -1},
        {"delete selects the row now at the pair's index", two, false, 1, Op::Delete, {"R1", "A1"}, 0},
        {"delete the last pair leaves no selection", two, false, 2, Op::Delete, {"R0", "A0"}, -1},
        {"delete a lone request", {"R0", "A0", "R1"}, false, 2, Op::Delete, {"R0", "A0"}, -1},
        {"delete without selection does nothing", two, false, -1, Op::Delete, two, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceList list;
        list.m_Rows = c.rows;
        // Set by hand because the list is built here without loading a file.
        list.m_SinglePair = c.singlePair;
        int sel = c.selected;
        switch (c.op) {
            case Op::Add: sel = AddPair(list, sel, "R", "A"); break;
            case Op::Change: sel = ChangePair(list, sel, "R", "A"); break;
            case Op::Delete: sel = DeletePair(list, sel); break;
        }
        EXPECT_EQ(list.m_Rows, c.after);
        EXPECT_EQ(sel, c.selectedAfter);
    }
}

TEST(SequenceDialog, NoLineEndsInsideRowsAndNothingOnALockedList) {
    SequenceList list;
    // Line ends are taken out of both texts before they are stored. Kept, they would split one row
    // into several when the file is written and read again, and so shift requests and answers
    // against each other.
    AddPair(list, -1, "AT\r\nE0", "O\nK\r");
    EXPECT_EQ(list.m_Rows, (Rows{"ATE0", "OK"}));
    // An answer that consists only of a line end becomes an empty row, which is a valid expected
    // answer.
    ChangePair(list, 0, "A\rT", "\n");
    EXPECT_EQ(list.m_Rows, (Rows{"AT", ""}));

    // An unlocked empty list would accept this Add, so the refusal comes from the lock alone.
    SequenceList locked;
    locked.m_Locked = true;
    EXPECT_FALSE(CanAdd(locked));
    EXPECT_EQ(AddPair(locked, -1, "R", "A"), -1);
    EXPECT_EQ(PairRowForChange(locked, -1), -1);
    EXPECT_TRUE(locked.m_Rows.empty());
}

// The buttons act on the list named by m_Current and keep one selection per list in m_Selected:
// index 0 belongs to BeforeConn, 1 to Dial.
TEST(SequenceDialog, ButtonsActOnTheCurrentListAndTheCaption) {
    CSequenceSettings s;
    s.List(Sequence::BeforeConn).m_Rows = {"AT", "OK"};
    s.List(Sequence::Dial).m_Rows = {"ATD", "CONNECT 9600"};
    std::string caption;
    // Stands in for the edit box and puts "N" before the texts it is given, so the stored rows
    // show what the box was filled with: nothing for Add, the existing pair for Change.
    auto dialog = [&](const std::string& cap, std::string& req, std::string& ans) {
        caption = cap;
        req = "N" + req;
        ans = "N" + ans;
        return true;
    };
    // Before any list had the focus, the first one is current.
    EXPECT_TRUE(s.Add(dialog));
    EXPECT_EQ(caption, W("Добавить"));
    EXPECT_EQ(s.List(Sequence::BeforeConn).m_Rows, (Rows{"N", "N", "AT", "OK"}));
    // The selection moves to the answer row of the new pair.
    EXPECT_EQ(s.m_Selected[0], 1);

    s.m_Current = Sequence::Dial;
    // The test does not mark this list as single-pair; the settings object does that for Dial by
    // itself.
    EXPECT_FALSE(s.Add(dialog));  // one pair only
    EXPECT_TRUE(s.Change(dialog));
    EXPECT_EQ(caption, W("Изменить"));
    EXPECT_EQ(s.List(Sequence::Dial).m_Rows, (Rows{"NATD", "NCONNECT 9600"}));
    // Nothing was selected in this list, so Change took the first pair and then selected its
    // request.
    EXPECT_EQ(s.m_Selected[1], 0);

    // A box closed without OK: Change reports false and the rows stay as they were.
    auto cancel = [](const std::string&, std::string&, std::string&) { return false; };
    s.m_Current = Sequence::BeforeConn;
    EXPECT_FALSE(s.Change(cancel));
    EXPECT_EQ(s.List(Sequence::BeforeConn).m_Rows, (Rows{"N", "N", "AT", "OK"}));
    // The selection still stands on row 1 from the Add above, so the pair made of rows 0 and 1
    // goes and row 0 becomes selected.
    EXPECT_TRUE(s.Delete());
    EXPECT_EQ(s.List(Sequence::BeforeConn).m_Rows, (Rows{"AT", "OK"}));
    EXPECT_EQ(s.m_Selected[0], 0);
}

// Covers a whole round: load four files, edit one list, save, and compare the bytes on disk.
TEST(SequenceDialog, LoadsAllFourAndWritesThemBack) {
    TempFolder dir;
    const std::string files = dir.File("files");
    std::filesystem::create_directory(files);
    WriteBytes(files + "/BeforeConnSeq.txt", "ATE0\r\nOK\r\n");
    WriteBytes(files + "/AtCmdToConn.txt", "ATD\nCONNECT 9600\nATH\nOK\n");
    WriteBytes(files + "/DisConnSeq.txt", "+++\r\nOK\r\nATH\r\nOK\r\n");
    // 602 characters, over the dialog's limit, so this list gets locked.
    WriteBytes(files + "/StopConnSeq.txt", "AT" + std::string(600, 'H') + "\r\nOK\r\n");

    CSequenceSettings s;
    const auto messages = s.Load(files);
    // Must stop the test if there is no message, as the next check reads the first one.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(messages[0]),
              "Строка 1 файла " + files + "/StopConnSeq.txt длиннее 511 символов");
    EXPECT_TRUE(s.List(Sequence::StopConn).m_Locked);
    EXPECT_EQ(s.List(Sequence::Dial).m_Rows, (Rows{"ATD", "CONNECT 9600"}));

    // Adds a request without an answer. It is saved as it stands, so the file gets an odd number
    // of lines, which a pass accepts.
    s.List(Sequence::BeforeConn).m_Rows.push_back("ATH");
    RecordingHost host;
    // Skipping the locked list does not count as a failure and shows no message.
    EXPECT_TRUE(s.Save(files, &host));
    EXPECT_TRUE(host.MessagesUtf8().empty());
    EXPECT_EQ(ReadBytes(files + "/BeforeConnSeq.txt"), "ATE0\r\nOK\r\nATH\r\n");
    // The single-pair list is written with what it shows: the first pair.
    EXPECT_EQ(ReadBytes(files + "/AtCmdToConn.txt"), "ATD\r\nCONNECT 9600\r\n");
    EXPECT_EQ(ReadBytes(files + "/DisConnSeq.txt"), "+++\r\nOK\r\nATH\r\nOK\r\n");
    // The refused file is left as it was.
    EXPECT_EQ(ReadBytes(files + "/StopConnSeq.txt"), "AT" + std::string(600, 'H') + "\r\nOK\r\n");
}

TEST(SequenceDialog, SaveMakesTheFolderOrSaysWhyNot) {
    TempFolder dir;
    CSequenceSettings s;
    s.List(Sequence::Dial).m_Rows = {"ATD", "CONNECT 9600"};
    RecordingHost host;
    // Only the path is made here; Save has to create the folder.
    const std::string files = dir.File("files");
    EXPECT_TRUE(s.Save(files, &host));
    EXPECT_TRUE(host.MessagesUtf8().empty());
    EXPECT_EQ(ReadBytes(files + "/AtCmdToConn.txt"), "ATD\r\nCONNECT 9600\r\n");
    // An empty list is written too, as an empty file.
    EXPECT_EQ(ReadBytes(files + "/BeforeConnSeq.txt"), "");

    // A plain file where the folder should be: every list fails, each said once.
    const std::string blocked = dir.File("blocked");
    WriteBytes(blocked, "x");
    EXPECT_FALSE(s.Save(blocked, &host));
    // Four lists give four messages: a failure does not end the saving of the others.
    ASSERT_EQ(host.MessagesUtf8().size(), 4u);
    for (const auto& m : host.MessagesUtf8()) {
        EXPECT_EQ(m.text, "Ошибка создания папки 'files'");
        EXPECT_EQ(m.icon, MsgIcon::Error);
    }
}

// One failed file must not keep the rest from being written. The order of the messages shows the
// order of the writes: DisConn, BeforeConn, Dial.
TEST(SequenceDialog, WritesInItsOrderAndGoesOnAfterAFailure) {
    TempFolder dir;
    const std::string files = dir.File("files");
    // Folders in the files' places: each file fails, in the writer's order.
    for (const char* name : {"AtCmdToConn.txt", "BeforeConnSeq.txt", "DisConnSeq.txt"})
        std::filesystem::create_directories(files + "/" + name + "/x");
    // The fourth list is the only one whose place is free, so its file is the one that must
    // appear.
    CSequenceSettings s;
    s.List(Sequence::StopConn).m_Rows = {"ATH", "OK"};
    RecordingHost host;
    // The result is false even though one of the files was written.
    EXPECT_FALSE(s.Save(files, &host));
    std::vector<std::string> texts;
    for (const auto& m : host.MessagesUtf8()) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Ошибка открытия файла " + files + "/DisConnSeq.txt",
                         "Ошибка открытия файла " + files + "/BeforeConnSeq.txt",
                         "Ошибка открытия файла " + files + "/AtCmdToConn.txt",
                     }));
    EXPECT_EQ(ReadBytes(files + "/StopConnSeq.txt"), "ATH\r\nOK\r\n");
}

}  // namespace
}  // namespace zentavo
