// SPDX-License-Identifier: MIT
// The memo editor's search and replace and its marks: what the find and replace commands rely on,
// over QScintilla. Lines are Scintilla's; columns are 1-based UTF-16 units within a line.
#include "app/MemoEditor.h"
#include "app/LineEnds.h"
#include "app/QtColorRef.h"

#include "search/PlainBytes.h"
#include "search/SynEditRegexSearch.h"
#include "search/Utf8Line.h"
#include "search/Utf8Regex.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Indicators 8 to 31 are the container's own; the last one marks text a replace inserted.
constexpr int FirstIndicator = 8;
constexpr int ReplacedTextIndicator = 31;

// UTF-16 units of the UTF-8 sequence that starts with Lead.
int UnitsOf(unsigned char lead) noexcept { return lead >= 0xF0 ? 2 : (lead & 0xC0) == 0x80 ? 0 : 1; }

// Byte offset, within UTF-8 Bytes, of the UTF-16 offset Units, counting from (Byte, Unit).
long ByteOfUnit(const char* bytes, long length, long byte, long unit, long units) noexcept
{
    while (unit < units && byte < length) {
        unit += UnitsOf(static_cast<unsigned char>(bytes[byte]));
        ++byte;
        while (byte < length && (static_cast<unsigned char>(bytes[byte]) & 0xC0) == 0x80)
            ++byte;
    }
    return byte;
}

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

void TMemoEditor::MarkAll(TSynEditSearchCustom& engine, const QUuid& id)
{
    const int number = IndicatorNumber(id);
    if (number < 0 || engine.Pattern().empty())
        return;
    LoadRestOfText();
    const auto length = std::size_t(SendScintilla(SCI_GETLENGTH));
    const auto* text = static_cast<const unsigned char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    FMarkLine = -1;
    FMarkIndicator = number;
    SendScintilla(SCI_SETINDICATORCURRENT, long(number));
    long lastEnd = -1;
    const auto mark = [&](long start, long bytes) {
        // Alternate values keep adjacent marks apart, each drawn as a box of its own.
        if (start == lastEnd) {
            FMarkValue = FMarkValue == 1 ? 2 : 1;
            SendScintilla(SCI_SETINDICATORVALUE, long(FMarkValue));
        } else if (lastEnd < 0) {
            SendScintilla(SCI_SETINDICATORVALUE, long(FMarkValue));
        }
        SendScintilla(SCI_INDICATORFILLRANGE, start, bytes);
        lastEnd = start + bytes;
    };

    const std::u16string& pattern = engine.Pattern();
    const bool plain = dynamic_cast<TSynEditSearch*>(&engine) != nullptr;
    TPlainBytePattern bytes = plain ? TPlainBytePattern(pattern, engine.Options()) : TPlainBytePattern();
    bytes.Tune(text, std::min<std::size_t>(length, 1 << 16));
    const bool lineBreakInPattern = std::find_if(pattern.begin(), pattern.end(), [](char16_t c) {
                                        return c == u'\r' || c == u'\n';
                                    }) != pattern.end();
    if (bytes.MatchesOnBytes() && !lineBreakInPattern) {
        // Matches never span lines, and the bytes before and after a line are line ends, which
        // separate words: the whole text is searched at once.
        const bool wholeWord = engine.Options().Contains(ssoWholeWord);
        TPlainBytePattern::TScan scan(bytes, text, length);
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = scan.Next(from);
            if (at == TPlainBytePattern::None)
                break;
            if (wholeWord && !bytes.IsWholeWord(text, length, at)) {
                from = at + 1;
                continue;
            }
            mark(long(at), long(bytes.MatchBytes()));
            from = at + bytes.MatchBytes();
        }
        return;
    }

    // Line by line through the engine; a line without the pattern's bytes is passed over, and a
    // regular expression that suits UTF-8 runs on the line's bytes (TUtf8Regex).
    const bool regex = dynamic_cast<TSynEditRegexSearch*>(&engine) != nullptr;
    const bool surrogates = std::find_if(pattern.begin(), pattern.end(), [](char16_t c) {
                                return c >= 0xD800 && c <= 0xDFFF;
                            }) != pattern.end();
    std::unique_ptr<TUtf8Regex> utf8Regex;
    bool compiled = false;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> stops;
    TLineEnds ends(text, length);
    std::vector<char16_t> units;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = ends.Next(start);
        const unsigned char* line = text + start;
        const std::size_t lineLength = end - start;
        if (regex && !compiled && lineLength > 0) {
            // The engine compiles its pattern first: one that does not compile fails as it always has.
            engine.FindAll(std::u16string_view());
            compiled = true;
            if (!surrogates)
                utf8Regex = TUtf8Regex::Create(EncodeUtf8(pattern), engine.Options().Contains(ssoMatchCase));
        }
        if (utf8Regex && lineLength > 0 && utf8Regex->FindAll(line, lineLength, starts, stops)) {
            for (std::size_t i = 0; i < starts.size(); ++i)
                if (stops[i] > starts[i])
                    mark(long(start + starts[i]), long(stops[i] - starts[i]));
        } else if (lineLength > 0 &&
                   (bytes.PassesAll() || TPlainBytePattern::TScan(bytes, line, lineLength).Next(0) != TPlainBytePattern::None)) {
            const std::size_t n = DecodeUtf8(line, lineLength, units);
            const int count = engine.FindAll(std::u16string_view(units.data(), n));
            long byte = 0;
            long unit = 0;
            for (int i = 0; i < count; ++i) {
                const long charStart = engine.Results(i) - 1;
                const long charEnd = charStart + engine.Lengths(i);
                if (charEnd <= charStart)
                    continue;
                const auto* lineBytes = reinterpret_cast<const char*>(line);
                const long first = ByteOfUnit(lineBytes, long(lineLength), byte, unit, charStart);
                const long last = ByteOfUnit(lineBytes, long(lineLength), first, charStart, charEnd);
                mark(long(start) + first, last - first);
                byte = last;
                unit = charEnd;
            }
        }
        if (end == length)
            break;
        start = ends.After(end);
    }
}

