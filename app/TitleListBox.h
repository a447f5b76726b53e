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

    // The row height in pixels at 96 dpi; larger fonts make rows taller.
    static constexpr int RowHeight = 15;

protected:
    // A row stays selected while there are rows: a click beside the rows, Ctrl+click and Ctrl+Space
    // never clear the selection, and moving the current row always selects it.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

signals:
    // The user changed the selected row with the mouse or the keyboard, or clicked a row.
    void Click();

private:
    // Runs a change made by code: the selection model's signals raise no Click meanwhile.
    template <class TChange> void ChangeByCode(TChange change);

    TTitleListModel* FModel;
    bool FSettingIndex = false;
};
