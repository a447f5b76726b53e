// SPDX-License-Identifier: MIT
// Where a restored window may lie: always inside the available area of one screen.
#pragma once

#include <QList>
#include <QRect>

// The outer bounds a window stored at Left, Top with Width and Height gets on Screens (their
// available areas, the primary screen first). The window lands on the screen it overlaps most, or
// on the primary screen when it overlaps none; its size is cut to that screen's and it is moved
// the least that puts it wholly inside. Sizes below 1 count as 1. Without screens the stored bounds
// are returned unchanged.
QRect FitOnScreens(int left, int top, int width, int height, const QList<QRect>& screens);
