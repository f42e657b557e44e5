// The group run's passes over scripted steps: what each stop leaves in the
// list, refills, the failure report, the log lines and the final box.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "base/translate.h"
#include "group_test_util.h"
#include "params/cp1251.h"
#include "remote/group_report.h"
#include "remote/group_run.h"
#include "remote/phone_list.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

// A line whose file and window forms are the same (no translator).
GroupLine Both(const std::string& line) { return {line, line}; }

using Rows = std::vector<std::string>;

// NoAnswer makes Connect return false. ExchangeFails lets the call through but makes WriteAll
// return false at the first parameter. TwoBoardErrors logs an error after parameters 1 and 2, yet
// WriteAll still returns true, which is how a refusal by the board differs from a broken exchange.
enum class Call { Ok, NoAnswer, ExchangeFails, TwoBoardErrors };

// Steps whose outcome per number and attempt is scripted (the last entry
// repeats). Three parameters per write-all, as the handlers would log them.
class ScriptedSteps : public IGroupSteps {
public:
    ScriptedSteps(CGroupRun& run, CGroupState& state) : m_Run(run), m_State(state) {}

    // The failure text is set even when the port opens, so a run that looked at the text instead
    // of the returned value would show up in the tests.
    bool Open(std::string& failure) override {
        m_Events.push_back("open");
        failure = "port busy";
        return m_OpenOk;
    }
    void Close() override { m_Events.push_back("close"); }
    void SetSilent(bool on) override { m_Silent = on; }
    // Draws the scripted outcome and leaves it in m_Now, where the WriteAll that follows reads it.
    // The attempt is counted before the callback runs, so the callback sees 1 on the first call,
    // and a stop it requests falls inside the call, before the run learns the result.
    bool Connect(const std::string& number) override {
        m_Events.push_back("connect " + number);
        m_Now = Next(number);
        if (m_OnConnect) m_OnConnect(number, m_Attempts[number]);
        return m_Now != Call::NoAnswer;
    }
    bool WriteAll(std::string& failure) override {
        m_Events.push_back("write");
        for (int p = 1; p <= 3; ++p) {
            m_Run.ParamLine(Both(Utf8ToCp1251("Запись параметра: P") + std::to_string(p)));
            // Leaves after the line for P1 and before the stop check below, so a stop requested
            // earlier does not hide the exchange failure.
            if (m_Now == Call::ExchangeFails && p == 1) {
                failure = "no reply";
                return false;
            }
            if (m_Now == Call::TwoBoardErrors && p <= 2)
                m_Run.ErrorLine(Both(Utf8ToCp1251("Ошибка: refused")));
            // The callback comes before the stop check, so a stop requested at parameter 1 ends
            // the walk with P1 logged and P2 not started. The result is still true: the run has to
            // learn of the stop from the state, not from this value.
            if (m_OnParam) m_OnParam(p);
            if (m_State.StopRequested()) return true;  // the walk leaves after the parameter
        }
        return true;
    }
    void EndConnection() override { m_Events.push_back("end"); }

    // Counts the attempt even for a number without a script, which gets Ok. With {ExchangeFails,
    // Ok}, attempt 0 takes entry 0, attempt 1 takes entry 1, and attempt 5 is held at index 1, so
    // it is Ok again. A script needs at least one entry, because size() - 1 serves as the last
    // index.
    Call Next(const std::string& number) {
        const int n = m_Attempts[number]++;
        auto it = m_Script.find(number);
        if (it == m_Script.end()) return Call::Ok;
        const auto& calls = it->second;
        return calls[std::min<std::size_t>(static_cast<std::size_t>(n), calls.size() - 1)];
    }

    CGroupRun& m_Run;
    CGroupState& m_State;
    std::map<std::string, std::vector<Call>> m_Script;
    std::map<std::string, int> m_Attempts;
    std::vector<std::string> m_Events;
    std::function<void(const std::string&, int)> m_OnConnect;  // number, attempts so far
    std::function<void(int)> m_OnParam;
    bool m_OpenOk = true;
    bool m_Silent = false;
    Call m_Now = Call::Ok;
};

