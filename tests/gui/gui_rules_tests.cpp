// The enable rules and the routing by tab, straight from their tables.
#include <QtTest>

#include "commands.h"

using namespace zentavo::gui;

namespace {

EnableState State(int tab, bool group = false, int clearedSlot = -1) {
    EnableState s;
    s.tab = tab;
    s.group = group;
    if (clearedSlot >= 0) s.flags[clearedSlot] = 0;
    return s;
}

bool On(int command, const EnableState& s) {
    auto r = EnableRule(command, s);
    return r && r->enabled;
}

}  // namespace

class RulesTest : public QObject {
    Q_OBJECT
private slots:
    // Every rule row: on which tabs it is on with all slots set and group mode
    // off; that group mode turns it off (when it tests G); that clearing its
    // slot turns it off.
    void RuleTable() {
        struct Row {
            int command;
            const char* tabs;  // tabs where on, e.g. "024"
            bool testsGroup;
            int slot;          // -1: none
        } rows[] = {
            {cmd::LoadFile, "0", false, 0},
            {cmd::Save, "0234", false, 1},
            {cmd::ReadSelected, "04", true, 2},
            {cmd::WriteSelected, "014", true, 3},
            {cmd::ReadAll, "023", true, 4},
            {cmd::WriteAll, "0", true, 5},
            {cmd::ClearWindow, "234", true, -1},
            {cmd::MenuReadSetting, "0", true, 2},
            {cmd::MenuWriteSetting, "0", true, 2},
            {cmd::MenuReadAll, "0", true, 2},
            {cmd::MenuWriteAll, "0", true, 2},
            {cmd::MenuLoadFile, "0", true, 2},
            {cmd::MenuSaveFile, "0", true, 2},
            {cmd::SendToModem, "1", true, 3},
            {cmd::IntRead, "2", true, 4},
            {cmd::IntClear, "2", true, 4},
            {cmd::IntSave, "2", true, 4},
            {cmd::Periodic, "2", true, 6},
            {cmd::IntReadAll, "2", true, 6},
            {cmd::ModRead, "3", true, 2},
            {cmd::ModClear, "3", true, 2},
            {cmd::ModSave, "3", true, 2},
            {cmd::AtSend, "4", true, 3},
            {cmd::AtReceive, "4", true, 3},
            {cmd::AtClear, "4", true, 3},
            {cmd::AtSave, "4", true, 3},
            {cmd::TermCtrlZ, "4", true, 3},
            {cmd::TermCrLf, "4", true, 3},
            {cmd::Connect, "01234", true, -1},
            {cmd::AbortConnect, "01234", true, -1},
            {cmd::ConnectTb, "01234", true, 2},
            {cmd::EndCallTb, "01234", true, 2},
            {cmd::PortSettings, "01234", false, -1},
            {cmd::Help, "01234", false, -1},
        };
        for (const Row& r : rows) {
            for (int tab = 0; tab <= 4; ++tab) {
                const bool want = std::strchr(r.tabs, '0' + tab) != nullptr;
                QVERIFY2(On(r.command, State(tab)) == want,
                         qPrintable(QStringLiteral("%1 on tab %2").arg(r.command).arg(tab)));
                if (!want) continue;
                if (r.testsGroup)
                    QVERIFY2(!On(r.command, State(tab, true)), qPrintable(QString::number(r.command)));
                else
                    QVERIFY2(On(r.command, State(tab, true)), qPrintable(QString::number(r.command)));
                if (r.slot >= 0)
                    QVERIFY2(!On(r.command, State(tab, false, r.slot)),
                             qPrintable(QString::number(r.command)));
                // a slot the rule does not test changes nothing
                const int other = r.slot == 8 ? 9 : 8;
                QVERIFY(On(r.command, State(tab, false, other)));
            }
        }
    }

    void GroupCommands() {
        EnableState s = State(0, true);
        QVERIFY(On(cmd::GroupWrite, s));
        QVERIFY(!On(cmd::GroupWrite, State(0, false)));
        QVERIFY(!On(cmd::GroupWrite, State(1, true)));
        QVERIFY(!On(cmd::GroupWrite, State(0, true, 7)));
        QVERIFY(On(cmd::GroupOpen, s));
        s.groupState = 1;
        QVERIFY(!On(cmd::GroupOpen, s));
        QVERIFY(On(cmd::GroupStop, s));
        QVERIFY(!On(cmd::GroupStop, State(0, false)));

        // "Включить": checked with G, off while a periodic reading or group run goes on
        auto r = EnableRule(cmd::GroupMode, State(3, true));
        QVERIFY(r && r->enabled && r->checkable && r->checked);
        r = EnableRule(cmd::GroupMode, State(3, false));
        QVERIFY(r && r->enabled && !r->checked);
        EnableState busy = State(0, true);
        busy.periodicRunning = true;
        QVERIFY(!On(cmd::GroupMode, busy));
        busy.periodicRunning = false;
        busy.groupState = 2;
        QVERIFY(!On(cmd::GroupMode, busy));
    }

