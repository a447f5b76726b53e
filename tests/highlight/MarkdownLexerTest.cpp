// SPDX-License-Identifier: MIT
// The QScintilla adapter on its own editor: styles and colours, UTF-16 to UTF-8 positions, the
// line states after edits, and colouring only what the editor asks for.
#include "highlight/SynMarkdownLexer.h"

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

    long Send(unsigned message, unsigned long w = 0, long l = 0) { return FEditor.SendScintilla(message, w, l); }
    long Length() { return Send(Sci::SCI_GETLENGTH); }
    // What the editor does before it paints up to Position.
    void EnsureStyledTo(long position) { Send(Sci::SCI_COLOURISE, (unsigned long)Length(), position); }
    void EnsureStyledToEnd() { EnsureStyledTo(Length()); }

    // The style of every byte of the document, and the expected one from tokenizing the whole
    // text line by line with the core tokenizer.
    std::string Styles()
    {
        std::string s;
        for (long p = 0; p < Length(); ++p)
            s += char('0' + KindAt(p));
        return s;
    }
    // The kind shown at byte Position: a style or its twin.
    int KindAt(long position)
    {
        return TSynMarkdownLexer::KindOfStyle(int(Send(Sci::SCI_GETSTYLEAT, (unsigned long)position)));
    }
    // The text with a "|" wherever the style number changes: the runs the editor measures.
    std::string Runs()
    {
        const QByteArray bytes = FEditor.text().toUtf8();
        std::string s;
        for (long p = 0; p < Length(); ++p) {
            if (p > 0 && Send(Sci::SCI_GETSTYLEAT, (unsigned long)p) != Send(Sci::SCI_GETSTYLEAT, (unsigned long)(p - 1)))
                s += '|';
            s += bytes[qsizetype(p)];
        }
        return s;
    }
    std::string ExpectedStyles(std::vector<long>* states = nullptr)
    {
        const QStringList lines = FEditor.text().split(u'\n');
        TSynMarkdownSyn syn;
        std::vector<TToken> tokens;
        TRangeInfo state;
        std::string s;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            state = TokenizeLine(syn, std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()), line.size()),
                                 state, tokens);
            if (states)
                states->push_back(long(state.ToPointer()));
            // Byte offset of each unit's character; the second unit of a surrogate pair counts
            // as the character's end.
            std::vector<int> byteOf{0};
            for (qsizetype u = 0; u < line.size(); ++u) {
                const char16_t c = line[u].unicode();
                const bool pair = QChar::isHighSurrogate(c) && u + 1 < line.size() && line[u + 1].isLowSurrogate();
                byteOf.push_back(byteOf.back() + (pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3));
                if (pair)
                    byteOf.push_back(byteOf.back()), ++u;
            }
            for (const TToken& t : tokens)
                s.append(std::size_t(byteOf[t.Start + t.Length] - byteOf[t.Start]), char('0' + int(t.Kind)));
            if (i + 1 < lines.size())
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
    const TRow rows[] = {
        {TtkTokenKind::tkBlockQuote, RGBColor(105, 105, 105), "Block Quote"},
        {TtkTokenKind::tkCode, RGBColor(178, 34, 34), "Code"},
        {TtkTokenKind::tkDelete, RGBColor(105, 105, 105), "Delete"},
        {TtkTokenKind::tkEmphasis, RGBColor(255, 20, 147), "Emphasis"},
        {TtkTokenKind::tkHeader, RGBColor(0, 0, 205), "Heading"},
        {TtkTokenKind::tkLink, RGBColor(0, 0, 255), "Link"},
        {TtkTokenKind::tkList, RGBColor(255, 20, 147), "List"},
        {TtkTokenKind::tkSpace, RGBColor(100, 149, 237), "Space"},
    };
    const long paper = Send(Sci::SCI_STYLEGETBACK, 0);
    for (const TRow& row : rows) {
        const int style = TSynMarkdownLexer::StyleOf(row.Kind);
        SCOPED_TRACE(row.Description);
        EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, (unsigned long)style), long(row.Foreground));
        EXPECT_EQ(Send(Sci::SCI_STYLEGETBACK, (unsigned long)style), paper);
        EXPECT_EQ(FLexer->description(style), QString::fromUtf8(row.Description));
        EXPECT_EQ(Send(Sci::SCI_STYLEGETUNDERLINE, (unsigned long)style) != 0, row.Kind == TtkTokenKind::tkLink);
        EXPECT_EQ(FLexer->font(style).bold(), row.Kind == TtkTokenKind::tkHeader);
    }
    // Each style's twin looks exactly like it.
    for (int style = 0; style < TokenKindCount; ++style) {
        const auto twin = static_cast<unsigned long>(style + TSynMarkdownLexer::TwinOffset);
        SCOPED_TRACE(style);
        EXPECT_EQ(TSynMarkdownLexer::KindOfStyle(int(twin)), style);
        for (const unsigned message : {Sci::SCI_STYLEGETFORE, Sci::SCI_STYLEGETBACK, Sci::SCI_STYLEGETUNDERLINE,
                                       Sci::SCI_STYLEGETBOLD, Sci::SCI_STYLEGETITALIC, Sci::SCI_STYLEGETSIZE})
            EXPECT_EQ(Send(message, twin), Send(message, (unsigned long)style)) << message;
        EXPECT_EQ(FLexer->description(int(twin)), FLexer->description(style));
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
    QFont font = FLexer->EditorFont();
    font.setPointSize(17);
    FLexer->SetEditorFont(font);
    EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, 5), long(RGBColor(1, 2, 3)));
    EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, 2), long(RGBColor(4, 5, 6)));
    EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, 0), long(RGBColor(10, 11, 12)));
    EXPECT_EQ(FLexer->SpaceColor(), QColor(7, 8, 9));
    EXPECT_EQ(FLexer->HeadingColor(), QColor(1, 2, 3));
    for (const unsigned long twin : {0UL, 2UL, 5UL})
        EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, twin + TSynMarkdownLexer::TwinOffset), Send(Sci::SCI_STYLEGETFORE, twin))
            << twin;
    for (const unsigned long style : {0UL, 5UL, 6UL, 21UL, static_cast<unsigned long>(Sci::STYLE_DEFAULT)}) {
        EXPECT_EQ(Send(Sci::SCI_STYLEGETBACK, style), long(RGBColor(13, 14, 15))) << style;
        EXPECT_EQ(Send(Sci::SCI_STYLEGETSIZE, style), 17) << style;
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
    std::vector<long> states;
    EXPECT_EQ(Styles(), ExpectedStyles(&states));
    EXPECT_EQ(LineStates(), states);
    // Spot checks: the heading covers its emoji's four bytes; a code span's last backtick.
    EXPECT_EQ(KindAt(2 + 9 + 3), 5);
}

