// The whole-tree conversions and the settings file, which the user waits on
// after every board read, board write, load and save. Goal: each well under
// 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "storage/settings_file.h"
#include "support/temp_folder.h"

namespace {

using namespace zentavo;

// Each benchmark builds a FullTree before its timed loop, so the reset with a null profile is not
// counted, and then repeats one operation on that tree or on its image. Nothing is reset between
// iterations, so each one starts from what the last one left. The file and text benchmarks use
// only the tree's m_Image.
struct FullTree {
    SettingsTree tree;
    FullTree() {
        tree.ResetForProfile(nullptr);
    }
};

void BM_CommitAll(benchmark::State& state) {
    FullTree f;
    for (auto _ : state) f.tree.CommitAll();
    // Reported beside the time, so that a slower figure can be told from a larger tree.
    state.counters["rows"] = f.tree.RowCount();
}
BENCHMARK(BM_CommitAll)->Unit(benchmark::kMicrosecond);

void BM_RefreshAll(benchmark::State& state) {
    FullTree f;
    for (auto _ : state) f.tree.RefreshAll();
}
BENCHMARK(BM_RefreshAll)->Unit(benchmark::kMicrosecond);

void BM_RebuildTree(benchmark::State& state) {
    FullTree f;
    for (auto _ : state) f.tree.RebuildTree();
}
BENCHMARK(BM_RebuildTree)->Unit(benchmark::kMicrosecond);

// Includes the flush to disk of the atomic save.
void BM_WriteSettingsFile(benchmark::State& state) {
    FullTree f;
    const test::TempFolder dir("bench");
    const std::string path = dir.File("settings.dat");
    CSettingsFile file(f.tree.m_Image);
    // The path stays the same, so from the second iteration on the save meets an existing file.
    for (auto _ : state)
        if (!file.WriteSettingsText(path)) state.SkipWithError("write failed");
}
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_ReadSettingsFile(benchmark::State& state) {
    FullTree f;
    const test::TempFolder dir("bench");
    const std::string path = dir.File("settings.dat");
    CSettingsFile file(f.tree.m_Image);
    // Written once outside the timing, so the loop measures reading alone.
    file.WriteSettingsText(path);
    for (auto _ : state)
        if (!file.ReadSettingsText(path)) state.SkipWithError("read failed");
}
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_SettingsTextInMemory(benchmark::State& state) {
    FullTree f;
    for (auto _ : state) {
        // The text is applied to the image it came from, with no disk involved.
        const std::string text = SettingsText(f.tree.m_Image);
        ApplySettingsText(text, f.tree.m_Image);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SettingsTextInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
