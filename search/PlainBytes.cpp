// SPDX-License-Identifier: MIT
#include "search/PlainBytes.h"
#include "search/Utf8Line.h"

#include <algorithm>
#include <utility>

namespace {

// Every BMP character (no surrogates) whose lower case is another character, as (lower case,
// character) pairs sorted: built once, so that a pattern's forms cost a lookup per character
// rather than a pass over the whole BMP.
const std::vector<std::pair<char16_t, char16_t>>& FoldedPairs()
{
    static const std::vector<std::pair<char16_t, char16_t>> pairs = [] {
        std::vector<std::pair<char16_t, char16_t>> list;
        // The whole BMP is scanned once, on the first call, to find the characters whose lower
        // case differs.
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            if (const char16_t lower = LowerCaseUnit(char16_t(c)); lower != c)
                list.emplace_back(lower, char16_t(c));
        }
        // Sorting by lower case puts every character folding to the same unit side by side, for
        // equal_range below.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return pairs;
}

// The characters whose lower case is Lower, in ascending order.
std::u16string CharactersFoldingTo(char16_t lower)
{
    std::u16string form;
    // Lower is a form of itself only when it is its own lower case; for 'a' this gives 'a', the
    // pairs add 'A', and the sorted form is "Aa".
    if (!(lower >= 0xD800 && lower <= 0xDFFF) && LowerCaseUnit(lower) == lower)
        form += lower;
    const auto& pairs = FoldedPairs();
    const auto range = std::equal_range(pairs.begin(), pairs.end(), std::pair<char16_t, char16_t>(lower, 0),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = range.first; it != range.second; ++it)
        form += it->second;
    std::sort(form.begin(), form.end());
    return form;
}

} // namespace

TPlainBytePattern::TPlainBytePattern(std::u16string_view pattern, TSynSearchOptions options)
{
    if (pattern.empty())
        return;
    for (const char16_t u : pattern)
        if ((u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFD)
            return;
    std::vector<std::u16string> forms(pattern.size());
    // With ssoMatchCase each unit has exactly one form, itself, so the pattern falls to the Bytes
    // kind below.
    if (options.Contains(ssoMatchCase)) {
        for (std::size_t k = 0; k < pattern.size(); ++k)
            forms[k] = pattern[k];
    } else {
        std::u16string folded;
        LowerCaseInto(pattern, folded);
        for (std::size_t k = 0; k < pattern.size(); ++k)
            forms[k] = CharactersFoldingTo(folded[k]);
        // FLower is the folded pattern with each unit taken as one byte, which is used only by the
        // AsciiCaseless kind, where every unit is ASCII.
        FLower.assign(folded.begin(), folded.end());
    }
    const auto single = [](const std::u16string& f) { return f.size() == 1; };
    const auto ascii = [](const std::u16string& f) {
        return std::all_of(f.begin(), f.end(), [](char16_t u) { return u < 0x80; });
    };
    // When each unit has one form, any line with a match holds the pattern's own UTF-8.
    if (std::all_of(forms.begin(), forms.end(), single)) {
        FKind = EKind::Bytes;
        FForms.push_back(EncodeUtf8(pattern));
    } else if (std::all_of(forms.begin(), forms.end(), ascii)) {
        FKind = EKind::AsciiCaseless;
    } else if (forms[0].size() <= MaxForms) {
        FKind = EKind::FirstUnit;
        for (const char16_t u : forms[0])
            FForms.push_back(EncodeUtf8(std::u16string_view(&u, 1)));
    }
}

void TPlainBytePattern::Tune(const unsigned char* p, std::size_t n)
{
    // Only the byte kinds look for an anchor byte, so the other kinds need no tuning.
    if (!MatchesOnBytes())
        return;
    std::size_t counts[256] = {};
    for (std::size_t i = 0; i < n; ++i)
        ++counts[p[i]];
    const std::string& bytes = FKind == EKind::Bytes ? FForms[0] : FLower;
    std::size_t best = None;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        // Without case, a letter's anchor is searched in both cases, so both counts add up; a
        // pattern "the" in text rich in 'e' but poor in 'h' gets the 'h' at 1 as its anchor.
        const std::size_t count = FKind == EKind::Bytes ? counts[b] : counts[b] + (b == AsciiUpper(b) ? 0 : counts[AsciiUpper(b)]);
        // The comparison is strict, so among equally rare bytes the earliest one wins.
        if (count < best) {
            best = count;
            FAnchor = k;
        }
    }
}