// The editor measures text in runs of one style and keeps the widths of short runs: words,
// spaces and CJK characters each make a run of their own (a style or its twin), but a character
// that may join the one before it (a combining mark, a variation selector, a zero-width joiner,
// any other script) never starts one.
TEST_F(MarkdownLexerTest, RunsAreShortAndNeverPartACluster)
{
    struct TRow
    {
        const char* Text;
        const char* Runs;
    };
    const TRow rows[] = {
        {"ab cd  ef", "ab| |cd|  |ef"},
        {"日本語abc。", "日|本|語|abc|。"},
        {"か\u3099 か\u3099", "か\u3099| |か\u3099"}, // the combining sound mark stays with its kana
        {"e\u0301t e\u0301", "e\u0301t| |e\u0301"},
        {"葛\uFE00葛", "葛\uFE00葛"},           // a variation selector joins both neighbours
        {"👍🏽 x", "👍🏽| |x"},                   // emoji and their modifiers stay whole
        {"**強調**", "**|強|調|**"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Text);
        FEditor.setText(QString::fromUtf8(row.Text));
        EnsureStyledToEnd();
        EXPECT_EQ(Runs(), row.Runs);
        EXPECT_EQ(Styles(), ExpectedStyles());
    }
}

TEST_F(MarkdownLexerTest, LineBreaksOfEveryKind)
{
    FEditor.setText("```\r\nx\r```\n# a\r\n");
    EnsureStyledToEnd();
    EXPECT_EQ(LineStates(), (std::vector<long>{1 | (3 << 16), 1 | (3 << 16), 0, 0, 0}));
    EXPECT_EQ(KindAt(3), 0); // the CR of the first line
    EXPECT_EQ(KindAt(5), 2); // x
    EXPECT_EQ(KindAt(11), 5); // #
}

