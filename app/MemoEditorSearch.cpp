// SPDX-License-Identifier: MIT
// The memo editor's search and replace and its marks: what the find and replace commands rely on,
// over QScintilla. Lines are Scintilla's; columns are 1-based UTF-16 units within a line.
#include "app/MemoEditor.h"
#include "search/LineEnds.h"
#include "app/QtColorRef.h"

#include "search/ReplaceAll.h"
#include "search/SearchRun.h"
#include "search/TextSearch.h"
#include "search/Utf8Line.h"

#include <QScopeGuard>
#include <QString>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace {

// Indicators 8 to 31 are the container's own; the last one marks text a replace inserted.
constexpr int FirstIndicator = 8;
constexpr int ReplacedTextIndicator = 31;

} // namespace

// Keeps a UTF-16 index per line from the first conversion until the text is replaced, so that
// UTF-16 positions convert in constant time per line. Building it takes a pass over the text,
// which a memo that is only shown and typed in never needs.
void TMemoEditor::UseUtf16Index() const
{
    if (FUtf16Index)
        return;
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    FUtf16Index = true;
}

long TMemoEditor::PositionOfOffset(int offset) const
{
    LoadRestOfText();
    const long length = SendScintilla(SCI_GETLENGTH);
    if (offset <= 0)
        return 0;
    UseUtf16Index();
    const long line = SendScintilla(SCI_LINEFROMINDEXPOSITION, long(offset), long(SC_LINECHARACTERINDEX_UTF16));
    const long base = SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, long(SC_LINECHARACTERINDEX_UTF16));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long position = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, start, long(offset) - base);
    // Past the end the relative move fails (0): the end of the text.
    return (position == 0 && offset > base) ? length : position;
}

int TMemoEditor::OffsetOfPosition(long position) const
{
    LoadRestOfText();
    UseUtf16Index();
    const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
    const long base = SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, long(SC_LINECHARACTERINDEX_UTF16));
    return int(base + SendScintilla(SCI_COUNTCODEUNITS, SendScintilla(SCI_POSITIONFROMLINE, line), position));
}

void TMemoEditor::SetSelStart(int value)
{
    const long position = PositionOfOffset(value);
    SendScintilla(SCI_SETEMPTYSELECTION, position);
    FLastEmptyMatch = -1;
}

std::size_t TMemoEditor::ByteLength() const
{
    LoadRestOfText();
    return std::size_t(SendScintilla(SCI_GETLENGTH));
}

int TMemoEditor::LineCount() const
{
    LoadRestOfText();
    return int(SendScintilla(SCI_GETLINECOUNT));
}

void TMemoEditor::ForEachLine(const std::function<void(int index, std::u16string_view text)>& visit) const
{
    LoadRestOfText();
    // Each line decoded from the editor's bytes, cut at the line ends Scintilla knows.
    const auto length = std::size_t(SendScintilla(SCI_GETLENGTH));
    const auto* text = static_cast<const unsigned char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    TLineEnds ends(text, length);
    std::vector<char16_t> units;
    std::size_t start = 0;
    int index = 0;
    for (;;) {
        const std::size_t end = ends.Next(start);
        const std::size_t n = DecodeUtf8(text + start, end - start, units);
        visit(index++, std::u16string_view(units.data(), n));
        if (end == length)
            break;
        start = ends.After(end);
    }
}

void TMemoEditor::SearchWholeText(TSynEditSearchCustom& engine, bool replacing, const std::function<void(TTextSearch&)>& work)
{
    LoadRestOfText();
    // Taking the text's pointer moves Scintilla's gap to the end; nothing changes the text while
    // the work reads it, since the work holds the window's input until it ends.
    const auto length = std::size_t(SendScintilla(SCI_GETLENGTH));
    const auto* text = static_cast<const unsigned char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    std::optional<TSearchRun> own;
    TSearchRun& run = FSearchRun ? *FSearchRun : own.emplace(TSearchRun::BudgetFor(length));
    TSearchRun* const previous = engine.Run();
    engine.SetRun(&run);
    const auto detach = qScopeGuard([&] { engine.SetRun(previous); });
    const auto job = [&] {
        TTextSearch search(engine, text, length);
        work(search);
    };
    if (RunSearchWork) {
        RunSearchWork(run, replacing, job);
    } else {
        TSearchRunPiece piece(run);
        job();
    }
}

