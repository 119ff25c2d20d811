#pragma once
// Timed pointer input read from a file: one event a line, "FRAME tap X Y", X and Y as
// fractions of the screen from the top-left corner; '#' starts a comment. A recording adds
// the edges of longer presses ("FRAME down X Y", "FRAME move X Y", "FRAME up X Y", several
// to a frame in order), the frame the run ended on ("FRAME end") and the device's clock at
// the start ("clock UNIX_MILLISECONDS UTC_OFFSET_MINUTES").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptTap {
    /// A tap is down in its frame and up in the next; the others are one edge or move each.
    enum class Kind { Tap, Down, Move, Up };
    int64_t frame = 0;  // 1 is the first frame of the run
    double x = 0, y = 0;  // exact enough to give back the pixel a recording saw
    Kind kind = Kind::Tap;
};

/// The device's clock as a recorded run started: it reads `unixMilliseconds` in the first
/// frame and runs on with the frames, `utcOffsetMinutes` ahead of UTC.
struct ScriptClock {
    int64_t unixMilliseconds = 0;
    int32_t utcOffsetMinutes = 0;
};

struct ScriptParse {
    std::vector<ScriptTap> taps;  // in frame order, at most one tap a frame, and alone in it
    std::optional<int64_t> endFrame;  // the run ends after this frame
    std::optional<ScriptClock> clock;
    std::string error;            // "line N: ..." when a line is malformed
};

/// A script file is at most this big: an hour of a tap every frame fits.
inline constexpr size_t kMaxScriptBytes = 8u << 20;

ScriptParse parseScript(const std::string& text);

/// Reads and parses the script at `path`: only a regular file of at most kMaxScriptBytes.
/// Errors start with the path, as it can be safely shown.
ScriptParse readScript(const std::string& path);
