// SPDX-License-Identifier: MIT
// How one kind of token is shown: foreground, background and font style. Plain data, no editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A colour in the Windows COLORREF layout 0x00BBGGRR.
using TColorRef = std::uint32_t;

constexpr TColorRef RGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
{
    return TColorRef(red) | (TColorRef(green) << 8) | (TColorRef(blue) << 16);
}
constexpr std::uint8_t RedOf(TColorRef color) noexcept { return std::uint8_t(color & 0xFF); }
constexpr std::uint8_t GreenOf(TColorRef color) noexcept { return std::uint8_t((color >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(TColorRef color) noexcept { return std::uint8_t((color >> 16) & 0xFF); }

struct TFontStyles
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    friend bool operator==(const TFontStyles&, const TFontStyles&) = default;
};

// One attribute: a storage name, a display name, and what the editor draws. An empty colour means
// "none": the editor's own text colour or background shows.
class TSynHighlighterAttributes
{
public:
    TSynHighlighterAttributes(std::string_view name, std::string_view friendlyName)
        : FName(name), FFriendlyName(friendlyName)
    {
    }

    const std::string& Name() const noexcept { return FName; }
    const std::string& FriendlyName() const noexcept { return FFriendlyName; }

    std::optional<TColorRef> Foreground;
    std::optional<TColorRef> Background;
    TFontStyles Style;

private:
    std::string FName;
    std::string FFriendlyName;
};
