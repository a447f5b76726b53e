// SPDX-License-Identifier: MIT
#include "settings/StyleManager.h"

#include "app/Dialogs.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

// The three names StyleNames offers; SystemStyleName stands for the platform look captured in
// State, which LookOf returns for it.
const QString TStyleManager::SystemStyleName = QStringLiteral("Windows");
const QString TStyleManager::ModernLightStyleName = QStringLiteral("Windows11 Modern Light");
const QString TStyleManager::ModernDarkStyleName = QStringLiteral("Windows11 Modern Dark");

namespace {

// How a style is made: the Qt style's name, the palette and the application's style sheet.
struct TStyleLook
{
    // Name passed to QStyleFactory::create when the look is applied.
    QString QtStyle;
    QPalette Palette;
    QString StyleSheet;
};

// Builds the full palette for either modern style from one table, picking the light or the dark
// column for each role.
QPalette ModernPalette(bool dark)
{
    struct TRole
    {
        QPalette::ColorRole Role;
        QColor Light;
        QColor Dark;
    };
    const TRole roles[] = {
        {QPalette::Window, QColor(0xF3, 0xF3, 0xF3), QColor(0x20, 0x20, 0x20)},
        {QPalette::WindowText, QColor(0x1B, 0x1B, 0x1B), QColor(0xF0, 0xF0, 0xF0)},
        {QPalette::Base, QColor(0xFF, 0xFF, 0xFF), QColor(0x2B, 0x2B, 0x2B)},
        {QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7), QColor(0x32, 0x32, 0x32)},
        {QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xFF), QColor(0x2B, 0x2B, 0x2B)},
        {QPalette::ToolTipText, QColor(0x1B, 0x1B, 0x1B), QColor(0xF0, 0xF0, 0xF0)},
        {QPalette::PlaceholderText, QColor(0x76, 0x76, 0x76), QColor(0x9A, 0x9A, 0x9A)},
        {QPalette::Text, QColor(0x1B, 0x1B, 0x1B), QColor(0xF0, 0xF0, 0xF0)},
        {QPalette::Button, QColor(0xFB, 0xFB, 0xFB), QColor(0x37, 0x37, 0x37)},
        {QPalette::ButtonText, QColor(0x1B, 0x1B, 0x1B), QColor(0xF0, 0xF0, 0xF0)},
        {QPalette::BrightText, QColor(0xC4, 0x2B, 0x1C), QColor(0xFF, 0x99, 0xA4)},
        {QPalette::Light, QColor(0xFF, 0xFF, 0xFF), QColor(0x45, 0x45, 0x45)},
        {QPalette::Midlight, QColor(0xEB, 0xEB, 0xEB), QColor(0x3C, 0x3C, 0x3C)},
        {QPalette::Mid, QColor(0xD1, 0xD1, 0xD1), QColor(0x4A, 0x4A, 0x4A)},
        {QPalette::Dark, QColor(0xA0, 0xA0, 0xA0), QColor(0x1A, 0x1A, 0x1A)},
        {QPalette::Shadow, QColor(0x80, 0x80, 0x80), QColor(0x0C, 0x0C, 0x0C)},
        {QPalette::Highlight, QColor(0x00, 0x67, 0xC0), QColor(0x4C, 0xC2, 0xFF)},
        {QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF), QColor(0x00, 0x00, 0x00)},
        {QPalette::Link, QColor(0x00, 0x5F, 0xB8), QColor(0x99, 0xEB, 0xFF)},
        {QPalette::LinkVisited, QColor(0x5B, 0x3C, 0xB0), QColor(0xC8, 0xB4, 0xFF)},
    };
    QPalette palette;
    // setColor without a group writes the colour into every colour group, so this loop must run
    // before the disabled overrides below or it would overwrite them.
    for (const TRole& role : roles)
        palette.setColor(role.Role, dark ? role.Dark : role.Light);
    const QColor disabledText = dark ? QColor(0x78, 0x78, 0x78) : QColor(0xA0, 0xA0, 0xA0);
    // Only the disabled group gets these dimmer text colours and highlight; the active and
    // inactive groups keep the table's values.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, dark ? QColor(0x50, 0x50, 0x50) : QColor(0xC8, 0xC8, 0xC8));
    return palette;
}