void TMemoEditor::ForgetReplacedText()
{
    FReplacedSinceForget = 0;
    FMarkIndicator = -1;
    SendScintilla(SCI_SETINDICATORCURRENT, long(ReplacedTextIndicator));
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
}

bool TMemoEditor::IsReplacedText(long start, long end) const
{
    const auto valueAt = [this](long position) {
        return SendScintilla(SCI_INDICATORVALUEAT, long(ReplacedTextIndicator), position) != 0;
    };
    if (start == end) {
        // An empty match beside inserted text is where a replaced empty match was.
        return (start < SendScintilla(SCI_GETLENGTH) && valueAt(start)) || (start > 0 && valueAt(start - 1));
    }
    if (valueAt(start))
        return true;
    // The end of the run without the mark; 0 when the mark is nowhere in the text.
    const long runEnd = SendScintilla(SCI_INDICATOREND, long(ReplacedTextIndicator), start);
    return runEnd > start && runEnd < end;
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
    const bool backwards = options.Contains(ssoBackwards);
    const bool replace = options.Contains(ssoReplace);
    const bool replaceAll = options.Contains(ssoReplaceAll);
    bool prompt = options.Contains(ssoPrompt);

    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long caretLine = SendScintilla(SCI_LINEFROMPOSITION, caret);
    const int caretColumn = int(SendScintilla(SCI_COUNTCODEUNITS, SendScintilla(SCI_POSITIONFROMLINE, caretLine), caret)) + 1;

    // The line as it was before any replacement in it: its bytes (a pointer into the editor when
    // searching, a copy when replacing) and its UTF-16 units.
    std::string copy;
    const char* bytes = nullptr;
    long byteCount = 0;
    std::vector<char16_t> units;
    const auto readLine = [&](long line, long& start) {
        start = SendScintilla(SCI_POSITIONFROMLINE, line);
        byteCount = SendScintilla(SCI_GETLINEENDPOSITION, line) - start;
        bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, start, byteCount));
        if (replace) {
            copy.assign(bytes, std::size_t(byteCount));
            bytes = copy.data();
        }
        const std::size_t n = DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes), std::size_t(byteCount), units);
        return std::u16string_view(units.data(), n);
    };
    // Byte offsets of match I within the line just read.
    const auto bytesOf = [&](int i) {
        const long first = ByteOfUnit(bytes, byteCount, 0, 0, engine.Results(i) - 1);
        const long last = ByteOfUnit(bytes, byteCount, first, engine.Results(i) - 1,
                                     engine.Results(i) - 1 + engine.Lengths(i));
        return std::pair{first, last};
    };
    const auto select = [this](long anchor, long position) {
        SendScintilla(SCI_SETSEL, anchor, position);
        SendScintilla(SCI_ENSUREVISIBLEENFORCEPOLICY, SendScintilla(SCI_LINEFROMPOSITION, position));
        SendScintilla(SCI_SCROLLRANGE, anchor, position);
    };

    if (!replace) {
        // A plain pattern is looked for on the editor's bytes first: forwards the search goes
        // straight to the next line that holds them, backwards it passes over lines without them.
        // (Taking the text's pointer moves Scintilla's gap to the end, so the line pointers
        // readLine takes stay valid.)
        const bool plain = dynamic_cast<TSynEditSearch*>(&engine) != nullptr;
        TPlainBytePattern pattern = plain ? TPlainBytePattern(engine.Pattern(), options) : TPlainBytePattern();
        const auto length = std::size_t(SendScintilla(SCI_GETLENGTH));
        const auto* text = static_cast<const unsigned char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
        pattern.Tune(text, std::min<std::size_t>(length, 1 << 16));
        TPlainBytePattern::TScan scan(pattern, text, length);
        const long count = SendScintilla(SCI_GETLINECOUNT);
        for (long line = caretLine; backwards ? line >= 0 : line < count; line += backwards ? -1 : 1) {
            if (!pattern.PassesAll()) {
                const long from = SendScintilla(SCI_POSITIONFROMLINE, line);
                if (!backwards) {
                    const std::size_t hit = scan.Next(std::size_t(from));
                    if (hit == TPlainBytePattern::None)
                        break;
                    line = std::max(line, long(SendScintilla(SCI_LINEFROMPOSITION, long(hit))));
                } else {
                    const long to = SendScintilla(SCI_GETLINEENDPOSITION, line);
                    if (TPlainBytePattern::TScan(pattern, text + from, std::size_t(to - from)).Next(0) == TPlainBytePattern::None)
                        continue;
                }
            }
            long lineStart = 0;
            const std::u16string_view lineText = readLine(line, lineStart);
            const bool atCaret = line == caretLine;
            const int n = backwards ? engine.FindAll(lineText, 1, atCaret ? caretColumn : 0)
                                    : engine.FindAll(lineText, atCaret ? caretColumn : 1, 0);
            for (int k = 0; k < n; ++k) {
                const int i = backwards ? n - 1 - k : k;
                const auto [first, last] = bytesOf(i);
                // An empty match just found is stepped over, so repeating the search moves on.
                if (first == last && lineStart + first == FLastEmptyMatch && lineStart + first == caret)
                    continue;
                FLastEmptyMatch = first == last ? lineStart + first : -1;
                if (backwards)
                    select(lineStart + last, lineStart + first);
                else
                    select(lineStart + first, lineStart + last);
                return 1;
            }
        }
        return 0;
    }

    int replaced = 0;
    const std::u16string replacementUnits = replacement.toStdU16String();
    long line = caretLine;
    int startColumn = caretColumn;
    while (line < SendScintilla(SCI_GETLINECOUNT)) {
        long lineStart = 0;
        const std::u16string_view lineText = readLine(line, lineStart);
        const long lineBytes = byteCount;
        const int n = engine.FindAll(lineText, startColumn, 0);
        // Which matches lie in text this run inserted, judged before the line changes (an empty
        // match beside a replacement made now in this line is one of the line's own).
        std::vector<std::pair<long, long>> spans(std::size_t(n > 0 ? n : 0));
        std::vector<bool> inserted(spans.size());
        for (int i = 0; i < n; ++i) {
            spans[std::size_t(i)] = bytesOf(i);
            inserted[std::size_t(i)] = IsReplacedText(lineStart + spans[std::size_t(i)].first,
                                                      lineStart + spans[std::size_t(i)].second);
        }
        long delta = 0; // bytes added to the line by its replacements so far
        for (int i = 0; i < n; ++i) {
            if (inserted[std::size_t(i)])
                continue;
            const auto [first, last] = spans[std::size_t(i)];
            const long start = lineStart + first + delta;
            const long end = lineStart + last + delta;
            select(start, end);
            TSynReplaceAction action = raReplace;
            if (prompt) {
                action = OnReplaceText ? OnReplaceText(search, replacement, int(line) + 1, engine.Results(i)) : raCancel;
                if (action == raCancel)
                    return replaced;
                if (action == raSkip)
                    continue;
                if (action == raReplaceAll)
                    prompt = false;
            }
            const QByteArray with = QString::fromStdU16String(engine.Replace(lineText, i, replacementUnits)).toUtf8();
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
        line = SendScintilla(SCI_LINEFROMPOSITION, lineStart + lineBytes + delta) + 1;
        startColumn = 1;
    }
    return replaced;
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
    const long first = ByteOfUnit(bytes, FMarkLineLength, fromByte, fromUnit, indicator.CharStart - 1);
    const long last = ByteOfUnit(bytes, FMarkLineLength, first, indicator.CharStart - 1, indicator.CharEnd - 1);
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
