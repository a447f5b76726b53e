// SPDX-License-Identifier: MIT
#include "app/UCommon.h"

#include "app/Dialogs.h"
#include "storage/StorageErrors.h"

#include <QApplication>

void ShowErrorMessage(const QString& text)
{
    Dialogs().MessageBeep(TMsgDlgType::mtError);
    Dialogs().MessageDlg(QApplication::activeWindow(), text, TMsgDlgType::mtError, mbOK);
}

void ShowInfoMessage(const QString& text)
{
    Dialogs().MessageBeep(TMsgDlgType::mtInformation);
    Dialogs().MessageDlg(QApplication::activeWindow(), text, TMsgDlgType::mtInformation, mbOK);
}

QString ErrorMessageOf(const std::exception& error)
{
    if (const auto* storage = dynamic_cast<const EDatabaseError*>(&error))
        return DescribeStorageError(*storage);
    return QString::fromUtf8(error.what());
}
