#include "data/sample_file.h"

#include <chrono>
#include <random>

#include "base/checked_file.h"
#include "base/extended.h"
#include "base/text_forms.h"

namespace {
std::function<uint32_t()> g_seedSource;
}

uint32_t SampleSeed() {
    if (g_seedSource)
        return g_seedSource();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

void SetSampleSeedSource(std::function<uint32_t()> source) {
    g_seedSource = std::move(source);
}

void MakeSampleFile(Panes& panes, const std::string& fileName) {
    constexpr int kItems = 30;
    panes.ClearResults();
    std::mt19937 generator(SampleSeed());
    panes.AddLine(Panes::Pane::Memo1, "n = " + IntText(kItems));
    ResultFile file(fileName);
    file.OpenFresh();
    file.Write(IntText(kItems) + kLineBreak);
    for (int i = 1; i <= kItems; ++i) {
        // The upper half of output * 900000: spread over 0..899999.
        const uint64_t r = (static_cast<uint64_t>(generator()) * 900000u) >> 32;
        const double mass = Extended::Quotient(static_cast<int64_t>(r + 1), 1000).ToDouble();
        file.Write(PlainFixed(mass, 3) + kLineBreak);
        panes.AddLine(Panes::Pane::Memo1, "p[" + IntText(i) + "] = " + GeneralText(mass));
    }
    file.Close();
}
