#pragma once

#include <string>

#include "base/loading_sheet.h"

/// The window operations the core may use, and nothing else: the window implements them over
/// its widgets, the tests over plain strings.
class Panes {
  public:
    enum class Pane { Memo1, Memo2, Memo3 };

    virtual ~Panes() = default;
    /// Empties Memo1..Memo3, hides Button3, empties Label2, hides Button4.
    virtual void ClearResults() = 0;
    virtual void AddLine(Pane pane, const std::string& line) = 0;
    /// Label2's caption.
    virtual void SetStatus(const std::string& text) = 0;
    /// Shows Button3 with the given caption.
    virtual void ShowOffer(const std::string& caption) = 0;
    /// Shows Button4 with the given caption.
    virtual void ShowAllSolutions(const std::string& caption) = 0;
    /// A yes/no question to the user (the window's question box); true for yes. The core asks
    /// it only where its own policy says to.
    virtual bool Ask(const std::string& question) = 0;
    /// The loading sheet of the division a one-solution search has just written; a front end
    /// that prints nothing ignores it.
    virtual void ShowSheet(const LoadingSheet& /*sheet*/) {}
};
