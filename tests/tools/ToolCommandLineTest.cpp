// SPDX-License-Identifier: MIT
// velumora-tool's own command line: help and --version on standard output with status 0, a wrong
// command line refused on standard error with status 2, and detect's code-page names.
#include "support/RunTool.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class TStream { Output, Errors };

struct TCommandLineRow
{
    const char* Name;
    QStringList Arguments;
    int ExitCode;
    TStream Stream;     // where the text goes; the other stream stays empty
    const char* Starts; // the text's beginning
};

void PrintTo(const TCommandLineRow& row, std::ostream* out)
{
    *out << row.Name;
}

// Answers that succeed go to standard output with status 0, and refusals go to standard error with
// status 2. VELUMORA_VERSION is pasted between string literals, so it must itself be a string
// literal.
const TCommandLineRow CommandLineRows[] = {
    {"help: --help", {"--help"}, 0, TStream::Output, "usage: velumora-tool COMMAND ...\n"},
    {"help: -h", {"-h"}, 0, TStream::Output, "usage: velumora-tool COMMAND ...\n"},
    {"help: help", {"help"}, 0, TStream::Output, "usage: velumora-tool COMMAND ...\n"},
    {"help: help COMMAND", {"help", "detect"}, 0, TStream::Output, "usage: velumora-tool detect FILE "},
    // The command once took --help for the name of the file to read.
    {"help: tokens --help, a command of velumora-tool-qt", {"tokens", "--help"}, 0, TStream::Output,
     "usage: velumora-tool tokens [--summary] FILE"},
    {"help: load --help", {"load", "--help"}, 0, TStream::Output, "usage: velumora-tool load FILE"},
    {"help: --help after options", {"find", "--regex", "--help"}, 0, TStream::Output, "usage: velumora-tool find "},
    {"help: grep --help", {"grep", "--help"}, 0, TStream::Output, "usage: velumora-tool grep "},
    {"version: --version", {"--version"}, 0, TStream::Output, "velumora-tool " VELUMORA_VERSION "\n"},
    {"refused: no command", {}, 2, TStream::Errors, "usage: velumora-tool COMMAND ...\n"},
    {"refused: an unknown command", {"frobnicate"}, 2, TStream::Errors, "usage: velumora-tool COMMAND ...\n"},
    {"refused: help for an unknown command", {"help", "frobnicate"}, 2, TStream::Errors, "usage: velumora-tool "},
    {"refused: a command without its file", {"detect"}, 2, TStream::Errors, "usage: velumora-tool detect FILE\n"},
};

class ToolCommandLineTest : public testing::TestWithParam<TCommandLineRow>
{
};

TEST_P(ToolCommandLineTest, AnswersOnItsStream)
{
    const TCommandLineRow& row = GetParam();
    const TToolRun run = RunVelumoraTool(row.Arguments);
    EXPECT_EQ(run.ExitCode, row.ExitCode);
    // text is the stream that must start with Starts, and other must stay empty.
    const QByteArray& text = row.Stream == TStream::Output ? run.Output : run.Errors;
    const QByteArray& other = row.Stream == TStream::Output ? run.Errors : run.Output;
    EXPECT_TRUE(text.startsWith(row.Starts)) << text.toStdString();
    EXPECT_TRUE(other.isEmpty()) << other.toStdString();
}

// Without a name generator, GoogleTest names the instances by index, and PrintTo gives the row
// name in messages.
INSTANTIATE_TEST_SUITE_P(Rows, ToolCommandLineTest, testing::ValuesIn(CommandLineRows));

// Writes bytes to a file in dir and returns its path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when QFile goes out of scope at the return, before the tool reads it.
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

TEST(ToolCommandLine, HelpAfterDoubleDashIsAPattern)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteFile(dir, QStringLiteral("memo.txt"), "a --help b\n");
    // "--" ends the options, so "--help" becomes the search pattern. The file contains it, so the
    // output must not be empty and must not be help text.
    const TToolRun run = RunVelumoraTool({"find", "--", "--help", path});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_FALSE(run.Output.contains("usage")) << run.Output.toStdString();
    EXPECT_FALSE(run.Output.isEmpty());
}

struct TDetectRow
{
    const char* Name;
    QByteArray Bytes;
    const char* Output;
};

void PrintTo(const TDetectRow& row, std::ostream* out)
{
    *out << row.Name;
}

// detect prints the code-page number, a space and the name. Rows with embedded NULs give the
// length to QByteArray, which would otherwise stop at the first NUL. A mark of EF BB BF alone
// gives 2.
const TDetectRow DetectRows[] = {
    {"empty file", "", "0 binary\n"},
    {"Japanese double-byte text, not told apart", "\xEF\xBB\xBF", "2 Shift_JIS/EUC-JP\n"},
    {"Shift_JIS", "\x81\x61\x61", "932 Shift_JIS\n"},
    {"UTF-16LE with its mark", QByteArray("\xFF\xFE\x41\x00", 4), "1200 UTF-16LE\n"},
    {"UTF-16BE with its mark", QByteArray("\xFE\xFF\x00\x41", 4), "1201 UTF-16BE\n"},
    {"ASCII", "abc", "1252 Windows-1252\n"},
    {"EUC-JP", "\xF0\x61\x61", "20932 EUC-JP\n"},
    {"ISO-2022-JP", "\x1B$@a", "50220 ISO-2022-JP\n"},
    {"UTF-8 with its mark", "\xEF\xBB\xBF\x41", "65001 UTF-8-BOM\n"},
    {"UTF-8", "\xE3\x81\x82\x61\x62\x63", "65002 UTF-8\n"},
};

class ToolDetectTest : public testing::TestWithParam<TDetectRow>
{
};

TEST_P(ToolDetectTest, NumberThenName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every row writes its file into a fresh temporary directory.
    const TToolRun run = RunVelumoraTool({"detect", WriteFile(dir, QStringLiteral("file"), GetParam().Bytes)});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(run.Output.toStdString(), GetParam().Output);
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolDetectTest, testing::ValuesIn(DetectRows));

} // namespace
