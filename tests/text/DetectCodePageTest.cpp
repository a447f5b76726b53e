// SPDX-License-Identifier: MIT
#include "text/CheckCCode.h"

#include "text/Bytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace CodePage;

// Judges a copy of bytes in a heap block of exactly their size, so that a read past the end
// is caught by AddressSanitizer.
std::int32_t Detect(const std::vector<std::uint8_t>& bytes)
{
    auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return DetectCodePage(copy.get(), std::int32_t(bytes.size()));
}

struct TDetectRow
{
    const char* Name;
    const char* Bytes;
    std::int32_t Expected;
};

void PrintTo(const TDetectRow& row, std::ostream* out)
{
    *out << row.Name;
}

const TDetectRow DetectRows[] = {
    {"empty buffer", "", NotText},

    // Byte-order marks need a byte more than the mark itself in the buffer.
    {"mark: FF FE alone", "FF FE", Windows1252},
    {"mark: FF FE 41 is UTF-16LE", "FF FE 41", Utf16Le},
    {"mark: FF FE 41 00", "FF FE 41 00", Utf16Le},
    {"mark: UTF-16LE mark wins over NUL bytes", "FF FE 00 00 00", Utf16Le},
    {"mark: FE FF alone", "FE FF", Windows1252},
    {"mark: FE FF 00 is UTF-16BE", "FE FF 00", Utf16Be},
    {"mark: EF BB BF alone goes to the scan", "EF BB BF", ShiftJisOrEucJp},
    {"mark: EF BB BF 41 is UTF-8", "EF BB BF 41", Utf8Bom},

    // The first byte of a unit, one row for each kind of byte.
    {"first byte: NUL", "61 00 61 61", NotText},
    {"first byte: 07", "61 07 61 61", NotText},
    {"first byte: FF", "61 FF 61 61", NotText},
    {"first byte: 08 1A 1C 7F are text", "08 1A 1C 7F 61 61", Windows1252},
    {"first byte: 80 and A0 change nothing", "80 A0 80 A0 61 61", Windows1252},
    {"first byte: 81 is Shift_JIS", "81 61 61", ShiftJis},
    {"first byte: 8D is Shift_JIS", "8D 61 61", ShiftJis},
    {"first byte: 8F is Shift_JIS", "8F 61 61", ShiftJis},
    {"first byte: 9F is Shift_JIS", "9F 61 61", ShiftJis},
    {"first byte: F0 is EUC-JP", "F0 61 61", EucJp},
    {"first byte: FE is EUC-JP", "FE 61 61", EucJp},
    {"first byte: scan stops at the first decision", "81 00 61", ShiftJis},
    {"first byte: a pair sets 2 and the scan goes on to 932", "A4 A2 81 40 61", ShiftJis},
    {"first byte: a pair sets 2 and a later pair gives 20932", "A4 A2 BB FA 61 62 63", EucJp},
    {"first byte: 2 then NUL", "A4 A2 A4 A4 00 62 63", NotText},

    // Pairs consume their second byte whatever it is.
    {"pair: NUL as second byte is not tested", "8E 00 61 61 61", Windows1252},
    {"pair: NUL after the pair is", "8E 00 00 61 62 63", NotText},
    {"pair: FF as second byte is not tested", "8E FF 61 61 61", Windows1252},
    {"pair: ESC as second byte is not an escape", "8E 1B 24 42 61 61", Windows1252},

    // Escape test.
    {"escape: ESC $ B", "61 62 1B 24 42 78 79 7A", Iso2022Jp},
    {"escape: ESC $ @", "1B 24 40 61", Iso2022Jp},
    {"escape: second ESC is skipped", "61 62 1B 1B 24 42 78 79 7A", Windows1252},
    {"escape: byte after ESC is skipped even NUL", "1B 00 61 61", Windows1252},
    {"escape: byte after ESC is skipped even 81", "1B 81 61 61", Windows1252},
    {"escape: ESC $ other skips three", "1B 24 41 81 61 61", ShiftJis},
    {"escape: byte after ESC $ is skipped even ESC", "1B 24 1B 24 42 61 61", Windows1252},
    {"escape: byte after ESC $ is skipped even NUL", "1B 24 00 61 61", Windows1252},
    {"escape: ESC at Length - 3 is seen", "61 61 1B 24 42", Iso2022Jp},
    {"escape: ESC at Length - 2 is not seen", "61 61 61 1B 24", Windows1252},

    // The last two bytes never start a unit.
    {"end: NUL at Length - 3", "61 62 00 63 64", NotText},
    {"end: NULs in the last two bytes", "61 62 63 00 00", Windows1252},
    {"end: 81 at Length - 2", "61 61 81 40", Windows1252},
    {"end: F0 at Length - 2", "61 61 61 F0 61", Windows1252},
    {"end: pair at Length - 2", "61 A4 A2", Windows1252},
    {"end: pair at Length - 3 reads its second byte", "61 61 A4 A2 61", ShiftJisOrEucJp},

    // UTF-8 test, made when the scan gave 2, 932 or 20932.
    {"utf-8: hiragana then ASCII", "E3 81 82 61 62 63", Utf8},
    {"utf-8: hiragana alone is past Length - 5", "E3 81 82 61", ShiftJis},
    {"utf-8: first byte at Length - 5", "E3 81 82 61 62", Utf8},
    {"utf-8: first non-ASCII byte after Length - 5", "61 61 E3 81 82 61", ShiftJis},
    {"utf-8: first non-ASCII byte at Length - 5", "61 61 E3 81 82 61 61", Utf8},
    {"utf-8: two-byte sequence is no evidence", "C3 A9 E3 81 82 61 62 63 64", ShiftJis},
    {"utf-8: E0 needs A0-BF", "E0 9F 80 61 61 61", ShiftJis},
    {"utf-8: E0 A0 80", "E0 A0 80 61 61 61", Utf8},
    {"utf-8: ED A0 80 counts though a surrogate", "ED A0 80 61 61 61", Utf8},
    {"utf-8: third byte must continue", "E3 81 61 61 61 61", ShiftJis},
    {"utf-8: from result 2", "E3 A1 A1 A1 61 61", Utf8},
    {"utf-8: from result 20932", "E3 A1 80 F0 61 61", Utf8},
    {"utf-8: four-byte sequence is no evidence", "F0 9F 98 80 61 61", EucJp},
    {"utf-8: not made for non-text", "00 E3 81 82 61 61", NotText},
    {"utf-8: not made for ISO-2022-JP", "1B 24 42 E3 81 82 61", Iso2022Jp},

    // Examples of real text.
    {"text: Shift_JIS hiragana", "82 A0 82 A2", ShiftJis},
    {"text: EUC-JP hiragana then ASCII", "A4 A2 A4 A4 61 62 63", ShiftJisOrEucJp},
    {"text: ASCII", "48 65 6C 6C 6F 0D 0A 09 21", Windows1252},
};

