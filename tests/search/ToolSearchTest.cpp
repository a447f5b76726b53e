// SPDX-License-Identifier: MIT
// velumora-tool find and replace: line cutting, the listing of marks, options, the replaced text
// and the exit status for a wrong pattern.
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "search/Utf8Line.h"
#include "support/RunTool.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using TRunResult = TToolRun;

// The file is written into a fresh temporary directory, and its path becomes the last argument.
// The directory is removed when this returns, which is after the tool has finished. EXPECT rather
// than ASSERT lets the run go ahead even if the file could not be made.
TRunResult RunTool(const QStringList& arguments, const QByteArray& content)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString path = dir.filePath("memo.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    return RunVelumoraTool(arguments + QStringList{path});
}

// Arguments are the subcommand, its options, the pattern and any replacement, without the file.
// File holds the raw bytes written for the tool, and Output holds the exact bytes expected on
// stdout.
struct TToolCase
{
    const char* Name;
    QStringList Arguments;
    QByteArray File;
    QByteArray Output;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const TToolCase& c) { return out << c.Name; }

class ToolSearchTest : public testing::TestWithParam<TToolCase>
{
};

// Each case must exit 0 and print exactly the expected bytes. For replace, those bytes are the
// whole new text.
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
    TToolCase{"find_whole_word_invalid_byte_is_no_separator", {"find", "--whole-word", "cat"},
              "cat\xC2 x\ncat\xC2\xA7\n", "2\t1-4\n"},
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
    TToolCase{"replace_whole_word", {"replace", "--whole-word", "cat", "dog"}, "cat cats", "dog cats"},
    // The file's byte order mark is no text; a second U+FEFF is, as in the editor.
    TToolCase{"replace_keeps_a_second_bom", {"replace", "a", "b"}, "\xEF\xBB\xBF\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "b"}));
// clang-format on

TEST(ToolSearchErrors, InvalidPatternPrintsTheEngineMessageAndExitsTwo)
{
    // Each command is tried on a file with a line, an empty file and a file of empty lines. The
    // error must appear even when no line gets matched, so the pattern is checked before any line
    // is read.
    for (const char* command : {"find", "replace"}) {
        for (const QByteArray& content : {QByteArray("a\n"), QByteArray(), QByteArray("\n\n")}) {
            QStringList arguments{command, "--regex", "(a"};
            // replace takes its replacement after the pattern and before the file.
            if (QByteArray(command) == "replace")
                arguments << "x";
            const TRunResult result = RunTool(arguments, content);
            EXPECT_EQ(result.ExitCode, 2) << command << " on " << content.size() << " bytes";
            // trimmed() drops the trailing line break of stderr. The offset 2 in the message is
            // the end of the two-unit pattern "(a".
            EXPECT_EQ(QString::fromUtf8(result.Errors).trimmed(),
                      QString::fromUtf8("オフセット 2 で正規表現にエラーがあります: missing closing parenthesis"));
            EXPECT_TRUE(result.Output.isEmpty());
        }
    }
}

// Regression: a pattern slow on every line but under the match limit of each ran for minutes
// (about 10 ms a line here). The budget of the whole run stops it with the limit's message.
TEST(ToolSearchErrors, APatternSlowOnEveryLineStopsAtTheRunsBudget)
{
    // Each line is 18 a's followed by "!", so "$" always fails and "(a+)+$" tries every way of
    // splitting the a's before giving up on the line. At about 10 ms a line, 20000 lines would run
    // for minutes.
    QByteArray content;
    for (int i = 0; i < 20000; ++i)
        content += QByteArray(18, 'a') + "!\n";
    for (const char* command : {"find", "replace"}) {
        QStringList arguments{command, "--regex", "(a+)+$"};
        if (QByteArray(command) == "replace")
            arguments << "x";
        const TRunResult result = RunTool(arguments, content);
        // The pattern is valid, so the stop exits 1, not 2, and prints the same text as a default
        // ESearchLimitError.
        EXPECT_EQ(result.ExitCode, 1) << command;
        EXPECT_EQ(QString::fromUtf8(result.Errors).trimmed(), QString::fromUtf8(ESearchLimitError().what())) << command;
    }
}

// The listing find prints, made here by the engine itself on each decoded line.
QByteArray EngineListing(const QStringList& options, const QByteArray& pattern, const QByteArray& content)
{
    // The reference listing: the engine alone is run on every decoded line of the file, with the
    // line cut done here and not by the tool.
    std::unique_ptr<TSynEditSearchCustom> engine;
    if (options.contains("--regex"))
        engine = std::make_unique<TSynEditRegexSearch>();
    else
        engine = std::make_unique<TSynEditSearch>();
    // Only these two options become engine options; "--regex" only chooses the engine, and "--" is
    // ignored.
    TSynSearchOptions set;
    if (options.contains("--match-case"))
        set.Include(ssoMatchCase);
    if (options.contains("--whole-word"))
        set.Include(ssoWholeWord);
    engine->SetOptions(set);
    engine->SetPattern(QString::fromUtf8(pattern).toStdU16String());
    // Only one leading three-byte order mark is dropped. A second one stays as text, as in
    // replace_keeps_a_second_bom.
    QByteArray text = content;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QByteArray listing;
    // Splitting on '\n' leaves a last piece after the final newline, which is empty when the file
    // ends with one. A lone '\r' stays inside its line.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        QByteArray line = lines[number];
        // One '\r' is cut only from a line that a '\n' follows. So "x\rmemo\r\r\n" keeps
        // "x\rmemo\r", and an unterminated last line keeps any '\r' it ends with.
        if (number + 1 < lines.size() && line.endsWith('\r'))
            line.chop(1);
        std::vector<char16_t> units;
        const std::size_t n = DecodeUtf8(reinterpret_cast<const unsigned char*>(line.constData()), std::size_t(line.size()), units);
        // Empty lines are skipped before matching, so "^" gives them no mark, as the tool's
        // find_regex_empty_line_gets_no_mark case shows.
        if (n == 0)
            continue;
        const int count = engine->FindAll(std::u16string_view(units.data(), n));
        if (count == 0)
            continue;
        // Line numbers count from 1. Results are 1-based UTF-16 columns, and the end is start plus
        // length. For example, "a a" with "a" lists "1-2 3-4".
        listing += QByteArray::number(number + 1) + '\t';
        for (int i = 0; i < count; ++i)
            listing += (i > 0 ? " " : "") + QByteArray::number(engine->Results(i)) + '-' +
                       QByteArray::number(engine->Results(i) + engine->Lengths(i));
        listing += '\n';
    }
    return listing;
}

