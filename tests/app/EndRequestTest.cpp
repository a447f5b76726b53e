// SPDX-License-Identifier: MIT
// Ending the program by a signal of the system runs the end sequence, so nothing typed is lost.
#include "MainWindowFixture.h"

#include "app/Platform.h"

#include <QTimer>

#ifndef _WIN32
#include <csignal>

TEST_F(TMainWindowTest, ATerminationSignalEndsTheProgramTheOrdinaryWaySoTypedTextIsStored)
{
    Seed({{QStringLiteral("a"), QStringLiteral("before")}});
    Start();
    TypeOver(QStringLiteral("typed just before the signal"));

    // As the program does: the signal quits the event loop, then the window is destroyed.
    InstallEndRequestHandler([] { QCoreApplication::quit(); });
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // A safety net, never reached; it must not outlive the test, or its exit, reached while no
    // event loop runs, would end every event loop of the later tests at once.
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    safetyNet.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    End();

    EXPECT_EQ(StoredContent(1), QStringLiteral("typed just before the signal"));
    EXPECT_NE(Setting(QStringLiteral("LastEditId")), QStringLiteral("<none>"));
}
#endif

TEST_F(TMainWindowTest, TheEndOfTheDesktopSessionWritesTheMemoAndTheLastMemoBack)
{
    Seed({{QStringLiteral("a"), QStringLiteral("before")}, {QStringLiteral("b"), QStringLiteral("other")}});
    Start();
    PressInList(Qt::Key_Down);
    TypeOver(QStringLiteral("typed before logging out"));
    Window->SaveForSessionEnd();
    EXPECT_EQ(StoredContent(2), QStringLiteral("typed before logging out"));
    EXPECT_EQ(Setting(QStringLiteral("LastEditId")), QStringLiteral("2"));
    EXPECT_FALSE(Editor()->Modified());
}
