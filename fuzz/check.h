#pragma once
// What every parser's message must be: one short line of printable text.

#include <cstdio>
#include <cstdlib>
#include <string>

inline void requireShowable(const std::string& message) {
    if (message.size() > 600) {
        std::fprintf(stderr, "message of %zu bytes\n", message.size());
        std::abort();
    }
    for (const char c : message) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7f) {
            std::fprintf(stderr, "raw byte 0x%02x in the message\n", b);
            std::abort();
        }
    }
}
