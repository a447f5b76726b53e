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
    static void SetAutoIndent(bool value);
    static TColor BackgroundColor();
    static void SetBackgroundColor(TColor value);
    static TColor BlockQuoteColor();
    static void SetBlockQuoteColor(TColor value);
    static TColor CodeColor();
    static void SetCodeColor(TColor value);
    static void SetDataVersion(int value); // write only
    static TColor DeleteColor();
    static void SetDeleteColor(TColor value);
    static TColor EmphasisColor();
    static void SetEmphasisColor(TColor value);
    static bool ExtractExtention();
    static void SetExtractExtention(bool value);
    static QString FontName();
    static void SetFontName(const QString& value);
    static int FontSize();
    static void SetFontSize(int value);
    static TFontStyles FontStyle();
    static void SetFontStyle(TFontStyles value);
    static int FormMainHeight();
    static void SetFormMainHeight(int value);
    static int FormMainLeft();
    static void SetFormMainLeft(int value);
    static int FormMainTop();
    static void SetFormMainTop(int value);
    static int FormMainWidth();
    static void SetFormMainWidth(int value);
    static TColor HeadingColor();
    static void SetHeadingColor(TColor value);
    static int LastEditId();
    static void SetLastEditId(int value);
    static TColor LineNumberBackgroundColor();
    static void SetLineNumberBackgroundColor(TColor value);
    static TColor LineNumberColor();
    static void SetLineNumberColor(TColor value);
    static TColor ListColor();
    static void SetListColor(TColor value);
    static QString MemoFolder();
    static void SetMemoFolder(const QString& value);
    static TColor SelectionColor();
    static void SetSelectionColor(TColor value);
    static bool ShowLineNumber();
    static void SetShowLineNumber(bool value);
    static bool ShowSpecialCharacter();
    static void SetShowSpecialCharacter(bool value);
    static TColor SpecialCharacterColor();
    static void SetSpecialCharacterColor(TColor value);
    static QString StyleName();
    static void SetStyleName(const QString& value);
    static int TabWidth();
    static void SetTabWidth(int value);
    static TColor TextColor();
    static void SetTextColor(TColor value);
    static int TitleListWidth();
    static void SetTitleListWidth(int value);
    static TColor UrlColor();
    static void SetUrlColor(TColor value);
};
