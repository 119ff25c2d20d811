// Any bytes as a script: either an error that can be shown, or taps one a frame, in frame
// order, on the screen.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ScriptParse parsed = parseScript(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.error.empty()) {
        requireShowable(parsed.error);
        if (!parsed.taps.empty()) std::abort();
        return 0;
    }
    int64_t last = 0;
    for (const ScriptTap& tap : parsed.taps) {
        if (tap.frame <= last) std::abort();
        if (!(tap.x >= 0 && tap.x <= 1 && tap.y >= 0 && tap.y <= 1)) std::abort();
        last = tap.frame;
    }
    return 0;
}
