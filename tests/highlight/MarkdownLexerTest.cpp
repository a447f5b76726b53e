// SPDX-License-Identifier: MIT
// The QScintilla adapter on its own editor: styles and colours, UTF-16 to UTF-8 positions, the
// line states after edits, and colouring only what the editor asks for.
#include "highlight/SynHighlighterMarkdown.h"

#include <Qsci/qsciscintilla.h>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace {

using Sci = QsciScintillaBase;

class MarkdownLexerTest : public ::testing::Test
{
protected:
    MarkdownLexerTest()
    {
        FEditor.setUtf8(true);
        FLexer = new TSynMarkdownLexer(&FEditor);
        FEditor.setLexer(FLexer);
    }

    long Send(unsigned Message, unsigned long W = 0, long L = 0) { return FEditor.SendScintilla(Message, W, L); }
    long Length() { return Send(Sci::SCI_GETLENGTH); }
    // What the editor does before it paints up to Position.
    void EnsureStyledTo(long Position) { Send(Sci::SCI_COLOURISE, (unsigned long)Length(), Position); }
    void EnsureStyledToEnd() { EnsureStyledTo(Length()); }

    // The style of every byte of the document, and the expected one from tokenizing the whole
    // text line by line with the core tokenizer.
    std::string Styles()
    {
        std::string s;
        for (long p = 0; p < Length(); ++p)
            s += char('0' + Send(Sci::SCI_GETSTYLEAT, (unsigned long)p));
        return s;
    }
    std::string ExpectedStyles(std::vector<long>* States = nullptr)
    {
        const QStringList Lines = FEditor.text().split(u'\n');
        TSynMarkdownSyn Syn;
        std::vector<TToken> Tokens;
        TRangeInfo State;
        std::string s;
        for (qsizetype i = 0; i < Lines.size(); ++i) {
            const QString& Line = Lines[i];
            State = TokenizeLine(Syn, std::u16string_view(reinterpret_cast<const char16_t*>(Line.utf16()), Line.size()),
                                 State, Tokens);
            if (States)
                States->push_back(long(State.ToPointer()));
            // Byte offset of each unit's character; the second unit of a surrogate pair counts
            // as the character's end.
            std::vector<int> ByteOf{0};
            for (qsizetype u = 0; u < Line.size(); ++u) {
                const char16_t c = Line[u].unicode();
                const bool Pair = QChar::isHighSurrogate(c) && u + 1 < Line.size() && Line[u + 1].isLowSurrogate();
                ByteOf.push_back(ByteOf.back() + (Pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3));
                if (Pair)
                    ByteOf.push_back(ByteOf.back()), ++u;
            }
            for (const TToken& t : Tokens)
                s.append(std::size_t(ByteOf[t.Start + t.Length] - ByteOf[t.Start]), char('0' + int(t.Kind)));
            if (i + 1 < Lines.size())
                s += '0';
        }
        return s;
    }
    std::vector<long> LineStates()
    {
        std::vector<long> v;
        for (long i = 0; i < Send(Sci::SCI_GETLINECOUNT); ++i)
            v.push_back(Send(Sci::SCI_GETLINESTATE, (unsigned long)i));
        return v;
    }

    QsciScintilla FEditor;
    TSynMarkdownLexer* FLexer = nullptr;
};