class DetectCodePageTest : public testing::TestWithParam<TDetectRow>
{
};

TEST_P(DetectCodePageTest, GivesTheResult)
{
    EXPECT_EQ(Detect(Hex(GetParam().Bytes)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DetectCodePageTest, testing::ValuesIn(DetectRows),
                         [](const auto& info) { return TestName(info.param.Name); });

// The pair test, cell by cell: both ends of each range of the second byte y,
// for both ends of each range of the first byte x. 0: the result stays.
TEST(DetectCodePagePairs, FollowThePairTable)
{
    struct TRange
    {
        std::uint8_t First, Last;
        std::int32_t Column8E, ColumnA1, ColumnE0;
    };
    const TRange pairTable[] = {
        {0x00, 0x3F, 0, ShiftJis, 0},
        {0x40, 0x7E, ShiftJis, ShiftJis, ShiftJis},
        {0x7F, 0x7F, 0, ShiftJis, 0},
        {0x80, 0x9F, ShiftJis, ShiftJis, ShiftJis},
        {0xA0, 0xA0, ShiftJis, 0, ShiftJis},
        {0xA1, 0xDF, ShiftJisOrEucJp, ShiftJisOrEucJp, ShiftJisOrEucJp},
        {0xE0, 0xEF, ShiftJis, EucJp, ShiftJisOrEucJp},
        {0xF0, 0xFC, ShiftJis, EucJp, ShiftJisOrEucJp},
        {0xFD, 0xFE, 0, EucJp, EucJp},
        {0xFF, 0xFF, 0, 0, 0},
    };
    for (const std::uint8_t x : {0x8E, 0xA1, 0xDF, 0xE0, 0xEF}) {
        for (const TRange& range : pairTable) {
            for (const std::uint8_t y : {range.First, range.Last}) {
                const std::int32_t cell = x == 0x8E ? range.Column8E : x <= 0xDF ? range.ColumnA1 : range.ColumnE0;
                // The pair, then ASCII: the scan ends at position 3 and the UTF-8 test fails at x.
                const std::vector<std::uint8_t> bytes = {x, y, 0x61, 0x61, 0x61};
                SCOPED_TRACE(testing::Message() << std::hex << "x=" << int(x) << " y=" << int(y));
                EXPECT_EQ(Detect(bytes), cell == 0 ? Windows1252 : cell);
                // From result 2, a dash keeps 2.
                const std::vector<std::uint8_t> after2 = {0xA4, 0xA2, x, y, 0x61, 0x61, 0x61};
                EXPECT_EQ(Detect(after2), cell == 0 ? ShiftJisOrEucJp : cell);
            }
        }
    }
}

// The detection window of LoadTextFile: an ESC $ B that starts at byte 509 is the last one seen.
TEST(DetectCodePageWindow, SeesAnEscapeUpToLengthMinusThree)
{
    for (const int position : {509, 510}) {
        std::vector<std::uint8_t> bytes(600, 0x61);
        bytes[std::size_t(position)] = 0x1B;
        bytes[std::size_t(position) + 1] = 0x24;
        bytes[std::size_t(position) + 2] = 0x42;
        bytes.resize(DetectionWindow);
        SCOPED_TRACE(position);
        EXPECT_EQ(Detect(bytes), position == 509 ? Iso2022Jp : Windows1252);
    }
}

TEST(DetectCodePageWindow, NegativeLengthIsEmpty)
{
    const std::uint8_t byte = 0x61;
    EXPECT_EQ(DetectCodePage(&byte, -1), NotText);
}

} // namespace