// Keeps a copy of what the run tells the window, in order, so that tests can compare whole
// sequences of refills and selections. The question about the remaining numbers is answered yes
// unless a test clears m_Answer.
class RecordingView : public IGroupView {
public:
    void PhoneRowsChanged(const Rows& rows) override { m_Changes.push_back(rows); }
    void SelectPhoneRow(int row) override { m_Selected.push_back(row); }
    bool AskSaveRemaining() override {
        ++m_Asked;
        return m_Answer;
    }
    void SaveRemaining(const Rows& rows) override { m_Saved.push_back(rows); }
    std::vector<Rows> m_Changes;
    std::vector<int> m_Selected;
    int m_Asked = 0;
    bool m_Answer = true;
    std::vector<Rows> m_Saved;
};

class GroupRunTest : public ::testing::Test {
protected:
    // The log starts switched off, and while it is off parameter and error lines are neither
    // logged nor recorded, so nearly every check below depends on this.
    GroupRunTest() { m_Log.SetEnabled(true); }

    // The caller moves the state to running before the run begins; the run itself brings it back
    // to idle. The expectation also fails if the state was not idle beforehand.
    GroupRunEnd Run(const Rows& rows) {
        EXPECT_TRUE(m_State.TryStart());
        return m_Run.Run(rows, m_Steps);
    }
    // The log's texts without their time stamps, in UTF-8.
    Rows Texts() const {
        Rows out;
        // The stamp takes 19 characters and the blanks 4, so the text starts at index 23.
        for (const auto& l : m_Log.Lines()) out.push_back(Cp1251ToUtf8(l.substr(23)));
        return out;
    }
    int Count(const std::string& text) const {
        const Rows t = Texts();
        return static_cast<int>(std::count(t.begin(), t.end(), text));
    }
    int Connects(const std::string& number) const {
        return static_cast<int>(std::count(m_Steps.m_Events.begin(), m_Steps.m_Events.end(),
                                           "connect " + number));
    }
    // After a miss the test is marked as failed but goes on, so the reference has to point at
    // something that outlives the call; the static empty record does.
    const NumberRecord& Record(const std::string& number) const {
        for (const auto& r : m_Run.Records())
            if (r.m_Number == number) return r;
        ADD_FAILURE() << "no record of " << number;
        static const NumberRecord kNone;
        return kNone;
    }
    // Holds for the ends that come after the port was opened: idle state, silent mode off again,
    // exactly one box, and the port closed as the last step. A failed opening has its own checks.
    void ExpectEndedWithBox() {
        EXPECT_TRUE(m_State.IsIdle());
        EXPECT_FALSE(m_Steps.m_Silent);
        // Stops this helper before the indexing below if there is no message.
        ASSERT_EQ(m_Host.MessagesUtf8().size(), 1u);
        EXPECT_EQ(m_Host.MessagesUtf8()[0].text, "Настройка параметров группы модемов завершена");
        EXPECT_EQ(m_Host.MessagesUtf8()[0].icon, MsgIcon::Information);
        EXPECT_EQ(m_Steps.m_Events.back(), "close");
    }

    // The order of these members matters: the run takes references to the log, state, host and
    // view, and the steps take references to the run and state, so each must be declared after
    // what it refers to.
    CGroupLog m_Log{"", [] { return std::time_t{0}; }};
    CGroupState m_State;
    test::RecordingHost m_Host;
    RecordingView m_View;
    CGroupRun m_Run{m_Log, m_State, m_Host, m_View};
    ScriptedSteps m_Steps{m_Run, m_State};
    const std::string kStopDone = "Команда завершения передачи настроек группе модемов выполнена.";
};

