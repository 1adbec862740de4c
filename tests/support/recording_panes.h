/*
 * Stands in for the window: calls that would draw something leave plain values in public fields,
 * which a test compares afterwards. `answer` must be set before the code under test asks, and
 * assigning a fresh object clears what earlier calls left.
 */
#pragma once

#include <string>
#include <vector>

#include "base/panes.h"

/// The window as plain strings, for the core's tests.
class RecordingPanes : public Panes {
  public:
    void ClearResults() override;
    void AddLine(Pane pane, const std::string& line) override;
    void SetStatus(const std::string& text) override { status = text; }
    void ShowOffer(const std::string& caption) override;
    void ShowAllSolutions(const std::string& caption) override;
    /// Records the question and gives `answer`.
    bool Ask(const std::string& question) override;
    void ShowSheet(const LoadingSheet& shown) override { sheet = shown; }

    std::vector<std::string> memo1, memo2, memo3;
    std::string status;
    std::string offer;
    bool offerVisible = false;
    std::string allSolutions;
    bool allSolutionsVisible = false;
    std::vector<std::string> questions;
    bool answer = false;
    LoadingSheet sheet;
};
