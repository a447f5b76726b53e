// SPDX-License-Identifier: MIT
// The memo commands: new memo, rename, duplicate, delete, the memo information dialog, and the
// list's pop-up menu and double clicks. Every change of the list goes through the memo-list
// functions, and every failure leaves the list, the caption, the records and memo.db in agreement.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/FMemo.h"
#include "app/Guard.h"
#include "app/MemoEditor.h"
#include "app/TitleListBox.h"
#include "app/UCommon.h"
#include "storage/MEditJournal.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>

#include <functional>

namespace {

// Runs an action on each double click on a widget.
class TDoubleClickFilter : public QObject
{
public:
    TDoubleClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), FAction(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            FAction();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FAction;
};

const QString NewTitlePrompt = QStringLiteral("新しいタイトル：");

} // namespace

void TfrmMain::ConnectMemoCommands()
{
    lblTitle->installEventFilter(new TDoubleClickFilter(lblTitle, Guarded([this] { actChangeTitleExecute(); })));
    connect(lsbTitle, &QAbstractItemView::doubleClicked, this, Guarded([this] { actShowMemoInfoExecute(); }));
    connect(lsbTitle, &TTitleListBox::ContextPopup, this,
            [this](const QPoint& at, bool byMouse) { RunGuarded([&] { lsbTitleContextPopup(at, byMouse); }); });
}

void TfrmMain::actAddExecute()
{
    if (RefuseChangeOfReadOnlyStore())
        return;
    AddNewDocument();
    lsbTitle->SetItemIndex(0);
    ShowSelectedDocument();
}

// A new title for the current memo. The store is written first; when that fails the record keeps
// its old title, so list, caption, record and file still agree.
void TfrmMain::actChangeTitleExecute()
{
    if (!FEditingDocument || RefuseChangeOfReadOnlyStore())
        return;
    QString title = FEditingDocument->Title();
    if (!Dialogs().InputQuery(this, QStringLiteral("タイトル変更"), NewTitlePrompt, title) || title.isEmpty())
        return;
    TDocument* document = FEditingDocument;
    const QString oldTitle = document->Title();
    document->SetTitle(title);
    try {
        TDataBaseCommon::Transaction([document] { document->Update(); });
    } catch (...) {
        document->SetTitle(oldTitle);
        throw;
    }
    RetitleDocument(RowOf(document), title);
}

// A copy of the current memo under a new title, at the top of the list, made current. The copy
// holds what the editor shows: the current memo is written back first. The copy is stored with
// its text in one transaction, so a failure leaves no empty copy behind.
void TfrmMain::actCopyMemoExecute()
{
    if (!FEditingDocument || RefuseChangeOfReadOnlyStore())
        return;
    QString title = FEditingDocument->Title();
    if (!Dialogs().InputQuery(this, QStringLiteral("メモの複製"), NewTitlePrompt, title) || title.isEmpty())
        return;
    WriteContent();
    const QByteArray text = FEditingDocument->ContentUtf8();
    auto copy = std::make_unique<TDocument>();
    copy->SetTitle(title);
    copy->SetContentUtf8(text);
    TDocument* saved = copy.get();
    TDataBaseCommon::Transaction([saved] { saved->Save(); });
    InsertDocument(0, std::move(copy));
    lsbTitle->SetItemIndex(0);
    ShowSelectedDocument();
}

