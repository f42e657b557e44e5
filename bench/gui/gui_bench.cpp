// Window figures: start-up to the first shown window, resident memory after
// start-up, RefreshAll of the full settings tree through the model, the
// search filter on the full tree (Russian names, and every name translated),
// and undo of a file load that changed more than a hundred rows.
// Run with QT_QPA_PLATFORM=offscreen (set here when unset); --english starts
// the window with the English catalogs loaded.
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/language.h"
#include "app/prompts.h"
#include "frame/main_frame.h"
#include "pages/settings_page.h"
#include "storage/settings_file.h"
#include "widgets/param_tree_view.h"

namespace {

// Every box answered OK, no dialog shown.
class SilentPrompts : public zentavo::gui::IPrompts {
public:
    zentavo::MsgResult Message(const QString&, zentavo::MsgIcon, zentavo::MsgButtons,
                               const QString&) override {
        return zentavo::MsgResult::Ok;
    }
    QString PickFile(bool, const QString&, const QString&, const QString&) override { return {}; }
    bool RunDialog(QDialog&) override { return false; }
    zentavo::gui::KeepEdits AskUnsaved(const QString&) override {
        return zentavo::gui::KeepEdits::Discard;
    }
};

// This thread's CPU time in ms: the figure the other helpers' builds on the
// same cores do not inflate.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// A catalog with a word for every name and comment of the settings tree.
class EveryName : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        return std::strcmp(context, "settings") == 0 ? QStringLiteral("en ") + QString::fromUtf8(source) : QString();
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // --english: start-up with the English catalogs loaded, as a window on
    // an English system starts.
    bool englishStart = false;
    for (int i = 1; i < argc; ++i) englishStart = englishStart || std::string(argv[i]) == "--english";
    if (englishStart && zentavo::gui::InstallLanguage(zentavo::gui::Language::English).catalogs.isEmpty()) {
        std::fprintf(stderr, "no English catalog found\n");
        return 1;
    }
    QTemporaryDir dir;
    zentavo::MemoryConfigStore store;
    zentavo::gui::StartOptions o;
    o.argv0 = dir.path().toStdString() + "/zentavo";
    o.args = "/type:default";
    SilentPrompts prompts;
    o.prompts = &prompts;

    auto* frame = new zentavo::gui::CMainFrame(&store, o);
    frame->RestorePlacementAndShow();
    if (!QTest::qWaitForWindowExposed(frame, 5000)) {
        std::fprintf(stderr, "window not exposed\n");
        return 1;
    }
    QCoreApplication::processEvents();
    const double startupMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const long rssKb = ResidentKb();