TEST_F(MarkdownLexerTest, OneStylePerKindWithTheAttributeTable)
{
    struct TRow
    {
        TtkTokenKind Kind;
        TColorRef Foreground;
        const char* Description;
    };
    const TRow Rows[] = {
        {TtkTokenKind::tkBlockQuote, RGBColor(105, 105, 105), "Block Quote"},
        {TtkTokenKind::tkCode, RGBColor(178, 34, 34), "Code"},
        {TtkTokenKind::tkDelete, RGBColor(105, 105, 105), "Delete"},
        {TtkTokenKind::tkEmphasis, RGBColor(255, 20, 147), "Emphasis"},
        {TtkTokenKind::tkHeader, RGBColor(0, 0, 205), "Heading"},
        {TtkTokenKind::tkLink, RGBColor(0, 0, 255), "Link"},
        {TtkTokenKind::tkList, RGBColor(255, 20, 147), "List"},
        {TtkTokenKind::tkSpace, RGBColor(100, 149, 237), "Space"},
    };
    const long Paper = Send(Sci::SCI_STYLEGETBACK, 0);
    for (const TRow& Row : Rows) {
        const int Style = TSynMarkdownLexer::StyleOf(Row.Kind);
        SCOPED_TRACE(Row.Description);
        EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, (unsigned long)Style), long(Row.Foreground));
        EXPECT_EQ(Send(Sci::SCI_STYLEGETBACK, (unsigned long)Style), Paper);
        EXPECT_EQ(FLexer->description(Style), QString::fromUtf8(Row.Description));
        EXPECT_EQ(Send(Sci::SCI_STYLEGETUNDERLINE, (unsigned long)Style) != 0, Row.Kind == TtkTokenKind::tkLink);
        EXPECT_EQ(FLexer->font(Style).bold(), Row.Kind == TtkTokenKind::tkHeader);
    }
    EXPECT_EQ(FLexer->description(0), "Text");
    EXPECT_TRUE(FLexer->description(9).isEmpty());
    EXPECT_EQ(TSynMarkdownLexer::Brackets, "<>()[]{}");
}

TEST_F(MarkdownLexerTest, SettersReachTheEditor)
{
    FLexer->SetHeadingColor(QColor(1, 2, 3));
    FLexer->SetForeground(TtkTokenKind::tkCode, RGBColor(4, 5, 6));
    FLexer->SetSpaceColor(QColor(7, 8, 9));
    FLexer->SetTextColor(QColor(10, 11, 12));
    FLexer->SetPaperColor(QColor(13, 14, 15));
    QFont Font = FLexer->EditorFont();
    Font.setPointSize(17);
    FLexer->SetEditorFont(Font);
    EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, 5), long(RGBColor(1, 2, 3)));
    EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, 2), long(RGBColor(4, 5, 6)));
    EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, 0), long(RGBColor(10, 11, 12)));
    EXPECT_EQ(FLexer->SpaceColor(), QColor(7, 8, 9));
    EXPECT_EQ(FLexer->HeadingColor(), QColor(1, 2, 3));
    for (const unsigned long Style : {0UL, 5UL, 6UL, static_cast<unsigned long>(Sci::STYLE_DEFAULT)}) {
        EXPECT_EQ(Send(Sci::SCI_STYLEGETBACK, Style), long(RGBColor(13, 14, 15))) << Style;
        EXPECT_EQ(Send(Sci::SCI_STYLEGETSIZE, Style), 17) << Style;
    }
    // Heading stays bold and Link underlined under a new font.
    EXPECT_TRUE(FLexer->font(5).bold());
    EXPECT_FALSE(FLexer->font(0).bold());
    EXPECT_NE(Send(Sci::SCI_STYLEGETUNDERLINE, 6), 0);
}

TEST_F(MarkdownLexerTest, Utf16TokensMapToUtf8Bytes)
{
    FEditor.setText(QString::fromUtf8("# 見出し😀\n"
                                      "日本語 **強調** と `コード` 😀😀 _あ_ ~~消~~\n"
                                      "𠮷野家 https://例.jp/a(b) [[リンク😀]] 終わり\n"
                                      "```\n"
                                      "コード😀\n"
                                      "```\n"
                                      "> 引用\n"
                                      "- 項目 *a*😀"));
    EnsureStyledToEnd();
    std::vector<long> States;
    EXPECT_EQ(Styles(), ExpectedStyles(&States));
    EXPECT_EQ(LineStates(), States);
    // Spot checks: the heading covers its emoji's four bytes; a code span's last backtick.
    EXPECT_EQ(Send(Sci::SCI_GETSTYLEAT, 2 + 9 + 3), 5);
}

TEST_F(MarkdownLexerTest, LineBreaksOfEveryKind)
{
    FEditor.setText("```\r\nx\r```\n# a\r\n");
    EnsureStyledToEnd();
    EXPECT_EQ(LineStates(), (std::vector<long>{1 | (3 << 16), 1 | (3 << 16), 0, 0, 0}));
    EXPECT_EQ(Send(Sci::SCI_GETSTYLEAT, 3), 0); // the CR of the first line
    EXPECT_EQ(Send(Sci::SCI_GETSTYLEAT, 5), 2); // x
    EXPECT_EQ(Send(Sci::SCI_GETSTYLEAT, 11), 5); // #
}

