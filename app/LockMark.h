// SPDX-License-Identifier: MIT
// A padlock drawn in the text colour of its palette, as tall as a line of its font: the mark beside
// the memo title that says the memo cannot be changed. It follows the visual style and the screen's
// scale, having no picture of its own.
#pragma once

#include <QWidget>

class TLockMark : public QWidget
{
    Q_OBJECT

public:
    explicit TLockMark(QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
