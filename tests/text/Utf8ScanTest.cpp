// SPDX-License-Identifier: MIT
#include "text/Utf8Scan.h"

#include "text/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct TScanRow
{
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    bool Expected;
};

void PrintTo(const TScanRow& row, std::ostream* out)
{
    *out << row.Name;
}

// Only well-formed UTF-8 with at least one non-ASCII byte counts as evidence. A mark alone counts,
// while overlong forms, encoded surrogates, values above 10FFFF, stray continuation bytes and
// cut-off sequences do not.
const TScanRow ScanRows[] = {
    {"empty", {}, false},
    {"ASCII only is no evidence", Repeat("plain text\r\n", 10), false},
    {"two-byte letter", Hex("C3 A9"), true},
    {"three-byte letter", Hex("E3 81 82"), true},
    {"four-byte letter", Hex("F0 9F 98 80"), true},
    {"letter after a long ASCII run", Concat(Repeat("a", 1001), Hex("C3 A9")), true},
    {"invalid after a long ASCII run", Concat(Repeat("a", 1001), Hex("C3 41")), false},
    {"invalid after valid letters", Concat(Repeat("\xC3\xA9", 50), Hex("FF")), false},
    {"overlong NUL", Hex("C0 80"), false},
    {"overlong three-byte form", Hex("E0 80 80"), false},
    {"encoded surrogate", Hex("ED A0 80"), false},
    {"above 10FFFF", Hex("F4 90 80 80"), false},
    {"lone continuation byte", Hex("61 80 61"), false},
    {"truncated at the end", Hex("61 E3 81"), false},
    {"byte-order mark", Hex("EF BB BF"), true},
    {"Shift_JIS hiragana", Hex("82 A0 82 A2"), false},
    {"EUC-JP hiragana", Hex("A4 A2 A4 A4"), false},
    {"Windows-1252 letter", Hex("63 61 66 E9"), false},
};

class Utf8ScanTest : public testing::TestWithParam<TScanRow>
{
};

TEST_P(Utf8ScanTest, JudgesTheBytes)
{
    EXPECT_EQ(IsUtf8WithNonAscii(GetParam().Bytes), GetParam().Expected);
    // Well-formed: the rows above, with plain ASCII (and nothing) well-formed too.
    const auto& bytes = GetParam().Bytes;
    // all_of on an empty vector is true, so the empty row expects IsWellFormedUtf8 to be true.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
    // Well-formed is true for every true row and for rows of ASCII only. For example, "invalid
    // after a long ASCII run" expects false from both calls.
    EXPECT_EQ(IsWellFormedUtf8(bytes), GetParam().Expected || ascii);
}

INSTANTIATE_TEST_SUITE_P(Rows, Utf8ScanTest, testing::ValuesIn(ScanRows),
                         [](const auto& info) { return TestName(info.param.Name); });

} // namespace
