// SPDX-License-Identifier: MIT
#include "search/SynEditRegexSearch.h"

#include <algorithm>

namespace {

bool IsLimit(int rc) noexcept
{
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_NOMEMORY;
}

// Called by PCRE2 before each item of the watched pattern: the match goes on while its run may.
int LookAtRun(pcre2_callout_block*, void* run)
{
    return static_cast<TSearchRun*>(run)->Continue() ? 0 : PCRE2_ERROR_CALLOUT;
}

std::uint32_t CompileOptions(TSynSearchOptions options) noexcept
{
    std::uint32_t bits = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (!options.Contains(ssoMatchCase))
        bits |= PCRE2_CASELESS;
    return bits;
}

} // namespace

TSynEditRegexSearch::TSynEditRegexSearch() = default;
TSynEditRegexSearch::~TSynEditRegexSearch() = default;

void TSynEditRegexSearch::Changed()
{
    FCompiled.reset();
    FMatch.reset();
    FWatched.reset();
    FWatchedMatch.reset();
    FLastPattern = nullptr;
    FLastMatch = nullptr;
}

void TSynEditRegexSearch::Compile()
{
    try {
        FCompiled.emplace(Pattern(), CompileOptions(Options()), PCRE2_NEWLINE_ANYCRLF);
    } catch (const EPatternError& e) {
        if (e.Offset() == EPatternError::NoOffset)
            throw ESearchError(e.what());
        throw ESearchPatternError(e.Offset(), e.Reason());
    }
    try {
        FMatch.emplace(MatchLimit, DepthLimit, FCompiled->CaptureCount() + 1);
    } catch (const EPatternError& e) {
        FCompiled.reset();
        throw ESearchError(e.what());
    }
}

void TSynEditRegexSearch::CompileWatched()
{
    // The pattern compiled once already, so this fails only for want of memory.
    try {
        FWatched.emplace(Pattern(), CompileOptions(Options()) | PCRE2_AUTO_CALLOUT, PCRE2_NEWLINE_ANYCRLF);
        FWatchedMatch.emplace(MatchLimit, DepthLimit, FWatched->CaptureCount() + 1);
    } catch (const EPatternError& e) {
        FWatched.reset();
        throw ESearchError(e.what());
    }
}

bool TSynEditRegexSearch::Matched(int rc)
{
    if (rc >= 0)
        return true;
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    if (IsLimit(rc))
        throw ESearchLimitError();
    throw ESearchError("PCRE2: " + Pcre2ErrorText(rc));
}

bool TSynEditRegexSearch::MatchAt(std::u16string_view line, std::size_t start, std::uint32_t options)
{
    TSearchRun* const run = Run();
    FLastPattern = &*FCompiled;
    FLastMatch = &*FMatch;
    if (!run)
        return Matched(FCompiled->MatchCode(line, start, options, *FMatch));
    run->Check();
    pcre2_set_match_limit(FMatch->Context(), FastLimit);
    const int rc = FCompiled->MatchCode(line, start, options, *FMatch);
    pcre2_set_match_limit(FMatch->Context(), MatchLimit);
    if (rc != PCRE2_ERROR_MATCHLIMIT)
        return Matched(rc);
    if (!FWatched)
        CompileWatched();
    pcre2_set_callout(FWatchedMatch->Context(), LookAtRun, run);
    FLastPattern = &*FWatched;
    FLastMatch = &*FWatchedMatch;
    const int watched = FWatched->MatchCode(line, start, options, *FWatchedMatch);
    if (watched == PCRE2_ERROR_CALLOUT)
        run->ThrowIfStopped();
    return Matched(watched);
}

void TSynEditRegexSearch::FindAllInLine(std::u16string_view line)
{
    if (!FCompiled)
        Compile();
    // PCRE2's global matching: after an empty match, first try a non-empty match at the same place;
    // when there is none, move on by one character (a surrogate pair is one character).
    std::size_t start = 0;
    bool afterEmpty = false;
    while (start <= line.size()) {
        const std::uint32_t options = afterEmpty ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
        if (!MatchAt(line, start, options)) {
            if (!afterEmpty)
                break;
            afterEmpty = false;
            ++start;
            if (start < line.size() && (line[start - 1] & 0xFC00) == 0xD800 && (line[start] & 0xFC00) == 0xDC00)
                ++start;
            continue;
        }
        const std::size_t matchStart = FLastMatch->GroupStart(0);
        // "\K" can report an end before the start; such a match counts as empty at its end.
        const std::size_t matchEnd = std::max(FLastMatch->GroupEnd(0), matchStart);
        FResults.push_back(int(matchStart));
        FLengths.push_back(int(matchEnd - matchStart));
        afterEmpty = matchEnd == matchStart;
        start = std::max(matchEnd, start);
    }
}

std::u16string TSynEditRegexSearch::PrepareReplacement(std::u16string_view replacement)
{
    std::u16string out;
    out.reserve(replacement.size());
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char16_t c = replacement[i];
        if (c == u'\\' && i + 1 < replacement.size()) {
            const char16_t next = replacement[i + 1];
            if (next == u'n') {
                out += u"\r\n";
                ++i;
                continue;
            }
            if (next == u't') {
                out += u'\t';
                ++i;
                continue;
            }
            if (next >= u'1' && next <= u'9') {
                out += u"${";
                out += next;
                out += u'}';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::u16string TSynEditRegexSearch::Replace(std::u16string_view line, int index, std::u16string_view replacement)
{
    if (replacement != FReplacementSource) {
        FReplacementSource = replacement;
        FReplacementPrepared = PrepareReplacement(replacement);
    }
    // FindAll keeps the matches of a range only; the position and length identify the one meant,
    // and matching again there, anchored, gives its groups.
    const int column = Results(index);
    const int length = Lengths(index);
    if (!FCompiled)
        Compile();
    const std::size_t start = std::size_t(column - 1);
    const auto lengthFound = [this] { return int(FLastMatch->GroupEnd(0) - FLastMatch->GroupStart(0)); };
    bool found = MatchAt(line, start, PCRE2_ANCHORED) && lengthFound() == length;
    if (!found)
        found = MatchAt(line, start, PCRE2_ANCHORED | PCRE2_NOTEMPTY_ATSTART) && lengthFound() == length;
    if (!found)
        throw ESearchError("置換する文字列が見つかりません。");
    try {
        // The groups are those of the pattern that found the match.
        return FLastPattern->Substitute(line, *FLastMatch, FReplacementPrepared);
    } catch (const EPatternError& e) {
        throw ESearchError("置換後の文字列にエラーがあります: " + e.Reason());
    }
}