TEST_F(GroupRunTest, ThreeReachableNumbersAreWrittenAndTheListEndsEmpty) {
    EXPECT_EQ(Run({"1", "2", "3"}), GroupRunEnd::ListDone);
    // The port is opened once for the whole list, while each number gets its own connection, ended
    // before the next is dialled.
    EXPECT_EQ(m_Steps.m_Events,
              (Rows{"open", "connect 1", "write", "end", "connect 2", "write", "end", "connect 3",
                    "write", "end", "close"}));
    EXPECT_TRUE(m_Run.Rows().empty());
    // One refill for the one pass. Written numbers do not leave the view one by one; the list is
    // replaced when the pass is over.
    EXPECT_EQ(m_View.m_Changes, std::vector<Rows>{Rows{}});
    EXPECT_EQ(m_View.m_Selected, (std::vector<int>{0, 1, 2}));
    const Rows t = Texts();
    ASSERT_GE(t.size(), 2u);
    // A run sets itself off from earlier lines with an empty one, then logs its title.
    EXPECT_EQ(t[0], "");
    EXPECT_EQ(t[1], "Записать настройки в группу модемов");
    EXPECT_EQ(Count("Запись параметра: P1"), 3);
    EXPECT_EQ(Count("Запись параметра: P3"), 3);
    EXPECT_EQ(m_View.m_Asked, 0);
    EXPECT_FALSE(m_Run.ErrorFlag());
    for (const char* n : {"1", "2", "3"}) {
        EXPECT_EQ(Record(n).m_Result, NumberResult::Written);
        EXPECT_EQ(Record(n).m_Calls, 1);
    }
    ExpectEndedWithBox();
}

TEST_F(GroupRunTest, NumberThatNeverAnswersIsDialledPassAfterPassUntilTheStop) {
    m_Steps.m_Script["9"] = {Call::NoAnswer};
    m_Steps.m_OnConnect = [this](const std::string& n, int attempts) {
        // The fourth attempt is also a failed call, so the stop is noticed while "9" is still
        // unwritten and the number stays in the list.
        if (n == "9" && attempts == 4) m_State.RequestStop();
    };
    EXPECT_EQ(Run({"1", "9", "2"}), GroupRunEnd::Stopped);
    EXPECT_EQ(Connects("9"), 4);
    EXPECT_EQ(Connects("1"), 1);
    EXPECT_EQ(Connects("2"), 1);
    EXPECT_EQ(m_Run.Rows(), Rows{"9"});
    // Pass 1 dials all three numbers; passes 2, 3 and 4 dial only "9", which makes four attempts
    // for it and one for each of the others.
    EXPECT_EQ(m_Run.Passes(), 4);
    // Pass 1 refills with "9" alone, passes 2 and 3 likewise; the stop refills once more.
    EXPECT_EQ(m_View.m_Changes, (std::vector<Rows>{{"9"}, {"9"}, {"9"}, {"9"}}));
    // The question belongs to a stop noticed after a failed call. A stop noticed after a write-all
    // ends without it, as the tests further down check.
    EXPECT_EQ(m_View.m_Asked, 1);
    EXPECT_EQ(Record("9").m_Result, NumberResult::CallFailed);
    ExpectEndedWithBox();
}

TEST_F(GroupRunTest, StopWhileDiallingTheSecondOfFiveWithTheCallFailing) {
    m_Steps.m_Script["2"] = {Call::NoAnswer};
    m_Steps.m_OnConnect = [this](const std::string& n, int) {
        if (n == "2") m_State.RequestStop();
    };
    EXPECT_EQ(Run({"1", "2", "3", "4", "5"}), GroupRunEnd::Stopped);
    // The number whose call failed comes first, then those not yet reached, so the original order
    // is kept.
    EXPECT_EQ(m_Run.Rows(), (Rows{"2", "3", "4", "5"}));
    // The failed call is ended, then ended once more before the question.
    EXPECT_EQ(m_Steps.m_Events, (Rows{"open", "connect 1", "write", "end", "connect 2", "end",
                                      "end", "close"}));
    EXPECT_EQ(m_View.m_Asked, 1);
    EXPECT_EQ(m_View.m_Saved, (std::vector<Rows>{{"2", "3", "4", "5"}}));
    EXPECT_EQ(Count(kStopDone), 1);
    // Records cover the whole list, including the numbers the run did not get to.
    EXPECT_EQ(Record("3").m_Result, NumberResult::NotDialled);
    ExpectEndedWithBox();
}

