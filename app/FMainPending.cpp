// SPDX-License-Identifier: MIT
// Steps and commands of the main window whose work is not built yet. Each keeps its place in the
// start and end sequences and in the command table, and does nothing for now.
#include "app/FMain.h"

#include "app/MemoEditor.h"
#include "storage/MMySettings.h"

// The editor options among the stored appearance; fonts and colours are applied elsewhere.
void TfrmMain::ApplyAppearance()
{
    edtMain->SetShowLineNumbers(TMySettings::ShowLineNumber());
    edtMain->setAutoIndent(TMySettings::AutoIndent());
    const bool special = TMySettings::ShowSpecialCharacter();
    edtMain->setWhitespaceVisibility(special ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    edtMain->setEolVisibility(special);
    edtMain->setTabWidth(qMax(1, TMySettings::TabWidth()));
}

void TfrmMain::AcceptDroppedFiles(bool accept) { setAcceptDrops(accept); }
void TfrmMain::ChangeStyle() {}

void TfrmMain::actAddExecute() {}
void TfrmMain::actShowMemoInfoExecute() {}
void TfrmMain::actChangeTitleExecute() {}
void TfrmMain::actCopyMemoExecute() {}
void TfrmMain::actDeleteExecute() {}
void TfrmMain::actImportExecute() {}
void TfrmMain::actSettingsExecute() {}
