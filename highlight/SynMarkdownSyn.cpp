// SPDX-License-Identifier: MIT
#include "highlight/SynMarkdownSyn.h"

#include "highlight/MarkdownPatterns.h"

#include <QChar>

#include <algorithm>

namespace {

using enum TtkTokenKind;

// Simple lower-case mapping of one UTF-16 unit; surrogates and units whose lower case lies
// outside the Basic Multilingual Plane stay as they are, so positions never move.
char16_t LowerUnit(char16_t c) noexcept
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    const char32_t Lower = QChar::toLower(char32_t(c));
    return Lower <= 0xFFFF ? char16_t(Lower) : c;
}

// What "\w" matches without Unicode properties.
bool IsWordUnit(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The characters the patterns' newline convention counts as line breaks.
bool IsLineBreak(char16_t c) noexcept
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::uint16_t FenceKindOf(char16_t c) noexcept { return c == u'`' ? 1 : 2; }

} // namespace

TSynMarkdownSyn::TSynMarkdownSyn()
    : FPatterns(MarkdownPatterns()), FMatch(MatchLimit), FBlockQuoteAttri("BlockQuote", "Block Quote"),
      FCodeAttri("Code", "Code"), FDeleteAttri("Delete", "Delete"), FEmphasisAttri("Emphasis", "Emphasis"),
      FHeadingAttri("Heading", "Heading"), FLinkAttri("Link", "Link"), FListAttri("List", "List"),
      FSpaceAttri("Space", "Space"), FTextAttri("Text", "Text")
{
    FBlockQuoteAttri.Foreground = RGBColor(105, 105, 105); // dim grey
    FCodeAttri.Foreground = RGBColor(178, 34, 34);         // firebrick
    FDeleteAttri.Foreground = RGBColor(105, 105, 105);     // dim grey
    FEmphasisAttri.Foreground = RGBColor(255, 20, 147);    // deep pink
    FHeadingAttri.Foreground = RGBColor(0, 0, 205);        // medium blue
    FLinkAttri.Foreground = RGBColor(0, 0, 255);           // blue
    FListAttri.Foreground = RGBColor(255, 20, 147);        // deep pink
    FSpaceAttri.Foreground = RGBColor(100, 149, 237);      // cornflower blue
}

std::array<TSynHighlighterAttributes*, 9> TSynMarkdownSyn::Attributes() noexcept
{
    return {&FBlockQuoteAttri, &FCodeAttri,  &FDeleteAttri, &FEmphasisAttri, &FHeadingAttri,
            &FLinkAttri,       &FListAttri,  &FSpaceAttri,  &FTextAttri};
}

TSynHighlighterAttributes* TSynMarkdownSyn::AttributeOf(TtkTokenKind Kind) noexcept
{
    switch (Kind) {
    case tkUnknown: return &FTextAttri;
    case tkBlockQuote: return &FBlockQuoteAttri;
    case tkCode: return &FCodeAttri;
    case tkDelete: return &FDeleteAttri;
    case tkEmphasis: return &FEmphasisAttri;
    case tkHeader: return &FHeadingAttri;
    case tkLink: return &FLinkAttri;
    case tkList: return &FListAttri;
    case tkSpace: return &FSpaceAttri;
    }
    return nullptr;
}

TSynHighlighterAttributes* TSynMarkdownSyn::GetDefaultAttribute(int Index) noexcept
{
    return Index == 4 ? &FSpaceAttri : nullptr;
}

void TSynMarkdownSyn::SetLine(std::u16string_view Line, int)
{
    FCasedLine.assign(Line);
    FLine.resize(Line.size());
    std::transform(Line.begin(), Line.end(), FLine.begin(), LowerUnit);
    FUnderscoreDeadUntil.fill(0);
    FWikiDeadUntil = 0;
    FRun = 0;
    FTokenPos = 0;
    Next();
}

