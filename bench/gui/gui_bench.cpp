// Window figures: start-up to the first shown window, resident memory after
// start-up, and RefreshAll of the full settings tree through the model.
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/prompts.h"
#include "frame/main_frame.h"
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

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

    std::printf("gui start-up to first shown window: %.1f ms (goal <= 500)\n", startupMs);
    std::printf("gui resident memory after start-up: %.1f MB (goal <= 80)\n", rssKb / 1024.0);
    std::printf("gui RefreshAll through the model, %d rows: %.2f ms (goal <= 20)\n",
                tree.RowCount(), refreshMs);
    delete frame;
    return 0;
}
