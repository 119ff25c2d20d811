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
    std::vector<ScriptTap> taps;  // in frame order, at most one a frame
    std::string error;            // "line N: ..." when a line is malformed
};

/// A script file is at most this big: an hour of a tap every frame fits.
inline constexpr size_t kMaxScriptBytes = 8u << 20;

ScriptParse parseScript(const std::string& text);

/// Reads and parses the script at `path`: only a regular file of at most kMaxScriptBytes.
/// Errors start with the path, as it can be safely shown.
ScriptParse readScript(const std::string& path);
