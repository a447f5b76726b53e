// SPDX-License-Identifier: MIT
// The tokenizer against a literal reading of its rules: each pattern searched from the current
// position with no shortcut (no first-character checks, no memory of failed attempts, no anchored
// compilation), on random lines built from the characters Markdown cares about.
#include "highlight/SynHighlighterMarkdown.h"
#include "highlight/TokenExpectation.h"

#include <QChar>

#include <gtest/gtest.h>

#include <random>

namespace {

// Compiles with no options and PCRE2_NEWLINE_ANY, so each Unicode line break, such as U+2028 or a
// vertical tab, ends a line for ^, $ and ".". Nothing is anchored, so a match may begin at or
// after the start offset.
TPcre2Pattern Plain(std::u16string_view text) { return TPcre2Pattern(text, 0, PCRE2_NEWLINE_ANY); }

// The same thirteen texts, compiled plain.
struct TOraclePatterns
{
    TPcre2Pattern Header = Plain(uR"(^ {0,3}#{1,6} .+$)");
    TPcre2Pattern BlockQuote = Plain(uR"(^ *>.+$)");
    TPcre2Pattern CodeSpan = Plain(uR"(`[^`]+`)");
    TPcre2Pattern Delete = Plain(uR"((~{1,2})[^~]+\1)");
    TPcre2Pattern Emphasis = Plain(uR"((\*{1,3})[^*]+?\1)");
    TPcre2Pattern EmphasisLine = Plain(uR"((\b_{1,3})[^_].*?\1\b)");
    // Group 1 is the fence run and group 2 its first character; \2{2,} makes the run three or more
    // of that one character.
    TPcre2Pattern FenceBegin = Plain(uR"(^ {0,3}(([`~])\2{2,})(?: *)([^ ]*)(.*)$)");
    TPcre2Pattern FenceEnd = Plain(uR"(^ {0,3}(([`~])\2{2,})$)");
    TPcre2Pattern IndentedCode = Plain(uR"(^( {0,3}\t| {4,}).*)");
    // The lookahead demands a blank after the marker without taking it, so "  + x" gives a match
    // ending at 3, while "-x" and a ten-digit number fail.
    TPcre2Pattern List = Plain(uR"(^ *([-+*]|[0-9]{1,9}\.)(?= ))");
    TPcre2Pattern Url = Plain(uR"(https?://[\w!?/+\-_~=;.,*&@#$%()']+)");
    TPcre2Pattern WikiLink = Plain(uR"(\[\[.+?\]\])");
    // The backreference repeats the first character only, so "---" and "===  " match but "=-" does
    // not.
    TPcre2Pattern SetextHeader = Plain(uR"(^ {0,3}([=-])\1* *$)");
};

// One line, step by step, exactly as the rules read.
class TOracle
{
public:
    // Copies the line lower-cased, then steps from position 0. Each step yields one token and a
    // new position, and FRange carries the fence state through the line and back to the caller.
    TRangeInfo Tokenize(std::u16string_view cased, TRangeInfo range, std::vector<TToken>& tokens)
    {
        FLine.clear();
        for (char16_t c : cased) {
            // Surrogate halves are left alone, and a character whose lower case lies outside the
            // Basic Multilingual Plane keeps its own unit. So FLine has exactly the input's
            // length, and every offset found in it applies to the original line.
            const char32_t lower = (c >= 0xD800 && c <= 0xDFFF) ? c : QChar::toLower(char32_t(c));
            FLine += lower <= 0xFFFF ? char16_t(lower) : c;
        }
        FRange = range;
        tokens.clear();
        std::size_t run = 0;
        // The bound includes the size itself, so one last step runs at the end of the line; for an
        // empty line it is the only step.
        while (run <= FLine.size()) {
            const std::size_t t = run;
            TtkTokenKind kind = TtkTokenKind::tkUnknown;
            // States 1 and 2 mean inside a backtick or a tilde fence; the whole line becomes one
            // code token.
            if (FRange.State == 1 || FRange.State == 2) {
                kind = TtkTokenKind::tkCode;
                if (run == 0 && FP.FenceEnd.Match(FLine, 0, FMatch) == TMatchResult::Matched) {
                    const std::size_t length = FMatch.GroupEnd(1) - FMatch.GroupStart(1);
                    const std::uint16_t fenceKind = FLine[FMatch.GroupStart(1)] == u'`' ? 1 : 2;
                    // Closing needs the same fence character and a run at least as long as the
                    // opening one: from 2.4, "~~~~~" closes and "~~~" does not.
                    if (fenceKind == FRange.State && length >= FRange.Length)
                        FRange = {};
                }
                run = FLine.size();
            } else {
                bool claimed = false;
                // Block patterns are tried only at position 0, in this order, and the first that
                // matches claims the token.
                if (t == 0) {
                    const std::pair<const TPcre2Pattern*, TtkTokenKind> block[] = {
                        {&FP.Header, TtkTokenKind::tkHeader},   {&FP.BlockQuote, TtkTokenKind::tkBlockQuote},
                        {&FP.List, TtkTokenKind::tkList},       {&FP.SetextHeader, TtkTokenKind::tkHeader},
                        {&FP.IndentedCode, TtkTokenKind::tkCode}, {&FP.FenceBegin, TtkTokenKind::tkCode}};
                    for (const auto& [pattern, patternKind] : block) {
                        if (pattern->Match(FLine, 0, FMatch) != TMatchResult::Matched)
                            continue;
                        // A fence opening also sets the state. The run's length is cast to 16
                        // bits, so an opening run of 65539 backticks is kept as 3.
                        if (pattern == &FP.FenceBegin)
                            FRange = {std::uint16_t(FLine[FMatch.GroupStart(1)] == u'`' ? 1 : 2),
                                      std::uint16_t(FMatch.GroupEnd(1) - FMatch.GroupStart(1))};
                        kind = patternKind;
                        run = FMatch.GroupEnd(0);
                        claimed = true;
                        break;
                    }
                }
                if (!claimed) {
                    const std::pair<const TPcre2Pattern*, TtkTokenKind> inlinePatterns[] = {
                        {&FP.CodeSpan, TtkTokenKind::tkCode},     {&FP.Delete, TtkTokenKind::tkDelete},
                        {&FP.Emphasis, TtkTokenKind::tkEmphasis}, {&FP.EmphasisLine, TtkTokenKind::tkEmphasis},
                        {&FP.Url, TtkTokenKind::tkLink},          {&FP.WikiLink, TtkTokenKind::tkLink}};
                    for (const auto& [pattern, patternKind] : inlinePatterns) {
                        // Match searches forward from t, so a hit that starts later is thrown away
                        // and the next pattern is tried; only a match beginning exactly at t
                        // becomes a token.
                        if (pattern->Match(FLine, t, FMatch) != TMatchResult::Matched || FMatch.GroupStart(0) != t)
                            continue;
                        std::size_t end = FMatch.GroupEnd(0);
                        if (pattern == &FP.Url && FLine[end - 1] == u')') {
                            const auto url = std::u16string_view(FLine).substr(t, end - t);
                            const auto a = std::count(url.begin(), url.end(), u'(');
                            auto b = std::count(url.begin(), url.end(), u')');
                            while (a < b && FLine[end - 1] == u')') {
                                --end;
                                --b;
                            }
                        }
                        kind = patternKind;
                        run = end;
                        claimed = true;
                        break;
                    }
                }
                // No pattern claimed the position, so it becomes a one-unit token of unknown text.
                if (!claimed)
                    run = t + 1;
            }
            // A step that did not move, such as an empty line inside a fence, is forced one unit
            // forward so the loop ends.
            if (run == t) {
                kind = TtkTokenKind::tkUnknown;
                run = t + 1;
            }
            // The step at the end of the line only ends it; its token is never used.
            if (t < FLine.size())
                tokens.push_back({t, run - t, kind});
        }
        // FRange changes only when a fence opens or closes on this line; otherwise the state
        // passed in comes back.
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

// Joins between zero and maxPieces pieces chosen uniformly, so empty lines occur and neighbouring
// pieces can form longer runs such as "***" or "```".
std::u16string RandomLine(std::mt19937& random, std::size_t maxPieces)
{
    std::uniform_int_distribution<std::size_t> count(0, maxPieces);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(Pieces) - 1);
    std::u16string line;
    for (std::size_t n = count(random); n > 0; --n)
        line += Pieces[pick(random)];
    return line;
}

struct TOracleCase
{
    const char* Name;
    unsigned Seed;
    int Lines;
    std::size_t MaxPieces;
};

std::ostream& operator<<(std::ostream& out, const TOracleCase& testCase) { return out << testCase.Name; }

class OracleTest : public ::testing::TestWithParam<TOracleCase>
{
};

// Each seed fixes the line sequence, so a failure can be reproduced from the line number and seed
// in the message; ASSERT stops at the first difference.
TEST_P(OracleTest, SameTokensAndStates)
{
    const TOracleCase& testCase = GetParam();
    std::mt19937 random(testCase.Seed);
    TSynMarkdownSyn syn;
    TOracle oracle;
    std::vector<TToken> got, want;
    // Lines cycle through these states before: outside any fence, a three-backtick fence, a
    // three-tilde fence and a five-backtick fence.
    const TRangeInfo starts[] = {{0, 0}, {1, 3}, {2, 3}, {1, 5}};
    for (int i = 0; i < testCase.Lines; ++i) {
        const std::u16string line = RandomLine(random, testCase.MaxPieces);
        const TRangeInfo before = starts[std::size_t(i) % std::size(starts)];
        const TRangeInfo gotAfter = TokenizeLine(syn, line, before, got);
        const TRangeInfo wantAfter = oracle.Tokenize(line, before, want);
        ASSERT_EQ(Describe(got), Describe(want)) << "line " << i << " of seed " << testCase.Seed;
        ASSERT_EQ(Describe(gotAfter), Describe(wantAfter)) << "line " << i << " of seed " << testCase.Seed;
    }
}

// The cases trade line count for line length; each name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Random, OracleTest,
                         ::testing::Values(TOracleCase{"short_lines", 1, 20000, 12}, TOracleCase{"long_lines", 2, 1500, 120},
                                           TOracleCase{"very_long_lines", 3, 60, 2000}),
                         [](const ::testing::TestParamInfo<TOracleCase>& info) { return std::string(info.param.Name); });

// Lines meant to make a backtracking matcher work for ever: every token still comes out, and they
// tile the line.
struct THostileCase
{
    const char* Name;
    std::u16string Line;
    const char* AllKind; // when every token has this kind; nullptr when not checked
};

// Reserving the full size first lets the appends below run without growing the string again.
std::u16string Repeat(std::u16string_view piece, std::size_t times)
{
    std::u16string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

std::ostream& operator<<(std::ostream& out, const THostileCase& testCase) { return out << testCase.Name; }

class HostileLineTest : public ::testing::TestWithParam<THostileCase>
{
};

// Each token must start where the previous one ended and have a positive length, and the last must
// end at the line's size. Each line starts outside a fence and must end outside one.
TEST_P(HostileLineTest, TokensTileTheLine)
{
    const THostileCase& testCase = GetParam();
    TSynMarkdownSyn syn;
    std::vector<TToken> tokens;
    const TRangeInfo after = TokenizeLine(syn, testCase.Line, {}, tokens);
    std::size_t next = 0;
    for (const TToken& t : tokens) {
        ASSERT_EQ(t.Start, next);
        ASSERT_GT(t.Length, 0u);
        next = t.Start + t.Length;
        if (testCase.AllKind) {
            ASSERT_EQ(TokenKindName(t.Kind), testCase.AllKind) << "at " << t.Start;
        }
    }
    EXPECT_EQ(next, testCase.Line.size());
    EXPECT_EQ(after, TRangeInfo{});
}

// In the fence and heading cases, the vertical tab inside the line stops "." and is not a final
// break for $. So neither block pattern matches, and every unit stays unknown text.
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
    [](const ::testing::TestParamInfo<THostileCase>& info) { return std::string(info.param.Name); });

} // namespace
