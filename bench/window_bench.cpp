// Click to finished result file through the window (offscreen), on 31 task-scale items with no
// exact halving: the window's own work (listing, panes, file, worker thread) beside the search.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "app/utarovin.h"
#include "base/text_forms.h"
#include "bench/instances.h"

namespace {

/// Writes data.txt: the 31 odd-total masses the engine's benchmark runs on, in kilograms.
void WriteWeights() {
    const Instance& p = BenchInstance(InstanceKind::OddTotal, 31);
    std::string text = std::to_string(p.n) + "\n";
    for (int i = 1; i <= p.n; ++i) {
        const int32_t grams = p.weights[static_cast<size_t>(i)] / (SCALE / 1000);
        text += PlainFixed(grams / 1000.0, 3) + "\n";
    }
    std::FILE* file = std::fopen("data.txt", "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void Click(benchmark::State& state, bool fast, bool one) {
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    WriteWeights();
    TForm1 form;
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("data"));
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(fast);
    for (auto _ : state) {
        if (one)
            form.Button1Click();
        else
            form.Button2Click();
    }
}

void BM_WindowOneBinary(benchmark::State& s) {
    Click(s, true, true);
}
void BM_WindowAllBinary(benchmark::State& s) {
    Click(s, true, false);
}
void BM_WindowOneCombination(benchmark::State& s) {
    Click(s, false, true);
}
void BM_WindowAllCombination(benchmark::State& s) {
    Click(s, false, false);
}

}  // namespace

BENCHMARK(BM_WindowOneBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowAllBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOneCombination)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowAllCombination)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
