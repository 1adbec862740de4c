// Arbitrary bytes as a weights file: the check, the loading and, for small sets, every search
// against its literal walk. Any crash, sanitizer report, hang or disagreement is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/failure.h"
#include "data/weights_file.h"
#include "data/weights_reader.h"
#include "fuzz/fuzz_support.h"
#include "search/engine.h"
#include "tests/support/literal_walks.h"

namespace {

struct KeepingSink : SolutionSink {
    void Better(int32_t) override {
        solutions.clear();
        count = 0;
    }
    void Solution(const int* items, int size, int32_t sum) override {
        std::string s = std::to_string(sum) + ":";
        for (int i = 0; i < size; ++i)
            s += std::to_string(items[i]) + ",";
        solutions += s + ";";
        ++count;
    }
    std::string solutions;
    uint64_t count = 0;
};

const std::string& FileName() {
    static const std::string name = FuzzFileName(".txt");
    return name;
}

/// The sum tables are sized by the range of the sums, not by the number of items: one tiny
/// mass beside a heavy one asks for gigabytes. The harness bounds them as the program does,
/// with the engine's memory limit, set low enough for a run under the sanitizers to stay
/// quick; a search that reports TooLarge has answered.
constexpr uint64_t kHarnessMemoryLimit = uint64_t{16} << 20;

/// A search that did not answer must have been refused for its memory, and only the sum
/// tables may be refused on these few items.
bool Answered(SearchStatus status, uint64_t memoryNeeded, EngineMethod method) {
    if (status == SearchStatus::Done)
        return true;
    Check(status == SearchStatus::TooLarge && method == EngineMethod::SumTables &&
          memoryNeeded > kHarnessMemoryLimit);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int32_t count = 0;
    double mass = 0;
    ParseCount(bytes.substr(0, 300), &count);
    ParseMass(bytes.substr(0, 300), &mass);

    if (!WriteFuzzFile(FileName(), data, size))
        return 0;

    NullPanes panes;
    try {
        CheckInputFile(panes, FileName());
        const CargoSet cargo = LoadCargoSet(panes, FileName());
        Check(cargo.n <= MAX_ITEMS);
        if (cargo.n > 16)
            return 0;  // the literal walks stay quick up to here
        const int32_t* w = cargo.weights.data();
        const WalkResult literalOne = LiteralOneBinary(w, cargo.n, cargo.half);
        const WalkResult literalComb = LiteralOneCombination(w, cargo.n, cargo.half);
        KeepingSink literalAll, literalAllComb;
        const int32_t bestAll = LiteralAllBinary(w, cargo.n, cargo.half, literalAll);
        const int32_t bestAllComb = LiteralAllCombination(w, cargo.n, cargo.half, literalAllComb);
        for (EngineMethod method :
             {EngineMethod::Bound, EngineMethod::HalfTables, EngineMethod::SumTables}) {
            EngineOptions options;
            options.method = method;
            options.memoryLimit = kHarnessMemoryLimit;
            const OneSolution one =
                FindFirstBest(WalkOrder::Binary, w, cargo.n, cargo.half, options);
            if (Answered(one.status, one.memoryNeeded, method))
                Check(one.result.selection == literalOne.selection &&
                      one.result.bestDeviation == literalOne.bestDeviation);
            const OneSolution comb =
                FindFirstBest(WalkOrder::Combination, w, cargo.n, cargo.half, options);
            if (Answered(comb.status, comb.memoryNeeded, method))
                Check(comb.result.selection == literalComb.selection &&
                      comb.result.bestDeviation == literalComb.bestDeviation);
            for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
                const bool binaryOrder = order == WalkOrder::Binary;
                const KeepingSink& literal = binaryOrder ? literalAll : literalAllComb;
                BestDivisions divisions(order, w, cargo.n, cargo.half, options);
                if (!Answered(divisions.Status(), divisions.MemoryNeeded(), method))
                    continue;
                Check(divisions.BestDeviation() == (binaryOrder ? bestAll : bestAllComb) &&
                      divisions.Count() == literal.count && !divisions.CountOverflows());
                // The listing may need tables of its own, refused like the search's.
                KeepingSink all;
                const SearchStatus listed = divisions.Emit(all);
                if (divisions.CanList())
                    Check(listed == SearchStatus::Done && all.solutions == literal.solutions);
                else
                    Check(!Answered(listed, divisions.ListingMemoryNeeded(), method) &&
                          all.count == 0);
            }
        }
    } catch (const CargoError&) {
        // Refused with a message: the expected answer to most bytes.
    }
    return 0;
}
