// Arbitrary bytes as a weights file: the check, the loading and, for small sets, every search
// against its literal walk. Any crash, sanitizer report, hang or disagreement is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/failure.h"
#include "data/weights_file.h"
#include "data/weights_reader.h"
#include "search/engine.h"
#include "tests/support/literal_walks.h"

namespace {

class NullPanes : public Panes {
  public:
    void ClearResults() override {}
    void AddLine(Pane, const std::string& line) override { lines += line.size(); }
    void SetStatus(const std::string&) override {}
    void ShowOffer(const std::string&) override {}
    void ShowAllSolutions(const std::string&) override {}
    bool Ask(const std::string&) override { return false; }
    size_t lines = 0;
};

struct KeepingSink : SolutionSink {
    void Better(int32_t) override { solutions.clear(); }
    void Solution(const int* items, int count, int32_t sum) override {
        std::string s = std::to_string(sum) + ":";
        for (int i = 0; i < count; ++i)
            s += std::to_string(items[i]) + ",";
        solutions += s + ";";
    }
    std::string solutions;
};

const std::string& FileName() {
    static const std::string name = "/tmp/cargosplit-fuzz-" + std::to_string(getpid()) + ".txt";
    return name;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int32_t count = 0;
    double mass = 0;
    ParseCount(bytes.substr(0, 300), &count);
    ParseMass(bytes.substr(0, 300), &mass);

    std::FILE* file = std::fopen(FileName().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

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
        for (EngineMethod method : {EngineMethod::HalfTables, EngineMethod::SumTables}) {
            EngineOptions options;
            options.method = method;
            const WalkResult one =
                FindFirstBest(WalkOrder::Binary, w, cargo.n, cargo.half, options).result;
            Check(one.selection == literalOne.selection &&
                  one.bestDeviation == literalOne.bestDeviation);
            const WalkResult comb =
                FindFirstBest(WalkOrder::Combination, w, cargo.n, cargo.half, options).result;
            Check(comb.selection == literalComb.selection &&
                  comb.bestDeviation == literalComb.bestDeviation);
            KeepingSink all, allComb;
            BestDivisions binary(WalkOrder::Binary, w, cargo.n, cargo.half, options);
            binary.Emit(all);
            Check(binary.BestDeviation() == bestAll && all.solutions == literalAll.solutions);
            BestDivisions combination(WalkOrder::Combination, w, cargo.n, cargo.half, options);
            combination.Emit(allComb);
            Check(combination.BestDeviation() == bestAllComb &&
                  allComb.solutions == literalAllComb.solutions);
        }
    } catch (const CargoError&) {
        // Refused with a message: the expected answer to most bytes.
    }
    return 0;
}