// Rounded buttons, fields and lists in the palette's calm colours.
const char* const ModernStyleSheet = R"(
QPushButton { border: 1px solid palette(mid); border-radius: 4px; background: palette(button); padding: 3px 10px; }
QPushButton:hover { background: palette(midlight); }
QPushButton:pressed { background: palette(mid); }
QPushButton:focus { border-color: palette(highlight); }
QPushButton:disabled { color: palette(mid); }
QLineEdit { border: 1px solid palette(mid); border-radius: 4px; background: palette(base); padding: 1px 4px; }
QLineEdit:focus { border-color: palette(highlight); }
QToolBar { border: none; spacing: 2px; }
QToolButton { border: 1px solid transparent; border-radius: 4px; }
QToolButton:hover { background: palette(midlight); border-color: palette(mid); }
QToolButton:pressed { background: palette(mid); }
QMenu { border: 1px solid palette(mid); border-radius: 6px; padding: 4px; }
QMenu::item { padding: 4px 24px 4px 20px; border-radius: 4px; }
QMenu::item:selected { background: palette(midlight); color: palette(text); }
QMenu::separator { height: 1px; background: palette(mid); margin: 4px 8px; }
)";

struct TStyleState
{
    // The platform's look as captured on first use; LookOf returns it for SystemStyleName.
    TStyleLook System;
    // Starts as the system style, so a first TrySetStyle of "Windows" applies nothing.
    QString Active = TStyleManager::SystemStyleName;
};

// The platform's style as it is at the first use.
TStyleState& State()
{
    // Initialised once, on the first call; TrySetStyle calls State before any Apply, so the
    // capture holds the look as it was before this manager changed anything.
    static TStyleState state{{QApplication::style()->name(), QApplication::palette(), qApp->styleSheet()}};
    return state;
}

TStyleLook LookOf(const QString& name)
{
    if (name == TStyleManager::SystemStyleName)
        return State().System;
    // Every other name gets Fusion with the modern sheet; only the exact dark name gets the dark
    // palette, and any other name the light one.
    const bool dark = name == TStyleManager::ModernDarkStyleName;
    return {QStringLiteral("Fusion"), ModernPalette(dark), QString::fromLatin1(ModernStyleSheet)};
}

void Apply(const TStyleLook& look)
{
    // An unknown Qt style name gives null from QStyleFactory and the current style stays, while
    // the palette and style sheet are still applied.
    if (QStyle* style = QStyleFactory::create(look.QtStyle))
        QApplication::setStyle(style);
    QApplication::setPalette(look.Palette);
    // For the system look this restores the sheet captured on first use, which replaces the modern
    // rules.
    qApp->setStyleSheet(look.StyleSheet);
}

} // namespace

QStringList TStyleManager::StyleNames()
{
    QStringList names{SystemStyleName, ModernLightStyleName, ModernDarkStyleName};
    // In QString order: "Windows", then "Windows11 Modern Dark", then "Windows11 Modern Light",
    // since the shorter prefix sorts first and D comes before L.
    std::sort(names.begin(), names.end());
    return names;
}

QString TStyleManager::ActiveStyleName()
{
    // Calling this also captures the platform look if nothing has captured it yet.
    return State().Active;
}

QString TStyleManager::NotFoundMessage(const QString& name)
{
    // %1 is replaced by the name as the caller gave it, not by the list's spelling.
    return QStringLiteral("スタイル '%1' が見つかりません").arg(name);
}

bool TStyleManager::TrySetStyle(const QString& name, bool showErrorDialog)
{
    TStyleState& state = State();
    const QStringList names = StyleNames();
    // Matching ignores letter case: "windows11 modern dark" finds "Windows11 Modern Dark".
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    if (found == names.end()) {
        // The error dialog has no parent window and appears only when the caller asks for it.
        if (showErrorDialog)
            Dialogs().MessageDlg(nullptr, NotFoundMessage(name), TMsgDlgType::mtError, mbOK);
        return false;
    }
    // Active stores the list's spelling, not the caller's, so a request that differs only in case
    // from the active style applies nothing again.
    if (*found != state.Active) {
        // The look is applied before Active changes.
        Apply(LookOf(*found));
        state.Active = *found;
    }
    return true;
}

void TStyleManager::SetStyle(const QString& name)
{
    // Same lookup without a dialog; a failure becomes an EStyleNotFound carrying the message the
    // dialog would show.
    if (!TrySetStyle(name, false))
        throw EStyleNotFound(NotFoundMessage(name));
}
