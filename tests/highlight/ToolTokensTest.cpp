// SPDX-License-Identifier: MIT
// velumora-tool tokens: how a file is cut into lines, the listing format, --summary, errors, and
// the reference listings of tests/data/markdown-*.md.
#include "support/RunTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TRunResult = TToolRun;

// Every call runs the tool's tokens command, with the test's own arguments placed after the word
// "tokens".
TRunResult RunTool(const QStringList& arguments)
{
    return RunVelumoraTool(QStringList{"tokens"} + arguments);
}

// One listing case holds the exact bytes written to the file, whether --summary is passed, and the
// whole expected standard output, byte for byte.
struct TListingCase
{
    const char* Name;
    QByteArray File;
    bool Summary;
    QByteArray Output;
};

// Only the name is printed, so a failing case is reported by its name and not by its raw bytes.
std::ostream& operator<<(std::ostream& out, const TListingCase& testCase) { return out << testCase.Name; }

class ToolTokensTest : public ::testing::TestWithParam<TListingCase>
{
};

TEST_P(ToolTokensTest, Listing)
{
    const TListingCase& testCase = GetParam();
    // Each case gets a fresh directory, so memo.md never keeps bytes from an earlier case.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("memo.md");
    QFile file(path);
    // The file is opened without QIODevice::Text, so CR bytes and the byte order mark reach the
    // tool unchanged. The size check fails the case if the write was short.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(testCase.File), testCase.File.size());
    file.close();
    // When Summary is set, the flag goes before the path.
    const TRunResult result = RunTool(testCase.Summary ? QStringList{"--summary", path} : QStringList{path});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output.toStdString(), testCase.Output.toStdString());
}

// A listing line reads: line number, a tab, the state, a tab, then "start+length=kind" tokens. In
// crlf_is_dropped the header "# a" is 0+3, so the CR is not part of the line. In
// positions_in_utf16_units the emoji is four UTF-8 bytes but two UTF-16 units, so "*a*" starts at
// 2. In state_carried_across_lines the state column changes on the fence lines, so it shows the
// state after each line. Case names become test names, so they must be unique gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Files, ToolTokensTest,
    ::testing::Values(
        TListingCase{"crlf_is_dropped", "# a\r\nb\r\n", false, "1\t0.0\t0+3=tkHeader\n2\t0.0\t0+1=tkUnknown\n"},
        TListingCase{"final_lf_starts_no_line", "a\n", false, "1\t0.0\t0+1=tkUnknown\n"},
        TListingCase{"no_final_lf", "a", false, "1\t0.0\t0+1=tkUnknown\n"},
        TListingCase{"empty_file_has_no_line", "", false, ""},
        TListingCase{"empty_lines", "\n\n", false, "1\t0.0\t\n2\t0.0\t\n"},
        TListingCase{"lone_cr_stays_in_line", "a\rb\n", false,
                     "1\t0.0\t0+1=tkUnknown 1+1=tkUnknown 2+1=tkUnknown\n"},
        TListingCase{"byte_order_mark_skipped", "\xEF\xBB\xBF# a\n", false, "1\t0.0\t0+3=tkHeader\n"},
        TListingCase{"state_carried_across_lines", "```\n# x\n\n```\n", false,
                     "1\t1.3\t0+3=tkCode\n2\t1.3\t0+3=tkCode\n3\t1.3\t\n4\t0.0\t0+3=tkCode\n"},
        TListingCase{"positions_in_utf16_units", "\xF0\x9F\x98\x80*a*\n", false,
                     "1\t0.0\t0+1=tkUnknown 1+1=tkUnknown 2+3=tkEmphasis\n"},
        TListingCase{"summary", "# a\n~~~\n", true,
                     "lines 2\ntkUnknown 0\ntkBlockQuote 0\ntkCode 1\ntkDelete 0\ntkEmphasis 0\ntkHeader 1\n"
                     "tkLink 0\ntkList 0\ntkSpace 0\nstate 2.3\n"}),
    [](const ::testing::TestParamInfo<TListingCase>& info) { return std::string(info.param.Name); });

// Exit code 2 is for a wrong argument count, whether none or two are given. Exit code 1 is for a
// file that cannot be read; a path inside a new temporary directory cannot exist yet.
TEST(ToolTokens, Errors)
{
    EXPECT_EQ(RunTool({}).ExitCode, 2);
    EXPECT_EQ(RunTool({"a", "b"}).ExitCode, 2);
    QTemporaryDir dir;
    EXPECT_EQ(RunTool({dir.filePath("missing.md")}).ExitCode, 1);
}

// Each tests/data/markdown-NAME.md against its markdown-NAME.tokens; regenerate them with
// tests/highlight/update-markdown-reference.sh and review the diff.
TEST(ToolTokens, ReferenceListings)
{
    // VELUMORA_TEST_DATA is a directory path fixed at build time.
    const QDir data(QStringLiteral(VELUMORA_TEST_DATA));
    const QStringList memos = data.entryList({"markdown-*.md"}, QDir::Files);
    // This guards against a wrong data path, which would give zero files and pass silently.
    ASSERT_FALSE(memos.isEmpty());
    for (const QString& memo : memos) {
        // Any failure inside the loop names the .md file being checked.
        SCOPED_TRACE(memo.toStdString());
        // memo is const, so a copy is made before replace, which changes its string in place.
        QFile expected(data.filePath(QString(memo).replace(".md", ".tokens")));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        const TRunResult result = RunTool({data.filePath(memo)});
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Output.toStdString(), expected.readAll().toStdString());
    }
}

} // namespace