void TSynMarkdownSyn::Next()
{
    const std::size_t T = FRun;
    const std::size_t Len = FLine.size();
    if (T > Len)
        return;
    FTokenPos = T;
    const unsigned Fence = FRange.State & 0xFF;
    if (Fence == 1 || Fence == 2) {
        FTokenID = tkCode;
        ScanFenceEnd();
        FRun = Len;
    } else {
        bool Claimed = false;
        if (T == 0)
            Claimed = ScanHeader() || ScanBlockQuote() || ScanList() || ScanSetextHeader() || ScanIndentedCode() ||
                      ScanFenceBegin();
        if (!Claimed)
            Claimed = ScanCodeSpan() || ScanDelete() || ScanEmphasis() || ScanUrl() || ScanWikiLink();
        if (!Claimed) {
            FTokenID = tkUnknown;
            FRun = T + 1;
        }
    }
    if (FRun == T) {
        FTokenID = tkUnknown;
        FRun = T + 1;
    }
}

// Each recogniser first looks at the one character its pattern must begin with there; when it
// differs the pattern could not match, and PCRE2 is not asked.

bool TSynMarkdownSyn::ScanWholeLine(const TPcre2Pattern& Pattern, TtkTokenKind Kind)
{
    if (Pattern.Match(FLine, 0, FMatch) != TMatchResult::Matched)
        return false;
    FTokenID = Kind;
    FRun += FMatch.GroupEnd(0);
    return true;
}

bool TSynMarkdownSyn::ScanAtPosition(const TPcre2Pattern& Pattern, TtkTokenKind Kind)
{
    if (Pattern.Match(FLine, FRun, FMatch) != TMatchResult::Matched)
        return false;
    FTokenID = Kind;
    FRun = FMatch.GroupEnd(0);
    return true;
}

std::size_t TSynMarkdownSyn::NextLineBreak(std::size_t From) const noexcept
{
    const auto It = std::find_if(FLine.begin() + std::ptrdiff_t(std::min(From, FLine.size())), FLine.end(), IsLineBreak);
    return std::size_t(It - FLine.begin());
}

bool TSynMarkdownSyn::ScanHeader()
{
    const char16_t c = FLine.empty() ? 0 : FLine[0];
    return (c == u' ' || c == u'#') && ScanWholeLine(FPatterns.Header, tkHeader);
}

bool TSynMarkdownSyn::ScanBlockQuote()
{
    const char16_t c = FLine.empty() ? 0 : FLine[0];
    return (c == u' ' || c == u'>') && ScanWholeLine(FPatterns.BlockQuote, tkBlockQuote);
}

bool TSynMarkdownSyn::ScanList()
{
    const char16_t c = FLine.empty() ? 0 : FLine[0];
    const bool Possible = c == u' ' || c == u'-' || c == u'+' || c == u'*' || (c >= u'0' && c <= u'9');
    return Possible && ScanWholeLine(FPatterns.List, tkList);
}

bool TSynMarkdownSyn::ScanSetextHeader()
{
    const char16_t c = FLine.empty() ? 0 : FLine[0];
    return (c == u' ' || c == u'=' || c == u'-') && ScanWholeLine(FPatterns.SetextHeader, tkHeader);
}

bool TSynMarkdownSyn::ScanIndentedCode()
{
    const char16_t c = FLine.empty() ? 0 : FLine[0];
    return (c == u' ' || c == u'\t') && ScanWholeLine(FPatterns.IndentedCode, tkCode);
}

bool TSynMarkdownSyn::ScanFenceBegin()
{
    const char16_t c = FLine.empty() ? 0 : FLine[0];
    if (!(c == u' ' || c == u'`' || c == u'~'))
        return false;
    if (FPatterns.FenceBegin.Match(FLine, 0, FMatch) != TMatchResult::Matched)
        return false;
    const std::size_t FenceStart = FMatch.GroupStart(1);
    FRange.State = FenceKindOf(FLine[FenceStart]);
    FRange.Length = std::uint16_t(FMatch.GroupEnd(1) - FenceStart);
    FTokenID = tkCode;
    FRun += FMatch.GroupEnd(0);
    return true;
}

void TSynMarkdownSyn::ScanFenceEnd()
{
    if (FRun > 0 || FLine.empty())
        return;
    const char16_t c = FLine[0];
    if (!(c == u' ' || c == u'`' || c == u'~'))
        return;
    if (FPatterns.FenceEnd.Match(FLine, 0, FMatch) != TMatchResult::Matched)
        return;
    const std::size_t FenceStart = FMatch.GroupStart(1);
    const std::size_t FenceLength = FMatch.GroupEnd(1) - FenceStart;
    if (FenceKindOf(FLine[FenceStart]) == (FRange.State & 0xFF) && FenceLength >= FRange.Length) {
        ResetRange();
        FRun += FMatch.GroupEnd(0);
    }
}

