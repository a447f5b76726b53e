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
    const PragmaRow rows[] = {
        {"normal locking, so other processes can open the file between statements", "PRAGMA locking_mode;",
         "normal"},
        {"cache size", "PRAGMA cache_size;", "10000"},
        {"regression: synchronous FULL (2), not OFF, so a power loss cannot corrupt the file",
         "PRAGMA synchronous;", "2"},
        {"rollback journal deleted after each transaction", "PRAGMA journal_mode;", "delete"},
        {"foreign keys enforced", "PRAGMA foreign_keys;", "1"},
        {"busy timeout in milliseconds", "PRAGMA busy_timeout;", "5000"},
    };
    for (const PragmaRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Scalar(Memo, row.Sql), QString::fromLatin1(row.Expected));
    }
}

TEST_F(SqliteDbTest, ConnectCreatesAMissingFile)
{
    TSqlConnection connection;
    // The file does not exist beforehand, so Connect must create it; the CREATE TABLE gives it
    // content before the existence check after Disconnect.
    const QString path = Dir.filePath(QStringLiteral("new.db"));
    connection.SetDataBase(path);
    connection.Connect();
    EXPECT_TRUE(connection.Connected());
    connection.ExecSQL(QStringLiteral("CREATE TABLE t (x);"));
    connection.Disconnect();
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(SqliteDbTest, ConnectFailureNamesTheFileAndLeavesNoHandle)
{
    TSqlConnection connection;
    // The parent folder is never made, so SQLite cannot create the file and Connect must throw.
    const QString path = Dir.filePath(QStringLiteral("missing-folder/memo.db"));
    connection.SetDataBase(path);
    try {
        connection.Connect();
        FAIL() << "opening a file in a missing folder succeeded";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().contains(path)) << error.what();
        // Code may hold an extended result code; masking with 0xFF keeps the low byte, the primary
        // code, so any CANTOPEN variant passes.
        EXPECT_EQ(error.Code() & 0xFF, SQLITE_CANTOPEN);
    }
    // A failed Connect must leave the connection reporting that it is not connected.
    EXPECT_FALSE(connection.Connected());
}

TEST_F(SqliteDbTest, FailedStatementReportsSqliteMessageAndFileButNotTheStatement)
{
    try {
        Memo.ExecSQL(QStringLiteral("SELECT * FROM nosuch;"));
        FAIL() << "a statement on a missing table succeeded";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("no such table: nosuch"))) << error.what();
        EXPECT_TRUE(error.Message().contains(QStringLiteral("memo.db"))) << error.what();
        // The message names SQLite's error and the file, but must never echo the statement's text.
        EXPECT_FALSE(error.Message().contains(QStringLiteral("SELECT"))) << error.what();
        EXPECT_EQ(error.Code(), SQLITE_ERROR);
        EXPECT_EQ(error.SqliteMessage(), QStringLiteral("no such table: nosuch"));
        EXPECT_EQ(error.DataBase(), Memo.DataBase());
    }
    // A syntax error surfaces when TSqlStatement is constructed, before any Step.
    EXPECT_THROW(TSqlStatement(Memo, "SELEC 1;"), EDatabaseError);
}

TEST_F(SqliteDbTest, StatementOnClosedConnectionThrows)
{
    TSqlConnection closed;
    // A default TSqlConnection was never connected, so both preparing and executing must throw.
    EXPECT_THROW(TSqlStatement(closed, "SELECT 1;"), EDatabaseError);
    EXPECT_THROW(closed.ExecSQL(QStringLiteral("SELECT 1;")), EDatabaseError);
}

TEST_F(SqliteDbTest, ParametersAreBoundByNameWhateverTheLetterCase)
{
    // Binding accepts the name with or without the leading colon and in any letter case; all four
    // reach the parameter written :Id.
    const char* names[] = {":Id", ":id", ":ID", "Id"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // :Id appears twice, but one Bind sets both uses: with 20 the columns are 20 + 1 = 21 and
        // 20 * 2 = 40.
        TSqlStatement query(Memo, "SELECT :Id + 1, :Id * 2;");
        query.Bind(name, 20);
        ASSERT_TRUE(query.Step());
        EXPECT_EQ(query.ColumnInt(0), 21);
        EXPECT_EQ(query.ColumnInt(1), 40);
    }
    TSqlStatement query(Memo, "SELECT :Id;");
    // A name that matches no parameter throws instead of being ignored.
    EXPECT_THROW(query.Bind(":Key", 1), EDatabaseError);
}

