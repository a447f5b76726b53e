// SPDX-License-Identifier: MIT
// The stored appearance of the editor and the other preferences of the settings dialog, as one
// plain structure: its read from the settings store and its write back. No editor and no window
// here; the main window applies the values and takes them from its editor.
#pragma once

#include "storage/AppearanceTypes.h"

#include <QString>

// The thirteen colours of the settings dialog, one per colour swatch, in the order of its rows.
struct TColorSet
{
    TColorRef TextColor = 0;
    TColorRef BackgroundColor = 0;
    TColorRef UrlColor = 0;
    TColorRef LineNumberColor = 0;
    TColorRef LineNumberBackgroundColor = 0;
    TColorRef SelectionColor = 0;
    TColorRef SpecialCharacterColor = 0;
    TColorRef HeadingColor = 0;
    TColorRef BlockQuoteColor = 0;
    TColorRef CodeColor = 0;
    TColorRef ListColor = 0;
    TColorRef EmphasisColor = 0;
    TColorRef DeleteColor = 0;

    // The light set equals the stored defaults; the dark set suits a dark style.
    static TColorSet Light();
    static TColorSet Dark();
    // The dark set for a style name that contains "Dark" (letter case counts), else the light set.
    static TColorSet ForStyle(const QString& styleName);

    friend bool operator==(const TColorSet&, const TColorSet&) = default;
};

// Every preference of the settings dialog. The first twenty-one fields are what the main window
// applies to its editor and the style manager; MemoFolder and ExtractExtention are only stored.
struct TAppearance
{
    QString FontName;
    int FontSize = 12;
    TFontStyles FontStyle = 0;
    TColorSet Colors;
    bool ShowLineNumber = false;
    bool AutoIndent = false;
    bool ShowSpecialCharacter = false;
    int TabWidth = 4;
    QString StyleName;
    QString MemoFolder;
    bool ExtractExtention = false;

    // Reads every field from the settings store, with the keys' defaults. Database errors pass.
    static TAppearance Read();
    // Stores all twenty-three keys in the order the settings command stores them, each write
    // skipped when the stored text is equal; an empty StyleName (no style chosen) is not stored.
    // Database errors pass; the writes before stay stored.
    void Write() const;

    friend bool operator==(const TAppearance&, const TAppearance&) = default;
};

// The editor takes tab widths of 1 to 256 characters.
inline constexpr int MinTabWidth = 1;
inline constexpr int MaxTabWidth = 256;
constexpr int ClampTabWidth(int value) noexcept
{
    return value < MinTabWidth ? MinTabWidth : value > MaxTabWidth ? MaxTabWidth : value;
}
// The tab width typed in the settings dialog: Text as a decimal integer, clamped; Current when the
// text is no integer (letters, an empty field).
int TabWidthFromText(const QString& text, int current);
