// SPDX-License-Identifier: MIT
#include "app/FMemo.h"

TfrmMemo::TfrmMemo(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmMemo"));
    setWindowTitle(QStringLiteral("メモの情報"));
}
