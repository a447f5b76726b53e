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

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    void SetItems(QStringList Items);
    void Insert(int Row, const QString& Title);
    void Replace(int Row, const QString& Title);
    void Remove(int Row);
    void Move(int From, int To);
    const QStringList& Items() const { return FItems; }

private:
    QStringList FItems;
};

class TTitleListBox : public QListView
{
    Q_OBJECT

public:
    explicit TTitleListBox(QWidget* Parent);

    int Count() const { return FModel->rowCount(); }
    QString Item(int Row) const { return FModel->Items().at(Row); }
    // Replaces all rows at once (the fast way to fill a long list).
    void SetItems(QStringList Items) { FModel->SetItems(std::move(Items)); }
    void Add(const QString& Title) { FModel->Insert(Count(), Title); }
    void Insert(int Row, const QString& Title) { FModel->Insert(Row, Title); }
    void Replace(int Row, const QString& Title) { FModel->Replace(Row, Title); }
    void Remove(int Row) { FModel->Remove(Row); }
    void Move(int From, int To) { FModel->Move(From, To); }
    void Clear() { FModel->SetItems({}); }
    void BeginUpdate() { setUpdatesEnabled(false); }
    void EndUpdate() { setUpdatesEnabled(true); }

    // The selected row, -1 for none. Setting it from code does not raise Click.
    int ItemIndex() const;
    void SetItemIndex(int Row);

    // The row height in pixels at 96 dpi; larger fonts make rows taller.
    static constexpr int RowHeight = 15;

signals:
    // The user changed the selected row with the mouse or the keyboard, or clicked a row.
    void Click();

private:
    TTitleListModel* FModel;
    bool FSettingIndex = false;
};
