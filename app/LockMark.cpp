// SPDX-License-Identifier: MIT
#include "app/LockMark.h"

#include <QPainter>
#include <QPainterPath>

TLockMark::TLockMark(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// Width is three quarters of the line height plus 2: a height of 16 gives 14.
QSize TLockMark::sizeHint() const
{
    const int height = fontMetrics().height();
    return {height * 3 / 4 + 2, height};
}

void TLockMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in the window-text colour, greyed when the widget is disabled.
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // A box for the body and an arch for the shackle, in a square as tall as a capital letter.
    const qreal size = fontMetrics().capHeight() * 1.25;
    // The square is 0.8 times size wide and size tall, centred; the body fills its lower 55
    // percent.
    const QRectF square((width() - size * 0.8) / 2, (height() - size) / 2, size * 0.8, size);
    const QRectF body(square.left(), square.top() + size * 0.45, square.width(), size * 0.55);
    // The stroke is one eighth of size, never under one pixel.
    const qreal pen = qMax<qreal>(1.0, size / 8);
    // The shackle spans the middle 60 percent of the width, and its top is set half a pen lower so
    // the stroke is not cut off at the square's top.
    const QRectF shackle(square.left() + square.width() * 0.2, square.top() + pen / 2, square.width() * 0.6,
                         size * 0.8);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath arch;
    arch.moveTo(shackle.left(), body.top());
    arch.lineTo(shackle.left(), shackle.top() + shackle.width() / 2);
    // From 180 degrees with a sweep of -180, the arc draws the upper half circle from left to
    // right.
    arch.arcTo(QRectF(shackle.left(), shackle.top(), shackle.width(), shackle.width()), 180, -180);
    arch.lineTo(shackle.right(), body.top());
    painter.drawPath(arch);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The body is filled, with corners rounded by the pen width.
    painter.drawRoundedRect(body, pen, pen);
}