TEST_F(GroupRunTest, CancelOnTheQuestionSavesNothing) {
    m_View.m_Answer = false;
    m_Steps.m_Script["1"] = {Call::NoAnswer};
    m_Steps.m_OnConnect = [this](const std::string&, int) { m_State.RequestStop(); };
    Run({"1", "2"});
    EXPECT_EQ(m_View.m_Asked, 1);
    EXPECT_TRUE(m_View.m_Saved.empty());
    // The answer decides only about saving; the remaining numbers go back into the list either
    // way.
    EXPECT_EQ(m_Run.Rows(), (Rows{"1", "2"}));
}

TEST_F(GroupRunTest, StopDuringAWriteAllKeepsThatNumberAndTheLaterOnesWithoutAQuestion) {
    m_Steps.m_OnParam = [this](int p) {
        // Six events are open, connect 1, write, end, connect 2, write, so this fires inside the
        // second number's write-all, after its first parameter.
        if (m_Steps.m_Events.size() == 6 && p == 1) m_State.RequestStop();  // number 2
    };
    EXPECT_EQ(Run({"1", "2", "3", "4", "5"}), GroupRunEnd::Stopped);
    // Number 2 stays although WriteAll returned true: with a stop pending, its settings may be
    // only partly written.
    EXPECT_EQ(m_Run.Rows(), (Rows{"2", "3", "4", "5"}));
    EXPECT_EQ(m_Steps.m_Events,
              (Rows{"open", "connect 1", "write", "end", "connect 2", "write", "end", "close"}));
    // The walk left after the parameter in progress.
    EXPECT_EQ(Count("Запись параметра: P1"), 2);
    // P1 was logged for numbers 1 and 2, but P2 only for number 1.
    EXPECT_EQ(Count("Запись параметра: P2"), 1);
    EXPECT_EQ(m_View.m_Asked, 0);
    EXPECT_EQ(Count(kStopDone), 1);
    EXPECT_EQ(Record("2").m_Result, NumberResult::Stopped);
    ExpectEndedWithBox();
}

TEST_F(GroupRunTest, StopAfterAFailedWriteAllPutsTheFailedNumbersFirst) {
    m_Steps.m_Script["1"] = {Call::NoAnswer};
    m_Steps.m_Script["2"] = {Call::ExchangeFails};
    m_Steps.m_OnConnect = [this](const std::string& n, int) {
        // Number 2 does answer, so the write-all still starts and fails at P1.
        if (n == "2") m_State.RequestStop();  // seen only after the write-all
    };
    EXPECT_EQ(Run({"1", "2", "3"}), GroupRunEnd::Stopped);
    // Failed numbers 1 and 2 are put back ahead of 3, which was not dialled.
    EXPECT_EQ(m_Run.Rows(), (Rows{"1", "2", "3"}));
    EXPECT_EQ(Count("Ошибка обмена: no reply"), 1);
    EXPECT_EQ(m_View.m_Asked, 0);
}

