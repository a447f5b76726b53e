// SPDX-License-Identifier: MIT
// TSynMarkdownSyn: the Markdown line tokenizer. It knows nothing of any editor: it is given one
// line of UTF-16 text and the state left by the line before, and yields the tokens that cover the
// line and the state for the next line.
#pragma once

#include "highlight/HighlighterAttributes.h"
#include "highlight/Pcre2Pattern.h"
#include "highlight/TokenKind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TMarkdownPatterns;

// The state carried from one line to the next: whether the line lies in a fenced code block and
// which fence opened it. As one pointer-sized value, State is bits 0-15 and Length bits 16-31;
// all other bits are zero, and outside a block the value is zero.
//
// Equality is the promise an editor relies on: tokenizing the same text from equal states gives
// equal tokens and an equal state after the line, because the tokenizer reads nothing but the
// line and this value. So after an edit an editor may stop re-colouring at the first line whose
// new end state equals the one it kept: every later line would come out as before.
struct TRangeInfo
{
    std::uint16_t State = 0;  // 0 outside a fenced block, 1 opened with backticks, 2 with tildes
    std::uint16_t Length = 0; // number of fence characters of the opening fence, modulo 65536

    static constexpr TRangeInfo FromPointer(std::uintptr_t value) noexcept
    {
        return {std::uint16_t(value & 0xFFFF), std::uint16_t((value >> 16) & 0xFFFF)};
    }
    constexpr std::uintptr_t ToPointer() const noexcept
    {
        return std::uintptr_t(State) | (std::uintptr_t(Length) << 16);
    }
    friend constexpr bool operator==(const TRangeInfo&, const TRangeInfo&) = default;
};

// One token: Start and Length in UTF-16 code units of the line.
struct TToken
{
    std::size_t Start = 0;
    std::size_t Length = 0;
    TtkTokenKind Kind = TtkTokenKind::tkUnknown;
    friend bool operator==(const TToken&, const TToken&) = default;
};

// The tokenizer, driven the way a line-based editor drives its highlighter: SetRange (or
// ResetRange for the first line), SetLine, then while !GetEol() read the current token and call
// Next(); GetRange() is then the state for the next line. Block constructs (headings, quotes,
// lists, underlines, indented code, fences) are recognised only at the start of a line; inline
// constructs (code spans, strike-through, emphasis, URLs, wiki links) at the current position;
// every other character is a token of its own of kind tkUnknown. Positions are UTF-16 code units.
//
// The compiled patterns are shared by all instances; each instance has its own match data, so
// instances may run on different threads.
class TSynMarkdownSyn
{
public:
    // Throws EPatternError if PCRE2 cannot set up (out of memory).
    TSynMarkdownSyn();
    TSynMarkdownSyn(const TSynMarkdownSyn&) = delete;
    TSynMarkdownSyn& operator=(const TSynMarkdownSyn&) = delete;

    static constexpr std::string_view GetLanguageName() noexcept { return "Markdown"; }
    static constexpr std::string_view GetFriendlyLanguageName() noexcept { return "Markdown"; }
    // The bracket pairs the editor's bracket matching should know.
    static constexpr std::string_view Brackets = "<>()[]{}";
    // The work one pattern may spend on one attempt before it counts as not matching: about one
    // unit per character scanned, a few milliseconds at most.
    static constexpr std::uint32_t MatchLimit = 1'000'000;

    void ResetRange() noexcept { FRange = {}; }
    // Value: one returned earlier by GetRange.
    void SetRange(std::uintptr_t value) noexcept { FRange = TRangeInfo::FromPointer(value); }
    std::uintptr_t GetRange() const noexcept { return FRange.ToPointer(); }
    TRangeInfo Range() const noexcept { return FRange; }
    void SetRangeInfo(TRangeInfo range) noexcept { FRange = range; }

    // Keeps a copy of Line (without its line break) and performs the first step, so that the first
    // token is current. LineNumber is not used: the tokens depend only on the text and the state.
    void SetLine(std::u16string_view line, int lineNumber = 0);
    // True once the line has no more tokens.
    bool GetEol() const noexcept { return FRun == FCasedLine.size() + 1; }
    // Moves to the next token. Does nothing at the end of the line.
    void Next();

