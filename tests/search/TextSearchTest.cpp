// SPDX-License-Identifier: MIT
// Searching a whole UTF-8 text line by line as the editor holds it: the matches are the engine's
// on each line, replacing them all in one pass gives what replacing them one by one gives, and a
// run's budget and cancel flag stop the work, also inside one line's matching.
#include "search/ReplaceAll.h"
#include "search/SearchRun.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "search/TextSearch.h"
#include "search/Utf8Line.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::unique_ptr<TSynEditSearchCustom> Engine(bool regex, std::u16string_view pattern, TSynSearchOptions options = {})
{
    std::unique_ptr<TSynEditSearchCustom> engine;
    if (regex)
        engine = std::make_unique<TSynEditRegexSearch>();
    else
        engine = std::make_unique<TSynEditSearch>();
    engine->SetOptions(options);
    engine->SetPattern(pattern);
    return engine;
}

const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Every match as "start-end" in bytes, the way the engine finds them in each decoded line.
std::string EngineMatches(TSynEditSearchCustom& engine, const std::string& text, bool emptyLines)
{
    std::string out;
    std::size_t start = 0;
    std::vector<char16_t> units;
    for (;;) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (end > start || emptyLines) {
            const std::size_t n = DecodeUtf8(Bytes(text) + start, end - start, units);
            const int count = engine.FindAll(std::u16string_view(units.data(), n));
            for (int i = 0; i < count; ++i) {
                // Byte offsets of the columns: the UTF-8 of the units before and in the match.
                const std::u16string_view line(units.data(), n);
                const std::size_t first = EncodeUtf8(line.substr(0, std::size_t(engine.Results(i) - 1))).size();
                const std::size_t length = EncodeUtf8(line.substr(std::size_t(engine.Results(i) - 1), std::size_t(engine.Lengths(i)))).size();
                out += std::to_string(start + first) + "-" + std::to_string(start + first + length) + " ";
            }
        }
        if (end == text.size())
            break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

std::string Found(TTextSearch& search, bool emptyLines, bool backward = false, std::size_t from = 0)
{
    std::string out;
    const auto visit = [&](std::size_t, std::size_t, const std::vector<TByteSpan>& matches) {
        std::string line;
        for (const TByteSpan m : matches)
            line += std::to_string(m.Start) + "-" + std::to_string(m.End) + " ";
        out = backward ? line + out : out + line;
        return true;
    };
    if (backward)
        search.Backward(from, visit);
    else
        search.Forward(from, emptyLines, visit);
    return out;
}

struct TTextCase
{
    const char* Name;
    bool Regex;
    std::u16string Pattern;
    TSynSearchOptions Options;
    std::string Text;
};

// clang-format off
const TTextCase TextCases[] = {
    {"plain_ascii_every_line_end", false, u"ab", {}, "ab xAB\r\nab\rxx\nab\r\n\r\nzab"},
    {"plain_whole_word", false, u"cat", {ssoWholeWord}, "cat cats\ncat_ bobcat\n(cat)"},
    {"plain_kanji_caseless", false, u"会議", {}, "会議の会議\r\n議会\r\n会議"},
    {"plain_unfiltered_case_forms", false, u"\u212A", {}, "k K \u212A\r\nx"},
    {"regex_on_bytes", true, u"\\d+-\\d+", {}, "12-34 x\r\n\r\n5-6"},
    {"regex_empty_matches_on_empty_lines", true, u"^", {}, "a\r\n\r\nb\n"},
    {"regex_star", true, u"x*", {}, "axb\r\nxx"},
    {"regex_surrogates", true, u"\U0001F600.", {}, "\xF0\x9F\x98\x80" "a \xF0\x9F\x98\x80" "b"},
};
// clang-format on

class TextSearchLines : public testing::TestWithParam<TTextCase>
{
};

TEST_P(TextSearchLines, AreTheEngineMatchesOfEachLine)
{
    const TTextCase& c = GetParam();
    for (const bool emptyLines : {false, true}) {
        auto engine = Engine(c.Regex, c.Pattern, c.Options);
        TTextSearch search(*engine, Bytes(c.Text), c.Text.size());
        auto reference = Engine(c.Regex, c.Pattern, c.Options);
        EXPECT_EQ(Found(search, emptyLines), EngineMatches(*reference, c.Text, emptyLines)) << "empty lines " << emptyLines;
    }
    auto engine = Engine(c.Regex, c.Pattern, c.Options);
    TTextSearch search(*engine, Bytes(c.Text), c.Text.size());
    auto reference = Engine(c.Regex, c.Pattern, c.Options);
    EXPECT_EQ(Found(search, true, true, search.LineStartOf(c.Text.size())), EngineMatches(*reference, c.Text, true))
        << "backwards from the last line";
    if (search.MatchesOnBytes()) {
        std::string scanned;
        search.EachMatch(0, [&](TByteSpan m) {
            scanned += std::to_string(m.Start) + "-" + std::to_string(m.End) + " ";
            return true;
        });
        EXPECT_EQ(scanned, EngineMatches(*reference, c.Text, true)) << "in one scan of the bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextSearchLines, testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A byte that is no UTF-8 is one character (U+FFFD) for the engine and one byte of the text.
TEST(TextSearchLines, InvalidBytesKeepTheirPlaces)
{
    const std::string text = "a\xFF a\xC3\r\n\xE3\x81" "a\xE3\x81\x82" "a";
    for (const bool regex : {false, true}) {
        auto engine = Engine(regex, regex ? u"a." : u"a\uFFFD");
        TTextSearch search(*engine, Bytes(text), text.size());
        EXPECT_EQ(Found(search, true), regex ? "0-2 3-5 9-13 " : "0-2 3-5 ") << regex;
    }
}

TEST(TouchesKeptText, OverlapsAndEmptyMatchesBesideIt)
{
    const std::vector<TByteSpan> kept = {{2, 4}, {4, 6}, {10, 12}};
    const std::pair<TByteSpan, bool> cases[] = {
        {{0, 2}, false}, {{0, 3}, true}, {{6, 8}, false}, {{5, 7}, true}, {{8, 10}, false},
        {{7, 11}, true}, {{12, 13}, false}, {{1, 1}, false}, {{2, 2}, true}, {{6, 6}, true},
        {{8, 8}, false}, {{12, 12}, true}, {{13, 13}, false},
    };
    for (const auto& [match, touches] : cases)
        EXPECT_EQ(Touches(kept, match), touches) << match.Start << "-" << match.End;
    EXPECT_FALSE(Touches({}, {0, 0}));
}

struct TReplaceCase
{
    const char* Name;
    bool Regex;
    std::u16string Pattern;
    std::u16string Replacement;
    std::string Text;
    std::size_t From;
    std::vector<TByteSpan> Kept;
    std::size_t Before;
    std::string Expected;
    std::size_t Count;
    std::size_t Caret; // in the new text
};

constexpr std::size_t Nowhere = std::string::npos;

// clang-format off
const TReplaceCase ReplaceCases[] = {
    {"plain_every_line", false, u"a", u"bb", "a a\r\na\nxa", 0, {}, Nowhere, "bb bb\r\nbb\nxbb", 4, 13},
    {"plain_from_the_middle_of_a_line", false, u"a", u"b", "a a a\r\na", 2, {}, Nowhere, "a b b\r\nb", 3, 8},
    {"kept_text_is_not_replaced_again", false, u"a", u"aa", "aa a", 0, {{0, 2}}, Nowhere, "aa aa", 1, 5},
    {"empty_match_beside_kept_text", true, u"x*", u"-", "ab", 0, {{0, 1}}, Nowhere, "ab-", 1, 3},
    {"regex_groups", true, u"(\\d+)-(\\d+)", u"$2-$1", "12-34 5-6\r\n\r\n7-8", 0, {}, Nowhere, "34-12 6-5\r\n\r\n8-7", 3, 16},
    {"regex_backslash_group_and_line_break", true, u"(a)", u"\\1\\n", "xa", 0, {}, Nowhere, "xa\r\n", 1, 4},
    {"regex_prefix_every_line", true, u"^", u"> ", "a\r\n\r\nb", 0, {}, Nowhere, "> a\r\n> \r\n> b", 3, 11},
    {"caret_after_the_last_before_a_point", false, u"a", u"bb", "a x a x a", 4, {}, 4, "a x bb x bb", 2, 11},
    {"caret_before_the_point_from_the_start", false, u"a", u"bb", "a x a x a", 0, {}, 4, "bb x bb x bb", 3, 2},
    {"nothing_to_replace", false, u"z", u"y", "abc", 1, {}, Nowhere, "abc", 0, 0},
};
// clang-format on

class ReplaceAllInOnePass : public testing::TestWithParam<TReplaceCase>
{
};

TEST_P(ReplaceAllInOnePass, GivesTheTextAndTheCaret)
{
    const TReplaceCase& c = GetParam();
    auto engine = Engine(c.Regex, c.Pattern);
    TTextSearch search(*engine, Bytes(c.Text), c.Text.size());
    TReplaceAllResult result;
    ReplaceAll(search, c.From, c.Replacement, c.Kept, c.Before, result);
    const std::string text = c.Text.substr(0, result.ChangeStart) + result.Text + c.Text.substr(result.ChangeEnd);
    EXPECT_EQ(text, c.Expected);
    EXPECT_EQ(result.Count, c.Count);
    if (c.Count > 0) {
        EXPECT_EQ(result.ChangeStart + result.Caret, c.Caret);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllInOnePass, testing::ValuesIn(ReplaceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A line on which "(a+)+$" tries every way of splitting the a's: milliseconds of matching, well
// under the match limit of one line.
std::string SlowLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(18, 'a') + "!\r\n";
    return text;
}

// Regression: a pattern slow on every line ran to its end, line after line, for minutes.
TEST(SearchRunBounds, TheBudgetStopsAPatternSlowOnEveryLine)
{
    const std::string text = SlowLines(2000);
    for (const bool replacing : {false, true}) {
        auto engine = Engine(true, u"(a+)+$");
        TSearchRun run(100ms);
        engine->SetRun(&run);
        const TSearchRunPiece piece(run);
        TTextSearch search(*engine, Bytes(text), text.size());
        TReplaceAllResult result;
        if (replacing)
            EXPECT_THROW(ReplaceAll(search, 0, u"x", {}, Nowhere, result), ESearchLimitError);
        else
            EXPECT_THROW(search.Forward(0, false, [](auto, auto, const auto&) { return true; }), ESearchLimitError);
        EXPECT_LT(run.Progress(), 1000) << "stopped before the end of the text";
    }
}

// Regression: a line that takes long was matched to its end before cancel was looked at.
TEST(SearchRunBounds, CancelIsSeenInsideOneLinesMatching)
{
    // One line that runs into the match limit: without a look inside it, it ends with the
    // limit's error, not as cancelled.
    const std::u16string line = std::u16string(26, u'a') + u'!';
    auto engine = Engine(true, u"(a+)+$");
    TSearchRun run;
    engine->SetRun(&run);
    std::atomic<bool> matching{false};
    std::jthread canceller([&] {
        while (!matching)
            std::this_thread::yield();
        std::this_thread::sleep_for(5ms);
        run.Cancel();
    });
    matching = true;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(engine->FindAll(line), ESearchCancelled);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ::testing::Test::RecordProperty("cancelled_after_ms", int(took.count()));
}

// A run without a budget or cancel matches what the engine alone matches, slow lines included.
TEST(SearchRunBounds, AnUnboundedRunFindsWhatTheEngineFinds)
{
    const std::u16string slow = std::u16string(18, u'a') + u"!";
    for (const std::u16string& line : {slow, std::u16string(u"aaa"), std::u16string(u"(aa) a")}) {
        auto alone = Engine(true, u"(a+)+$");
        auto watched = Engine(true, u"(a+)+$");
        TSearchRun run;
        watched->SetRun(&run);
        const int n = alone->FindAll(line);
        ASSERT_EQ(watched->FindAll(line), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(watched->Results(i), alone->Results(i));
    }
}

} // namespace