TEST_F(MarkdownLexerTest, TypingAFenceRecoloursTheLinesBelowAndDeletingItRecoloursThemBack)
{
    QString Text;
    for (int i = 0; i < 1000; ++i)
        Text += QString("line %1 **bold** text\n").arg(i);
    FEditor.setText(Text);
    EnsureStyledToEnd();
    const std::string Before = Styles();
    ASSERT_EQ(Before, ExpectedStyles());
    const long LineOne = Send(Sci::SCI_POSITIONFROMLINE, 1);
    const long BoldOnLineOne = LineOne + 7;
    ASSERT_EQ(Send(Sci::SCI_GETSTYLEAT, (unsigned long)BoldOnLineOne), 4);

    // Type "```" and Enter at the start of the first line.
    FEditor.setCursorPosition(0, 0);
    QTest::keyClicks(&FEditor, "```");
    QTest::keyClick(&FEditor, Qt::Key_Return);
    EnsureStyledToEnd();
    EXPECT_EQ(Styles(), ExpectedStyles());
    for (long Line = 1; Line <= 1000; Line += 111)
        EXPECT_EQ(Send(Sci::SCI_GETSTYLEAT, (unsigned long)Send(Sci::SCI_POSITIONFROMLINE, (unsigned long)Line) + 7), 2)
            << "line " << Line;
    EXPECT_EQ(Send(Sci::SCI_GETLINESTATE, 1000), long(1 | (3 << 16)));

    // Delete it again.
    FEditor.setCursorPosition(1, 0);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&FEditor, Qt::Key_Backspace);
    EnsureStyledToEnd();
    EXPECT_EQ(Styles(), Before);
    EXPECT_EQ(Send(Sci::SCI_GETLINESTATE, 1000), 0);
}

TEST_F(MarkdownLexerTest, AnEditThatKeepsTheStateStopsAtTheNextLine)
{
    QString Text;
    for (int i = 0; i < 1000; ++i)
        Text += QString("line %1 _em_\n").arg(i);
    FEditor.setText(Text);
    EnsureStyledToEnd();
    const std::size_t Before = FLexer->TokenizedLineCount();
    FEditor.setCursorPosition(500, 0);
    QTest::keyClicks(&FEditor, "*x*");
    EnsureStyledToEnd();
    // The edited line, and the next one whose state comes out as before.
    EXPECT_EQ(FLexer->TokenizedLineCount() - Before, 2u);
    EXPECT_EQ(Send(Sci::SCI_GETENDSTYLED), Length());
    EXPECT_EQ(Styles(), ExpectedStyles());
}

TEST_F(MarkdownLexerTest, TypingOnTheFirstScreenOfANewTextStopsAtTheNextLine)
{
    QString Text;
    for (int i = 0; i < 1000; ++i)
        Text += QString("line %1 `c`\n").arg(i);
    FEditor.setText(Text);
    const long ScreenEnd = Send(Sci::SCI_POSITIONFROMLINE, 50);
    EnsureStyledTo(ScreenEnd);
    const std::size_t Before = FLexer->TokenizedLineCount();
    FEditor.setCursorPosition(5, 0);
    QTest::keyClicks(&FEditor, "x");
    EnsureStyledTo(ScreenEnd);
    EXPECT_EQ(FLexer->TokenizedLineCount() - Before, 2u);
    EXPECT_LT(Send(Sci::SCI_GETENDSTYLED), Send(Sci::SCI_POSITIONFROMLINE, 52));
}

