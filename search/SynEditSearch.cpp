// SPDX-License-Identifier: MIT
#include "search/SynEditSearch.h"

#include <QChar>

void LowerCaseInto(std::u16string_view text, std::u16string& out)
{
    out.resize(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
        } else if ((c >= 0x3000 && c < 0xA640) || (c >= 0xAC00 && c < 0xD800)) {
            // Kana, CJK ideographs, Hangul and their punctuation have no case.
            out[i] = c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1])) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c, text[i + 1]));
            if (QChar::requiresSurrogates(lower)) {
                out[i] = QChar::highSurrogate(lower);
                out[i + 1] = QChar::lowSurrogate(lower);
            } else {
                out[i] = c;
                out[i + 1] = text[i + 1];
            }
            ++i;
        } else {
            const char32_t lower = QChar::toLower(char32_t(c));
            out[i] = lower <= 0xFFFF ? char16_t(lower) : c;
        }
    }
}

bool TSynEditSearch::IsWordSeparator(char16_t c) noexcept
{
    if (c <= 0x2F)
        return true;
    if (c < 0x80)
        return (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x5E) || c == 0x60 || (c >= 0x7B && c <= 0x7E);
    return c == 0xA7 || c == 0xB0 || c == 0xB4;
}

void TSynEditSearch::Changed() { FFoldedReady = false; }

void TSynEditSearch::FindAllInLine(std::u16string_view line)
{
    const bool matchCase = Options().Contains(ssoMatchCase);
    if (!FFoldedReady) {
        if (matchCase)
            FFolded = Pattern();
        else
            LowerCaseInto(Pattern(), FFolded);
        FFoldedReady = true;
    }
    std::u16string_view subject = line;
    if (!matchCase) {
        LowerCaseInto(line, FLine);
        subject = FLine;
    }
    const std::u16string_view pattern = FFolded;
    const bool wholeWord = Options().Contains(ssoWholeWord);
    std::size_t from = 0;
    while (from + pattern.size() <= subject.size()) {
        const std::size_t at = subject.find(pattern, from);
        if (at == std::u16string_view::npos)
            break;
        const std::size_t end = at + pattern.size();
        if (wholeWord && !((at == 0 || IsWordSeparator(line[at - 1])) &&
                           (end == line.size() || IsWordSeparator(line[end])))) {
            from = at + 1;
            continue;
        }
        FResults.push_back(int(at));
        FLengths.push_back(int(pattern.size()));
        from = end;
    }
}

std::u16string TSynEditSearch::Replace(std::u16string_view, int, std::u16string_view replacement)
{
    return std::u16string(replacement);
}
