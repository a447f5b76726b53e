// SPDX-License-Identifier: MIT
#include "app/HintBubble.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QTimer>

// The hide timer is a child of the bubble, so it goes when the bubble is destroyed.
THintBubble::THintBubble(QWidget* parent) : QLabel(parent), timHide(new QTimer(this))
{
    setObjectName(QStringLiteral("lblHint"));
    timHide->setObjectName(QStringLiteral("timHint"));
    timHide->setSingleShot(true);
    connect(timHide, &QTimer::timeout, this, &QWidget::hide);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to the widget below, so a click on the bubble reaches the parent
    // and hides it through the filter.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(fontMetrics().height() / 3);
    hide();
    // A scroll area receives its mouse presses on its viewport, so the filter is installed there
    // as well.
    parent->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
        area->viewport()->installEventFilter(this);
}

bool THintBubble::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible())
        hide();
    // The press is not consumed: the click still does its usual work in the widget.
    return QLabel::eventFilter(watched, event);
}

void THintBubble::ShowHint(const QString& text, QPoint at)
{
    setText(text);
    const QWidget* area = parentWidget();
    // The natural one-line width is measured anew each time, so a fixed width left from an earlier
    // wrapped hint does not remain.
    setWordWrap(false);
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    adjustSize();
    if (width() > area->width()) {
        setWordWrap(true);
        // Too wide for the parent: wrap to the parent's width, never narrower than 50.
        setFixedWidth(qMax(area->width(), 50));
        adjustSize();
    }
    // Clamped inside the parent: width 300, bubble 120, At.x 250 gives x = 180.
    const int x = qBound(0, at.x(), qMax(0, area->width() - width()));
    const int y = qBound(0, at.y(), qMax(0, area->height() - height()));
    move(x, y);
    raise();
    show();
    timHide->start(ShowTime);
}