TEST_F(GroupRunTest, BoardRejectingTwoWritesIsNamedOnceInTheFinalList) {
    // WriteAll logs two errors and returns true, so the number counts as done, is not dialled
    // again, and is reported at the end instead.
    m_Steps.m_Script["2"] = {Call::TwoBoardErrors};
    EXPECT_EQ(Run({"1", "2", "3"}), GroupRunEnd::ListDone);
    EXPECT_TRUE(m_Run.Rows().empty());  // a board error does not fail the number
    EXPECT_EQ(m_Run.FailureReport(), Rows{"2"});
    EXPECT_TRUE(m_Run.ErrorFlag());
    const Rows t = Texts();
    ASSERT_GE(t.size(), 2u);
    // The report closes the log: this heading, then the numbers one to a line. With one number the
    // heading is second from the end.
    EXPECT_EQ(t[t.size() - 2],
              "ВНИМАНИЕ! Произошёл сбой во время обмена данными со следующими объектами:");
    EXPECT_EQ(t.back(), "2");
    EXPECT_EQ(Count("Ошибка: refused"), 2);
    EXPECT_EQ(Record("2").m_Result, NumberResult::BoardErrors);
    EXPECT_EQ(Cp1251ToUtf8(Record("2").m_LastError), "Ошибка: refused");
    ExpectEndedWithBox();
}

TEST_F(GroupRunTest, ExchangeFailureGoesBackIntoTheListAndSucceedsInTheNextPass) {
    m_Steps.m_Script["2"] = {Call::ExchangeFails, Call::Ok};
    EXPECT_EQ(Run({"1", "2", "3"}), GroupRunEnd::ListDone);
    // Pass 1 leaves only "2" in the list; pass 2 writes it and leaves the list empty.
    EXPECT_EQ(m_View.m_Changes, (std::vector<Rows>{{"2"}, {}}));
    EXPECT_EQ(Connects("2"), 2);
    EXPECT_EQ(m_Run.Passes(), 2);
    EXPECT_EQ(Record("2").m_Calls, 2);
    EXPECT_EQ(Record("2").m_Result, NumberResult::Written);
    // A later success clears the error of the earlier attempt, so the record describes the last
    // call.
    EXPECT_TRUE(Record("2").m_LastError.empty());
    EXPECT_FALSE(m_Run.ErrorFlag());
    ExpectEndedWithBox();
}

// The list's placeholders are no numbers: a run over them dials nobody.
TEST_F(GroupRunTest, PlaceholderRowsAreNeverDialled) {
    const Rows rows = PhonePlaceholderRows();
    Run(rows);
    EXPECT_EQ(Connects(rows[0]), 0);
    EXPECT_EQ(Connects("..."), 0);
    // The placeholders stay in place, and the run still ends rather than starting pass after pass
    // over rows it cannot dial.
    EXPECT_EQ(m_Run.Rows(), rows);
    EXPECT_TRUE(m_Run.NothingToDial());
    // A placeholder row gets a record too, with no calls counted.
    EXPECT_EQ(Record(rows[0]).m_Calls, 0);
    ExpectEndedWithBox();
}

TEST_F(GroupRunTest, PortThatCannotBeOpenedEndsWithoutTheBox) {
    m_Steps.m_OpenOk = false;
    EXPECT_EQ(Run({"1"}), GroupRunEnd::OpenFailed);
    // A port that did not open is not closed either, so "open" is the only event.
    EXPECT_EQ(m_Steps.m_Events, Rows{"open"});
    EXPECT_EQ(Texts().back(), "Ошибка открытия порта: port busy");
    EXPECT_TRUE(m_Host.MessagesUtf8().empty());
    // The state must return to idle on this path as well, or no later run could start.
    EXPECT_TRUE(m_State.IsIdle());
}

TEST_F(GroupRunTest, PassLimitEndsWithTheNumbersLeft) {
    // Number 9 does not answer at all, so without a limit or a stop the passes would go on. Number
    // 1 is written in pass 1, and passes 2 and 3 dial only 9.
    m_Run.m_MaxPasses = 3;
    m_Steps.m_Script["9"] = {Call::NoAnswer};
    EXPECT_EQ(Run({"9", "1"}), GroupRunEnd::PassLimit);
    EXPECT_EQ(Connects("9"), 3);
    EXPECT_EQ(m_Run.Rows(), Rows{"9"});
    ExpectEndedWithBox();
}

