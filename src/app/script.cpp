#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

ScriptParse parseScript(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string line;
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
            return fail("expected a frame number (1 or more), got '" + first + "'");
        if (!(words >> verb) || verb != "tap") return fail("expected 'tap' after the frame");
        if (!(words >> tap.x >> tap.y)) return fail("expected X and Y after 'tap'");
        if (!std::isfinite(tap.x) || !std::isfinite(tap.y) || tap.x < 0 || tap.x > 1 ||
            tap.y < 0 || tap.y > 1)
            return fail("X and Y must be fractions of the screen, from 0 to 1");
        if (words >> extra) return fail("unexpected '" + extra + "' at the end");
        out.taps.push_back(tap);
    }
    std::stable_sort(out.taps.begin(), out.taps.end(),
                     [](const ScriptTap& a, const ScriptTap& b) { return a.frame < b.frame; });
    return out;
}
