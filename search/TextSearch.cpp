// SPDX-License-Identifier: MIT
#include "search/TextSearch.h"

#include "search/LineEnds.h"
#include "search/SynEditRegexSearch.h"
#include "search/Utf8Line.h"
#include "search/Utf8Regex.h"

#include <algorithm>
#include <cstring>


// The engine's dynamic type picks the route: a plain engine gets a byte pattern built from its
// pattern and options, and a regular-expression engine may get a UTF-8 regex later in FindInLine.
// Any other engine has neither flag set, so each of its lines with matches is decoded for the
// engine.
TTextSearch::TTextSearch(TSynEditSearchCustom& engine, const unsigned char* text, std::size_t length)
    : FEngine(engine), FText(text), FLength(length)
{
    const std::u16string& pattern = engine.Pattern();
    FPlain = dynamic_cast<TSynEditSearch*>(&engine) != nullptr;
    FRegex = dynamic_cast<TSynEditRegexSearch*>(&engine) != nullptr;
    if (FPlain) {
        FBytes = TPlainBytePattern(pattern, engine.Options());
        // Tune is given at most the first 65536 bytes (1 << 16) of the text, however long the text
        // is.
        FBytes.Tune(text, std::min<std::size_t>(length, 1 << 16));
    }
    // EncodeUtf8 writes a lone surrogate as it stands, which is not valid UTF-8, so FindInLine
    // builds no UTF-8 regex for a pattern holding any surrogate unit.
    FSurrogates = std::any_of(pattern.begin(), pattern.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
    // A pattern holding CR or LF could be found across a line end by one scan of the whole text,
    // which the line-by-line search never gives, so MatchesOnBytes is then false.
    FLineBreakInPattern = std::any_of(pattern.begin(), pattern.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; });
}

bool TTextSearch::MatchesOnBytes() const
{
    return FPlain && FBytes.MatchesOnBytes() && !FLineBreakInPattern;
}

void TTextSearch::EachMatch(std::size_t lineStart, const std::function<bool(TByteSpan)>& visit)
{
    // Matches never span lines, and the bytes before and after a line are line ends, which
    // separate words: the whole text is scanned at once.
    TSearchRun* const run = FEngine.Run();
    const bool wholeWord = FEngine.Options().Contains(ssoWholeWord);
    TPlainBytePattern::TScan scan(FBytes, FText, FLength);
    unsigned count = 0;
    for (std::size_t from = lineStart;;) {
        const std::size_t at = scan.Next(from);
        if (at == TPlainBytePattern::None)
            return;
        // The run is checked, and told the position, only on every 256th hit, so the cost of
        // checking is spread over many matches.
        if (run && ++count % 256 == 0) {
            run->Check();
            run->SetProgress(at, FLength);
        }
        // A hit that is not a whole word moves on by one byte, not by its length, so an
        // overlapping hit that is a whole word is still found.
        if (wholeWord && !FBytes.IsWholeWord(FText, FLength, at)) {
            from = at + 1;
            continue;
        }
        if (!visit({at, at + FBytes.MatchBytes()}))
            return;
        // The next scan starts after the match, so the matches found do not overlap.
        from = at + FBytes.MatchBytes();
    }
}

TTextSearch::~TTextSearch() = default;

// The earlier of LF and CR wins: CR is looked for only before the first LF. For "ab\r\ncd" from 0,
// LF is at 3 and CR at 2, giving 2. With no line end after From, or From at or past the end, the
// result is FLength.
std::size_t TTextSearch::LineEnd(std::size_t from) const
{
    const void* lf = from < FLength ? std::memchr(FText + from, '\n', FLength - from) : nullptr;
    const std::size_t to = lf ? std::size_t(static_cast<const unsigned char*>(lf) - FText) : FLength;
    const void* cr = from < to ? std::memchr(FText + from, '\r', to - from) : nullptr;
    return cr ? std::size_t(static_cast<const unsigned char*>(cr) - FText) : to;
}

std::size_t TTextSearch::NextLine(std::size_t end) const
{
    // FText[end] is read, so End must be a line end's position below FLength. For "ab\r\ncd", End
    // 2 gives 4, and a lone CR or LF gives End + 1.
    return end + (FText[end] == '\r' && end + 1 < FLength && FText[end + 1] == '\n' ? 2 : 1);
}

