// SPDX-License-Identifier: MIT
// The Markdown tokenizer, one line at a time: (line, state before) -> (tokens, state after).
#include "highlight/SynHighlighterMarkdown.h"
#include "highlight/TokenExpectation.h"

#include <gtest/gtest.h>

namespace {

// One table row: the line, the states before and after written "State.Length" as ExpectedState
// reads them, and the tokens written as ExpectedTokens reads them.
struct TLineCase
{
    const char* Name;
    std::u16string Line;
    const char* Before;
    const char* Tokens; // a tkUnknown range stands for its one-character tokens
    const char* After;
};

// gtest prints a parameter through this, so failures show the row's name rather than its bytes.
std::ostream& operator<<(std::ostream& out, const TLineCase& testCase) { return out << testCase.Name; }

// clang-format off
const TLineCase LineCases[] = {
    // Headings.
    {"heading_whole_line", u"# Title", "0.0", "tkHeader 0-7", "0.0"},
    {"heading_needs_space", u"#Title", "0.0", "tkUnknown 0-6", "0.0"},
    {"heading_needs_text_after_space", u"# ", "0.0", "tkUnknown 0-2", "0.0"},
    {"heading_seven_hashes", u"####### x", "0.0", "tkUnknown 0-9", "0.0"},
    {"heading_six_hashes", u"###### x", "0.0", "tkHeader 0-8", "0.0"},
    {"heading_three_spaces", u"   ## x", "0.0", "tkHeader 0-7", "0.0"},
    {"heading_four_spaces_is_code", u"    # x", "0.0", "tkCode 0-7", "0.0"},
    {"heading_hides_inline", u"# a **b** `c`", "0.0", "tkHeader 0-13", "0.0"},
    // Block quotes.
    {"quote_whole_line", u"> quote", "0.0", "tkBlockQuote 0-7", "0.0"},
    {"quote_alone_is_unknown", u">", "0.0", "tkUnknown 0-1", "0.0"},
    {"quote_after_spaces", u"      >x", "0.0", "tkBlockQuote 0-8", "0.0"},
    {"quote_wins_over_list", u"> - x", "0.0", "tkBlockQuote 0-5", "0.0"},
    // Lists.
    {"list_marker_then_inline", u"- item **bold** x", "0.0", "tkList 0-1, tkUnknown 1-7, tkEmphasis 7-15, tkUnknown 15-17", "0.0"},
    {"list_ordered", u"1. one", "0.0", "tkList 0-2, tkUnknown 2-6", "0.0"},
    {"list_ten_digits", u"1234567890. x", "0.0", "tkUnknown 0-13", "0.0"},
    {"list_nine_digits", u"123456789. x", "0.0", "tkList 0-10, tkUnknown 10-12", "0.0"},
    {"list_spaced_dashes", u"- - -", "0.0", "tkList 0-1, tkUnknown 1-5", "0.0"},
    {"list_plus_after_spaces", u"  + x", "0.0", "tkList 0-3, tkUnknown 3-5", "0.0"},
    {"list_needs_space", u"-x", "0.0", "tkUnknown 0-2", "0.0"},
    {"list_before_indented_code", u"    - x", "0.0", "tkList 0-5, tkUnknown 5-7", "0.0"},
    {"list_star_then_emphasis", u"* *a*", "0.0", "tkList 0-1, tkUnknown 1-2, tkEmphasis 2-5", "0.0"},
    // Underlines.
    {"setext_single_dash", u"-", "0.0", "tkHeader 0-1", "0.0"},
    {"setext_dashes", u"---", "0.0", "tkHeader 0-3", "0.0"},
    {"setext_equals_trailing_spaces", u"===  ", "0.0", "tkHeader 0-5", "0.0"},
    {"setext_mixed_is_unknown", u"=-", "0.0", "tkUnknown 0-2", "0.0"},
    {"setext_stars_are_not", u"***", "0.0", "tkUnknown 0-3", "0.0"},
    // Indented code.
    {"indented_tab", u"\t# x **y**", "0.0", "tkCode 0-10", "0.0"},
    {"indented_spaces_then_tab", u"   \tx", "0.0", "tkCode 0-5", "0.0"},
    {"indented_four_spaces", u"    x", "0.0", "tkCode 0-5", "0.0"},
    {"indented_four_spaces_fence_is_code", u"    ```", "0.0", "tkCode 0-7", "0.0"},
    // Fences opening.
    {"fence_opens_backticks", u"```python", "0.0", "tkCode 0-9", "1.3"},
    {"fence_opens_tildes_four", u"~~~~", "0.0", "tkCode 0-4", "2.4"},
    {"fence_opens_after_three_spaces", u"   ````` x y", "0.0", "tkCode 0-12", "1.5"},
    {"fence_opens_inline_backticks", u"```inline```", "0.0", "tkCode 0-12", "1.3"},
    {"fence_two_backticks_do_not_open", u"``", "0.0", "tkUnknown 0-2", "0.0"},
    {"fence_inside_quote_does_not_open", u"> ```", "0.0", "tkBlockQuote 0-5", "0.0"},
    {"fence_not_at_start", u"x ```", "0.0", "tkUnknown 0-5", "0.0"},
    // Inside a fenced block.
    {"fence_content_line", u"x = 1", "1.3", "tkCode 0-5", "1.3"},
    {"fence_content_heading_is_code", u"# not a heading", "1.3", "tkCode 0-15", "1.3"},
    {"fence_closes_longer_after_spaces", u"  ````", "1.3", "tkCode 0-6", "0.0"},
    {"fence_closes_same", u"```", "1.3", "tkCode 0-3", "0.0"},
    {"fence_shorter_does_not_close", u"~~~", "2.4", "tkCode 0-3", "2.4"},
    {"fence_other_kind_does_not_close", u"```", "2.4", "tkCode 0-3", "2.4"},
    {"fence_trailing_space_does_not_close", u"~~~~ ", "2.4", "tkCode 0-5", "2.4"},
    {"fence_longer_closes", u"~~~~~", "2.4", "tkCode 0-5", "0.0"},
    {"fence_four_spaces_does_not_close", u"    ```", "1.3", "tkCode 0-7", "1.3"},
    {"fence_info_does_not_close", u"```x", "1.3", "tkCode 0-4", "1.3"},
    {"fence_empty_line_inside", u"", "1.3", "", "1.3"},
    {"empty_line_outside", u"", "0.0", "", "0.0"},
    // Code spans.
    {"code_span_between_text", u"x ```inline``` y", "0.0", "tkUnknown 0-4, tkCode 4-12, tkUnknown 12-16", "0.0"},
    {"code_span_and_empty_pair", u"`code` and ``", "0.0", "tkCode 0-6, tkUnknown 6-13", "0.0"},
    {"code_span_japanese", u"a`日本`", "0.0", "tkUnknown 0-1, tkCode 1-5", "0.0"},
    {"code_span_unclosed", u"`abc", "0.0", "tkUnknown 0-4", "0.0"},
    // Strike-through.
    {"delete_double_and_single", u"a ~~del~~ b ~x~", "0.0", "tkUnknown 0-2, tkDelete 2-9, tkUnknown 9-12, tkDelete 12-15", "0.0"},
    {"delete_unbalanced_falls_back_to_single", u"~~a~", "0.0", "tkUnknown 0-1, tkDelete 1-4", "0.0"},
    // Emphasis with asterisks.
    {"emphasis_asterisks", u"*em* **st** ***bs*** **a*", "0.0",
     "tkEmphasis 0-4, tkUnknown 4-5, tkEmphasis 5-11, tkUnknown 11-12, tkEmphasis 12-20, tkUnknown 20-22, tkEmphasis 22-25", "0.0"},
    {"emphasis_asterisks_shortest", u"*a*b*", "0.0", "tkEmphasis 0-3, tkUnknown 3-5", "0.0"},
    // Emphasis with underscores and word boundaries.
    {"emphasis_underscores_words", u"snake_case_name _em_ __st__", "0.0", "tkUnknown 0-16, tkEmphasis 16-20, tkUnknown 20-21, tkEmphasis 21-27", "0.0"},
    {"emphasis_japanese_is_no_word", u"あ_x_い", "0.0", "tkUnknown 0-1, tkEmphasis 1-4, tkUnknown 4-5", "0.0"},
    {"emphasis_japanese_inside", u"日本_語_", "0.0", "tkUnknown 0-2, tkEmphasis 2-5", "0.0"},
    {"emphasis_word_before_underscore", u"a_b_ c", "0.0", "tkUnknown 0-6", "0.0"},
    {"emphasis_needs_boundary_after", u"_a_b", "0.0", "tkUnknown 0-4", "0.0"},
    {"emphasis_closing_can_hold_underscores", u"_a b_c d_", "0.0", "tkEmphasis 0-9", "0.0"},
    {"emphasis_three_underscores", u"___a___", "0.0", "tkEmphasis 0-7", "0.0"},
    {"emphasis_four_underscores_never", u"____a____", "0.0", "tkUnknown 0-9", "0.0"},
    {"emphasis_longer_closing_run", u"_a__ b", "0.0", "tkEmphasis 0-4, tkUnknown 4-6", "0.0"},
    // URLs.
    {"url_parenthesis_rule", u"see https://a.b/c_(d)) and (https://e.f/g)", "0.0",
     "tkUnknown 0-4, tkLink 4-21, tkUnknown 21-28, tkLink 28-41, tkUnknown 41-42", "0.0"},
    {"url_balanced_parentheses_kept", u"http://x.y/(a)", "0.0", "tkLink 0-14", "0.0"},
    {"url_two_closing_dropped", u"http://x.y/a))", "0.0", "tkLink 0-12, tkUnknown 12-14", "0.0"},
    {"url_only_trailing_parentheses_dropped", u"http://a/b)c)", "0.0", "tkLink 0-12, tkUnknown 12-13", "0.0"},
    {"url_scheme_upper_case", u"HTTPS://A.B/C", "0.0", "tkLink 0-13", "0.0"},
    {"url_scheme_mixed_case", u"Http://Example.COM/Path", "0.0", "tkLink 0-23", "0.0"},
    {"url_inside_word", u"xhttp://a", "0.0", "tkUnknown 0-1, tkLink 1-9", "0.0"},
    {"url_needs_a_character", u"http:// x", "0.0", "tkUnknown 0-9", "0.0"},
    {"url_other_scheme", u"ftp://a.b", "0.0", "tkUnknown 0-9", "0.0"},
    {"url_stops_at_japanese", u"https://a.jp/日本", "0.0", "tkLink 0-13, tkUnknown 13-15", "0.0"},
    {"url_kelvin_sign_lowers_to_k", u"http://\u212A", "0.0", "tkLink 0-8", "0.0"},
    // Wiki links.
    {"wiki_links", u"[[wiki link]] and [[a]]b]]", "0.0", "tkLink 0-13, tkUnknown 13-18, tkLink 18-23, tkUnknown 23-26", "0.0"},
    {"wiki_needs_content", u"[[]] x", "0.0", "tkUnknown 0-6", "0.0"},
    {"wiki_unclosed", u"[[[[a]", "0.0", "tkUnknown 0-6", "0.0"},
    // Order of trial.
    {"order_block_only_at_start", u"a # b > c - d", "0.0", "tkUnknown 0-13", "0.0"},
    {"order_heading_before_list", u"# - x", "0.0", "tkHeader 0-5", "0.0"},
    {"order_setext_before_fence_check", u"--- ", "0.0", "tkHeader 0-4", "0.0"},
    {"order_code_span_before_emphasis", u"`*a*`", "0.0", "tkCode 0-5", "0.0"},
    {"order_emphasis_before_url", u"*http://a*", "0.0", "tkEmphasis 0-10", "0.0"},
    // UTF-16: characters outside the Basic Multilingual Plane and lone surrogates.
    {"utf16_pair_in_code_span", u"`😀`", "0.0", "tkCode 0-4", "0.0"},
    {"utf16_pair_is_two_unknown_tokens", u"😀**a**", "0.0", "tkUnknown 0-2, tkEmphasis 2-7", "0.0"},
    {"utf16_lone_high_surrogate", u"\xD800**a**", "0.0", "tkUnknown 0-1, tkEmphasis 1-6", "0.0"},
    {"utf16_lone_low_surrogate_in_span", u"`\xDC00`", "0.0", "tkCode 0-3", "0.0"},
    {"utf16_lone_surrogate_in_emphasis", u"_\xD800_", "0.0", "tkEmphasis 0-3", "0.0"},
    {"utf16_lone_surrogate_heading", u"# \xDBFF", "0.0", "tkHeader 0-3", "0.0"},
    {"utf16_lone_surrogate_fence_info", u"```\xD800", "0.0", "tkCode 0-4", "1.3"},
    // Unicode line breaks inside the line: "." stops at them, "$" matches before a final one.
    {"break_final_ends_heading_early", u"# a\u2028", "0.0", "tkHeader 0-3, tkUnknown 3-4", "0.0"},
    {"break_inside_spoils_heading", u"# a\u2028b", "0.0", "tkUnknown 0-5", "0.0"},
    {"break_stops_emphasis", u"_a\u2028b_", "0.0", "tkUnknown 0-5", "0.0"},
    {"break_stops_wiki", u"[[a\x0b]]", "0.0", "tkUnknown 0-6", "0.0"},
    {"break_inside_code_span_allowed", u"`a\u2029b`", "0.0", "tkCode 0-5", "0.0"},
};
// clang-format on

class TokenizeLineTest : public ::testing::TestWithParam<TLineCase>
{
};

// Each row is tokenized from its own state before. Both token lists go through Describe, so
// "tkUnknown 2-6" in "list_ordered" is checked as four one-unit tokens, and a mismatch prints both
// lists in full.
TEST_P(TokenizeLineTest, TokensAndStateAfter)
{
    const TLineCase& testCase = GetParam();
    // A fresh highlighter per row, so no state is carried from one row to the next.
    TSynMarkdownSyn syn;
    std::vector<TToken> tokens;
    const TRangeInfo after = TokenizeLine(syn, testCase.Line, ExpectedState(testCase.Before), tokens);
    // Rows such as "delete_unbalanced_falls_back_to_single" rest on matches starting exactly at
    // the position. In "~~a~" no strike-through starts at 0, so unit 0 is unknown text and "~a~"
    // from 1 is the token.
    EXPECT_EQ(Describe(tokens), Describe(ExpectedTokens(testCase.Tokens)));
    // The state after is compared as text in the same "State.Length" form, e.g. "1.3" after
    // "```python" opens a backtick fence of three.
    EXPECT_EQ(Describe(after), testCase.After);
}

// Row names become test names, which gtest accepts only with letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, TokenizeLineTest, ::testing::ValuesIn(LineCases),
                         [](const ::testing::TestParamInfo<TLineCase>& info) { return std::string(info.param.Name); });

