// SPDX-License-Identifier: MIT
// A read-only memo says so where the eye is: a lock beside the title with the reason as its tooltip,
// and a short hint, asking nothing, at the first key typed into it after it is shown.
#include "MainWindowFixture.h"

#include "app/HintBubble.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTimer>

namespace {

// Checks that a read-only memo shows its state. The fixture seeds two memos, the first flagged
// read-only, and starts the window. It finds the lock, title and hint widgets by object name, and
// has helpers that switch the list row or set the flag through the information dialog. One test
// walks a table of steps and checks the lock, the tooltips, the editor and the title after each.
// The others send keys and input-method commits to the editor to check when the hint appears and
// goes, and empty the contents table to check the lock of an unreadable memo.
class TReadOnlyStateTest : public TMainWindowTest
{
protected:
    void StartWithTwo()
    {
        // The trailing true marks the first memo read-only. The tests rely on row 0 being the
        // locked memo and row 1 the writable one.
        Seed({{QStringLiteral("Locked"), QStringLiteral("kept text"), true}, {QStringLiteral("Open"), QStringLiteral("free text")}});
        Start();
    }
    QWidget* Lock() const { return Window->findChild<QWidget*>(QStringLiteral("lblReadOnly")); }
    QLabel* Title() const { return Window->findChild<QLabel*>(QStringLiteral("lblTitle")); }
    THintBubble* Hint() const { return Window->findChild<THintBubble*>(QStringLiteral("lblHint")); }
    void SwitchTo(int row) const
    {
        List()->setCurrentIndex(List()->model()->index(row, 0));
        // Processing events lets the queued reactions to the row change, such as the editor switch
        // and the lock update, run before the caller checks anything.
        QCoreApplication::processEvents();
    }
    void SetReadOnlyInTheInformationDialog(bool value)
    {
        // The scripted answer is queued before the trigger, because the action opens the modal
        // dialog at once. The script ticks or clears the box and returns OK.
        Script.ModalScripts.push_back([value](QDialog& dialog) {
            dialog.findChild<QCheckBox*>(QStringLiteral("chbReadOnly"))->setChecked(value);
            return TModalResult::mrOk;
        });
        Action("actShowMemoInfo")->trigger();
    }
};

const QString FlagReason = QStringLiteral("読み取り専用のメモです。メモの情報で解除できます。");

TEST_F(TReadOnlyStateTest, ALockBesideTheTitleShowsTheStateAndItsReason)
{
    StartWithTwo();
    ASSERT_NE(Lock(), nullptr);
    struct TStep
    {
        const char* Name;
        std::function<void()> Do;
        bool Locked;
    };
    // The steps run in order, each starting from the state the previous one left. The first step
    // does nothing, so it checks the state right after the start.
    const TStep steps[] = {
        {"a read-only memo shown at start", [] {}, true},
        {"a switch to a writable memo", [this] { SwitchTo(1); }, false},
        {"the flag set in the information dialog", [this] { SetReadOnlyInTheInformationDialog(true); }, true},
        {"the flag cleared again", [this] { SetReadOnlyInTheInformationDialog(false); }, false},
        {"a switch back to the read-only memo", [this] { SwitchTo(0); }, true},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Do();
        EXPECT_EQ(Lock()->isVisible(), step.Locked);
        EXPECT_EQ(Lock()->toolTip(), step.Locked ? FlagReason : QString());
        EXPECT_EQ(Title()->toolTip(), step.Locked ? FlagReason : QString());
        EXPECT_EQ(Editor()->ReadOnly(), step.Locked);
        // The title label's text equals the document title at every step, so the lock is a
        // separate widget and never part of the title text.
        EXPECT_EQ(Title()->text(), Window->EditingDocument()->Title()) << "the label shows the title alone";
    }
}

TEST_F(TReadOnlyStateTest, TheFirstKeyTypedIntoAReadOnlyMemoShowsAHintThatGoesByItself)
{
    StartWithTwo();
    ASSERT_NE(Hint(), nullptr);
    EXPECT_FALSE(Hint()->isVisible());
    // The key code is 0 and only the text is given, so the hint is triggered by typed text alone,
    // even with no Qt::Key.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("あ"));
    QCoreApplication::sendEvent(Editor(), &typed);
    ASSERT_TRUE(Hint()->isVisible()) << "at the first key";
    EXPECT_EQ(Hint()->text(), QStringLiteral("このメモには入力できません。\n") + FlagReason);
    EXPECT_EQ(Hint()->parentWidget(), Editor());
    EXPECT_TRUE(Editor()->rect().contains(Hint()->geometry())) << "over the editor";
    EXPECT_FALSE(QApplication::activeModalWidget()) << "nothing to answer";
    // The stored text is unchanged, so the refused key changed nothing.
    EXPECT_EQ(Editor()->Text(), QStringLiteral("kept text"));

    auto* timer = Hint()->findChild<QTimer*>(QStringLiteral("timHint"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), THintBubble::ShowTime);
    // Emitting timeout by hand stands in for waiting the full ShowTime.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    EXPECT_FALSE(Hint()->isVisible()) << "gone by itself";

    struct TKey
    {
        const char* Name;
        Qt::Key Key;
    };
    // Once the hint has been shown, later keys give none, including Enter and Backspace, which
    // would edit a writable memo.
    for (const TKey key : {TKey{"a letter", Qt::Key_A}, TKey{"Enter", Qt::Key_Return}, TKey{"Backspace", Qt::Key_Backspace}}) {
        SCOPED_TRACE(key.Name);
        QTest::keyClick(Editor(), key.Key);
        EXPECT_FALSE(Hint()->isVisible()) << "only at the first key";
    }

    SwitchTo(1);
    QTest::keyClick(Editor(), Qt::Key_A);
    EXPECT_FALSE(Hint()->isVisible()) << "a writable memo takes the key";
    EXPECT_EQ(Editor()->Text(), QStringLiteral("afree text"));
    Editor()->SetModified(false);

    // Showing the read-only memo again arms the hint for its first text once more.
    SwitchTo(0);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("漢字"));
    QCoreApplication::sendEvent(Editor(), &committed);
    EXPECT_TRUE(Hint()->isVisible()) << "again at the first text typed after the memo is shown again, through an input method";
    EXPECT_EQ(Editor()->Text(), QStringLiteral("kept text"));
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(Hint()->isVisible()) << "a click in the editor takes it away";
    QTest::keyClick(Editor(), Qt::Key_Delete);
    SwitchTo(1);
    EXPECT_FALSE(Hint()->isVisible()) << "a switch to a writable memo takes the hint away";
}

TEST_F(TReadOnlyStateTest, KeysThatChangeNoTextGiveNoHint)
{
    StartWithTwo();
    // Moving keys and a lone Shift change no text, and neither do Ctrl+C and Ctrl+A, so none of
    // them counts as typing.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Shift})
        QTest::keyClick(Editor(), key);
    QTest::keyClick(Editor(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(Hint()->isVisible());
}

// The text of a memo that could not be read is shown read-only; the lock says why.
TEST_F(TReadOnlyStateTest, AMemoThatCouldNotBeReadShowsTheLockWithItsReason)
{
    Seed({{QStringLiteral("Lost"), QStringLiteral("gone")}});
    // Deleting every contents row leaves the memo with no text to load. Its lock then gives a
    // different reason than the flag does.
    Exec(MemoFile(), QStringLiteral("DELETE FROM contents;"));
    Start();
    ASSERT_TRUE(Editor()->ReadOnly());
    EXPECT_TRUE(Lock()->isVisible());
    EXPECT_EQ(Lock()->toolTip(), QStringLiteral("メモを読み込めなかったため、変更できません。"));
}

} // namespace
