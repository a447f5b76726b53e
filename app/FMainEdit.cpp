// SPDX-License-Identifier: MIT
// The editing commands, their enabled states and the tracking of the clipboard.
#include "app/FMain.h"

#include "app/MemoEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

// Keeps the edit commands' enabled states in step with the editor: after most commands the edit
// actions are recomputed from the editor's selection, read-only state and undo/redo availability.
// The paste command follows the system clipboard instead, recomputed on each change of its content
// between joining and leaving the chain.
void TfrmMain::UpdateEditActions()
{
    const bool selected = edtMain->SelAvail();
    const bool readOnly = edtMain->ReadOnly();
    actCut->setEnabled(selected && !readOnly);
    actCopy->setEnabled(selected);
    actDeleteText->setEnabled(selected && !readOnly);
    actUndo->setEnabled(edtMain->CanUndo());
    actRedo->setEnabled(edtMain->CanRedo());
}

void TfrmMain::UpdatePasteAction()
{
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The clipboard may hold no data, so the pointer is checked before asking for text.
    actPaste->setEnabled(data && data->hasText() && !edtMain->ReadOnly());
}

// Starts following the clipboard: every change of its content, by this program or another,
// recomputes the paste command.
void TfrmMain::JoinClipboardChain()
{
    FClipboardConnection = connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                                   [this] { UpdatePasteAction(); });
}

void TfrmMain::LeaveClipboardChain()
{
    // Uses the connection stored when joining, so only this window's clipboard handler is removed.
    disconnect(FClipboardConnection);
}

void TfrmMain::actUndoExecute()
{
    edtMain->Undo();
    UpdateEditActions();
}

void TfrmMain::actRedoExecute()
{
    edtMain->Redo();
    UpdateEditActions();
}

void TfrmMain::actCutExecute()
{
    edtMain->CutToClipboard();
    UpdateEditActions();
}

void TfrmMain::actCopyExecute()
{
    // Copying changes neither text, selection nor undo history, so the edit actions need no
    // recompute.
    edtMain->CopyToClipboard();
}

void TfrmMain::actPasteExecute()
{
    edtMain->PasteFromClipboard();
    UpdateEditActions();
}

void TfrmMain::actDeleteTextExecute()
{
    // Replacing the selection with an empty string deletes it.
    edtMain->SetSelText(QString());
    UpdateEditActions();
}

void TfrmMain::actSelectAllExecute()
{
    edtMain->SelectAll();
    UpdateEditActions();
}

void TfrmMain::actExitExecute()
{
    close();
}
