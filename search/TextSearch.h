// SPDX-License-Identifier: MIT
// The engines' matches in a whole text held as UTF-8, the way the editor holds a memo.
#pragma once

#include "search/PlainBytes.h"
#include "search/SynEditSearchCustom.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TUtf8Regex;

// A range of a UTF-8 text in bytes from its start, End after the last byte.
struct TByteSpan
{
    std::size_t Start = 0;
    std::size_t End = 0;
    friend bool operator==(const TByteSpan&, const TByteSpan&) = default;
};

// Finds an engine's matches (its pattern and options as set) in UTF-8 text divided into lines as
// the editor divides it, by CR LF, CR and LF, each line searched by itself. The matches of a line
// are those the engine's FindAll gives for its UTF-16 units, as byte spans: a plain pattern is
// looked for on the bytes, and a regular expression that suits UTF-8 runs on them (TUtf8Regex),
// wherever that gives the same matches; other lines are decoded for the engine. The engine's run,
// when it has one, is looked at before each line and told how far the search has come; a regular
// expression is compiled at the first line searched, so an invalid one throws there.
// The text must not change while the search is used; a search serves one thread at a time.
class TTextSearch
{
public:
    TTextSearch(TSynEditSearchCustom& engine, const unsigned char* text, std::size_t length);
    ~TTextSearch();
    TTextSearch(const TTextSearch&) = delete;
    TTextSearch& operator=(const TTextSearch&) = delete;

    // Called for each line with matches: its start and end in bytes (the line end not included)
    // and its matches left to right, in bytes from the start of the text. Returns false to stop.
    using TVisit = std::function<bool(std::size_t lineStart, std::size_t lineEnd, const std::vector<TByteSpan>& matches)>;

    // The lines from the one that begins at LineStart to the last. EmptyLines: empty lines are
    // searched too, where a regular expression may match the empty string.
    void Forward(std::size_t lineStart, bool emptyLines, const TVisit& visit);
    // Whether the matches are the pattern's bytes themselves (see TPlainBytePattern), so that
    // EachMatch can find them all in one scan.
    bool MatchesOnBytes() const;
    // With MatchesOnBytes: calls Visit for each match from the line that begins at LineStart to
    // the end of the text, in order, the same matches as Forward; Visit returns false to stop.
    void EachMatch(std::size_t lineStart, const std::function<bool(TByteSpan)>& visit);
    // The lines from the one that begins at LineStart back to the first, empty ones included.
    void Backward(std::size_t lineStart, const TVisit& visit);

    // Searches the line from Start to End with the engine itself, keeping the matches that begin
    // at StartColumn or later (1-based, UTF-16), so that its results (and so its Replace) are
    // those of this line; returns the line's UTF-16 units, valid until the next call.
    std::u16string_view EngineLine(std::size_t start, std::size_t end, int startColumn = 1);
    // The engine's results after EngineLine, as byte spans in the text.
    const std::vector<TByteSpan>& EngineMatches() const { return FEngineMatches; }

    TSynEditSearchCustom& Engine() const { return FEngine; }
    const unsigned char* Text() const { return FText; }
    std::size_t Length() const { return FLength; }
    // The next line end (CR or LF) at or after From, or the length of the text.
    std::size_t LineEnd(std::size_t from) const;
    // The start of the line after the line end at End (a CR LF counts as one).
    std::size_t NextLine(std::size_t end) const;
    // The start of the line that holds byte At.
    std::size_t LineStartOf(std::size_t at) const;

private:
    void FindInLine(std::size_t start, std::size_t end);
    bool MayMatch(std::size_t start, std::size_t end) const;

    TSynEditSearchCustom& FEngine;
    const unsigned char* FText;
    std::size_t FLength;
    bool FPlain = false;
    bool FRegex = false;
    bool FCompiled = false;
    bool FSurrogates = false;
    bool FLineBreakInPattern = false;
    TPlainBytePattern FBytes;
    std::unique_ptr<TUtf8Regex> FUtf8Regex;
    std::vector<TByteSpan> FMatches;
    std::vector<std::size_t> FStarts;
    std::vector<std::size_t> FStops;
    std::vector<char16_t> FUnits;
    std::vector<char16_t> FEngineUnits;
    std::vector<TByteSpan> FEngineMatches;
};

// Whether Match lies in or beside text of Spans (sorted, not overlapping, none empty): a match
// that shares a byte with one of them, or an empty match at one's start, inside or end.
bool Touches(const std::vector<TByteSpan>& spans, TByteSpan match);
