// SPDX-License-Identifier: MIT
// Enter at the end of a Markdown list item in the editor: the next item starts with the same
// indentation and marker, Enter on an empty item ends the list, each one undo step; auto-indent
// keeps its meaning everywhere else.
#include "app/MemoEditor.h"
#include "highlight/SynMarkdownLexer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class TListContinuationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.setLexer(Lexer);
        Editor.resize(500, 300);
        Editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
        Editor.setFocus();
    }

    // Loads Text with the caret at "|" (line breaks as "\r\n"), coloured as on the screen.
    void Load(QString text)
    {
        const int caret = int(text.indexOf(u'|'));
        text.remove(caret, 1);
        Editor.SetText(text);
        Editor.SetSelStart(caret);
        Editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    }
    QString WithCaret() const { return Editor.Text().insert(Editor.SelStart(), u'|'); }
    // Types Text key by key, as a keyboard (or an input method's commit) would; any script.
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&Editor, &press);
        }
    }

    TMemoEditor Editor{nullptr};
    TSynMarkdownLexer* Lexer = new TSynMarkdownLexer(&Editor);
};

struct TCase
{
    const char* Name;
    const char16_t* Before; // "|" marks the caret
    const char16_t* After;
};

TEST_F(TListContinuationTest, EnterContinuesOrEndsTheList)
{
    const TCase cases[] = {
        {"nominal: dash", u"- milk|", u"- milk\r\n- |"},
        {"nominal: numbered counts up", u"1. milk|", u"1. milk\r\n2. |"},
        {"nominal: task, ticked", u"- [x] milk|", u"- [x] milk\r\n- [ ] |"},
        {"nominal: the last of several items", u"- a\r\n- b|", u"- a\r\n- b\r\n- |"},
        {"nested: indented item", u"- a\r\n  - b|", u"- a\r\n  - b\r\n  - |"},
        {"nested: numbered in a dash list", u"- a\r\n    9. b|", u"- a\r\n    9. b\r\n    10. |"},
        {"CJK: Japanese item", u"- 牛乳を買う|", u"- 牛乳を買う\r\n- |"},
        {"CJK: nested task", u"  * [ ] 会議の準備|", u"  * [ ] 会議の準備\r\n  * [ ] |"},
        {"CJK: item with an emoji", u"3. 😀 日本語|", u"3. 😀 日本語\r\n4. |"},
        {"end: empty item", u"- a\r\n- |", u"- a\r\n|"},
        {"end: empty nested item", u"- a\r\n  - |", u"- a\r\n|"},
        {"end: empty task", u"- [ ] a\r\n- [ ] |", u"- [ ] a\r\n|"},
        {"end: empty item before more text", u"- |\r\nnext", u"|\r\nnext"},
        {"auto-indent: plain line", u"  text|", u"  text\r\n  |"},
        {"auto-indent: caret inside an item splits it plainly", u"- mi|lk", u"- mi\r\n|lk"},
        {"auto-indent: a thematic break", u"- - -|", u"- - -\r\n|"},
        {"fenced code: no list there", u"```\r\n- a|\r\n```", u"```\r\n- a\r\n|\r\n```"},
        {"fenced code: after it, lists again", u"```\r\nx\r\n```\r\n- a|", u"```\r\nx\r\n```\r\n- a\r\n- |"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(QString::fromUtf16(c.Before));
        QTest::keyClick(&Editor, Qt::Key_Return);
        EXPECT_EQ(WithCaret(), QString::fromUtf16(c.After));
    }
    // The keypad's Enter alike.
    Load(QStringLiteral("- a|"));
    QTest::keyClick(&Editor, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(WithCaret(), QStringLiteral("- a\r\n- |"));
}

// Typed text, the continuation and the end of the list are each taken back by one undo.
TEST_F(TListContinuationTest, EachContinuationIsOneUndoStep)
{
    Load(QStringLiteral("|"));
    Editor.ClearUndo();
    Type(QStringLiteral("- 牛乳"));
    QTest::keyClick(&Editor, Qt::Key_Return);
    Type(QStringLiteral("卵"));
    QTest::keyClick(&Editor, Qt::Key_Return);
    QTest::keyClick(&Editor, Qt::Key_Return);
    ASSERT_EQ(WithCaret(), QStringLiteral("- 牛乳\r\n- 卵\r\n|"));

    const char16_t* steps[] = {
        u"- 牛乳\r\n- 卵\r\n- |", // the end of the list taken back
        u"- 牛乳\r\n- 卵|",       // the second continuation
        u"- 牛乳\r\n- |",         // the typed 卵
        u"- 牛乳|",               // the first continuation
    };
    for (const char16_t* step : steps) {
        SCOPED_TRACE(QString::fromUtf16(step).toStdString());
        Editor.Undo();
        EXPECT_EQ(WithCaret(), QString::fromUtf16(step));
    }
    Editor.Redo();
    EXPECT_EQ(WithCaret(), QStringLiteral("- 牛乳\r\n- |"));
}

TEST_F(TListContinuationTest, WithoutAutoIndentEnterIsAPlainLineBreak)
{
    Editor.setAutoIndent(false);
    for (const char16_t* before : {u"- milk|", u"- |", u"  1. 牛乳|"}) {
        SCOPED_TRACE(QString::fromUtf16(before).toStdString());
        Load(QString::fromUtf16(before));
        QTest::keyClick(&Editor, Qt::Key_Return);
        EXPECT_EQ(WithCaret(), QString::fromUtf16(before).remove(u'|') + QStringLiteral("\r\n|"));
    }
}

TEST_F(TListContinuationTest, ASelectionOrAReadOnlyEditorIsLeftToTheEditor)
{
    Load(QStringLiteral("- milk|"));
    Editor.SendScintilla(QsciScintillaBase::SCI_SETANCHOR, 2L);
    QTest::keyClick(&Editor, Qt::Key_Return);
    EXPECT_EQ(WithCaret(), QStringLiteral("- \r\n|")) << "the selection is replaced by a line break";

    Load(QStringLiteral("- milk|"));
    Editor.SetReadOnly(true);
    QTest::keyClick(&Editor, Qt::Key_Return);
    EXPECT_EQ(WithCaret(), QStringLiteral("- milk|"));
}

} // namespace
