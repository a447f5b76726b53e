// SPDX-License-Identifier: MIT
// The editing commands' enabled states and the clipboard tracking.
#include "MainWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

// These are the expected enabled states of the four commands that depend on the selection, the
// memo's read-only state and the clipboard.
struct TEnabled
{
    bool Cut, Copy, DeleteText, Paste;
};

} // namespace

TEST_F(TMainWindowTest, EditCommandsFollowSelectionReadOnlyAndClipboard)
{
    struct TCase { const char* Name; bool Selection; bool ReadOnly; bool ClipboardText; TEnabled Expected; };
    // The eight cases are every combination of the three flags. Copy needs only a selection; cut
    // and delete need a selection in a writable memo; paste needs a writable memo and text on the
    // clipboard, whatever the selection.
    const TCase cases[] = {
        {"nothing selected, writable, empty clipboard", false, false, false, {false, false, false, false}},
        {"nothing selected, writable, text on clipboard", false, false, true, {false, false, false, true}},
        {"selection, writable, empty clipboard", true, false, false, {true, true, true, false}},
        {"selection, writable, text on clipboard", true, false, true, {true, true, true, true}},
        {"nothing selected, read-only, empty clipboard", false, true, false, {false, false, false, false}},
        {"nothing selected, read-only, text on clipboard", false, true, true, {false, false, false, false}},
        {"selection, read-only, empty clipboard", true, true, false, {false, true, false, false}},
        {"selection, read-only, text on clipboard", true, true, true, {false, true, false, false}},
    };
    // The third field marks the second memo read-only, so list row 1 is the read-only memo and row
    // 0 the writable one.
    Seed({{QStringLiteral("writable"), QStringLiteral("some text")}, {QStringLiteral("locked"), QStringLiteral("some text"), true}});
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.ClipboardText)
            QApplication::clipboard()->setText(QStringLiteral("clip"));
        else
            QApplication::clipboard()->clear();
        List()->SetItemIndex(c.ReadOnly ? 1 : 0);
        // The chosen memo is loaded into the editor before the states are computed, so its
        // read-only state applies.
        Window->ShowSelectedDocument();
        if (c.Selection)
            Editor()->setSelection(0, 0, 0, 4);
        else
            Editor()->setCursorPosition(0, 2);
        // The edit states and the paste state are recomputed by separate calls, and both run so
        // that every flag of the case shows.
        Window->UpdateEditActions();
        Window->UpdatePasteAction();
        EXPECT_EQ(Action("actCut")->isEnabled(), c.Expected.Cut);
        EXPECT_EQ(Action("actCopy")->isEnabled(), c.Expected.Copy);
        EXPECT_EQ(Action("actDeleteText")->isEnabled(), c.Expected.DeleteText);
        EXPECT_EQ(Action("actPaste")->isEnabled(), c.Expected.Paste);
        // Select all and exit stay enabled in every case, the read-only ones included.
        EXPECT_TRUE(Action("actSelectAll")->isEnabled());
        EXPECT_TRUE(Action("actExit")->isEnabled());
    }
}

