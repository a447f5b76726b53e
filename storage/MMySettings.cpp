// SPDX-License-Identifier: MIT
#include "storage/MMySettings.h"

namespace {

// Colours are stored with the integer encoding: the 32 bits as a signed number, so a colour
// with the top bit set is stored as a negative number and reads back as the same bits.
TColorRef ReadColor(const QString& key, TColorRef defaultValue)
{
    // Each getter runs a SELECT on SettingsConnection at every call and throws EDatabaseError
    // while that connection is not open. The default goes through ReadInteger in its signed form,
    // so an absent key, or text that is not a 32-bit integer, returns defaultValue with its bits
    // unchanged.
    return static_cast<TColorRef>(TSettings::ReadInteger(key, static_cast<int>(defaultValue)));
}

// The colour is written as the decimal text of its signed form, and nothing is written when the
// stored text already matches it.
void WriteColor(const QString& key, TColorRef value)
{
    TSettings::WriteInteger(key, static_cast<int>(value));
}

} // namespace

// Booleans are stored as "-1" or "0". A read also accepts any number, where non-zero is true, or
// "true" or "false" in any case, and falls back to false for any other text.
bool TMySettings::AutoIndent() { return ReadBoolean(QStringLiteral("AutoIndent"), false); }
void TMySettings::SetAutoIndent(bool value) { WriteBoolean(QStringLiteral("AutoIndent"), value); }

// Every colour getter has a default literal whose top byte is zero, so its int form is never
// negative.
TColorRef TMySettings::BackgroundColor() { return ReadColor(QStringLiteral("BackgroundColor"), 0x00FFFFFF); }
void TMySettings::SetBackgroundColor(TColorRef value) { WriteColor(QStringLiteral("BackgroundColor"), value); }

TColorRef TMySettings::BlockQuoteColor() { return ReadColor(QStringLiteral("BlockQuoteColor"), 0x00696969); }
void TMySettings::SetBlockQuoteColor(TColorRef value) { WriteColor(QStringLiteral("BlockQuoteColor"), value); }

TColorRef TMySettings::CodeColor() { return ReadColor(QStringLiteral("CodeColor"), 0x002222B2); }
void TMySettings::SetCodeColor(TColorRef value) { WriteColor(QStringLiteral("CodeColor"), value); }

// Writes DataVersion to settings.db through SettingsConnection. TSchemata::SetDataVersion writes a
// key of the same name to memo.db, and the two values are kept apart.
void TMySettings::SetDataVersion(int value) { WriteInteger(QStringLiteral("DataVersion"), value); }

TColorRef TMySettings::DeleteColor() { return ReadColor(QStringLiteral("DeleteColor"), 0x00696969); }
void TMySettings::SetDeleteColor(TColorRef value) { WriteColor(QStringLiteral("DeleteColor"), value); }

TColorRef TMySettings::EmphasisColor() { return ReadColor(QStringLiteral("EmphasisColor"), 0x009314FF); }
void TMySettings::SetEmphasisColor(TColorRef value) { WriteColor(QStringLiteral("EmphasisColor"), value); }

bool TMySettings::ExtractExtention() { return ReadBoolean(QStringLiteral("ExtractExtention"), false); }
void TMySettings::SetExtractExtention(bool value) { WriteBoolean(QStringLiteral("ExtractExtention"), value); }

QString TMySettings::FontName()
{
    // The default name applies only while the key is absent; a stored name is returned as it is,
    // even when it is empty.
    return ReadString(QStringLiteral("FontName"), QStringLiteral("BIZ UDゴシック"));
}
void TMySettings::SetFontName(const QString& value) { WriteString(QStringLiteral("FontName"), value); }

int TMySettings::FontSize() { return ReadInteger(QStringLiteral("FontSize"), 12); }
void TMySettings::SetFontSize(int value) { WriteInteger(QStringLiteral("FontSize"), value); }

TFontStyles TMySettings::FontStyle()
{
    // Bits outside AllFontStyles are cleared, so a stored number with stray bits still yields only
    // known styles. Non-numeric text gives 0.
    return static_cast<TFontStyles>(ReadInteger(QStringLiteral("FontStyle"), 0) & AllFontStyles);
}
void TMySettings::SetFontStyle(TFontStyles value)
{
    // The mask is also applied before writing, so the stored number holds only known style bits.
    WriteInteger(QStringLiteral("FontStyle"), value & AllFontStyles);
}

// The four window values are not range-checked here: a stored negative or very large number is
// returned as it is.
int TMySettings::FormMainHeight() { return ReadInteger(QStringLiteral("FormMainHeight"), 600); }
void TMySettings::SetFormMainHeight(int value) { WriteInteger(QStringLiteral("FormMainHeight"), value); }

