/*
 * Stores what the core sends to the window in plain fields that a test can read back, and replies
 * to questions with a preset answer.
 */
#include "tests/support/recording_panes.h"

void RecordingPanes::ClearResults() {
    memo1.clear();
    memo2.clear();
    memo3.clear();
    // Only visibility is reset: the old captions stay readable, and so do the recorded questions.
    offerVisible = false;
    status.clear();
    allSolutionsVisible = false;
}

void RecordingPanes::AddLine(Pane pane, const std::string& line) {
    (pane == Pane::Memo1 ? memo1 : pane == Pane::Memo2 ? memo2 : memo3).push_back(line);
}

void RecordingPanes::ShowOffer(const std::string& caption) {
    offer = caption;
    offerVisible = true;
}

void RecordingPanes::ShowAllSolutions(const std::string& caption) {
    allSolutions = caption;
    allSolutionsVisible = true;
}

bool RecordingPanes::Ask(const std::string& question) {
    questions.push_back(question);
    return answer;
}
