// SPDX-License-Identifier: MIT
#include "app/UCommon.h"

#include "app/Dialogs.h"

#include <QApplication>

void ShowErrorMessage(const QString& Text)
{
    Dialogs().MessageBeep(TMsgDlgType::mtError);
    Dialogs().MessageDlg(QApplication::activeWindow(), Text, TMsgDlgType::mtError, mbOK);
}

void ShowInfoMessage(const QString& Text)
{
    Dialogs().MessageBeep(TMsgDlgType::mtInformation);
    Dialogs().MessageDlg(QApplication::activeWindow(), Text, TMsgDlgType::mtInformation, mbOK);
}
