// SPDX-License-Identifier: MIT
#include "app/Dialogs.h"

#include "app/Platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Static instance that Dialogs() falls back to. CurrentDialogs starts out pointing at it, so
// Dialogs() has an object to return before any test installs another.
TQtDialogs QtDialogs;
TDialogs* CurrentDialogs = &QtDialogs;

// mtCustom gets no icon. The return after the switch covers any value outside the enumerators.
QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

} // namespace

TDialogs& Dialogs()
{
    return *CurrentDialogs;
}

TDialogs* SetDialogs(TDialogs* dialogs)
{
    TDialogs* previous = CurrentDialogs;
    // Installing null restores the Qt dialogs, so CurrentDialogs is never null. The previous
    // pointer is returned so a caller can put it back later.
    CurrentDialogs = dialogs ? dialogs : &QtDialogs;
    return previous;
}

TModalResult TQtDialogs::MessageDlg(QWidget* parent, const QString& text, TMsgDlgType type,
                                    TMsgDlgButtons buttons)
{
    // The box starts with no buttons, so only the buttons flagged in Buttons appear. The window
    // title is the application's display name.
    QMessageBox box(IconOf(type), QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    parent);
    struct TButton { TMsgDlgBtn Flag; QMessageBox::StandardButton Standard; QString Caption; TModalResult Result; };
    // This table sets the order in which buttons are added and the caption each one shows. It is
    // also used after exec to turn the clicked standard button back into a TModalResult.
    const TButton choices[] = {
        {mbYes, QMessageBox::Yes, QStringLiteral("はい(&Y)"), TModalResult::mrYes},
        {mbNo, QMessageBox::No, QStringLiteral("いいえ(&N)"), TModalResult::mrNo},
        {mbOK, QMessageBox::Ok, QStringLiteral("OK"), TModalResult::mrOk},
        {mbCancel, QMessageBox::Cancel, QStringLiteral("キャンセル"), TModalResult::mrCancel},
        {mbRetry, QMessageBox::Retry, QStringLiteral("再試行(&R)"), TModalResult::mrRetry},
        {mbSave, QMessageBox::Save, QStringLiteral("ファイルに保存(&S)..."), TModalResult::mrSave},
        {mbDiscard, QMessageBox::Discard, QStringLiteral("保存しない(&D)"), TModalResult::mrDiscard},
    };
    for (const auto& b : choices)
        if (buttons & b.Flag)
            box.addButton(b.Standard)->setText(b.Caption);
    // OK wins over Yes as the default button. For example, mbYes | mbNo makes Yes the default, and
    // mbOK | mbCancel makes OK the default.
    if (buttons & mbOK)
        box.setDefaultButton(QMessageBox::Ok);
    else if (buttons & mbYes)
        box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& b : choices)
        if (clicked == b.Standard)
            return b.Result;
    // Reached when the clicked button matches no entry in the table, such as when the box is
    // closed without a button.
    return TModalResult::mrCancel;
}

void TQtDialogs::MessageBeep(TMsgDlgType type)
{
    // Only mtError plays the error sound; every other kind plays the default sound.
    PlayMessageSound(type == TMsgDlgType::mtError ? TMessageSound::Error : TMessageSound::Default);
}

bool TQtDialogs::InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                            QString& value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    // On cancel, Value keeps its initial text.
    if (ok)
        value = answer;
    return ok;
}

bool TQtDialogs::SelectDirectory(QWidget* parent, const QString& caption, QString& directory)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption, directory);
    // An empty result means the user cancelled, and Directory is left unchanged.
    if (chosen.isEmpty())
        return false;
    directory = chosen;
    return true;
}

bool TQtDialogs::OpenFiles(QWidget* parent, const QString& caption, const QString& filter,
                           QStringList& files)
{
    // An empty starting folder leaves the choice of folder to QFileDialog.
    const QStringList chosen = QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
    if (chosen.isEmpty())
        return false;
    files = chosen;
    return true;
}

bool TQtDialogs::SaveFile(QWidget* parent, const QString& caption, const QString& filter, QString& file)
{
    const QString chosen = QFileDialog::getSaveFileName(parent, caption, file, filter);
    if (chosen.isEmpty())
        return false;
    file = chosen;
    return true;
}

// Qt's own font dialog, so that it lists fixed-pitch fonts only; its effects (underline,
// strike-out) are hidden and the font's own are kept.
bool TQtDialogs::ChooseFont(QWidget* parent, QFont& font)
{
    QFontDialog dialog(font, parent);
    // The non-native dialog is needed so that its child widgets exist and can be searched.
    // MonospacedFonts limits the list to fixed-pitch fonts.
    dialog.setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::MonospacedFonts);
    // Every group box that holds a check box is hidden; in this dialog those are the effects.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (group->findChild<QCheckBox*>())
            group->hide();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QFont chosen = dialog.selectedFont();
    // Effects may still be set on the selected font, so the initial font's underline and
    // strike-out are copied back onto it.
    chosen.setUnderline(font.underline());
    chosen.setStrikeOut(font.strikeOut());
    font = chosen;
    return true;
}

bool TQtDialogs::ChooseColor(QWidget* parent, QColor& color)
{
    const QColor chosen = QColorDialog::getColor(color, parent);
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

int TQtDialogs::ShowModal(QDialog& dialog)
{
    // The value the form's exec ended with passes through unchanged, including custom codes set
    // with done().
    return dialog.exec();
}