void TMemoEditor::MarkAll(TSynEditSearchCustom& engine, const QUuid& id)
{
    const int number = IndicatorNumber(id);
    if (number < 0 || engine.Pattern().empty())
        return;
    // The matches of every line that is not empty, found before any mark is added.
    std::vector<TByteSpan> marks;
    SearchWholeText(engine, false, [&](TTextSearch& search) {
        if (search.MatchesOnBytes()) {
            search.EachMatch(0, [&](TByteSpan match) {
                marks.push_back(match);
                return true;
            });
            return;
        }
        search.Forward(0, false, [&](std::size_t, std::size_t, const std::vector<TByteSpan>& matches) {
            for (const TByteSpan match : matches)
                if (match.End > match.Start)
                    marks.push_back(match);
            return true;
        });
    });
    FMarkLine = -1;
    FMarkIndicator = number;
    SendScintilla(SCI_SETINDICATORCURRENT, long(number));
    std::size_t lastEnd = std::size_t(-1);
    for (const TByteSpan match : marks) {
        // Alternate values keep adjacent marks apart, each drawn as a box of its own.
        if (match.Start == lastEnd) {
            FMarkValue = FMarkValue == 1 ? 2 : 1;
            SendScintilla(SCI_SETINDICATORVALUE, long(FMarkValue));
        } else if (lastEnd == std::size_t(-1)) {
            SendScintilla(SCI_SETINDICATORVALUE, long(FMarkValue));
        }
        SendScintilla(SCI_INDICATORFILLRANGE, long(match.Start), long(match.End - match.Start));
        lastEnd = match.End;
    }
}

void TMemoEditor::ForgetReplacedText()
{
    FReplacedSinceForget = 0;
    FReplaceAllFrom = -1;
    FMarkIndicator = -1;
    SendScintilla(SCI_SETINDICATORCURRENT, long(ReplacedTextIndicator));
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
}

std::vector<TByteSpan> TMemoEditor::ReplacedSpans() const
{
    std::vector<TByteSpan> spans;
    const long length = SendScintilla(SCI_GETLENGTH);
    for (long position = 0; position < length;) {
        const long end = SendScintilla(SCI_INDICATOREND, long(ReplacedTextIndicator), position);
        if (end <= position)
            break;
        if (SendScintilla(SCI_INDICATORVALUEAT, long(ReplacedTextIndicator), position) != 0)
            spans.push_back({std::size_t(position), std::size_t(end)});
        position = end;
    }
    return spans;
}

void TMemoEditor::SelectMatch(long anchor, long position)
{
    SendScintilla(SCI_SETSEL, anchor, position);
    SendScintilla(SCI_ENSUREVISIBLEENFORCEPOLICY, SendScintilla(SCI_LINEFROMPOSITION, position));
    SendScintilla(SCI_SCROLLRANGE, anchor, position);
}

int TMemoEditor::SearchReplace(const QString& search, const QString& replacement, TSynSearchOptions options)
{
    LoadRestOfText();
    FMarkLine = -1;
    if (!FSearchEngine)
        return 0;
    TSynEditSearchCustom& engine = *FSearchEngine;
    engine.SetOptions(options);
    engine.SetPattern(search.toStdU16String());
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (!options.Contains(ssoReplace))
        return SearchFrom(engine, caret, options.Contains(ssoBackwards));
    if (options.Contains(ssoReplaceAll) && !options.Contains(ssoPrompt))
        return ReplaceRest(engine, replacement, caret);
    return ReplaceAsking(engine, search, replacement, caret, options);
}

