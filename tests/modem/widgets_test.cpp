// The modem tabs' widgets on the offscreen platform: the output window
// taking lines from a worker, the history box and the periodic-reading
// dialog.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <string>
#include <thread>

#include "config_store.h"
#include "history_combo_box.h"
#include "output_window_view.h"
#include "params/cp1251.h"
#include "periodic_read_dialog.h"

using namespace zentavo;
using namespace zentavo::gui;

class ModemWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void WindowTakesLinesFromAWorkerInOrderAndKeeps501() {
        COutputWindowView view(WindowKind::ModemBuffer);
        view.resize(400, 300);
        view.show();
        QCOMPARE(view.Model().rowCount(), 1);
        QCOMPARE(view.Model().data(view.Model().index(0), Qt::DisplayRole).toString(),
                 QStringLiteral("Нет данных"));
        std::atomic<bool> done{false};
        std::thread worker([&] {
            view.RemovePlaceholder();
            for (int i = 0; i < 3000; ++i) view.AppendLine("line " + std::to_string(i));
            done = true;
        });
        while (!done) QCoreApplication::processEvents();
        worker.join();
        QCoreApplication::processEvents();
        const auto& lines = view.Lines();
        QCOMPARE(lines.size(), std::size_t{501});
        QCOMPARE(lines.front(), std::string("line 2499"));
        QCOMPARE(lines.back(), std::string("line 2999"));
        QCOMPARE(view.Model().rowCount(), 501);
        // The view follows the newest line.
        QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    }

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
        QCoreApplication::processEvents();
        QVERIFY(view.Widest() > 4000);
        QVERIFY(view.horizontalScrollBar()->maximum() >= view.Widest() - view.viewport()->width() - 8);
        const int widest = view.Widest();
        view.ClearLines();
        QCOMPARE(view.Widest(), widest);
    }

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
        box.setEditText(QStringLiteral("   "));
        QVERIFY(!box.AddAndSave(store));
        QCOMPARE(box.count(), 2);
        box.SetText(Utf8ToCp1251("Введите АТ-команду"));
        QCOMPARE(box.currentText(), QStringLiteral("Введите АТ-команду"));
    }

    void PeriodDialogTakesOneTo255() {
        for (const char* bad : {"0", "256", "", "x", "-1"}) {
            PeriodicReadIntgrBufSettings d(3, false);
            d.m_PeriodEdit->setText(QString::fromUtf8(bad));
            bool refused = false;
            QTimer::singleShot(0, [&] {
                if (auto* box = QApplication::activeModalWidget()) {
                    refused = true;
                    box->close();
                }
            });
            d.accept();
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QVERIFY2(refused, bad);
            QCOMPARE(d.m_Period, uint8_t{3});
        }
        PeriodicReadIntgrBufSettings d(3, false);
        d.m_PeriodEdit->setText(QStringLiteral("255"));
        d.m_WriteEdit->setChecked(true);
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.m_Period, uint8_t{255});
        QVERIFY(d.m_WriteToFile);
    }
};

QTEST_MAIN(ModemWidgetsTest)
#include "widgets_test.moc"
