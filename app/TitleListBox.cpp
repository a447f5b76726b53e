// SPDX-License-Identifier: MIT
#include "app/TitleListBox.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Every row has the same height, whatever its text.
class TFixedRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(qMax(TTitleListBox::RowHeight, option.fontMetrics.height()));
        return size;
    }
};

} // namespace

int TTitleListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FItems.size());
}

QVariant TTitleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FItems.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return FItems.at(index.row());
    return {};
}

Qt::ItemFlags TTitleListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TTitleListModel::SetItems(QStringList items)
{
    beginResetModel();
    FItems = std::move(items);
    endResetModel();
}

void TTitleListModel::Insert(int row, const QString& title)
{
    beginInsertRows({}, row, row);
    FItems.insert(row, title);
    endInsertRows();
}

void TTitleListModel::Replace(int row, const QString& title)
{
    FItems[row] = title;
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void TTitleListModel::Remove(int row)
{
    beginRemoveRows({}, row, row);
    FItems.removeAt(row);
    endRemoveRows();
}

void TTitleListModel::Move(int from, int to)
{
    if (from == to)
        return;
    // Qt counts the destination before the move; a row moved down lands one further.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    FItems.move(from, to);
    endMoveRows();
}

TTitleListBox::TTitleListBox(QWidget* parent) : QListView(parent), FModel(new TTitleListModel(this))
{
    setModel(FModel);
    setUniformItemSizes(true);
    setItemDelegate(new TFixedRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideRight);
    // Pressing the mouse on a row and moving it starts dragging that row; where it may be dropped
    // is decided by the reordering of memos, which draws its own marker.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false);
    // Click is raised once the list has finished its own handling of the key or mouse press, so
    // that a handler may move the selection again; changes made by code raise nothing.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (FSettingIndex || !current.isValid())
            return;
        QMetaObject::invokeMethod(this, [this] { emit Click(); }, Qt::QueuedConnection);
    });
    connect(this, &QAbstractItemView::clicked, this, [this] { emit Click(); });
}

template <class TChange> void TTitleListBox::ChangeByCode(TChange change)
{
    const bool wasSetting = FSettingIndex;
    FSettingIndex = true;
    change();
    FSettingIndex = wasSetting;
}

void TTitleListBox::SetItems(QStringList items)
{
    ChangeByCode([&] { FModel->SetItems(std::move(items)); });
}

void TTitleListBox::Insert(int row, const QString& title)
{
    ChangeByCode([&] { FModel->Insert(row, title); });
}

void TTitleListBox::Remove(int row)
{
    ChangeByCode([&] { FModel->Remove(row); });
}

void TTitleListBox::Move(int from, int to)
{
    ChangeByCode([&] { FModel->Move(from, to); });
}

QItemSelectionModel::SelectionFlags TTitleListBox::selectionCommand(const QModelIndex& index, const QEvent*) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

int TTitleListBox::ItemIndex() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TTitleListBox::SetItemIndex(int row)
{
    ChangeByCode([&] {
        if (row < 0 || row >= Count()) {
            selectionModel()->clearCurrentIndex();
            selectionModel()->clearSelection();
        } else {
            selectionModel()->setCurrentIndex(FModel->index(row), QItemSelectionModel::ClearAndSelect);
        }
    });
}

int TTitleListBox::ItemAtPos(const QPoint& at) const
{
    const QModelIndex index = indexAt(at);
    return index.isValid() ? index.row() : -1;
}

QRect TTitleListBox::ItemRect(int row) const
{
    return visualRect(FModel->index(row));
}

void TTitleListBox::contextMenuEvent(QContextMenuEvent* event)
{
    emit ContextPopup(event->pos(), event->reason() == QContextMenuEvent::Mouse);
    event->accept();
}

const QString TTitleListBox::RowMimeType = QStringLiteral("application/x-velumora-title-row");

void TTitleListBox::BeginRowDrag()
{
    FRowDragging = true;
    FDropped = false;
    FDropRow = -1;
    emit StartDrag();
}

void TTitleListBox::EndRowDrag()
{
    if (!FRowDragging)
        return;
    FRowDragging = false;
    stopAutoScroll();
    if (FDropped) {
        FDropped = false;
        emit DragDrop(FDropRow);
    }
    emit EndDrag();
}

// The drag runs in its own event loop; the drop is handed on once that loop has ended, so that
// the reordering (and any error box it shows) runs outside the drag.
void TTitleListBox::startDrag(Qt::DropActions)
{
    const int row = ItemIndex();
    if (row < 0)
        return;
    auto* data = new QMimeData;
    data->setData(RowMimeType, QByteArray::number(row));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    BeginRowDrag();
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    EndRowDrag();
}

bool TTitleListBox::AcceptsRowDrag(const QMimeData* data) const
{
    return FRowDragging && data && data->hasFormat(RowMimeType) && ItemIndex() >= 0;
}

void TTitleListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!AcceptsRowDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit DragOver(ItemAtPos(event->position().toPoint()));
}

void TTitleListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptsRowDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // The view's own handling scrolls the list near its edges; where the row may go is ours.
    QListView::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit DragOver(ItemAtPos(event->position().toPoint()));
}

void TTitleListBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    QListView::dragLeaveEvent(event);
    if (FRowDragging && ItemIndex() >= 0)
        emit DragOver(-1);
}

void TTitleListBox::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    if (!AcceptsRowDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    FDropRow = ItemAtPos(event->position().toPoint());
    FDropped = true;
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TTitleListBox::SetDropLine(const QRect& line)
{
    if (line == FDropLine)
        return;
    viewport()->update(FDropLine);
    FDropLine = line;
    viewport()->update(FDropLine);
}

void TTitleListBox::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (FDropLine.isEmpty())
        return;
    QPainter painter(viewport());
    painter.fillRect(FDropLine, Qt::yellow);
}

// The drop line scrolls with its row, as pixels drawn on the rows would.
void TTitleListBox::scrollContentsBy(int dx, int dy)
{
    if (!FDropLine.isEmpty())
        FDropLine.translate(dx, dy);
    QListView::scrollContentsBy(dx, dy);
}
