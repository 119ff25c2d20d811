#pragma once
// Timed pointer input read from a file: one event a line, "FRAME tap X Y", X and Y as
// fractions of the screen from the top-left corner; '#' starts a comment.

#include <cstdint>
#include <string>
#include <vector>

struct ScriptTap {
    int64_t frame = 0;  // 1 is the first frame of the run
    float x = 0, y = 0;
};

struct ScriptParse {
    std::vector<ScriptTap> taps;  // in frame order
    std::string error;            // "line N: ..." when a line is malformed
};

ScriptParse parseScript(const std::string& text);
