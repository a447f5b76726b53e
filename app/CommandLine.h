// SPDX-License-Identifier: MIT
// The program's command line: --help and --version, answered before the window, the settings
// folder or a running program are touched. Qt's own options (-platform, -style, -reverse, ...)
// pass on to QApplication; any other argument is refused.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

struct TCommandLineAnswer
{
    int ExitCode = 0;
    QByteArray Text;            // UTF-8
    bool ToStandardError = false;
};

// The answer to Arguments (the program's name first), or nothing when the program is to start.
std::optional<TCommandLineAnswer> AnswerCommandLine(const QStringList& arguments);

// Answers argv as AnswerCommandLine does and prints the text: the exit status, or nothing when the
// program is to start. Needs no QCoreApplication.
std::optional<int> RunCommandLine(int argc, char** argv);