// Random edits, each followed by colouring part of the text as a scrolled editor would, and now
// and then all of it: the styles and line states must equal those of a fresh tokenization. This
// covers line states that Scintilla copies into inserted lines and removes with deleted ones.
TEST_F(MarkdownLexerTest, RandomEditsKeepStylesAndStatesExact)
{
    const char* Snippets[] = {"```", "~~~~", "\n", "\n```\n", "x", " **a** ", "# h", "\n\n", "`", "~~~\n", "_b_", "あ😀"};
    QString Text;
    for (int i = 0; i < 120; ++i)
        Text += (i % 17 == 3) ? "```\n" : (i % 23 == 5 ? "~~~\n" : QString("text %1 *e*\n").arg(i));
    for (const unsigned Seed : {7u, 11u, 23u}) {
        SCOPED_TRACE(Seed);
        FEditor.setText(Text);
        std::mt19937 Random(Seed);
        for (int Step = 0; Step < 400; ++Step) {
            const long Size = Length();
            long Position = long(Random() % std::uint32_t(Size + 1));
            // Keep to character boundaries.
            Position = Send(Sci::SCI_POSITIONBEFORE, (unsigned long)Send(Sci::SCI_POSITIONAFTER, (unsigned long)Position));
            if (Random() % 3 == 0 && Size > 0) {
                const long To = Send(Sci::SCI_POSITIONAFTER, (unsigned long)std::min(Size, Position + long(Random() % 8)));
                Send(Sci::SCI_DELETERANGE, (unsigned long)Position, std::max(0L, std::min(To, Size) - Position));
            } else {
                const char* Snippet = Snippets[Random() % std::size(Snippets)];
                FEditor.SendScintilla(Sci::SCI_INSERTTEXT, (unsigned long)Position, Snippet);
            }
            if (Step % 5 == 4) {
                EnsureStyledToEnd();
                std::vector<long> States;
                ASSERT_EQ(Styles(), ExpectedStyles(&States)) << "step " << Step;
                ASSERT_EQ(LineStates(), States) << "step " << Step;
            } else {
                EnsureStyledTo(long(Random() % std::uint32_t(Length() + 1)));
            }
        }
    }
}

TEST_F(MarkdownLexerTest, BracketMatchingKnowsAngleBrackets)
{
    FEditor.setText("x <a (b)> [c] {d}");
    EnsureStyledToEnd();
    EXPECT_EQ(Send(Sci::SCI_BRACEMATCH, 2), 8);
    EXPECT_EQ(Send(Sci::SCI_BRACEMATCH, 5), 7);
    EXPECT_EQ(Send(Sci::SCI_BRACEMATCH, 10), 12);
    EXPECT_EQ(Send(Sci::SCI_BRACEMATCH, 14), 16);
}

TEST(MarkdownLexerOpening, ABigMemoColoursTheFirstScreenOnly)
{
    QsciScintilla Editor;
    Editor.setUtf8(true);
    auto* Lexer = new TSynMarkdownLexer(&Editor);
    Editor.setLexer(Lexer);
    Editor.resize(640, 480);
    Editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));

    QString Text;
    Text.reserve(100000 * 24);
    for (int i = 0; i < 100000; ++i)
        Text += (i % 10 == 0) ? QString("# heading %1\n").arg(i) : QString("line %1 **b**\n").arg(i);
    Editor.setText(Text);
    Editor.repaint();
    QCoreApplication::processEvents();

    const long OnScreen = Editor.SendScintilla(Sci::SCI_LINESONSCREEN);
    EXPECT_GE(Lexer->TokenizedLineCount(), std::size_t(OnScreen));
    EXPECT_LT(Lexer->TokenizedLineCount(), 1000u);
    EXPECT_EQ(Editor.SendScintilla(Sci::SCI_GETSTYLEAT, 0), 5);
    EXPECT_EQ(Editor.SendScintilla(Sci::SCI_GETSTYLEAT, Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1) + 7), 4);
    EXPECT_LT(Editor.SendScintilla(Sci::SCI_GETENDSTYLED), Editor.SendScintilla(Sci::SCI_GETLENGTH) / 10);

    // Jumping to the end colours what is shown there.
    const std::size_t Before = Lexer->TokenizedLineCount();
    Editor.setCursorPosition(99990, 0);
    Editor.ensureLineVisible(99990);
    Editor.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(Editor.SendScintilla(Sci::SCI_GETSTYLEAT, Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 99990)), 5);
    // Scintilla colours from the last coloured line on (each line's state needs the one before),
    // so this tokenizes the lines in between, but each of them once.
    EXPECT_LE(Lexer->TokenizedLineCount() - Before, 100000u);
}

} // namespace
