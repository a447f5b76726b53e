// SPDX-License-Identifier: MIT
#include "search/Utf8Line.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The character that starts at I of the N bytes at P, where the fast loops of DecodeUtf8 and
// Utf16Length stop: its code point, with Length set to its bytes. An invalid byte is read as
// U+FFFD of one byte.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char32_t ReadCharacter(const unsigned char* p, std::size_t i, std::size_t n, std::size_t& length)
{
    const auto continuation = [p](std::size_t k) { return (p[k] & 0xC0) == 0x80; };
    const unsigned char c = p[i];
    length = 1;
    if (c < 0x80)
        return c;
    if (c >= 0xC2 && c < 0xE0 && i + 1 < n && continuation(i + 1)) {
        length = 2;
        return char32_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
    }
    if (c >= 0xE0 && c < 0xF0 && i + 2 < n && continuation(i + 1) && continuation(i + 2)) {
        const char32_t cp = char32_t(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            length = 3;
            return cp;
        }
    }
    if (c >= 0xF0 && c < 0xF5 && i + 3 < n && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
        const char32_t cp = char32_t(((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
                                     (p[i + 3] & 0x3F));
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            length = 4;
            return cp;
        }
    }
    return 0xFFFD;
}

// The UTF-16 of the N bytes at P: written to O when Store, else only counted. Returns the number
// of UTF-16 units. One loop for both, so the length always matches what the decoder makes.
template <bool Store>
std::size_t Utf8ToUtf16(const unsigned char* p, std::size_t n, char16_t* o)
{
    std::size_t units = 0;
    const auto put = [o, &units](char16_t unit) {
        if constexpr (Store)
            o[units] = unit;
        ++units;
    };
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            if constexpr (Store)
                for (int k = 0; k < 8; ++k)
                    o[units + k] = char16_t(p[i + k]);
            units += 8;
            i += 8;
        }
        // Japanese text: kana and kanji (three bytes each) with single ASCII characters between,
        // each read with one load of four bytes.
        while (i + 4 <= n) {
            std::uint32_t word;
            std::memcpy(&word, p + i, 4);
            if constexpr (std::endian::native != std::endian::little)
                break;
            if ((word & 0x80) == 0) {
                // Back to eight at a time once a run of ASCII starts again.
                if ((word & 0x80808080u) == 0)
                    break;
                put(char16_t(word & 0x7F));
                ++i;
                continue;
            }
            if ((word & 0x00C0C0F0u) != 0x008080E0u)
                break;
            const char32_t cp = char32_t(((word & 0x0F) << 12) | ((word & 0x3F00) >> 2) | ((word >> 16) & 0x3F));
            if (cp < 0x800 || (cp & 0xF800) == 0xD800)
                break;
            put(char16_t(cp));
            i += 3;
        }
        // Runs of three-byte characters (kana and kanji).
        while (i + 3 <= n && (p[i] & 0xF0) == 0xE0 && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            const char32_t cp = char32_t(((p[i] & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                break;
            put(char16_t(cp));
            i += 3;
        }
        if (i >= n)
            break;
        std::size_t length;
        const char32_t cp = ReadCharacter(p, i, n, length);
        if (cp >= 0x10000) {
            put(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            put(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            put(char16_t(cp));
        }
        i += length;
    }
    return units;
}

} // namespace

std::size_t DecodeUtf8(const unsigned char* p, std::size_t n, std::vector<char16_t>& out)
{
    if (out.size() < n)
        out.resize(n);
    return Utf8ToUtf16<true>(p, n, out.data());
}

std::size_t Utf16Length(const unsigned char* p, std::size_t n)
{
    return Utf8ToUtf16<false>(p, n, nullptr);
}

std::size_t Utf8OffsetOfUnits(const unsigned char* p, std::size_t n, std::size_t byte, std::size_t unit, std::size_t units)
{
    while (unit < units && byte < n) {
        std::size_t length;
        const char32_t cp = ReadCharacter(p, byte, n, length);
        unit += cp >= 0x10000 ? 2 : 1;
        byte += length;
    }
    return byte;
}

std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from)
{
    if (from > haystack.size())
        return std::string_view::npos;
#ifdef __GLIBC__
    const void* at = memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return at ? std::size_t(static_cast<const char*>(at) - haystack.data()) : std::string_view::npos;
#else
    return haystack.find(needle, from);
#endif
}

std::string EncodeUtf8(std::u16string_view units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if ((c & 0xFC00) == 0xD800 && i + 1 < units.size() && (units[i + 1] & 0xFC00) == 0xDC00)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