    std::size_t GetTokenPos() const noexcept { return FTokenPos; }
    std::size_t GetTokenLen() const noexcept { return FRun - FTokenPos; }
    // The current token's text as given to SetLine (not lower-cased).
    std::u16string_view GetToken() const noexcept
    {
        return std::u16string_view(FCasedLine).substr(FTokenPos, GetTokenLen());
    }
    TtkTokenKind GetTokenID() const noexcept { return FTokenID; }
    int GetTokenKind() const noexcept { return int(FTokenID); }

    // The attribute of the current token's kind; nullptr for a value outside the table.
    TSynHighlighterAttributes* GetTokenAttribute() noexcept { return AttributeOf(FTokenID); }
    TSynHighlighterAttributes* AttributeOf(TtkTokenKind kind) noexcept;
    const TSynHighlighterAttributes* AttributeOf(TtkTokenKind kind) const noexcept
    {
        return const_cast<TSynMarkdownSyn*>(this)->AttributeOf(kind);
    }
    // The Space attribute for index 4 (the editor's whitespace attribute); nullptr otherwise.
    TSynHighlighterAttributes* GetDefaultAttribute(int index) noexcept;

    // The nine attributes in the order of the token kinds' table: BlockQuote, Code, Delete,
    // Emphasis, Heading, Link, List, Space, Text.
    std::array<TSynHighlighterAttributes*, 9> Attributes() noexcept;
    TSynHighlighterAttributes& BlockQuoteAttri() noexcept { return FBlockQuoteAttri; }
    TSynHighlighterAttributes& CodeAttri() noexcept { return FCodeAttri; }
    TSynHighlighterAttributes& DeleteAttri() noexcept { return FDeleteAttri; }
    TSynHighlighterAttributes& EmphasisAttri() noexcept { return FEmphasisAttri; }
    TSynHighlighterAttributes& HeadingAttri() noexcept { return FHeadingAttri; }
    TSynHighlighterAttributes& LinkAttri() noexcept { return FLinkAttri; }
    TSynHighlighterAttributes& ListAttri() noexcept { return FListAttri; }
    TSynHighlighterAttributes& SpaceAttri() noexcept { return FSpaceAttri; }

private:
    bool ScanHeader();
    bool ScanBlockQuote();
    bool ScanList();
    bool ScanSetextHeader();
    bool ScanIndentedCode();
    bool ScanFenceBegin();
    void ScanFenceEnd();
    bool ScanCodeSpan();
    bool ScanDelete();
    bool ScanEmphasis();
    bool ScanUrl();
    bool ScanWikiLink();

    bool ScanWholeLine(const TPcre2Pattern& pattern, TtkTokenKind kind);
    bool ScanAtPosition(const TPcre2Pattern& pattern, TtkTokenKind kind);
    std::size_t NextLineBreak(std::size_t from) const noexcept;

    const TMarkdownPatterns& FPatterns;
    TPcre2MatchData FMatch;

    TSynHighlighterAttributes FBlockQuoteAttri;
    TSynHighlighterAttributes FCodeAttri;
    TSynHighlighterAttributes FDeleteAttri;
    TSynHighlighterAttributes FEmphasisAttri;
    TSynHighlighterAttributes FHeadingAttri;
    TSynHighlighterAttributes FLinkAttri;
    TSynHighlighterAttributes FListAttri;
    TSynHighlighterAttributes FSpaceAttri;
    TSynHighlighterAttributes FTextAttri;

    TRangeInfo FRange;
    std::u16string FCasedLine; // the line as given
    std::u16string FLine;      // the line lower-cased, one unit for one: what the patterns see
    std::size_t FRun = 0;
    std::size_t FTokenPos = 0;
    TtkTokenKind FTokenID = TtkTokenKind::tkUnknown;

    // Where attempts that must fail are skipped. An attempt of the underscore emphasis with N
    // underscores, or of the wiki link, that found no closing proves that no later attempt can
    // find one before the next line break inside the line; these remember that line break, so a
    // line of thousands of unclosed markers costs linear time, not quadratic. An attempt that hit
    // the match limit counts as one that found nothing, so a line of millions of characters is not
    // searched to its end again and again.
    std::array<std::size_t, 4> FUnderscoreDeadUntil{};
    std::size_t FWikiDeadUntil = 0;
};

// Tokenizes Line from Before: Tokens receives every token the tokenizer yields (a run of
// tkUnknown is one token per character), the result is the state after the line.
TRangeInfo TokenizeLine(TSynMarkdownSyn& syn, std::u16string_view line, TRangeInfo before, std::vector<TToken>& tokens);
