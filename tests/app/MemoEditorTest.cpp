// SPDX-License-Identifier: MIT
// The editor's own behaviour: CR LF line ends, UTF-16 positions, pairs completed while typing,
// Home and End, indentation, and files dropped onto it.
#include "app/MemoEditor.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TTypingCase
{
    const char* Name;
    const char16_t* Before;  // "|" marks the caret, "[...]" a selection
    const char* Keys;        // typed text
    const char16_t* After;   // "|" marks the caret
};

// Loads Text into the editor, putting the caret at "|" or selecting "[...]".
void Load(TMemoEditor& editor, QString text)
{
    const int open = int(text.indexOf(u'['));
    if (open >= 0) {
        const int close = int(text.indexOf(u']'));
        text.remove(close, 1);
        text.remove(open, 1);
        editor.SetText(text);
        editor.setSelection(0, open, 0, close - 1);
        return;
    }
    const int caret = int(text.indexOf(u'|'));
    text.remove(caret, 1);
    editor.SetText(text);
    editor.setCursorPosition(0, caret);
}

QString WithCaret(const TMemoEditor& editor)
{
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    QString text = editor.Text();
    return text.insert(index, u'|');
}

class TMemoEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
        Editor.setFocus();
    }
    TMemoEditor Editor{nullptr};
};

} // namespace

