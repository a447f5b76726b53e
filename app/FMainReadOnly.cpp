// SPDX-License-Identifier: MIT
// The read-only state of the memo shown, where the eye is: a lock beside the title whose tooltip
// (the title's too) says why, and a short hint over the editor at the first key typed into the memo
// after it is shown, which goes by itself.
#include "app/FMain.h"

#include "app/HintBubble.h"
#include "app/LockMark.h"
#include "app/MemoEditor.h"

#include <QLabel>

QString TfrmMain::ReadOnlyReason() const
{
    if (!FEditingDocument)
        return QString();
    if (FMemoStoreReadOnly)
        return QStringLiteral("メモファイルが読み取り専用のため、変更できません。");
    if (!FEditingDocumentLoaded)
        return QStringLiteral("メモを読み込めなかったため、変更できません。");
    if (FEditingDocument->ReadOnly())
        return QStringLiteral("読み取り専用のメモです。メモの情報で解除できます。");
    return QString();
}

void TfrmMain::ShowReadOnlyState()
{
    const QString reason = ReadOnlyReason();
    const bool wasShown = lblReadOnly->isVisibleTo(pnlTitle);
    lblReadOnly->setVisible(!reason.isEmpty());
    lblReadOnly->setToolTip(reason);
    lblTitle->setToolTip(reason);
    if (reason.isEmpty() || !wasShown)
        FReadOnlyHintGiven = false;
    if (!FReadOnlyHintGiven)
        lblHint->hide();
}

// Once per memo shown: near the caret, below its line.
void TfrmMain::ShowReadOnlyHint()
{
    const QString reason = ReadOnlyReason();
    if (FReadOnlyHintGiven || reason.isEmpty())
        return;
    FReadOnlyHintGiven = true;
    const long caret = edtMain->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(edtMain->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret));
    const int y = int(edtMain->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret));
    const int lineHeight = int(edtMain->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    const QPoint below = edtMain->viewport()->mapTo(edtMain, QPoint(x, y + lineHeight + 2));
    lblHint->ShowHint(QStringLiteral("このメモには入力できません。\n%1").arg(reason), below);
}
