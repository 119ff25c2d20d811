#include "app/stop_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t caught = 0;

void onStop(int signal) {
    if (caught != 0) {
        // Asked twice: go now.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    caught = signal;
}

void catchSignals(std::initializer_list<int> signals) {
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : signals) {
        // A signal the caller set to be ignored (a shell's background job ignores SIGINT)
        // stays ignored.
        struct sigaction was {};
        if (sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

// A hang-up (the terminal closed) is a request to stop like any other.
void catchStopSignals() {
    catchSignals({SIGINT, SIGTERM, SIGHUP});
}

void catchHangUp() {
    catchSignals({SIGHUP});
}

int stopSignal() {
    return caught;
}

void endAsStopped(int signal) {
    std::fprintf(stderr, "crossway: stopped by %s\n", strsignal(signal));
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Not reached unless the signal is blocked.
    std::_Exit(128 + signal);
}
