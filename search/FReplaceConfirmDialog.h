// SPDX-License-Identifier: MIT
// The question asked before each replacement: the matched text and four answers. Modal; its
// result is 6 (yes), 7 (no), 2 (cancel, also when closed) or 14 (yes to all). No button is the
// default: Enter presses the focused one.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmReplaceConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;
    static constexpr int mrCancel = 2;
    static constexpr int mrYesToAll = 14;

    explicit TfrmReplaceConfirmDialog(QWidget* owner);

    void SetWord(const QString& word);
    QString Word() const;

    QLabel* lblWord = nullptr;
    QLabel* lblConfirm = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnNo = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnYesToAll = nullptr;

public slots:
    // Closing the box, Esc included, is the cancel answer.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};
