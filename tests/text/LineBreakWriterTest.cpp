// SPDX-License-Identifier: MIT
#include "text/LineBreakWriter.h"

#include "text/Bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TWriterRow
{
    const char* Name;
    std::vector<std::u16string> Pieces;
    std::u16string Expected;
};

void PrintTo(const TWriterRow& row, std::ostream* out)
{
    *out << row.Name;
}

const TWriterRow WriterRows[] = {
    {"nothing", {}, u""},
    {"empty pieces", {u"", u""}, u""},
    {"line without break", {u"abc"}, u"abc\r\n"},
    {"CR LF kept", {u"a\r\nb\r\n"}, u"a\r\nb\r\n"},
    {"lone CR and lone LF", {u"a\rb\nc"}, u"a\r\nb\r\nc\r\n"},
    {"LF CR is two breaks", {u"a\n\rb"}, u"a\r\n\r\nb\r\n"},
    {"only breaks", {u"\n\r\r\n\n"}, u"\r\n\r\n\r\n\r\n"},
    {"CR LF split between pieces", {u"a\r", u"\nb"}, u"a\r\nb\r\n"},
    {"CR then CR across pieces", {u"a\r", u"\rb"}, u"a\r\n\r\nb\r\n"},
    {"CR then empty piece then LF", {u"a\r", u"", u"\nb"}, u"a\r\nb\r\n"},
    {"LF at the start of a piece after text", {u"a", u"\nb"}, u"a\r\nb\r\n"},
    {"CR at the very end", {u"a\r"}, u"a\r\n"},
    {"break at the end starts no line", {u"a\n"}, u"a\r\n"},
    {"other controls are text", {u"a\v\f\u2028b"}, u"a\v\f\u2028b\r\n"},
};

class LineBreakWriterTest : public testing::TestWithParam<TWriterRow>
{
};

TEST_P(LineBreakWriterTest, MakesBreaksUniform)
{
    // The size guess is 0, so the writer has to grow from nothing.
    TLineBreakWriter writer(0);
    for (const std::u16string& piece : GetParam().Pieces)
        writer.Append(piece.data(), qsizetype(piece.size()));
    EXPECT_EQ(writer.Finish().toStdU16String(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LineBreakWriterTest, testing::ValuesIn(WriterRows),
                         [](const auto& info) { return TestName(info.param.Name); });

// Breaks and other control codes at every position of the four-unit steps of the run search.
TEST(LineBreakWriterRuns, FindsBreaksAtEveryOffset)
{
    // n from 0 to 12 moves the LF, the tab, the 0x01 and the CR across every offset within the
    // four-unit steps. The tab and 0x01 must be copied unchanged.
    for (std::size_t n = 0; n < 13; ++n) {
        const std::u16string a(n, u'a');
        const std::u16string b(n, u'b');
        const std::u16string piece = a + u"\n" + b + u"\t\x01\r" + a;
        TLineBreakWriter writer(0);
        writer.Append(piece.data(), qsizetype(piece.size()));
        SCOPED_TRACE(n);
        // With n = 0 the piece ends in the CR, which gives one CR LF and no further line.
        EXPECT_EQ(writer.Finish().toStdU16String(), a + u"\r\n" + b + u"\t\x01\r\n" + a + (n ? u"\r\n" : u""));
    }
}

// A text far longer than the guess, where every break doubles: the text grows as needed.
TEST(LineBreakWriterGrowth, GrowsPastTheGuess)
{
    // The guess of 16 is far below the 200000 units that the 100000 LFs become.
    TLineBreakWriter writer(16);
    const std::u16string piece(100000, u'\n');
    writer.Append(piece.data(), qsizetype(piece.size()));
    // Reserve(3) hands out room for up to three units. Commit with the cursor moved one place
    // keeps only the 'x'.
    char16_t* cursor = writer.Reserve(3);
    *cursor++ = u'x';
    writer.Commit(cursor);
    const QString text = writer.Finish();
    // 200000 units of breaks, plus 'x', plus its closing CR LF gives 200003 units and 100001 CR LF
    // pairs.
    ASSERT_EQ(text.size(), 200003);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 100001);
    EXPECT_EQ(text.at(200000), u'x');
}

} // namespace
