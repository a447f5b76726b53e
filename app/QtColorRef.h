// SPDX-License-Identifier: MIT
// The one conversion between stored COLORREF values and Qt's colours.
#pragma once

#include "storage/AppearanceTypes.h"

#include <QColor>

inline QColor ToQColor(TColorRef color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// The alpha channel is dropped: a COLORREF has none.
inline TColorRef ToColorRef(const QColor& color)
{
    return RGBColor(std::uint8_t(color.red()), std::uint8_t(color.green()), std::uint8_t(color.blue()));
}
