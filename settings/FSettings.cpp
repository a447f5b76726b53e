// SPDX-License-Identifier: MIT
#include "settings/FSettings.h"

TfrmSettings::TfrmSettings(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("設定"));
}
