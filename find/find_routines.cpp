#include "find/find_routines.h"

#include "base/text_forms.h"
#include "data/weights_file.h"
#include "find/clock.h"
#include "report/reports.h"
#include "search/binary_search.h"
#include "search/combination_search.h"
#include "search/search_common.h"

namespace {

using OneWalk = WalkResult (*)(const int32_t* weights, int n, int32_t half);
using AllWalk = int32_t (*)(const int32_t* weights, int n, int32_t half, SolutionSink& sink);

bool SearchableSize(Panes& panes, const CargoSet& cargo) {
    if (cargo.n <= kMaxSearchItems)
        return true;
    panes.SetStatus("Слишком много грузов для поиска: " + IntText(cargo.n) +
                    ". Поиск возможен не больше чем для " + IntText(kMaxSearchItems) + " грузов");
    return false;
}

void RunOneSolutionSearch(Panes& panes, const std::string& inputName, const std::string& resultName,
                          OneWalk walk, const std::string& savedLiteral) {
    const CargoSet cargo = LoadCargoSet(panes, inputName);
    if (!SearchableSize(panes, cargo))
        return;
    const double start = ClockReading();
    WalkResult found = walk(cargo.weights.data(), cargo.n, cargo.half);
    SearchOutcome outcome{found.bestDeviation, std::move(found.selection), ClockReading() - start};
    ReportOneSolution(panes, cargo, outcome, inputName, resultName, savedLiteral);
}

void RunAllSolutionsSearch(Panes& panes, const std::string& inputName,
                           const std::string& resultName, AllWalk walk,
                           const std::string& savedLiteral) {
    const CargoSet cargo = LoadCargoSet(panes, inputName);
    if (!SearchableSize(panes, cargo))
        return;
    SolutionFile file(cargo, resultName);
    const double start = ClockReading();
    const int32_t best = walk(cargo.weights.data(), cargo.n, cargo.half, file);
    const double elapsed = ClockReading() - start;
    ReportAllSolutions(panes, cargo, best, file.SolutionCount(), elapsed, inputName, file,
                       savedLiteral);
}

}  // namespace

void FindOneBinary(Panes& panes, const std::string& inputName, const std::string& resultName) {
    RunOneSolutionSearch(panes, inputName, resultName, BinaryOneWalk,
                         "результат сохранён в файле outbinp");
}

void FindAllBinary(Panes& panes, const std::string& inputName, const std::string& resultName) {
    RunAllSolutionsSearch(panes, inputName, resultName, BinaryAllWalk,
                          "результат сохранён в файле outbinpall");
}

void FindOneCombination(Panes& panes, const std::string& inputName, const std::string& resultName) {
    RunOneSolutionSearch(panes, inputName, resultName, CombinationOneWalk,
                         "результат сохранён в файле outoldp");
}

void FindAllCombination(Panes& panes, const std::string& inputName, const std::string& resultName) {
    RunAllSolutionsSearch(panes, inputName, resultName, CombinationAllWalk,
                          "результат сохранён в файле outoldpall");
}
