// SPDX-License-Identifier: MIT
// The memo information dialog: a memo's title and creation time, and its two flags. It is created
// once at start and reused; the caller gives it the memo (Document) and fills and reads the two
// check boxes; each showing reads the title and the creation time anew.
#pragma once

#include <QDialog>

class QCheckBox;
class QDateTime;
class QLabel;
class QPushButton;
class TDocument;

class TfrmMemo : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMemo(QWidget* parent = nullptr);
    ~TfrmMemo() override;

    // The memo whose information is shown; not owned, and only read while the dialog is shown.
    void SetDocument(TDocument* document) { FDoc = document; }

    QCheckBox* chbReadOnly = nullptr;
    QCheckBox* ckbDeletionProtection = nullptr;

    // "yyyy-mm-dd hh:nn:ss 作成" of a creation time, taken as stored (no time-zone conversion).
    static QString CreatedAtText(const QDateTime& createdAt);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();

    TDocument* FDoc = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblCreatedAt = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// The dialog created at program start; null before it is created and after it is destroyed.
extern TfrmMemo* frmMemo;
