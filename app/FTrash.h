// SPDX-License-Identifier: MIT
// The trash dialog (ゴミ箱): the deleted memos, the latest first, with their title, time of
// deletion and size. 元に戻す closes the dialog with the chosen memo (SelectedTrashId) for the
// window to put back; 完全に削除 and ゴミ箱を空にする are reported by signals, and the window
// gives the dialog the entries left.
#pragma once

#include "storage/MTrash.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmTrash : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTrash(QWidget* parent = nullptr);

    void SetEntries(const std::vector<TTrashEntry>& entries);
    // The memo chosen with 元に戻す once the dialog is accepted; -1 when none is selected.
    qint64 SelectedTrashId() const;
    QString SelectedTitle() const;

    // The size of a memo as shown: bytes, KB or MB.
    static QString SizeText(qint64 bytes);

    QTreeWidget* lsvTrash = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnEmpty = nullptr;
    QPushButton* btnClose = nullptr;

signals:
    void RemoveRequested(qint64 trashId, const QString& title);
    void EmptyRequested();

private:
    void UpdateButtons();

    QLabel* lblNote = nullptr;
};
