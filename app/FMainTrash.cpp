// SPDX-License-Identifier: MIT
// The side file beside memo.db and the trash: a deleted memo goes to the trash, the ゴミ箱 command
// lists it and puts it back, and memos deleted more than 30 days ago are purged at start.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/FTrash.h"
#include "app/Guard.h"
#include "app/TitleListBox.h"
#include "app/UCommon.h"
#include "storage/MHistory.h"
#include "storage/MSettings.h"
#include "storage/MTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

// After memo.db is open and writable: the side file is attached, the trash purged of memos deleted
// long ago, and the edit journal started. When the side file cannot be used, memos are deleted for
// good as before and no journal is kept; the user is told once the window shows.
void TfrmMain::OpenHistoryFile(const QString& memoFolder)
{
    if (FMemoStoreReadOnly)
        return;
    const QString file = JoinPath(memoFolder, THistory::FileName());
    QUuid storeId;
    try {
        THistory::Attach(dbMain, file);
        storeId = THistory::StoreId(dbMain);
        const QDateTime limit = QDateTime::currentDateTimeUtc().addDays(-TTrash::KeepDays);
        TDataBaseCommon::Transaction([limit] { TTrash::PurgeDeletedBefore(limit); });
    } catch (const EDatabaseError& e) {
        const QString text = QStringLiteral("ファイル「%1」を使えません。削除したメモはゴミ箱に入らず、編集の記録も残りません"
                                            "（プログラムが異常終了すると、最後の保存のあとの編集は失われます）。\n%2")
                                 .arg(QDir::toNativeSeparators(file), ErrorMessageOf(e));
        QTimer::singleShot(0, this, [text] { ShowErrorMessage(text); });
        return;
    }
    FHistoryOpen = true;
    StartEditJournal(memoFolder, storeId);
}

// Removes the current memo's rows from memo.db, moving them into the trash in the same transaction
// when the side file is open.
void TfrmMain::DeleteFromStore(int id)
{
    const bool toTrash = FHistoryOpen;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TDataBaseCommon::Transaction([id, toTrash, now] {
        if (toTrash)
            TTrash::MoveToTrash(id, now);
        TDocument::DeleteByIdWithContent(id);
    });
}

void TfrmMain::actTrashExecute()
{
    if (RefuseChangeOfReadOnlyStore())
        return;
    if (!FHistoryOpen) {
        ShowErrorMessage(QStringLiteral("ゴミ箱のファイル「%1」を開けなかったため、ゴミ箱は使えません。")
                             .arg(QDir::toNativeSeparators(JoinPath(QFileInfo(dbMain.DataBase()).absolutePath(), THistory::FileName()))));
        return;
    }
    TfrmTrash dialog(this);
    dialog.SetEntries(TTrash::All());
    connect(&dialog, &TfrmTrash::RemoveRequested, this, [this, &dialog](qint64 trashId, const QString& title) {
        RunGuarded([&] {
            const QString question = QStringLiteral("%1 を完全に削除します。元に戻すことはできません。").arg(title);
            if (Dialogs().MessageDlg(&dialog, question, TMsgDlgType::mtConfirmation, mbOK | mbCancel) != TModalResult::mrOk)
                return;
            TDataBaseCommon::Transaction([trashId] { TTrash::Remove(trashId); });
            dialog.SetEntries(TTrash::All());
        });
    });
    connect(&dialog, &TfrmTrash::EmptyRequested, this, [&dialog] {
        RunGuarded([&] {
            const QString question = QStringLiteral("ゴミ箱の %1 個のメモをすべて完全に削除します。元に戻すことはできません。")
                                         .arg(TTrash::All().size());
            if (Dialogs().MessageDlg(&dialog, question, TMsgDlgType::mtConfirmation, mbOK | mbCancel) != TModalResult::mrOk)
                return;
            TDataBaseCommon::Transaction([] { TTrash::Empty(); });
            dialog.SetEntries(TTrash::All());
        });
    });
    if (Dialogs().ShowModal(dialog) != QDialog::Accepted || dialog.SelectedTrashId() < 0)
        return;
    RestoreFromTrash(dialog.SelectedTrashId());
}

// Puts a memo back from the trash and makes it current. The current memo is written back first,
// since the list is read again.
void TfrmMain::RestoreFromTrash(qint64 trashId)
{
    WriteContent();
    int id = 0;
    TDataBaseCommon::Transaction([&id, trashId] { id = TTrash::Restore(trashId); });
    ReloadDocumentList();
    for (int row = 0; row < int(FDocumentList.size()); ++row) {
        if (FDocumentList[size_t(row)]->Id() == id) {
            lsbTitle->SetItemIndex(row);
            ShowSelectedDocument();
            break;
        }
    }
}