bool TSynMarkdownSyn::ScanCodeSpan()
{
    return FRun < FLine.size() && FLine[FRun] == u'`' && ScanAtPosition(FPatterns.CodeSpan, tkCode);
}

bool TSynMarkdownSyn::ScanDelete()
{
    return FRun < FLine.size() && FLine[FRun] == u'~' && ScanAtPosition(FPatterns.Delete, tkDelete);
}

bool TSynMarkdownSyn::ScanEmphasis()
{
    const std::size_t T = FRun;
    const std::size_t Len = FLine.size();
    if (T >= Len)
        return false;
    if (FLine[T] == u'*')
        return ScanAtPosition(FPatterns.Emphasis, tkEmphasis);
    if (FLine[T] != u'_')
        return false;
    // "(\b_{1,3})[^_].*?\1\b": the word boundary needs a non-word character (or nothing) before
    // the underscores, and [^_] makes the group take the whole run of underscores, so a run of
    // four or more, or one that ends the line, cannot match.
    if (T > 0 && IsWordUnit(FLine[T - 1]))
        return false;
    std::size_t Run = 0;
    while (Run < 4 && T + Run < Len && FLine[T + Run] == u'_')
        ++Run;
    if (Run > 3 || T + Run >= Len)
        return false;
    // A failed attempt with Run underscores found no closing run of at least Run underscores
    // followed by a word boundary between its start and the next line break; neither will a later
    // attempt whose search starts before that line break and needs as many underscores or more.
    if (T + Run + 1 <= FUnderscoreDeadUntil[Run])
        return false;
    switch (FPatterns.EmphasisLine.Match(FLine, T, FMatch)) {
    case TMatchResult::Matched:
        FTokenID = tkEmphasis;
        FRun = FMatch.GroupEnd(0);
        return true;
    case TMatchResult::NoMatch:
    case TMatchResult::Abandoned: {
        const std::size_t Break = NextLineBreak(T + Run + 1);
        for (std::size_t n = Run; n <= 3; ++n)
            FUnderscoreDeadUntil[n] = std::max(FUnderscoreDeadUntil[n], Break);
        return false;
    }
    }
    return false;
}

bool TSynMarkdownSyn::ScanUrl()
{
    const std::size_t T = FRun;
    if (T >= FLine.size() || FLine[T] != u'h' || !ScanAtPosition(FPatterns.Url, tkLink))
        return false;
    // Closing parentheses at the end are left out for as long as the URL holds more closing than
    // opening ones.
    std::size_t End = FRun;
    if (FLine[End - 1] == u')') {
        const auto Url = std::u16string_view(FLine).substr(T, End - T);
        const auto Opening = std::count(Url.begin(), Url.end(), u'(');
        auto Closing = std::count(Url.begin(), Url.end(), u')');
        while (Opening < Closing && FLine[End - 1] == u')') {
            --End;
            --Closing;
        }
    }
    FRun = End;
    return true;
}

bool TSynMarkdownSyn::ScanWikiLink()
{
    const std::size_t T = FRun;
    if (T + 1 >= FLine.size() || FLine[T] != u'[' || FLine[T + 1] != u'[')
        return false;
    // A failed attempt found no "]]" before the next line break; no later attempt whose content
    // starts before that line break can find one.
    if (T + 2 <= FWikiDeadUntil)
        return false;
    switch (FPatterns.WikiLink.Match(FLine, T, FMatch)) {
    case TMatchResult::Matched:
        FTokenID = tkLink;
        FRun = FMatch.GroupEnd(0);
        return true;
    case TMatchResult::NoMatch:
    case TMatchResult::Abandoned:
        FWikiDeadUntil = NextLineBreak(T + 2);
        return false;
    }
    return false;
}

TRangeInfo TokenizeLine(TSynMarkdownSyn& Syn, std::u16string_view Line, TRangeInfo Before, std::vector<TToken>& Tokens)
{
    Tokens.clear();
    Syn.SetRangeInfo(Before);
    Syn.SetLine(Line);
    while (!Syn.GetEol()) {
        Tokens.push_back({Syn.GetTokenPos(), Syn.GetTokenLen(), Syn.GetTokenID()});
        Syn.Next();
    }
    return Syn.Range();
}
