// SPDX-License-Identifier: MIT
// The trash in the side file: a deleted memo goes in and comes back whole, to its old place when a
// neighbour is still there; old entries are purged; and a failure in the middle of a delete or a
// restore leaves the memo in exactly one of the two files.
#include "StorageFixture.h"

#include "storage/MHistory.h"
#include "storage/MTrash.h"


#include <functional>

namespace {

// A fixed instant, so that DeletedAt can be compared exactly and purge cut-offs land a whole
// number of days from it.
const QDateTime Now(QDate(2024, 5, 31), QTime(12, 0), Qt::UTC);

class TrashTest : public StorageFixture
{
public:
    using StorageFixture::Memo;

    void SetUp() override
    {
        StorageFixture::SetUp();
        // The history file is attached to the memo connection only after the fixture has opened
        // memo.db; the SQL below reaches its tables through the schema name "history".
        THistory::Attach(Memo, Dir.filePath(THistory::FileName()));
    }

    // Memos stored with the given titles, the first at the top; texts are "text of " + title.
    void Store(const QStringList& titles)
    {
        // Saved in reverse, so the first title is saved last; the tests rely on it then heading
        // the list that Titles() returns.
        for (auto title = titles.rbegin(); title != titles.rend(); ++title) {
            TDocument document;
            document.SetTitle(*title);
            document.SetContent(QStringLiteral("text of ") + *title);
            // Each memo is saved in a transaction of its own.
            TDataBaseCommon::Transaction([&document] { document.Save(); });
        }
    }

    int IdOf(const QString& title)
    {
        // A title with no row gives -1.
        return Scalar(Memo, QStringLiteral("SELECT id FROM documents WHERE title = '%1';").arg(title)).value_or(QStringLiteral("-1")).toInt();
    }

    void Delete(const QString& title, const QDateTime& at = Now)
    {
        // The id is looked up before the transaction, outside it.
        const int id = IdOf(title);
        // Copying to the trash comes before deleting, and both run in one transaction, so either
        // both files change or neither does.
        TDataBaseCommon::Transaction([id, at] {
            TTrash::MoveToTrash(id, at);
            TDocument::DeleteByIdWithContent(id);
        });
    }

    qint64 TrashIdOf(const QString& title)
    {
        // The first entry with that title; -1 when none has it.
        for (const TTrashEntry& entry : TTrash::All())
            if (entry.Title == title)
                return entry.TrashId;
        return -1;
    }

    int Restore(const QString& title)
    {
        // Set inside the transaction through the reference capture; it is the id the memo came
        // back under, which need not be its old one.
        int id = 0;
        const qint64 trashId = TrashIdOf(title);
        TDataBaseCommon::Transaction([&] { id = TTrash::Restore(trashId); });
        return id;
    }

    // The titles in list order.
    QStringList Titles()
    {
        QStringList titles;
        for (const auto& document : TDocument::AllOrderBySortOrderDesc())
            titles.append(document->Title());
        return titles;
    }