// Whether the line may hold a match: a plain pattern's bytes are in it.
bool TTextSearch::MayMatch(std::size_t start, std::size_t end) const
{
    // A non-plain engine's lines are always searched. For a plain one, the line is searched only
    // when PassesAll holds or one scan of its bytes finds a hit.
    return !FPlain || FBytes.PassesAll() || TPlainBytePattern::TScan(FBytes, FText + start, end - start).Next(0) != TPlainBytePattern::None;
}

void TTextSearch::FindInLine(std::size_t start, std::size_t end)
{
    FMatches.clear();
    const unsigned char* const line = FText + start;
    const std::size_t n = end - start;
    // The same scan as EachMatch, but bounded to the line, so IsWholeWord sees only the line's
    // bytes. The offsets are made relative to the text by adding Start.
    if (FPlain && FBytes.MatchesOnBytes()) {
        const bool wholeWord = FEngine.Options().Contains(ssoWholeWord);
        TPlainBytePattern::TScan scan(FBytes, line, n);
        for (std::size_t from = 0;;) {
            const std::size_t at = scan.Next(from);
            if (at == TPlainBytePattern::None)
                break;
            if (wholeWord && !FBytes.IsWholeWord(line, n, at)) {
                from = at + 1;
                continue;
            }
            FMatches.push_back({start + at, start + at + FBytes.MatchBytes()});
            from = at + FBytes.MatchBytes();
        }
        return;
    }
    if (!MayMatch(start, end))
        return;
    // This happens once per search, at the first line that gets this far.
    if (FRegex && !FCompiled) {
        // The engine compiles its pattern first: one that does not compile fails as it always has.
        FEngine.FindAll(std::u16string_view());
        FCompiled = true;
        if (!FSurrogates)
            FUtf8Regex = TUtf8Regex::Create(EncodeUtf8(FEngine.Pattern()), FEngine.Options().Contains(ssoMatchCase));
    }
    // A false FindAll (invalid UTF-8, a failed match or the fast limit reached) falls through to
    // the engine. FStarts and FStops are offsets within the line.
    if (FUtf8Regex && FUtf8Regex->FindAll(line, n, FStarts, FStops, FEngine.Run())) {
        for (std::size_t i = 0; i < FStarts.size(); ++i)
            FMatches.push_back({start + FStarts[i], start + FStops[i]});
        return;
    }
    // The engine's Results are 1-based UTF-16 positions, and its Lengths are counts of UTF-16
    // units.
    const std::size_t units = DecodeUtf8(line, n, FUnits);
    const int count = FEngine.FindAll(std::u16string_view(FUnits.data(), units));
    std::size_t byte = 0;
    std::size_t unit = 0;
    // Each conversion counts on from the previous match's end and not from the line start, which
    // relies on the results coming left to right. For "aあb" (bytes 61 E3 81 82 62), a match at
    // Results 3 of length 1 gives charStart 2, first 4 and last 5.
    for (int i = 0; i < count; ++i) {
        const auto charStart = std::size_t(FEngine.Results(i) - 1);
        const std::size_t charEnd = charStart + std::size_t(FEngine.Lengths(i));
        const std::size_t first = Utf8OffsetOfUnits(line, n, byte, unit, charStart);
        const std::size_t last = Utf8OffsetOfUnits(line, n, first, charStart, charEnd);
        FMatches.push_back({start + first, start + last});
        byte = last;
        unit = charEnd;
    }
}

