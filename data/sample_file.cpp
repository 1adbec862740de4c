#include "data/sample_file.h"

#include <chrono>
#include <random>
#include <vector>

#include "base/extended.h"
#include "base/failure.h"
#include "base/result_file.h"
#include "base/text_forms.h"
#include "data/saved_file.h"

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
    std::string text = IntText(kItems) + kLineBreak;
    std::vector<std::string> listing;
    for (int i = 1; i <= kItems; ++i) {
        // The upper half of output * 900000: spread over 0..899999.
        const uint64_t r = (static_cast<uint64_t>(generator()) * 900000u) >> 32;
        const double mass = Extended::Quotient(static_cast<int64_t>(r + 1), 1000).ToDouble();
        text += PlainFixed(mass, 3) + kLineBreak;
        listing.push_back("p[" + IntText(i) + "] = " + GeneralText(mass));
    }
    // The items are listed once they are in the file: a failed write leaves the earlier
    // weights file as it was, and the panes say so instead of showing weights no file holds.
    WriteWholeFile(panes, Panes::Pane::Memo1, fileName, text);
    for (const std::string& line : listing)
        panes.AddLine(Panes::Pane::Memo1, line);
}
