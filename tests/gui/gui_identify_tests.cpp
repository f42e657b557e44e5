// "Определить по плате" through the window, on the real link over a
// pseudo-terminal with the simulated controller (or the lone board)
// answering; and read all's one box for blocks the board does not know.
#include <QtTest>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "gui_test_util.h"
#include "params/cp1251.h"
#include "sim_commands_settings.h"
#include "sim_controller.h"
#include "sim_server.h"
#include "storage/profile.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

constexpr uint32_t kSystem = 1111;

// The full window in default mode on the simulator's line, with the
// profile given and the routing a user set up for a board in slot 1.
class Desk {
public:
    Desk(uint32_t systemAddr, sim::BoardKind kind, int profile) {
        sim::SimOptions o;
        o.m_SystemAddr = systemAddr;
        o.m_BoardAddr = 1000000002;
        m_Ok = m_Sim.Start(o);
        m_Sim.WithEngine([kind](sim::SimEngine& e) {
            sim::SetBoardKind(e.m_Board, kind);
            e.m_Board.m_SlotText = sim::SlotTextOfKind(kind);
        });
        m_Fx.m_Store.SetInt(kConfigSection, "m_TimeOut", 150);  // failed tries end soon
        m_Fx.m_Store.SetInt(kConfigSection, "ProfileType", profile);
        m_Fx.m_Store.SetInt(kConfigSection, "m_Address", 1000000002);
        m_Fx.m_Store.SetInt(kConfigSection, "m_VortaThroughAddr", static_cast<int>(kSystem));
        m_Fx.m_Store.SetInt(kConfigSection, "m_NoVorta", 0);
        m_Frame = m_Fx.Make("/type:default", m_Sim.SlavePath());
        Space().Port().SetCloseDelayMs(0);
        m_Fx.m_Messages.clear();
    }
    ~Desk() {
        m_Frame.reset();
        m_Sim.Stop();
    }
    Workspace& Space() { return m_Frame->View()->Space(); }
    // Runs a command and waits until no job runs and nothing more is handed over.
    void RunAndSettle(Cmd command) {
        m_Frame->View()->OnCommand(command);
        QElapsedTimer t;
        t.start();
        int quiet = 0;
        // A job may start another once it has ended (the box's offer): settle.
        while (t.elapsed() < 60000 && quiet < 20) {
            QTest::qWait(10);
            quiet = Space().JobRunning() ? 0 : quiet + 1;
        }
    }
    QStringList Texts() const {
        QStringList t;
        for (const auto& m : m_Fx.m_Messages) t << m.text;
        return t;
    }

    WindowFixture m_Fx;
    sim::SimServer m_Sim;
    bool m_Ok = false;
    std::unique_ptr<CMainFrame> m_Frame;
};

}  // namespace

class IdentifyTest : public QObject {
    Q_OBJECT
private slots:
    // The board found behind the controller or alone, its kind's profile
    // selected and the tree rebuilt for it; the routing it answered at kept
    // for the run, not stored; the link's own reply rule back afterwards.
    void SelectsTheProfileOfTheBoardFound() {
        struct Case {
            const char* what;
            uint32_t system;  // 0: the lone board
            sim::BoardKind kind;
            int profile;
            QString box;
            uint32_t address, through;
            int noVorta;
        };
        const Case cases[] = {
            {"GSM board behind the controller", kSystem, sim::BoardKind::Gsm, 1,
             QStringLiteral("Плата найдена (через системный блок 1111, адрес 1000000002). "
                            "Выбран профиль \"GSM модем Ostrel\"."),
             1000000002u, kSystem, 0},
            {"Ethernet board behind the controller", kSystem, sim::BoardKind::Ethernet, 4,
             QStringLiteral("Плата найдена (через системный блок 1111, адрес 1000000002). "
                            "Выбран профиль \"Плата Ethernet\"."),
             1000000002u, kSystem, 0},
            {"lone board", 0, sim::BoardKind::Gsm, 1,
             QStringLiteral("Плата найдена (напрямую, адрес 1000000007). "
                            "Выбран профиль \"GSM модем Ostrel\"."),
             1000000007u, 1000000007u, 1},
        };
        for (const Case& c : cases) {
            Desk d(c.system, c.kind, 0);
            QVERIFY2(d.m_Ok, c.what);
            const int rowsBefore = d.Space().Settings().RowCount();
            d.RunAndSettle(Cmd::ProfileIdentify);
            QCOMPARE(d.Texts(), QStringList{c.box});
            QCOMPARE(d.Space().CurrentProfile().m_ProfileType, c.profile);
            QCOMPARE(d.m_Fx.m_Store.GetInt(kConfigSection, "ProfileType", -1), c.profile);
            QVERIFY2(d.Space().Settings().RowCount() < rowsBefore, c.what);  // the kind's blocks only
            const LinkSettings link = d.Space().CurrentLink();
            QCOMPARE(link.m_Address, c.address);
            QCOMPARE(link.m_VortaThroughAddr, c.through);
            QCOMPARE(link.m_NoVorta, c.noVorta);
            QCOMPARE(d.m_Fx.m_Store.GetInt(kConfigSection, "m_Address", -1), 1000000002);
            QVERIFY2(!d.Space().Port().NeedReply(), c.what);
            QVERIFY2(AllSlotsOnNow(d.Space()), c.what);

            // a read all on the routing found reaches the board
            d.m_Fx.m_Messages.clear();
            d.RunAndSettle(Cmd::ReadAll);
            QCOMPARE(d.Texts(), QStringList{QStringLiteral("Данные считаны из модема")});
        }
    }

