// SPDX-License-Identifier: MIT
// The plain and regular-expression engines over one line: where the matches are (as the marks
// CharStart-CharEnd the editor would get) and what replacing each of them once gives.
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "search/Utf8Line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

enum TEngineKind { Plain, Regex };

// MakeEngine builds either engine behind the TSynEditSearchCustom base, so every table drives both
// engines through the same calls.
std::unique_ptr<TSynEditSearchCustom> MakeEngine(TEngineKind kind)
{
    if (kind == Plain)
        return std::make_unique<TSynEditSearch>();
    return std::make_unique<TSynEditRegexSearch>();
}

// "CharStart-CharEnd" of every match, separated by spaces.
std::string Marks(TSynEditSearchCustom& engine, std::u16string_view line, int start = 1, int end = 0)
{
    std::string out;
    const int n = engine.FindAll(line, start, end);
    for (int i = 0; i < n; ++i) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(engine.Results(i)) + "-" + std::to_string(engine.Results(i) + engine.Lengths(i));
    }
    return out;
}

// Every match of the line replaced once, from the original line's matches.
std::u16string ReplaceAll(TSynEditSearchCustom& engine, std::u16string_view line, std::u16string_view replacement)
{
    const int n = engine.FindAll(line);
    std::u16string out;
    std::size_t copied = 0;
    for (int i = 0; i < n; ++i) {
        // Results is 1-based, so one is subtracted to get a 0-based index.
        const std::size_t at = std::size_t(engine.Results(i) - 1);
        out.append(line.substr(copied, at - copied));
        out += engine.Replace(line, i, replacement);
        copied = at + std::size_t(engine.Lengths(i));
    }
    out.append(line.substr(copied));
    return out;
}

// Results are compared as UTF-8, so gtest prints readable strings on failure.
std::string Utf8(std::u16string_view text)
{
    return EncodeUtf8(text);
}

// Each option is one bit of a single byte. MatchCase 1, Replace 32, ReplaceAll 64 and Prompt 128
// sum to 225. Without Prompt that is 97. 226 swaps MatchCase's 1 for WholeWord's 2.
TEST(SearchOptions, OneByteWithTheBitValuesOfEachOption)
{
    const std::pair<TSynSearchOption, int> bits[] = {
        {ssoMatchCase, 1},     {ssoWholeWord, 2}, {ssoBackwards, 4},   {ssoEntireScope, 8},
        {ssoSelectedOnly, 16}, {ssoReplace, 32},  {ssoReplaceAll, 64}, {ssoPrompt, 128},
    };
    for (const auto& [option, value] : bits)
        EXPECT_EQ(TSynSearchOptions{option}.Byte(), value);
    EXPECT_EQ(sizeof(TSynSearchOptions), 1u);
    const TSynSearchOptions replace{ssoReplace, ssoReplaceAll, ssoPrompt, ssoMatchCase};
    EXPECT_EQ(replace.Byte(), 225);
    EXPECT_EQ(replace.Without(ssoPrompt).Byte(), 97);
    EXPECT_TRUE(replace.Contains(ssoMatchCase));
    EXPECT_FALSE(replace.Contains(ssoWholeWord));
    EXPECT_EQ(TSynSearchOptions::FromByte(226), (TSynSearchOptions{ssoReplace, ssoReplaceAll, ssoPrompt, ssoWholeWord}));
}

struct TFindCase
{
    const char* Name;
    TEngineKind Engine;
    TSynSearchOptions Options;
    std::u16string Pattern;
    std::u16string Line;
    const char* Marks;
};

std::ostream& operator<<(std::ostream& out, const TFindCase& c) { return out << c.Name; }

