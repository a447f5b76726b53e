// SPDX-License-Identifier: MIT
#include "app/ScreenFit.h"

#include <QtGlobal>

QRect FitOnScreens(int left, int top, int width, int height, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return QRect(left, top, width, height);
    // 64 bits: stored numbers near the limits of int must not overflow the sums below.
    const qint64 x = left;
    const qint64 y = top;
    // A zero or negative size counts as 1, so the overlap sums and the fitting below always work
    // on a real rectangle.
    const qint64 w = qMax<qint64>(width, 1);
    const qint64 h = qMax<qint64>(height, 1);
    // The length two spans share, or 0 when they do not meet: the span 0..100 and a screen 50..250
    // share 50.
    const auto overlap = [](qint64 start, qint64 length, qint64 screenStart, qint64 screenLength) {
        return qMax<qint64>(0, qMin(start + length, screenStart + screenLength) - qMax(start, screenStart));
    };
    // Landing stays 0, the primary screen, unless some screen shares a positive area; because the
    // test is strict, a tie goes to the earlier screen.
    qsizetype landing = 0;
    qint64 largest = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect& screen = screens[i];
        const qint64 area = overlap(x, w, screen.x(), screen.width()) * overlap(y, h, screen.y(), screen.height());
        if (area > largest) {
            largest = area;
            landing = i;
        }
    }
    const QRect& screen = screens[landing];
    const qint64 screenLeft = screen.x();
    const qint64 screenTop = screen.y();
    const qint64 screenWidth = qMax(screen.width(), 1);
    const qint64 screenHeight = qMax(screen.height(), 1);
    const qint64 fittedWidth = qMin(w, screenWidth);
    const qint64 fittedHeight = qMin(h, screenHeight);
    // A 300-wide window at x=1900 on a screen 0..1920 keeps its width and moves to 1620; a window
    // wider than its screen is cut to that width and starts at the screen's left.
    const qint64 fittedLeft = qBound(screenLeft, x, screenLeft + screenWidth - fittedWidth);
    const qint64 fittedTop = qBound(screenTop, y, screenTop + screenHeight - fittedHeight);
    return QRect(int(fittedLeft), int(fittedTop), int(fittedWidth), int(fittedHeight));
}
