// SPDX-License-Identifier: MIT
#include "storage/MMySettings.h"

namespace {

// The four style bits; the others are ignored on reading and never written.
constexpr int FontStyleMask = fsBold | fsItalic | fsUnderline | fsStrikeOut;

// Colours are stored with the integer encoding: the 32 bits as a signed number, so a colour
// with the top bit set is stored as a negative number and reads back as the same bits.
TColor ReadColor(const QString& Key, TColor Default)
{
    return static_cast<TColor>(TSettings::ReadInteger(Key, static_cast<int>(Default)));
}

void WriteColor(const QString& Key, TColor Value)
{
    TSettings::WriteInteger(Key, static_cast<int>(Value));
}

} // namespace

bool TMySettings::AutoIndent() { return ReadBoolean(QStringLiteral("AutoIndent"), false); }
void TMySettings::SetAutoIndent(bool Value) { WriteBoolean(QStringLiteral("AutoIndent"), Value); }

TColor TMySettings::BackgroundColor() { return ReadColor(QStringLiteral("BackgroundColor"), 0x00FFFFFF); }
void TMySettings::SetBackgroundColor(TColor Value) { WriteColor(QStringLiteral("BackgroundColor"), Value); }

TColor TMySettings::BlockQuoteColor() { return ReadColor(QStringLiteral("BlockQuoteColor"), 0x00696969); }
void TMySettings::SetBlockQuoteColor(TColor Value) { WriteColor(QStringLiteral("BlockQuoteColor"), Value); }

TColor TMySettings::CodeColor() { return ReadColor(QStringLiteral("CodeColor"), 0x002222B2); }
void TMySettings::SetCodeColor(TColor Value) { WriteColor(QStringLiteral("CodeColor"), Value); }

void TMySettings::SetDataVersion(int Value) { WriteInteger(QStringLiteral("DataVersion"), Value); }

TColor TMySettings::DeleteColor() { return ReadColor(QStringLiteral("DeleteColor"), 0x00696969); }
void TMySettings::SetDeleteColor(TColor Value) { WriteColor(QStringLiteral("DeleteColor"), Value); }

TColor TMySettings::EmphasisColor() { return ReadColor(QStringLiteral("EmphasisColor"), 0x009314FF); }
void TMySettings::SetEmphasisColor(TColor Value) { WriteColor(QStringLiteral("EmphasisColor"), Value); }

bool TMySettings::ExtractExtention() { return ReadBoolean(QStringLiteral("ExtractExtention"), false); }
void TMySettings::SetExtractExtention(bool Value) { WriteBoolean(QStringLiteral("ExtractExtention"), Value); }

QString TMySettings::FontName()
{
    return ReadString(QStringLiteral("FontName"), QStringLiteral("BIZ UDゴシック"));
}
void TMySettings::SetFontName(const QString& Value) { WriteString(QStringLiteral("FontName"), Value); }

int TMySettings::FontSize() { return ReadInteger(QStringLiteral("FontSize"), 12); }
void TMySettings::SetFontSize(int Value) { WriteInteger(QStringLiteral("FontSize"), Value); }

TFontStyles TMySettings::FontStyle()
{
    return static_cast<TFontStyles>(ReadInteger(QStringLiteral("FontStyle"), 0) & FontStyleMask);
}
void TMySettings::SetFontStyle(TFontStyles Value)
{
    WriteInteger(QStringLiteral("FontStyle"), Value & FontStyleMask);
}

int TMySettings::FormMainHeight() { return ReadInteger(QStringLiteral("FormMainHeight"), 600); }
void TMySettings::SetFormMainHeight(int Value) { WriteInteger(QStringLiteral("FormMainHeight"), Value); }

int TMySettings::FormMainLeft() { return ReadInteger(QStringLiteral("FormMainLeft"), 0); }
void TMySettings::SetFormMainLeft(int Value) { WriteInteger(QStringLiteral("FormMainLeft"), Value); }

int TMySettings::FormMainTop() { return ReadInteger(QStringLiteral("FormMainTop"), 0); }
void TMySettings::SetFormMainTop(int Value) { WriteInteger(QStringLiteral("FormMainTop"), Value); }

