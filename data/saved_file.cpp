/*
 * Writes a text to a named file in one pass, turning any CargoError into a pane line before
 * passing it on.
 */
#include "data/saved_file.h"

#include "base/failure.h"
#include "base/result_file.h"

std::string NotSavedLine(const std::string& failure) {
    return "результат не сохранён: " + failure;
}

void WriteWholeFile(Panes& panes, Panes::Pane pane, const std::string& name,
                    const std::string& text) {
    try {
        ResultFile file(name);
        file.OpenFresh();
        file.Write(text);
        file.Commit();
    } catch (const CargoError& failure) {
        panes.AddLine(pane, NotSavedLine(failure.what()));
        // Ends the caller's work too: MakeSampleFile then skips listing its items.
        throw;
    }
}