    // Nothing answers as a board: one box, the profile and routing stay.
    void NoBoardLeavesTheProfile() {
        Desk d(kSystem, sim::BoardKind::WiFi, 3);
        QVERIFY(d.m_Ok);
        d.RunAndSettle(Cmd::ProfileIdentify);
        QCOMPARE(d.Texts(), QStringList{QStringLiteral(
                                "Плата не найдена ни через системный блок, ни напрямую. Профиль не изменён.")});
        QCOMPARE(d.Space().CurrentProfile().m_ProfileType, 3);
        QCOMPARE(d.Space().CurrentLink().m_Address, 1000000002u);
    }

    // A GSM board read under profile 0: its "unknown command" answers for
    // the Ethernet and Wi-Fi blocks make one box, still counted; the box's
    // Yes identifies the board and selects profile 1.
    void OneBoxNotNineForAGsmBoardUnderProfileZero() {
        for (bool identify : {false, true}) {
            Desk d(kSystem, sim::BoardKind::Gsm, 0);
            QVERIFY(d.m_Ok);
            d.m_Fx.m_Prompts.m_Answer = [identify](const QString&, MsgIcon icon) {
                return icon == MsgIcon::Warning ? (identify ? MsgResult::Yes : MsgResult::No) : MsgResult::Ok;
            };
            d.RunAndSettle(Cmd::ReadAll);
            const QStringList texts = d.Texts();
            int unknownBoxes = 0;
            QString box;
            for (const QString& t : texts) {
                if (t.contains(QStringLiteral("Неизвестная/запрещенная команда"))) {
                    ++unknownBoxes;
                    box = t;
                }
            }
            QVERIFY2(unknownBoxes == 1, qPrintable(texts.join(QStringLiteral("\n----\n"))));
            QVERIFY(texts.contains(QStringLiteral("Данные считаны из модема")));
            QVERIFY2(box.contains(QStringLiteral("Определить по плате и выбрать её профиль?")), qPrintable(box));
            // each block named on a line of its own, as many as counted at least
            const int named = static_cast<int>(box.count(QStringLiteral("\n  ")));
            QVERIFY2(named >= 2, qPrintable(box));
            QVERIFY(d.Space().Board().BoardErrorCount() >= named);
            if (!identify) {
                QCOMPARE(texts.size(), 2);
                QCOMPARE(d.Space().CurrentProfile().m_ProfileType, 0);
                continue;
            }
            QCOMPARE(texts.size(), 3);
            QCOMPARE(texts.back(), QStringLiteral("Плата найдена (через системный блок 1111, адрес 1000000002). "
                                                  "Выбран профиль \"GSM модем Ostrel\"."));
            QCOMPARE(d.Space().CurrentProfile().m_ProfileType, 1);

            // under the board's own profile a read all shows no such box
            d.m_Fx.m_Messages.clear();
            d.RunAndSettle(Cmd::ReadAll);
            QCOMPARE(d.Texts(), QStringList{QStringLiteral("Данные считаны из модема")});
            QCOMPARE(d.Space().Board().BoardErrorCount(), 0);
        }
    }

private:
    static bool AllSlotsOnNow(Workspace& ws) { return test::AllSlotsOn(ws); }
};

QTEST_MAIN(IdentifyTest)
#include "gui_identify_tests.moc"
