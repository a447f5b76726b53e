// SPDX-License-Identifier: MIT
// The memo information dialog: a memo's title, creation time and protection flags.
#pragma once

#include <QDialog>

class TfrmMemo : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMemo(QWidget* parent = nullptr);
};
