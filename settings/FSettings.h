// SPDX-License-Identifier: MIT
// The settings dialog.
#pragma once

#include <QDialog>

class TfrmSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSettings(QWidget* parent = nullptr);
};
