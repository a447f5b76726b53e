// SPDX-License-Identifier: MIT
// What is kept of how memos were seen, beside the stores of the memos and the preferences: each
// memo's place (caret, selection, first line on screen), given back when the memo is shown again
// in this run or a later one, and the editor's zoom. Both live in view.db in the settings folder
// and are written at the auto-save tick and at the end.
#include "app/FMain.h"

#include "app/MemoEditor.h"
#include "storage/MSettings.h"

#include <QFileInfo>

#include <unordered_set>

void TfrmMain::OpenViewStore(const QString& settingsFolder)
{
    const QFileInfo memoFile(dbMain.DataBase());
    const QString canonical = memoFile.canonicalFilePath();
    FViewStore.Open(JoinPath(settingsFolder, TViewStore::FileName),
                    canonical.isEmpty() ? memoFile.absoluteFilePath() : canonical);
    connect(edtMain, &TMemoEditor::ZoomChanged, this, [this](int zoom) { FViewStore.SetZoom(zoom); });
}

// Memos deleted while the program did not run take their places with them.
void TfrmMain::KeepPlacesOfListedMemos()
{
    std::unordered_set<int> ids;
    ids.reserve(FDocumentList.size());
    for (const auto& document : FDocumentList)
        ids.insert(document->Id());
    FViewStore.KeepPlacesOf(ids);
}

void TfrmMain::KeepPlace()
{
    if (FEditingDocument && FEditingDocumentLoaded)
        FViewStore.SetPlace(FEditingDocument->Id(), FEditingDocument->CreatedAt(), edtMain->Place());
}

void TfrmMain::RestorePlace()
{
    if (!FEditingDocument || !FEditingDocumentLoaded)
        return;
    if (const auto place = FViewStore.Place(FEditingDocument->Id(), FEditingDocument->CreatedAt()))
        edtMain->SetPlace(*place);
}

void TfrmMain::ApplyStoredZoom()
{
    edtMain->SetZoom(FViewStore.Zoom());
}

// The current memo's place too, so that a program ended without its end sequence loses little.
void TfrmMain::StoreView()
{
    KeepPlace();
    FViewStore.Flush();
}

void TfrmMain::CloseViewStore()
{
    KeepPlace();
    FViewStore.Close();
}
