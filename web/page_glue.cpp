// The page's door into the core: the commands the window runs (check, search, sample, view),
// entered through find/'s front door in the page's worker, with Panes over messages to the page
// and WorkControl over the messages that come back.
//
// One thread. The worker runs the core and receives the page's messages on the same thread, so
// the work lets them in where it looks at the stop flag (WorkControl::onLook): at most every
// kLookMilliseconds it yields to the worker's event loop (Asyncify unwinds the stack and
// rewinds it), which delivers a stop or the answer to a question. A question (the 1 GB file)
// waits the same way until the page answers, or a stop answers no.
//
// Files. The page hands the weights file's bytes to the worker, which writes them into the
// in-memory file system's working folder; the core reads and writes there as on a disk, and the
// result file's bytes go back to the page.

#include <emscripten.h>
#include <emscripten/heap.h>
#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "base/failure.h"
#include "base/loading_sheet.h"
#include "base/panes.h"
#include "base/text_forms.h"
#include "base/work_control.h"
#include "find/commands.h"
#include "find/messages.h"

// clang-format off
EM_JS(void, PostText, (const char* kind, int pane, const char* text), {
    postMessage({kind: UTF8ToString(kind), pane: pane, text: UTF8ToString(text)});
});
EM_JS(void, PostProgress, (const char* text, double done, double total), {
    postMessage({kind: "progress", text: UTF8ToString(text), done: done, total: total});
});
EM_JS(void, PostFile, (const char* name), {
    const path = UTF8ToString(name);
    let bytes = null;
    try {
        bytes = FS.readFile(path);
    } catch (e) {
        bytes = null;
    }
    // handed over, not copied: an all-solutions file may take a gigabyte
    postMessage({kind: "file", name: path, bytes: bytes}, bytes ? [bytes.buffer] : []);
});
// clang-format on

namespace {

/// How often the work lets the page's messages in, and the progress out.
constexpr double kLookMilliseconds = 40;

WorkControl* g_control = nullptr;  // the running command's
int g_answer = -1;                 // the page's answer to the question asked: 0 no, 1 yes
double g_lastLook = 0;

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[(c >> 4) & 15];
                    out += kHex[c & 15];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string SheetJson(const LoadingSheet& sheet) {
    std::string json = "{\"source\":" + JsonString(sheet.source) +
                       ",\"difference\":" + JsonString(sheet.difference) + ",\"piles\":[";
    for (size_t p = 0; p < sheet.piles.size(); ++p) {
        const LoadingSheet::Pile& pile = sheet.piles[p];
        json += (p > 0 ? "," : "");
        json += "{\"number\":" + std::to_string(pile.number) +
                ",\"mass\":" + JsonString(pile.mass) +
                ",\"weight\":" + std::to_string(pile.weight) + ",\"items\":[";
        for (size_t i = 0; i < pile.items.size(); ++i) {
            const LoadingSheet::Item& item = pile.items[i];
            json += (i > 0 ? "," : "");
            json += "{\"number\":" + std::to_string(item.number) +
                    ",\"name\":" + JsonString(item.name) + ",\"mass\":" + JsonString(item.mass) +
                    ",\"weight\":" + std::to_string(item.weight) + "}";
        }
        json += "]}";
    }
    return json + "]}";
}

/// Puts a question to the page and waits for its answer (or a stop, which answers no). The
/// page's box has Yes as its default for "ask", No for "ask-keeping", as the window's boxes.
bool AskPage(const char* kind, const std::string& question) {
    g_answer = -1;
    PostText(kind, 0, question.c_str());
    while (g_answer < 0 && !(g_control != nullptr && g_control->stop.load()))
        emscripten_sleep(20);
    return g_answer == 1;
}

/// The window's panes, as messages to the page.
class PagePanes : public Panes {
  public:
    void ClearResults() override { PostText("clear", 0, ""); }
    void AddLine(Pane pane, const std::string& line) override {
        PostText("line", static_cast<int>(pane) + 1, line.c_str());
    }
    void SetStatus(const std::string& text) override { PostText("status", 0, text.c_str()); }
    void ShowOffer(const std::string& caption) override { PostText("offer", 0, caption.c_str()); }
    void ShowAllSolutions(const std::string& caption) override {
        PostText("all-solutions", 0, caption.c_str());
    }
    bool Ask(const std::string& question) override { return AskPage("ask", question); }
    void ShowSheet(const LoadingSheet& sheet) override {
        PostText("sheet", 0, SheetJson(sheet).c_str());
    }
};

/// Which file stands under a name: the result file is written beside and renamed over it, so a
/// file written anew is another inode.
struct FileIdentity {
    bool exists = false;
    ino_t inode = 0;
    time_t modified = 0;
    bool operator==(const FileIdentity& other) const {
        return exists == other.exists && inode == other.inode && modified == other.modified;
    }
};

FileIdentity IdentityOf(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) != 0)
        return {};
    return {true, status.st_ino, status.st_mtime};
}

/// Lets the page's messages in and tells it how far the work has come.
void LookOut(const WorkControl& control, const std::string& searching) {
    const double now = emscripten_get_now();
    if (now - g_lastLook < kLookMilliseconds)
        return;
    g_lastLook = now;
    PostProgress(WorkText(control, searching).c_str(), static_cast<double>(control.done.load()),
                 static_cast<double>(control.total.load()));
    emscripten_sleep(0);
}

