// SPDX-License-Identifier: MIT
// The SQLite layer: connection settings, named parameters, exact text, errors, waiting for locks.
#include "StorageFixture.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

class SqliteDbTest : public StorageFixture
{
};

struct PragmaRow
{
    const char* Name;
    const char* Sql;
    const char* Expected;
};

TEST_F(SqliteDbTest, ConnectSetsThePragmasOfEveryConnection)
{
    const PragmaRow Rows[] = {
        {"normal locking, so other processes can open the file between statements", "PRAGMA locking_mode;",
         "normal"},
        {"cache size", "PRAGMA cache_size;", "10000"},
        {"regression: synchronous FULL (2), not OFF, so a power loss cannot corrupt the file",
         "PRAGMA synchronous;", "2"},
        {"rollback journal deleted after each transaction", "PRAGMA journal_mode;", "delete"},
        {"foreign keys enforced", "PRAGMA foreign_keys;", "1"},
        {"busy timeout in milliseconds", "PRAGMA busy_timeout;", "5000"},
    };
    for (const PragmaRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(Scalar(Memo, Row.Sql), QString::fromLatin1(Row.Expected));
    }
}

TEST_F(SqliteDbTest, ConnectCreatesAMissingFile)
{
    TSqlConnection Connection;
    const QString Path = Dir.filePath(QStringLiteral("new.db"));
    Connection.SetDataBase(Path);
    Connection.Connect();
    EXPECT_TRUE(Connection.Connected());
    Connection.ExecSQL(QStringLiteral("CREATE TABLE t (x);"));
    Connection.Disconnect();
    EXPECT_FALSE(Connection.Connected());
    EXPECT_TRUE(QFile::exists(Path));
}

TEST_F(SqliteDbTest, ConnectFailureNamesTheFileAndLeavesNoHandle)
{
    TSqlConnection Connection;
    const QString Path = Dir.filePath(QStringLiteral("missing-folder/memo.db"));
    Connection.SetDataBase(Path);
    try {
        Connection.Connect();
        FAIL() << "opening a file in a missing folder succeeded";
    } catch (const EDatabaseError& Error) {
        EXPECT_TRUE(Error.Message().contains(Path)) << Error.what();
        EXPECT_EQ(Error.Code() & 0xFF, SQLITE_CANTOPEN);
    }
    EXPECT_FALSE(Connection.Connected());
}

TEST_F(SqliteDbTest, FailedStatementReportsSqliteMessageAndStatement)
{
    try {
        Memo.ExecSQL(QStringLiteral("SELECT * FROM nosuch;"));
        FAIL() << "a statement on a missing table succeeded";
    } catch (const EDatabaseError& Error) {
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("no such table: nosuch"))) << Error.what();
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("memo.db"))) << Error.what();
        EXPECT_EQ(Error.Code(), SQLITE_ERROR);
    }
    EXPECT_THROW(TSqlStatement(Memo, "SELEC 1;"), EDatabaseError);
}

TEST_F(SqliteDbTest, StatementOnClosedConnectionThrows)
{
    TSqlConnection Closed;
    EXPECT_THROW(TSqlStatement(Closed, "SELECT 1;"), EDatabaseError);
    EXPECT_THROW(Closed.ExecSQL(QStringLiteral("SELECT 1;")), EDatabaseError);
}

TEST_F(SqliteDbTest, ParametersAreBoundByNameWhateverTheLetterCase)
{
    const char* Names[] = {":Id", ":id", ":ID", "Id"};
    for (const char* Name : Names) {
        SCOPED_TRACE(Name);
        TSqlStatement Query(Memo, "SELECT :Id + 1, :Id * 2;");
        Query.Bind(Name, 20);
        ASSERT_TRUE(Query.Step());
        EXPECT_EQ(Query.ColumnInt(0), 21);
        EXPECT_EQ(Query.ColumnInt(1), 40);
    }
    TSqlStatement Query(Memo, "SELECT :Id;");
    EXPECT_THROW(Query.Bind(":Key", 1), EDatabaseError);
}

