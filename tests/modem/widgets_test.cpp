// The modem tabs' widgets on the offscreen platform: the output window
// taking lines from a worker, the history box, the periodic-reading dialog's
// refusals and the port dialogs' lists of devices.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <string>
#include <thread>

#include "base/config_store.h"
#include "dialogs/periodic_read_dialog.h"
#include "dialogs/port_entries.h"
#include "dialogs/port_settings_dialog.h"
#include "dialogs/prom_port_setting_dialog.h"
#include "params/cp1251.h"
#include "widgets/history_combo_box.h"
#include "widgets/output_window_view.h"

using namespace zentavo;
using namespace zentavo::gui;

// Drives the modem tabs' widgets and dialogs the way a user would, then compares what they show,
// hold or store. The output-window slots push text in with AppendLine() and pump the event loop or
// call Flush() before reading lines back. The dialog slots construct a dialog with starting
// values, edit its public fields, call accept() and look at the m_ members afterwards. QCOMPARE
// and QVERIFY return from the slot at the first mismatch, so steps that must run regardless, such
// as joining a thread, stand ahead of them.
class ModemWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    // Of 3000 lines sent, the window keeps the newest 501, numbers 2499 to 2999 inclusive. No
    // check may stand between starting the worker and join(): a failing one would return from the
    // slot, and destroying a joinable std::thread ends the process.
    void WindowTakesLinesFromAWorkerInOrderAndKeeps501() {
        COutputWindowView view(WindowKind::ModemBuffer);
        view.resize(400, 300);
        view.show();
        QCOMPARE(view.Model().rowCount(), 1);
        QCOMPARE(view.Model().data(view.Model().index(0), Qt::DisplayRole).toString(),
                 QStringLiteral("Нет данных"));
        // Written by the worker and read by the GUI loop, so it has to be atomic; a plain bool
        // would be a data race.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            view.RemovePlaceholder();
            for (int i = 0; i < 3000; ++i) view.AppendLine("line " + std::to_string(i));
            done = true;
        });
        while (!done) QCoreApplication::processEvents();
        worker.join();
        // The loop can see done while updates still wait for this thread. One more pass takes them
        // in before the lines are counted.
        QCoreApplication::processEvents();
        const auto& lines = view.Lines();
        QCOMPARE(lines.size(), std::size_t{501});
        QCOMPARE(lines.front(), std::string("line 2499"));
        QCOMPARE(lines.back(), std::string("line 2999"));
        // Rows and stored lines agree, so the placeholder has left no extra row behind.
        QCOMPARE(view.Model().rowCount(), 501);
        // The view follows the newest line.
        QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    }

    // Removal and clearing take effect in call order with the lines around them. No Flush() stands
    // between the last AppendLine() and ClearLines(), so a line still on its way must vanish as
    // well.
    void PlaceholderOnlyFromLineZeroAndClearTakesItToo() {
        COutputWindowView view(WindowKind::AtCommands);
        view.AppendLine("AT");
        view.RemovePlaceholder();  // runs after the line: line 0 is still the placeholder, and goes
        view.Flush();
        QCOMPARE(view.Lines().size(), std::size_t{1});
        QCOMPARE(view.Lines().front(), std::string("AT"));
        view.AppendLine("x");
        view.ClearLines();
        QCOMPARE(view.Model().rowCount(), 0);
        QVERIFY(view.Lines().empty());
    }

    // Widest() starts at 4000 and only a wider line moves it. The 2000 letters pass that mark as
    // soon as they average more than 2 pixels each.
    void AWideLineRaisesTheScrollExtentAndClearingKeepsIt() {
        COutputWindowView view(WindowKind::IntegralBuffer);
        view.resize(300, 200);
        view.show();
        QCOMPARE(view.Widest(), 4000);
        view.AppendLine("short");
        view.Flush();
        QCOMPARE(view.Widest(), 4000);
        view.AppendLine(std::string(2000, 'W'));
        view.Flush();
        // Lets the view bring its scroll range up to date before the range is read.
        QCoreApplication::processEvents();
        QVERIFY(view.Widest() > 4000);
        // The scroll range is the widest line less the visible part, with 8 pixels of tolerance
        // for the view's own margins.
        QVERIFY(view.horizontalScrollBar()->maximum() >= view.Widest() - view.viewport()->width() - 8);
        const int widest = view.Widest();
        view.ClearLines();
        QCOMPARE(view.Widest(), widest);
    }

    // New text enters at index 0 and pushes older entries down, in the box and in the numbered
    // keys alike: "ATI" moves from ComboHistory0 to ComboHistory1. The key without a number holds
    // the newest text.
    void HistoryBoxAddsTrimmedTextAndSavesIt() {
        MemoryConfigStore store;
        store.SetString("ComboEditLine", "ComboHistory0", "ATI");
        HistoryComboBox box("ComboEditLine", "ComboHistory", true);
        box.Load(store);
        QCOMPARE(box.count(), 1);
        box.setEditText(QStringLiteral("  AT+CSQ "));
        QCOMPARE(box.Text(), std::string("  AT+CSQ "));  // sent as typed
        QVERIFY(box.AddAndSave(store));
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0), QStringLiteral("AT+CSQ"));
        QCOMPARE(store.GetString("ComboEditLine", "ComboHistory0", ""), std::string("AT+CSQ"));
        QCOMPARE(store.GetString("ComboEditLine", "ComboHistory1", ""), std::string("ATI"));
        QCOMPARE(store.GetString("ComboEditLine", "ComboHistory", ""), std::string("AT+CSQ"));
        // Blank text trims to nothing, so it is refused and the history stays at two entries.
        box.setEditText(QStringLiteral("   "));
        QVERIFY(!box.AddAndSave(store));
        QCOMPARE(box.count(), 2);
        // SetText() takes Windows-1251 bytes, while currentText() returns Unicode.
        box.SetText(Utf8ToCp1251("Введите АТ-команду"));
        QCOMPARE(box.currentText(), QStringLiteral("Введите АТ-команду"));
    }

    void PeriodDialogTakesOneTo255() {
        // A refusal names the range, keeps the dialog and its values, and
        // hands the field back with its text selected.
        for (const char* bad : {"0", "256", "", "x", "-1", "1.5", "4294967297"}) {
            // Starts from 3 and true, and the checkbox is then cleared, so a refusal that had
            // already copied either field would show in the last two checks. The dialog must be
            // shown first, or isVisible() would prove nothing.
            PeriodicReadIntgrBufSettings d(3, true);
            d.show();
            d.m_PeriodEdit->setText(QString::fromUtf8(bad));
            d.m_WriteEdit->setChecked(false);
            QString shown;
            // accept() blocks in the message box's own event loop, so the box has to be read and
            // closed from inside it. The zero timer is queued beforehand and fires once that loop
            // runs.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    shown = box->text();
                    box->close();
                }
            });
            d.accept();
            QVERIFY2(d.isVisible() && d.result() != QDialog::Accepted, bad);
            QCOMPARE(shown, QStringLiteral("Введите целое число от 1 до 255."));
            QCOMPARE(d.m_PeriodEdit->selectedText(), d.m_PeriodEdit->text());
            QCOMPARE(d.m_Period, uint8_t{3});
            QVERIFY(d.m_WriteToFile);
        }
        const struct {
            const char* typed;
            bool toFile;
            uint8_t period;
        } good[] = {{"1", false, 1}, {"255", true, 255}, {"60", true, 60}};
        for (const auto& k : good) {
            // Opens with the opposite checkbox state and a period none of the cases use, so values
            // left uncopied by accept() cannot pass.
            PeriodicReadIntgrBufSettings d(3, !k.toFile);
            QCOMPARE(d.m_PeriodEdit->text(), QStringLiteral("3"));
            QCOMPARE(d.m_WriteEdit->isChecked(), !k.toFile);
            d.m_PeriodEdit->setText(QString::fromLatin1(k.typed));
            d.m_WriteEdit->setChecked(k.toFile);
            d.accept();
            QVERIFY2(d.result() == QDialog::Accepted, k.typed);
            QCOMPARE(d.m_Period, k.period);
            QCOMPARE(d.m_WriteToFile, k.toFile);
        }
    }

    // A stored path must select the list entry that describes the same device, and accept() must
    // store the bare path again.
    void PortListsFindAStoredDeviceOnceAndKeepItOnOk() {
        // The list text carries what the device is; the stored path does not.
        QCOMPARE(DeviceOfEntry(QStringLiteral("/dev/ttyUSB0 - FT232R USB UART")),
                 QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(DeviceOfEntry(QStringLiteral("/dev/pts/4")), QStringLiteral("/dev/pts/4"));
        // Registered before the dialogs are built, as they are expected to list it. The hyphen
        // inside "zentavo-board" belongs to the path; the spaced one starts the description.
        AddRunDeviceEntry(QStringLiteral("/tmp/zentavo-board - имитатор платы"));
        const QString entry = QStringLiteral("/tmp/zentavo-board - имитатор платы");
        LinkSettings s;
        // Both a number and a path are set, and the path decides the selection. The number must
        // still come back unchanged.
        s.ComPort = 2;
        s.PortName = "/tmp/zentavo-board";

        PromPortSettingDlg prod(s);
        QCOMPARE(prod.m_Port->itemText(0), QStringLiteral("COM1"));
        QCOMPARE(prod.m_Port->itemText(12), entry);
        QCOMPARE(prod.m_Port->currentText(), entry);
        QCOMPARE(prod.m_Port->findText(QStringLiteral("/tmp/zentavo-board")), -1);  // not added again
        prod.accept();
        QCOMPARE(prod.m_Settings.PortName, std::string("/tmp/zentavo-board"));
        QCOMPARE(prod.m_Settings.ComPort, 2);

        PortSettingsDialog full(s);
        QCOMPARE(full.m_Port->currentText(), entry);
        const int count = full.m_Port->count();
        full.accept();
        QCOMPARE(full.m_Settings.PortName, std::string("/tmp/zentavo-board"));

        // A path the list lacks is added at its end and kept.
        s.PortName = "/tmp/zentavo-gone";
        PortSettingsDialog missing(s);
        // One more entry than the previous dialog had, so the new one sits at index count.
        QCOMPARE(missing.m_Port->count(), count + 1);
        QCOMPARE(missing.m_Port->currentIndex(), count);
        QCOMPARE(missing.m_Port->currentText(), QStringLiteral("/tmp/zentavo-gone"));
        missing.accept();
        QCOMPARE(missing.m_Settings.PortName, std::string("/tmp/zentavo-gone"));

        // No stored path: the COM number.
        s.PortName.clear();
        PortSettingsDialog com(s);
        QCOMPARE(com.m_Port->currentText(), QStringLiteral("COM2"));
    }
};

QTEST_MAIN(ModemWidgetsTest)
#include "widgets_test.moc"
