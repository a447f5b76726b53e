// SPDX-License-Identifier: MIT
#include "search/FFindDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace SearchDialogs {

// The one font both search dialogs and the replace confirmation take, so their fixed pixel
// geometry lines up; the size is set in pixels rather than points, so the text keeps the same
// pixel size at any screen DPI.
QFont DialogFont()
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    return font;
}

// Placed belongs to the caller and must outlive each showing of the dialog; it starts false and
// stays true after the first call.
void ShowBesideOwner(QDialog* dialog, bool& placed)
{
    // The first time Qt centres a dialog on its owner; afterwards the position it was left at is
    // kept by making it the dialog's own.
    if (placed)
        dialog->move(dialog->pos());
    // Set before showing, so any later call, even one made while the dialog is still open, takes
    // the keep-position branch.
    placed = true;
    // Showing, then raising and activating, brings a modeless dialog that is already open behind
    // other windows to the front with keyboard focus, instead of only making it visible.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace SearchDialogs

// Every child is placed at an absolute position and parented to the dialog, so Qt deletes them
// with it and the pointer fields need no cleanup.
TfrmFindDialog::TfrmFindDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFindDialog"));
    setWindowTitle(QStringLiteral("検索"));
    setFont(SearchDialogs::DialogFont());
    // A dialog border: a caption with the close button only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // All child geometry below assumes exactly 496 x 121 pixels; changing the size without moving
    // the widgets breaks the right-hand button column.
    setFixedSize(496, 121);
    // Modeless: the editor stays usable while it is open, and each search is requested through
    // NextClicked rather than a return from exec.
    setModal(false);

    lblFind = new QLabel(QStringLiteral("検索する文字列(&N)"), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    lblFind->move(8, 11);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setGeometry(136, 8, 254, 23);
    // The buddy hands the label's &N mnemonic to the edit box, so Alt+N puts the caret in the
    // search field.
    lblFind->setBuddy(edtFind);

    ckbMatchWholeWord = new QCheckBox(QStringLiteral("単語単位で探す(&W)"), this);
    ckbMatchWholeWord->setObjectName(QStringLiteral("ckbMatchWholeWord"));
    ckbMatchWholeWord->setGeometry(8, 49, 201, 17);
    ckbMatchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
    ckbMatchCase->setObjectName(QStringLiteral("ckbMatchCase"));
    ckbMatchCase->setGeometry(8, 72, 201, 17);
    ckbRegularExpression = new QCheckBox(QStringLiteral("正規表現(&R)"), this);
    ckbRegularExpression->setObjectName(QStringLiteral("ckbRegularExpression"));
    ckbRegularExpression->setGeometry(8, 95, 201, 17);
    // clicked fires only on user clicks, not on setChecked from code, so checking the box from
    // code leaves the whole-word box's enabled state as it was.
    connect(ckbRegularExpression, &QCheckBox::clicked, this, &TfrmFindDialog::ckbRegularExpressionClick);

    grbDirection = new QGroupBox(QStringLiteral("検索する方向"), this);
    grbDirection->setObjectName(QStringLiteral("grbDirection"));
    // Parenting the two radio buttons to the group box makes them exclusive with each other and
    // places them relative to the box.
    grbDirection->setGeometry(224, 49, 166, 63);
    rdbUp = new QRadioButton(QStringLiteral("上へ(&U)"), grbDirection);
    rdbUp->setObjectName(QStringLiteral("rdbUp"));
    rdbUp->setGeometry(11, 24, 70, 17);
    rdbDown = new QRadioButton(QStringLiteral("下へ(&D)"), grbDirection);
    rdbDown->setObjectName(QStringLiteral("rdbDown"));
    rdbDown->setGeometry(87, 24, 70, 17);

    // The right-hand column of 100 pixels: two buttons of 84 x 25 with margins of 8.
    btnNext = new QPushButton(QStringLiteral("次を検索(&F)"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    // 496 - 100 + 8 = 404 is the column's left edge plus its 8-pixel margin; the second button
    // below sits at y 8 + 25 + 8 = 41.
    btnNext->setGeometry(496 - 100 + 8, 8, 84, 25);
    btnNext->setDefault(true);
    connect(btnNext, &QPushButton::clicked, this, &TfrmFindDialog::NextClicked);
    btnClose = new QPushButton(QStringLiteral("閉じる"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(496 - 100 + 8, 8 + 25 + 8, 84, 25);
    // With auto-default off, focusing Close does not make it the default, so Enter still presses
    // Find next.
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same: hides

    setTabOrder(edtFind, ckbMatchWholeWord);
    setTabOrder(ckbMatchWholeWord, ckbMatchCase);
    setTabOrder(ckbMatchCase, ckbRegularExpression);
    setTabOrder(ckbRegularExpression, rdbUp);
    setTabOrder(rdbUp, rdbDown);
    setTabOrder(rdbDown, btnNext);
    setTabOrder(btnNext, btnClose);
    // Runs last, once rdbDown exists.
    FormCreate();
}

// A new dialog searches downward.
void TfrmFindDialog::FormCreate() { rdbDown->setChecked(true); }

void TfrmFindDialog::ckbRegularExpressionClick()
{
    // Disabling leaves the check mark as it was, so a checked whole-word box does not by itself
    // mean whole-word matching applies.
    ckbMatchWholeWord->setEnabled(!ckbRegularExpression->isChecked());
}
