// SPDX-License-Identifier: MIT
// The stored forms of the editor's appearance, shared by the preferences and the highlighter:
// colours in the Windows COLORREF layout and font styles as a set of four bits.
#pragma once

#include <cstdint>

// A colour in the Windows COLORREF layout 0x00BBGGRR; stored as a signed 32-bit decimal.
using TColorRef = std::uint32_t;

constexpr TColorRef RGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
{
    return TColorRef(red) | (TColorRef(green) << 8) | (TColorRef(blue) << 16);
}
constexpr std::uint8_t RedOf(TColorRef color) noexcept { return std::uint8_t(color & 0xFF); }
constexpr std::uint8_t GreenOf(TColorRef color) noexcept { return std::uint8_t((color >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(TColorRef color) noexcept { return std::uint8_t((color >> 16) & 0xFF); }

// The four font styles; a set of them is the sum of their bits (the stored form of FontStyle).
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles AllFontStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;
