// SPDX-License-Identifier: MIT
// Storage failures in the user's words: real faults made on real files (a lock held by a second
// connection, a write-protected file and folder, a full store, a file of random bytes, a damaged
// file, a missing folder), each described in Japanese with the file, what happened and SQLite's
// own message, never the SQL statement.
#include "StorageFixture.h"

#include "storage/StorageErrors.h"
#include "support/WriteProtection.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

#include <functional>
#include <random>

namespace {

// Produces real storage faults on files in the test folder and checks how DescribeStorageError
// turns each resulting EDatabaseError into text for the user. Each fault row builds its fault,
// captures the error through FailureOf and hands it to ExpectDescribed, which checks the primary
// code, the file, SQLite's message and the description's wording. MakeStore supplies a closed
// store with enough rows to span several pages, used by the lock, full and damaged cases. Further
// tests cover write-protected files and folders, errors made from a message alone, and the
// settings file's own lead-in.
class StorageErrorsTest : public StorageFixture
{
protected:
    // A file with one table of a few hundred rows, spread over several pages, and nothing open on it.
public:
    // The recursive query counts i from 1 to 300 and printf pads each to 100 digits, so row 7 is
    // ninety-nine zeros then 7, and the 300 rows come to about 30,000 bytes. The path is returned
    // so a call can build and name the store in one expression.
    static QString MakeStore(const QString& path)
    {
        TSqlConnection connection;
        connection.SetDataBase(path);
        connection.Connect();
        connection.ExecSQL(QStringLiteral("CREATE TABLE t (x TEXT);"
                                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                                          " INSERT INTO t SELECT printf('%0100d', i) FROM n;"));
        connection.Disconnect();
        return path;
    }

protected:
    // The failure of Work, which must fail.
    static EDatabaseError FailureOf(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const EDatabaseError& error) {
            // The caught error is returned by value so the row can inspect it after its own setup
            // has been torn down.
            return error;
        }
        ADD_FAILURE() << "the fault raised no error";
        // With no error, the failure is recorded and an error with an empty message is returned,
        // so the row's checks still run and report what is missing.
        return EDatabaseError(QString());
    }

    // What every description holds: the file, the words for what happened, SQLite's message as a
    // detail line, and no statement.
    static void ExpectDescribed(const EDatabaseError& error, int primaryCode, const QString& file,
                                const QString& words, const QString& sqliteMessage)
    {
        const QString text = DescribeStorageError(error);
        EXPECT_EQ(error.PrimaryCode(), primaryCode) << error.what();
        EXPECT_EQ(error.DataBase(), file);
        EXPECT_EQ(error.SqliteMessage(), sqliteMessage);
        // The file must appear in native separators inside corner brackets, so on Windows the
        // path's forward slashes become backslashes.
        EXPECT_TRUE(text.contains(QStringLiteral("「%1」").arg(QDir::toNativeSeparators(file)))) << text.toStdString();
        EXPECT_TRUE(text.contains(words)) << text.toStdString();
        // SQLite's own message must be the description's last line, after the detail label.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n詳細: ") + sqliteMessage)) << text.toStdString();
        // Neither the description nor the raw message may contain a statement keyword.
        for (const char* statement : {"SELECT", "INSERT", "UPDATE", "CREATE", "PRAGMA", "BEGIN"}) {
            EXPECT_FALSE(text.contains(QLatin1String(statement))) << text.toStdString();
            EXPECT_FALSE(error.Message().contains(QLatin1String(statement))) << error.what();
        }
    }
};

struct TFaultRow
{
    const char* Name;
    std::function<EDatabaseError(const QString& folder)> Make; // makes the fault in Folder
    int PrimaryCode;
    const char* File; // inside the test folder
    const char* Words;
    const char* SqliteMessage;
};

