// The command registry: properties every row must have (one row a command,
// every menu and toolbar item a row, every handler where its row says, board
// commands off while a job runs), and the enable rules a user sees.
#include <QtTest>

#include <bit>
#include <map>
#include <set>

#include "commands/enable_slots.h"
#include "commands/global_commands.h"
#include "commands/registry.h"
#include "frame/frame_tables.h"
#include "gui_test_util.h"
#include "pages/page.h"
#include "view.h"

using namespace zentavo;
using namespace zentavo::gui;

namespace {

EnableState State(int tab, bool group = false) {
    EnableState s;
    s.tab = tab;
    s.group = group;
    return s;
}

// The slots as the window keeps them in the runner's state.
EnableState Running(RunnerState r, int tab, bool group = false) {
    EnableSlots kept;
    kept.Follow(r);
    EnableState s = State(tab, group);
    for (EnableSlot slot : kAllEnableSlots) s.flags[static_cast<std::size_t>(slot)] = kept.On(slot);
    s.busy = r != RunnerState::Idle;
    return s;
}

bool On(Cmd c, const EnableState& s) {
    auto r = EnableRule(c, s);
    return r && r->enabled;
}

QString Name(Cmd c) { return QString::number(CmdNo(c)); }

// Every command a face shows: menu items and toolbar buttons.
std::vector<Cmd> Shown(const FrameFace& face) {
    std::vector<Cmd> ids;
    for (const MenuRow& m : face.menu)
        if (m.kind == M::Item) ids.push_back(m.command);
    for (const ToolRow& t : face.toolBar) ids.push_back(t.command);
    return ids;
}

// A row that starts a board job: handled by a page and held back by a slot.
bool StartsAJob(const CommandRow& r) { return r.handled == Handled::Page && r.slot.has_value(); }

}  // namespace

class RulesTest : public QObject {
    Q_OBJECT
private slots:
    void EveryCommandHasOneRowAndEveryItemARow() {
        std::set<Cmd> seen;
        for (const CommandRow& r : Commands()) {
            QVERIFY2(seen.insert(r.id).second, qPrintable(Name(r.id)));
            QVERIFY2(r.text && *r.text, qPrintable(Name(r.id)));
            QVERIFY2(FindCommand(r.id) == &r, qPrintable(Name(r.id)));
        }
        // Every item of both faces is a row, and is shown once.
        std::multiset<Cmd> shown;
        for (const FrameFace* face : AllFaces())
            for (Cmd c : Shown(*face)) {
                QVERIFY2(FindCommand(c), qPrintable(Name(c)));
                shown.insert(c);
            }
        // Every row is somewhere: a menu, the toolbar or the production button.
        for (const CommandRow& r : Commands()) {
            const auto n = shown.count(r.id) + (r.id == Cmd::ProductionWrite ? 1 : 0);
            QVERIFY2(n == 1, qPrintable(Name(r.id)));
        }
        // The toolbar's buttons are the rows with an icon.
        std::set<Cmd> onToolbar;
        for (const ToolRow& t : FaceFor(ProgramMode::Default).toolBar) onToolbar.insert(t.command);
        for (const CommandRow& r : Commands())
            QVERIFY2((r.icon != nullptr) == (onToolbar.count(r.id) == 1), qPrintable(Name(r.id)));
        QVERIFY(!FindCommand(12345));
    }