TEST_F(TMemoEditorTest, OpeningBracketsAndQuotesAreCompletedOrSurroundTheSelection)
{
    const TTypingCase cases[] = {
        {"nominal: bracket pair", u"a|", "(", u"a(|)"},
        {"nominal: square and curly", u"|", "[{", u"[{|}]"},
        {"nominal: typing the partner steps over it", u"|", "(x)", u"(x)|"},
        {"nominal: quotes", u"say |", "\"hi\"", u"say \"hi\"|"},
        {"nominal: surrounds the selection", u"a [word] b", "(", u"a (word)| b"},
        {"robustness: no partner before a word character", u"|word", "(", u"(|word"},
        {"robustness: an apostrophe inside a word is not paired", u"don|", "'t", u"don't|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(Editor, QString::fromUtf16(c.Before));
        QTest::keyClicks(&Editor, QLatin1String(c.Keys));
        EXPECT_EQ(WithCaret(Editor), QString::fromUtf16(c.After));
    }
}

TEST_F(TMemoEditorTest, OneUndoTakesBackACompletedPair)
{
    Load(Editor, QStringLiteral("a|"));
    Editor.ClearUndo();
    QTest::keyClicks(&Editor, QStringLiteral("("));
    Editor.Undo();
    EXPECT_EQ(Editor.Text(), QStringLiteral("a"));
}

TEST_F(TMemoEditorTest, HomeAndEndStopAtTheFirstAndLastNonBlankFirst)
{
    Load(Editor, QStringLiteral("    text  |"));
    QTest::keyClick(&Editor, Qt::Key_End);
    EXPECT_EQ(WithCaret(Editor), QStringLiteral("    text|  ")) << "from the very end, back to the last non-blank";
    Editor.setCursorPosition(0, 5);
    QTest::keyClick(&Editor, Qt::Key_End);
    EXPECT_EQ(WithCaret(Editor), QStringLiteral("    text|  "));
    QTest::keyClick(&Editor, Qt::Key_End);
    EXPECT_EQ(WithCaret(Editor), QStringLiteral("    text  |"));
    QTest::keyClick(&Editor, Qt::Key_Home);
    EXPECT_EQ(WithCaret(Editor), QStringLiteral("    |text  "));
    QTest::keyClick(&Editor, Qt::Key_Home);
    EXPECT_EQ(WithCaret(Editor), QStringLiteral("|    text  "));
}

TEST_F(TMemoEditorTest, NewLinesAreCrLfAndTabsBecomeSpaces)
{
    Load(Editor, QStringLiteral("  a|"));
    QTest::keyClick(&Editor, Qt::Key_Return);
    QTest::keyClick(&Editor, Qt::Key_Tab);
    QTest::keyClicks(&Editor, QStringLiteral("b"));
    EXPECT_EQ(Editor.Text(), QStringLiteral("  a\r\n    b")) << "auto-indent to two, then a tab stop at four";
    QTest::keyClick(&Editor, Qt::Key_Left);
    QTest::keyClick(&Editor, Qt::Key_Backspace);
    EXPECT_EQ(Editor.Text(), QStringLiteral("  a\r\nb")) << "backspace in leading blanks goes back one level";
}

TEST_F(TMemoEditorTest, PositionsCountUtf16CodeUnitsAndLineBreaksAsTwo)
{
    Editor.SetText(QStringLiteral("あ😀\r\nb"));
    Editor.selectAll(true);
    EXPECT_EQ(Editor.SelStart(), 0);
    EXPECT_EQ(Editor.SelLength(), 6);
    Editor.setSelection(1, 0, 1, 1);
    EXPECT_EQ(Editor.SelStart(), 5);
    EXPECT_EQ(Editor.SelLength(), 1);
    // The index of UTF-16 positions follows an edit, and is built afresh for a new text.
    Editor.SetSelStart(3);
    QTest::keyClicks(&Editor, QStringLiteral("x"));
    EXPECT_EQ(Editor.Text(), QStringLiteral("あ😀x\r\nb"));
    EXPECT_EQ(Editor.SelStart(), 4);
    Editor.SetText(QStringLiteral("😀😀\r\n😀\r\nc"));
    Editor.setSelection(2, 0, 2, 1);
    EXPECT_EQ(Editor.SelStart(), 10);
    Editor.SetSelStart(8);
    EXPECT_EQ(Editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(QByteArray("😀😀\r\n😀").size()));
}

TEST_F(TMemoEditorTest, FilesDroppedOnTheEditorAreRefusedWhileTextIsTaken)
{
    Editor.SetText(QString());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    QDragEnterEvent enterFiles(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Editor.viewport(), &enterFiles);
    EXPECT_FALSE(enterFiles.isAccepted());

    QMimeData text;
    text.setText(QStringLiteral("dragged"));
    QDragEnterEvent enterText(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Editor.viewport(), &enterText);
    EXPECT_TRUE(enterText.isAccepted());
}

TEST_F(TMemoEditorTest, TheModifiedFlagAndUndoHistoryCanBeCleared)
{
    Editor.SetText(QStringLiteral("x"));
    Editor.ClearUndo();
    Editor.SetModified(false);
    QTest::keyClicks(&Editor, QStringLiteral("y"));
    EXPECT_TRUE(Editor.Modified());
    EXPECT_TRUE(Editor.CanUndo());
    Editor.ClearUndo();
    Editor.SetModified(false);
    EXPECT_FALSE(Editor.CanUndo());
    EXPECT_FALSE(Editor.Modified());
    Editor.SetReadOnly(true);
    QTest::keyClicks(&Editor, QStringLiteral("z"));
    EXPECT_FALSE(Editor.Modified());
}

TEST_F(TMemoEditorTest, TheBracketBesideTheCaretHighlightsItsPartnerAngleBracketsIncluded)
{
    struct TCase { const char* Name; int Caret; std::pair<long, long> Highlighted; };
    // "a <b (c) d> e": '<' at 2, '(' at 5, ')' at 7, '>' at 10.
    const TCase cases[] = {
        {"after '<'", 3, {2, 10}},
        {"before '('", 5, {5, 7}},
        {"after ')'", 8, {7, 5}},
        {"after '>'", 11, {10, 2}},
        {"no bracket beside", 1, {-1, -1}},
    };
    Editor.SetText(QStringLiteral("a <b (c) d> e"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor.setCursorPosition(0, c.Caret);
        QCoreApplication::processEvents();
        EXPECT_EQ(Editor.HighlightedBraces(), c.Highlighted);
    }
}

// The editor hands back exactly the text it was given: a U+0000 once cut the text at that point,
// and a leading U+FEFF was dropped on the way out, so the next write-back lost text.
TEST_F(TMemoEditorTest, TheTextComesBackExactlyWithNulsAndALeadingByteOrderMark)
{
    struct TCase { const char* Name; QString Text; };
    const TCase cases[] = {
        {"regression: U+0000 inside", QStringLiteral("before") + QChar(0) + QStringLiteral("after\r\nline two")},
        {"regression: U+0000 first and last", QChar(0) + QStringLiteral("x") + QChar(0)},
        {"regression: leading U+FEFF", QChar(0xFEFF) + QStringLiteral("# 見出し")},
        {"U+FEFF inside", QStringLiteral("a") + QChar(0xFEFF) + QStringLiteral("b")},
        {"surrogate pair and Japanese", QStringLiteral("😀 日本語\r\n")},
        {"read-only editor", QStringLiteral("kept")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor.SetReadOnly(QLatin1String(c.Name) == QLatin1String("read-only editor"));
        Editor.SetText(c.Text);
        EXPECT_EQ(Editor.Text(), c.Text);
        EXPECT_FALSE(Editor.CanUndo()) << "setting the text is no edit";
        // The memo's own way in and out: UTF-8, as stored.
        EXPECT_EQ(Editor.TextUtf8(), c.Text.toUtf8());
        Editor.SetTextUtf8(QByteArray("x"));
        Editor.SetTextUtf8(c.Text.toUtf8());
        EXPECT_EQ(Editor.Text(), c.Text);
        EXPECT_FALSE(Editor.CanUndo());
        Editor.SetReadOnly(false);
    }
    // An edit keeps what it does not touch.
    Editor.SetText(QChar(0xFEFF) + QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    Editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(&Editor, QStringLiteral("c"));
    EXPECT_EQ(Editor.Text(), QChar(0xFEFF) + QStringLiteral("a") + QChar(0) + QStringLiteral("bc"));
}

// A large text is put in up to a line break past its first screens; the rest follows after the
// first paint. Until then, nothing may see a shortened text: not a key (which would land before
// the rest), not a reader of the text, not the modified flag or the undo history.
class TFirstScreensTest : public TMemoEditorTest
{
protected:
    static QByteArray Lines(int count, const char* ending)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            ((text += "line ") += QByteArray::number(100000 + i)) += " of text" + QByteArray(ending);
        return text;
    }
    long Length() { return Editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH); }
};

TEST_F(TFirstScreensTest, AKeyBeforeTheRestIsLoadedLandsAfterTheWholeText)
{
    const QByteArray text = Lines(60000, "\r\n"); // 1.26 MB
    Editor.SetTextUtf8FirstScreens(text);
    ASSERT_TRUE(Editor.HasRestOfText());
    ASSERT_LT(Length(), 1 << 20) << "only the first screens go in at once";
    EXPECT_EQ(Editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0);

    // Ctrl+End and a key, delivered before any paint: both meet the whole text.
    QTest::keyClick(&Editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&Editor, QStringLiteral("x"));
    EXPECT_FALSE(Editor.HasRestOfText());
    EXPECT_EQ(Editor.TextUtf8(), text + "x");
    Editor.Undo();
    EXPECT_EQ(Editor.TextUtf8(), text) << "the rest is no undo step of its own";
    EXPECT_FALSE(Editor.CanUndo());
}

// A memo left far down opens there at once: a place beyond the first screens brings in the rest,
// and one within them does not.
TEST_F(TFirstScreensTest, APlaceBeyondTheFirstScreensBringsInTheRest)
{
    const QByteArray text = Lines(60000, "\r\n");
    struct TCase
    {
        const char* Name;
        TMemoPlace Place;
        bool RestLoaded;
    };
    const TCase cases[] = {
        {"within the first screens", {100, 3, 100, 3, 90, 0}, false},
        {"the caret far down", {59000, 5, 59000, 5, 58990, 0}, true},
        {"only the selection's other end far down", {10, 0, 40000, 2, 5, 0}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor.SetTextUtf8FirstScreens(text);
        ASSERT_TRUE(Editor.HasRestOfText());
        Editor.SetPlace(c.Place);
        EXPECT_EQ(!Editor.HasRestOfText(), c.RestLoaded);
        EXPECT_EQ(Editor.Place(), c.Place);
        EXPECT_FALSE(Editor.Modified());
    }
}

TEST_F(TFirstScreensTest, TheRestFollowsThePaintAndChangesNothingElse)
{
    const QByteArray text = Lines(60000, "\n");
    Editor.SetReadOnly(true);
    Editor.SetTextUtf8FirstScreens(text);
    Editor.ClearUndo();
    Editor.SetModified(false);
    ASSERT_TRUE(Editor.HasRestOfText());
    Editor.viewport()->repaint();
    QTRY_VERIFY_WITH_TIMEOUT(!Editor.HasRestOfText(), 2000);
    EXPECT_EQ(Length(), text.size());
    EXPECT_FALSE(Editor.Modified());
    EXPECT_FALSE(Editor.CanUndo());
    EXPECT_TRUE(Editor.ReadOnly());
    EXPECT_EQ(Editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0);
    Editor.SetReadOnly(false);
}

TEST_F(TFirstScreensTest, ReadersAndANewTextNeverSeeAShortenedText)
{
    const QByteArray text = Lines(60000, "\n");
    Editor.SetTextUtf8FirstScreens(text);
    EXPECT_EQ(Editor.Text().size(), text.size());
    Editor.SetTextUtf8FirstScreens(text);
    EXPECT_EQ(Editor.TextUtf8(), text);
    // Positions count in the whole text: the caret goes past its very end, not the first screens'.
    Editor.SetTextUtf8FirstScreens(text);
    Editor.SetSelStart(std::numeric_limits<int>::max());
    EXPECT_EQ(Editor.SelStart(), text.size());
    // A new text drops the rest of the old one.
    Editor.SetTextUtf8FirstScreens(text);
    Editor.SetTextUtf8(QByteArray("short"));
    EXPECT_FALSE(Editor.HasRestOfText());
    QTest::qWait(20);
    EXPECT_EQ(Editor.TextUtf8(), "short");
}

// Scintilla takes no change while it reports one: the rest cannot go in then, but a reader of the
// text still gets all of it, and the rest follows once the report is over.
TEST_F(TFirstScreensTest, AReaderInsideAChangeReportGetsTheWholeText)
{
    const QByteArray text = Lines(60000, "\n");
    Editor.SetTextUtf8FirstScreens(text);
    QByteArray seen;
    const auto connection = QObject::connect(&Editor, &QsciScintillaBase::SCN_MODIFIED, &Editor,
                                             [this, &seen](int, int type) {
                                                 if (type & QsciScintillaBase::SC_MOD_INSERTTEXT && seen.isEmpty())
                                                     seen = Editor.TextUtf8();
                                             });
    Editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "y");
    QObject::disconnect(connection);
    EXPECT_EQ(seen, "y" + text);
    QTRY_VERIFY_WITH_TIMEOUT(!Editor.HasRestOfText(), 2000);
    EXPECT_EQ(Editor.TextUtf8(), "y" + text);
}

// What goes in whole, and the gutter: as wide from the first paint as the whole text needs,
// whatever its line breaks.
TEST_F(TFirstScreensTest, SmallTextsGoInWholeAndTheGutterFitsTheWholeText)
{
    struct TCase
    {
        const char* Name;
        QByteArray Text;
        bool Deferred;
    };
    const QByteArray oneLongLine((1 << 20) + 16, 'a');
    const TCase cases[] = {
        {"below a megabyte", Lines(40000, "\n"), false},
        {"no line break in the first megabyte", oneLongLine + "\nb", false},
        {"its only line break last", QByteArray((1 << 20) - 1, 'a') + "\n", false},
        {"99,999 lines of LF", Lines(99998, "\n") + "end", true},
        {"100,000 lines of CR LF", Lines(99999, "\r\n") + "end", true},
        {"CRs after the first screens count too", Lines(20000, "\n") + Lines(80000, "\r") + "end", true},
    };
    Editor.SetShowLineNumbers(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor.SetTextUtf8(c.Text);
        const long whole = Editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL);
        Editor.SetTextUtf8(QByteArray("x"));
        Editor.SetTextUtf8FirstScreens(c.Text);
        EXPECT_EQ(Editor.HasRestOfText(), c.Deferred);
        EXPECT_EQ(Editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL), whole);
        EXPECT_EQ(Editor.TextUtf8(), c.Text);
    }
}
