#pragma once
// Arithmetic on stored and earned amounts. A stored value can hold anything a 32-bit int can,
// so every sum, difference and product stops at the ends of the range instead of wrapping.

#include <cstdint>
#include <limits>

namespace progress {

inline constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

[[nodiscard]] constexpr int32_t clampToInt(int64_t v) {
    return v < kIntMin ? kIntMin : v > kIntMax ? kIntMax : static_cast<int32_t>(v);
}

/// a + b, held at the ends of the int range.
[[nodiscard]] constexpr int32_t addSat(int32_t a, int32_t b) {
    return clampToInt(int64_t{a} + b);
}

/// a − b, held at the ends of the int range.
[[nodiscard]] constexpr int32_t subSat(int32_t a, int32_t b) {
    return clampToInt(int64_t{a} - b);
}

/// a × b, held at the ends of the int range.
[[nodiscard]] constexpr int32_t mulSat(int32_t a, int32_t b) {
    return clampToInt(int64_t{a} * b);
}

}  // namespace progress
