// SPDX-License-Identifier: MIT
// Keys for the title list: F2 renames, Delete in the list deletes with the command's confirmation
// and refusals, F6 moves the focus from the editor to the list and back, one Tab leads from the
// list to the editor. None of them changes the command table.
#include "MainWindowFixture.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

class TListKeysTest : public TMainWindowTest
{
protected:
    // Seeds A, B and C, with B read-only. Seed gives the first memo the highest sort order, so A
    // is the top row and the memo being edited at the start. The window is then activated and
    // awaited, so the setFocus calls and hasFocus checks below act on the active window.
    void StartWithThree()
    {
        Seed({{QStringLiteral("A"), QStringLiteral("text of A")},
              {QStringLiteral("B"), QStringLiteral("text of B"), true},
              {QStringLiteral("C"), QStringLiteral("text of C")}});
        Start();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
};

TEST_F(TListKeysTest, F2RenamesTheCurrentMemoFromTheListAndFromTheEditor)
{
    StartWithThree();
    // Each pass renames the current memo A, the answer carrying the widget's object name. The
    // list's pass makes it "lsbTitle renamed", then the editor's pass renames that to "edtMain
    // renamed", which is the only title the stored list keeps.
    for (QWidget* where : std::initializer_list<QWidget*>{List(), Editor()}) {
        SCOPED_TRACE(where->objectName().toStdString());
        where->setFocus();
        const QString before = Window->EditingDocument()->Title();
        // Queued before the key, so the scripted input dialog opened by F2 takes this answer.
        Script.InputAnswers.push_back(QStringLiteral("%1 renamed").arg(where->objectName()));
        QTest::keyClick(where, Qt::Key_F2);
        ASSERT_FALSE(Script.Asked.empty());
        // The question ends with the old title, so the second pass sees the first pass's result.
        EXPECT_EQ(Script.Asked.back().Text, QStringLiteral("タイトル変更\n新しいタイトル：\n") + before);
        EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("%1 renamed").arg(where->objectName()));
    }
    EXPECT_EQ(StoredTitles(), (QStringList{QStringLiteral("edtMain renamed"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("text of A")) << "F2 types nothing";
}

// The cases run in order on one window, each from the previous state. Deleting row 2 (C) leaves
// A,B. Cancelling on row 0 keeps A,B. Row 1 is the read-only B, refused with information and no
// answer queued. Row 0 (A) then goes, leaving B.
TEST_F(TListKeysTest, DeleteInTheListDeletesWithTheConfirmationAndTheRefusals)
{
    struct TCase
    {
        const char* Name;
        int Row;
        std::optional<TModalResult> Answer; // nullopt: no question is asked
        const char* TitlesAfter;
        const char* Message; // the information given instead of a question, if any
    };
    const TCase cases[] = {
        {"nominal: confirmed", 2, TModalResult::mrOk, "A,B", nullptr},
        {"nominal: cancelled", 0, TModalResult::mrCancel, "A,B", nullptr},
        {"refusal: a read-only memo", 1, std::nullopt, "A,B",
         "読み取り専用、または、削除保護のメモは削除できません。"},
        {"nominal: confirmed again, the list keeps the focus", 0, TModalResult::mrOk, "B", nullptr},
    };
    StartWithThree();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        List()->setFocus();
        // Selecting a row switches the memo being edited; processEvents lets the switch finish
        // before the check.
        List()->setCurrentIndex(List()->model()->index(c.Row, 0));
        QCoreApplication::processEvents();
        ASSERT_EQ(Window->EditingDocument(), Window->DocumentList()[size_t(c.Row)].get());
        // Cleared so that only the questions raised by this Delete are counted.
        Script.Asked.clear();
        if (c.Answer)
            Script.MessageAnswers.push_back(*c.Answer);
        QTest::keyClick(List(), Qt::Key_Delete);
        QCoreApplication::processEvents();
        std::vector<TAskedQuestion> boxes;
        // Only "message" entries are kept: exactly one is expected, the confirmation or the
        // refusal, never both.
        std::copy_if(Script.Asked.begin(), Script.Asked.end(), std::back_inserter(boxes),
                     [](const TAskedQuestion& asked) { return asked.Kind == QLatin1String("message"); });
        ASSERT_EQ(boxes.size(), 1u);
        if (c.Answer) {
            EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtConfirmation);
            EXPECT_TRUE(boxes[0].Text.endsWith(QStringLiteral(" を削除します。")));
        } else {
            EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtInformation);
            EXPECT_EQ(boxes[0].Text, QString::fromUtf8(c.Message));
        }
        // The list's rows and the stored file must agree after each case.
        EXPECT_EQ(ListedTitles().join(u','), QLatin1String(c.TitlesAfter));
        EXPECT_EQ(StoredTitles().join(u','), QLatin1String(c.TitlesAfter));
        EXPECT_TRUE(List()->hasFocus());
    }
}

TEST_F(TListKeysTest, DeleteInTheEditorDeletesACharacterNotTheMemo)
{
    StartWithThree();
    Editor()->setFocus();
    Editor()->SetSelStart(0);
    // With the caret at 0, Delete removes the "t" of "text of A", asks nothing and leaves all
    // three memos.
    QTest::keyClick(Editor(), Qt::Key_Delete);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("ext of A"));
    EXPECT_TRUE(Script.Asked.empty());
    EXPECT_EQ(List()->Count(), 3);
}

TEST_F(TListKeysTest, F6MovesTheFocusBetweenTheEditorAndTheListAndTabLeadsToTheEditor)
{
    StartWithThree();
    Editor()->setFocus();
    ASSERT_TRUE(Editor()->hasFocus());
    QTest::keyClick(Editor(), Qt::Key_F6);
    EXPECT_TRUE(List()->hasFocus()) << "F6 from the editor";
    QTest::keyClick(List(), Qt::Key_F6);
    EXPECT_TRUE(Editor()->hasFocus()) << "F6 from the list";
    EXPECT_EQ(Editor()->Text(), QStringLiteral("text of A"));

    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Tab);
    EXPECT_TRUE(Editor()->hasFocus()) << "one Tab from the list";
    // The second Tab is taken by the editor, which inserts four spaces at the caret at the start
    // of the text.
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_TRUE(Editor()->hasFocus()) << "Tab stays in the editor, where it indents";
    EXPECT_EQ(Editor()->Text(), QStringLiteral("    text of A"));
}

} // namespace
