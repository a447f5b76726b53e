// SPDX-License-Identifier: MIT
// The regular-expression search engine on PCRE2 (16-bit, JIT where available) with Unicode
// properties: "\w", "\b", "\d" and case folding know every script. Caseless unless ssoMatchCase;
// ssoWholeWord has no effect. Each line is searched by itself, so "^" and "$" match at its edges.
// The pattern is compiled when it is first used for matching. A pattern that can match the empty
// string advances the way PCRE2's own global matching does, and every match attempt runs under
// match and depth limits, so no pattern can hold the search for long. Within a run (SetRun) an
// attempt runs first under a small limit; one that needs more is run again by a copy of the
// pattern that calls back every few steps, so that the run's cancel and budget are looked at
// while it matches, and stops under the same match limit as ever.
#pragma once

#include "highlight/Pcre2Pattern.h"
#include "search/SynEditSearchCustom.h"

#include <optional>

class TSynEditRegexSearch : public TSynEditSearchCustom
{
public:
    // The bounds of one match attempt (PCRE2's match and depth limits).
    static constexpr std::uint32_t MatchLimit = 2'000'000;
    static constexpr std::uint32_t DepthLimit = 250'000;
    // The limit of the first attempt within a run: a few milliseconds of matching at most.
    static constexpr std::uint32_t FastLimit = 100'000;

    TSynEditRegexSearch();
    ~TSynEditRegexSearch() override;

    // The expansion of Replacement for match Index: each "\n" becomes CR LF and each "\t" a tab
    // first, "\1" to "\9" stand for "$1" to "$9", then group references ("$1", "${1}", "${name}",
    // "$$" for "$") are expanded by PCRE2's rules from the match as found in Line.
    std::u16string Replace(std::u16string_view line, int index, std::u16string_view replacement) override;

    // Replacement with "\n", "\t" and "\1".."\9" turned as Replace does, before group references.
    static std::u16string PrepareReplacement(std::u16string_view replacement);

protected:
    void FindAllInLine(std::u16string_view line) override;
    void Changed() override;

private:
    void Compile();
    void CompileWatched();
    // One attempt; throws ESearchLimitError or ESearchError for PCRE2's errors, and within a run
    // what the run's Check throws. The match is then in FLastMatch, found by FLastPattern.
    bool MatchAt(std::u16string_view line, std::size_t start, std::uint32_t options);
    bool Matched(int rc);

    std::optional<TPcre2Pattern> FCompiled;
    std::optional<TPcre2MatchData> FMatch;
    // The pattern compiled with a callout before each of its items, and its match data, whose
    // callout looks at the run; made when an attempt first needs more than FastLimit.
    std::optional<TPcre2Pattern> FWatched;
    std::optional<TPcre2MatchData> FWatchedMatch;
    const TPcre2Pattern* FLastPattern = nullptr;
    TPcre2MatchData* FLastMatch = nullptr;
    std::u16string FReplacementSource;
    std::u16string FReplacementPrepared;
};
