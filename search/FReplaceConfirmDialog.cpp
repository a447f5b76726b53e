// SPDX-License-Identifier: MIT
#include "search/FReplaceConfirmDialog.h"

#include "search/FFindDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Each answer ends the dialog through done with its mr value, which exec then returns to the
// caller.
TfrmReplaceConfirmDialog::TfrmReplaceConfirmDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmReplaceConfirmDialog"));
    setWindowTitle(QStringLiteral("置換"));
    setFont(SearchDialogs::DialogFont());
    // A dialog border: a caption with the close button only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(364, 109);
    setModal(true);

    lblWord = new QLabel(QStringLiteral("lblWord"), this);
    lblWord->setObjectName(QStringLiteral("lblWord"));
    lblWord->setGeometry(12, 8, 364 - 24, 20);
    // Plain text keeps markup in the matched text from being rendered; SetWord replaces the
    // placeholder text before each showing.
    lblWord->setTextFormat(Qt::PlainText);
    lblConfirm = new QLabel(QStringLiteral("置換しますか？"), this);
    lblConfirm->setObjectName(QStringLiteral("lblConfirm"));
    lblConfirm->move(12, 33);

    // The lower part, 56 pixels high: four buttons of 80 x 32, right-aligned, margins 0, 16, 8, 8.
    auto* buttons = new QWidget(this);
    // 109 - 56 = 53, so the button strip fills the bottom of the box across its full width.
    buttons->setGeometry(0, 109 - 56, 364, 56);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 16, 8, 8);
    row->setSpacing(0);
    // The stretch before the buttons pushes them against the right margin.
    row->addStretch();
    const auto add = [&](const QString& caption, const char* name, int result) {
        auto* button = new QPushButton(caption, buttons);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(80, 32);
        button->setAutoDefault(true); // Enter presses the focused button; none is the default
        // Result is captured by value, so each connection keeps its own answer after the lambda
        // returns.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(button);
        return button;
    };
    btnYes = add(QStringLiteral("はい(&Y)"), "btnYes", mrYes);
    btnNo = add(QStringLiteral("いいえ(&N)"), "btnNo", mrNo);
    btnCancel = add(QStringLiteral("キャンセル"), "btnCancel", mrCancel);
    btnYesToAll = add(QStringLiteral("すべてはい(&A)"), "btnYesToAll", mrYesToAll);
}

void TfrmReplaceConfirmDialog::SetWord(const QString& word) { lblWord->setText(word); }

QString TfrmReplaceConfirmDialog::Word() const { return lblWord->text(); }

// Esc and the close button give mrCancel (2) instead of QDialog's Rejected value of 0.
void TfrmReplaceConfirmDialog::reject() { done(mrCancel); }

void TfrmReplaceConfirmDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set after the base handler, so every time the box opens Yes has focus and Enter answers yes.
    btnYes->setFocus(); // first in the tab order
}
