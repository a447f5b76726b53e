// SPDX-License-Identifier: MIT
// velumora-tool grep: the listing of every memo's matches in id order, across the two halves the
// tool searches at once, the options, and the exit status for a file that is not a memo store and
// for a wrong pattern.
#include "storage/MDataBaseCommon.h"
#include "storage/MDocument.h"
#include "storage/MStores.h"
#include "support/RunTool.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Exit status and both streams of one tool run; ExitCode stays -1 unless RunGrep fills it from the
// run.
struct TRunResult
{
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// Puts the grep subcommand before the arguments and decodes the tool's stdout and stderr bytes
// from UTF-8, so the expected listings can be written as Japanese string literals.
TRunResult RunGrep(const QStringList& arguments)
{
    const TToolRun run = RunVelumoraTool(QStringList{u"grep"_s} + arguments);
    return {run.ExitCode, QString::fromUtf8(run.Output), QString::fromUtf8(run.Errors)};
}

class ToolGrepTest : public testing::Test
{
protected:
    // Builds the store the tool reads: nine memos, of which only every third gets the text with
    // 会議, and the others get two lines of "memo" in mixed case. The store is closed before any
    // test runs the tool, so the tool opens the file on its own.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        TSqlConnection connection;
        OpenMemoStore(connection, File());
        for (int i = 1; i <= 9; ++i) {
            TDocument document;
            document.SetTitle(u"会議 %1"_s.arg(i)); // titles are not the tool's business
            document.SetContent(i % 3 == 0 ? u"定例会議\r\nなし\r\n会議と会議"_s : u"Memo memo\r\nnothing"_s);
            document.Save();
        }
        // Removing memo 5 leaves a gap in the ids. Five memo-text memos remain (1, 2, 4, 7, 8),
        // which is why each "memo" case in TakesTheOptionsOfFind expects 5 lines.
        TDocument::DeleteByIdWithContent(5);
        CloseMemoStore(connection);
    }
    QString File() const { return Dir.filePath(u"memo.db"_s); }
    QTemporaryDir Dir;
};

TEST_F(ToolGrepTest, ListsEachMemosLinesInIdOrder)
{
    const TRunResult result = RunGrep({u"会議"_s, File()});
    EXPECT_EQ(result.ExitCode, 0) << result.Errors.toStdString();
    EXPECT_EQ(result.Output, u"3\t1\t3-5\n3\t3\t1-3 4-6\n6\t1\t3-5\n6\t3\t1-3 4-6\n9\t1\t3-5\n9\t3\t1-3 4-6\n"_s);
}

// A listing larger than stdio's buffer is written past it; a failed write must still fail the run.
TEST_F(ToolGrepTest, AnOutputThatCannotBeWrittenFailsTheRun)
{
    // Writing to /dev/full always fails with "no space", so the test runs only where that device
    // exists.
    if (!QFileInfo::exists(u"/dev/full"_s))
        GTEST_SKIP() << "no /dev/full here";
    {
        TSqlConnection connection;
        OpenMemoStore(connection, File());
        TDocument document;
        document.SetTitle(u"long"_s);
        // 20000 matching lines give a listing far larger than any stdio buffer, so the failure
        // shows up while writing and not only when the stream is flushed at exit.
        document.SetContent(u"会議\r\n"_s.repeated(20000));
        document.Save();
        CloseMemoStore(connection);
    }
    QProcess process;
    process.setStandardOutputFile(u"/dev/full"_s);
    process.start(QStringLiteral(VELUMORA_TOOL), {u"grep"_s, u"会議"_s, File()});
    // The tool gets up to 60 seconds; the test fails if it has not finished by then.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("could not be written"));
}

TEST_F(ToolGrepTest, TakesTheOptionsOfFind)
{
    struct TCase
    {
        const char* Name;
        QStringList Arguments;
        int Lines;
    };
    // Lines counts the newlines of the listing, one per matching memo line. The whole-word case
    // finds nothing because every 会議 touches another Japanese letter, such as 例 or と. With "--",
    // the next argument "--x" is taken as the pattern, and finding nothing still exits 0.
    const TCase cases[] = {
        {"caseless by default", {u"memo"_s}, 5},
        {"match case", {u"--match-case"_s, u"Memo"_s}, 5},
        {"match case finds nothing in another case", {u"--match-case"_s, u"MEMO"_s}, 0},
        {"whole word", {u"--whole-word"_s, u"memo"_s}, 5},
        {"whole word: Japanese letters are word characters", {u"--whole-word"_s, u"会議"_s}, 0},
        {"regular expression", {u"--regex"_s, u"^m.mo"_s}, 5},
        {"a pattern after --", {u"--"_s, u"--x"_s}, 0},
    };
    for (const TCase& c : cases) {
        const TRunResult result = RunGrep(c.Arguments + QStringList{File()});
        EXPECT_EQ(result.ExitCode, 0) << c.Name << result.Errors.toStdString();
        EXPECT_EQ(result.Output.count(u'\n'), c.Lines) << c.Name;
    }
}

TEST_F(ToolGrepTest, RefusesWhatIsNotAMemoStore)
{
    // A 5000-byte text file and a path that does not exist must both be refused with status 1, no
    // listing and a message on stderr.
    QFile text(Dir.filePath(u"notes.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(5000, 'x'));
    text.close();
    for (const QString& file : {text.fileName(), Dir.filePath(u"missing.db"_s)}) {
        const TRunResult result = RunGrep({u"x"_s, file});
        EXPECT_EQ(result.ExitCode, 1) << file.toStdString();
        EXPECT_TRUE(result.Output.isEmpty());
        EXPECT_FALSE(result.Errors.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(Dir.filePath(u"missing.db"_s))) << "the file is opened for reading only";
}

TEST_F(ToolGrepTest, AWrongPatternExitsWithTwo)
{
    // The unclosed group is reported with status 2. The message names the offset in the pattern
    // where parsing failed, here its end after three UTF-16 units.
    const TRunResult result = RunGrep({u"--regex"_s, u"(会議"_s, File()});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_TRUE(result.Errors.startsWith(u"オフセット 3 で正規表現にエラーがあります"_s)) << result.Errors.toStdString();
}

} // namespace