TEST_F(GroupRunTest, EmptyListEndsAtOnceWithTheBox) {
    EXPECT_EQ(Run({}), GroupRunEnd::ListDone);
    // The port is opened before the list is looked at, so even an empty run opens and closes it
    // once.
    EXPECT_EQ(m_Steps.m_Events, (Rows{"open", "close"}));
    ExpectEndedWithBox();
}

TEST_F(GroupRunTest, GroupModeOffTheWriteLinesLogAndRecordNothing) {
    // Undoes what the fixture's constructor switched on. The same two calls would otherwise log
    // their lines, set the error flag and add to the report.
    m_Log.SetEnabled(false);
    m_Run.ParamLine(Both(Utf8ToCp1251("Запись параметра: P1")));
    m_Run.ErrorLine(Both(Utf8ToCp1251("Ошибка: refused")));
    EXPECT_TRUE(m_Log.Lines().empty());
    EXPECT_FALSE(m_Run.ErrorFlag());
    EXPECT_TRUE(m_Run.FailureReport().empty());
}

TEST_F(GroupRunTest, ReportSkipsOnlyTheNumberAddedLast) {
    // Only the last entry is compared. The second A repeats it and is skipped, B is added, the
    // next A differs from B and is added again, and the final A is skipped: A, B, A.
    for (const char* n : {"A", "A", "B", "A", "A"}) m_Run.AddToReport(n);
    EXPECT_EQ(m_Run.FailureReport(), (Rows{"A", "B", "A"}));
}

TEST(GroupReport, CsvRowsQuoteWhatNeedsIt) {
    const std::time_t at = test::LocalAt(2024, 3, 5, 14, 7, 9);
    std::vector<NumberRecord> records(3);
    records[0] = {"+79161234567", 2, NumberResult::Written, "", at};
    // The number is quoted for its comma and the error for its quotation marks, which are doubled
    // inside the field. The error is held in CP1251 and leaves the report as UTF-8.
    records[1] = {"8,916", 1, NumberResult::CallFailed,
                  Utf8ToCp1251("Ошибка: неправильный ответ; Получен ответ: \"BUSY\""), at};
    // A time of zero means no attempt was made and gives an empty last field, not a date in 1970.
    records[2] = {"5", 0, NumberResult::NotDialled, "", 0};
    EXPECT_EQ(GroupReportCsv(records),
              "number,calls,result,last_error,last_attempt\r\n"
              "+79161234567,2,written,,2024-03-05 14:07:09\r\n"
              "\"8,916\",1,call failed,"
              "\"Ошибка: неправильный ответ; Получен ответ: \"\"BUSY\"\"\",2024-03-05 14:07:09\r\n"
              "5,0,not dialled,,\r\n");
}

TEST(GroupState, Transitions) {
    CGroupState s;
    EXPECT_FALSE(s.RequestStop());  // nothing to stop
    EXPECT_TRUE(s.TryStart());
    EXPECT_FALSE(s.TryStart());
    EXPECT_EQ(s.Value(), 1);
    EXPECT_TRUE(s.RequestStop());
    EXPECT_FALSE(s.RequestStop());  // asked already
    EXPECT_EQ(s.Value(), 2);
    // A pending stop blocks a new start just as a running one does; only Finish brings the value
    // from 2 back to 0.
    EXPECT_FALSE(s.TryStart());
    s.Finish();
    EXPECT_EQ(s.Value(), 0);
}


// The window in another language: the lines it shows are translated, while
// the daily file, the number's record and the report keep the Russian words.
std::string EnglishOfRun(const char* context, const char* source) {
    static const std::map<std::string, std::string> kEnglish = {
        {"Записать настройки в группу модемов", "Write the settings to the modem group"},
        {"Ошибка обмена: %1", "Exchange error: %1"},
        {"Настройка параметров группы модемов завершена", "Modem group configuration finished"},
    };
    const auto it = kEnglish.find(source);
    return std::string(context) == "core" && it != kEnglish.end() ? it->second : source;
}