// clang-format off
const TFindCase FindCases[] = {
    // Plain engine.
    {"plain_two_a_in_three_do_not_overlap", Plain, {}, u"aa", u"aaa", "1-3"},
    {"plain_two_a_in_four_give_two", Plain, {}, u"aa", u"aaaa", "1-3 3-5"},
    {"plain_caseless_by_default", Plain, {}, u"Word", u"word WORD wOrD", "1-5 6-10 11-15"},
    {"plain_match_case", Plain, {ssoMatchCase}, u"Word", u"word Word WORD", "6-10"},
    {"plain_no_match", Plain, {}, u"x", u"abc", ""},
    {"plain_empty_line", Plain, {}, u"x", u"", ""},
    {"plain_pattern_longer_than_line", Plain, {}, u"abcd", u"abc", ""},
    {"plain_is_literal_not_regex", Plain, {}, u"a.c", u"abc a.c", "5-8"},
    {"plain_caseless_greek", Plain, {}, u"σοφία", u"ΣΟΦΊΑ σοφία", "1-6 7-12"},
    {"plain_caseless_cyrillic", Plain, {}, u"мир", u"МИР Мир", "1-4 5-8"},
    {"plain_caseless_fullwidth_latin", Plain, {}, u"ａｂｃ", u"ＡＢＣ", "1-4"},
    {"plain_caseless_accented", Plain, {}, u"é", u"É é", "1-2 3-4"},
    {"plain_match_case_accented", Plain, {ssoMatchCase}, u"é", u"É é", "3-4"},
    {"plain_surrogate_pair_counts_two", Plain, {}, u"b", u"𠮷ab", "4-5"},
    {"plain_surrogate_pair_pattern", Plain, {}, u"𠮷", u"a𠮷𠮷", "2-4 4-6"},
    {"plain_caseless_deseret_surrogates", Plain, {}, u"𐐨", u"𐐀𐐨", "1-3 3-5"},
    {"plain_japanese", Plain, {}, u"日本", u"日本語と日本", "1-3 5-7"},
    {"plain_caseless_pair_inside_pattern", Plain, {}, u"a𐐨", u"A𐐀 a𐐨", "1-4 5-8"},
    {"plain_caseless_kelvin_sign_is_k", Plain, {}, u"k", u"\u212A", "1-2"},
    {"plain_caseless_retry_after_failed_candidate", Plain, {}, u"aab", u"AAAB", "2-5"},
    // Whole word: the separator set, around ASCII and Japanese.
    {"word_spaces", Plain, {ssoWholeWord}, u"cat", u"cat cats scat cat", "1-4 15-18"},
    {"word_underscore_belongs_to_words", Plain, {ssoWholeWord}, u"cat", u"cat_x x_cat", ""},
    {"word_digit_belongs_to_words", Plain, {ssoWholeWord}, u"cat", u"cat1 2cat", ""},
    {"word_ascii_punctuation_separates", Plain, {ssoWholeWord}, u"cat", u"(cat)-cat.cat,@cat[cat]`cat{cat}", "2-5 7-10 11-14 16-19 20-23 25-28 29-32"},
    {"word_section_degree_acute_separate", Plain, {ssoWholeWord}, u"cat", u"§cat°cat´", "2-5 6-9"},
    {"word_other_latin1_signs_do_not", Plain, {ssoWholeWord}, u"cat", u"«cat» ¶cat", ""},
    {"word_japanese_letters_join", Plain, {ssoWholeWord}, u"猫", u"猫が好き", ""},
    {"word_japanese_punctuation_joins", Plain, {ssoWholeWord}, u"猫", u"猫。", ""},
    {"word_japanese_between_spaces", Plain, {ssoWholeWord}, u"猫", u"犬 猫 鳥", "3-4"},
    {"word_japanese_after_ascii_letter", Plain, {ssoWholeWord}, u"猫", u"a猫", ""},
    {"word_tab_and_control_separate", Plain, {ssoWholeWord}, u"x", u"\tx\x01", "2-3"},
    {"word_skips_a_failed_candidate_by_one", Plain, {ssoWholeWord}, u"aa", u"aaa aa", "5-7"},
    {"word_line_edges", Plain, {ssoWholeWord}, u"ab", u"ab", "1-3"},
    // Regular expressions.
    {"regex_caseless_by_default", Regex, {}, u"w.rd", u"WORD word", "1-5 6-10"},
    {"regex_match_case", Regex, {ssoMatchCase}, u"w.rd", u"WORD word", "6-10"},
    {"regex_whole_word_has_no_effect", Regex, {ssoWholeWord}, u"cat", u"cats", "1-4"},
    {"regex_word_class_knows_japanese", Regex, {}, u"\\w+", u"日本語 abc_1", "1-4 5-10"},
    {"regex_boundary_knows_japanese", Regex, {}, u"\\bcat\\b", u"cat猫 cat", "6-9"},
    {"regex_digit_knows_fullwidth", Regex, {}, u"\\d+", u"１２3", "1-4"},
    {"regex_caseless_greek", Regex, {}, u"σοφία", u"ΣΟΦΊΑ", "1-6"},
    {"regex_caseless_deseret_surrogates", Regex, {}, u"𐐨", u"𐐀", "1-3"},
    {"regex_dot_takes_surrogate_pair_whole", Regex, {}, u"a.b", u"a𠮷b", "1-5"},
    {"regex_caret_at_line_start", Regex, {}, u"^a", u"aa", "1-2"},
    {"regex_dollar_at_line_end", Regex, {}, u"a$", u"aa", "2-3"},
    {"regex_named_group", Regex, {}, u"(?<y>\\d{4})年", u"2024年", "1-6"},
    // Empty matches advance the way PCRE2's global matching does.
    {"empty_caret", Regex, {}, u"^", u"abc", "1-1"},
    {"empty_caret_on_empty_line", Regex, {}, u"^", u"", "1-1"},
    {"empty_star", Regex, {}, u"x*", u"axb", "1-1 2-3 3-3 4-4"},
    {"empty_boundaries", Regex, {}, u"\\b", u"ab cd", "1-1 3-3 4-4 6-6"},
    {"empty_steps_over_surrogate_pair", Regex, {}, u"x*", u"𠮷", "1-1 3-3"},
    {"empty_lookahead", Regex, {}, u"(?=a)", u"aba", "1-1 3-3"},
};
// clang-format on

