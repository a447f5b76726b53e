// SPDX-License-Identifier: MIT
#include "app/FMemo.h"

TfrmMemo::TfrmMemo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMemo"));
    setWindowTitle(QStringLiteral("メモの情報"));
}
