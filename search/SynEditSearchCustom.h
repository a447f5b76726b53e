// SPDX-License-Identifier: MIT
// The interface the editor searches through: a pattern and options, all matches of the pattern in
// one line of UTF-16 text, and the replacement text for one of them. A line never holds a line
// break, so a match never spans lines.
#pragma once

#include "search/SearchRun.h"
#include "search/SynSearchOptions.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A search that cannot go on; the message (UTF-8) is the one to show the user.
class ESearchError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A regular expression that does not compile, with the message
// "オフセット %d で正規表現にエラーがあります: %s" (the offset in the pattern, PCRE2's reason).
class ESearchPatternError : public ESearchError
{
public:
    ESearchPatternError(std::size_t offset, const std::string& reason);
    std::size_t Offset() const noexcept { return FOffset; }
    const std::string& Reason() const noexcept { return FReason; }

private:
    std::size_t FOffset;
    std::string FReason;
};

// A regular expression gave up on a line: it needed more backtracking than the match or depth
// limit allows (a pattern like "(a+)+$" on a long line). Nothing of the line is known to match.
class ESearchLimitError : public ESearchError
{
public:
    ESearchLimitError();
};

class TSynEditSearchCustom
{
public:
    virtual ~TSynEditSearchCustom() = default;

    TSynSearchOptions Options() const noexcept { return FOptions; }
    void SetOptions(TSynSearchOptions options);
    const std::u16string& Pattern() const noexcept { return FPattern; }
    void SetPattern(std::u16string_view pattern);

    // The run the engine works for (not owned; null for none). With a run, a regular expression
    // that takes long on a line looks at the run while it matches, so FindAll and Replace may
    // throw ESearchCancelled, or ESearchLimitError once the run's budget is spent.
    TSearchRun* Run() const noexcept { return FRun; }
    void SetRun(TSearchRun* run) noexcept { FRun = run; }

    // Finds all matches of the pattern in Line, left to right and not overlapping, and keeps those
    // lying wholly between StartColumn and EndColumn (1-based; EndColumn is the column after the
    // range, 0 meaning the end of the line). The matches are always those of the whole line, so a
    // range changes which of them are kept, never where they are. Returns their number; an empty
    // pattern finds nothing. Throws ESearchPatternError, ESearchLimitError (regular expressions).
    int FindAll(std::u16string_view line, int startColumn = 1, int endColumn = 0);

    int ResultCount() const noexcept { return int(FResults.size()); }
    // The 1-based column where match Index begins, and its length in UTF-16 units.
    int Results(int index) const { return FResults.at(std::size_t(index)); }
    int Lengths(int index) const { return FLengths.at(std::size_t(index)); }

    // The text that replaces match Index of the last FindAll, which must have run on Line.
    // Throws ESearchError when a replacement template is wrong.
    virtual std::u16string Replace(std::u16string_view line, int index, std::u16string_view replacement) = 0;

protected:
    // Adds every match of the whole line to FResults (0-based starts) and FLengths, in order.
    virtual void FindAllInLine(std::u16string_view line) = 0;
    virtual void Changed() {}

    std::vector<int> FResults;
    std::vector<int> FLengths;

private:
    TSynSearchOptions FOptions;
    std::u16string FPattern;
    TSearchRun* FRun = nullptr;
};
