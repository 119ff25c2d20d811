#include "app/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "app/printable.h"

ScriptParse parseScript(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string line;
    std::map<int64_t, int> lineOfFrame;
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;  // blank or comment only

        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(number) + ": " + why;
            out.taps.clear();
            return out;
        };
        ScriptTap tap;
        std::string verb, extra;
        std::istringstream frameWord(first);
        if (!(frameWord >> tap.frame) || !frameWord.eof() || tap.frame < 1)
            return fail("expected a frame number (1 or more), got '" + printable(first) + "'");
        if (!(words >> verb) || verb != "tap") return fail("expected 'tap' after the frame");
        if (!(words >> tap.x >> tap.y)) return fail("expected X and Y after 'tap'");
        if (!std::isfinite(tap.x) || !std::isfinite(tap.y) || tap.x < 0 || tap.x > 1 ||
            tap.y < 0 || tap.y > 1)
            return fail("X and Y must be fractions of the screen, from 0 to 1");
        if (words >> extra) return fail("unexpected '" + printable(extra) + "' at the end");
        // The pointer is down for the whole frame of a tap: a second one would be lost.
        if (auto [at, fresh] = lineOfFrame.emplace(tap.frame, number); !fresh)
            return fail("frame " + std::to_string(tap.frame) + " already has a tap (line " +
                        std::to_string(at->second) + "); one tap a frame");
        out.taps.push_back(tap);
    }
    std::stable_sort(out.taps.begin(), out.taps.end(),
                     [](const ScriptTap& a, const ScriptTap& b) { return a.frame < b.frame; });
    return out;
}

ScriptParse readScript(const std::string& path) {
    ScriptParse out;
    const std::string shown = printable(path, 200);
    auto fail = [&](const std::string& why) {
        out.error = shown + ": " + why;
        return out;
    };
    // Non-blocking, so a pipe with no writer cannot hang the start; fstat then says what
    // was actually opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot read the script (") + std::strerror(errno) + ")");
    struct stat st {};
    std::string text;
    std::string why;
    if (::fstat(fd, &st) != 0) {
        why = std::string("cannot read the script (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        why = std::string("the script is not a regular file (") +
              (S_ISDIR(st.st_mode) ? "a directory" : S_ISFIFO(st.st_mode) ? "a pipe"
                                                  : S_ISCHR(st.st_mode)  ? "a device"
                                                                         : "not a file") +
              ")";
    } else if (static_cast<uintmax_t>(st.st_size) > kMaxScriptBytes) {
        why = "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    } else {
        // Read up to one byte past the cap, in case the file grew since fstat.
        char buf[65536];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) != 0) {
            if (n < 0) {
                if (errno == EINTR) continue;
                why = std::string("cannot read the script (") + std::strerror(errno) + ")";
                break;
            }
            text.append(buf, static_cast<size_t>(n));
            if (text.size() > kMaxScriptBytes) {
                why = "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
                break;
            }
        }
    }
    ::close(fd);
    if (!why.empty()) return fail(why);
    out = parseScript(text);
    if (!out.error.empty()) out.error = shown + ": " + out.error;
    return out;
}
