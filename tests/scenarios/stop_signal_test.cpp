// SIGINT, SIGTERM and SIGHUP stop a run without a window, whatever it draws, and it ends as a
// finished run does: its record in place, its save flushed, its own temporary folder gone.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/stop_signals.h"
#include "scenarios/program_run.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
    std::string pattern = testing::TempDir() + "crossway-stop-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
}

// Starts the program in the background, waits until `ready` (a shell test) holds, sends
// `signal`, and gives the shell's status of the program ("143" for death by SIGTERM). A
// program that never stops is killed by the guard and reads "137".
std::string stopped(const std::string& env, const std::string& args, const std::string& ready,
                    const char* signal) {
    // A shell's background job ignores SIGINT unless told otherwise.
    const std::string script = "env --default-signal=INT,TERM,HUP " + env + " " + CROSSWAY_BINARY +
                               " " + args + " 2>/dev/null & p=$!; n=0; until " + ready +
                               " || [ $n -gt 1200 ]; do sleep 0.1; n=$((n+1)); done; kill -" +
                               signal + " $p; wait $p; echo $?";
    const std::string cmd = "timeout -s KILL 300 sh -c '" + script + "'";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// A window leaves SIGINT and SIGTERM to SDL (they close it), but a hang-up would kill it
// mid-frame: it stops as a headless run does.
TEST(StopSignal, ARunThatDrawsStopsWithTheSignal) {
    struct Case {
        const char* how;
        const char* env;
        const char* signal;
        const char* status;
    } cases[] = {
        {"--headless", "", "TERM", "143"},
        {"--headless", "", "INT", "130"},
        {"", "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy", "HUP", "129"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.signal);
        const fs::path dir = scratch("draws");
        const fs::path record = dir / "run.txt";
        // The bot says what it does once play has begun, the offscreen window long up.
        const std::string status =
            stopped(c.env,
                    std::string(c.how) + " --autoplay --levels 100000 --screenshot " +
                        (dir / "s.png").string() + " --record " + record.string() + " --data-dir " +
                        (dir / "data").string() + " >" + (dir / "out").string(),
                    "[ -s " + (dir / "out").string() + " ]", c.signal);
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(fs::exists(dir / "s.png")) << "the frame asked for was never reached";
        std::ifstream in(record);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(" end\n"), std::string::npos) << "the record ends where play did";
        fs::remove_all(dir);
    }
}

// A hang-up (the terminal closed) stops it as a TERM does.
TEST(StopSignal, AStoppedTourLeavesNoFolderBehind) {
    struct Case {
        const char* signal;
        const char* status;
    } cases[] = {{"TERM", "143"}, {"HUP", "129"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        const fs::path dir = scratch("tour");
        fs::create_directory(dir / "tmp");
        const std::string status =
            stopped("TMPDIR=" + (dir / "tmp").string(),
                    "--tour " + (dir / "pictures").string() + " >/dev/null",
                    "ls " + (dir / "pictures").string() + " 2>/dev/null | grep -q png", c.signal);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the tour's own game folder is removed";
        fs::remove_all(dir);
    }
}

// nohup, or a shell's background job, sets signals to be ignored: the run keeps them so.
TEST(StopSignal, ASignalTheCallerIgnoresStaysIgnored) {
    struct sigaction savedInt {
    }, savedTerm{}, now{};
    sigaction(SIGINT, nullptr, &savedInt);
    sigaction(SIGTERM, nullptr, &savedTerm);
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    catchStopSignals();
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL) << "caught";
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGTERM, &savedTerm, nullptr);
}

}  // namespace
