#pragma once
// Runs the built crossway program as a user would, capturing what it prints.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

struct ProgramRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

/// `args` go to the program; `env` to env(1) first ("SDL_VIDEODRIVER=offscreen", "-u DISPLAY").
inline ProgramRun runCrossway(const std::string& args, const std::string& env = "") {
    // ctest runs tests in parallel processes: each call gets its own file.
    static int calls = 0;
    const std::filesystem::path errFile =
        std::filesystem::path(testing::TempDir()) /
        ("crossway-stderr-" + std::to_string(getpid()) + "-" + std::to_string(++calls) + ".txt");
    std::string cmd = "env " + env + " " + CROSSWAY_BINARY + " " + args + " 2>" + errFile.string();
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* e = fopen(errFile.c_str(), "r")) {
        while ((n = fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
        fclose(e);
    }
    std::filesystem::remove(errFile);
    return r;
}