    void TerminatorCheckMarks() {
        struct Row {
            int lastSymbol;
            int checked;
        } rows[] = {{1, cmd::TermCtrlZ}, {2, cmd::TermEsc}, {0, cmd::TermCr}, {3, cmd::TermCrLf},
                    {9, 0}};
        for (const Row& row : rows) {
            EnableState s = State(4);
            s.lastSymbol = row.lastSymbol;
            for (int c : {cmd::TermCtrlZ, cmd::TermEsc, cmd::TermCr, cmd::TermCrLf}) {
                auto r = EnableRule(c, s);
                QVERIFY(r && r->checkable);
                QCOMPARE(r->checked, c == row.checked);
            }
        }
    }

    void TabOutOfRangeKeepsTheState() {
        QVERIFY(!EnableRule(cmd::ReadAll, State(7)).has_value());
        QVERIFY(!EnableRule(cmd::GroupWrite, State(-1, true)).has_value());
        // rules that do not test the tab still answer
        QVERIFY(EnableRule(cmd::Connect, State(7)).has_value());
        QVERIFY(EnableRule(cmd::PortSettings, State(7)).has_value());
    }

    void RoutingByTab() {
        const Action N = Action::Nothing;
        struct Row {
            int command;
            Action byTab[5];
        } rows[] = {
            {cmd::ReadSelected, {Action::ReadSelected, N, N, N, Action::AtReceive}},
            {cmd::AtReceive, {Action::ReadSelected, N, N, N, Action::AtReceive}},
            {cmd::ReadAll, {Action::ReadAll, N, Action::IntBufferRead, Action::ModemBufferRead, N}},
            {cmd::ModRead, {Action::ReadAll, N, Action::IntBufferRead, Action::ModemBufferRead, N}},
            {cmd::WriteSelected,
             {Action::WriteSelected, Action::ControlCommand, N, N, Action::AtSend}},
            {cmd::SendToModem,
             {Action::WriteSelected, Action::ControlCommand, N, N, Action::AtSend}},
            {cmd::WriteAll, {Action::WriteAll, N, N, N, N}},
            {cmd::MenuLoadFile, {Action::LoadSettings, N, N, N, N}},
            {cmd::LoadFile, {Action::LoadSettings, N, N, N, N}},
            {cmd::Save,
             {Action::SaveSettings, N, Action::SaveWindowLines, Action::SaveWindowLines,
              Action::SaveWindowLines}},
            {cmd::AtSave,
             {Action::SaveSettings, N, Action::SaveWindowLines, Action::SaveWindowLines,
              Action::SaveWindowLines}},
            {cmd::ClearWindow, {N, N, Action::ClearList, Action::ClearList, Action::ClearList}},
            {cmd::Periodic, {N, N, Action::PeriodicToggle, N, N}},
        };
        for (const Row& r : rows)
            for (int tab = 0; tab <= 4; ++tab)
                QVERIFY2(Route(r.command, tab) == r.byTab[tab],
                         qPrintable(QStringLiteral("%1 on tab %2").arg(r.command).arg(tab)));
        QVERIFY(Route(cmd::ReadAll, 9) == N);
        QVERIFY(Route(cmd::PortSettings, 3) == Action::NotTabDependent);
    }

    // The edge cases of the window: Save off on tab 1 and on everywhere else;
    // tab 2 swaps "Читать" of the buffer in for "Читать все настройки".
    void SaveAndReadAllEdgeCases() {
        for (int tab = 0; tab <= 4; ++tab) QCOMPARE(On(cmd::Save, State(tab)), tab != 1);
        QVERIFY(On(cmd::IntRead, State(2)));
        QVERIFY(!On(cmd::MenuReadAll, State(2)));
        for (int tab : {0, 2, 3}) QVERIFY(On(cmd::ReadAll, State(tab)));
        // while a job runs (all slots clear) every command with a slot is off
        EnableState busy = State(0);
        for (int32_t& f : busy.flags) f = 0;
        for (int c : {cmd::LoadFile, cmd::Save, cmd::ReadSelected, cmd::WriteSelected,
                      cmd::ReadAll, cmd::WriteAll, cmd::MenuReadSetting, cmd::ConnectTb})
            QVERIFY2(!On(c, busy), qPrintable(QString::number(c)));
        QVERIFY(On(cmd::PortSettings, busy));
        QVERIFY(On(cmd::Help, busy));
        QVERIFY(On(cmd::HelpTb, busy));
    }
};

QTEST_APPLESS_MAIN(RulesTest)
#include "gui_rules_tests.moc"
