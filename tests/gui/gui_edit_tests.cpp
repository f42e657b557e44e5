// The settings tree as the user edits it: values the field cannot hold are
// refused where they are typed, good ones reach the image unchanged, and
// unsaved edits are asked about before they would be lost.
#include <QtTest>

#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <string>
#include <vector>

#include "dialogs/port_entries.h"
#include "gui_test_util.h"
#include "params/cp1251.h"
#include "widgets/param_tree_view.h"

using namespace zentavo;
using namespace zentavo::gui;
using zentavo::gui::test::WindowFixture;

namespace {

QModelIndex ValueCell(ParamTreeView* v, SettingsTree& tree, int paramId) {
    const QModelIndex i = v->Model()->IndexOfRow(tree.FindRowByParamId(paramId));
    return v->Model()->index(i.row(), 1, i.parent());
}

}  // namespace

class EditTest : public QObject {
    Q_OBJECT
private slots:
    void ValuesCheckedWhereTyped() {
        WindowFixture fx;
        auto f = fx.Make();
        ParamTreeView* v = f->View()->SettingsView();
        SettingsTree& tree = f->View()->Space().Settings();

        struct Case {
            int paramId;
            std::vector<QString> bad;
            std::vector<QString> good;
            QString allowed;  // the box's text for a bad one
        } cases[] = {
            // a U8 field
            {2, {"256", "300", "-1", "12x", ""}, {"0", "255", "17"}, "Введите целое число от 0 до 255."},
            // days: at least 30, 0 switches it off
            {23, {"29", "1", "256"}, {"0", "30", "255"}, "Введите целое число 0 или от 30 до 255."},
            // time of day
            {24, {"25:99", "24:00", "12:60", "12", "ab:cd"}, {"00:00", "23:59", "07:05"},
             "Введите время ЧЧ:ММ от 00:00 до 23:59."},
            // the APN server: 63 characters at most
            {8, {QString(64, QLatin1Char('a')), QString(75, QLatin1Char('b'))},
             {QString(63, QLatin1Char('a')), "internet"}, "Введите не более 63 символов Windows-1251."},
            // the dispatcher's phone
            {4, {"8(916)abc", "+", "+7+9", "8 916"}, {"+79161234567", "89161234567"}, {}},
        };
        for (const Case& c : cases) {
            const QModelIndex cell = ValueCell(v, tree, c.paramId);
            QVERIFY2(cell.isValid(), qPrintable(QString::number(c.paramId)));
            for (const QString& bad : c.bad) {
                const QString before = cell.data().toString();
                fx.m_Messages.clear();
                QVERIFY2(!v->Model()->setData(cell, bad, Qt::EditRole), qPrintable(bad));
                QCOMPARE(cell.data().toString(), before);
                QTRY_COMPARE(fx.m_Messages.size(), std::size_t{1});
                QVERIFY(fx.m_Messages[0].text.startsWith(QStringLiteral("Введите ")));
                if (!c.allowed.isEmpty()) QCOMPARE(fx.m_Messages[0].text, c.allowed);
            }
            for (const QString& good : c.good) {
                QVERIFY2(v->Model()->setData(cell, good, Qt::EditRole), qPrintable(good));
                // into the image and back: the same text
                tree.CommitAll();
                tree.RefreshAll();
                QCOMPARE(cell.data().toString(), good);
            }
        }
        QTest::qWait(10);
        fx.m_Messages.clear();

        // through the cell's own editor: Enter on a refused value keeps the cell
        f->resize(1000, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        const QModelIndex cell = ValueCell(v, tree, 2);
        const QString before = cell.data().toString();
        v->setCurrentIndex(cell);
        QVERIFY(v->OpenEditor(cell));
        auto* edit = v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("300"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(fx.m_Messages.size(), std::size_t{1});
        QCOMPARE(fx.m_Messages[0].text, QStringLiteral("Введите целое число от 0 до 255."));
        QCOMPARE(cell.data().toString(), before);
    }

    void UnsavedEditsAskFirst() {
        WindowFixture fx;
        auto f = fx.Make();
        CZentavoView* view = f->View();
        Workspace& ws = view->Space();
        ParamTreeView* v = view->SettingsView();
        const QString base = f->windowTitle();
        const QString file = fx.Path(QStringLiteral("board.dat"));
        int pickers = 0;
        fx.m_Prompts.m_File = [&](bool, const QString&) {
            ++pickers;
            return file;
        };
        auto edit = [&](const char* value) {
            QVERIFY(v->Model()->setData(ValueCell(v, ws.Settings(), 2), QString::fromUtf8(value), Qt::EditRole));
        };

        // the same text again is no edit
        const QModelIndex cell = ValueCell(v, ws.Settings(), 2);
        QVERIFY(v->Model()->setData(cell, cell.data(), Qt::EditRole));
        QVERIFY(!ws.Unsaved());
        QCOMPARE(f->windowTitle(), base);

        edit("99");
        QCOMPARE(f->windowTitle(), QStringLiteral("*") + QStringLiteral(" - ") + base);

        // load, read all and close over the edit: cancel keeps everything
        fx.m_Prompts.m_Keep = KeepEdits::Cancel;
        view->OnCommand(Cmd::LoadFile);
        view->OnCommand(Cmd::ReadAll);
        QVERIFY(!f->close());
        QCOMPARE(fx.m_Prompts.m_Asked.size(), std::size_t{3});
        QCOMPARE(pickers, 0);
        QVERIFY(!ws.JobRunning());
        QCOMPARE(cell.data().toString(), QStringLiteral("99"));

        // save: the file is written, named in the title, the mark gone
        fx.m_Prompts.m_Keep = KeepEdits::Save;
        view->OnCommand(Cmd::LoadFile);  // asks, saves, then loads the saved file
        QCOMPARE(pickers, 2);
        QVERIFY(QFile::exists(file));
        QVERIFY(!ws.Unsaved());
        QCOMPARE(cell.data().toString(), QStringLiteral("99"));
        QCOMPARE(f->windowTitle(), QStringLiteral("board.dat - ") + base);

        // edited after the save: marked, and a discarded load replaces it
        edit("5");
        QCOMPARE(f->windowTitle(), QStringLiteral("board.dat* - ") + base);
        fx.m_Prompts.m_Keep = KeepEdits::Discard;
        view->OnCommand(Cmd::LoadFile);
        QCOMPARE(fx.m_Prompts.m_Asked.size(), std::size_t{5});
        QCOMPARE(cell.data().toString(), QStringLiteral("99"));
        QCOMPARE(f->windowTitle(), QStringLiteral("board.dat - ") + base);

        // nothing unsaved: no question; an edit then discard lets the window close
        view->OnCommand(Cmd::LoadFile);
        QCOMPARE(fx.m_Prompts.m_Asked.size(), std::size_t{5});
        edit("6");
        f->show();
        QVERIFY(f->close());
        QCOMPARE(fx.m_Prompts.m_Asked.size(), std::size_t{6});
    }

    void FirstStartSizeShowsValuesAndKeysEdit() {
        WindowFixture fx;
        auto f = fx.Make();
        f->resize(490, 390);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        ParamTreeView* v = f->View()->SettingsView();
        SettingsTree& tree = f->View()->Space().Settings();
        // the value column starts well inside the visible width
        QTRY_VERIFY(v->columnViewportPosition(1) + 40 < v->viewport()->width());

        // a cut-off name shows whole as a tooltip; a name that fits shows none
        struct Tip {
            int paramId;
            bool cut;
        } tips[] = {{2, true}, {8, false}};
        for (const Tip& t : tips) {
            const QModelIndex i = v->Model()->IndexOfRow(tree.FindRowByParamId(t.paramId));
            const QString name = i.data().toString();
            const QPoint at = v->visualRect(i).center();
            QHelpEvent help(QEvent::ToolTip, at, v->viewport()->mapToGlobal(at));
            QApplication::sendEvent(v->viewport(), &help);
            const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
            QCOMPARE(shown == name, t.cut);
            QToolTip::hideText();
        }

        // F2 and Enter open the focused value's editor
        for (Qt::Key key : {Qt::Key_F2, Qt::Key_Return}) {
            v->SelectRow(tree.FindRowByParamId(2));
            v->setFocus();
            QTest::keyClick(v, Qt::Key_Right);
            QCOMPARE(v->FocusedColumn(), 1);
            QTest::keyClick(v, key);
            QTRY_VERIFY(v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor")));
            auto* edit = v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"));
            QTest::keyClick(edit, Qt::Key_Escape);
            QTRY_VERIFY(!v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor")) ||
                        !v->findChild<QLineEdit*>(QStringLiteral("editBoxEditor"))->isVisible());
            QTest::keyClick(v, Qt::Key_Left);
        }
    }

    // The port list's devices over a made-up /dev and /sys/class/tty.
    void PortListFindsSerialDevices() {
        QTemporaryDir root;
        const QString dev = root.filePath(QStringLiteral("dev"));
        const QString sys = root.filePath(QStringLiteral("sys"));
        auto put = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        for (const char* n : {"ttyS0", "ttyS1", "ttyS2", "ttyUSB0", "ttyACM0", "rfcomm0", "tty1"})
            put(dev + QLatin1Char('/') + QLatin1String(n), {});
        put(sys + QStringLiteral("/ttyS0/type"), "4\n");  // a 16550A behind it
        QDir().mkpath(sys + QStringLiteral("/ttyS0/device"));
        put(sys + QStringLiteral("/ttyS1/type"), "0\n");  // no UART
        QDir().mkpath(sys + QStringLiteral("/ttyS1/device"));
        put(sys + QStringLiteral("/ttyS2/type"), "4\n");  // no device
        QDir().mkpath(sys + QStringLiteral("/ttyUSB0/device"));
        put(sys + QStringLiteral("/ttyUSB0/product"), "FT232R USB UART\n");
        QDir().mkpath(sys + QStringLiteral("/ttyACM0/device"));
        const QStringList want = {dev + QStringLiteral("/rfcomm0"), dev + QStringLiteral("/ttyACM0"),
                                  dev + QStringLiteral("/ttyS0"),
                                  dev + QStringLiteral("/ttyUSB0 - FT232R USB UART")};
        QCOMPARE(SerialDeviceEntries(dev, sys), want);
    }
};

QTEST_MAIN(EditTest)
#include "gui_edit_tests.moc"