class FindAllTest : public testing::TestWithParam<TFindCase>
{
};

// The second identical call shows that FindAll starts afresh each time and carries nothing from
// the previous run.
TEST_P(FindAllTest, MarksOfOneLine)
{
    const TFindCase& c = GetParam();
    auto engine = MakeEngine(c.Engine);
    engine->SetOptions(c.Options);
    engine->SetPattern(c.Pattern);
    EXPECT_EQ(Marks(*engine, c.Line), c.Marks);
    // A second run on the same line gives the same (nothing is carried over).
    EXPECT_EQ(Marks(*engine, c.Line), c.Marks);
}

INSTANTIATE_TEST_SUITE_P(Engines, FindAllTest, testing::ValuesIn(FindCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Start is a 1-based column. End 0 means the end of the line, and a match whose end mark equals
// End is kept.
struct TRangeCase
{
    const char* Name;
    TEngineKind Engine;
    std::u16string Pattern;
    std::u16string Line;
    int Start;
    int End;
    const char* Marks;
};

std::ostream& operator<<(std::ostream& out, const TRangeCase& c) { return out << c.Name; }

// Matches are found on the whole line and then filtered. So "aa" in "aaa" from column 2 finds
// nothing: the only match starts at 1, and no new search begins at 2. A regex anchored with "^"
// likewise gets no match mid-line, while lookbehind still sees the text before Start.
const TRangeCase RangeCases[] = {
    {"range_from_caret_keeps_later", Plain, u"a", u"a a a", 2, 0, "3-4 5-6"},
    {"range_match_must_lie_wholly_inside", Plain, u"ab", u"abab", 2, 0, "3-5"},
    {"range_up_to_caret", Plain, u"a", u"a a a", 1, 4, "1-2 3-4"},
    {"range_keeps_the_whole_line_matches", Plain, u"aa", u"aaa", 2, 0, ""},
    {"range_regex_caret_not_found_mid_line", Regex, u"^a", u"aa", 2, 0, ""},
    {"range_regex_sees_text_before", Regex, u"(?<=x)a", u"xa", 2, 0, "2-3"},
};

class FindRangeTest : public testing::TestWithParam<TRangeCase>
{
};

TEST_P(FindRangeTest, KeepsMatchesInsideTheRange)
{
    const TRangeCase& c = GetParam();
    auto engine = MakeEngine(c.Engine);
    engine->SetPattern(c.Pattern);
    EXPECT_EQ(Marks(*engine, c.Line, c.Start, c.End), c.Marks);
}

INSTANTIATE_TEST_SUITE_P(Engines, FindRangeTest, testing::ValuesIn(RangeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TReplaceCase
{
    const char* Name;
    TEngineKind Engine;
    TSynSearchOptions Options;
    std::u16string Pattern;
    std::u16string Replacement;
    std::u16string Line;
    std::u16string Expected;
};

std::ostream& operator<<(std::ostream& out, const TReplaceCase& c) { return out << c.Name; }

// clang-format off
const TReplaceCase ReplaceCases[] = {
    {"plain_as_typed", Plain, {}, u"a", u"b", u"a a a", u"b b b"},
    {"plain_group_reference_is_literal", Plain, {}, u"12-34", u"$2-$1", u"12-34", u"$2-$1"},
    {"plain_backslash_n_is_literal", Plain, {}, u"a", u"x\\ny", u"a", u"x\\ny"},
    {"plain_empty_replacement_deletes", Plain, {}, u"a", u"", u"banana", u"bnn"},
    {"plain_inserted_text_not_matched_again", Plain, {}, u"a", u"aa", u"a a", u"aa aa"},
    {"regex_groups_by_number", Regex, {}, u"(\\d+)-(\\d+)", u"$2-$1", u"12-34", u"34-12"},
    {"regex_groups_in_braces", Regex, {}, u"(\\d+)", u"${1}0", u"7", u"70"},
    {"regex_groups_by_backslash", Regex, {}, u"(\\d+)-(\\d+)", u"\\2-\\1", u"12-34", u"34-12"},
    {"regex_groups_by_name", Regex, {}, u"(?<y>\\d{4})年(?<m>\\d+)月", u"${m}/${y}", u"2024年5月", u"5/2024"},
    {"regex_dollar_dollar", Regex, {}, u"a", u"$$", u"a", u"$"},
    {"regex_backslash_n_is_cr_lf", Regex, {}, u"-", u"x\\ny", u"a-b", u"ax\r\nyb"},
    {"regex_backslash_t_is_tab", Regex, {}, u",", u"\\t", u"a,b", u"a\tb"},
    {"regex_caseless_keeps_matched_text", Regex, {}, u"(a)", u"[$1]", u"A", u"[A]"},
    {"regex_group_sees_line_context", Regex, {}, u"(?<=(x))a", u"$1", u"xa", u"xx"},
    {"regex_each_match_once", Regex, {}, u"(\\d+)", u"[$1]", u"1", u"[1]"},
    {"regex_caret_prefixes_line_once", Regex, {}, u"^", u"> ", u"abc", u"> abc"},
    {"regex_caret_prefixes_empty_line", Regex, {}, u"^", u"> ", u"", u"> "},
    {"regex_star_with_empty_matches", Regex, {}, u"x*", u"-", u"axb", u"-a--b-"},
    {"regex_unmatched_group_is_empty", Regex, {}, u"(a)|b", u"[$1]", u"ab", u"[a][]"},
};
// clang-format on

class ReplaceTest : public testing::TestWithParam<TReplaceCase>
{
};

// Each case replaces every match of the line once. Plain replacements are taken literally. Regex
// replacements expand $n, ${n}, \n, ${name} and $$, write \n as CR LF, and leave an unmatched
// group empty.
TEST_P(ReplaceTest, EachMatchOfTheLineOnce)
{
    const TReplaceCase& c = GetParam();
    auto engine = MakeEngine(c.Engine);
    engine->SetOptions(c.Options);
    engine->SetPattern(c.Pattern);
    EXPECT_EQ(Utf8(ReplaceAll(*engine, c.Line, c.Replacement)), Utf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReplaceTest, testing::ValuesIn(ReplaceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The pattern is only compiled at the first FindAll, so SetPattern alone raises nothing. The
// offset 4 is the end of "(abc", where the parenthesis is still open.
TEST(RegexErrors, InvalidPatternFailsAtFirstMatchWithOffsetAndReason)
{
    TSynEditRegexSearch engine;
    engine.SetPattern(u"(abc");
    try {
        engine.FindAll(u"abc");
        FAIL() << "no error";
    } catch (const ESearchPatternError& e) {
        EXPECT_EQ(e.Offset(), 4u);
        EXPECT_EQ(std::string(e.what()), "オフセット 4 で正規表現にエラーがあります: " + e.Reason());
        EXPECT_NE(e.Reason().find("parenthesis"), std::string::npos) << e.Reason();
    }
    // An empty pattern is never compiled: no error, no match.
    engine.SetPattern(u"");
    // An empty pattern is never compiled, so FindAll returns 0 matches and raises no error.
    EXPECT_EQ(engine.FindAll(u"abc"), 0);
}

// "$2" names a group the one-group pattern lacks, and "${1" has no closing brace; both throw
// ESearchError from Replace.
TEST(RegexErrors, WrongReplacementTemplateIsASearchError)
{
    TSynEditRegexSearch engine;
    engine.SetPattern(u"(a)");
    ASSERT_EQ(engine.FindAll(u"a"), 1);
    EXPECT_THROW(engine.Replace(u"a", 0, u"$2"), ESearchError);
    EXPECT_THROW(engine.Replace(u"a", 0, u"${1"), ESearchError);
}

// Regression: a hostile pattern must not hold the window; it stops at the match limit.
TEST(RegexErrors, HostilePatternStopsAtTheLimit)
{
    // Each pattern nests quantifiers over a line that cannot end the way it requires, so matching
    // backtracks until the limit makes FindAll throw ESearchLimitError.
    const std::pair<const char16_t*, std::u16string> hostile[] = {
        {u"(a+)+$", std::u16string(5000, u'a') + u'b'},
        {u"^(x+x+)+y", std::u16string(40, u'x') + u" y"},
        {u"(\\w+\\s?)+$", std::u16string(30, u'w') + u" w w w w w w w w w w w w w w w w w w w w w w w w w!"},
    };
    for (const auto& [pattern, line] : hostile) {
        TSynEditRegexSearch engine;
        engine.SetPattern(pattern);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(engine.FindAll(line), ESearchLimitError) << Utf8(pattern);
        // Not a timing test: a bound far above the limit's cost, only to show no freeze.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
}

// Options set after the pattern still apply at the next FindAll: caseless finds both letters of
// "aA", and match case finds only the first.
TEST(RegexEngine, OptionsChangeRecompiles)
{
    TSynEditRegexSearch engine;
    engine.SetPattern(u"a");
    EXPECT_EQ(engine.FindAll(u"aA"), 2);
    engine.SetOptions({ssoMatchCase});
    EXPECT_EQ(engine.FindAll(u"aA"), 1);
}

TEST(RegexEngine, LoneSurrogatesDoNotStopTheSearch)
{
    TSynEditRegexSearch engine;
    engine.SetPattern(u"b");
    // The lone surrogates D800 and DC00 are one unit each, so the two 'b's are at columns 3 and 5.
    const char16_t line[] = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00), u'b'};
    EXPECT_EQ(Marks(engine, std::u16string_view(line, 5)), "3-4 5-6");
}

} // namespace
