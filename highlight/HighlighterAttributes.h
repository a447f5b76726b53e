// SPDX-License-Identifier: MIT
// How one kind of token is shown: foreground, background and font style. Plain data, no editor.
#pragma once

#include "storage/AppearanceTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    TFontStyles Style = 0;

private:
    std::string FName;
    std::string FFriendlyName;
};
