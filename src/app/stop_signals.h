#pragma once
// SIGINT, SIGTERM and SIGHUP for a run without a window: the run stops between frames and ends
// as a finished run does (the record put in place, the save flushed), then dies of the signal,
// so whoever sent it sees it obeyed. A second signal ends the run at once. A window leaves
// SIGINT and SIGTERM to SDL, which turns them into a request to close the window, and
// catches only the hang-up, which SDL leaves to kill the process mid-frame.

/// Installs the handlers, except for a signal the caller has set to be ignored. SDL, started
/// afterwards, leaves handlers that are already set alone.
void catchStopSignals();
/// The same for SIGHUP alone: a window's.
void catchHangUp();
/// The signal that asked the run to stop, or 0.
int stopSignal();
/// Ends the process as `signal` would have, had it not been caught.
[[noreturn]] void endAsStopped(int signal);