// Deletes the current memo after a confirmation: it goes to the trash with its stored text; its
// edits not yet written back are dropped with it. Read-only and protected memos are refused.
void TfrmMain::actDeleteExecute()
{
    if (!FEditingDocument || RefuseChangeOfReadOnlyStore())
        return;
    if (FEditingDocument->ReadOnly() || FEditingDocument->DeletionProtection()) {
        ShowInfoMessage(QStringLiteral("読み取り専用、または、削除保護のメモは削除できません。"));
        return;
    }
    // The title is an argument of the text, never a format.
    const QString question = QStringLiteral("%1 を削除します。").arg(FEditingDocument->Title());
    if (Dialogs().MessageDlg(this, question, TMsgDlgType::mtConfirmation, mbOK | mbCancel) != TModalResult::mrOk)
        return;
    // The editor holds the current memo's edits only; this is the memo deleted.
    TDocument* deleted = FEditingDocument;
    const int row = RowOf(deleted);

    DeleteFromStore(deleted->Id());
    FViewStore.DropPlace(deleted->Id());
    if (FEditJournal)
        FEditJournal->Discard(deleted->Id());
    try {
        RemoveDocument(row);
        edtMain->SetModified(false);
        lsbTitle->SetItemIndex(qMin(row, lsbTitle->Count() - 1));
        ReloadDocumentList();
    } catch (...) {
        // Once the memo is gone, some memo must be current again even when the reload failed.
        if (!FEditingDocument)
            ShowAfterFailedReload();
        throw;
    }
}

// The memo information dialog: shows the current memo's title and creation time, and sets its two
// flags. When storing them fails, the record gets its old flags back.
void TfrmMain::actShowMemoInfoExecute()
{
    if (!FEditingDocument)
        return;
    TfrmMemo& dialog = MemoDialog();
    TDocument* document = FEditingDocument;
    dialog.SetDocument(document);
    dialog.chbReadOnly->setChecked(document->ReadOnly());
    dialog.ckbDeletionProtection->setChecked(document->DeletionProtection());
    const int result = Dialogs().ShowModal(dialog);
    dialog.SetDocument(nullptr);
    if (result != QDialog::Accepted || document != FEditingDocument)
        return;
    if ((dialog.chbReadOnly->isChecked() != document->ReadOnly()
         || dialog.ckbDeletionProtection->isChecked() != document->DeletionProtection())
        && RefuseChangeOfReadOnlyStore())
        return;
    const bool oldReadOnly = document->ReadOnly();
    const bool oldProtection = document->DeletionProtection();
    document->SetReadOnly(dialog.chbReadOnly->isChecked());
    document->SetDeletionProtection(dialog.ckbDeletionProtection->isChecked());
    try {
        // In one transaction, so that a failure stores neither flag nor anything else.
        TDataBaseCommon::Transaction([document] { document->Update(); });
    } catch (...) {
        document->SetReadOnly(oldReadOnly);
        document->SetDeletionProtection(oldProtection);
        throw;
    }
    UpdateEditorReadOnly();
    UpdatePasteAction();
    UpdateEditActions();
}

TfrmMemo& TfrmMain::MemoDialog()
{
    if (!frmMemo)
        new TfrmMemo(this); // becomes frmMemo; the window owns it
    return *frmMemo;
}

// After a delete whose reload failed: the row now selected becomes current, or, when even that
// fails, the editor is emptied and read-only, so that nothing typed is stored under no memo.
void TfrmMain::ShowAfterFailedReload()
{
    try {
        ShowSelectedDocument();
    } catch (const std::exception&) {
        // The first failure is the one reported.
    }
    if (FEditingDocument)
        return;
    edtMain->SetText(QString());
    edtMain->ClearUndo();
    edtMain->SetModified(false);
    UpdateEditorReadOnly();
    SetTitleCaption(QString());
    UpdatePasteAction();
    UpdateEditActions();
}

// A right click on a row makes its memo current before the menu opens; elsewhere, and from the
// keyboard, the menu opens for the current memo.
void TfrmMain::lsbTitleContextPopup(const QPoint& at, bool byMouse)
{
    if (byMouse) {
        const int row = lsbTitle->ItemAtPos(at);
        if (row >= 0) {
            lsbTitle->SetItemIndex(row);
            lsbTitleClick();
        }
    }
    QPoint shown = at;
    if (!byMouse && lsbTitle->ItemIndex() >= 0)
        shown = lsbTitle->ItemRect(lsbTitle->ItemIndex()).center();
    pumTitle->popup(lsbTitle->viewport()->mapToGlobal(shown));
}