// Drives the highlighter the way an editor does: reset the state, set a line, then read the
// current token and call Next until GetEol turns true.
TEST(SynMarkdownSyn, StepsAsAnEditorDrivesThem)
{
    TSynMarkdownSyn syn;
    syn.ResetRange();
    // "Http" matches as a URL only because matching runs on a lower-cased copy of the line.
    syn.SetLine(u"Http://A.b x");
    ASSERT_FALSE(syn.GetEol());
    EXPECT_EQ(syn.GetTokenID(), TtkTokenKind::tkLink);
    EXPECT_EQ(syn.GetTokenKind(), 6);
    EXPECT_EQ(syn.GetTokenPos(), 0u);
    // The token text is the line as given, not its lower-cased copy.
    EXPECT_EQ(syn.GetToken(), u"Http://A.b");
    // The link token's attribute must be the very object LinkAttri returns, compared by address.
    EXPECT_EQ(syn.GetTokenAttribute(), &syn.LinkAttri());
    syn.Next();
    EXPECT_EQ(syn.GetToken(), u" ");
    EXPECT_EQ(syn.GetTokenAttribute()->Name(), "Text");
    syn.Next();
    EXPECT_EQ(syn.GetToken(), u"x");
    syn.Next();
    // The line gave three tokens, so the third Next reaches the end.
    EXPECT_TRUE(syn.GetEol());
    // Further steps at the end of the line change nothing.
    syn.Next();
    EXPECT_TRUE(syn.GetEol());
    // No fence opened on this line, so the range stays zero.
    EXPECT_EQ(syn.GetRange(), 0u);
}