int TMySettings::FormMainLeft() { return ReadInteger(QStringLiteral("FormMainLeft"), 0); }
void TMySettings::SetFormMainLeft(int value) { WriteInteger(QStringLiteral("FormMainLeft"), value); }

int TMySettings::FormMainTop() { return ReadInteger(QStringLiteral("FormMainTop"), 0); }
void TMySettings::SetFormMainTop(int value) { WriteInteger(QStringLiteral("FormMainTop"), value); }

int TMySettings::FormMainWidth() { return ReadInteger(QStringLiteral("FormMainWidth"), 800); }
void TMySettings::SetFormMainWidth(int value) { WriteInteger(QStringLiteral("FormMainWidth"), value); }

TColorRef TMySettings::HeadingColor() { return ReadColor(QStringLiteral("HeadingColor"), 0x00CD0000); }
void TMySettings::SetHeadingColor(TColorRef value) { WriteColor(QStringLiteral("HeadingColor"), value); }

// -1 is returned while no id has been stored.
int TMySettings::LastEditId() { return ReadInteger(QStringLiteral("LastEditId"), -1); }
void TMySettings::SetLastEditId(int value) { WriteInteger(QStringLiteral("LastEditId"), value); }

TColorRef TMySettings::LineNumberBackgroundColor()
{
    return ReadColor(QStringLiteral("LineNumberBackgroundColor"), 0x00F0F0F0);
}
void TMySettings::SetLineNumberBackgroundColor(TColorRef value)
{
    WriteColor(QStringLiteral("LineNumberBackgroundColor"), value);
}

TColorRef TMySettings::LineNumberColor() { return ReadColor(QStringLiteral("LineNumberColor"), 0x00333333); }
void TMySettings::SetLineNumberColor(TColorRef value) { WriteColor(QStringLiteral("LineNumberColor"), value); }

TColorRef TMySettings::ListColor() { return ReadColor(QStringLiteral("ListColor"), 0x009314FF); }
void TMySettings::SetListColor(TColorRef value) { WriteColor(QStringLiteral("ListColor"), value); }

// An absent key reads as the empty text. Writing the empty text to an absent key stores nothing,
// so the key stays absent.
QString TMySettings::MemoFolder() { return ReadString(QStringLiteral("MemoFolder"), QString()); }
void TMySettings::SetMemoFolder(const QString& value) { WriteString(QStringLiteral("MemoFolder"), value); }

TColorRef TMySettings::SelectionColor() { return ReadColor(QStringLiteral("SelectionColor"), 0x00D1B499); }
void TMySettings::SetSelectionColor(TColorRef value) { WriteColor(QStringLiteral("SelectionColor"), value); }

bool TMySettings::ShowLineNumber() { return ReadBoolean(QStringLiteral("ShowLineNumber"), false); }
void TMySettings::SetShowLineNumber(bool value) { WriteBoolean(QStringLiteral("ShowLineNumber"), value); }

bool TMySettings::ShowSpecialCharacter()
{
    return ReadBoolean(QStringLiteral("ShowSpecialCharacter"), false);
}
void TMySettings::SetShowSpecialCharacter(bool value)
{
    WriteBoolean(QStringLiteral("ShowSpecialCharacter"), value);
}

TColorRef TMySettings::SpecialCharacterColor()
{
    return ReadColor(QStringLiteral("SpecialCharacterColor"), 0x00F0CAA6);
}
void TMySettings::SetSpecialCharacterColor(TColorRef value)
{
    WriteColor(QStringLiteral("SpecialCharacterColor"), value);
}

QString TMySettings::StyleName()
{
    return ReadString(QStringLiteral("StyleName"), QStringLiteral("Windows11 Modern Light"));
}
void TMySettings::SetStyleName(const QString& value) { WriteString(QStringLiteral("StyleName"), value); }

// Any stored 32-bit integer is returned, including zero or a negative one; only non-numeric text
// falls back to 4.
int TMySettings::TabWidth() { return ReadInteger(QStringLiteral("TabWidth"), 4); }
void TMySettings::SetTabWidth(int value) { WriteInteger(QStringLiteral("TabWidth"), value); }

TColorRef TMySettings::TextColor() { return ReadColor(QStringLiteral("TextColor"), 0x00000000); }
void TMySettings::SetTextColor(TColorRef value) { WriteColor(QStringLiteral("TextColor"), value); }

int TMySettings::TitleListWidth() { return ReadInteger(QStringLiteral("TitleListWidth"), 200); }
void TMySettings::SetTitleListWidth(int value) { WriteInteger(QStringLiteral("TitleListWidth"), value); }

// Like every setter here, writing the value already stored leaves the row and its updated_at
// untouched.
TColorRef TMySettings::UrlColor() { return ReadColor(QStringLiteral("UrlColor"), 0x00FF0000); }
void TMySettings::SetUrlColor(TColorRef value) { WriteColor(QStringLiteral("UrlColor"), value); }
