// SPDX-License-Identifier: MIT
// The view store: memo places and the zoom kept across runs in view.db, apart per memo file and per
// memo, dropped with their memos, and a store that goes on from memory when its file fails.
#include "storage/MViewStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QDateTime Created = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0), Qt::UTC);
const QString MemoA = QStringLiteral("/notes/a/memo.db");
const QString MemoB = QStringLiteral("/notes/b/memo.db");
const TMemoPlace Somewhere{12, 3, 10, 0, 7, 1};
const TMemoPlace Elsewhere{1, 5, 1, 5, 0, 0};

class ViewStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString File() const { return Dir.filePath(TViewStore::FileName); }

    // Runs Sql on view.db with a connection of the test's own; the first column of the first row.
    std::string Scalar(const char* sql) const
    {
        sqlite3* db = nullptr;
        std::string result = "<none>";
        if (sqlite3_open(File().toUtf8().constData(), &db) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW
                && sqlite3_column_text(statement, 0))
                result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return result;
    }

    void Exec(const QString& sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    QTemporaryDir Dir;
};

TEST_F(ViewStoreTest, PlacesAndZoomOutliveTheRunAndStayApartPerMemoFile)
{
    {
        TViewStore store;
        ASSERT_TRUE(store.Open(File(), MemoA));
        store.SetPlace(1, Created, Somewhere);
        store.SetPlace(2, Created, Elsewhere);
        store.SetZoom(3);
    } // closing writes them
    {
        TViewStore store;
        ASSERT_TRUE(store.Open(File(), MemoA));
        EXPECT_EQ(store.Place(1, Created), Somewhere);
        EXPECT_EQ(store.Place(2, Created), Elsewhere);
        EXPECT_EQ(store.Place(3, Created), std::nullopt);
        EXPECT_EQ(store.Zoom(), 3);
    }
    TViewStore other;
    ASSERT_TRUE(other.Open(File(), MemoB));
    EXPECT_EQ(other.Place(1, Created), std::nullopt) << "memo 1 of another memo file";
    EXPECT_EQ(other.Zoom(), 3) << "the zoom is the editor's, whatever the memo file";
}

// A memo file made anew counts its ids from 1 again: a place is given only to the memo it was
// taken from, which is known by its creation time as well as its id.
TEST_F(ViewStoreTest, APlaceReachesOnlyTheMemoItWasTakenFrom)
{
    struct TCase
    {
        const char* Name;
        QDateTime AskedFor;
        bool Found;
    };
    const TCase cases[] = {
        {"nominal: the same memo", Created, true},
        {"nominal: the same time told in another zone", Created.toOffsetFromUtc(9 * 3600), true},
        {"robustness: a memo of the same id made a second later", Created.addSecs(1), false},
        {"robustness: a memo of the same id without a known creation time", QDateTime(), false},
    };
    {
        TViewStore store;
        ASSERT_TRUE(store.Open(File(), MemoA));
        store.SetPlace(1, Created, Somewhere);
    }
    for (const bool written : {false, true}) {
        TViewStore store;
        ASSERT_TRUE(store.Open(File(), MemoA));
        if (!written)
            store.SetPlace(1, Created, Somewhere); // still in memory
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (written ? " (from the file)" : " (from memory)"));
            EXPECT_EQ(store.Place(1, c.AskedFor).has_value(), c.Found);
        }
    }
}

TEST_F(ViewStoreTest, PlacesOfDeletedMemosAreDroppedFromTheFile)
{
    {
        TViewStore store;
        ASSERT_TRUE(store.Open(File(), MemoA));
        for (int id = 1; id <= 4; ++id)
            store.SetPlace(id, Created, Somewhere);
        ASSERT_TRUE(store.Flush());
    }
    {
        TViewStore other;
        ASSERT_TRUE(other.Open(File(), MemoB));
        other.SetPlace(4, Created, Somewhere);
    }
    {
        TViewStore store;
        ASSERT_TRUE(store.Open(File(), MemoA));
        store.DropPlace(1);                // deleted by the program
        store.SetPlace(5, Created, Elsewhere); // a new memo, deleted before it was written
        store.KeepPlacesOf({2, 3});        // 4 and 5 were deleted while the program did not run
        EXPECT_EQ(store.Place(1, Created), std::nullopt);
        EXPECT_EQ(store.Place(5, Created), std::nullopt);
    }
    EXPECT_EQ(Scalar("SELECT group_concat(id) FROM (SELECT id FROM places WHERE store = '/notes/a/memo.db' ORDER BY id)"),
              "2,3");
    EXPECT_EQ(Scalar("SELECT count(*) FROM places WHERE store = '/notes/b/memo.db'"), "1") << "another memo file's memo 4";
}

TEST_F(ViewStoreTest, ZoomIsKeptWithinItsRange)
{
    struct TCase
    {
        const char* Name;
        const char* Stored; // nullptr: nothing stored
        int Expected;
    };
    const TCase cases[] = {
        {"nominal: nothing kept", nullptr, 0},
        {"nominal: zoomed out", "-4", -4},
        {"robustness: beyond the largest", "999", TViewStore::MaxZoom},
        {"robustness: beyond the smallest", "-999", TViewStore::MinZoom},
        {"robustness: no number", "big", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(File());
        {
            TViewStore store;
            ASSERT_TRUE(store.Open(File(), MemoA));
        }
        if (c.Stored)
            Exec(QStringLiteral("INSERT INTO view (key, value) VALUES ('Zoom', '%1');").arg(QLatin1String(c.Stored)));
        TViewStore store;
        ASSERT_TRUE(store.Open(File(), MemoA));
        EXPECT_EQ(store.Zoom(), c.Expected);
    }
    TViewStore store;
    ASSERT_TRUE(store.Open(File(), MemoA));
    store.SetZoom(50);
    EXPECT_EQ(store.Zoom(), TViewStore::MaxZoom);
}

// Nothing here is the user's text: a file that cannot be used costs the places of this run at most.
TEST_F(ViewStoreTest, AFileThatCannotBeUsedLeavesTheStoreWorkingFromMemory)
{
    TViewStore store;
    EXPECT_FALSE(store.Open(Dir.filePath(QStringLiteral("missing/folder/view.db")), MemoA));
    store.SetPlace(1, Created, Somewhere);
    store.SetZoom(2);
    EXPECT_EQ(store.Place(1, Created), Somewhere);
    EXPECT_EQ(store.Zoom(), 2);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.HasChanges());
}

TEST_F(ViewStoreTest, ADamagedFileIsSetAsideAndTheStoreStartsAnew)
{
    {
        QFile damaged(File());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(4096, 'x'));
    }
    {
        TViewStore store;
        ASSERT_TRUE(store.Open(File(), MemoA));
        store.SetPlace(1, Created, Somewhere);
    }
    TViewStore store;
    ASSERT_TRUE(store.Open(File(), MemoA));
    EXPECT_EQ(store.Place(1, Created), Somewhere);
    EXPECT_TRUE(QFile::exists(File() + QStringLiteral(".damaged")));
}

// Another start of the program holding view.db locked makes a write fail; the changes wait for the
// next one instead of being lost.
TEST_F(ViewStoreTest, ChangesThatCouldNotBeWrittenAreWrittenAtTheNextFlush)
{
    TViewStore store;
    ASSERT_TRUE(store.Open(File(), MemoA));
    store.SetPlace(1, Created, Somewhere);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.HasChanges());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasChanges());
    EXPECT_EQ(Scalar("SELECT caret_line FROM places WHERE id = 1"), "12");
}

} // namespace
