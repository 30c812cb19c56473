// The one reading of a whole number from outside: decimal digits alone, within the bounds, and no
// count of digits that wraps around.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "ZYLWholeNumber.h"

namespace {

using ZYLSystem::ParseWholeNumber;

TEST(WholeNumber, TakesDecimalDigitsWithinTheBoundsAlone) {
    struct Row {
        const char* text;
        std::uint64_t least;
        std::uint64_t most;
        std::optional<std::uint64_t> parsed;
    };
    const std::vector<Row> rows = {
        {"", 0, 100, std::nullopt},
        {"abc", 0, 100, std::nullopt},
        {"12abc", 0, 100, std::nullopt},
        {"-5000", 0, 10000, std::nullopt},
        {"-0", 0, 100, std::nullopt},
        {"+5", 0, 100, std::nullopt},
        {" 5", 0, 100, std::nullopt},
        {"5 ", 0, 100, std::nullopt},
        {"5\n", 0, 100, std::nullopt},
        {"5\r\n", 0, 100, std::nullopt},
        {"0x10", 0, 100, std::nullopt},
        {"1e3", 0, 10000, std::nullopt},
        {"1.5", 0, 100, std::nullopt},
        {"\xEF\xBC\x95", 0, 100, std::nullopt},  // a full-width 5
        {"\xFF", 0, 100, std::nullopt},
        {"0", 1, 256, std::nullopt},  // below the least
        {"1", 1, 256, 1},
        {"256", 1, 256, 256},
        {"257", 1, 256, std::nullopt},  // past the most
        {"007", 1, 256, 7},
        {"0000000000000000000000000000001", 1, 256, 1},
        {"18446744073709551615", 0, UINT64_MAX, UINT64_MAX},
        {"18446744073709551616", 0, UINT64_MAX, std::nullopt},  // one past 64 bits
        {"99999999999999999999999999999999", 0, UINT64_MAX, std::nullopt},
        {"4294967296", 0, 3600000, std::nullopt},  // 2^32, which a 32-bit count would wrap to 0
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParseWholeNumber(row.text, row.least, row.most), row.parsed)
            << '"' << row.text << "\" from " << row.least << " to " << row.most;
    }
}

}  // namespace
