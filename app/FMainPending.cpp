// SPDX-License-Identifier: MIT
// Steps and commands of the main window whose work is not built yet. Each keeps its place in the
// start and end sequences and in the command table, and does nothing for now.
#include "app/FMain.h"

void TfrmMain::InitFind() {}
void TfrmMain::CreateReplaceDialogs() {}
void TfrmMain::AcceptDroppedFiles(bool accept) { setAcceptDrops(accept); }

void TfrmMain::actImportExecute() {}
void TfrmMain::actFindExecute() {}
void TfrmMain::actFindNextExecute() {}
void TfrmMain::actFindPreviousExecute() {}
void TfrmMain::actReplaceExecute() {}
void TfrmMain::actRemoveFindMarkExecute() {}