    zentavo::gui::CZentavoView* v = frame->View();
    zentavo::SettingsTree& tree = v->Space().Settings();
    const int rounds = 50;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        tree.RefreshAll();
        v->SettingsView()->Model()->TextsChanged();
        v->SettingsView()->viewport()->repaint();
    }
    const double refreshMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / rounds;

    // The search, as typed a letter at a time, then a value and a miss; each
    // filter laid out and painted.
    zentavo::gui::ParamTreeView* tv = v->SettingsView();
    struct Search {
        double ms, cpuMs, worst;
    };
    const auto search = [tv](const QStringList& typed) {
        const int findRounds = 20;
        double findWorst = 0;
        const double findCpu0 = ThreadCpuMs();
        QElapsedTimer all;
        all.start();
        for (int i = 0; i < findRounds; ++i)
            for (const QString& q : typed) {
                QElapsedTimer one;
                one.start();
                tv->SetFindText(q);
                tv->doItemsLayout();
                tv->viewport()->repaint();
                findWorst = std::max(findWorst, static_cast<double>(one.nsecsElapsed()) / 1e6);
            }
        const double n = static_cast<double>(findRounds * typed.size());
        return Search{static_cast<double>(all.nsecsElapsed()) / 1e6 / n, (ThreadCpuMs() - findCpu0) / n, findWorst};
    };
    const Search find = search({QStringLiteral("с"), QStringLiteral("се"), QStringLiteral("сер"),
                                QStringLiteral("серв"), QStringLiteral("серве"), QStringLiteral("сервер"),
                                QStringLiteral("сер"), QStringLiteral("1"), QStringLiteral("nothing like it"),
                                QString()});
    // The same in another language: every name and comment looked up.
    EveryName english;
    QCoreApplication::installTranslator(&english);
    const Search findEn = search({QStringLiteral("s"), QStringLiteral("se"), QStringLiteral("ser"),
                                  QStringLiteral("serv"), QStringLiteral("serve"), QStringLiteral("server"),
                                  QStringLiteral("ser"), QStringLiteral("1"), QStringLiteral("nothing like it"),
                                  QString()});
    QCoreApplication::removeTranslator(&english);

    // A file that changes more than a hundred rows: every value cell takes
    // the first of a few texts its check allows and that differs from its own.
    zentavo::gui::ParamTreeModel* model = tv->Model();
    const QString tries[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("7"),
                             QStringLiteral("30"), QStringLiteral("12:30"), QStringLiteral("+79160000000"),
                             QStringLiteral("bench")};
    for (int r = 0; r < tree.RowCount(); ++r) {
        const QModelIndex i = model->IndexOfRow(r);
        const QModelIndex cell = model->index(i.row(), 1, i.parent());
        for (const QString& text : tries)
            if (text != cell.data().toString() && model->ApplyText(r, 1, text)) break;
    }
    const QString file = dir.filePath(QStringLiteral("bench.dat"));
    zentavo::SaveSettingsFile(QFile::encodeName(file).toStdString(), tree, nullptr);
    const zentavo::gui::TreeValues edited = zentavo::gui::TakeValues(tree);
    tree.m_Image.SetDefaults();
    tree.RefreshAll();
    const zentavo::gui::TreeValues defaults = zentavo::gui::TakeValues(tree);
    int changedRows = 0;
    for (std::size_t r = 0; r < edited.m_Texts.size(); ++r) changedRows += edited.m_Texts[r] != defaults.m_Texts[r];
    auto* page = v->PageOf<zentavo::gui::CSettingsPage>();
    if (!page->LoadSettingsFileFrom(file)) {
        std::fprintf(stderr, "bench file not loaded\n");
        return 1;
    }
    const int undoRounds = 50;
    double undoTotal = 0, undoWorst = 0, undoCpu = 0;
    for (int i = 0; i < undoRounds; ++i) {
        QElapsedTimer one;
        one.start();
        const double cpu0 = ThreadCpuMs();
        page->UndoCmd();
        tv->viewport()->repaint();
        undoCpu += ThreadCpuMs() - cpu0;
        const double ms = static_cast<double>(one.nsecsElapsed()) / 1e6;
        undoTotal += ms;
        undoWorst = std::max(undoWorst, ms);
        page->RedoCmd();
    }
    if (page->UndoStack()->index() != 1) {
        std::fprintf(stderr, "undo steps not as expected\n");
        return 1;
    }

    std::printf("gui start-up to first shown window%s: %.1f ms (goal <= 500)\n",
                englishStart ? " (English catalogs)" : "", startupMs);
    std::printf("gui resident memory after start-up: %.1f MB (goal <= 80)\n", rssKb / 1024.0);
    std::printf("gui RefreshAll through the model, %d rows: %.2f ms (goal <= 20)\n",
                tree.RowCount(), refreshMs);
    std::printf("gui search filter on the full tree, %d rows: %.2f ms mean (%.2f ms CPU), %.2f ms worst "
                "(goal <= 20)\n",
                tree.RowCount(), find.ms, find.cpuMs, find.worst);
    std::printf("gui search filter on the full tree, names translated: %.2f ms mean (%.2f ms CPU), %.2f ms worst "
                "(goal <= 20)\n",
                findEn.ms, findEn.cpuMs, findEn.worst);
    std::printf("gui undo of a file load changing %d rows: %.2f ms mean (%.2f ms CPU), %.2f ms worst "
                "(goal <= 20)\n",
                changedRows, undoTotal / undoRounds, undoCpu / undoRounds, undoWorst);
    delete frame;
    return 0;
}