void TTextSearch::Forward(std::size_t lineStart, bool emptyLines, const TVisit& visit)
{
    TSearchRun* const run = FEngine.Run();
    // Lines without the pattern's bytes are skipped whole, and EmptyLines plays no part on this
    // route.
    if (FPlain && !FBytes.PassesAll()) {
        // Straight to the next place that holds the pattern's bytes: only its line is searched.
        TPlainBytePattern::TScan scan(FBytes, FText, FLength);
        for (std::size_t from = lineStart; from <= FLength;) {
            if (run) {
                run->Check();
                run->SetProgress(from, FLength);
            }
            const std::size_t hit = scan.Next(from);
            if (hit == TPlainBytePattern::None)
                break;
            const std::size_t start = TLineEnds::LineStart(FText, from, hit);
            const std::size_t end = LineEnd(hit);
            FindInLine(start, end);
            if (!FMatches.empty() && !visit(start, end, FMatches))
                return;
            // The line that ends at FLength is the last one, so the loop stops there.
            if (end == FLength)
                break;
            from = NextLine(end);
        }
        return;
    }
    // Every line is visited here; an empty line (End == Start) is searched only with EmptyLines.
    TLineEnds ends(FText, FLength);
    for (std::size_t start = lineStart;;) {
        if (run) {
            run->Check();
            run->SetProgress(start, FLength);
        }
        const std::size_t end = ends.Next(start);
        if (end > start || emptyLines) {
            FindInLine(start, end);
            if (!FMatches.empty() && !visit(start, end, FMatches))
                return;
        }
        if (end == FLength)
            break;
        start = ends.After(end);
    }
}

void TTextSearch::Backward(std::size_t lineStart, const TVisit& visit)
{
    TSearchRun* const run = FEngine.Run();
    for (std::size_t start = lineStart;;) {
        if (run) {
            run->Check();
            // Progress is given as FLength - Start, so it grows as the search moves towards the
            // start.
            run->SetProgress(FLength - start, FLength);
        }
        const std::size_t end = LineEnd(start);
        FindInLine(start, end);
        if (!FMatches.empty() && !visit(start, end, FMatches))
            return;
        if (start == 0)
            break;
        // The line before ends with the line end just before this line's start.
        std::size_t previous = start - 1;
        // For "ab\r\ncd" with Start 4, Previous goes 3, then 2 (over the CR LF), then back to 0.
        // For "a\n\nb" with Start 3, it stops at 2, the empty line.
        if (previous > 0 && FText[previous] == '\n' && FText[previous - 1] == '\r')
            --previous;
        while (previous > 0 && FText[previous - 1] != '\n' && FText[previous - 1] != '\r')
            --previous;
        start = previous;
    }
}

// Uses its own buffers, FEngineUnits and FEngineMatches, so FMatches and FUnits from FindInLine
// stay as they were. The offset conversion is the same as in FindInLine's last route.
std::u16string_view TTextSearch::EngineLine(std::size_t start, std::size_t end, int startColumn)
{
    const unsigned char* const bytes = FText + start;
    const std::size_t n = end - start;
    const std::size_t units = DecodeUtf8(bytes, n, FEngineUnits);
    const std::u16string_view line(FEngineUnits.data(), units);
    const int count = FEngine.FindAll(line, startColumn);
    FEngineMatches.clear();
    std::size_t byte = 0;
    std::size_t unit = 0;
    for (int i = 0; i < count; ++i) {
        const auto charStart = std::size_t(FEngine.Results(i) - 1);
        const std::size_t charEnd = charStart + std::size_t(FEngine.Lengths(i));
        const std::size_t first = Utf8OffsetOfUnits(bytes, n, byte, unit, charStart);
        const std::size_t last = Utf8OffsetOfUnits(bytes, n, first, charStart, charEnd);
        FEngineMatches.push_back({start + first, start + last});
        byte = last;
        unit = charEnd;
    }
    return line;
}

std::size_t TTextSearch::LineStartOf(std::size_t at) const
{
    // Walks back one byte at a time, so the cost grows with the line's length; At 0 gives 0.
    while (at > 0 && FText[at - 1] != '\n' && FText[at - 1] != '\r')
        --at;
    return at;
}

// Binary search over Spans, which needs them sorted by End. With spans {2,5} and {8,10}, the empty
// match {5,5} finds {2,5} and touches it, while {5,7} finds {8,10}, whose Start 8 is not below 7,
// so it does not.
bool Touches(const std::vector<TByteSpan>& spans, TByteSpan match)
{
    const bool empty = match.Start == match.End;
    // The first span that may touch the match: the spans before it end before the match begins
    // (an empty match also touches a span that ends where it is).
    const auto at = std::lower_bound(spans.begin(), spans.end(), match.Start, [empty](const TByteSpan& span, std::size_t start) {
        return empty ? span.End < start : span.End <= start;
    });
    if (at == spans.end())
        return false;
    return empty ? at->Start <= match.Start : at->Start < match.End;
}
