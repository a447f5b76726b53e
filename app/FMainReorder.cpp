// SPDX-License-Identifier: MIT
// Reordering memos by dragging their titles: the drop marker, the drop rules and the renumbering of
// sort orders in one transaction.
#include "app/FMain.h"

#include "app/Guard.h"
#include "app/TitleListBox.h"

#include <vector>

namespace {

constexpr int DropLineWidth = 2;

} // namespace

void TfrmMain::ConnectReordering()
{
    connect(lsbTitle, &TTitleListBox::StartDrag, this, Guarded([this] { lsbTitleStartDrag(); }));
    connect(lsbTitle, &TTitleListBox::DragOver, this, [this](int row) { RunGuarded([&] { lsbTitleDragOver(row); }); });
    connect(lsbTitle, &TTitleListBox::DragDrop, this, [this](int row) { RunGuarded([&] { lsbTitleDragDrop(row); }); });
    connect(lsbTitle, &TTitleListBox::EndDrag, this, Guarded([this] { lsbTitleEndDrag(); }));
}

void TfrmMain::lsbTitleStartDrag()
{
    FPassingIndex = -1;
    lsbTitle->SetDropLine(QRect());
}

void TfrmMain::lsbTitleDragOver(int row)
{
    // Each move of the mouse reports its row; the marker changes only with the row.
    if (row == FPassingIndex)
        return;
    DrawDropLine(FPassingIndex);
    DrawDropLine(row);
    FPassingIndex = row;
}

// Moves the dragged row (the selected one) to the drop row and gives the rows between them
// consecutive sort orders from the lowest of the range, in one transaction. When storing fails,
// rows, records and sort orders are put back as they were, and the moved memo stays current.
void TfrmMain::lsbTitleDragDrop(int row)
{
    DrawDropLine(FPassingIndex);
    FPassingIndex = -1;
    const int from = lsbTitle->ItemIndex();
    if (row < 0 || from < 0 || row == from || RefuseChangeOfReadOnlyStore())
        return;
    const int last = qMax(from, row);
    const int first = qMin(from, row);
    const int base = FDocumentList[size_t(last)]->SortOrder();
    std::vector<int> oldSortOrders;
    oldSortOrders.reserve(size_t(last - first + 1));
    for (int i = first; i <= last; ++i)
        oldSortOrders.push_back(FDocumentList[size_t(i)]->SortOrder());

    MoveDocument(from, row);
    lsbTitle->SetItemIndex(row);
    try {
        TDataBaseCommon::Transaction([&] {
            for (int k = 0; k <= last - first; ++k) {
                TDocument* document = FDocumentList[size_t(last - k)].get();
                document->SetSortOrder(base + k);
                document->Update();
            }
        });
    } catch (...) {
        MoveDocument(row, from);
        for (int i = first; i <= last; ++i)
            FDocumentList[size_t(i)]->SetSortOrder(oldSortOrders[size_t(i - first)]);
        lsbTitle->SetItemIndex(from);
        throw;
    }
}

void TfrmMain::lsbTitleEndDrag()
{
    if (FPassingIndex >= 0)
        DrawDropLine(FPassingIndex);
    FPassingIndex = -1;
    lsbTitle->SetDropLine(QRect());
}

// A yellow bar over the list: at the top edge of a row above the dragged one; at the bottom edge
// of the dragged row and of the rows below it. Drawing at the row where the marker is shown takes
// it away, as drawing an exclusive-or line a second time would.
void TfrmMain::DrawDropLine(int row)
{
    if (row < 0)
        return;
    if (FDropMarkerRow == row && !lsbTitle->DropLine().isEmpty()) {
        lsbTitle->SetDropLine(QRect());
        return;
    }
    const QRect rect = lsbTitle->ItemRect(row);
    const int y = row < lsbTitle->ItemIndex() ? rect.top() : rect.bottom() - (DropLineWidth - 1);
    FDropMarkerRow = row;
    lsbTitle->SetDropLine(QRect(0, y, lsbTitle->viewport()->width(), DropLineWidth));
}
