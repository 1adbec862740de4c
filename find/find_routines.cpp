#include "find/find_routines.h"

#include "base/text_forms.h"
#include "data/weights_file.h"
#include "find/clock.h"
#include "report/reports.h"

namespace {

std::string Gigabytes(uint64_t bytes) {
    return FixedText(static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0), 1) + " ГБ";
}

void RunOneSolutionSearch(Panes& panes, const std::string& inputName, const std::string& resultName,
                          WalkOrder order, const StopFlag* stop, const std::string& savedLiteral) {
    const CargoSet cargo = LoadCargoSet(panes, inputName);
    EngineOptions options;
    options.stop = stop;
    const double start = ClockReading();
    OneSolution found = FindFirstBest(order, cargo.weights.data(), cargo.n, cargo.half, options);
    const double elapsed = ClockReading() - start;
    if (found.status == SearchStatus::TooLarge) {
        panes.SetStatus(TooLargeStatus(order, found.memoryNeeded));
        return;
    }
    if (found.status == SearchStatus::Stopped) {
        panes.AddLine(Panes::Pane::Memo3, "Поиск прерван: результат не записан");
        return;
    }
    SearchOutcome outcome{found.result.bestDeviation, std::move(found.result.selection), elapsed};
    ReportOneSolution(panes, cargo, outcome, inputName, resultName, savedLiteral);
}

void RunAllSolutionsSearch(Panes& panes, const std::string& inputName,
                           const std::string& resultName, WalkOrder order, const StopFlag* stop,
                           const std::string& savedLiteral) {
    const CargoSet cargo = LoadCargoSet(panes, inputName);
    EngineOptions options;
    options.stop = stop;
    const double start = ClockReading();
    BestDivisions divisions(order, cargo.weights.data(), cargo.n, cargo.half, options);
    if (divisions.Status() == SearchStatus::TooLarge) {
        panes.SetStatus(TooLargeStatus(order, divisions.MemoryNeeded()));
        return;
    }
    if (divisions.Status() == SearchStatus::Stopped) {
        panes.AddLine(Panes::Pane::Memo3, "Поиск прерван: результат не записан");
        return;
    }
    SolutionFile file(cargo, resultName);
    divisions.Emit(file);
    const double elapsed = ClockReading() - start;
    ReportAllSolutions(panes, cargo, divisions.BestDeviation(), file.SolutionCount(), elapsed,
                       inputName, file, savedLiteral);
}

}  // namespace

std::string TooLargeStatus(WalkOrder order, uint64_t bytesNeeded) {
    const std::string limit = Gigabytes(kEngineMemoryLimit);
    if (order == WalkOrder::Combination)
        return "Перебор сочетаний для этого файла требует около " + Gigabytes(bytesNeeded) +
               " памяти, больше предела в " + limit +
               ". Ничего не записано: включите быстрый алгоритм поиска";
    return "Быстрый поиск для этого файла требует около " + Gigabytes(bytesNeeded) +
           " памяти, больше предела в " + limit +
           ". Ничего не записано: выключите быстрый алгоритм поиска";
}

void FindOneBinary(Panes& panes, const std::string& inputName, const std::string& resultName,
                   const StopFlag* stop) {
    RunOneSolutionSearch(panes, inputName, resultName, WalkOrder::Binary, stop,
                         "результат сохранён в файле outbinp");
}

void FindAllBinary(Panes& panes, const std::string& inputName, const std::string& resultName,
                   const StopFlag* stop) {
    RunAllSolutionsSearch(panes, inputName, resultName, WalkOrder::Binary, stop,
                          "результат сохранён в файле outbinpall");
}

void FindOneCombination(Panes& panes, const std::string& inputName, const std::string& resultName,
                        const StopFlag* stop) {
    RunOneSolutionSearch(panes, inputName, resultName, WalkOrder::Combination, stop,
                         "результат сохранён в файле outoldp");
}

void FindAllCombination(Panes& panes, const std::string& inputName, const std::string& resultName,
                        const StopFlag* stop) {
    RunAllSolutionsSearch(panes, inputName, resultName, WalkOrder::Combination, stop,
                          "результат сохранён в файле outoldpall");
}
