// SPDX-License-Identifier: MIT
// The tokenizer against a literal reading of its rules: each pattern searched from the current
// position with no shortcut (no first-character checks, no memory of failed attempts, no anchored
// compilation), on random lines built from the characters Markdown cares about.
#include "highlight/SynMarkdownSyn.h"
#include "highlight/TokenExpectation.h"

#include <QChar>

#include <gtest/gtest.h>

#include <random>

namespace {

TPcre2Pattern Plain(std::u16string_view Text) { return TPcre2Pattern(Text, 0, PCRE2_NEWLINE_ANY); }

// The same thirteen texts, compiled plain.
struct TOraclePatterns
{
    TPcre2Pattern Header = Plain(uR"(^ {0,3}#{1,6} .+$)");
    TPcre2Pattern BlockQuote = Plain(uR"(^ *>.+$)");
    TPcre2Pattern CodeSpan = Plain(uR"(`[^`]+`)");
    TPcre2Pattern Delete = Plain(uR"((~{1,2})[^~]+\1)");
    TPcre2Pattern Emphasis = Plain(uR"((\*{1,3})[^*]+?\1)");
    TPcre2Pattern EmphasisLine = Plain(uR"((\b_{1,3})[^_].*?\1\b)");
    TPcre2Pattern FenceBegin = Plain(uR"(^ {0,3}(([`~])\2{2,})(?: *)([^ ]*)(.*)$)");
    TPcre2Pattern FenceEnd = Plain(uR"(^ {0,3}(([`~])\2{2,})$)");
    TPcre2Pattern IndentedCode = Plain(uR"(^( {0,3}\t| {4,}).*)");
    TPcre2Pattern List = Plain(uR"(^ *([-+*]|[0-9]{1,9}\.)(?= ))");
    TPcre2Pattern Url = Plain(uR"(https?://[\w!?/+\-_~=;.,*&@#$%()']+)");
    TPcre2Pattern WikiLink = Plain(uR"(\[\[.+?\]\])");
    TPcre2Pattern SetextHeader = Plain(uR"(^ {0,3}([=-])\1* *$)");
};

// One line, step by step, exactly as the rules read.
class TOracle
{
public:
    TRangeInfo Tokenize(std::u16string_view Cased, TRangeInfo Range, std::vector<TToken>& Tokens)
    {
        FLine.clear();
        for (char16_t c : Cased) {
            const char32_t Lower = (c >= 0xD800 && c <= 0xDFFF) ? c : QChar::toLower(char32_t(c));
            FLine += Lower <= 0xFFFF ? char16_t(Lower) : c;
        }
        FRange = Range;
        Tokens.clear();
        std::size_t Run = 0;
        while (Run <= FLine.size()) {
            const std::size_t T = Run;
            TtkTokenKind Kind = TtkTokenKind::tkUnknown;
            if (FRange.State == 1 || FRange.State == 2) {
                Kind = TtkTokenKind::tkCode;
                if (Run == 0 && FP.FenceEnd.Match(FLine, 0, FMatch) == TMatchResult::Matched) {
                    const std::size_t Length = FMatch.GroupEnd(1) - FMatch.GroupStart(1);
                    const std::uint16_t FenceKind = FLine[FMatch.GroupStart(1)] == u'`' ? 1 : 2;
                    if (FenceKind == FRange.State && Length >= FRange.Length)
                        FRange = {};
                }
                Run = FLine.size();
            } else {
                bool Claimed = false;
                if (T == 0) {
                    const std::pair<const TPcre2Pattern*, TtkTokenKind> Block[] = {
                        {&FP.Header, TtkTokenKind::tkHeader},   {&FP.BlockQuote, TtkTokenKind::tkBlockQuote},
                        {&FP.List, TtkTokenKind::tkList},       {&FP.SetextHeader, TtkTokenKind::tkHeader},
                        {&FP.IndentedCode, TtkTokenKind::tkCode}, {&FP.FenceBegin, TtkTokenKind::tkCode}};
                    for (const auto& [Pattern, PatternKind] : Block) {
                        if (Pattern->Match(FLine, 0, FMatch) != TMatchResult::Matched)
                            continue;
                        if (Pattern == &FP.FenceBegin)
                            FRange = {std::uint16_t(FLine[FMatch.GroupStart(1)] == u'`' ? 1 : 2),
                                      std::uint16_t(FMatch.GroupEnd(1) - FMatch.GroupStart(1))};
                        Kind = PatternKind;
                        Run = FMatch.GroupEnd(0);
                        Claimed = true;
                        break;
                    }
                }
                if (!Claimed) {
                    const std::pair<const TPcre2Pattern*, TtkTokenKind> Inline[] = {
                        {&FP.CodeSpan, TtkTokenKind::tkCode},     {&FP.Delete, TtkTokenKind::tkDelete},
                        {&FP.Emphasis, TtkTokenKind::tkEmphasis}, {&FP.EmphasisLine, TtkTokenKind::tkEmphasis},
                        {&FP.Url, TtkTokenKind::tkLink},          {&FP.WikiLink, TtkTokenKind::tkLink}};
                    for (const auto& [Pattern, PatternKind] : Inline) {
                        if (Pattern->Match(FLine, T, FMatch) != TMatchResult::Matched || FMatch.GroupStart(0) != T)
                            continue;
                        std::size_t End = FMatch.GroupEnd(0);
                        if (Pattern == &FP.Url && FLine[End - 1] == u')') {
                            const auto Url = std::u16string_view(FLine).substr(T, End - T);
                            const auto A = std::count(Url.begin(), Url.end(), u'(');
                            auto B = std::count(Url.begin(), Url.end(), u')');
                            while (A < B && FLine[End - 1] == u')') {
                                --End;
                                --B;
                            }
                        }
                        Kind = PatternKind;
                        Run = End;
                        Claimed = true;
                        break;
                    }
                }
                if (!Claimed)
                    Run = T + 1;
            }
            if (Run == T) {
                Kind = TtkTokenKind::tkUnknown;
                Run = T + 1;
            }
            // The step at the end of the line only ends it; its token is never used.
            if (T < FLine.size())
                Tokens.push_back({T, Run - T, Kind});
        }
        return FRange;
    }

private:
    TOraclePatterns FP;
    TPcre2MatchData FMatch{10'000'000};
    std::u16string FLine;
    TRangeInfo FRange;
};

// Pieces weighted towards markers, so constructs open, close and collide often.
const std::u16string_view Pieces[] = {
    u" ",  u" ",   u"  ",  u"#",   u"# ",  u">",   u"-",   u"- ",   u"+",       u"*",        u"**",
    u"*",  u"_",   u"_",   u"__",  u"~",   u"~~",  u"`",   u"```",  u"~~~",     u"[[",       u"]]",
    u"[",  u"]",   u"(",   u")",   u"a",   u"b",   u"Z",   u"1",    u"1.",      u"=",        u"\t",
    u"x",  u"あ",  u"日本", u"😀",  u"\xD800", u"\xDC00", u"\u2028", u"\x0b",  u"http://", u"HTTPS://", u"h",
    u"a.b", u"/",  u"'",   u"_a_", u"word"};

std::u16string RandomLine(std::mt19937& Random, std::size_t MaxPieces)
{
    std::uniform_int_distribution<std::size_t> Count(0, MaxPieces);
    std::uniform_int_distribution<std::size_t> Pick(0, std::size(Pieces) - 1);
    std::u16string Line;
    for (std::size_t n = Count(Random); n > 0; --n)
        Line += Pieces[Pick(Random)];
    return Line;
}

struct TOracleCase
{
    const char* Name;
    unsigned Seed;
    int Lines;
    std::size_t MaxPieces;
};

std::ostream& operator<<(std::ostream& Out, const TOracleCase& Case) { return Out << Case.Name; }

class OracleTest : public ::testing::TestWithParam<TOracleCase>
{
};

TEST_P(OracleTest, SameTokensAndStates)
{
    const TOracleCase& Case = GetParam();
    std::mt19937 Random(Case.Seed);
    TSynMarkdownSyn Syn;
    TOracle Oracle;
    std::vector<TToken> Got, Want;
    const TRangeInfo Starts[] = {{0, 0}, {1, 3}, {2, 3}, {1, 5}};
    for (int i = 0; i < Case.Lines; ++i) {
        const std::u16string Line = RandomLine(Random, Case.MaxPieces);
        const TRangeInfo Before = Starts[std::size_t(i) % std::size(Starts)];
        const TRangeInfo GotAfter = TokenizeLine(Syn, Line, Before, Got);
        const TRangeInfo WantAfter = Oracle.Tokenize(Line, Before, Want);
        ASSERT_EQ(Describe(Got), Describe(Want)) << "line " << i << " of seed " << Case.Seed;
        ASSERT_EQ(Describe(GotAfter), Describe(WantAfter)) << "line " << i << " of seed " << Case.Seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Random, OracleTest,
                         ::testing::Values(TOracleCase{"short_lines", 1, 20000, 12}, TOracleCase{"long_lines", 2, 1500, 120},
                                           TOracleCase{"very_long_lines", 3, 60, 2000}),
                         [](const ::testing::TestParamInfo<TOracleCase>& Info) { return std::string(Info.param.Name); });

// Lines meant to make a backtracking matcher work for ever: every token still comes out, and they
// tile the line.
struct THostileCase
{
    const char* Name;
    std::u16string Line;
    const char* AllKind; // when every token has this kind; nullptr when not checked
};

std::u16string Repeat(std::u16string_view Piece, std::size_t Times)
{
    std::u16string s;
    s.reserve(Piece.size() * Times);
    for (std::size_t i = 0; i < Times; ++i)
        s += Piece;
    return s;
}

std::ostream& operator<<(std::ostream& Out, const THostileCase& Case) { return Out << Case.Name; }

class HostileLineTest : public ::testing::TestWithParam<THostileCase>
{
};

TEST_P(HostileLineTest, TokensTileTheLine)
{
    const THostileCase& Case = GetParam();
    TSynMarkdownSyn Syn;
    std::vector<TToken> Tokens;
    const TRangeInfo After = TokenizeLine(Syn, Case.Line, {}, Tokens);
    std::size_t Next = 0;
    for (const TToken& t : Tokens) {
        ASSERT_EQ(t.Start, Next);
        ASSERT_GT(t.Length, 0u);
        Next = t.Start + t.Length;
        if (Case.AllKind) {
            ASSERT_EQ(TokenKindName(t.Kind), Case.AllKind) << "at " << t.Start;
        }
    }
    EXPECT_EQ(Next, Case.Line.size());
    EXPECT_EQ(After, TRangeInfo{});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HostileLineTest,
    ::testing::Values(THostileCase{"asterisks", std::u16string(100000, u'*'), "tkUnknown"},
                      THostileCase{"underscores", std::u16string(100000, u'_'), "tkUnknown"},
                      THostileCase{"backticks_after_text", u"x" + std::u16string(100000, u'`'), "tkUnknown"},
                      THostileCase{"opening_brackets", std::u16string(100000, u'['), "tkUnknown"},
                      THostileCase{"unclosed_wiki_links", Repeat(u"[[a ", 25000), "tkUnknown"},
                      THostileCase{"unclosed_underscores", Repeat(u" _x", 33000), "tkUnknown"},
                      THostileCase{"unclosed_triple_underscores", Repeat(u" ___x", 20000) + u" _", nullptr},
                      THostileCase{"unclosed_tildes", Repeat(u"~~a", 33000), nullptr},
                      THostileCase{"unclosed_asterisks", Repeat(u"**a", 33000), nullptr},
                      THostileCase{"url_parentheses", u"http://" + std::u16string(100000, u')'), nullptr},
                      THostileCase{"fence_with_inner_line_break", u"``` " + std::u16string(50000, u'a') + u" \x0bx",
                                   "tkUnknown"},
                      THostileCase{"heading_with_inner_line_break", u"# " + Repeat(u"a\x0b", 50000) + u"a", "tkUnknown"}),
    [](const ::testing::TestParamInfo<THostileCase>& Info) { return std::string(Info.param.Name); });

} // namespace