// find looks for a plain pattern on the file's bytes and decodes only some lines: what it prints
// must be what the engine finds on every decoded line, around invalid bytes, surrogate pairs,
// the word separators beyond ASCII and the characters whose lower case is ASCII.
TEST(ToolSearchFind, PrintsWhatTheEngineFindsInEachLine)
{
    // The text starts with a byte order mark, holds an empty line and a lone '\r', and its last
    // line has no line break, so every way of cutting lines is exercised.
    const QByteArray content = "\xEF\xBB\xBF"
                               "MeMo xmemo memo_ \xC2\xA7memo\xC2\xB0 memo\xC2\xB4 \xC2\xB6memo\n"
                               "\xE2\x84\xAA" "elvin KELVIN kelvin k\n"
                               "\xC4\xB0stanbul istanbul ISTANBUL\r\n"
                               "a\x80memo\xE6\xA4memo\xC2memo\xF0\xA0memo\xFF\n"
                               "\xF0\xA0\xAE\xB7memo\xF0\xA0\xAE\xB7\xE6\xA4\x9C\xE7\xB4\xA2\xF0\xA0\xAE\xB7\n"
                               "\xE6\xA4\x9C\xE7\xB4\xA2\xE6\xA4\x9C\xE7\xB4\xA2 \xE6\xA4\x9C \xE7\xB4\xA2\n"
                               "x\rmemo\r\n"
                               "\xC5\xBF s S\n"
                               "\xCE\xA3\xCE\x91\xCE\xA3 \xCF\x83\xCE\xB1\xCF\x82\n"
                               "\xEF\xBC\xAD\xEF\xBD\x85\xEF\xBD\x8D\xEF\xBD\x8F \xEF\xBD\x8D\xEF\xBD\x85\xEF\xBD\x8D\xEF\xBD\x8F\n"
                               "\n"
                               "memomemo memo-memo 42 42a a42 \xEF\xBC\x94\xEF\xBC\x92\n"
                               "memo";
    // 16 patterns times 4 option sets give 64 runs of the tool, each compared with the engine's
    // own listing.
    const QByteArray patterns[] = {"memo", "MEMO", "kelvin", "k", "i", "istanbul", "s", "\xE6\xA4\x9C\xE7\xB4\xA2",
                                   "\xE6\xA4\x9C", "\xEF\xBD\x8D\xEF\xBD\x85\xEF\xBD\x8D\xEF\xBD\x8F",
                                   "\xCF\x83\xCE\xB1\xCF\x82", "\xC2\xA7memo", "42", "memo memo", "\xC2\xB0", "m"};
    const QStringList optionSets[] = {{}, {"--match-case"}, {"--whole-word"}, {"--match-case", "--whole-word"}};
    for (const QByteArray& pattern : patterns) {
        for (const QStringList& options : optionSets) {
            // "--" keeps a pattern that starts with a dash from being read as an option.
            const TRunResult result = RunTool(QStringList{"find"} + options + QStringList{"--", QString::fromUtf8(pattern)}, content);
            EXPECT_EQ(result.ExitCode, 0);
            EXPECT_EQ(result.Output.toStdString(), EngineListing(options, pattern, content).toStdString())
                << pattern.toStdString() << " " << options.join(' ').toStdString();
        }
    }
}

