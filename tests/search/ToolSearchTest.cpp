// SPDX-License-Identifier: MIT
// velumora-tool find and replace: line cutting, the listing of marks, options, the replaced text
// and the exit status for a wrong pattern.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRunResult
{
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;
};

TRunResult RunTool(const QStringList& arguments, const QByteArray& content)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString path = dir.filePath("memo.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QProcess process;
    process.start(QStringLiteral(VELUMORA_TOOL), arguments + QStringList{path});
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

struct TToolCase
{
    const char* Name;
    QStringList Arguments;
    QByteArray File;
    QByteArray Output;
};

std::ostream& operator<<(std::ostream& out, const TToolCase& c) { return out << c.Name; }

class ToolSearchTest : public testing::TestWithParam<TToolCase>
{
};

TEST_P(ToolSearchTest, Output)
{
    const TToolCase& c = GetParam();
    const TRunResult result = RunTool(c.Arguments, c.File);
    EXPECT_EQ(result.ExitCode, 0) << result.Errors.toStdString();
    EXPECT_EQ(result.Output.toStdString(), c.Output.toStdString());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tool, ToolSearchTest, testing::Values(
    TToolCase{"find_marks_per_line", {"find", "a"}, "a a\nb\r\naaa\n", "1\t1-2 3-4\n3\t1-2 2-3 3-4\n"},
    TToolCase{"find_nothing_prints_nothing", {"find", "zz"}, "a a\n", ""},
    TToolCase{"find_columns_in_utf16_units", {"find", "b"}, "\xF0\xA0\xAE\xB7" "ab\n", "1\t4-5\n"},
    TToolCase{"find_match_case", {"find", "--match-case", "A"}, "a A\n", "1\t3-4\n"},
    TToolCase{"find_whole_word", {"find", "--whole-word", "cat"}, "cat cats\n", "1\t1-4\n"},
    TToolCase{"find_regex", {"find", "--regex", "\\d+"}, "a12b3\n", "1\t2-4 5-6\n"},
    TToolCase{"find_regex_empty_line_gets_no_mark", {"find", "--regex", "^"}, "a\n\nb", "1\t1-1\n3\t1-1\n"},
    TToolCase{"find_dash_dash_before_pattern", {"find", "--", "--x"}, "a --x\n", "1\t3-6\n"},
    TToolCase{"find_bom_is_not_text", {"find", "a"}, "\xEF\xBB\xBF" "a\n", "1\t1-2\n"},
    // Lines are passed over by their bytes before decoding: every case form must still be found.
    TToolCase{"find_skips_no_line_that_folds_to_the_pattern", {"find", "Kelvin"},
              "x\n\xE2\x84\xAA" "ELVIN kelvin\nKELVIN\n", "2\t1-7 8-14\n3\t1-7\n"},
    TToolCase{"find_ascii_in_any_case", {"find", "MeMo"}, "m e m o\nxmEMo MEMO\nmem\n", "2\t2-6 7-11\n"},
    TToolCase{"find_kanji_only_in_lines_that_hold_it", {"find", "\xE6\xA4\x9C\xE7\xB4\xA2"},
              "a\n\xE6\xA4\x9C\n\xE6\xA4\x9C\xE7\xB4\xA2\xE6\xA4\x9C\xE7\xB4\xA2\n", "3\t1-3 3-5\n"},
    TToolCase{"find_replacement_character_matches_an_invalid_byte", {"find", "\xEF\xBF\xBD"}, "a\xFF\n", "1\t2-3\n"},
    TToolCase{"replace_plain_crlf_out", {"replace", "a", "b"}, "a a\nb\n", "b b\r\nb\r\n"},
    TToolCase{"replace_inserted_not_again", {"replace", "a", "aa"}, "a a", "aa aa"},
    TToolCase{"replace_regex_groups", {"replace", "--regex", "(\\d+)-(\\d+)", "$2-$1"}, "12-34", "34-12"},
    TToolCase{"replace_regex_each_once", {"replace", "--regex", "(\\d+)", "[$1]"}, "1", "[1]"},
    TToolCase{"replace_regex_caret_every_line_once", {"replace", "--regex", "^", "> "}, "a\r\n\r\nb", "> a\r\n> \r\n> b"},
    TToolCase{"replace_regex_line_break", {"replace", "--regex", "-", "\\n"}, "a-b", "a\r\nb"},
    TToolCase{"replace_whole_word", {"replace", "--whole-word", "cat", "dog"}, "cat cats", "dog cats"}));
// clang-format on

TEST(ToolSearchErrors, InvalidPatternPrintsTheEngineMessageAndExitsTwo)
{
    for (const char* command : {"find", "replace"}) {
        QStringList arguments{command, "--regex", "(a"};
        if (QByteArray(command) == "replace")
            arguments << "x";
        const TRunResult result = RunTool(arguments, "a\n");
        EXPECT_EQ(result.ExitCode, 2) << command;
        EXPECT_EQ(QString::fromUtf8(result.Errors).trimmed(),
                  QString::fromUtf8("オフセット 2 で正規表現にエラーがあります: missing closing parenthesis"));
        EXPECT_TRUE(result.Output.isEmpty());
    }
}

} // namespace