TEST_F(StorageErrorsTest, EachRealFaultIsDescribedInTheUsersWords)
{
    const TFaultRow rows[] = {
        {"a second connection holds the lock",
         [](const QString& folder) {
             // A raw sqlite3 handle, outside TSqlConnection, holds an exclusive lock so the
             // program's connection meets a real lock from another connection.
             const QString path = StorageErrorsTest::MakeStore(folder + QStringLiteral("/locked.db"));
             sqlite3* other = nullptr;
             sqlite3_open(path.toUtf8().constData(), &other);
             sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
             const auto release = qScopeGuard([other] { sqlite3_close(other); });
             // BusyTimeout is lowered to 50 ms so the wait ends quickly in SQLITE_BUSY; the guards
             // run in reverse order, restoring the timeout before the raw handle closes.
             const int oldTimeout = TSqlConnection::BusyTimeout;
             TSqlConnection::BusyTimeout = 50;
             const auto restore = qScopeGuard([oldTimeout] { TSqlConnection::BusyTimeout = oldTimeout; });
             TSqlConnection connection;
             connection.SetDataBase(path);
             // Connect sits inside the failing work as well, since connecting may already meet the
             // lock; either way the error must be BUSY.
             return FailureOf([&] {
                 connection.Connect();
                 TSqlStatement read(connection, "SELECT count(*) FROM t;");
                 read.Step();
             });
         },
         SQLITE_BUSY, "locked.db", "ほかのプログラムが使用中", "database is locked"},
        {"the store is full (its page limit reached)",
         [](const QString& folder) {
             const QString path = StorageErrorsTest::MakeStore(folder + QStringLiteral("/full.db"));
             TSqlConnection connection;
             connection.SetDataBase(path);
             connection.Connect();
             // Capping the page count stops the file from growing, so the 100000-byte blob cannot
             // be stored and the insert fails with SQLITE_FULL.
             connection.ExecSQL(QStringLiteral("PRAGMA max_page_count = 1;"));
             return FailureOf([&] { connection.ExecSQL(QStringLiteral("INSERT INTO t VALUES (zeroblob(100000));")); });
         },
         SQLITE_FULL, "full.db", "ディスクがいっぱい", "database or disk is full"},
        {"a file of random bytes",
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/random.db");
             QByteArray bytes(8192, '\0');
             // A fixed seed writes the same 8192 bytes on every run, so the outcome never varies
             // between runs; Connect rejects the file as not a database.
             std::mt19937 random(15);
             for (char& byte : bytes)
                 byte = char(random());
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(bytes);
             file.close();
             TSqlConnection connection;
             connection.SetDataBase(path);
             return FailureOf([&] { connection.Connect(); });
         },
         SQLITE_NOTADB, "random.db", "ヴェルモラのメモファイルではありません", "file is not a database"},
        {"a damaged file (a page of its table overwritten)",
         [](const QString& folder) {
             const QString path = StorageErrorsTest::MakeStore(folder + QStringLiteral("/damaged.db"));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(4096); // the second page: the table's root
             file.write(QByteArray(4096, '\xFF'));
             file.close();
             TSqlConnection connection;
             connection.SetDataBase(path);
             // Connect succeeds on the damaged file; the fault shows only when a read reaches the
             // overwritten page.
             connection.Connect();
             return FailureOf([&] {
                 TSqlStatement read(connection, "SELECT count(*) FROM t;");
                 read.Step();
             });
         },
         SQLITE_CORRUPT, "damaged.db", "壊れているため", "database disk image is malformed"},
        {"a missing folder",
         [](const QString& folder) {
             TSqlConnection connection;
             // The folder is never created, so opening fails with SQLITE_CANTOPEN.
             connection.SetDataBase(folder + QStringLiteral("/no such folder/memo.db"));
             return FailureOf([&] { connection.Connect(); });
         },
         SQLITE_CANTOPEN, "no such folder/memo.db", "を開けません", "unable to open database file"},
    };
    for (const TFaultRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row makes its fault in the test folder, and the expected file is joined onto the
        // same folder so it matches the error's DataBase.
        const EDatabaseError error = row.Make(Dir.path());
        ExpectDescribed(error, row.PrimaryCode, Dir.filePath(QLatin1String(row.File)), QString::fromUtf8(row.Words),
                        QString::fromUtf8(row.SqliteMessage));
    }
}

// Write protection of the file itself, and of its folder (where SQLite makes its journal).
TEST_F(StorageErrorsTest, AWriteProtectedStoreIsDescribedAsReadOnlyAndFoundOutBeforeAnyChange)
{
    const QString folder = Dir.filePath(QStringLiteral("protected"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/memo.db");
    {
        TSqlConnection connection;
        OpenMemoStore(connection, path);
        CloseMemoStore(connection);
    }
    // The file's bytes are kept so the test can show that probing for write access changed
    // nothing.
    const QByteArray before = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    {
        TWriteProtection protection(path);
        // Where the protection does not take effect, the test is skipped rather than failed.
        if (!protection.Holds())
            GTEST_SKIP() << "this system lets the tests write to a write-protected file";
        TSqlConnection connection;
        OpenMemoStore(connection, path);
        // CanStoreChanges must answer false before any write is tried; the insert then confirms
        // that a real write fails as SQLITE_READONLY.
        EXPECT_FALSE(CanStoreChanges(connection)) << "the file is write-protected";
        const EDatabaseError error = FailureOf([&] {
            connection.ExecSQL(QStringLiteral("INSERT INTO documents(title, sort_order) VALUES('x', 1);"));
        });
        ExpectDescribed(error, SQLITE_READONLY, path, QStringLiteral("読み取り専用のため、変更を保存できません"),
                        QStringLiteral("attempt to write a readonly database"));
        CloseMemoStore(connection);
    }
    {
        // The folder case runs in its own scope, after the file case's protection object is gone.
        TWriteProtection protection(folder);
        if (!protection.Holds())
            GTEST_SKIP() << "this system lets the tests write into a write-protected folder";
        TSqlConnection connection;
        OpenMemoStore(connection, path);
        EXPECT_FALSE(CanStoreChanges(connection)) << "the folder, where the journal goes, is write-protected";
        CloseMemoStore(connection);
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), before) << "finding out changed the file";

    // Once both protection objects are out of scope, the same store must again report that it can
    // store changes.
    TSqlConnection connection;
    OpenMemoStore(connection, path);
    EXPECT_TRUE(CanStoreChanges(connection)) << "without protection";
    CloseMemoStore(connection);
}

TEST_F(StorageErrorsTest, TheProgramsOwnFailuresKeepTheirWords)
{
    // Errors built from a message alone carry no SQLite code, and their text passes through
    // unchanged, whether English or Japanese.
    EXPECT_EQ(DescribeStorageError(EDatabaseError(QStringLiteral("Document not found. [3]"))),
              QStringLiteral("Document not found. [3]"));
    EXPECT_EQ(DescribeStorageError(EDatabaseError(QStringLiteral("メモフォルダー「/x」がありません。"))),
              QStringLiteral("メモフォルダー「/x」がありません。"));
}

TEST_F(StorageErrorsTest, TheSettingsFileIsNamedAsSuch)
{
    // Built directly with a code, a file and SQLite's message; a file named settings.db gets its
    // own lead-in that names it as the settings file.
    const EDatabaseError error(QStringLiteral("x"), SQLITE_BUSY, Dir.filePath(QStringLiteral("settings.db")),
                               QStringLiteral("database is locked"));
    EXPECT_TRUE(DescribeStorageError(error).startsWith(QStringLiteral("設定ファイル「"))) << DescribeStorageError(error).toStdString();
}

} // namespace
