#pragma once
// Turns money amounts into the short text shown on every label ("1.50k", "2.15B").

#include <cstdint>
#include <string>

class AbriviateNumber {
public:
    /// Amount as label text: whole numbers up to 999, otherwise two decimals plus k/M/B.
    static std::string GetAbreviation(int32_t value);
    /// Decimal digits of value; 0 for value <= 0.
    static int32_t GetNumberOfDigits(int32_t value);
};
