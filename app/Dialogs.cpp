// SPDX-License-Identifier: MIT
#include "app/Dialogs.h"

#include "app/Platform.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

TQtDialogs QtDialogs;
TDialogs* CurrentDialogs = &QtDialogs;

QMessageBox::Icon IconOf(TMsgDlgType Type)
{
    switch (Type) {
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

TDialogs* SetDialogs(TDialogs* Dialogs)
{
    TDialogs* previous = CurrentDialogs;
    CurrentDialogs = Dialogs ? Dialogs : &QtDialogs;
    return previous;
}

TModalResult TQtDialogs::MessageDlg(QWidget* Parent, const QString& Text, TMsgDlgType Type,
                                    TMsgDlgButtons Buttons)
{
    QMessageBox box(IconOf(Type), QApplication::applicationDisplayName(), Text, QMessageBox::NoButton,
                    Parent);
    struct TButton { TMsgDlgBtn Flag; QMessageBox::StandardButton Standard; QString Caption; TModalResult Result; };
    const TButton buttons[] = {
        {mbYes, QMessageBox::Yes, QStringLiteral("はい(&Y)"), TModalResult::mrYes},
        {mbNo, QMessageBox::No, QStringLiteral("いいえ(&N)"), TModalResult::mrNo},
        {mbOK, QMessageBox::Ok, QStringLiteral("OK"), TModalResult::mrOk},
        {mbCancel, QMessageBox::Cancel, QStringLiteral("キャンセル"), TModalResult::mrCancel},
    };
    for (const auto& b : buttons)
        if (Buttons & b.Flag)
            box.addButton(b.Standard)->setText(b.Caption);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& b : buttons)
        if (clicked == b.Standard)
            return b.Result;
    return TModalResult::mrCancel;
}

void TQtDialogs::MessageBeep(TMsgDlgType Type)
{
    PlayMessageSound(Type == TMsgDlgType::mtError ? TMessageSound::Error : TMessageSound::Default);
}

bool TQtDialogs::InputQuery(QWidget* Parent, const QString& Caption, const QString& Prompt,
                            QString& Value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(Parent, Caption, Prompt, QLineEdit::Normal, Value, &ok);
    if (ok)
        Value = answer;
    return ok;
}

bool TQtDialogs::SelectDirectory(QWidget* Parent, const QString& Caption, QString& Directory)
{
    const QString chosen = QFileDialog::getExistingDirectory(Parent, Caption, Directory);
    if (chosen.isEmpty())
        return false;
    Directory = chosen;
    return true;
}

bool TQtDialogs::OpenFiles(QWidget* Parent, const QString& Caption, const QString& Filter,
                           QStringList& Files)
{
    const QStringList chosen = QFileDialog::getOpenFileNames(Parent, Caption, QString(), Filter);
    if (chosen.isEmpty())
        return false;
    Files = chosen;
    return true;
}

bool TQtDialogs::ChooseFont(QWidget* Parent, QFont& Font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, Font, Parent);
    if (ok)
        Font = chosen;
    return ok;
}

bool TQtDialogs::ChooseColor(QWidget* Parent, QColor& Color)
{
    const QColor chosen = QColorDialog::getColor(Color, Parent);
    if (!chosen.isValid())
        return false;
    Color = chosen;
    return true;
}
