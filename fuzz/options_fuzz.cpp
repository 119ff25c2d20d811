// Any command line (arguments split at NUL bytes): either an error that can be shown, or
// options within their ranges.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const ParseResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        requireShowable(parsed.error);
        return 0;
    }
    const Options& o = parsed.options;
    if (o.frames && *o.frames < 0) std::abort();
    if (o.levels && *o.levels < 1) std::abort();
    if (o.startScene && *o.startScene != 0 && *o.startScene != 1) std::abort();
    for (const std::string* path : {&o.dataDir, &o.script, &o.screenshot, &o.record, &o.tour})
        if (path->starts_with("--")) std::abort();
    return 0;
}
