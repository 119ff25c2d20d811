#pragma once
// Text helpers for the game's labels.

#include <cstdint>
#include <string>

class format {
public:
    /// Cash as label text; prefix is accepted but not shown, labels carry no currency sign.
    static std::string prettyCurrency(int32_t cash, const std::string& prefix);
};