TEST_F(TMainWindowTest, CopyLeavesTheStatesAloneWhileCutRecomputesThem)
{
    Seed({{QStringLiteral("a"), QStringLiteral("hello world")}});
    Start();
    Editor()->setSelection(0, 0, 0, 5);
    Window->UpdateEditActions();
    ASSERT_TRUE(Action("actCut")->isEnabled());

    // Copy: the selection stays, and nothing is recomputed even when the editor's state changed.
    Editor()->setCursorPosition(0, 0);
    Editor()->setSelection(0, 0, 0, 5);
    Action("actCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    Editor()->setCursorPosition(0, 1); // the selection is gone, but copy recomputes nothing
    Action("actCopy")->trigger();
    // Cut is still enabled although nothing is selected: copy does not recompute the states.
    EXPECT_TRUE(Action("actCut")->isEnabled());

    Editor()->setSelection(0, 0, 0, 5);
    Action("actCut")->trigger();
    EXPECT_EQ(Editor()->Text(), QStringLiteral(" world"));
    // The cut removed the selection, so cut and copy turn off. "hello" went to the clipboard,
    // whose change alone turned paste on.
    EXPECT_FALSE(Action("actCut")->isEnabled());
    EXPECT_FALSE(Action("actCopy")->isEnabled());
    EXPECT_TRUE(Action("actUndo")->isEnabled());
    EXPECT_TRUE(Action("actPaste")->isEnabled()) << "the clipboard change made by cut recomputes paste";

    Action("actUndo")->trigger();
    EXPECT_EQ(Editor()->Text(), QStringLiteral("hello world"));
    EXPECT_TRUE(Action("actRedo")->isEnabled());
}

TEST_F(TMainWindowTest, EditingCommandsActOnTheEditor)
{
    Seed({{QStringLiteral("a"), QStringLiteral("hello world")}});
    Start();
    Action("actSelectAll")->trigger();
    // "hello world" is 11 characters.
    EXPECT_EQ(Editor()->SelLength(), 11);
    EXPECT_TRUE(Action("actDeleteText")->isEnabled());
    Action("actDeleteText")->trigger();
    EXPECT_EQ(Editor()->Text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    Action("actPaste")->trigger();
    EXPECT_EQ(Editor()->Text(), QStringLiteral("pasted"));
    Action("actUndo")->trigger();
    // Two undos reverse the paste and then the delete. The single redo replays the delete, leaving
    // the editor empty.
    Action("actUndo")->trigger();
    EXPECT_EQ(Editor()->Text(), QStringLiteral("hello world"));
    Action("actRedo")->trigger();
    EXPECT_EQ(Editor()->Text(), QString());
}

TEST_F(TMainWindowTest, AClipboardChangeFromOutsideEnablesPasteForAWritableMemoOnly)
{
    Seed({{QStringLiteral("writable"), QStringLiteral("x")}, {QStringLiteral("locked"), QStringLiteral("y"), true}});
    QApplication::clipboard()->clear();
    Start();
    ASSERT_FALSE(Action("actPaste")->isEnabled());

    // Another program puts text on the clipboard; the window does nothing itself.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("from elsewhere"));
    // The clipboard takes ownership of the QMimeData. Its change signal alone enables paste,
    // without any call on the window.
    QApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(Action("actPaste")->isEnabled());

    QApplication::clipboard()->clear();
    EXPECT_FALSE(Action("actPaste")->isEnabled());

    List()->SetItemIndex(1);
    Window->ShowSelectedDocument();
    QApplication::clipboard()->setText(QStringLiteral("again"));
    // With the read-only memo shown, new clipboard text leaves paste disabled.
    EXPECT_FALSE(Action("actPaste")->isEnabled()) << "a read-only memo takes no paste";
}

TEST_F(TMainWindowTest, RightAfterASwitchUndoAndRedoAreDisabled)
{
    Seed({{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), QStringLiteral("y")}});
    Start();
    TypeOver(QStringLiteral("changed"));
    Window->UpdateEditActions();
    ASSERT_TRUE(Action("actUndo")->isEnabled());
    PressInList(Qt::Key_Down);
    // Moving down shows the other memo, and neither undo nor redo carries over from the memo left
    // behind.
    EXPECT_FALSE(Action("actUndo")->isEnabled());
    EXPECT_FALSE(Action("actRedo")->isEnabled());
}

TEST_F(TMainWindowTest, KeyAndMouseReleasesInTheEditorRecomputeTheStates)
{
    Seed({{QStringLiteral("a"), QStringLiteral("hello")}});
    Start();
    Editor()->setFocus();
    // Shift+End selects "hello", and the key's release alone enables cut.
    QTest::keyClick(Editor(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(Action("actCut")->isEnabled());
    // Clicking at (60, 5) puts the caret in the text and drops the selection; the mouse release
    // then disables cut.
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_FALSE(Action("actCut")->isEnabled());
}
