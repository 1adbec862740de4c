#include "search/search_common.h"

#include "data/weights_file.h"
#include "report/reports.h"
#include "report/text_forms.h"
#include "search/clock.h"

void RequireSearchableSize(int n) {
    if (n > kMaxSearchItems)
        throw std::invalid_argument("a search takes at most 31 items");
}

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
