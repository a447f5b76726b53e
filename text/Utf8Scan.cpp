// SPDX-License-Identifier: MIT
#include "text/Utf8Scan.h"

#include <unicode/utf8.h>

#include <cstring>

namespace {

// Sorts the bytes in one pass into invalid UTF-8, ASCII only, or well-formed with some byte of 80
// or more, and both tests read that one result. Words of eight bytes with no high bit are passed
// whole; any other non-ASCII byte goes to ICU's U8_NEXT, which moves i past the sequence and gives
// a negative c when it is ill-formed.
constexpr std::uint64_t HighBits = 0x8080808080808080ull;

enum class TUtf8Kind { Invalid, Ascii, NonAscii };

TUtf8Kind Utf8Kind(std::span<const std::uint8_t> bytes)
{
    const std::uint8_t* const s = bytes.data();
    const std::int64_t length = std::int64_t(bytes.size());
    std::int64_t i = 0;
    bool nonAscii = false;
    while (i < length) {
        // ASCII runs eight bytes at a time.
        while (length - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s + i, sizeof word);
            if (word & HighBits)
                break;
            i += 8;
        }
        if (i == length)
            break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return TUtf8Kind::Invalid;
    }
    // Empty input is Ascii: well-formed, but not UTF-8 with non-ASCII.
    return nonAscii ? TUtf8Kind::NonAscii : TUtf8Kind::Ascii;
}

} // namespace

bool IsUtf8WithNonAscii(std::span<const std::uint8_t> bytes)
{
    return Utf8Kind(bytes) == TUtf8Kind::NonAscii;
}

bool IsWellFormedUtf8(std::span<const std::uint8_t> bytes)
{
    return Utf8Kind(bytes) != TUtf8Kind::Invalid;
}