int TMemoEditor::SearchFrom(TSynEditSearchCustom& engine, long caret, bool backwards)
{
    const auto at = std::size_t(caret);
    // An empty match just found is stepped over, so repeating the search moves on.
    const auto steppedOver = [&](TByteSpan match) {
        return match.Start == match.End && long(match.Start) == FLastEmptyMatch && match.Start == at;
    };
    std::optional<TByteSpan> found;
    SearchWholeText(engine, false, [&](TTextSearch& text) {
        if (!backwards) {
            text.Forward(text.LineStartOf(at), true, [&](std::size_t, std::size_t, const std::vector<TByteSpan>& matches) {
                for (const TByteSpan match : matches)
                    if (match.Start >= at && !steppedOver(match)) {
                        found = match;
                        return false;
                    }
                return true;
            });
        } else {
            text.Backward(text.LineStartOf(at), [&](std::size_t, std::size_t, const std::vector<TByteSpan>& matches) {
                for (auto match = matches.rbegin(); match != matches.rend(); ++match)
                    if (match->End <= at && !steppedOver(*match)) {
                        found = *match;
                        return false;
                    }
                return true;
            });
        }
    });
    if (!found)
        return 0;
    FLastEmptyMatch = found->Start == found->End ? long(found->Start) : -1;
    if (backwards)
        SelectMatch(long(found->End), long(found->Start));
    else
        SelectMatch(long(found->Start), long(found->End));
    return 1;
}