    // A statement that returns no row counts as 0.
    int Count(const char* sql) { return Scalar(Memo, sql).value_or(QStringLiteral("0")).toInt(); }
};

TEST_F(TrashTest, BothFilesUseTheRollbackJournalSoTheyCommitTogether)
{
    // Both files must use the rollback journal: in SQLite, a transaction spanning attached
    // databases commits atomically only outside WAL mode.
    EXPECT_EQ(Scalar(Memo, "PRAGMA main.journal_mode;"), QStringLiteral("delete"));
    EXPECT_EQ(Scalar(Memo, "PRAGMA history.journal_mode;"), QStringLiteral("delete"));
    EXPECT_EQ(Scalar(Memo, "PRAGMA history.synchronous;"), QStringLiteral("2")); // FULL
}

TEST_F(TrashTest, ADeletedMemoComesBackWhole)
{
    Store({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const int id = IdOf(QStringLiteral("B"));
    // Sets what Store() leaves at its defaults, so the round trip is checked for read_only,
    // created_at and text beyond ASCII.
    Memo.ExecSQL(QStringLiteral("UPDATE documents SET read_only = 1, created_at = '2001-02-03 04:05:06' WHERE id = %1;"
                                "UPDATE contents SET content = '日本語 ✓' WHERE id = %1;")
                     .arg(id));
    Delete(QStringLiteral("B"));

    EXPECT_EQ(Titles(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    const std::vector<TTrashEntry> entries = TTrash::All();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Title, QStringLiteral("B"));
    EXPECT_EQ(entries[0].MemoId, id);
    // Size is in bytes: "日本語 ✓" is 5 characters but 13 bytes in UTF-8 (3 × 3 + 1 + 3).
    EXPECT_EQ(entries[0].Size, QByteArray("日本語 ✓").size());
    EXPECT_EQ(entries[0].DeletedAt, Now);
    EXPECT_TRUE(TTrash::Contains(id));

    EXPECT_EQ(Restore(QStringLiteral("B")), id);
    EXPECT_EQ(Titles(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    const std::unique_ptr<TDocument> back = TDocument::FindById(id);
    EXPECT_EQ(back->Content(), QStringLiteral("日本語 ✓"));
    EXPECT_TRUE(back->ReadOnly());
    // The created_at text written above comes back read as UTC.
    EXPECT_EQ(back->CreatedAt(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC));
    EXPECT_TRUE(TTrash::All().empty());
    EXPECT_FALSE(TTrash::Contains(id));
}

struct TPlaceCase
{
    const char* Name;
    QStringList Before;  // the list when B is deleted
    // Runs between the delete and the restore; nullptr means nothing happens meanwhile.
    std::function<void(TrashTest&)> Meanwhile;
    QStringList After;   // the list once B is back
};

TEST_F(TrashTest, ARestoredMemoGoesBackToItsPlaceWhileANeighbourIsThere)
{
    // Builds a step that deletes a memo outright, without putting it in the trash.
    const auto remove = [](const char* title) {
        return [title](TrashTest& t) {
            const int id = t.IdOf(QLatin1String(title));
            TDataBaseCommon::Transaction([id] { TDocument::DeleteByIdWithContent(id); });
        };
    };
    const std::vector<TPlaceCase> cases = {
        {"nominal: both neighbours there", {"A", "B", "C"}, nullptr, {"A", "B", "C"}},
        {"nominal: the memo above gone, below it the one that was below", {"A", "B", "C", "D"}, remove("A"), {"B", "C", "D"}},
        {"nominal: the memo below gone, below the one that was above", {"A", "B", "C", "D"}, remove("C"), {"A", "B", "D"}},
        {"nominal: it was at the top", {"B", "C"}, nullptr, {"B", "C"}},
        {"nominal: it was at the bottom", {"A", "B"}, nullptr, {"A", "B"}},
        {"robustness: both neighbours gone: to the top", {"A", "B", "C", "D"},
         [&](TrashTest& t) { remove("A")(t); remove("C")(t); }, {"B", "D"}},
        {"robustness: new memos since: still below its old neighbour", {"A", "B", "C"},
         [](TrashTest& t) { t.Store({QStringLiteral("N1"), QStringLiteral("N2")}); }, {"N1", "N2", "A", "B", "C"}},
        {"robustness: the list reordered since: below the memo that was above", {"A", "B", "C"},
         [](TrashTest& t) {
             // A sort order of 10 lifts C above A, as After expects.
             t.Memo.ExecSQL(QStringLiteral("UPDATE documents SET sort_order = 10 WHERE title = 'C';"));
         },
         {"C", "A", "B"}},
    };
    for (const TPlaceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every table is cleared, so each case starts from an empty store and an empty trash.
        Memo.ExecSQL(QStringLiteral("DELETE FROM documents; DELETE FROM contents; DELETE FROM history.trash;"));
        Store(c.Before);
        Delete(QStringLiteral("B"));
        if (c.Meanwhile)
            c.Meanwhile(*this);
        Restore(QStringLiteral("B"));
        EXPECT_EQ(Titles(), c.After);
        // The restored memo must take a sort order that no other memo holds.
        EXPECT_EQ(Count("SELECT COUNT(DISTINCT sort_order) FROM documents;"), int(c.After.size()))
            << "sort orders are no longer distinct";
    }
}

TEST_F(TrashTest, AMemoWhoseIdWasTakenComesBackUnderANewId)
{
    Store({QStringLiteral("A"), QStringLiteral("B")});
    const int id = IdOf(QStringLiteral("B"));
    Delete(QStringLiteral("B"));
    // Another program stores a memo under the free id.
    Memo.ExecSQL(QStringLiteral("INSERT INTO documents(id, title, sort_order) VALUES(%1, 'other', 100);"
                                "INSERT INTO contents(id, content) VALUES(%1, 'other text');")
                     .arg(id));
    const int back = Restore(QStringLiteral("B"));
    EXPECT_NE(back, id);
    // The restored memo keeps its text under the new id, and the other memo's row and text are
    // left as they were.
    EXPECT_EQ(TDocument::FindById(back)->Content(), QStringLiteral("text of B"));
    EXPECT_EQ(TDocument::FindById(id)->Content(), QStringLiteral("other text"));
}

TEST_F(TrashTest, MemosDeletedLongerThanThirtyDaysAgoArePurged)
{
    Store({QStringLiteral("old"), QStringLiteral("recent"), QStringLiteral("today")});
    // 31 days back is older than the cut-off of Now minus KeepDays; 29 days back and Now are
    // newer, so only "old" goes.
    Delete(QStringLiteral("old"), Now.addDays(-31));
    Delete(QStringLiteral("recent"), Now.addDays(-29));
    Delete(QStringLiteral("today"), Now);
    int purged = 0;
    TDataBaseCommon::Transaction([&] { purged = TTrash::PurgeDeletedBefore(Now.addDays(-TTrash::KeepDays)); });
    EXPECT_EQ(purged, 1);
    QStringList left;
    for (const TTrashEntry& entry : TTrash::All())
        left.append(entry.Title);
    // All() lists by deletion time, newest first.
    EXPECT_EQ(left, QStringList({QStringLiteral("today"), QStringLiteral("recent")})) << "newest first";
}

TEST_F(TrashTest, RemovingAndEmptyingAreForGood)
{
    Store({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Delete(QStringLiteral("A"));
    Delete(QStringLiteral("B"));
    Delete(QStringLiteral("C"));
    // Remove deletes one entry without restoring it.
    TTrash::Remove(TrashIdOf(QStringLiteral("B")));
    EXPECT_EQ(TTrash::All().size(), 2u);
    EXPECT_EQ(TrashIdOf(QStringLiteral("B")), -1);
    TTrash::Empty();
    EXPECT_TRUE(TTrash::All().empty());
    // Emptying the trash brings nothing back into documents.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM documents;"), 0);
}

struct TFailureCase
{
    const char* Name;
    // A TEMP trigger exists only on this connection and is dropped after each case.
    const char* Trigger; // makes a statement of the operation fail
    // When true, the memo is deleted first and the restore is the operation that fails.
    bool Restoring;
};

TEST_F(TrashTest, AFailureInTheMiddleLeavesTheMemoInOnePlace)
{
    const std::vector<TFailureCase> cases = {
        {"delete: removing the text from memo.db fails after the copy",
         "CREATE TEMP TRIGGER fail BEFORE DELETE ON main.contents BEGIN SELECT RAISE(ABORT, 'disk failure'); END;", false},
        {"delete: removing the memo from memo.db fails after the copy",
         "CREATE TEMP TRIGGER fail BEFORE DELETE ON main.documents BEGIN SELECT RAISE(ABORT, 'disk failure'); END;", false},
        {"restore: removing it from the trash fails after it is back",
         "CREATE TEMP TRIGGER fail BEFORE DELETE ON history.trash BEGIN SELECT RAISE(ABORT, 'disk failure'); END;", true},
        {"restore: storing its text fails after its row is back",
         "CREATE TEMP TRIGGER fail BEFORE INSERT ON main.contents BEGIN SELECT RAISE(ABORT, 'disk failure'); END;", true},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // IF EXISTS lets the first case run when no trigger exists yet.
        Memo.ExecSQL(QStringLiteral("DROP TRIGGER IF EXISTS temp.fail; DELETE FROM documents; DELETE FROM contents;"
                                    "DELETE FROM history.trash;"));
        Store({QStringLiteral("A"), QStringLiteral("B")});
        if (c.Restoring)
            Delete(QStringLiteral("B"));
        Memo.ExecSQL(QString::fromLatin1(c.Trigger));
        // The (void) cast gives both branches of the conditional the same type.
        EXPECT_THROW(c.Restoring ? (void)Restore(QStringLiteral("B")) : Delete(QStringLiteral("B")), EDatabaseError);
        Memo.ExecSQL(QStringLiteral("DROP TRIGGER temp.fail;"));
        // A memo fully in the store counts 2 (its row and its text); 1 would mean it was left half
        // in place.
        const int inStore = Count("SELECT COUNT(*) FROM documents WHERE title = 'B';")
                          + Count("SELECT COUNT(*) FROM contents WHERE content = 'text of B';");
        const int inTrash = Count("SELECT COUNT(*) FROM history.trash WHERE title = 'B';");
        // A failed delete leaves the memo wholly in memo.db and none of it in the trash; a failed
        // restore leaves the trash entry and nothing in memo.db.
        EXPECT_EQ(inStore, c.Restoring ? 0 : 2);
        EXPECT_EQ(inTrash, c.Restoring ? 1 : 0);
    }
}

} // namespace
