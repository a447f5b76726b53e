// SPDX-License-Identifier: MIT
#include "settings/MAppearance.h"

#include "storage/MMySettings.h"

// Builds a default TColorSet, whose fields start at 0, and assigns all thirteen colours; Dark does
// the same with its own values, and both share the special-character and list colours.
TColorSet TColorSet::Light()
{
    TColorSet set;
    set.TextColor = 0x00000000;
    set.BackgroundColor = 0x00FFFFFF;
    set.UrlColor = 0x00FF0000;
    set.LineNumberColor = 0x00333333;
    set.LineNumberBackgroundColor = 0x00F0F0F0;
    set.SelectionColor = 0x00D1B499;
    set.SpecialCharacterColor = 0x00F0CAA6;
    set.HeadingColor = 0x00CD0000;
    set.BlockQuoteColor = 0x00696969;
    set.CodeColor = 0x002222B2;
    set.ListColor = 0x009314FF;
    set.EmphasisColor = 0x009314FF;
    set.DeleteColor = 0x00696969;
    return set;
}

TColorSet TColorSet::Dark()
{
    TColorSet set;
    set.TextColor = 0x00FFFFFF;
    set.BackgroundColor = 0x00282828;
    set.UrlColor = 0x00FFCC99;
    set.LineNumberColor = 0x00F0F0F0;
    set.LineNumberBackgroundColor = 0x00333333;
    set.SelectionColor = 0x00EAD1B9;
    set.SpecialCharacterColor = 0x00F0CAA6;
    set.HeadingColor = 0x00EBCE87;
    set.BlockQuoteColor = 0x00D3D3D3;
    set.CodeColor = 0x0000A5FF;
    set.ListColor = 0x009314FF;
    set.EmphasisColor = 0x00008CFF;
    set.DeleteColor = 0x00C0C0C0;
    return set;
}

// "Windows11 Modern Dark" gives Dark, while "Windows", "Windows11 Modern Light", an empty name or
// "dark" in lower case give Light.
TColorSet TColorSet::ForStyle(const QString& styleName)
{
    return styleName.contains(QLatin1String("Dark"), Qt::CaseSensitive) ? Dark() : Light();
}

// The reads follow the order in which the start applies the values.
TAppearance TAppearance::Read()
{
    // Starts from TAppearance's defaults, but all twenty-three fields are overwritten from the
    // store, so those defaults never reach the result.
    TAppearance a;
    a.FontName = TMySettings::FontName();
    a.FontSize = TMySettings::FontSize();
    a.FontStyle = TMySettings::FontStyle();
    a.Colors.TextColor = TMySettings::TextColor();
    a.Colors.BackgroundColor = TMySettings::BackgroundColor();
    a.Colors.LineNumberColor = TMySettings::LineNumberColor();
    a.Colors.LineNumberBackgroundColor = TMySettings::LineNumberBackgroundColor();
    a.ShowLineNumber = TMySettings::ShowLineNumber();
    a.Colors.SelectionColor = TMySettings::SelectionColor();
    a.Colors.BlockQuoteColor = TMySettings::BlockQuoteColor();
    a.Colors.CodeColor = TMySettings::CodeColor();
    a.Colors.DeleteColor = TMySettings::DeleteColor();
    a.Colors.EmphasisColor = TMySettings::EmphasisColor();
    a.Colors.HeadingColor = TMySettings::HeadingColor();
    a.Colors.UrlColor = TMySettings::UrlColor();
    a.Colors.ListColor = TMySettings::ListColor();
    a.Colors.SpecialCharacterColor = TMySettings::SpecialCharacterColor();
    a.AutoIndent = TMySettings::AutoIndent();
    a.ShowSpecialCharacter = TMySettings::ShowSpecialCharacter();
    a.TabWidth = TMySettings::TabWidth();
    a.StyleName = TMySettings::StyleName();
    a.MemoFolder = TMySettings::MemoFolder();
    a.ExtractExtention = TMySettings::ExtractExtention();
    return a;
}

void TAppearance::Write() const
{
    TMySettings::SetFontName(FontName);
    TMySettings::SetFontSize(FontSize);
    TMySettings::SetFontStyle(FontStyle);
    TMySettings::SetShowLineNumber(ShowLineNumber);
    TMySettings::SetAutoIndent(AutoIndent);
    TMySettings::SetShowSpecialCharacter(ShowSpecialCharacter);
    TMySettings::SetMemoFolder(MemoFolder);
    TMySettings::SetExtractExtention(ExtractExtention);
    // No style chosen: the stored style stays.
    if (!StyleName.isEmpty())
        TMySettings::SetStyleName(StyleName);
    // The style is written before the thirteen colours, and the tab width last.
    TMySettings::SetBackgroundColor(Colors.BackgroundColor);
    TMySettings::SetTextColor(Colors.TextColor);
    TMySettings::SetUrlColor(Colors.UrlColor);
    TMySettings::SetLineNumberColor(Colors.LineNumberColor);
    TMySettings::SetLineNumberBackgroundColor(Colors.LineNumberBackgroundColor);
    TMySettings::SetSelectionColor(Colors.SelectionColor);
    TMySettings::SetSpecialCharacterColor(Colors.SpecialCharacterColor);
    TMySettings::SetHeadingColor(Colors.HeadingColor);
    TMySettings::SetBlockQuoteColor(Colors.BlockQuoteColor);
    TMySettings::SetCodeColor(Colors.CodeColor);
    TMySettings::SetListColor(Colors.ListColor);
    TMySettings::SetEmphasisColor(Colors.EmphasisColor);
    TMySettings::SetDeleteColor(Colors.DeleteColor);
    TMySettings::SetTabWidth(TabWidth);
}

int TabWidthFromText(const QString& text, int current)
{
    bool ok = false;
    // toInt in base 10 sets ok to false for empty text, letters or a number beyond the int range;
    // then current is used instead.
    const int value = text.toInt(&ok, 10);
    // Both paths are clamped, so even an out-of-range current comes back between 1 and 256: ""
    // with current 0 gives 1, "-3" gives 1, "999" gives 256.
    return ClampTabWidth(ok ? value : current);
}