// GetRange packs the state into one integer, State in the low 16 bits and Length from bit 16 up.
// Six tildes give 2 | 6 << 16, which is 393218, and SetRange unpacks 1 | 3 << 16 back into {1, 3}.
TEST(SynMarkdownSyn, RangeIsOnePointerSizedValue)
{
    TSynMarkdownSyn syn;
    syn.SetLine(u"~~~~~~");
    EXPECT_EQ(syn.GetRange(), std::uintptr_t(2 | (6 << 16)));
    syn.SetRange(std::uintptr_t(1 | (3 << 16)));
    EXPECT_EQ(syn.Range(), (TRangeInfo{1, 3}));
    syn.ResetRange();
    EXPECT_EQ(syn.GetRange(), 0u);
}

// An opening run of 65539 backticks leaves Length 3, the low 16 bits of 65539, so a plain
// three-backtick line then closes the fence.
TEST(SynMarkdownSyn, FenceLengthIsKeptInSixteenBits)
{
    TSynMarkdownSyn syn;
    std::vector<TToken> tokens;
    const std::u16string fence(65536 + 3, u'`');
    const TRangeInfo inside = TokenizeLine(syn, fence, {}, tokens);
    EXPECT_EQ(Describe(inside), "1.3");
    EXPECT_EQ(Describe(TokenizeLine(syn, u"```", inside, tokens)), "0.0");
}