    // A global row has its handler in the global table and no page handles
    // it; a page row is handled by the page of every tab its rule allows,
    // and by no other.
    void EveryHandlerWhereItsRowSays() {
        for (const GlobalHandler& h : GlobalHandlers()) {
            const CommandRow* r = FindCommand(h.id);
            QVERIFY2(r && r->handled == Handled::Global, qPrintable(Name(h.id)));
        }
        for (const CommandRow& r : Commands())
            QCOMPARE(FindGlobalHandler(r.id) != nullptr, r.handled == Handled::Global);

        test::WindowFixture fx;
        auto f = fx.Make();
        std::span<CPage* const> pages = f->View()->Pages();
        QCOMPARE(int(pages.size()), kTabCount);
        for (int tab = 0; tab < kTabCount; ++tab) {
            for (Cmd c : pages[tab]->HandledCommands()) {
                const CommandRow* r = FindCommand(c);
                QVERIFY2(r && r->handled == Handled::Page, qPrintable(Name(c)));
                QVERIFY2(r->tabs & (1u << tab), qPrintable(Name(c)));
            }
        }
        for (const CommandRow& r : Commands()) {
            if (r.handled != Handled::Page || r.tabs == kAnyTab) continue;
            for (int tab = 0; tab < kTabCount; ++tab)
                if (r.tabs & (1u << tab))
                    QVERIFY2(pages[tab]->Handles(r.id),
                             qPrintable(QStringLiteral("%1 on tab %2").arg(Name(r.id)).arg(tab)));
        }
        // The production face's one page handles its button and nothing else.
        auto p = fx.Make("");
        QCOMPARE(p->View()->Pages().size(), std::size_t(1));
        QCOMPARE(p->View()->Pages()[0]->HandledCommands(), std::vector<Cmd>{Cmd::ProductionWrite});
    }

    // While a job runs no command that starts one is on, on any tab; the
    // periodic reading and the group run keep their own toggle only.
    void JobCommandsOffWhileAJobRuns() {
        struct Case {
            RunnerState state;
            std::set<Cmd> kept;  // job commands still on (on some tab)
            bool group;
        } cases[] = {
            {RunnerState::Busy, {}, false},
            {RunnerState::Busy, {}, true},
            {RunnerState::PeriodicRead, {Cmd::Periodic, Cmd::IntReadAll}, false},
            {RunnerState::GroupRun, {}, true},
        };
        for (const Case& k : cases) {
            std::set<Cmd> on;
            for (const CommandRow& r : Commands())
                for (int tab = 0; tab < kTabCount; ++tab)
                    if (StartsAJob(r) && On(r.id, Running(k.state, tab, k.group))) on.insert(r.id);
            QCOMPARE(on, k.kept);
        }
        // The group run keeps its toolbar start/stop on the settings tab.
        QVERIFY(On(Cmd::GroupWrite, Running(RunnerState::GroupRun, 0, true)));
        QVERIFY(!On(Cmd::GroupWrite, Running(RunnerState::Busy, 0, true)));
        // A profile change would pull the tree from under the job; the port
        // dialog and help stay.
        for (Cmd c : {Cmd::ProfileAll, Cmd::ProfileOpen, Cmd::ProfileDialog})
            QVERIFY2(!On(c, Running(RunnerState::Busy, 0)), qPrintable(Name(c)));
        for (Cmd c : {Cmd::PortSettings, Cmd::Help, Cmd::HelpTb, Cmd::ProfileSave})
            QVERIFY2(On(c, Running(RunnerState::Busy, 0)), qPrintable(Name(c)));
        // Idle again: everything a tab allows is back.
        for (const CommandRow& r : Commands())
            if (StartsAJob(r) && r.id != Cmd::GroupWrite)
                QVERIFY2(On(r.id, Running(RunnerState::Idle, std::countr_zero(r.tabs))),
                         qPrintable(Name(r.id)));
    }

