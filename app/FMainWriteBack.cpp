// SPDX-License-Identifier: MIT
// What the write-back does when it cannot store the text the ordinary way: a memo deleted from the
// store by another program is stored again as a new memo, and at the end a failed write-back asks
// the user, so typed text is never dropped without the user's word.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/MemoEditor.h"
#include "app/TitleListBox.h"
#include "app/UCommon.h"
#include "storage/MEditJournal.h"
#include "storage/MSettings.h"
#include "storage/StorageErrors.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

// The current memo is no longer in the store (another program deleted it): the editor's text is
// stored as a new memo with the same title at the top of the list, which becomes the current memo
// in place of the vanished one, and the user is told. Throws EDatabaseError when storing fails;
// nothing has changed then.
void TfrmMain::StoreVanishedMemo()
{
    TDocument* vanished = FEditingDocument;
    const int vanishedId = vanished->Id();
    auto document = std::make_unique<TDocument>();
    document->SetTitle(vanished->Title());
    document->SetDeletionProtection(vanished->DeletionProtection());
    const QByteArray text = edtMain->TextUtf8();
    document->SetContentUtf8(text);
    TDocument* stored = document.get();
    // A "contents" row left behind by the deletion goes with it.
    TDataBaseCommon::Transaction([stored, vanishedId] {
        TDocument::DeleteByIdWithContent(vanishedId);
        stored->Save();
    });
    const bool vanishedSelected = lsbTitle->ItemIndex() == RowOf(vanished);
    InsertDocument(0, std::move(document));
    FEditingDocument = stored;
    if (vanishedSelected)
        lsbTitle->SetItemIndex(0);
    RemoveDocument(RowOf(vanished));
    SetTitleCaption(stored->Title());
    if (FEditJournal)
        FEditJournal->Discard(vanishedId);
    BeginEditJournal(*stored, text);
    ShowInfoMessage(QStringLiteral("メモ「%1」は、ほかのプログラムによってメモファイルから削除されていました。\n"
                                   "編集中の内容は、新しいメモとして一覧の先頭に保存しました。")
                        .arg(stored->Title()));
}

// The write-back of the end sequence. When it fails the user chooses: try again, save the text to
// a file, or end without storing it. It returns only once the text is stored, saved to a file, or
// given up by the user; a box closed without an answer counts as trying again.
void TfrmMain::WriteContentAtEnd()
{
    for (;;) {
        QString reason;
        try {
            WriteContent();
            return;
        } catch (const std::exception& e) {
            reason = ErrorMessageOf(e);
        }
        switch (AskAboutUnstoredText(reason)) {
        case TModalResult::mrDiscard:
            // The user gave the changes up: they are not recovered at the next start either.
            if (FEditJournal && FEditingDocument)
                FEditJournal->Discard(FEditingDocument->Id());
            return;
        case TModalResult::mrSave:
            if (SaveTextToFile())
                return;
            break;
        default:
            break;
        }
    }
}

TModalResult TfrmMain::AskAboutUnstoredText(const QString& reason)
{
    const QString title = FEditingDocument ? FEditingDocument->Title() : QString();
    const QString text = QStringLiteral("メモ「%1」の変更を保存できませんでした。編集した内容は、まだ保存されていません。\n"
                                        "%2\n\n"
                                        "「再試行」: もう一度保存します。\n"
                                        "「ファイルに保存」: 内容をテキスト ファイルに書き出します。\n"
                                        "「保存しない」: 変更を捨てて終了します。")
                             .arg(title, reason);
    Dialogs().MessageBeep(TMsgDlgType::mtError);
    return Dialogs().MessageDlg(this, text, TMsgDlgType::mtError, mbRetry | mbSave | mbDiscard);
}

// Writes the editor's text as UTF-8 to a file the user chooses. False when the dialog was
// cancelled or the file could not be written (the user was told why).
bool TfrmMain::SaveTextToFile()
{
    QString title = FEditingDocument ? FEditingDocument->Title() : QString();
    title.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    if (title.trimmed().isEmpty())
        title = QStringLiteral("メモ");
    QString file = JoinPath(QDir::homePath(), title + QStringLiteral(".txt"));
    if (!Dialogs().SaveFile(this, QStringLiteral("メモの内容をファイルに保存"),
                            QStringLiteral("テキスト ファイル (*.txt);;すべてのファイル (*)"), file))
        return false;
    const QByteArray bytes = edtMain->TextUtf8();
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    ShowErrorMessage(QStringLiteral("ファイル「%1」に書き込めませんでした。\n%2")
                         .arg(QDir::toNativeSeparators(file), out.errorString()));
    return false;
}
