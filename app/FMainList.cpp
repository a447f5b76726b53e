// SPDX-License-Identifier: MIT
// The memo list: FDocumentList and the title list change together here and nowhere else.
#include "app/FMain.h"

#include "app/TitleListBox.h"

// The titles are gathered before documents is moved into FDocumentList. FEditingDocument is
// cleared first because replacing the list destroys the documents it owned, so the old pointer
// would be left dangling.
void TfrmMain::SetDocumentList(TDocumentList documents)
{
    QStringList titles;
    titles.reserve(qsizetype(documents.size()));
    for (const auto& document : documents)
        titles.append(document->Title());
    FEditingDocument = nullptr;
    FDocumentList = std::move(documents);
    lsbTitle->SetItems(std::move(titles));
}

void TfrmMain::InsertDocument(int row, std::unique_ptr<TDocument> document)
{
    const QString title = document->Title();
    // Row 0 puts the memo at the top; a row equal to the count adds it at the end.
    FDocumentList.insert(FDocumentList.begin() + row, std::move(document));
    lsbTitle->Insert(row, title);
}

std::unique_ptr<TDocument> TfrmMain::RemoveDocument(int row)
{
    // Ownership passes back to the caller; if this was the current memo, FEditingDocument is
    // cleared.
    std::unique_ptr<TDocument> removed = std::move(FDocumentList[size_t(row)]);
    FDocumentList.erase(FDocumentList.begin() + row);
    lsbTitle->Remove(row);
    if (removed.get() == FEditingDocument)
        FEditingDocument = nullptr;
    return removed;
}

void TfrmMain::MoveDocument(int from, int to)
{
    if (from == to)
        return;
    std::unique_ptr<TDocument> moved = std::move(FDocumentList[size_t(from)]);
    FDocumentList.erase(FDocumentList.begin() + from);
    FDocumentList.insert(FDocumentList.begin() + to, std::move(moved));
    lsbTitle->Move(from, to);
}

void TfrmMain::RetitleDocument(int row, const QString& title)
{
    TDocument* document = FDocumentList[size_t(row)].get();
    document->SetTitle(title);
    lsbTitle->Replace(row, title);
    if (document == FEditingDocument)
        SetTitleCaption(title);
}

// Searches by pointer identity in list order; returns -1 when the document is not in the list.
int TfrmMain::RowOf(const TDocument* document) const
{
    for (size_t i = 0; i < FDocumentList.size(); ++i)
        if (FDocumentList[i].get() == document)
            return int(i);
    return -1;
}