    // Group mode greys every board command that is not the group's own.
    void GroupModeGreysTheBoardCommands() {
        for (const CommandRow& r : Commands()) {
            if (!r.notGroup) continue;
            for (int tab = 0; tab < kTabCount; ++tab)
                QVERIFY2(!On(r.id, State(tab, true)), qPrintable(Name(r.id)));
        }
        EnableState s = State(0, true);
        QVERIFY(On(Cmd::GroupWrite, s));
        QVERIFY(!On(Cmd::GroupWrite, State(0, false)));
        QVERIFY(!On(Cmd::GroupWrite, State(1, true)));
        QVERIFY(On(Cmd::GroupOpen, s));
        s.groupState = 1;
        QVERIFY(!On(Cmd::GroupOpen, s));
        QVERIFY(On(Cmd::GroupStop, s));
        QVERIFY(!On(Cmd::GroupStop, State(0, false)));

        // "Включить": checked with group mode, off while a periodic reading or group run goes on
        auto r = EnableRule(Cmd::GroupMode, State(3, true));
        QVERIFY(r && r->enabled && r->checkable && r->checked);
        r = EnableRule(Cmd::GroupMode, State(3, false));
        QVERIFY(r && r->enabled && !r->checked);
        EnableState busy = State(0, true);
        busy.periodicRunning = true;
        QVERIFY(!On(Cmd::GroupMode, busy));
        busy.periodicRunning = false;
        busy.groupState = 2;
        QVERIFY(!On(Cmd::GroupMode, busy));
    }

    void TerminatorCheckMarks() {
        struct Row {
            int lastSymbol;
            Cmd checked;
        } rows[] = {{1, Cmd::TermCtrlZ}, {2, Cmd::TermEsc}, {0, Cmd::TermCr}, {3, Cmd::TermCrLf},
                    {9, Cmd::About}};
        for (const Row& row : rows) {
            EnableState s = State(4);
            s.lastSymbol = row.lastSymbol;
            for (Cmd c : {Cmd::TermCtrlZ, Cmd::TermEsc, Cmd::TermCr, Cmd::TermCrLf}) {
                auto r = EnableRule(c, s);
                QVERIFY(r && r->checkable && r->enabled);
                QCOMPARE(r->checked, c == row.checked);
            }
        }
        // Only the check items are checkable.
        for (const CommandRow& r : Commands())
            QCOMPARE(EnableRule(r, State(0))->checkable, r.checked != nullptr);
    }

    void TabOutOfRangeKeepsTheState() {
        for (const CommandRow& r : Commands())
            QCOMPARE(EnableRule(r, State(7)).has_value(), r.tabs == kAnyTab);
        QVERIFY(!EnableRule(Cmd::GroupWrite, State(-1, true)).has_value());
        QVERIFY(EnableRule(Cmd::Connect, State(7)).has_value());
    }

    // The edge cases of the window: Save off on tab 1 and on everywhere else;
    // tab 2 swaps "Читать" of the buffer in for "Читать все настройки";
    // clearing a slot greys the commands that need it and no other.
    void WhatAUserSees() {
        for (int tab = 0; tab <= 4; ++tab) QCOMPARE(On(Cmd::Save, State(tab)), tab != 1);
        QVERIFY(On(Cmd::IntRead, State(2)));
        QVERIFY(!On(Cmd::MenuReadAll, State(2)));
        for (int tab : {0, 2, 3}) QVERIFY(On(Cmd::ReadAll, State(tab)));
        QVERIFY(!On(Cmd::ReadAll, State(1)) && !On(Cmd::ReadAll, State(4)));
        QVERIFY(On(Cmd::WriteSelected, State(1)));
        QVERIFY(On(Cmd::Connect, State(3)) && On(Cmd::ConnectTb, State(3)));
        for (const CommandRow& r : Commands()) {
            if (!r.slot) continue;
            const int tab = r.tabs == kAnyTab ? 0 : std::countr_zero(r.tabs);
            EnableState s = State(tab, r.id == Cmd::GroupWrite);
            QVERIFY2(On(r.id, s), qPrintable(Name(r.id)));
            s.flags[static_cast<std::size_t>(*r.slot)] = false;
            QVERIFY2(!On(r.id, s), qPrintable(Name(r.id)));
        }
    }
};

QTEST_MAIN(RulesTest)
#include "gui_rules_tests.moc"
