// SPDX-License-Identifier: MIT
// The find, replace and confirmation dialogs by themselves: captions, default and cancel buttons,
// the tab order, and the confirmation's results.
#include "search/FFindDialog.h"
#include "search/FReplaceConfirmDialog.h"
#include "search/FReplaceDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The widgets that Tab visits from First, in order, until it comes back.
QStringList TabOrder(QWidget* first, int count)
{
    // Collects object names in focus order, one per step, so the result can be compared with a
    // fixed list.
    QStringList names;
    QWidget* w = first;
    for (int i = 0; i < count; ++i) {
        names << w->objectName();
        // Steps along the focus chain, skipping widgets without an object name and widgets that
        // Tab cannot reach. The chain is circular, so count alone ends the walk, and a count above
        // the number of tab stops repeats names from the start.
        do {
            w = w->nextInFocusChain();
        } while (w->objectName().isEmpty() || !(w->focusPolicy() & Qt::TabFocus));
    }
    return names;
}

} // namespace

TEST(SearchDialogs, FindDialogCaptionButtonsAndTabOrder)
{
    QWidget owner;
    TfrmFindDialog dialog(&owner);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("検索"));
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.rdbDown->isChecked());
    EXPECT_TRUE(dialog.btnNext->isDefault());
    EXPECT_FALSE(dialog.btnClose->isDefault());
    EXPECT_EQ(dialog.lblFind->buddy(), dialog.edtFind);
    EXPECT_FALSE(dialog.ckbMatchWholeWord->isChecked());
    // Eight is the number of tab stops here, so a ninth entry would be edtFind again.
    EXPECT_EQ(TabOrder(dialog.edtFind, 8),
              (QStringList{"edtFind", "ckbMatchWholeWord", "ckbMatchCase", "ckbRegularExpression", "rdbUp", "rdbDown",
                           "btnNext", "btnClose"}));
    // Esc (and "閉じる") hides the dialog and keeps what it holds.
    dialog.show();
    dialog.edtFind->setText(QStringLiteral("kept"));
    // The dialog is shown without being modal, so Esc hides it instead of ending an exec loop, and
    // the text set just before must survive the hide.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.edtFind->text(), QStringLiteral("kept"));
}

TEST(SearchDialogs, ReplaceDialogCaptionButtonsAndTabOrder)
{
    QWidget owner;
    TfrmReplaceDialog dialog(&owner);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("置換"));
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.btnExecute->isDefault());
    EXPECT_EQ(dialog.lblReplace->buddy(), dialog.edtReplace);
    EXPECT_EQ(TabOrder(dialog.edtFind, 7),
              (QStringList{"edtFind", "edtReplace", "ckbMatchWholeWord", "ckbMatchCase", "ckbRegularExpression",
                           "btnExecute", "btnCancel"}));
    int executed = 0;
    QObject::connect(&dialog, &TfrmReplaceDialog::ExecuteClicked, [&] { ++executed; });
    dialog.show();
    // Return in the find box reaches the default button btnExecute, whose click emits
    // ExecuteClicked exactly once.
    QTest::keyClick(dialog.edtFind, Qt::Key_Return);
    EXPECT_EQ(executed, 1);
}

TEST(SearchDialogs, ConfirmationResultsAndNoDefaultButton)
{
    QWidget owner;
    TfrmReplaceConfirmDialog dialog(&owner);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("置換"));
    // Before SetWord is called, the label still carries its designer text, which is its object
    // name.
    EXPECT_EQ(dialog.Word(), QStringLiteral("lblWord"));
    dialog.SetWord(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(dialog.lblWord->text(), QStringLiteral("<b>x</b>"));
    // Plain text format makes the markup show as typed rather than being rendered as bold.
    EXPECT_EQ(dialog.lblWord->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.lblConfirm->text(), QStringLiteral("置換しますか？"));
    // Each button is paired with the number that exec is expected to return when that button is
    // clicked.
    const std::pair<QPushButton*, int> buttons[] = {
        {dialog.btnYes, 6}, {dialog.btnNo, 7}, {dialog.btnCancel, 2}, {dialog.btnYesToAll, 14}};
    for (const auto& [button, result] : buttons)
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    for (const auto& [button, result] : buttons) {
        // The zero-delay timer queues the click so that it runs inside exec's event loop, after
        // the dialog is shown; a click made before exec would have no loop to end.
        QTimer::singleShot(0, button, &QPushButton::click);
        EXPECT_EQ(dialog.exec(), result) << button->objectName().toStdString();
    }
    // Closing the box, or Esc, is the cancel answer.
    QTimer::singleShot(0, &dialog, &QDialog::close);
    // Closing the window gives the same result, 2, as btnCancel.
    EXPECT_EQ(dialog.exec(), 2);
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), 2);
    // Enter presses the focused button, the first in the tab order when the box opens.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    // 6 is btnYes's result, so btnYes holds focus when the box opens, even though no button is the
    // default.
    EXPECT_EQ(dialog.exec(), 6);
}
