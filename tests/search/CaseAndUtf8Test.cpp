// SPDX-License-Identifier: MIT
// The pieces the search engines use in place of Qt: the lower-case table against QChar::toLower
// over every code point, and the UTF-16 length of UTF-8 against the decoder, invalid bytes included.
#include "search/SimpleLower.h"
#include "search/Utf8Line.h"

#include <QChar>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The check walks all 0x110000 code points. It counts every mismatch but reports only the first
// ten, to keep the output short when the table is far off.
TEST(SimpleLower, EqualsQtOverEveryCodePoint)
{
    int wrong = 0;
    for (char32_t c = 0; c < 0x110000; ++c) {
        // wrong is increased only on a mismatch; once it passes ten, mismatches are still counted
        // in wrong but no longer reported.
        if (SimpleLower(c) != QChar::toLower(c) && ++wrong <= 10)
            ADD_FAILURE() << "U+" << std::hex << unsigned(c) << ": " << unsigned(SimpleLower(c)) << " against Qt's "
                          << unsigned(QChar::toLower(c));
    }
    EXPECT_EQ(wrong, 0);
    // A value just past U+10FFFF must come back unchanged.
    EXPECT_EQ(SimpleLower(0x110000), char32_t(0x110000));
}

// DecodedLength gives the count of UTF-16 units that DecodeUtf8 reports while filling units.
std::size_t DecodedLength(const std::string& bytes)
{
    std::vector<char16_t> units;
    return DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), units);
}

// CountedLength gives the count that Utf16Length computes from the same bytes without producing
// any units.
std::size_t CountedLength(const std::string& bytes)
{
    return Utf16Length(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Each case compares the counter with the decoder, not with a fixed number, so invalid input only
// has to agree with however the decoder replaces it.
TEST(Utf16Length, CountsWhatTheDecoderMakes)
{
    struct TCase
    {
        const char* Name;
        std::string Bytes;
    } const cases[] = {
        {"nominal: ASCII longer than eight bytes", "abcdefghijklmnopq"},
        {"nominal: kana and kanji", "\xE6\xA4\x9C\xE7\xB4\xA2\xE3\x81\xAE"},
        {"nominal: a surrogate pair counts two", "a\xF0\xA0\xAE\xB7" "b"},
        {"nominal: two-byte characters", "\xC2\xA7\xC3\xA9"},
        {"robustness: a lone continuation byte", "a\x80" "b"},
        {"robustness: a cut three-byte character", "\xE6\xA4" "abc"},
        {"robustness: a cut three-byte character at the end", "abc\xE6\xA4"},
        {"robustness: an overlong two-byte form", "\xC0\x80\xC1\xBF"},
        {"robustness: an overlong three-byte form", "\xE0\x80\x80"},
        {"robustness: an encoded surrogate", "\xED\xA0\x80"},
        {"robustness: beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"robustness: an overlong four-byte form", "\xF0\x80\x80\x80"},
        {"robustness: lead bytes F5 to FF", "\xF5\xF8\xFE\xFF"},
        {"robustness: a cut four-byte character before a kanji", "\xF0\xA0\xE6\xA4\x9C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountedLength(c.Bytes), DecodedLength(c.Bytes)) << c.Name;

    // Random bytes weighted towards the lead and continuation bytes where decoding branches.
    std::mt19937 random(11);
    // These bytes sit at the edges of the decoder's branches. C2 and DF bound the two-byte leads,
    // E0 and EF the three-byte leads, and F0, F4 and F5 the four-byte leads. ED starts the encoded
    // surrogates. 80, BF, A4 and 9C are continuation bytes.
    const unsigned char interesting[] = {'a', 0x80, 0xBF, 0xC2, 0xDF, 0xE0, 0xE6, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xA4, 0x9C};
    // Lengths run from 0 to 23, so the empty input is included. The fixed seed makes every round
    // reproducible from its number.
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 24, '\0');
        for (char& b : bytes)
            b = char(random() % 3 == 0 ? random() % 256 : interesting[random() % sizeof interesting]);
        ASSERT_EQ(CountedLength(bytes), DecodedLength(bytes)) << "round " << round;
    }
}

// The decoder's rule, one character at a time: a valid sequence becomes its character, any other
// byte U+FFFD. The decoder's fast paths for ASCII and for kana and kanji must give the same.
std::u16string ReferenceDecode(const std::string& text)
{
    // ReferenceDecode handles one character per step, with no fast path, and is the rule the fast
    // paths are checked against.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // The i < n test lets a sequence cut off at the end read no byte past the text.
    const auto continuation = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    std::u16string out;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        // Without a valid sequence the step yields U+FFFD and takes one byte, so the following
        // bytes are decoded afresh. For "\xE6\xA4abc", E6 lacks a second continuation, so the
        // result is FFFD, then FFFD for the lone A4, then "abc": five units.
        char32_t cp = 0xFFFD;
        std::size_t length = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0 && continuation(i + 1)) {
            cp = char32_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            length = 2;
        } else if (c >= 0xE0 && c < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
            const char32_t v = char32_t(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            // The v >= 0x800 test rejects overlong forms, and the second test rejects surrogates.
            // E0 80 80 gives v = 0, so each of the three bytes becomes its own U+FFFD.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                length = 3;
            }
        } else if (c >= 0xF0 && c < 0xF5 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            const char32_t v = char32_t(((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
                                        (p[i + 3] & 0x3F));
            // F4 90 80 80 gives v = 0x110000, which is rejected, so it becomes four U+FFFD.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                length = 4;
            }
        }
        // F0 A0 AE B7 gives cp = 0x20BB7. Subtracting 0x10000 leaves 0x10BB7, whose high part 0x42
        // gives D842 and whose low part 0x3B7 gives DFB7.
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += length;
    }
    return out;
}

// Pieces are joined at random, so ASCII and CJK runs, and the cut sequences, start and stop at
// arbitrary places within the fast paths.
TEST(DecodeUtf8, FastPathsDecodeAsEachCharacterAlone)
{
    std::mt19937 random(7);
    // Pieces of Japanese text, ASCII and broken sequences, so that runs start and stop anywhere.
    const std::string pieces[] = {"\xE6\xA4\x9C", "\xE3\x81\xAE", "a", " ", "memo", "\xEF\xBC\x8C", "\xC3\xA9",
                                  "\xF0\xA0\xAE\xB7", "\xE6\xA4", "\x80", "\xED\xA0\x80", "\xE0\x80\x80", "\xFF",
                                  "\xE3\x80\x82", "abcdefgh"};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Each round joins from 0 to 11 pieces.
        for (int k = int(random() % 12); k > 0; --k)
            text += pieces[random() % std::size(pieces)];
        std::vector<char16_t> units;
        // Only the first n units are compared, n being the count DecodeUtf8 returns.
        const std::size_t n = DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), units);
        ASSERT_EQ(std::u16string(units.data(), n), ReferenceDecode(text)) << "round " << round;
    }
}

} // namespace
