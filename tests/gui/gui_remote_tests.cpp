// The external modem's dialogs under the offscreen platform: the sequence
// settings with their lists and buttons, the pair, wait-time and phone-number
// dialogs, and the progress dialog running its passes against the simulated
// external modem on a pseudo-terminal.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/job_runner.h"
#include "base/config_store.h"
#include "app/demo_board.h"
#include "gui_test_util.h"
#include "widgets/history_combo_box.h"
#include "view.h"
#include "params/cp1251.h"
#include "dialogs/add_cnct_dialog.h"
#include "dialogs/answer_wait_time_dialog.h"
#include "dialogs/connecting_dialog.h"
#include "dialogs/modem_connection_setting_dialog.h"
#include "dialogs/phone_number_dialog.h"
#include "sim_external_modem.h"
#include "sim_server.h"

using namespace zentavo;
using namespace zentavo::gui;

namespace {

// Binary mode keeps the CR LF pairs as they are, so the tests can compare exact bytes. A file that
// can't be opened gives an empty string, not an exception.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end of
// the statement and a dialog built on the next line reads the full content. The folder must
// already exist, as a failed open goes unreported.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Takes one column of the top-level rows from top to bottom, so a single comparison checks both
// the texts and their order.
QStringList Rows(QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
}

QStringList Lines(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

// Each test builds its own dialogs and simulators. What they share is the temporary folder, whose
// sequence files are written anew before every test, so a test may change them and the order of
// the tests does not matter.
class RemoteDialogsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_Dir;
    // A subfolder of the temporary directory, which does not exist until WriteExamples creates it.
    std::string Files() const { return m_Dir.path().toStdString() + "/files"; }
    std::string FileOf(Sequence s) const { return SequencePath(Files(), s); }

    // A sequence file alternates request and answer lines, each ended by CR LF. DisConn therefore
    // holds two pairs, "+++"/"OK" and "ATH"/"OK". The dial request is a bare "ATD"; the phone
    // number is joined to it when the pass runs, as the log checks below show.
    void WriteExamples() {
        std::filesystem::create_directories(Files());
        Write(FileOf(Sequence::BeforeConn), "ATE0&D0\r\nOK\r\n");
        Write(FileOf(Sequence::Dial), "ATD\r\nCONNECT 9600\r\n");
        Write(FileOf(Sequence::DisConn), "+++\r\nOK\r\nATH\r\nOK\r\n");
        Write(FileOf(Sequence::StopConn), "ATH\r\nOK\r\n");
    }

private slots:
    // QtTest calls a slot of this name before each test function. It undoes what an earlier test
    // wrote, such as the over-long StopConn line.
    void init() { WriteExamples(); }

    // Each pair of a file becomes two rows, the request and then the answer, so pair n starts at
    // row 2n. The row numbers used in the following tests rest on this.
    void SettingsDialogShowsTheFourLists() {
        ModemConnectionSettingDialog d(Files());
        QCOMPARE(d.windowTitle(), QStringLiteral("Настройка параметров соединения"));
        QTreeWidget* before = d.List(Sequence::BeforeConn);
        QCOMPARE(before->headerItem()->text(0), QStringLiteral("Тип"));
        QCOMPARE(before->headerItem()->text(1), QStringLiteral("Данные"));
        QCOMPARE(Rows(before, 0), (QStringList{"Запрос", "Ответ"}));
        QCOMPARE(Rows(before, 1), (QStringList{"ATE0&D0", "OK"}));
        QCOMPARE(Rows(d.List(Sequence::DisConn), 1), (QStringList{"+++", "OK", "ATH", "OK"}));
        bool note = false;
        for (QLabel* l : d.findChildren<QLabel*>())
            note = note || l->text() == QStringLiteral("* - Первая ат-команда должна быть - переход в режим команд (+++)");
        QVERIFY(note);
    }

    void ButtonsActOnTheListThatHadTheFocus() {
        ModemConnectionSettingDialog d(Files());
        d.show();
        // Focus decides which list the buttons act on, and a window has to be on screen before its
        // children can really take the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QString caption;
        // Stands in for the modal pair dialog: it fills in both texts and returns true, as if OK
        // had been pressed. It also records the caption, which arrives in CP1251, so an empty
        // caption later means that the dialog was not opened.
        d.m_PairDialog = [&](const std::string& cap, std::string& req, std::string& ans) {
            caption = QString::fromStdString(Cp1251ToUtf8(cap));
            req = "AT&C1";
            ans = "OK";
            return true;
        };
        // Before any list had the focus: the first list.
        d.Add();
        QCOMPARE(caption, QStringLiteral("Добавить"));
        QCOMPARE(Rows(d.List(Sequence::BeforeConn), 1), (QStringList{"AT&C1", "OK", "ATE0&D0", "OK"}));

        // The single-pair list refuses a second pair.
        d.List(Sequence::Dial)->setFocus();
        // Lets the focus change be delivered before the button's action asks which list had it.
        QApplication::processEvents();
        // Without this the caption left from the first Add would hide whether the dialog was
        // opened again.
        caption.clear();
        d.Add();
        QVERIFY(caption.isEmpty());
        QCOMPARE(Rows(d.List(Sequence::Dial), 1), (QStringList{"ATD", "CONNECT 9600"}));

        // A request row selected in another list: the new pair goes in front.
        QTreeWidget* end = d.List(Sequence::DisConn);
        end->setFocus();
        // Row 2 is the request "ATH" of the second pair. The new pair takes rows 2 and 3 and
        // pushes "ATH" down to row 4.
        end->setCurrentItem(end->topLevelItem(2));
        QApplication::processEvents();
        d.Add();
        QCOMPARE(Rows(end, 1), (QStringList{"+++", "OK", "AT&C1", "OK", "ATH", "OK"}));
        QCOMPARE(end->indexOfTopLevelItem(end->currentItem()), 3);  // the new answer row
        // The list must keep the focus, or the next Change or Delete could act on another list.
        QCOMPARE(QApplication::focusWidget(), end);

        // Change and delete the selected pair.
        end->setCurrentItem(end->topLevelItem(0));
        std::string shownRequest, shownAnswer;
        // Notes the texts it is offered, to show that Change starts from the selected pair, then
        // returns the same texts, so that the later row check differs just by the deleted pair.
        d.m_PairDialog = [&](const std::string& cap, std::string& req, std::string& ans) {
            caption = QString::fromStdString(Cp1251ToUtf8(cap));
            shownRequest = req;
            shownAnswer = ans;
            req = "+++";
            ans = "OK";
            return true;
        };
        d.Change();
        QCOMPARE(caption, QStringLiteral("Изменить"));
        QCOMPARE(shownRequest, std::string("+++"));
        QCOMPARE(shownAnswer, std::string("OK"));
        // Row 3 is the answer of the pair added above. Deleting from an answer row removes its
        // request too, so "ATH" moves up from row 4 to row 2 and becomes the current row.
        end->setCurrentItem(end->topLevelItem(3));
        d.Delete();
        QCOMPARE(Rows(end, 1), (QStringList{"+++", "OK", "ATH", "OK"}));
        QCOMPARE(end->indexOfTopLevelItem(end->currentItem()), 2);
    }

    void CancelWritesNothingOkWritesAll() {
        const std::string before = Read(FileOf(Sequence::BeforeConn));
        {
            // The inner scope destroys the dialog before the file is read, and the second dialog
            // loads the files afresh without the cancelled pair.
            ModemConnectionSettingDialog d(Files());
            d.m_PairDialog = [](const std::string&, std::string& req, std::string& ans) {
                req = "AT";
                ans = "OK";
                return true;
            };
            d.Add();
            d.reject();
        }
        QCOMPARE(Read(FileOf(Sequence::BeforeConn)), before);
        {
            ModemConnectionSettingDialog d(Files());
            d.m_PairDialog = [](const std::string&, std::string& req, std::string& ans) {
                req = "AT";
                ans = "OK";
                return true;
            };
            d.Add();
            d.accept();
        }
        // The bytes show the new pair in front of the old one, in the order of the rows. The
        // untouched Dial list must come out byte for byte as it was loaded.
        QCOMPARE(Read(FileOf(Sequence::BeforeConn)), std::string("AT\r\nOK\r\nATE0&D0\r\nOK\r\n"));
        QCOMPARE(Read(FileOf(Sequence::Dial)), std::string("ATD\r\nCONNECT 9600\r\n"));
    }

    void AFileWithAnOverLongLineIsShownLockedAndKept() {
        // The line has 2 + 600 = 602 characters, over the limit of 511 that the message names.
        const std::string bytes = "AT" + std::string(600, 'E') + "\r\nOK\r\n";
        Write(FileOf(Sequence::StopConn), bytes);
        ModemConnectionSettingDialog d(Files());
        QStringList shown;
        test::RecordingPrompts prompts;
        // The prompts can't be installed until the dialog exists, so the message has to come after
        // the constructor; processEvents below gives it the chance.
        d.m_Host.SetPrompts(&prompts);
        prompts.m_Answer = [&](const QString& text, MsgIcon) {
            shown << text;
            return MsgResult::Ok;
        };
        QApplication::processEvents();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].contains(QStringLiteral("длиннее 511 символов")));
        QVERIFY(!d.List(Sequence::StopConn)->isEnabled());
        QCOMPARE(d.List(Sequence::StopConn)->topLevelItemCount(), 0);
        // The locked list is empty, so writing it out on OK would wipe the file. The next check
        // proves that this file is left out of the save.
        d.accept();
        QCOMPARE(Read(FileOf(Sequence::StopConn)), bytes);
    }

    void PairDialogFields() {
        AddCnctDialog d(Utf8ToCp1251("Изменить"), "ATD", "CONNECT 9600");
        QCOMPARE(d.windowTitle(), QStringLiteral("Изменить"));
        QCOMPARE(d.m_Request->text(), QStringLiteral("ATD"));
        QCOMPARE(d.m_Answer->text(), QStringLiteral("CONNECT 9600"));
        // The same limit as for a line of a sequence file, so a text entered here can be loaded
        // again later.
        QCOMPARE(d.m_Request->maxLength(), 511);
        d.m_Answer->setText(QStringLiteral("ОК"));
        // The field holds Unicode, while Answer() hands out CP1251 bytes, the encoding in which
        // the texts were passed in.
        QCOMPARE(d.Answer(), Utf8ToCp1251("ОК"));
    }

    void WaitTimesTakeUnsignedNumbersOnly() {
        // The connect wait comes first and the answer wait second; swapped arguments would still
        // compile.
        AnswerWaitTimeDlg d(50000, 2000);
        QCOMPARE(d.windowTitle(), QStringLiteral("Время ожидания"));
        QCOMPARE(d.m_ConnectWait->text(), QStringLiteral("50000"));
        d.m_Wait->setText(QStringLiteral("-5"));
        // accept() is expected to refuse "-5" with a modal box, which blocks in its own event
        // loop. The timer has to be set beforehand: it fires inside that loop and closes the box,
        // after which accept() can return.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        d.accept();
        // The dialog was not accepted, and the member keeps its old 2000 rather than a converted
        // "-5".
        QCOMPARE(d.result(), 0);
        QCOMPARE(d.m_WaitAnsTime, 2000u);
        // The largest 32-bit unsigned value, 2^32 - 1, would not fit a signed int. Together with
        // the zero below it covers both ends of the accepted range.
        d.m_Wait->setText(QStringLiteral("4294967295"));
        d.m_ConnectWait->setText(QStringLiteral("0"));
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.m_WaitAnsTime, 4294967295u);
        QCOMPARE(d.m_ConnectWaitAnsTime, 0u);
    }

    void PhoneNumberKeepsItsHistory() {
        MemoryConfigStore store;
        {
            // The store is still empty, so the box shows the number passed in.
            PhoneNumberDialog d(store, "+79169876543");
            QCOMPARE(d.windowTitle(), QStringLiteral("Номер телефона"));
            QCOMPARE(d.m_Box->currentText(), QStringLiteral("+79169876543"));
            d.m_Box->setEditText(QStringLiteral("+79160000002"));
            d.accept();
            QCOMPARE(d.m_Number, std::string("+79160000002"));
        }
        // The accepted number is stored twice: as entry 0 of the history and, under the key
        // without an index, as the last text.
        QCOMPARE(store.GetString("PhoneNumbersList", "ComboHistory0", ""), std::string("+79160000002"));
        QCOMPARE(store.GetString("PhoneNumbersList", "ComboHistory", ""), std::string("+79160000002"));
        // Now the stored text wins over the number passed in, which does not join the list either:
        // the count stays 1.
        PhoneNumberDialog again(store, "+79169876543");
        QCOMPARE(again.m_Box->count(), 1);
        QCOMPARE(again.m_Box->currentText(), QStringLiteral("+79160000002"));
        again.reject();
        // Cancelling adds no second entry, so the read falls back to the empty default.
        QCOMPARE(store.GetString("PhoneNumbersList", "ComboHistory1", ""), std::string());
    }

    void ProgressDialogRunsThePassesAndCannotCloseMeanwhile() {
        sim::ExternalModemOptions o;
        o.m_DialDelayMs = 300;
        o.m_GuardMs = 100;
        o.m_GsmBaud = 0;
        o.m_StoredEchoOff = true;
        sim::SimExternalModem modem(o);
        // The remote must be known under the very number that the setup below dials.
        QVERIFY(modem.AddRemote("+79169876543", sim::RemoteOptions{}));
        sim::SimServer server;
        server.SetPeer(&modem);
        QVERIFY(server.Start());
        // Filled in after Start, when the pseudo-terminal's path can be asked for. The runner's
        // lambda refers to this object, so it is declared before the runner and outlives it.
        LinkSettings link;
        link.PortName = server.SlavePath();
        GuiHost host;
        CComPort port(&host);
        port.SetCloseDelayMs(100);
        JobRunner runner(port, [&link] { return link; }, host);

        ConnectingDialog d(runner, MakeConnectionSetup(ConnectionCommand::Connect, Files(), link,
                                                       200, 5000, "+79169876543"));
        QStringList boxes;
        test::RecordingPrompts prompts;
        d.m_Host.SetPrompts(&prompts);
        prompts.m_Answer = [&](const QString& text, MsgIcon) {
            boxes << text;
            return MsgResult::Ok;
        };
        QCOMPARE(d.windowTitle(), QStringLiteral("Cоединение..."));
        d.show();
        QCOMPARE(d.m_StartStop->text(), QStringLiteral("Старт"));
        d.StartOrStop();
        QCOMPARE(d.m_StartStop->text(), QStringLiteral("Стоп"));
        QVERIFY(!d.m_Cancel->isEnabled());
        d.reject();  // Esc or the window's close: refused while it runs
        QVERIFY(d.isVisible());
        // The macro keeps processing events while it waits, so the dialog can take in the progress
        // and the end of the job.
        QTRY_VERIFY_WITH_TIMEOUT(!d.Running(), 10000);
        QCOMPARE(d.m_StartStop->text(), QStringLiteral("Старт"));
        QVERIFY(d.m_Cancel->isEnabled());
        QCOMPARE(d.m_LastResult, PassResult::Succeeded);
        QCOMPARE(Lines(d.m_Log),
                 (QStringList{"ATE0&D0", "OK", "ATD+79169876543", "CONNECT 9600"}));
        // Row 3 is the last of the four lines: the log keeps its newest line current.
        QCOMPARE(d.m_Log->currentRow(), 3);
        QCOMPARE(boxes, QStringList{QStringLiteral("Процесс завершен")});
        QCOMPARE(modem.CallNumber(), std::string("+79169876543"));
        QCOMPARE(runner.State(), RunnerState::Idle);

        // "Старт" again runs the command again: with the call standing the
        // modem no longer hears commands, so the first answer is missing.
        d.StartOrStop();
        QTRY_VERIFY_WITH_TIMEOUT(!d.Running(), 10000);
        QCOMPARE(d.m_LastResult, PassResult::WrongAnswer);
        QCOMPARE(boxes.last(), QStringLiteral("Ошибка"));
        // The log goes on after the error: the message is expected fifth from the end, with four
        // more lines below it.
        QCOMPARE(d.m_Log->item(d.m_Log->count() - 5)->text(), QStringLiteral("ОШИБКА - Неправильный ответ"));
        d.m_Cancel->click();
        QVERIFY(!d.isVisible());
        server.Stop();
    }

    void StopEndsADialWaitAndTheDialogGoesIdle() {
        sim::ExternalModemOptions o;
        o.m_DialDelayMs = 0;
        o.m_GsmBaud = 0;
        o.m_StoredEchoOff = true;
        sim::SimExternalModem modem(o);
        sim::RemoteOptions silent;
        // A remote that stays silent keeps the modem dialling, so the pass has no result of its
        // own to end with.
        silent.m_CallFault.m_Kind = sim::CallFault::Silent;
        QVERIFY(modem.AddRemote("+79169876543", silent));
        sim::SimServer server;
        server.SetPeer(&modem);
        QVERIFY(server.Start());
        LinkSettings link;
        link.PortName = server.SlavePath();
        GuiHost host;
        CComPort port(&host);
        port.SetCloseDelayMs(0);
        JobRunner runner(port, [&link] { return link; }, host);
        ConnectingDialog d(runner, MakeConnectionSetup(ConnectionCommand::Connect, Files(), link,
                                                       200, 50000, "+79169876543"));
        test::RecordingPrompts prompts;
        d.m_Host.SetPrompts(&prompts);
        prompts.m_Answer = [](const QString&, MsgIcon) { return MsgResult::Ok; };
        d.show();
        d.StartOrStop();
        // Pressing stop earlier could hit the "ATE0&D0" exchange instead of the dial wait that
        // this test is about.
        QTRY_VERIFY_WITH_TIMEOUT(modem.Mode() == sim::ExternalModemMode::Dialling, 5000);
        QElapsedTimer t;
        t.start();
        // The same method starts and stops, depending on whether a pass is running.
        d.StartOrStop();  // "Стоп"
        QTRY_VERIFY_WITH_TIMEOUT(!d.Running(), 3000);
        // Far below the 50000 ms given in the setup, so the wait was cut short and did not simply
        // run out.
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(d.m_LastResult, PassResult::Stopped);
        QCOMPARE(d.m_StartStop->text(), QStringLiteral("Старт"));
        server.Stop();
    }

    // The commands of the window: phone number (with the status bar's pane),
    // wait times, connect from the toolbar, read all over the call, end the
    // call; and their rule in group mode.
    void WindowRunsTheRemoteCommands() {
        sim::ExternalModemOptions o;
        o.m_DialDelayMs = 100;
        o.m_GuardMs = 200;
        o.m_GsmBaud = 0;
        o.m_StoredEchoOff = true;
        sim::SimExternalModem modem(o);
        // Differs from the number the window starts with, so a successful call also proves that
        // the number entered in the dialog is the one dialled.
        QVERIFY(modem.AddRemote("+79160000002", sim::RemoteOptions{}));
        // A marker in the remote board's register 0. Finding 777 in the window's settings later
        // shows that the data came from this board.
        modem.WithRemote("+79160000002", [](sim::SimEngine& e) { e.m_Board.m_Image.SetU16(0, 777); });
        sim::SimServer server;
        server.SetPeer(&modem);
        QVERIFY(server.Start());

        test::WindowFixture fx;
        std::filesystem::create_directories(fx.Folder() + "files");
        for (const SequenceInfo& info : kSequences)
            std::filesystem::copy_file(FileOf(info.m_Id), fx.Folder() + "files/" + info.m_FileName);
        auto frame = fx.Make("/type:default", server.SlavePath());
        CZentavoView* view = frame->View();
        auto* pane = frame->findChild<QLabel*>(QStringLiteral("phonePane"));
        QVERIFY(pane);
        QCOMPARE(pane->text(), QStringLiteral("+79169876543"));

        QStringList lines;
        // Plays the user for each dialog the window opens and picks the action by the dialog's
        // type. If the wait for the connecting dialog times out, the macro leaves just this
        // lambda, so "lines" keeps its earlier content and the comparison after the command fails
        // as well.
        fx.m_Prompts.m_Dialog = [&](QDialog& d) {
            if (auto* p = dynamic_cast<PhoneNumberDialog*>(&d)) {
                p->m_Box->setEditText(QStringLiteral("+79160000002"));
                p->accept();
            } else if (auto* w = dynamic_cast<AnswerWaitTimeDlg*>(&d)) {
                w->m_ConnectWait->setText(QStringLiteral("5000"));
                w->m_Wait->setText(QStringLiteral("300"));
                w->accept();
            } else if (auto* c = dynamic_cast<ConnectingDialog*>(&d)) {
                c->StartOrStop();
                QTRY_VERIFY_WITH_TIMEOUT(!c->Running(), 15000);
                lines = Lines(c->m_Log);
                c->m_Cancel->click();
            }
        };
        view->OnCommand(Cmd::PhoneNumber);
        QCOMPARE(pane->text(), QStringLiteral("+79160000002"));
        QCOMPARE(fx.m_Store.GetString("Zentavo", "PhoneNumber", ""), std::string("+79160000002"));
        view->OnCommand(Cmd::WaitTimes);
        // The two waits were typed in as 5000 and 300, so exchanged keys would show here.
        QCOMPARE(fx.m_Store.GetInt("Zentavo", "WaitAnsTime", 0), 300);
        QCOMPARE(fx.m_Store.GetInt("Zentavo", "ConnectWaitAnsTime", 0), 5000);

        view->OnCommand(Cmd::ConnectTb);
        QCOMPARE(lines, (QStringList{"ATE0&D0", "OK", "ATD+79160000002", "CONNECT 9600"}));
        QCOMPARE(modem.CallNumber(), std::string("+79160000002"));

        view->OnCommand(Cmd::ReadAll);
        // The command starts a job, so the image may be compared once that job has ended.
        view->Space().WaitForJob();
        QCOMPARE(view->Space().Settings().m_Image.U16(0), 777);
        // The remote's own log confirms that the requests travelled over the call.
        QVERIFY(modem.RequestLog("+79160000002").size() > 20);

        view->OnCommand(Cmd::EndCallTb);
        QCOMPARE(lines, (QStringList{"+++", "OK", "ATH", "OK"}));
        QCOMPARE(modem.CallNumber(), std::string());

        // Group mode greys the connection commands: nothing opens.
        view->SetGroupMode(true);
        lines.clear();
        bool opened = false;
        fx.m_Prompts.m_Dialog = [&](QDialog&) { opened = true; };
        for (Cmd c : {Cmd::Connect, Cmd::EndCall, Cmd::AbortConnect, Cmd::ConnectTb, Cmd::EndCallTb})
            view->OnCommand(c);
        QVERIFY(!opened);
        view->SetGroupMode(false);
        // Destroys the window while the other end of its port still exists, and the simulator
        // stops after that.
        frame.reset();
        server.Stop();
    }

    // --demo: the modem beside the board, its numbers, and a sequence folder
    // of this run with the example files, from which the default connect works.
    void DemoOffersTheExternalModem() {
        DemoBoard demo;
        std::string error;
        QVERIFY(demo.Start(1111, 1000000001, error));
        QVERIFY2(demo.StartModem(error), error.c_str());
        // Board and modem must be reachable side by side, each on its own device.
        QVERIFY(demo.ModemDevicePath() != demo.DevicePath());
        const std::string folder = demo.SequenceFolder();
        QCOMPARE(Read(SequencePath(folder, Sequence::BeforeConn)), std::string("ATE0&D0\r\nOK\r\n"));
        QCOMPARE(Read(SequencePath(folder, Sequence::DisConn)), std::string("+++\r\nOK\r\nATH\r\nOK\r\n"));
        // The first number of the phone book is the one dialled below.
        QCOMPARE(DemoBoard::PhoneBook().front().first, std::string("+79169876543"));

        LinkSettings link;
        link.PortName = demo.ModemDevicePath();
        GuiHost host;
        CComPort port(&host);
        port.SetCloseDelayMs(0);
        JobRunner runner(port, [&link] { return link; }, host);
        // Runs the connection without its dialog, straight on the runner. Run() returns the job's
        // result, so no waiting loop is needed here.
        ConnectionJob job(MakeConnectionSetup(ConnectionCommand::Connect, folder, link, 300, 5000,
                                              "+79169876543"));
        job.m_View = &host;
        test::RecordingPrompts prompts;
        // Installed before Run(), so that a message raised during the job is answered at once
        // instead of waiting for a user.
        host.SetPrompts(&prompts);
        prompts.m_Answer = [](const QString&, MsgIcon) { return MsgResult::Ok; };
        QCOMPARE(runner.Run(job), JobResult::Done);
        demo.Stop();
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RemoteDialogsTest)
#include "gui_remote_tests.moc"