int TMySettings::FormMainWidth() { return ReadInteger(QStringLiteral("FormMainWidth"), 800); }
void TMySettings::SetFormMainWidth(int Value) { WriteInteger(QStringLiteral("FormMainWidth"), Value); }

TColor TMySettings::HeadingColor() { return ReadColor(QStringLiteral("HeadingColor"), 0x00CD0000); }
void TMySettings::SetHeadingColor(TColor Value) { WriteColor(QStringLiteral("HeadingColor"), Value); }

int TMySettings::LastEditId() { return ReadInteger(QStringLiteral("LastEditId"), -1); }
void TMySettings::SetLastEditId(int Value) { WriteInteger(QStringLiteral("LastEditId"), Value); }

TColor TMySettings::LineNumberBackgroundColor()
{
    return ReadColor(QStringLiteral("LineNumberBackgroundColor"), 0x00F0F0F0);
}
void TMySettings::SetLineNumberBackgroundColor(TColor Value)
{
    WriteColor(QStringLiteral("LineNumberBackgroundColor"), Value);
}

TColor TMySettings::LineNumberColor() { return ReadColor(QStringLiteral("LineNumberColor"), 0x00333333); }
void TMySettings::SetLineNumberColor(TColor Value) { WriteColor(QStringLiteral("LineNumberColor"), Value); }

TColor TMySettings::ListColor() { return ReadColor(QStringLiteral("ListColor"), 0x009314FF); }
void TMySettings::SetListColor(TColor Value) { WriteColor(QStringLiteral("ListColor"), Value); }

QString TMySettings::MemoFolder() { return ReadString(QStringLiteral("MemoFolder"), QString()); }
void TMySettings::SetMemoFolder(const QString& Value) { WriteString(QStringLiteral("MemoFolder"), Value); }

TColor TMySettings::SelectionColor() { return ReadColor(QStringLiteral("SelectionColor"), 0x00D1B499); }
void TMySettings::SetSelectionColor(TColor Value) { WriteColor(QStringLiteral("SelectionColor"), Value); }

bool TMySettings::ShowLineNumber() { return ReadBoolean(QStringLiteral("ShowLineNumber"), false); }
void TMySettings::SetShowLineNumber(bool Value) { WriteBoolean(QStringLiteral("ShowLineNumber"), Value); }

bool TMySettings::ShowSpecialCharacter()
{
    return ReadBoolean(QStringLiteral("ShowSpecialCharacter"), false);
}
void TMySettings::SetShowSpecialCharacter(bool Value)
{
    WriteBoolean(QStringLiteral("ShowSpecialCharacter"), Value);
}

TColor TMySettings::SpecialCharacterColor()
{
    return ReadColor(QStringLiteral("SpecialCharacterColor"), 0x00F0CAA6);
}
void TMySettings::SetSpecialCharacterColor(TColor Value)
{
    WriteColor(QStringLiteral("SpecialCharacterColor"), Value);
}

QString TMySettings::StyleName()
{
    return ReadString(QStringLiteral("StyleName"), QStringLiteral("Windows11 Modern Light"));
}
void TMySettings::SetStyleName(const QString& Value) { WriteString(QStringLiteral("StyleName"), Value); }

int TMySettings::TabWidth() { return ReadInteger(QStringLiteral("TabWidth"), 4); }
void TMySettings::SetTabWidth(int Value) { WriteInteger(QStringLiteral("TabWidth"), Value); }

TColor TMySettings::TextColor() { return ReadColor(QStringLiteral("TextColor"), 0x00000000); }
void TMySettings::SetTextColor(TColor Value) { WriteColor(QStringLiteral("TextColor"), Value); }

int TMySettings::TitleListWidth() { return ReadInteger(QStringLiteral("TitleListWidth"), 200); }
void TMySettings::SetTitleListWidth(int Value) { WriteInteger(QStringLiteral("TitleListWidth"), Value); }

TColor TMySettings::UrlColor() { return ReadColor(QStringLiteral("UrlColor"), 0x00FF0000); }
void TMySettings::SetUrlColor(TColor Value) { WriteColor(QStringLiteral("UrlColor"), Value); }
