#pragma once

#include <string>

#include "base/panes.h"

// A whole file written for a pane: the pane says when it could not be saved.

/// Memo lines say this in place of the saved-file line when a file could not be written.
std::string NotSavedLine(const std::string& failure);

/// Writes a whole file through ResultFile. A failure puts NotSavedLine into the pane, where the
/// saved-file line would have gone, and is raised again (the error box still tells it).
void WriteWholeFile(Panes& panes, Panes::Pane pane, const std::string& name,
                    const std::string& text);
