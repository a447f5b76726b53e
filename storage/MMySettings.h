// SPDX-License-Identifier: MIT
// One typed, class-level property per preference key, with its built-in default.
#pragma once

#include "storage/MSettings.h"

#include <cstdint>

// A colour in the Windows COLORREF layout 0x00BBGGRR; stored as a signed 32-bit decimal.
using TColor = std::uint32_t;

// The four font styles, stored as bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

class TMySettings : public TSettings
{
public:
    TMySettings() = delete;

    static bool AutoIndent();
    static void SetAutoIndent(bool Value);
    static TColor BackgroundColor();
    static void SetBackgroundColor(TColor Value);
    static TColor BlockQuoteColor();
    static void SetBlockQuoteColor(TColor Value);
    static TColor CodeColor();
    static void SetCodeColor(TColor Value);
    static void SetDataVersion(int Value); // write only
    static TColor DeleteColor();
    static void SetDeleteColor(TColor Value);
    static TColor EmphasisColor();
    static void SetEmphasisColor(TColor Value);
    static bool ExtractExtention();
    static void SetExtractExtention(bool Value);
    static QString FontName();
    static void SetFontName(const QString& Value);
    static int FontSize();
    static void SetFontSize(int Value);
    static TFontStyles FontStyle();
    static void SetFontStyle(TFontStyles Value);
    static int FormMainHeight();
    static void SetFormMainHeight(int Value);
    static int FormMainLeft();
    static void SetFormMainLeft(int Value);
    static int FormMainTop();
    static void SetFormMainTop(int Value);
    static int FormMainWidth();
    static void SetFormMainWidth(int Value);
    static TColor HeadingColor();
    static void SetHeadingColor(TColor Value);
    static int LastEditId();
    static void SetLastEditId(int Value);
    static TColor LineNumberBackgroundColor();
    static void SetLineNumberBackgroundColor(TColor Value);
    static TColor LineNumberColor();
    static void SetLineNumberColor(TColor Value);
    static TColor ListColor();
    static void SetListColor(TColor Value);
    static QString MemoFolder();
    static void SetMemoFolder(const QString& Value);
    static TColor SelectionColor();
    static void SetSelectionColor(TColor Value);
    static bool ShowLineNumber();
    static void SetShowLineNumber(bool Value);
    static bool ShowSpecialCharacter();
    static void SetShowSpecialCharacter(bool Value);
    static TColor SpecialCharacterColor();
    static void SetSpecialCharacterColor(TColor Value);
    static QString StyleName();
    static void SetStyleName(const QString& Value);
    static int TabWidth();
    static void SetTabWidth(int Value);
    static TColor TextColor();
    static void SetTextColor(TColor Value);
    static int TitleListWidth();
    static void SetTitleListWidth(int Value);
    static TColor UrlColor();
    static void SetUrlColor(TColor Value);
};
