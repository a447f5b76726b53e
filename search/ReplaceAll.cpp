// SPDX-License-Identifier: MIT
#include "search/ReplaceAll.h"

#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "search/Utf8Line.h"

#include <optional>

namespace {

// The UTF-8 that replaces every match, when it is the same for all of them: always with the plain
// engine, and with a regular expression whose replacement refers to no group.
std::optional<std::string> FixedReplacement(TSynEditSearchCustom& engine, std::u16string_view replacement)
{
    // The plain engine puts the replacement in literally, so every match gets the same bytes.
    if (dynamic_cast<TSynEditSearch*>(&engine))
        return EncodeUtf8(replacement);
    const std::u16string prepared = TSynEditRegexSearch::PrepareReplacement(replacement);
    // A '$' left after preparation makes the text depend on the match, so each match goes through
    // engine.Replace.
    if (prepared.find(u'$') != std::u16string::npos)
        return std::nullopt;
    return EncodeUtf8(prepared);
}

} // namespace

void ReplaceAll(TTextSearch& search, std::size_t from, std::u16string_view replacement, const std::vector<TByteSpan>& keptSpans,
                std::size_t before, TReplaceAllResult& result)
{
    result.Count = 0;
    result.Text.clear();
    TSynEditSearchCustom& engine = search.Engine();
    const unsigned char* const text = search.Text();
    const std::optional<std::string> fixed = FixedReplacement(engine, replacement);
    // Copied is the end of the source bytes already in Result.Text; the first match moves it to
    // its own start, so Text begins at ChangeStart.
    std::size_t copied = from;
    std::size_t caretBefore = std::string::npos;
    std::size_t caretLast = 0;
    const auto replace = [&](TByteSpan match, const auto& with) {
        if (result.Count == 0) {
            result.ChangeStart = match.Start;
            copied = match.Start;
        }
        // The unchanged bytes between the previous match and this one are copied as they are.
        result.Text.append(reinterpret_cast<const char*>(text) + copied, match.Start - copied);
        with();
        copied = match.End;
        ++result.Count;
        caretLast = result.Text.size();
        // Caret candidates follow the output size after each replacement; CaretBefore ends at the
        // last match that begins before Before.
        if (match.Start < before)
            caretBefore = caretLast;
    };
    // The scan starts at the start of From's line, so its matches before From are skipped here, as
    // are matches touching KeptSpans.
    const auto kept = [&](TByteSpan match) { return match.Start < from || Touches(keptSpans, match); };
    // With a fixed replacement and matching on bytes, the matches are found without decoding any
    // line.
    if (fixed && search.MatchesOnBytes()) {
        search.EachMatch(search.LineStartOf(from), [&](TByteSpan match) {
            if (!kept(match))
                replace(match, [&] { result.Text += *fixed; });
            return true;
        });
    } else {
        search.Forward(search.LineStartOf(from), true, [&](std::size_t lineStart, std::size_t lineEnd, const std::vector<TByteSpan>& matches) {
            if (fixed) {
                for (const TByteSpan match : matches)
                    if (!kept(match))
                        replace(match, [&] { result.Text += *fixed; });
                return true;
            }
            // The engine's own matches of the line, for the groups of each.
            const std::u16string_view units = search.EngineLine(lineStart, lineEnd);
            const std::vector<TByteSpan>& own = search.EngineMatches();
            for (std::size_t i = 0; i < own.size(); ++i)
                if (!kept(own[i]))
                    replace(own[i], [&] { result.Text += EncodeUtf8(engine.Replace(units, int(i), replacement)); });
            return true;
        });
    }
    result.ChangeEnd = copied;
    // With no replacement the change range collapses to an empty one at From.
    if (result.Count == 0)
        result.ChangeStart = result.ChangeEnd = from;
    result.Caret = caretBefore != std::string::npos ? caretBefore : caretLast;
}