TEST_F(SqliteDbTest, ColumnIndexFindsNamesWhateverTheLetterCase)
{
    TSqlStatement query(Memo, "SELECT 1 AS sort_order, 2 AS title;");
    ASSERT_TRUE(query.Step());
    // Column names are looked up without regard to case after Step; an alias absent from the
    // result throws.
    EXPECT_EQ(query.ColumnIndex("title"), 1);
    EXPECT_EQ(query.ColumnIndex("SORT_ORDER"), 0);
    EXPECT_THROW(query.ColumnIndex("id"), EDatabaseError);
}

struct TextRow
{
    const char* Name;
    QString Text;
};

TEST_F(SqliteDbTest, TextRoundTripsExactlyAndEmptyTextIsNeverNull)
{
    // A null QString must bind the same as an empty one, as text and not SQL NULL; the size check
    // catches text cut at the embedded NUL, where "a", NUL, "b" must come back with size 3, not 1.
    const TextRow rows[] = {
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
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // typeof(:Text) reports the bound value's storage class, so empty or null input must still
        // read "text".
        TSqlStatement query(Memo, "SELECT :Text, typeof(:Text);");
        query.Bind(":Text", row.Text);
        ASSERT_TRUE(query.Step());
        EXPECT_EQ(query.ColumnText(0), row.Text);
        EXPECT_EQ(query.ColumnText(0).size(), row.Text.size());
        EXPECT_EQ(query.ColumnText(1), QStringLiteral("text"));
    }

    // A leading U+FFFE must not make SQLite read the text as byte-swapped. The noncharacter
    // itself comes back as U+FFFD: SQLite's own UTF-8 decoding replaces U+FFFE and U+FFFF.
    TSqlStatement query(Memo, "SELECT :Text;");
    query.Bind(":Text", QStringLiteral("\uFFFEtitle"));
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.ColumnText(0), QStringLiteral("\uFFFDtitle"));
}

TEST_F(SqliteDbTest, ResetRunsTheStatementAgainWithItsBindings)
{
    Memo.ExecSQL(QStringLiteral("CREATE TABLE t (x INTEGER);"));
    TSqlStatement insert(Memo, "INSERT INTO t VALUES (:X);");
    insert.Bind(":X", 7);
    insert.Execute();
    // Reset rewinds the statement without clearing its bindings, so the second Execute inserts 7
    // again and the count becomes 2.
    insert.Reset();
    insert.Execute();
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM t WHERE x = 7;"), QStringLiteral("2"));
}

struct LockedWriteRow
{
    const char* Name;
    std::function<void()> Write;
};

TEST_F(SqliteDbTest, WritesWaitForALockAnotherConnectionHolds)
{
    // One write runs as a single statement and the other inside TDataBaseCommon::Transaction, so
    // both paths must wait for the lock.
    const LockedWriteRow rows[] = {
        {"statement outside a transaction",
         [] { TSchemata::WriteString(QStringLiteral("DataVersion"), QStringLiteral("1")); }},
        {"transaction", [] { TDataBaseCommon::Transaction([] { TDocument().Save(); }); }},
    };
    for (const LockedWriteRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TSqlConnection other;
        other.SetDataBase(Memo.DataBase());
        other.Connect();
        // The second connection on the same file takes an exclusive lock that blocks both writes
        // until it commits.
        other.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE;"));

        // The flag is set before the lock is released, so a write that succeeds has waited for it.
        std::atomic<bool> releasing = false;
        std::thread holder([&] {
            // 300 ms lies well inside the 5000 ms busy timeout checked above, so a waiting write
            // should succeed rather than report busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            releasing = true;
            other.ExecSQL(QStringLiteral("COMMIT;"));
        });
        EXPECT_NO_THROW(row.Write());
        EXPECT_TRUE(releasing);
        holder.join();
    }
    // After both rows, the first write's value is stored and the transaction's Save left one row
    // in documents, so neither write was lost while waiting.
    EXPECT_EQ(TSchemata::ReadString(QStringLiteral("DataVersion"), QString()), QStringLiteral("1"));
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM documents;"), QStringLiteral("1"));
}

} // namespace