// The translator is global, so the destructor removes it even when an ASSERT leaves the test
// early. It resets to none rather than to the previous one, so guards must not be nested.
struct TranslatorGuard {
    explicit TranslatorGuard(TranslateFn fn) { SetTranslator(fn); }
    ~TranslatorGuard() { SetTranslator(nullptr); }
};

TEST(GroupRunLanguage, WindowShowsTranslatedLinesFileKeepsRussian) {
    test::TempFolder dir;
    const std::string prefix = dir.File("LoadManyModemSettings");
    CGroupLog log(prefix, [] { return test::LocalAt(2024, 3, 5, 14, 7, 9); });
    log.SetEnabled(true);
    CGroupState state;
    test::RecordingHost host;
    RecordingView view;
    CGroupRun run(log, state, host, view);
    ScriptedSteps steps(run, state);
    steps.m_Script["1"] = {Call::ExchangeFails, Call::Ok};
    {
        // The guard is gone before the checks below, so English lines in the window show that the
        // translation was made when the line was logged, not when it was read.
        TranslatorGuard english(EnglishOfRun);
        ASSERT_TRUE(state.TryStart());
        EXPECT_EQ(run.Run({"1"}, steps), GroupRunEnd::ListDone);
    }
    const std::string stamp = "05.03.2024 14:07:09    ";
    const std::vector<std::string> window = log.Lines();
    ASSERT_GE(window.size(), 3u);
    EXPECT_EQ(window[1], stamp + "Write the settings to the modem group");
    EXPECT_NE(std::find(window.begin(), window.end(), stamp + "Exchange error: no reply"), window.end());

    const std::string file = Cp1251ToUtf8(test::ReadBytes(log.FilePath()));
    // The file begins with the run's empty line, which is only the stamp and its blanks, followed
    // by the Russian title.
    EXPECT_TRUE(file.starts_with(stamp + "\r\n" + stamp + "Записать настройки в группу модемов\r\n"))
        << file;
    EXPECT_NE(file.find(stamp + "Ошибка обмена: no reply\r\n"), std::string::npos);
    EXPECT_EQ(file.find("Exchange error"), std::string::npos);
    EXPECT_EQ(file.find("Write the settings"), std::string::npos);

    ASSERT_EQ(host.MessagesUtf8().size(), 1u);
    EXPECT_EQ(host.MessagesUtf8()[0].text, "Modem group configuration finished");
    // The report of the first attempt's failure is data for scripts.
    ASSERT_EQ(run.Records().size(), 1u);
    EXPECT_EQ(run.Records()[0].m_Calls, 2);
    EXPECT_EQ(run.Records()[0].m_Result, NumberResult::Written);
}

TEST(GroupRunLanguage, RecordKeepsRussianErrorWhileWindowShowsTranslation) {
    CGroupLog log("", [] { return std::time_t{0}; });
    log.SetEnabled(true);
    CGroupState state;
    test::RecordingHost host;
    RecordingView view;
    CGroupRun run(log, state, host, view);
    ScriptedSteps steps(run, state);
    steps.m_Script["1"] = {Call::ExchangeFails};
    // The one script entry repeats, so each pass would fail; a single pass ends the run with the
    // error still in the record.
    run.m_MaxPasses = 1;
    {
        TranslatorGuard english(EnglishOfRun);
        ASSERT_TRUE(state.TryStart());
        EXPECT_EQ(run.Run({"1"}, steps), GroupRunEnd::PassLimit);
    }
    ASSERT_EQ(run.Records().size(), 1u);
    EXPECT_EQ(Cp1251ToUtf8(run.Records()[0].m_LastError), "Ошибка обмена: no reply");
    EXPECT_NE(GroupReportCsv(run.Records()).find("Ошибка обмена: no reply"), std::string::npos);
    // The exchange error is the last line in the window: an exchange failure, unlike a board
    // error, is not followed by the closing list of numbers.
    EXPECT_EQ(Cp1251ToUtf8(log.Lines().back().substr(23)), "Exchange error: no reply");
}

}  // namespace
}  // namespace zentavo
