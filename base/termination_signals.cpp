/*
 * Turns a termination signal into things that ordinary code can watch: the signal's number, the
 * stop flag of the running work and, outside Windows, a byte in a pipe. The handler may interrupt
 * the program at any instruction, so it takes no lock and allocates nothing. Install and Restore
 * swap the handlers in and out, while the pipe, once made, stays open for a later Install.
 */
#include "base/termination_signals.h"

#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler stores into it");
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free, "the signal handler reads it");
std::atomic<std::atomic<bool>*> g_stopFlag{nullptr};
volatile std::sig_atomic_t g_caught = 0;
bool g_installed = false;

#ifdef _WIN32
constexpr int kSignals[] = {SIGINT, SIGTERM};
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The read end comes first, then the write end; -1 means there is no pipe.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
#endif

extern "C" void OnTerminationSignal(int signal) {
    g_caught = signal;
    // The flag is raised before the byte is written, so a thread woken by the pipe finds the stop
    // already requested.
    if (std::atomic<bool>* flag = g_stopFlag.load())
        flag->store(true);
#ifdef _WIN32
    std::signal(signal, OnTerminationSignal);  // Windows resets the handler on each signal
#else
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        const ssize_t written = ::write(g_pipe[1], &byte, 1);  // async-signal-safe
        (void)written;  // a full pipe already holds a request
    }
#endif
}

}  // namespace

namespace TerminationSignals {

void Install() {
    if (g_installed)
        return;
    g_installed = true;
    // Cleared before the handlers go in, so that a signal arriving right afterwards is not wiped
    // out.
    g_caught = 0;
#ifdef _WIN32
    for (int signal : kSignals)
        std::signal(signal, OnTerminationSignal);
#else
    if (g_pipe[0] < 0 && ::pipe(g_pipe) == 0) {
        // Non-blocking ends keep the handler from hanging on a full pipe and let the loop in Drain
        // end on an empty one. Close-on-exec keeps child programs from inheriting them.
        for (int end : g_pipe) {
            ::fcntl(end, F_SETFD, FD_CLOEXEC);
            ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        }
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Lets interrupted reads and writes resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
#endif
}

void Restore() {
    if (!g_installed)
        return;
    g_installed = false;
#ifdef _WIN32
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
#else
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
#endif
}

// The flag must outlive its registration: pass nullptr before it is destroyed, or a late signal
// would store into dead memory.
void SetStopFlag(std::atomic<bool>* flag) {
    g_stopFlag.store(flag);
}

int Caught() {
    return static_cast<int>(g_caught);
}

int WakeDescriptor() {
#ifdef _WIN32
    return -1;
#else
    return g_pipe[0];
#endif
}

void Drain() {
#ifndef _WIN32
    if (g_pipe[0] < 0)
        return;
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
#endif
}

}  // namespace TerminationSignals
