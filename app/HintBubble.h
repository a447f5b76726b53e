// SPDX-License-Identifier: MIT
// A short note shown over a widget for a few seconds, in the colours of tooltips, that asks for
// nothing and takes no focus: the program's way to say why a key did nothing. A click in the widget
// takes it away at once.
#pragma once

#include <QLabel>

class QTimer;

class THintBubble : public QLabel
{
    Q_OBJECT

public:
    // How long a hint stays, in milliseconds.
    static constexpr int ShowTime = 5000;

    explicit THintBubble(QWidget* parent);
    // Shows Text, its lines as given (wrapped only where the parent is narrower), with its top left
    // corner near At (in the parent's coordinates), kept inside the parent, and hides it after
    // ShowTime.
    void ShowHint(const QString& text, QPoint at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* timHide;
};
