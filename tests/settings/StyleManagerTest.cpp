// SPDX-License-Identifier: MIT
// The style manager: the names, switching with letter case ignored, the missing-style message,
// and restyling the windows that are open.
#include "settings/StyleManager.h"

#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Fixture with a scripted dialog service for error boxes. TearDown restores the system style,
// because these tests change the application-wide style.
class StyleManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { TStyleManager::SetStyle(TStyleManager::SystemStyleName); }

    // A window colour with lightness below 128 on Qt's 0..255 scale counts as dark.
    static bool IsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

    TScriptedDialogs Script;
};

// The names are sorted, and the system style is the active one before any switch.
TEST_F(StyleManagerTest, NamesAreSortedAndTheSystemStyleIsActiveFirst)
{
    EXPECT_EQ(TStyleManager::StyleNames(),
              QStringList({"Windows", "Windows11 Modern Dark", "Windows11 Modern Light"}));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
}

TEST_F(StyleManagerTest, SwitchingIgnoresLetterCaseAndKeepsTheStyleName)
{
    const std::pair<const char*, const char*> rows[] = {
        {"windows11 modern dark", "Windows11 Modern Dark"},
        {"WINDOWS11 MODERN LIGHT", "Windows11 Modern Light"},
        {"windows", "Windows"},
        {"Windows11 Modern Dark", "Windows11 Modern Dark"},
    };
    for (const auto& [asked, active] : rows) {
        SCOPED_TRACE(asked);
        // The second argument allows an error box on failure. Every row succeeds, so none is
        // shown.
        EXPECT_TRUE(TStyleManager::TrySetStyle(QString::fromUtf8(asked), true));
        EXPECT_EQ(TStyleManager::ActiveStyleName(), QString::fromUtf8(active));
    }
    EXPECT_TRUE(Script.Asked.empty());
}

TEST_F(StyleManagerTest, MissingStyleIsReportedAndTheCurrentOneStays)
{
    TStyleManager::SetStyle(QStringLiteral("Windows11 Modern Dark"));
    // With false, a missing style only returns false and shows no message.
    EXPECT_FALSE(TStyleManager::TrySetStyle(QStringLiteral("Carbon"), false));
    EXPECT_TRUE(Script.Asked.empty()) << "no box without ShowErrorDialog";
    EXPECT_FALSE(TStyleManager::TrySetStyle(QStringLiteral("Carbon"), true));
    // Messages collects the text of the recorded boxes of one type.
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError), QStringList({"スタイル 'Carbon' が見つかりません"}));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows11 Modern Dark"));
    // SetStyle throws EStyleNotFound instead of returning false. The message quotes the asked name
    // even when it is empty, and the active style stays.
    try {
        TStyleManager::SetStyle(QString());
        ADD_FAILURE() << "SetStyle of no name did not throw";
    } catch (const EStyleNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("スタイル '' が見つかりません"));
    }
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows11 Modern Dark"));
}

TEST_F(StyleManagerTest, SwitchingRestylesOpenWindowsAndTheSystemStyleComesBack)
{
    // The system style and palette are captured before any switch, so the return to "Windows" can
    // be compared with them.
    const QString systemStyle = QApplication::style()->name();
    const QPalette systemPalette = QApplication::palette();
    QWidget window;
    window.show();

    TStyleManager::SetStyle(QStringLiteral("Windows11 Modern Dark"));
    // The custom styles are applied through the application stylesheet, and their palette reaches
    // windows that are already open.
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(IsDark(window.palette()));
    TStyleManager::SetStyle(QStringLiteral("Windows11 Modern Light"));
    EXPECT_FALSE(IsDark(window.palette()));
    EXPECT_NE(window.palette().color(QPalette::Window), QColor(Qt::white)) << "a calm grey, not white";

    // Switching back to "Windows" restores the captured style and palette and clears the
    // stylesheet.
    TStyleManager::SetStyle(QStringLiteral("Windows"));
    EXPECT_EQ(QApplication::style()->name(), systemStyle);
    EXPECT_EQ(window.palette().color(QPalette::Window), systemPalette.color(QPalette::Window));
    EXPECT_EQ(qApp->styleSheet(), QString());
}

} // namespace
