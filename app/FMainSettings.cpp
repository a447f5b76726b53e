// SPDX-License-Identifier: MIT
// The main window's appearance: the stored look applied at start, the visual style switched at the
// end of the start, and the settings command. The stored values and their order live in
// settings/MAppearance; this file only moves them into and out of the editor.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/MemoEditor.h"
#include "app/QtColorRef.h"
#include "highlight/SynMarkdownLexer.h"
#include "settings/FSettings.h"
#include "settings/MAppearance.h"
#include "settings/StyleManager.h"
#include "storage/MMySettings.h"

#include <QFontDatabase>

namespace {

// The fixed-pitch Japanese font the install step provides.
const QString FallbackFontFamily = QStringLiteral("Noto Sans Mono CJK JP");

// The family the editor draws Name with. The editor takes one family name and draws a name that
// is not installed in a proportional font, so a missing name gives way to an installed
// fixed-pitch font.
QString InstalledFamily(const QString& name)
{
    if (!name.isEmpty() && QFontDatabase::hasFamily(name))
        return name;
    if (QFontDatabase::hasFamily(FallbackFontFamily))
        return FallbackFontFamily;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

TFontStyles StylesOf(const QFont& font)
{
    return TFontStyles((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0)
                       | (font.strikeOut() ? fsStrikeOut : 0));
}

} // namespace

void TfrmMain::ApplyAppearance()
{
    ApplyToEditor(TAppearance::Read());
}

// The last step of the start: the stored style, unless it is the one in use. A name without a
// style is reported once and the current style stays.
void TfrmMain::ChangeStyle()
{
    const QString stored = TMySettings::StyleName();
    if (TStyleManager::ActiveStyleName() != stored)
        TStyleManager::TrySetStyle(stored, true);
}

// The dialog shows what the editor shows; only the memo folder and the import option come from
// the store. After OK the choices are applied, the style first, and every value now in effect is
// stored. With no style selected the current style stays and the stored name is kept.
void TfrmMain::actSettingsExecute()
{
    if (!frmSettings)
        frmSettings = new TfrmSettings(this);
    TAppearance live = EditorAppearance();
    live.ExtractExtention = TMySettings::ExtractExtention();
    live.MemoFolder = TMySettings::MemoFolder();
    live.StyleName = TStyleManager::ActiveStyleName();
    frmSettings->SetValues(live);
    if (Dialogs().ShowModal(*frmSettings) != QDialog::Accepted)
        return;

    const TAppearance chosen = frmSettings->Values(live);
    if (!chosen.StyleName.isEmpty() && chosen.StyleName != TStyleManager::ActiveStyleName())
        TStyleManager::SetStyle(chosen.StyleName);
    ApplyToEditor(chosen);
    edtMain->repaint();

    TAppearance inEffect = EditorAppearance();
    inEffect.StyleName = chosen.StyleName;
    inEffect.MemoFolder = chosen.MemoFolder;
    inEffect.ExtractExtention = chosen.ExtractExtention;
    inEffect.Write();
}

void TfrmMain::ApplyToEditor(const TAppearance& appearance)
{
    const TColorSet& colors = appearance.Colors;
    SetEditorFont(appearance.FontName, appearance.FontSize, appearance.FontStyle);
    SetEditorTextColor(ToQColor(colors.TextColor));
    SynMarkdownSyn->SetPaperColor(ToQColor(colors.BackgroundColor));
    edtMain->SetLineNumberColor(ToQColor(colors.LineNumberColor));
    edtMain->SetLineNumberBackgroundColor(ToQColor(colors.LineNumberBackgroundColor));
    edtMain->SetShowLineNumbers(appearance.ShowLineNumber);
    edtMain->SetSelectionColor(ToQColor(colors.SelectionColor));
    SynMarkdownSyn->SetBlockQuoteColor(ToQColor(colors.BlockQuoteColor));
    SynMarkdownSyn->SetCodeColor(ToQColor(colors.CodeColor));
    SynMarkdownSyn->SetDeleteColor(ToQColor(colors.DeleteColor));
    SynMarkdownSyn->SetEmphasisColor(ToQColor(colors.EmphasisColor));
    SynMarkdownSyn->SetHeadingColor(ToQColor(colors.HeadingColor));
    SynMarkdownSyn->SetLinkColor(ToQColor(colors.UrlColor));
    SynMarkdownSyn->SetListColor(ToQColor(colors.ListColor));
    SynMarkdownSyn->SetSpaceColor(ToQColor(colors.SpecialCharacterColor));
    SetAutoIndent(appearance.AutoIndent);
    SetShowSpecialCharacter(appearance.ShowSpecialCharacter);
    edtMain->setTabWidth(ClampTabWidth(appearance.TabWidth));
}

TAppearance TfrmMain::EditorAppearance() const
{
    TAppearance appearance;
    const QFont font = SynMarkdownSyn->EditorFont();
    appearance.FontName = FEditorFontName;
    appearance.FontSize = font.pointSize();
    appearance.FontStyle = StylesOf(font);
    appearance.Colors = EditorColors();
    appearance.ShowLineNumber = edtMain->ShowLineNumbers();
    appearance.AutoIndent = edtMain->autoIndent();
    appearance.ShowSpecialCharacter = edtMain->whitespaceVisibility() != QsciScintilla::WsInvisible;
    appearance.TabWidth = edtMain->tabWidth();
    return appearance;
}

TColorSet TfrmMain::EditorColors() const
{
    TColorSet colors;
    colors.TextColor = ToColorRef(SynMarkdownSyn->TextColor());
    colors.BackgroundColor = ToColorRef(SynMarkdownSyn->PaperColor());
    colors.UrlColor = ToColorRef(SynMarkdownSyn->LinkColor());
    colors.LineNumberColor = ToColorRef(edtMain->LineNumberColor());
    colors.LineNumberBackgroundColor = ToColorRef(edtMain->LineNumberBackgroundColor());
    colors.SelectionColor = ToColorRef(edtMain->SelectionColor());
    colors.SpecialCharacterColor = ToColorRef(SynMarkdownSyn->SpaceColor());
    colors.HeadingColor = ToColorRef(SynMarkdownSyn->HeadingColor());
    colors.BlockQuoteColor = ToColorRef(SynMarkdownSyn->BlockQuoteColor());
    colors.CodeColor = ToColorRef(SynMarkdownSyn->CodeColor());
    colors.ListColor = ToColorRef(SynMarkdownSyn->ListColor());
    colors.EmphasisColor = ToColorRef(SynMarkdownSyn->EmphasisColor());
    colors.DeleteColor = ToColorRef(SynMarkdownSyn->DeleteColor());
    return colors;
}

void TfrmMain::SetEditorFont(const QString& name, int size, TFontStyles style)
{
    FEditorFontName = name;
    QFont font(InstalledFamily(name));
    font.setPointSize(size);
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    SynMarkdownSyn->SetEditorFont(font);
}

// The caret takes the text colour, so that it shows on a dark background too.
void TfrmMain::SetEditorTextColor(const QColor& color)
{
    SynMarkdownSyn->SetTextColor(color);
    edtMain->setCaretForegroundColor(color);
}

void TfrmMain::SetAutoIndent(bool value)
{
    edtMain->setAutoIndent(value);
}

// Shows exactly the blanks, tabs and line ends, or nothing.
void TfrmMain::SetShowSpecialCharacter(bool value)
{
    edtMain->setWhitespaceVisibility(QsciScintilla::WsInvisible);
    edtMain->setEolVisibility(false);
    if (value) {
        edtMain->setWhitespaceVisibility(QsciScintilla::WsVisible);
        edtMain->setEolVisibility(true);
    }
}