// Checks each highlighter attribute: its place in Attributes, its names and its colour, and that
// none has a background or a font style; only Text has no foreground.
TEST(SynMarkdownSyn, AttributeTable)
{
    TSynMarkdownSyn syn;
    struct TRow
    {
        TtkTokenKind Kind;
        const char* Name;
        const char* FriendlyName;
        std::optional<TColorRef> Foreground;
    };
    // Rows must follow the order of Attributes, since row i is compared with all[i].
    const TRow rows[] = {
        {TtkTokenKind::tkBlockQuote, "BlockQuote", "Block Quote", RGBColor(105, 105, 105)},
        {TtkTokenKind::tkCode, "Code", "Code", RGBColor(178, 34, 34)},
        {TtkTokenKind::tkDelete, "Delete", "Delete", RGBColor(105, 105, 105)},
        {TtkTokenKind::tkEmphasis, "Emphasis", "Emphasis", RGBColor(255, 20, 147)},
        {TtkTokenKind::tkHeader, "Heading", "Heading", RGBColor(0, 0, 205)},
        {TtkTokenKind::tkLink, "Link", "Link", RGBColor(0, 0, 255)},
        {TtkTokenKind::tkList, "List", "List", RGBColor(255, 20, 147)},
        {TtkTokenKind::tkSpace, "Space", "Space", RGBColor(100, 149, 237)},
        {TtkTokenKind::tkUnknown, "Text", "Text", std::nullopt},
    };
    const auto all = syn.Attributes();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].Name);
        TSynHighlighterAttributes* attri = syn.AttributeOf(rows[i].Kind);
        ASSERT_NE(attri, nullptr);
        EXPECT_EQ(attri, all[i]);
        EXPECT_EQ(attri->Name(), rows[i].Name);
        EXPECT_EQ(attri->FriendlyName(), rows[i].FriendlyName);
        EXPECT_EQ(attri->Foreground, rows[i].Foreground);
        EXPECT_FALSE(attri->Background);
        EXPECT_EQ(attri->Style, TFontStyles{});
    }
    // A kind value outside the known kinds gives no attribute rather than a default one.
    EXPECT_EQ(syn.AttributeOf(TtkTokenKind(200)), nullptr);
    EXPECT_EQ(syn.GetDefaultAttribute(4), &syn.SpaceAttri());
    EXPECT_EQ(syn.GetDefaultAttribute(0), nullptr);
    // RGBColor puts red in the lowest byte and blue in the third: (0, 0, 205) is 0x00CD0000, 205
    // being 0xCD.
    EXPECT_EQ(RGBColor(0, 0, 205), 0x00CD0000u);
    // The language name and bracket list are static, read without an instance.
    EXPECT_EQ(TSynMarkdownSyn::GetLanguageName(), "Markdown");
    EXPECT_EQ(TSynMarkdownSyn::Brackets, "<>()[]{}");
}

} // namespace
