// SPDX-License-Identifier: MIT
// Runs velumora-tool (its path is VELUMORA_TOOL, set by the test target) to its end.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

struct TToolRun
{
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;
};

inline TToolRun RunVelumoraTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELUMORA_TOOL), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