TEST_F(MarkdownLexerTest, TypingAFenceRecoloursTheLinesBelowAndDeletingItRecoloursThemBack)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QString("line %1 **bold** text\n").arg(i);
    FEditor.setText(text);
    EnsureStyledToEnd();
    const std::string before = Styles();
    ASSERT_EQ(before, ExpectedStyles());
    const long lineOne = Send(Sci::SCI_POSITIONFROMLINE, 1);
    const long boldOnLineOne = lineOne + 7;
    ASSERT_EQ(KindAt(boldOnLineOne), 4);

    // Type "```" and Enter at the start of the first line.
    FEditor.setCursorPosition(0, 0);
    QTest::keyClicks(&FEditor, "```");
    QTest::keyClick(&FEditor, Qt::Key_Return);
    EnsureStyledToEnd();
    EXPECT_EQ(Styles(), ExpectedStyles());
    for (long line = 1; line <= 1000; line += 111)
        EXPECT_EQ(KindAt(Send(Sci::SCI_POSITIONFROMLINE, (unsigned long)line) + 7), 2)
            << "line " << line;
    EXPECT_EQ(Send(Sci::SCI_GETLINESTATE, 1000), long(1 | (3 << 16)));

    // Delete it again.
    FEditor.setCursorPosition(1, 0);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&FEditor, Qt::Key_Backspace);
    EnsureStyledToEnd();
    EXPECT_EQ(Styles(), before);
    EXPECT_EQ(Send(Sci::SCI_GETLINESTATE, 1000), 0);
}

TEST_F(MarkdownLexerTest, AnEditThatKeepsTheStateStopsAtTheNextLine)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QString("line %1 _em_\n").arg(i);
    FEditor.setText(text);
    EnsureStyledToEnd();
    const std::size_t before = FLexer->TokenizedLineCount();
    FEditor.setCursorPosition(500, 0);
    QTest::keyClicks(&FEditor, "*x*");
    EnsureStyledToEnd();
    // The edited line, and the next one whose state comes out as before.
    EXPECT_EQ(FLexer->TokenizedLineCount() - before, 2u);
    EXPECT_EQ(Send(Sci::SCI_GETENDSTYLED), Length());
    EXPECT_EQ(Styles(), ExpectedStyles());
}

TEST_F(MarkdownLexerTest, TypingOnTheFirstScreenOfANewTextStopsAtTheNextLine)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QString("line %1 `c`\n").arg(i);
    FEditor.setText(text);
    const long screenEnd = Send(Sci::SCI_POSITIONFROMLINE, 50);
    EnsureStyledTo(screenEnd);
    const std::size_t before = FLexer->TokenizedLineCount();
    FEditor.setCursorPosition(5, 0);
    QTest::keyClicks(&FEditor, "x");
    EnsureStyledTo(screenEnd);
    EXPECT_EQ(FLexer->TokenizedLineCount() - before, 2u);
    EXPECT_LT(Send(Sci::SCI_GETENDSTYLED), Send(Sci::SCI_POSITIONFROMLINE, 52));
}

