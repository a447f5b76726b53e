// SPDX-License-Identifier: MIT
#include "search/FReplaceDialog.h"

#include "search/FFindDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The find dialog's layout with a replace row added: the option boxes sit 40 pixels lower, the box
// is 161 high, and there is no direction group.
TfrmReplaceDialog::TfrmReplaceDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmReplaceDialog"));
    setWindowTitle(QStringLiteral("置換"));
    setFont(SearchDialogs::DialogFont());
    // A dialog border: a caption with the close button only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(496, 161);
    // Modeless like the find dialog; the owner learns of a request only through ExecuteClicked.
    setModal(false);

    lblFind = new QLabel(QStringLiteral("検索する文字列(&N)"), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    lblFind->move(8, 11);
    lblReplace = new QLabel(QStringLiteral("置換後の文字列(&P)"), this);
    lblReplace->setObjectName(QStringLiteral("lblReplace"));
    lblReplace->move(8, 45);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setGeometry(136, 8, 254, 23);
    lblFind->setBuddy(edtFind);
    edtReplace = new QLineEdit(this);
    edtReplace->setObjectName(QStringLiteral("edtReplace"));
    // The replace field sits 34 pixels below the find field, its label at y 45 lined up with it as
    // lblFind is with edtFind.
    edtReplace->setGeometry(136, 42, 254, 23);
    // Alt+P moves the caret into the replacement field.
    lblReplace->setBuddy(edtReplace);

    ckbMatchWholeWord = new QCheckBox(QStringLiteral("単語単位で探す(&W)"), this);
    ckbMatchWholeWord->setObjectName(QStringLiteral("ckbMatchWholeWord"));
    ckbMatchWholeWord->setGeometry(8, 89, 201, 17);
    ckbMatchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
    ckbMatchCase->setObjectName(QStringLiteral("ckbMatchCase"));
    ckbMatchCase->setGeometry(8, 112, 201, 17);
    ckbRegularExpression = new QCheckBox(QStringLiteral("正規表現(&R)"), this);
    ckbRegularExpression->setObjectName(QStringLiteral("ckbRegularExpression"));
    ckbRegularExpression->setGeometry(8, 135, 201, 17);
    connect(ckbRegularExpression, &QCheckBox::clicked, this, &TfrmReplaceDialog::ckbRegularExpressionClick);

    btnExecute = new QPushButton(QStringLiteral("実行(&E)"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setGeometry(496 - 100 + 8, 8, 84, 25);
    // As the default button, Execute is pressed by Enter in either text field.
    btnExecute->setDefault(true);
    connect(btnExecute, &QPushButton::clicked, this, &TfrmReplaceDialog::ExecuteClicked);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(496 - 100 + 8, 8 + 25 + 8, 84, 25);
    // With auto-default off, Enter stays on Execute even while Cancel has focus.
    btnCancel->setAutoDefault(false);
    // Cancel, like Esc, only hides the dialog; the texts and options remain for its next showing.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Tab order runs both fields first, then the three options, then the two buttons.
    setTabOrder(edtFind, edtReplace);
    setTabOrder(edtReplace, ckbMatchWholeWord);
    setTabOrder(ckbMatchWholeWord, ckbMatchCase);
    setTabOrder(ckbMatchCase, ckbRegularExpression);
    setTabOrder(ckbRegularExpression, btnExecute);
    setTabOrder(btnExecute, btnCancel);
}

void TfrmReplaceDialog::ckbRegularExpressionClick()
{
    // Whole-word matching is unavailable while regular expressions are on; the check mark itself
    // is left as it was.
    ckbMatchWholeWord->setEnabled(!ckbRegularExpression->isChecked());
}
