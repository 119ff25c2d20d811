#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "game/AbriviateNumber.h"
#include "game/format.h"

namespace {

struct MoneyCase {
    int32_t value;
    const char* text;
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Every row is an amount the labels must show exactly; float rounding shows up at the edges.
const MoneyCase kMoneyCases[] = {
    // Whole numbers below a thousand.
    {0, "0"},
    {7, "7"},
    {999, "999"},
    // Thousands: two decimals, halves rounded away from zero on the 7-digit quotient.
    {1000, "1.00k"},
    {1005, "1.01k"},
    {1500, "1.50k"},
    {9999, "10.00k"},
    {10000, "10.00k"},
    {25000, "25.00k"},
    {100000, "100.00k"},
    {123456, "123.46k"},
    {999994, "999.99k"},
    {999995, "1000.00k"},
    {999999, "1000.00k"},
    // Millions and billions.
    {1000000, "1.00M"},
    {1234567, "1.23M"},
    {999999999, "1000.00M"},
    {1000000000, "1.00B"},
    {kMax, "2.15B"},
    // Debts are scaled by 10^-3 and printed in the shortest float form.
    {-1, "-999.99994"},
    {-5, "-5000"},
    {-999, "-998999.94"},
    {-1000000, "-999999940"},
    {kMin, "-2.1474835E+12"},
};

TEST(AbriviateNumber, MoneyText) {
    for (const MoneyCase& c : kMoneyCases)
        EXPECT_EQ(AbriviateNumber::GetAbreviation(c.value), c.text) << "value " << c.value;
}

TEST(AbriviateNumber, NumberOfDigits) {
    const std::pair<int32_t, int32_t> cases[] = {
        {kMin, 0}, {-7, 0}, {0, 0}, {1, 1}, {9, 1}, {10, 2}, {999, 3}, {1000, 4}, {kMax, 10},
    };
    for (const auto& [value, digits] : cases)
        EXPECT_EQ(AbriviateNumber::GetNumberOfDigits(value), digits) << "value " << value;
}

TEST(AbriviateNumber, PrettyCurrencyIgnoresPrefix) {
    EXPECT_EQ(format::prettyCurrency(250, "$"), "250");
    EXPECT_EQ(format::prettyCurrency(1500, "$"), "1.50k");
    EXPECT_EQ(format::prettyCurrency(1500, ""), "1.50k");
}

}  // namespace
