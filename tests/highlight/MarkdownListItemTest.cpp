// SPDX-License-Identifier: MIT
// Enter at the end of a Markdown list item: which lines continue a list, with which prefix, and
// which end it.
#include "highlight/MarkdownListItem.h"

#include <gtest/gtest.h>

namespace {

constexpr auto None = TListContinuation::lcNone;
constexpr auto Continue = TListContinuation::lcContinue;
constexpr auto End = TListContinuation::lcEnd;

// One row of the table: the line typed before Enter, the kind expected back and the prefix
// expected for the new line. Prefix defaults to empty, so None and End rows leave it out and still
// check that no prefix comes back.
struct TCase
{
    const char* Name;
    const char16_t* Line;
    TListContinuation::TKind Kind;
    const char16_t* Prefix = u"";
};

TEST(MarkdownListItemTest, EnterAtTheEndOfALine)
{
    // Numbered rows show the marker counting up and widening when it carries: "9." gives "10.",
    // and nine nines give the ten-digit "1000000000." even though a ten-digit marker typed on a
    // line gives None. Zero padding keeps the width, so "007." gives "008." and "09." gives "10.".
    // A ticked box continues as an open one, and blanks after the marker or box are copied as
    // typed. An ideographic space counts as a blank at the end of the text but not right after the
    // marker.
    const TCase cases[] = {
        {"nominal: dash", u"- milk", Continue, u"- "},
        {"nominal: star", u"* milk", Continue, u"* "},
        {"nominal: plus", u"+ milk", Continue, u"+ "},
        {"nominal: number counts up", u"1. milk", Continue, u"2. "},
        {"nominal: number carries over a digit", u"9. milk", Continue, u"10. "},
        {"nominal: a leading zero keeps the width", u"09. milk", Continue, u"10. "},
        {"nominal: leading zeros keep the width", u"007. milk", Continue, u"008. "},
        {"nominal: open task", u"- [ ] milk", Continue, u"- [ ] "},
        {"nominal: a ticked task gives an open one", u"- [x] milk", Continue, u"- [ ] "},
        {"nominal: upper-case tick", u"* [X] milk", Continue, u"* [ ] "},
        {"nominal: numbered task", u"3. [ ] milk", Continue, u"4. [ ] "},
        {"nominal: the blanks after the marker are kept", u"-   milk", Continue, u"-   "},
        {"nominal: the blanks after the box are kept", u"- [ ]  milk", Continue, u"- [ ]  "},
        {"nested: two blanks", u"  - milk", Continue, u"  - "},
        {"nested: four blanks, numbered", u"    12. milk", Continue, u"    13. "},
        {"nested: a tab", u"\t- milk", Continue, u"\t- "},
        {"CJK: Japanese item", u"- 牛乳を買う", Continue, u"- "},
        {"CJK: nested numbered item", u"  2. 日本語のメモ", Continue, u"  3. "},
        {"CJK: task", u"- [ ] 会議の準備", Continue, u"- [ ] "},
        {"CJK: item ending in an ideographic space", u"- 牛乳\u3000", Continue, u"- "},
        {"end: empty dash item", u"- ", End},
        {"end: empty item with trailing blanks", u"-    ", End},
        {"end: empty nested item", u"    - ", End},
        {"end: empty numbered item", u"5. ", End},
        {"end: empty task", u"- [ ] ", End},
        {"end: empty task without its blank", u"- [ ]", End},
        {"end: empty ticked task", u"- [x]  ", End},
        {"none: plain text", u"milk", None},
        {"none: empty line", u"", None},
        {"none: blanks only", u"   ", None},
        {"none: dash without a blank", u"-milk", None},
        {"none: a lone dash", u"-", None},
        {"none: number without a dot", u"1 milk", None},
        {"none: number with a parenthesis", u"1) milk", None},
        {"none: ten digits", u"1234567890. milk", None},
        {"none: a date", u"2024.05.01", None},
        {"none: a full-width dash", u"－ 牛乳", None},
        {"none: an ideographic space after the marker", u"-\u3000牛乳", None},
        {"none: a block quote", u"> - milk", None},
        {"none: a heading", u"# 1. milk", None},
        {"none: thematic break of dashes", u"- - -", None},
        {"none: thematic break of stars", u"* * * *", None},
        {"task box that is text", u"- [ ]milk", Continue, u"- "},
        {"nine digits", u"999999999. milk", Continue, u"1000000000. "},
    };
    // SCOPED_TRACE puts the row's name into every failure message, so a failing row can be found
    // without counting rows.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // QStringView only views the char16_t literal for the call; the literal outlives it
        // because it is static text.
        const TListContinuation got = ContinueListItem(QStringView(c.Line));
        EXPECT_EQ(got.Kind, c.Kind);
        EXPECT_EQ(got.Prefix, QString::fromUtf16(c.Prefix));
    }
}

} // namespace
