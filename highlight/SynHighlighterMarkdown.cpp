// SPDX-License-Identifier: MIT
#include "highlight/SynHighlighterMarkdown.h"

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
    const char32_t lower = QChar::toLower(char32_t(c));
    return lower <= 0xFFFF ? char16_t(lower) : c;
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

TSynHighlighterAttributes* TSynMarkdownSyn::AttributeOf(TtkTokenKind kind) noexcept
{
    switch (kind) {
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

TSynHighlighterAttributes* TSynMarkdownSyn::GetDefaultAttribute(int index) noexcept
{
    return index == 4 ? &FSpaceAttri : nullptr;
}

void TSynMarkdownSyn::SetLine(std::u16string_view line, int)
{
    FCasedLine.assign(line);
    FLine.resize(line.size());
    std::transform(line.begin(), line.end(), FLine.begin(), LowerUnit);
    FUnderscoreDeadUntil.fill(0);
    FWikiDeadUntil = 0;
    FRun = 0;
    FTokenPos = 0;
    Next();
}

void TSynMarkdownSyn::Next()
{
    const std::size_t t = FRun;
    const std::size_t len = FLine.size();
    if (t > len)
        return;
    FTokenPos = t;
    const unsigned fence = FRange.State & 0xFF;
    if (fence == 1 || fence == 2) {
        FTokenID = tkCode;
        ScanFenceEnd();
        FRun = len;
    } else {
        bool claimed = false;
        if (t == 0)
            claimed = ScanHeader() || ScanBlockQuote() || ScanList() || ScanSetextHeader() || ScanIndentedCode() ||
                      ScanFenceBegin();
        if (!claimed)
            claimed = ScanCodeSpan() || ScanDelete() || ScanEmphasis() || ScanUrl() || ScanWikiLink();
        if (!claimed) {
            FTokenID = tkUnknown;
            FRun = t + 1;
        }
    }
    if (FRun == t) {
        FTokenID = tkUnknown;
        FRun = t + 1;
    }
}

// Each recogniser first looks at the one character its pattern must begin with there; when it
// differs the pattern could not match, and PCRE2 is not asked.

bool TSynMarkdownSyn::ScanWholeLine(const TPcre2Pattern& pattern, TtkTokenKind kind)
{
    if (pattern.Match(FLine, 0, FMatch) != TMatchResult::Matched)
        return false;
    FTokenID = kind;
    FRun += FMatch.GroupEnd(0);
    return true;
}

bool TSynMarkdownSyn::ScanAtPosition(const TPcre2Pattern& pattern, TtkTokenKind kind)
{
    if (pattern.Match(FLine, FRun, FMatch) != TMatchResult::Matched)
        return false;
    FTokenID = kind;
    FRun = FMatch.GroupEnd(0);
    return true;
}

std::size_t TSynMarkdownSyn::NextLineBreak(std::size_t from) const noexcept
{
    const auto it = std::find_if(FLine.begin() + std::ptrdiff_t(std::min(from, FLine.size())), FLine.end(), IsLineBreak);
    return std::size_t(it - FLine.begin());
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
    const bool possible = c == u' ' || c == u'-' || c == u'+' || c == u'*' || (c >= u'0' && c <= u'9');
    return possible && ScanWholeLine(FPatterns.List, tkList);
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
    const std::size_t fenceStart = FMatch.GroupStart(1);
    FRange.State = FenceKindOf(FLine[fenceStart]);
    FRange.Length = std::uint16_t(FMatch.GroupEnd(1) - fenceStart);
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
    const std::size_t fenceStart = FMatch.GroupStart(1);
    const std::size_t fenceLength = FMatch.GroupEnd(1) - fenceStart;
    if (FenceKindOf(FLine[fenceStart]) == (FRange.State & 0xFF) && fenceLength >= FRange.Length) {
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
    const std::size_t t = FRun;
    const std::size_t len = FLine.size();
    if (t >= len)
        return false;
    if (FLine[t] == u'*')
        return ScanAtPosition(FPatterns.Emphasis, tkEmphasis);
    if (FLine[t] != u'_')
        return false;
    // "(\b_{1,3})[^_].*?\1\b": the word boundary needs a non-word character (or nothing) before
    // the underscores, and [^_] makes the group take the whole run of underscores, so a run of
    // four or more, or one that ends the line, cannot match.
    if (t > 0 && IsWordUnit(FLine[t - 1]))
        return false;
    std::size_t run = 0;
    while (run < 4 && t + run < len && FLine[t + run] == u'_')
        ++run;
    if (run > 3 || t + run >= len)
        return false;
    // A failed attempt with Run underscores found no closing run of at least Run underscores
    // followed by a word boundary between its start and the next line break; neither will a later
    // attempt whose search starts before that line break and needs as many underscores or more.
    if (t + run + 1 <= FUnderscoreDeadUntil[run])
        return false;
    switch (FPatterns.EmphasisLine.Match(FLine, t, FMatch)) {
    case TMatchResult::Matched:
        FTokenID = tkEmphasis;
        FRun = FMatch.GroupEnd(0);
        return true;
    case TMatchResult::NoMatch:
    case TMatchResult::Abandoned: {
        const std::size_t lineBreak = NextLineBreak(t + run + 1);
        for (std::size_t n = run; n <= 3; ++n)
            FUnderscoreDeadUntil[n] = std::max(FUnderscoreDeadUntil[n], lineBreak);
        return false;
    }
    }
    return false;
}

bool TSynMarkdownSyn::ScanUrl()
{
    const std::size_t t = FRun;
    if (t >= FLine.size() || FLine[t] != u'h' || !ScanAtPosition(FPatterns.Url, tkLink))
        return false;
    // Closing parentheses at the end are left out for as long as the URL holds more closing than
    // opening ones.
    std::size_t end = FRun;
    if (FLine[end - 1] == u')') {
        const auto url = std::u16string_view(FLine).substr(t, end - t);
        const auto opening = std::count(url.begin(), url.end(), u'(');
        auto closing = std::count(url.begin(), url.end(), u')');
        while (opening < closing && FLine[end - 1] == u')') {
            --end;
            --closing;
        }
    }
    FRun = end;
    return true;
}

bool TSynMarkdownSyn::ScanWikiLink()
{
    const std::size_t t = FRun;
    if (t + 1 >= FLine.size() || FLine[t] != u'[' || FLine[t + 1] != u'[')
        return false;
    // A failed attempt found no "]]" before the next line break; no later attempt whose content
    // starts before that line break can find one.
    if (t + 2 <= FWikiDeadUntil)
        return false;
    switch (FPatterns.WikiLink.Match(FLine, t, FMatch)) {
    case TMatchResult::Matched:
        FTokenID = tkLink;
        FRun = FMatch.GroupEnd(0);
        return true;
    case TMatchResult::NoMatch:
    case TMatchResult::Abandoned:
        FWikiDeadUntil = NextLineBreak(t + 2);
        return false;
    }
    return false;
}

TRangeInfo TokenizeLine(TSynMarkdownSyn& syn, std::u16string_view line, TRangeInfo before, std::vector<TToken>& tokens)
{
    tokens.clear();
    syn.SetRangeInfo(before);
    syn.SetLine(line);
    while (!syn.GetEol()) {
        tokens.push_back({syn.GetTokenPos(), syn.GetTokenLen(), syn.GetTokenID()});
        syn.Next();
    }
    return syn.Range();
}
