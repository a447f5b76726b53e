// SPDX-License-Identifier: MIT
// The program's command line: --help and --version answer on standard output, Qt's own options
// pass on, anything else is refused with the usage on standard error.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Start means AnswerCommandLine returns no answer and the program goes on; each of the other three
// expects an answer whose exit code and stream the switch below checks.
enum class TExpect { Start, Help, Version, Refused };

struct TCommandLineRow
{
    const char* Name;
    QStringList Arguments; // after the program's name
    TExpect Expected;
    // Only Refused rows set this. The test searches just the answer's first line for it, so a
    // reason that appears only further down, in the usage text, does not satisfy a row.
    const char* Reason = ""; // a refusal's first line names this
};

// Google Test calls this to print a parameter, so a failing case is reported by its Name instead
// of a dump of the struct's bytes.
void PrintTo(const TCommandLineRow& row, std::ostream* out)
{
    *out << row.Name;
}

// The last two rows set the order of precedence: Qt's options with their values do not stop help,
// but an unknown option beside --help is refused rather than answered with help.
const TCommandLineRow CommandLineRows[] = {
    {"start: no arguments", {}, TExpect::Start},
    {"start: Qt's options with their values", {"-platform", "offscreen", "-reverse", "-style=fusion"}, TExpect::Start},
    {"start: Qt's options written with two dashes", {"--platform", "offscreen"}, TExpect::Start},
    {"help: --help", {"--help"}, TExpect::Help},
    {"help: -h", {"-h"}, TExpect::Help},
    {"help: beside a Qt option", {"-platform", "xcb", "--help"}, TExpect::Help},
    {"version: --version", {"--version"}, TExpect::Version},
    {"version: -v", {"-v"}, TExpect::Version},
    {"refused: an unknown long option", {"--bogus"}, TExpect::Refused, "不明なオプションです: bogus"},
    {"refused: an unknown short option", {"-x"}, TExpect::Refused, "不明なオプションです: x"},
    {"refused: a file name, which the program does not open", {"notes.txt"}, TExpect::Refused,
     "余分な引数です: notes.txt"},
    {"refused: a Qt option without its value", {"-platform"}, TExpect::Refused, "オプションの使い方が正しくありません"},
    {"refused: an unknown option beside --help", {"--help", "--bogus"}, TExpect::Refused, "bogus"},
};

class CommandLineTest : public testing::TestWithParam<TCommandLineRow>
{
};

TEST_P(CommandLineTest, AnswersOrStarts)
{
    const TCommandLineRow& row = GetParam();
    // The program's name goes first because AnswerCommandLine takes the whole argument list, its
    // first entry included.
    const std::optional<TCommandLineAnswer> answer
        = AnswerCommandLine(QStringList{QStringLiteral("velumora")} + row.Arguments);
    if (row.Expected == TExpect::Start) {
        EXPECT_FALSE(answer.has_value());
        return;
    }
    // This is an ASSERT and not an EXPECT because the lines below dereference the answer, which
    // must exist.
    ASSERT_TRUE(answer.has_value());
    const QString text = QString::fromUtf8(answer->Text);
    switch (row.Expected) {
    case TExpect::Help:
        EXPECT_EQ(answer->ExitCode, 0);
        EXPECT_FALSE(answer->ToStandardError);
        EXPECT_TRUE(text.startsWith(QStringLiteral("使い方: velumora [オプション]\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("--version"))) << text.toStdString();
        break;
    case TExpect::Version:
        EXPECT_EQ(answer->ExitCode, 0);
        EXPECT_FALSE(answer->ToStandardError);
        // The version macro joins the literals at compile time, so the output must be exactly the
        // program's name, a space, the version and one newline.
        EXPECT_EQ(text, QStringLiteral("velumora " VELUMORA_VERSION "\n"));
        break;
    case TExpect::Refused:
        // Every refusal exits with 2 on standard error, with the reason on the first line and the
        // usage after it.
        EXPECT_EQ(answer->ExitCode, 2);
        EXPECT_TRUE(answer->ToStandardError);
        EXPECT_TRUE(text.section(QLatin1Char('\n'), 0, 0).contains(QString::fromUtf8(row.Reason)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("使い方: velumora [オプション]\n"))) << text.toStdString();
        break;
    // Start rows returned earlier; this case is listed only so the switch covers every enumerator.
    case TExpect::Start:
        break;
    }
}

// ValuesIn makes one test per element of CommandLineRows, and PrintTo gives each its row's Name in
// reports.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineTest, testing::ValuesIn(CommandLineRows));

} // namespace
