// SPDX-License-Identifier: MIT
#include "app/FMemo.h"

#include "storage/MDocument.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Only the first dialog constructed is recorded here, and its destructor clears it only while it
// is still the recorded one, so a second TfrmMemo never replaces or clears it.
TfrmMemo* frmMemo = nullptr;

namespace {

// Fixed client size, with the buttons in a band at the bottom: buttonTop = 442 - 48 + 8 = 402, so
// a 32-pixel button ends at 434, 8 pixels above the bottom edge.
constexpr int ClientWidth = 628;
constexpr int ClientHeight = 442;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 32;
constexpr int ButtonMargin = 8;
constexpr int BandHeight = 48;

} // namespace

// CustomizeWindowHint with only these hints gives a title bar, system menu and close button,
// without the other title-bar buttons.
TfrmMemo::TfrmMemo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMemo"));
    setWindowTitle(QStringLiteral("メモの情報"));
    QFont designFont = font();
    // Segoe UI first, and where it is missing the dialog's own family.
    designFont.setFamilies({QStringLiteral("Segoe UI"), designFont.family()});
    designFont.setPixelSize(12);
    setFont(designFont);
    setFixedSize(ClientWidth, ClientHeight);

    // Each control takes its content size, then is narrowed to keep 16 pixels clear of the right
    // edge: at left 16, at most 596 wide.
    auto place = [this](QWidget* control, const char* name, int left, int top) {
        control->setObjectName(QLatin1String(name));
        control->move(left, top);
        control->adjustSize();
        control->resize(qMin(control->width(), ClientWidth - left - 16), control->height());
    };
    lblTitle = new QLabel(QStringLiteral("メモのタイトル"), this);
    lblTitle->setTextFormat(Qt::PlainText);
    place(lblTitle, "lblTitle", 16, 16);
    lblCreatedAt = new QLabel(QStringLiteral("メモの作成日時"), this);
    lblCreatedAt->setTextFormat(Qt::PlainText);
    place(lblCreatedAt, "lblCreatedAt", 16, 48);
    chbReadOnly = new QCheckBox(QStringLiteral("読み取り専用（メモの変更、削除を禁止する）"), this);
    place(chbReadOnly, "chbReadOnly", 16, 80);
    ckbDeletionProtection = new QCheckBox(QStringLiteral("削除保護（メモの削除を禁止する）"), this);
    place(ckbDeletionProtection, "ckbDeletionProtection", 16, 112);

    // The bottom band: "OK" left of "キャンセル", right-aligned, 8 pixels from the edges. Neither
    // is the default button; the one with the focus takes Enter, as push buttons do.
    const int buttonTop = ClientHeight - BandHeight + ButtonMargin;
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel sits at 628 - 8 - 80 = 540, and OK one button and margin further left, at 452.
    btnCancel->setGeometry(ClientWidth - ButtonMargin - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(btnCancel->x() - ButtonMargin - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
    for (QPushButton* button : {btnOK, btnCancel}) {
        button->setDefault(false);
        button->setAutoDefault(true);
    }
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // With focus starting on OK (FormShow), Tab moves to キャンセル, then to the two check boxes.
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, chbReadOnly);
    setTabOrder(chbReadOnly, ckbDeletionProtection);

    if (!frmMemo)
        frmMemo = this;
}

TfrmMemo::~TfrmMemo()
{
    if (frmMemo == this)
        frmMemo = nullptr;
}

// Uses the QDateTime's own time spec, so a UTC value is shown as UTC.
QString TfrmMemo::CreatedAtText(const QDateTime& createdAt)
{
    return createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" 作成");
}

void TfrmMemo::showEvent(QShowEvent* event)
{
    // FormShow runs after the base handling on every showing, so the labels follow whatever
    // document was set last.
    QDialog::showEvent(event);
    FormShow();
}

// Without a cancel button Esc does not close the dialog; the title bar's close button does.
void TfrmMemo::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc is swallowed; Esc with a modifier and every other key go to QDialog's own
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmMemo::FormShow()
{
    // With no document set, the labels keep their earlier text: the placeholders from the
    // constructor, or the last memo shown.
    if (FDoc) {
        lblTitle->setText(FDoc->Title());
        lblCreatedAt->setText(CreatedAtText(FDoc->CreatedAt()));
    }
    // The labels are sized again because their text changed, capped at 628 - 32 = 596 so that both
    // sides keep a 16-pixel margin.
    for (QLabel* label : {lblTitle, lblCreatedAt})
        label->resize(qMin(label->sizeHint().width(), ClientWidth - 32), label->sizeHint().height());
    btnOK->setFocus();
}