int TMemoEditor::ReplaceRest(TSynEditSearchCustom& engine, const QString& replacement, long caret)
{
    const std::vector<TByteSpan> kept = ReplacedSpans();
    const std::u16string units = replacement.toStdU16String();
    const std::size_t before = FReplaceAllFrom >= 0 ? std::size_t(FReplaceAllFrom) : std::string::npos;
    // Room for the new text, taken here rather than on the work's thread, from the window's heap.
    TReplaceAllResult result;
    const auto rest = std::size_t(SendScintilla(SCI_GETLENGTH) - caret);
    result.Text.reserve(rest + rest / 8 + 65536);
    SearchWholeText(engine, true, [&](TTextSearch& text) { ReplaceAll(text, std::size_t(caret), units, kept, before, result); });
    FReplaceAllFrom = -1;
    if (result.Count == 0)
        return 0;
    // One change of the editor, however many replacements it holds.
    const auto start = long(result.ChangeStart);
    const auto end = long(result.ChangeEnd);
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const long removedLines = SendScintilla(SCI_LINEFROMPOSITION, end) - SendScintilla(SCI_LINEFROMPOSITION, start);
    // The index of UTF-16 positions would be brought up to date for every line changed; it is
    // built again when it is next needed.
    if (FUtf16Index) {
        SendScintilla(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
        FUtf16Index = false;
    }
    const bool quiet = WithoutChangeNotices([&] {
        SendScintilla(SCI_SETTARGETRANGE, start, end);
        SendScintilla(SCI_REPLACETARGET, long(result.Text.size()), result.Text.data());
    });
    if (quiet) {
        TellChange(SC_MOD_DELETETEXT, start, end - start, -removedLines);
        TellChange(SC_MOD_INSERTTEXT, start, long(result.Text.size()), SendScintilla(SCI_GETLINECOUNT) - lines + removedLines);
    }
    // The view stays where the question was answered: bringing a caret near the end of a large
    // memo into view would colour and wrap every line before it at once, which the editor
    // otherwise does in its idle time.
    SendScintilla(SCI_SETEMPTYSELECTION, start + long(result.Caret));
    const int count = int(std::min<std::size_t>(result.Count, std::size_t(std::numeric_limits<int>::max())));
    FReplacedSinceForget += count;
    return count;
}

int TMemoEditor::ReplaceAsking(TSynEditSearchCustom& engine, const QString& search, const QString& replacement, long caret,
                               TSynSearchOptions options)
{
    const bool replaceAll = options.Contains(ssoReplaceAll);
    bool prompt = options.Contains(ssoPrompt);
    const std::u16string replacementUnits = replacement.toStdU16String();
    int replaced = 0;
    // Matches at or after From are asked about; From is the caret, then the start of a line.
    auto from = std::size_t(caret);
    for (;;) {
        // The next line with a match to ask about: its matches as the engine found them (the
        // engine's results stay those of the line, for its Replace), and its text.
        const std::vector<TByteSpan> kept = ReplacedSpans();
        std::size_t lineStart = std::string::npos;
        std::u16string lineUnits; // the line as it was before any replacement in it
        std::vector<TByteSpan> spans;
        SearchWholeText(engine, true, [&](TTextSearch& text) {
            text.Forward(text.LineStartOf(from), true, [&](std::size_t start, std::size_t end, const std::vector<TByteSpan>& matches) {
                if (std::none_of(matches.begin(), matches.end(),
                                 [&](TByteSpan match) { return match.Start >= from && !Touches(kept, match); }))
                    return true;
                const int startColumn = from > start ? int(Utf16Length(text.Text() + start, from - start)) + 1 : 1;
                lineUnits = text.EngineLine(start, end, startColumn);
                spans = text.EngineMatches();
                lineStart = start;
                return false;
            });
        });
        if (lineStart == std::string::npos)
            return replaced;
        const long line = SendScintilla(SCI_LINEFROMPOSITION, long(lineStart));
        const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
        long delta = 0; // bytes added to the line by its replacements so far
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (Touches(kept, spans[i]))
                continue;
            const long start = long(spans[i].Start) + delta;
            const long end = long(spans[i].End) + delta;
            SelectMatch(start, end);
            if (prompt) {
                const TSynReplaceAction action =
                    OnReplaceText ? OnReplaceText(search, replacement, int(line) + 1, engine.Results(int(i))) : raCancel;
                if (action == raCancel)
                    return replaced;
                if (action == raSkip)
                    continue;
                if (action == raReplaceAll) {
                    // This match and the rest are replaced by the pass without questions that
                    // follows, in one change with every other match left.
                    FReplaceAllFrom = start;
                    return replaced;
                }
            }
            const QByteArray with = QString::fromStdU16String(engine.Replace(lineUnits, int(i), replacementUnits)).toUtf8();
            SendScintilla(SCI_SETTARGETRANGE, start, end);
            SendScintilla(SCI_REPLACETARGET, long(with.size()), with.constData());
            SendScintilla(SCI_SETINDICATORCURRENT, long(ReplacedTextIndicator));
            FMarkIndicator = -1;
            SendScintilla(SCI_SETINDICATORVALUE, 1L);
            SendScintilla(SCI_INDICATORFILLRANGE, start, long(with.size()));
            SendScintilla(SCI_SETEMPTYSELECTION, start + long(with.size()));
            delta += long(with.size()) - (end - start);
            ++replaced;
            ++FReplacedSinceForget;
            if (!replaceAll)
                return replaced;
        }
        // The next line is the one after where this line's text now ends.
        const long next = SendScintilla(SCI_LINEFROMPOSITION, lineEnd + delta) + 1;
        if (next >= SendScintilla(SCI_GETLINECOUNT))
            return replaced;
        from = std::size_t(SendScintilla(SCI_POSITIONFROMLINE, next));
    }
}

int TMemoEditor::IndicatorNumber(const QUuid& id) const
{
    const auto found = FIndicatorNumbers.find(id);
    return found == FIndicatorNumbers.end() ? -1 : found->second;
}

void TMemoEditor::RegisterIndicatorSpec(const QUuid& id, const TSynIndicatorSpec& look)
{
    int number = IndicatorNumber(id);
    if (number < 0) {
        number = FirstIndicator + int(FIndicatorNumbers.size());
        FIndicatorNumbers[id] = number;
    }
    int style = INDIC_ROUNDBOX;
    switch (look.Style) {
    case TSynIndicatorStyle::sisRectangle: style = INDIC_BOX; break;
    case TSynIndicatorStyle::sisFilledRectangle: style = INDIC_STRAIGHTBOX; break;
    case TSynIndicatorStyle::sisRoundedFilledRectangle: style = INDIC_ROUNDBOX; break;
    }
    SendScintilla(SCI_INDICSETSTYLE, number, long(style));
    SendScintilla(SCI_INDICSETFORE, number, long(ToColorRef(look.Background)));
    SendScintilla(SCI_INDICSETALPHA, number, long(look.Background.alpha()));
    SendScintilla(SCI_INDICSETOUTLINEALPHA, number, long(look.Foreground.alpha()));
    SendScintilla(SCI_INDICSETUNDER, number, 1L);
}

