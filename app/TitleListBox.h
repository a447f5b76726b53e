// SPDX-License-Identifier: MIT
// The memo title list: a list view over a plain list of strings, with the row operations the main
// window uses (add, insert, replace, move, clear, the selected row). Rows have a fixed height so
// that a list of 100,000 titles is laid out without measuring each row.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

class TTitleListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetItems(QStringList items);
    void Insert(int row, const QString& title);
    void Replace(int row, const QString& title);
    void Remove(int row);
    void Move(int from, int to);
    const QStringList& Items() const { return FItems; }

private:
    QStringList FItems;
};

class TTitleListBox : public QListView
{
    Q_OBJECT

public:
    explicit TTitleListBox(QWidget* parent);

    int Count() const { return FModel->rowCount(); }
    QString Item(int row) const { return FModel->Items().at(row); }
    // Replaces all rows at once (the fast way to fill a long list).
    // Row changes made by code raise no Click, also where they move the current row.
    void SetItems(QStringList items);
    void Add(const QString& title) { Insert(Count(), title); }
    void Insert(int row, const QString& title);
    void Replace(int row, const QString& title) { FModel->Replace(row, title); }
    void Remove(int row);
    void Move(int from, int to);
    void Clear() { SetItems({}); }
    void BeginUpdate() { setUpdatesEnabled(false); }
    void EndUpdate() { setUpdatesEnabled(true); }

    // The selected row, -1 for none. Setting it from code does not raise Click.
    int ItemIndex() const;
    void SetItemIndex(int row);

    // The row at a point of the viewport, -1 where there is no row.
    int ItemAtPos(const QPoint& at) const;
    // A row's rectangle in the viewport.
    QRect ItemRect(int row) const;

    // A drag of the selected row within the list. StartDrag begins it and EndDrag ends it (after a
    // drop or a cancel); while it runs the list accepts its own rows and raises DragOver with the
    // row under the cursor (-1 off the rows and when the cursor leaves the list). A drop is
    // raised as DragDrop once the drag is over, just before EndDrag. Pressing and moving the mouse
    // runs these; tests call them around synthetic drag events.
    void BeginRowDrag();
    void EndRowDrag();
    bool RowDragging() const { return FRowDragging; }
    // The format of the dragged data.
    static const QString RowMimeType;

    // A bar drawn over the rows, in viewport coordinates; an empty rectangle for none. Taking it
    // away leaves the rows' pixels exactly as they were.
    void SetDropLine(const QRect& line);
    QRect DropLine() const { return FDropLine; }

    // The row height in pixels at 96 dpi; larger fonts make rows taller.
    static constexpr int RowHeight = 15;

protected:
    // A row stays selected while there are rows: a click beside the rows, Ctrl+click and Ctrl+Space
    // never clear the selection, and moving the current row always selects it.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

signals:
    // The user changed the selected row with the mouse or the keyboard, or clicked a row.
    void Click();
    // The pop-up menu is asked for at a point of the viewport, with the mouse or the keyboard.
    void ContextPopup(const QPoint& at, bool byMouse);
    void StartDrag();
    void DragOver(int row);
    void DragDrop(int row);
    void EndDrag();

private:
    // Runs a change made by code: the selection model's signals raise no Click meanwhile.
    template <class TChange> void ChangeByCode(TChange change);

    // The drag of a row may be dropped here: it is this list's own and a row is selected.
    bool AcceptsRowDrag(const QMimeData* data) const;

    TTitleListModel* FModel;
    bool FSettingIndex = false;
    bool FRowDragging = false;
    int FDropRow = -1;
    bool FDropped = false;
    QRect FDropLine;
};
