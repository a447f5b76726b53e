// SPDX-License-Identifier: MIT
// A restored window always fits the available screens: never larger than its screen, never where
// no screen shows it, and a window that fits stays exactly where it was stored.
#include "MainWindowFixture.h"

#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QFile>
#include <QScreen>

#include <iostream>
#include <limits>

// Failures show the rectangles, not their bytes.
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

struct TFitRow
{
    const char* Name;
    int Left, Top, Width, Height; // as stored
    QRect Expected;
};

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

// Two screens side by side, the primary one at the origin, the second to its left, both with a
// panel taken off their available area.
const QList<QRect> TwoScreens = {QRect(0, 0, 1920, 1040), QRect(-1280, 40, 1280, 984)};

TEST(ScreenFitTest, FitsTheStoredBoundsOnTheScreenTheyOverlapMost)
{
    const TFitRow rows[] = {
        {"nominal: a window inside the primary screen is unchanged", 100, 50, 800, 600, QRect(100, 50, 800, 600)},
        {"nominal: a window on the screen left of the primary (negative left) is unchanged", -1200, 100, 800, 600,
         QRect(-1200, 100, 800, 600)},
        {"regression: 99999999 wide and high opens at the primary screen's size", 0, 0, 99999999, 99999999,
         QRect(0, 0, 1920, 1040)},
        {"regression: a huge height on the second screen is cut to that screen", -1200, 100, 1100, 99999999,
         QRect(-1200, 40, 1100, 984)},
        {"regression: off every screen to the right is moved onto the primary screen", 5000, 300, 800, 600,
         QRect(1120, 300, 800, 600)},
        {"regression: off every screen up and left (negative) is moved onto the primary screen", -99999999,
         -99999999, 800, 600, QRect(0, 0, 800, 600)},
        {"regression: a title bar above the top of the screen is brought down", 300, -200, 800, 600,
         QRect(300, 0, 800, 600)},
        {"robustness: the largest numbers an int holds", IntMax, IntMax, IntMax, IntMax, QRect(0, 0, 1920, 1040)},
        {"robustness: the smallest numbers an int holds", IntMin, IntMin, IntMin, IntMin, QRect(0, 0, 1, 1)},
    };
    for (const TFitRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(FitOnScreens(row.Left, row.Top, row.Width, row.Height, TwoScreens), row.Expected);
    }
    EXPECT_EQ(FitOnScreens(5000, 300, 800, 600, {}), QRect(5000, 300, 800, 600)) << "no screen to fit on";
}

} // namespace

// The same through the real start, on the test platform's screen. The stored keys keep their form:
// the numbers stored at the end are the bounds the window had.
TEST_F(TMainWindowTest, RestoredGeometryAlwaysFitsTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char* Name;
        int Left, Top, Width, Height;
        QRect Expected;
    } rows[] = {
        {"nominal: a window that fits is restored exactly", screen.x() + 25, screen.y() + 30, 500, 400,
         QRect(screen.x() + 25, screen.y() + 30, 500, 400)},
        {"regression: 99999999 wide and high opens at the screen's size", screen.x(), screen.y(), 99999999, 99999999,
         screen},
        {"regression: a negative left and top are moved onto the screen", -5000, -3000, 400, 300,
         QRect(screen.x(), screen.y(), 400, 300)},
        {"regression: off the screen to the right is moved onto it", screen.right() + 5000, screen.y() + 100, 400, 300,
         QRect(screen.right() + 1 - 400, screen.y() + 100, 400, 300)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QFile::remove(SettingsFile());
        SeedSettings({{QStringLiteral("FormMainLeft"), QString::number(row.Left)},
                      {QStringLiteral("FormMainTop"), QString::number(row.Top)},
                      {QStringLiteral("FormMainWidth"), QString::number(row.Width)},
                      {QStringLiteral("FormMainHeight"), QString::number(row.Height)}});
        Start();
        EXPECT_EQ(Window->frameGeometry(), row.Expected);
        End();
        EXPECT_EQ(Setting(QStringLiteral("FormMainLeft")), QString::number(row.Expected.x()));
        EXPECT_EQ(Setting(QStringLiteral("FormMainTop")), QString::number(row.Expected.y()));
        EXPECT_EQ(Setting(QStringLiteral("FormMainWidth")), QString::number(row.Expected.width()));
        EXPECT_EQ(Setting(QStringLiteral("FormMainHeight")), QString::number(row.Expected.height()));
    }
}
