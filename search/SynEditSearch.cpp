// SPDX-License-Identifier: MIT
#include "search/SynEditSearch.h"

#include "search/SimpleLower.h"

#include <algorithm>

namespace {

// ASCII is lowered directly, and the caseless CJK and Hangul ranges skip the table lookup; 'A'
// (0x41) becomes 0x61.
inline char16_t LowerUnit(char16_t c) noexcept
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
    // Kana, CJK ideographs, Hangul and their punctuation have no case.
    if ((c >= 0x3000 && c < 0xA640) || (c >= 0xAC00 && c < 0xD800))
        return c;
    const char32_t lower = SimpleLower(c);
    // A lower case outside the BMP would need two units, so the unit is kept to preserve
    // positions.
    return lower <= 0xFFFF ? char16_t(lower) : c;
}

inline bool IsSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }
// The mask keeps the top six bits, so 0xD83D & 0xFC00 gives 0xD800.
inline bool IsHighSurrogate(char16_t c) noexcept { return (c & 0xFC00) == 0xD800; }
inline bool IsLowSurrogate(char16_t c) noexcept { return (c & 0xFC00) == 0xDC00; }

} // namespace

char16_t LowerCaseUnit(char16_t c) noexcept { return LowerUnit(c); }

// The output always has the text's length. A valid pair is decoded, lowered and encoded again only
// when its lower case is also outside the BMP, so positions never shift; lone surrogates are
// copied unchanged. For example, 0xD801 0xDC00 decodes to U+10400.
void LowerCaseInto(std::u16string_view text, std::u16string& out)
{
    out.resize(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(text[i + 1])) {
            const char32_t lower = SimpleLower(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            if (lower >= 0x10000) {
                out[i] = char16_t(0xD800 + ((lower - 0x10000) >> 10));
                out[i + 1] = char16_t(0xDC00 + ((lower - 0x10000) & 0x3FF));
            } else {
                out[i] = c;
                out[i + 1] = text[i + 1];
            }
            ++i;
        } else {
            out[i] = IsSurrogate(c) ? c : LowerUnit(c);
        }
    }
}

// ASCII punctuation, control characters and space are separators, and so are U+00A7, U+00B0 and
// U+00B4; every other unit counts as part of a word.
bool TSynEditSearch::IsWordSeparator(char16_t c) noexcept
{
    if (c <= 0x2F)
        return true;
    if (c < 0x80)
        return (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x5E) || c == 0x60 || (c >= 0x7B && c <= 0x7E);
    return c == 0xA7 || c == 0xB0 || c == 0xB4;
}

// The folded pattern is rebuilt on the next FindAllInLine.
void TSynEditSearch::Changed() { FFoldedReady = false; }

void TSynEditSearch::FindAllInLine(std::u16string_view line)
{
    // FindAll calls this only with a non-empty pattern, so pattern[0] below is always valid.
    const bool matchCase = Options().Contains(ssoMatchCase);
    if (!FFoldedReady) {
        if (matchCase)
            FFolded = Pattern();
        else
            LowerCaseInto(Pattern(), FFolded);
        FFoldedReady = true;
    }
    const std::u16string_view pattern = FFolded;
    const bool wholeWord = Options().Contains(ssoWholeWord);
    // A match at the line's start or end only needs a separator on its other side.
    const auto accept = [&](std::size_t at) {
        const std::size_t end = at + pattern.size();
        return !wholeWord ||
               ((at == 0 || IsWordSeparator(line[at - 1])) && (end == line.size() || IsWordSeparator(line[end])));
    };
    const auto add = [this, &pattern](std::size_t at) {
        FResults.push_back(int(at));
        FLengths.push_back(int(pattern.size()));
    };

    if (matchCase || IsSurrogate(pattern[0])) {
        // Compared as it is, or (a pattern starting with a surrogate pair) against the whole line
        // in lower case.
        std::u16string_view subject = line;
        if (!matchCase) {
            LowerCaseInto(line, FLine);
            subject = FLine;
        }
        std::size_t from = 0;
        while (from + pattern.size() <= subject.size()) {
            const std::size_t at = subject.find(pattern, from);
            if (at == std::u16string_view::npos)
                break;
            // A rejected match moves on by one unit, so a later overlapping position can still be
            // accepted; an accepted match skips its whole length, so matches never overlap.
            if (!accept(at)) {
                from = at + 1;
                continue;
            }
            add(at);
            from = at + pattern.size();
        }
        return;
    }

    // Caseless: the line is folded only where its first unit folds to the pattern's first unit,
    // so the result is that of comparing the whole line in lower case.
    const char16_t first = pattern[0];
    // Only the ASCII upper case of the first unit is tested directly; non-ASCII units that fold to
    // it are caught by LowerUnit below.
    const char16_t firstUpper = (first >= u'a' && first <= u'z') ? char16_t(first - 0x20) : first;
    const std::size_t m = pattern.size();
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i + m <= n) {
        const char16_t c = line[i];
        // ASCII and surrogate units match only when equal to first or firstUpper, so LowerUnit is
        // called only for other non-ASCII units.
        if (c != first && c != firstUpper && (c < 0x80 || IsSurrogate(c) || LowerUnit(c) != first)) {
            ++i;
            continue;
        }
        bool equal = true;
        bool pairs = false;
        for (std::size_t k = 1; k < m; ++k) {
            const char16_t u = line[i + k];
            if (IsSurrogate(u)) {
                pairs = true;
                break;
            }
            if (LowerUnit(u) != pattern[k]) {
                equal = false;
                break;
            }
        }
        // One unit beyond the window is folded as well, so that a high surrogate at the window's
        // last position is paired with the low surrogate that follows it. With m = 3 and a pair at
        // positions 2 and 3, four units are folded and the first three are compared.
        if (pairs) {
            // Surrogate pairs fold as whole characters: fold the window and one unit more.
            LowerCaseInto(line.substr(i, std::min(m + 1, n - i)), FLine);
            equal = std::u16string_view(FLine).substr(0, m) == pattern;
        }
        if (equal && accept(i)) {
            add(i);
            i += m;
        } else {
            ++i;
        }
    }
}

// The plain engine has no groups, so the replacement is returned as it is.
std::u16string TSynEditSearch::Replace(std::u16string_view, int, std::u16string_view replacement)
{
    return std::u16string(replacement);
}
