// SPDX-License-Identifier: MIT
// One typed, class-level property per preference key, with its built-in default.
#pragma once

#include "storage/AppearanceTypes.h"
#include "storage/MSettings.h"

#include <cstdint>

// Every preference is a pair of static functions over one key of the settings table. The getter
// supplies the key's default, and the setter stores through the inherited TSettings writes. All of
// them go through SettingsConnection and raise EDatabaseError while it is null or closed.
class TMySettings : public TSettings
{
public:
    // Deleted so that the class serves only as a holder of static members and is never
    // instantiated.
    TMySettings() = delete;

    static bool AutoIndent();
    static void SetAutoIndent(bool value);
    // Colours travel as TColorRef and are kept in the table as signed decimal integers.
    static TColorRef BackgroundColor();
    static void SetBackgroundColor(TColorRef value);
    static TColorRef BlockQuoteColor();
    static void SetBlockQuoteColor(TColorRef value);
    static TColorRef CodeColor();
    static void SetCodeColor(TColorRef value);
    // DataVersion has no getter; the value is only recorded.
    static void SetDataVersion(int value); // write only
    static TColorRef DeleteColor();
    static void SetDeleteColor(TColorRef value);
    static TColorRef EmphasisColor();
    static void SetEmphasisColor(TColorRef value);
    static bool ExtractExtention();
    static void SetExtractExtention(bool value);
    // Each getter reads the table at every call; nothing is cached.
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
    static TColorRef HeadingColor();
    static void SetHeadingColor(TColorRef value);
    // Returns -1 when the key is absent.
    static int LastEditId();
    static void SetLastEditId(int value);
    static TColorRef LineNumberBackgroundColor();
    static void SetLineNumberBackgroundColor(TColorRef value);
    static TColorRef LineNumberColor();
    static void SetLineNumberColor(TColorRef value);
    static TColorRef ListColor();
    static void SetListColor(TColorRef value);
    static QString MemoFolder();
    static void SetMemoFolder(const QString& value);
    static TColorRef SelectionColor();
    static void SetSelectionColor(TColorRef value);
    static bool ShowLineNumber();
    static void SetShowLineNumber(bool value);
    static bool ShowSpecialCharacter();
    static void SetShowSpecialCharacter(bool value);
    static TColorRef SpecialCharacterColor();
    static void SetSpecialCharacterColor(TColorRef value);
    static QString StyleName();
    static void SetStyleName(const QString& value);
    static int TabWidth();
    static void SetTabWidth(int value);
    static TColorRef TextColor();
    static void SetTextColor(TColorRef value);
    static int TitleListWidth();
    static void SetTitleListWidth(int value);
    static TColorRef UrlColor();
    static void SetUrlColor(TColorRef value);
};
