// SPDX-License-Identifier: MIT
// The find dialog: not modal, kept above the main window, centred on it the first time it is
// shown and where it was left afterwards. It holds the search text and options; the main window
// reads them when the dialog asks for the next match.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFindDialog(QWidget* owner);

    QLabel* lblFind = nullptr;
    QLineEdit* edtFind = nullptr;
    QCheckBox* ckbMatchWholeWord = nullptr;
    QCheckBox* ckbMatchCase = nullptr;
    QCheckBox* ckbRegularExpression = nullptr;
    QGroupBox* grbDirection = nullptr;
    QRadioButton* rdbUp = nullptr;
    QRadioButton* rdbDown = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnClose = nullptr;

signals:
    // btnNext was pressed: the owner copies the settings and searches.
    void NextClicked();

private:
    void FormCreate();
    void ckbRegularExpressionClick();
};

// What the find and replace dialogs share: their look and placement.
namespace SearchDialogs {
// The dialogs' font: "Segoe UI", 12 pixels (a fallback family where it is missing).
QFont DialogFont();
// Centres Dialog on its owner the first time, and leaves it where the user put it afterwards.
void ShowBesideOwner(QDialog* dialog, bool& placed);
} // namespace SearchDialogs
