// SPDX-License-Identifier: MIT
// The start's checks of memo.db: a lock held by another program is offered to be tried again, and
// a memo.db that cannot store changes is opened for reading only.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/UCommon.h"
#include "storage/MStores.h"
#include "storage/StorageErrors.h"

#include <QAction>
#include <QDir>
#include <QTimer>

#include <sqlite3.h>

bool TfrmMain::AskRetryLockedMemoStore(const EDatabaseError& error)
{
    if (error.PrimaryCode() != SQLITE_BUSY && error.PrimaryCode() != SQLITE_LOCKED)
        return false;
    Dialogs().MessageBeep(TMsgDlgType::mtWarning);
    const QString question = QStringLiteral("%1\n\nそのプログラムがメモファイルを閉じてから、［再試行］を押してください。")
                                 .arg(DescribeStorageError(error));
    return Dialogs().MessageDlg(this, question, TMsgDlgType::mtWarning, mbRetry | mbCancel) == TModalResult::mrRetry;
}

QString TfrmMain::MemoStoreFailureQuestion(const QString& memoFile, const EDatabaseError& error) const
{
    QString reason = DescribeStorageError(error);
    // The program's own failures (a missing memo folder) do not name the file.
    if (error.DataBase().isEmpty())
        reason = QStringLiteral("メモファイル「%1」を開けません。\n%2").arg(QDir::toNativeSeparators(memoFile), reason);
    return QStringLiteral("%1\n\n別のメモフォルダーを選びますか？").arg(reason);
}

void TfrmMain::CheckMemoStoreWritable()
{
    FMemoStoreReadOnly = !CanStoreChanges(dbMain);
    for (QAction* action : {actAdd, actChangeTitle, actCopyMemo, actDelete, actTrash, actImport})
        action->setEnabled(!FMemoStoreReadOnly);
    if (!FMemoStoreReadOnly)
        return;
    // Said once the window shows the memos, so that the user sees what can still be read.
    QTimer::singleShot(0, this, [this, file = dbMain.DataBase()] {
        Dialogs().MessageBeep(TMsgDlgType::mtWarning);
        Dialogs().MessageDlg(this,
                             QStringLiteral("メモファイル「%1」は読み取り専用です。\nメモを読むことはできますが、変更は保存できません。")
                                 .arg(QDir::toNativeSeparators(file)),
                             TMsgDlgType::mtWarning, mbOK);
    });
}

bool TfrmMain::RefuseChangeOfReadOnlyStore()
{
    if (!FMemoStoreReadOnly)
        return false;
    ShowInfoMessage(QStringLiteral("メモファイル「%1」は読み取り専用のため、メモを変更できません。")
                        .arg(QDir::toNativeSeparators(dbMain.DataBase())));
    return true;
}