// find runs a regular expression that begins or ends with a known character on each line's UTF-8
// with PCRE2's 8-bit library: it must print what the 16-bit engine finds on the decoded line,
// around invalid bytes, surrogate pairs, caseless letters beyond ASCII, "\b" beside Japanese and
// empty matches.
TEST(ToolSearchFind, RegularExpressionsOnUtf8FindWhatTheEngineFinds)
{
    // Unlike the plain test, this text has no byte order mark. It ends a line with "\r\r\n", of
    // which only one '\r' is cut, and its last line has no line break.
    const QByteArray content = "MeMo xmemo memo_ \xC2\xA7memo\xC2\xB0 memo\xC3\xA9 \xC3\x89memo\n"
                               "\xE2\x84\xAA" "elvin KELVIN kelvin k \xC5\xBF s S\n"
                               "a\x80memo\xE6\xA4memo\xC2memo\xF0\xA0memo\xFF\n"
                               "\xF0\xA0\xAE\xB7memo\xF0\xA0\xAE\xB7\xE6\xA4\x9C\xE7\xB4\xA2\xF0\xA0\xAE\xB7x\n"
                               "\xE6\xA4\x9C\xE7\xB4\xA2memo\xE6\xA4\x9C \xE3\x81\x93\xE3\x81\xA8memo\xE3\x80\x82\n"
                               "x\rmemo\r\r\n"
                               "\xCE\xA3\xCE\x91\xCE\xA3 \xCF\x83\xCE\xB1\xCF\x82 \xEF\xBC\x94\xEF\xBC\x92 42\n"
                               "\n"
                               "memomemo memo-memo";
    // 22 patterns times 2 option sets give 44 runs. The list includes empty matches ("^", "\b",
    // "o*"), a look-behind and "\K", whose reported start differs from where matching began.
    const QByteArray patterns[] = {"memo", "m.mo", "\\bmemo\\b", "memo\\b", "memo$", "^memo", "k", "s\\b",
                                   "\\x{212A}", "\xC3\xA9", "\xCF\x83\\w*", "\xE7\xB4\xA2", "(?<=\xE6\xA4\x9C)\xE7\xB4\xA2",
                                   "\\w*o", "memo\\K.?", "x|memo", "x\\W", "\\d+", "\\w+", "^", "\\b", "o*"};
    for (const QByteArray& pattern : patterns) {
        // Whole word is not combined with a regular expression here; only case is varied.
        for (const QStringList& options : {QStringList{"--regex"}, QStringList{"--regex", "--match-case"}}) {
            const TRunResult result = RunTool(QStringList{"find"} + options + QStringList{"--", QString::fromUtf8(pattern)}, content);
            // On a failure the tool's stderr is printed, so an error from the regular expression
            // is visible.
            EXPECT_EQ(result.ExitCode, 0) << result.Errors.toStdString();
            EXPECT_EQ(result.Output.toStdString(), EngineListing(options, pattern, content).toStdString())
                << pattern.toStdString() << " " << options.join(' ').toStdString();
        }
    }
}

} // namespace
