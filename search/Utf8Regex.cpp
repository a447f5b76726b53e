// SPDX-License-Identifier: MIT
#include "search/Utf8Regex.h"

#include "search/SynEditRegexSearch.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<TUtf8Regex> TUtf8Regex::Create(std::string_view pattern, bool matchCase)
{
    // Any "\C" substring is refused, even an escaped backslash followed by C. The engine then
    // searches those lines itself.
    if (pattern.find("\\C") != std::string_view::npos)
        return nullptr;
    std::unique_ptr<TUtf8Regex> regex(new TUtf8Regex);
    if (!regex->Compile(pattern, matchCase))
        return nullptr;
    return regex;
}

bool TUtf8Regex::FindAll(const unsigned char* p, std::size_t n, std::vector<std::size_t>& starts, std::vector<std::size_t>& ends,
                         TSearchRun* run)
{
    starts.clear();
    ends.clear();
    std::size_t start = 0;
    bool afterEmpty = false;
    bool checked = false;
    while (start <= n) {
        if (run)
            run->Check();
        // After an empty match, the next try at the same position must be anchored and non-empty;
        // when it fails, Start moves on one character, past its continuation bytes. For "x*" on
        // "ab", this gives empty matches at 0, 1 and 2.
        std::uint32_t options = afterEmpty ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
        // Only the first call validates the UTF-8. An invalid line fails there with a negative
        // code, and the engine takes the line.
        if (checked)
            options |= PCRE2_NO_UTF_CHECK;
        // An empty line is passed as Empty, so PCRE2 always gets a non-null subject.
        const int rc = pcre2_match_8(FCode.get(), n == 0 ? Empty : p, n, start, options, FData.get(), FContext.get());
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
            return false;
        checked = true;
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (!afterEmpty)
                break;
            afterEmpty = false;
            ++start;
            while (start < n && (p[start] & 0xC0) == 0x80)
                ++start;
            continue;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_8(FData.get());
        const std::size_t matchStart = ovector[0];
        // Under PCRE2, \K inside a lookahead can end a match before its start; the max keeps End
        // at or after Start, and Start never moves back.
        const std::size_t matchEnd = std::max<std::size_t>(ovector[1], matchStart);
        starts.push_back(matchStart);
        ends.push_back(matchEnd);
        afterEmpty = matchEnd == matchStart;
        start = std::max(matchEnd, start);
    }
    return true;
}

bool TUtf8Regex::Compile(std::string_view pattern, bool matchCase)
{
    const std::unique_ptr<pcre2_compile_context_8, void (*)(pcre2_compile_context_8*)> context(
        pcre2_compile_context_create_8(nullptr), pcre2_compile_context_free_8);
    // ANYCRLF makes CR, LF and CR LF all newlines.
    if (!context || pcre2_set_newline_8(context.get(), PCRE2_NEWLINE_ANYCRLF) != 0)
        return false;
    std::uint32_t options = PCRE2_UTF | PCRE2_UCP;
    if (!matchCase)
        options |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    FCode.reset(pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(pattern.data()), pattern.size(), options, &errorCode,
                                &errorOffset, context.get()));
    if (!FCode)
        return false;
    // Only a pattern with a known first or last code unit, which PCRE2 finds with a fast scan
    // and so passes over most of a line: one that must look at every character does it
    // faster on UTF-16, where a kana or kanji is one unit and not three bytes.
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // A code type of 1 means one known code unit. A pattern with neither a known first nor a known
    // last unit is refused, and Create returns null.
    if (pcre2_pattern_info_8(FCode.get(), PCRE2_INFO_FIRSTCODETYPE, &first) != 0 ||
        pcre2_pattern_info_8(FCode.get(), PCRE2_INFO_LASTCODETYPE, &last) != 0 || (first != 1 && last != 1))
        return false;
    // The result of the JIT compile is not checked; without JIT code, pcre2_match interprets the
    // pattern.
    pcre2_jit_compile_8(FCode.get(), PCRE2_JIT_COMPLETE);
    FData.reset(pcre2_match_data_create_from_pattern_8(FCode.get(), nullptr));
    FContext.reset(pcre2_match_context_create_8(nullptr));
    FStack.reset(pcre2_jit_stack_create_8(JitStackStart, JitStackMax, nullptr));
    if (!FData || !FContext || pcre2_set_match_limit_8(FContext.get(), TSynEditRegexSearch::FastLimit) != 0 ||
        pcre2_set_depth_limit_8(FContext.get(), TSynEditRegexSearch::DepthLimit) != 0)
        return false;
    // A JIT stack that could not be made is simply not assigned.
    if (FStack)
        pcre2_jit_stack_assign_8(FContext.get(), nullptr, FStack.get());
    return true;
}
