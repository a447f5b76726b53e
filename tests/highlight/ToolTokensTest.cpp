// SPDX-License-Identifier: MIT
// velumora-tool tokens: how a file is cut into lines, the listing format, --summary, errors, and
// the reference listings of tests/data/markdown-*.md.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRunResult
{
    int ExitCode = -1;
    QByteArray Output;
};

TRunResult RunTool(const QStringList& Arguments)
{
    QProcess Process;
    Process.start(QStringLiteral(VELUMORA_TOOL), QStringList{"tokens"} + Arguments);
    EXPECT_TRUE(Process.waitForFinished(60000));
    return {Process.exitCode(), Process.readAllStandardOutput()};
}

struct TListingCase
{
    const char* Name;
    QByteArray File;
    bool Summary;
    QByteArray Output;
};

std::ostream& operator<<(std::ostream& Out, const TListingCase& Case) { return Out << Case.Name; }

class ToolTokensTest : public ::testing::TestWithParam<TListingCase>
{
};

TEST_P(ToolTokensTest, Listing)
{
    const TListingCase& Case = GetParam();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Path = Dir.filePath("memo.md");
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Case.File), Case.File.size());
    File.close();
    const TRunResult Result = RunTool(Case.Summary ? QStringList{"--summary", Path} : QStringList{Path});
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Output.toStdString(), Case.Output.toStdString());
}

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
    [](const ::testing::TestParamInfo<TListingCase>& Info) { return std::string(Info.param.Name); });

TEST(ToolTokens, Errors)
{
    EXPECT_EQ(RunTool({}).ExitCode, 2);
    EXPECT_EQ(RunTool({"a", "b"}).ExitCode, 2);
    QTemporaryDir Dir;
    EXPECT_EQ(RunTool({Dir.filePath("missing.md")}).ExitCode, 1);
}

// Each tests/data/markdown-NAME.md against its markdown-NAME.tokens; regenerate them with
// tests/highlight/update-markdown-reference.sh and review the diff.
TEST(ToolTokens, ReferenceListings)
{
    const QDir Data(QStringLiteral(VELUMORA_TEST_DATA));
    const QStringList Memos = Data.entryList({"markdown-*.md"}, QDir::Files);
    ASSERT_FALSE(Memos.isEmpty());
    for (const QString& Memo : Memos) {
        SCOPED_TRACE(Memo.toStdString());
        QFile Expected(Data.filePath(QString(Memo).replace(".md", ".tokens")));
        ASSERT_TRUE(Expected.open(QIODevice::ReadOnly));
        const TRunResult Result = RunTool({Data.filePath(Memo)});
        EXPECT_EQ(Result.ExitCode, 0);
        EXPECT_EQ(Result.Output.toStdString(), Expected.readAll().toStdString());
    }
}

} // namespace