/// Runs a command as the window's guard does: a failure goes to the page as its box's text,
/// with the status saying which file and line where the failure knows it.
template <typename Command>
void Guarded(Panes& panes, Command command) {
    try {
        command();
    } catch (const CargoError& failure) {
        if (failure.Located() != failure.what())
            panes.SetStatus(failure.Located());
        const bool refusal = dynamic_cast<const InputRefusal*>(&failure) != nullptr;
        PostText(refusal ? "info" : "error", 0, failure.what());
    } catch (const std::bad_alloc&) {
        // The browser gave less than the engine's limit: say how much the page holds.
        panes.SetStatus("Браузер не дал странице больше памяти: у неё " +
                        SizeText(static_cast<uint64_t>(emscripten_get_heap_size())) +
                        ". Ничего не записано");
        PostText("error", 0, "Out of memory");
    } catch (const std::exception& failure) {
        PostText("error", 0, failure.what());
    }
}

}  // namespace

extern "C" {

/// The browser's regional settings: its decimal mark, time separator and hour style.
EMSCRIPTEN_KEEPALIVE void web_settings(const char* decimal, const char* time, int leadingZero) {
    TextSettings settings;
    settings.decimalSeparator = decimal;
    settings.timeSeparator = time;
    settings.leadingZeroHours = leadingZero != 0;
    SetTextSettings(settings);
}

/// The task text, for the page's task pane.
EMSCRIPTEN_KEEPALIVE void web_task() {
    PostText("task", 0, TaskText().c_str());
}

/// The result file a search of this file writes.
EMSCRIPTEN_KEEPALIVE void web_result_name(const char* name, int one, int binary, int piles) {
    const FindRequest request{name, binary != 0 ? WalkOrder::Binary : WalkOrder::Combination,
                              one != 0 ? Solutions::One : Solutions::All, piles};
    PostText("result-name", 0, ResultFileName(request).c_str());
}

/// Checks the file and, where it is usable, searches it and hands the result file to the page.
/// `ask` set: the window's Enter, which checks first and then asks the page which search to run
/// (the page runs it with its answer). Only a file this search wrote goes to the page: a stopped
/// or refused one-solution search leaves an earlier file of the name as it was, and that one is
/// not this search's result.
EMSCRIPTEN_KEEPALIVE void web_run(const char* name, int one, int binary, int piles, int ask) {
    PagePanes panes;
    WorkControl control;
    g_control = &control;
    g_lastLook = emscripten_get_now();
    // The file chosen, under its own name whatever it ends in, as the window opens a file given
    // by path.
    const FindRequest request{name, binary != 0 ? WalkOrder::Binary : WalkOrder::Combination,
                              one != 0 ? Solutions::One : Solutions::All, piles};
    const std::string searching = SearchingText(request.solutions);
    control.onLook = [&control, &searching] { LookOut(control, searching); };
    const FileIdentity before = IdentityOf(ResultFileName(request));
    bool searched = false;
    Guarded(panes, [&] {
        panes.ClearResults();
        const bool usable =
            CheckWeights(panes, request.inputName, &control) != CheckOutcome::Unusable;
        if (!usable || control.stop.load())
            return;
        if (ask != 0) {
            PostText("choose", 0, "Найти только одно решение?");
            return;
        }
        searched = true;
        FindSolutions(panes, request, &control);
    });
    g_control = nullptr;
    if (searched) {
        const FileIdentity after = IdentityOf(ResultFileName(request));
        if (after.exists && !(after == before))
            PostFile(ResultFileName(request).c_str());
    }
    PostText("done", 0, "");
}

/// Raises the running command's stop flag.
EMSCRIPTEN_KEEPALIVE void web_stop() {
    if (g_control != nullptr)
        g_control->stop.store(true);
}

/// The page's answer to the question asked.
EMSCRIPTEN_KEEPALIVE void web_answer(int yes) {
    g_answer = yes != 0 ? 1 : 0;
}

/// The all-solutions file's head for the result pane, as the window's Button4 shows it.
EMSCRIPTEN_KEEPALIVE void web_view(const char* resultName) {
    PagePanes panes;
    Guarded(panes, [&] {
        const ResultView view = ViewResultFile(resultName);
        PostText("view", 0,
                 (view.text + (view.lastLine.empty() ? "" : "\n" + view.lastLine)).c_str());
    });
    PostText("done", 0, "");
}

/// A fresh sample weights file under the name, as the window's offer writes it: masses the user
/// typed are not replaced without a yes (No is the default). The page offers it for download.
EMSCRIPTEN_KEEPALIVE void web_sample(const char* name) {
    PagePanes panes;
    WorkControl control;
    g_control = &control;
    Guarded(panes, [&] {
        const std::string question = ReplaceFileQuestion(name);
        if (!question.empty() && !AskPage("ask-keeping", question))
            return;
        WriteSampleFile(panes, name);
        PostFile(name);
    });
    g_control = nullptr;
    PostText("done", 0, "");
}

}  // extern "C"
