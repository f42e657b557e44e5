// Appends to an output window of the modem tabs, shown on the offscreen
// platform: 10,000 lines appended on the interface thread and shown; 10,000
// lines poured in from a worker while the interface thread keeps serving
// events (what a periodic reading does): total time, the interface thread's
// longest turn and the worker's longest append; and, for comparison only,
// the worst case of one flush and scroll per line.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "widgets/output_window_view.h"

using namespace zentavo;

namespace {

constexpr int kLines = 10000;
const std::string kLine = "16.03.2023 10:20:30    < 0D 0A 2B 43 53 51 3A 20 31 37 2C 39 39 0D 0A";

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool ok = true;

    {
        gui::COutputWindowView view(WindowKind::IntegralBuffer);
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kLines; ++i) view.AppendLine(kLine);
        QCoreApplication::processEvents();  // shown: one batch, one layout
        const double ms = Ms(t);
        ok = ok && ms <= 50.0 && view.Lines().size() == COutputWindow::kMaxLines;
        std::printf("10000 appends to a 501-line window, then shown        %7.2f ms  %s\n", ms,
                    ms <= 50.0 ? "ok" : "OVER TARGET");
    }

    {
        gui::COutputWindowView view(WindowKind::IntegralBuffer);
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        std::atomic<long long> longestAppendNs{0};
        std::atomic<bool> done{false};
        QElapsedTimer t;
        t.start();
        std::thread worker([&] {
            for (int i = 0; i < kLines; ++i) {
                const auto a = std::chrono::steady_clock::now();
                view.AppendLine(kLine);
                const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now() - a).count();
                if (ns > longestAppendNs) longestAppendNs = ns;
            }
            done = true;
        });
        double longestTurnMs = 0, busyMs = 0;
        int turns = 0;
        while (!done || !view.Model().Window().Lines().empty()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            const double ms = Ms(turn);
            longestTurnMs = std::max(longestTurnMs, ms);
            busyMs += ms;
            ++turns;
            if (done) {
                view.Flush();
                break;
            }
        }
        worker.join();
        QCoreApplication::processEvents();
        const double total = Ms(t);
        ok = ok && view.Lines().size() == COutputWindow::kMaxLines && view.Lines().back() == kLine;
        std::printf("10000 appends from a worker: total %7.2f ms, interface thread busy %7.2f ms in %d turns, "
                    "longest turn %.2f ms, longest append %.3f ms\n",
                    total, busyMs, turns, longestTurnMs, static_cast<double>(longestAppendNs.load()) / 1e6);
    }
    {
        gui::COutputWindowView view(WindowKind::IntegralBuffer);
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kLines; ++i) {
            view.AppendLine(kLine);
            view.Flush();
        }
        std::printf("(worst case, a flush and a scroll per line: %.2f ms)\n", Ms(t));
    }
    return ok ? 0 : 1;
}