void TMemoEditor::AddIndicator(int line, const TSynIndicator& indicator, bool repaint)
{
    (void)repaint; // Scintilla repaints a changed range itself
    const int number = IndicatorNumber(indicator.Id);
    if (number < 0 || indicator.CharEnd <= indicator.CharStart)
        return;
    const long lineIndex = line - 1;
    if (FMarkLine != lineIndex) {
        FMarkLine = lineIndex;
        FMarkLineStart = SendScintilla(SCI_POSITIONFROMLINE, lineIndex);
        FMarkLineLength = SendScintilla(SCI_GETLINEENDPOSITION, lineIndex) - FMarkLineStart;
        FMarkColumn = 0;
        FMarkPosition = 0;
    }
    const auto* bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, FMarkLineStart, FMarkLineLength));
    long fromByte = 0;
    long fromUnit = 0;
    if (FMarkColumn <= indicator.CharStart - 1) {
        fromByte = FMarkPosition;
        fromUnit = FMarkColumn;
    }
    const auto* lineBytes = reinterpret_cast<const unsigned char*>(bytes);
    const auto lineLength = std::size_t(FMarkLineLength);
    const auto first = long(Utf8OffsetOfUnits(lineBytes, lineLength, std::size_t(fromByte), std::size_t(fromUnit),
                                              std::size_t(indicator.CharStart - 1)));
    const auto last = long(Utf8OffsetOfUnits(lineBytes, lineLength, std::size_t(first), std::size_t(indicator.CharStart - 1),
                                             std::size_t(indicator.CharEnd - 1)));
    FMarkColumn = indicator.CharEnd - 1;
    FMarkPosition = last;
    // Alternate values keep adjacent marks apart, each drawn as a box of its own.
    FMarkValue = FMarkValue == 1 ? 2 : 1;
    if (FMarkIndicator != number) {
        FMarkIndicator = number;
        SendScintilla(SCI_SETINDICATORCURRENT, long(number));
    }
    SendScintilla(SCI_SETINDICATORVALUE, long(FMarkValue));
    SendScintilla(SCI_INDICATORFILLRANGE, FMarkLineStart + first, last - first);
}

void TMemoEditor::ClearIndicators(const QUuid& id, bool repaint, int line)
{
    (void)repaint;
    const int number = IndicatorNumber(id);
    if (number < 0)
        return;
    FMarkIndicator = -1;
    SendScintilla(SCI_SETINDICATORCURRENT, long(number));
    if (line < 0) {
        SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
    } else {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line - 1));
        SendScintilla(SCI_INDICATORCLEARRANGE, start, SendScintilla(SCI_GETLINEENDPOSITION, long(line - 1)) - start);
    }
    FMarkLine = -1;
}

std::vector<TSynIndicatorRange> TMemoEditor::IndicatorRanges(const QUuid& id) const
{
    std::vector<TSynIndicatorRange> ranges;
    const int number = IndicatorNumber(id);
    if (number < 0)
        return ranges;
    const long length = SendScintilla(SCI_GETLENGTH);
    long position = 0;
    while (position < length) {
        const long end = SendScintilla(SCI_INDICATOREND, long(number), position);
        if (end <= position)
            break;
        if (SendScintilla(SCI_INDICATORVALUEAT, long(number), position) != 0) {
            const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
            const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
            ranges.push_back({int(line) + 1, int(SendScintilla(SCI_COUNTCODEUNITS, lineStart, position)) + 1,
                              int(SendScintilla(SCI_COUNTCODEUNITS, lineStart, end)) + 1});
        }
        position = end;
    }
    return ranges;
}