// Random edits, each followed by colouring part of the text as a scrolled editor would, and now
// and then all of it: the styles and line states must equal those of a fresh tokenization. This
// covers line states that Scintilla copies into inserted lines and removes with deleted ones.
TEST_F(MarkdownLexerTest, RandomEditsKeepStylesAndStatesExact)
{
    const char* snippets[] = {"```", "~~~~", "\n", "\n```\n", "x", " **a** ", "# h", "\n\n", "`", "~~~\n", "_b_", "あ😀"};
    QString text;
    for (int i = 0; i < 120; ++i)
        text += (i % 17 == 3) ? "```\n" : (i % 23 == 5 ? "~~~\n" : QString("text %1 *e*\n").arg(i));
    for (const unsigned seed : {7u, 11u, 23u}) {
        SCOPED_TRACE(seed);
        FEditor.setText(text);
        std::mt19937 random(seed);
        for (int step = 0; step < 400; ++step) {
            const long size = Length();
            long position = long(random() % std::uint32_t(size + 1));
            // Keep to character boundaries.
            position = Send(Sci::SCI_POSITIONBEFORE, (unsigned long)Send(Sci::SCI_POSITIONAFTER, (unsigned long)position));
            if (random() % 3 == 0 && size > 0) {
                const long to = Send(Sci::SCI_POSITIONAFTER, (unsigned long)std::min(size, position + long(random() % 8)));
                Send(Sci::SCI_DELETERANGE, (unsigned long)position, std::max(0L, std::min(to, size) - position));
            } else {
                const char* snippet = snippets[random() % std::size(snippets)];
                FEditor.SendScintilla(Sci::SCI_INSERTTEXT, (unsigned long)position, snippet);
            }
            if (step % 5 == 4) {
                EnsureStyledToEnd();
                std::vector<long> states;
                ASSERT_EQ(Styles(), ExpectedStyles(&states)) << "step " << step;
                ASSERT_EQ(LineStates(), states) << "step " << step;
            } else {
                EnsureStyledTo(long(random() % std::uint32_t(Length() + 1)));
            }
        }
    }
}

// Scintilla revisits every line layout it keeps on each styling call that changes a style: a call
// per line made colouring a big memo cost time growing with the square of its lines.
TEST_F(MarkdownLexerTest, OneStylingCallColoursAllLinesOfARequest)
{
    int styleChanges = 0;
    QObject::connect(&FEditor, &QsciScintillaBase::SCN_MODIFIED,
                     [&styleChanges](int, int type, const char*, int, int, int, int, int, int, int) {
                         styleChanges += (type & Sci::SC_MOD_CHANGESTYLE) != 0;
                     });
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += (i % 3 == 0) ? QString("# heading %1\n").arg(i) : QString("line %1 **b** `c`\n").arg(i);
    FEditor.setText(text);
    const std::size_t requests = FLexer->StylingRequestCount();
    EnsureStyledToEnd();
    EXPECT_EQ(FLexer->StylingRequestCount() - requests, 1u);
    EXPECT_EQ(styleChanges, 1);
    EXPECT_EQ(Styles(), ExpectedStyles());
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
    QsciScintilla editor;
    editor.setUtf8(true);
    auto* lexer = new TSynMarkdownLexer(&editor);
    editor.setLexer(lexer);
    editor.resize(640, 480);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    QString text;
    text.reserve(100000 * 24);
    for (int i = 0; i < 100000; ++i)
        text += (i % 10 == 0) ? QString("# heading %1\n").arg(i) : QString("line %1 **b**\n").arg(i);
    editor.setText(text);
    editor.repaint();
    QCoreApplication::processEvents();

    const long onScreen = editor.SendScintilla(Sci::SCI_LINESONSCREEN);
    EXPECT_GE(lexer->TokenizedLineCount(), std::size_t(onScreen));
    EXPECT_LT(lexer->TokenizedLineCount(), 1000u);
    const auto kindAt = [&editor](long position) {
        return TSynMarkdownLexer::KindOfStyle(int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, position)));
    };
    EXPECT_EQ(kindAt(0), 5);
    EXPECT_EQ(kindAt(editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1) + 7), 4);
    EXPECT_LT(editor.SendScintilla(Sci::SCI_GETENDSTYLED), editor.SendScintilla(Sci::SCI_GETLENGTH) / 10);

    // Jumping to the end colours what is shown there.
    const std::size_t before = lexer->TokenizedLineCount();
    editor.setCursorPosition(99990, 0);
    editor.ensureLineVisible(99990);
    editor.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(kindAt(editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 99990)), 5);
    // Scintilla colours from the last coloured line on (each line's state needs the one before),
    // so this tokenizes the lines in between, but each of them once.
    EXPECT_LE(lexer->TokenizedLineCount() - before, 100000u);
}

} // namespace
