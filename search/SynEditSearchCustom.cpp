// SPDX-License-Identifier: MIT
#include "search/SynEditSearchCustom.h"

#include <cstdio>

namespace {

std::string PatternMessage(std::size_t offset, const std::string& reason)
{
    char buffer[64];
    // The offset is written with %zu, which matches the size_t type.
    std::snprintf(buffer, sizeof buffer, "%zu", offset);
    return std::string("オフセット ") + buffer + " で正規表現にエラーがあります: " + reason;
}

} // namespace

ESearchPatternError::ESearchPatternError(std::size_t offset, const std::string& reason)
    : ESearchError(PatternMessage(offset, reason)), FOffset(offset), FReason(reason)
{
}

ESearchLimitError::ESearchLimitError()
    : ESearchError("正規表現の照合に時間がかかりすぎるため、検索を中止しました。パターンを見直してください。")
{
}

void TSynEditSearchCustom::SetOptions(TSynSearchOptions options)
{
    // An unchanged value skips Changed, so the engine keeps its cached compiled or folded pattern.
    if (options == FOptions)
        return;
    FOptions = options;
    Changed();
}

void TSynEditSearchCustom::SetPattern(std::u16string_view pattern)
{
    if (pattern == FPattern)
        return;
    FPattern = pattern;
    Changed();
}

// Matches are found in the whole line first and then filtered in place, turning 0-based starts
// into columns. With startColumn 3 and endColumn 7, first is 2 and last is 6, so a match starting
// at 2 with length 4 ends at 6, is kept and is reported at column 3.
int TSynEditSearchCustom::FindAll(std::u16string_view line, int startColumn, int endColumn)
{
    FResults.clear();
    FLengths.clear();
    if (FPattern.empty())
        return 0;
    FindAllInLine(line);
    const int first = startColumn - 1;
    const int last = endColumn <= 0 ? int(line.size()) : endColumn - 1;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FResults.size(); ++i) {
        if (FResults[i] < first || FResults[i] + FLengths[i] > last)
            continue;
        FResults[kept] = FResults[i] + 1;
        FLengths[kept] = FLengths[i];
        ++kept;
    }
    FResults.resize(kept);
    FLengths.resize(kept);
    return int(kept);
}
