// SPDX-License-Identifier: MIT
// The replace dialog: not modal, kept above the main window, centred on it the first time it is
// shown and where it was left afterwards. Its settings are its own, apart from the find dialog's.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmReplaceDialog(QWidget* owner);

    QLabel* lblFind = nullptr;
    QLabel* lblReplace = nullptr;
    QLineEdit* edtFind = nullptr;
    QLineEdit* edtReplace = nullptr;
    QCheckBox* ckbMatchWholeWord = nullptr;
    QCheckBox* ckbMatchCase = nullptr;
    QCheckBox* ckbRegularExpression = nullptr;
    QPushButton* btnExecute = nullptr;
    QPushButton* btnCancel = nullptr;

signals:
    // btnExecute was pressed: the owner runs the replace.
    void ExecuteClicked();

private:
    void ckbRegularExpressionClick();
};
