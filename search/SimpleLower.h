// SPDX-License-Identifier: MIT
// The simple lower case of a code point, exactly as QChar::toLower gives it, from a table made
// from Qt when the program is built. It needs no Qt at run time, so the plain search engine runs
// in programs that do not load Qt.
#pragma once

#include <cstdint>

extern const std::uint8_t LowerCaseBlockOf[0x110000 >> 7];
extern const std::int32_t LowerCaseDelta[][128];

// The lower case of C (a code point up to U+10FFFF); C itself when it has none.
inline char32_t SimpleLower(char32_t c) noexcept
{
    if (c >= 0x110000)
        return c;
    return char32_t(std::int32_t(c) + LowerCaseDelta[LowerCaseBlockOf[c >> 7]][c & 0x7F]);
}