TEST_F(SqliteDbTest, ColumnIndexFindsNamesWhateverTheLetterCase)
{
    TSqlStatement Query(Memo, "SELECT 1 AS sort_order, 2 AS title;");
    ASSERT_TRUE(Query.Step());
    EXPECT_EQ(Query.ColumnIndex("title"), 1);
    EXPECT_EQ(Query.ColumnIndex("SORT_ORDER"), 0);
    EXPECT_THROW(Query.ColumnIndex("id"), EDatabaseError);
}

struct TextRow
{
    const char* Name;
    QString Text;
};

TEST_F(SqliteDbTest, TextRoundTripsExactlyAndEmptyTextIsNeverNull)
{
    const TextRow Rows[] = {
        {"empty string", QStringLiteral("")},
        {"null string binds as empty text", QString()},
        {"trailing and leading blanks", QStringLiteral("  memo \t ")},
        {"Japanese", QStringLiteral("日本語のメモ")},
        {"regression: leading U+FEFF is text, not a byte order mark to drop", QStringLiteral("\uFEFFtitle")},
        {"two leading U+FEFF", QStringLiteral("\uFEFF\uFEFFtitle")},
        {"surrogate pair", QStringLiteral("emoji \U0001F600 end")},
        {"CR LF lines", QStringLiteral("a\r\nb\r\n")},
        {"embedded NUL", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
    };
    for (const TextRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        TSqlStatement Query(Memo, "SELECT :Text, typeof(:Text);");
        Query.Bind(":Text", Row.Text);
        ASSERT_TRUE(Query.Step());
        EXPECT_EQ(Query.ColumnText(0), Row.Text);
        EXPECT_EQ(Query.ColumnText(0).size(), Row.Text.size());
        EXPECT_EQ(Query.ColumnText(1), QStringLiteral("text"));
    }

    // A leading U+FFFE must not make SQLite read the text as byte-swapped. The noncharacter
    // itself comes back as U+FFFD: SQLite's own UTF-8 decoding replaces U+FFFE and U+FFFF.
    TSqlStatement Query(Memo, "SELECT :Text;");
    Query.Bind(":Text", QStringLiteral("\uFFFEtitle"));
    ASSERT_TRUE(Query.Step());
    EXPECT_EQ(Query.ColumnText(0), QStringLiteral("\uFFFDtitle"));
}

TEST_F(SqliteDbTest, ResetRunsTheStatementAgainWithItsBindings)
{
    Memo.ExecSQL(QStringLiteral("CREATE TABLE t (x INTEGER);"));
    TSqlStatement Insert(Memo, "INSERT INTO t VALUES (:X);");
    Insert.Bind(":X", 7);
    Insert.Execute();
    Insert.Reset();
    Insert.Execute();
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM t WHERE x = 7;"), QStringLiteral("2"));
}

struct LockedWriteRow
{
    const char* Name;
    std::function<void()> Write;
};

TEST_F(SqliteDbTest, WritesWaitForALockAnotherConnectionHolds)
{
    const LockedWriteRow Rows[] = {
        {"statement outside a transaction",
         [] { TSchemata::WriteString(QStringLiteral("DataVersion"), QStringLiteral("1")); }},
        {"transaction", [] { TDataBaseCommon::Transaction([] { TDocument().Save(); }); }},
    };
    for (const LockedWriteRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        TSqlConnection Other;
        Other.SetDataBase(Memo.DataBase());
        Other.Connect();
        Other.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE;"));

        // The flag is set before the lock is released, so a write that succeeds has waited for it.
        std::atomic<bool> Releasing = false;
        std::thread Holder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Releasing = true;
            Other.ExecSQL(QStringLiteral("COMMIT;"));
        });
        EXPECT_NO_THROW(Row.Write());
        EXPECT_TRUE(Releasing);
        Holder.join();
    }
    EXPECT_EQ(TSchemata::ReadString(QStringLiteral("DataVersion"), QString()), QStringLiteral("1"));
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM documents;"), QStringLiteral("1"));
}

} // namespace
