#pragma once

#include <cstdint>
#include <string>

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
    /// Before an all-solutions file is written: `solutions` blocks (or 2^63 and more), about
    /// `bytes` bytes. The window may ask the user or refuse a file the disk cannot hold; false
    /// writes nothing. Whatever it tells the user, it puts into the panes itself.
    virtual bool ConfirmResultSize(uint64_t /*solutions*/, bool /*overflows*/, uint64_t /*bytes*/,
                                   const std::string& /*fileName*/) {
        return true;
    }
};
