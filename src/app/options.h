#pragma once
// The command line of the crossway program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<int32_t> seed;
    std::string dataDir;  // empty: the per-user default
    bool dumpPrefs = false;
    bool report = false;
    bool help = false;
    std::string script;  // timed pointer input file; empty: none
    bool autoplay = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult parseOptions(const std::vector<std::string>& args);
const char* usageText();
