// SPDX-License-Identifier: MIT
#include "app/TitleListBox.h"

#include <QStyledItemDelegate>

namespace {

// Every row has the same height, whatever its text.
class TFixedRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        size.setHeight(qMax(TTitleListBox::RowHeight, Option.fontMetrics.height()));
        return size;
    }
};

} // namespace

int TTitleListModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FItems.size());
}

QVariant TTitleListModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= FItems.size())
        return {};
    if (Role == Qt::DisplayRole || Role == Qt::ToolTipRole)
        return FItems.at(Index.row());
    return {};
}

Qt::ItemFlags TTitleListModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TTitleListModel::SetItems(QStringList Items)
{
    beginResetModel();
    FItems = std::move(Items);
    endResetModel();
}

void TTitleListModel::Insert(int Row, const QString& Title)
{
    beginInsertRows({}, Row, Row);
    FItems.insert(Row, Title);
    endInsertRows();
}

void TTitleListModel::Replace(int Row, const QString& Title)
{
    FItems[Row] = Title;
    const QModelIndex at = index(Row);
    emit dataChanged(at, at);
}

void TTitleListModel::Remove(int Row)
{
    beginRemoveRows({}, Row, Row);
    FItems.removeAt(Row);
    endRemoveRows();
}

void TTitleListModel::Move(int From, int To)
{
    if (From == To)
        return;
    // Qt counts the destination before the move; a row moved down lands one further.
    beginMoveRows({}, From, From, {}, To > From ? To + 1 : To);
    FItems.move(From, To);
    endMoveRows();
}

TTitleListBox::TTitleListBox(QWidget* Parent) : QListView(Parent), FModel(new TTitleListModel(this))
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
    // is decided by the reordering of memos.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
    // Click is raised once the list has finished its own handling of the key or mouse press, so
    // that a handler may move the selection again; changes made by code raise nothing.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (FSettingIndex || !current.isValid())
            return;
        QMetaObject::invokeMethod(this, [this] { emit Click(); }, Qt::QueuedConnection);
    });
    connect(this, &QAbstractItemView::clicked, this, [this] { emit Click(); });
}

int TTitleListBox::ItemIndex() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TTitleListBox::SetItemIndex(int Row)
{
    FSettingIndex = true;
    if (Row < 0 || Row >= Count()) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        selectionModel()->setCurrentIndex(FModel->index(Row), QItemSelectionModel::ClearAndSelect);
    }
    FSettingIndex = false;
}
