// SPDX-License-Identifier: MIT
// The memo store: saving, loading, updating and deleting memos, the text's loading rules,
// transactions, and the conversion of created_at.
#include "StorageFixture.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

// A fixed past stamp. Any write to a row moves its updated_at away from it, so comparing with it
// shows whether a row was written.
constexpr const char* OldTime = "2000-01-01 00:00:00";

// Fixture whose Memo connection holds the documents and contents tables that TDocument uses.
class DocumentTest : public StorageFixture
{
protected:
    // Creates a record with a title and text and saves it as a new memo; the caller owns the
    // returned record.
    std::unique_ptr<TDocument> SaveMemo(const QString& title, const QString& text)
    {
        auto document = std::make_unique<TDocument>();
        document->SetTitle(title);
        document->SetContent(text);
        document->Save();
        return document;
    }

    // Table and column are pasted into the SQL text, so name may be an expression such as
    // typeof(title). Returns no value when no row has that id.
    std::optional<QString> Column(const char* table, const char* name, int id)
    {
        return Scalar(Memo, QStringLiteral("SELECT %1 FROM %2 WHERE id = %3;")
                                .arg(QLatin1String(name), QLatin1String(table))
                                .arg(id));
    }

    // Sets both updated_at columns of a memo to an old time, so any write shows.
    void AgeRows(int id)
    {
        // Both statements run in one ExecSQL call, aging the documents row and the contents row
        // together.
        Memo.ExecSQL(QStringLiteral("UPDATE documents SET updated_at = '%1' WHERE id = %2;"
                                    "UPDATE contents SET updated_at = '%1' WHERE id = %2;")
                         .arg(QLatin1String(OldTime))
                         .arg(id));
    }

    // Runs the action and returns the message of an ERecordNotFoundException. It returns a marker
    // text when nothing is thrown; any other exception passes through to the test.
    template <typename Action> QString NotFoundMessage(Action&& run)
    {
        try {
            run();
        } catch (const ERecordNotFoundException& error) {
            return error.Message();
        }
        return QStringLiteral("<nothing raised>");
    }
};

TEST_F(DocumentTest, NewRecordHasDesignedInitialState)
{
    const TDocument document;
    // -1 marks a record that has not been saved.
    EXPECT_EQ(document.Id(), -1);
    EXPECT_TRUE(document.Title().isEmpty());
    EXPECT_EQ(document.SortOrder(), 0);
    EXPECT_FALSE(document.ReadOnly());
    EXPECT_FALSE(document.DeletionProtection());
    EXPECT_FALSE(document.CreatedAt().isValid());
}

TEST_F(DocumentTest, SaveGivesTheLargestSortOrderPlusOne)
{
    auto first = SaveMemo(QStringLiteral("first"), QStringLiteral("a"));
    auto second = SaveMemo(QStringLiteral("second"), QStringLiteral("b"));
    // The store is empty, so the first memo gets 0 + 1 = 1 and the second gets 2.
    EXPECT_EQ(first->SortOrder(), 1);
    EXPECT_EQ(second->SortOrder(), 2);

    // The record's own sort order is not used as input.
    TDocument third;
    third.SetSortOrder(100);
    third.Save();
    // The third memo gets the largest stored order 2 plus 1, not the 100 it was given.
    EXPECT_EQ(third.SortOrder(), 3);

    TDocument::DeleteByIdWithContent(third.Id());
    first->SetSortOrder(7);
    first->Update();
    // After the third is deleted, first's order is raised to 7, which is now the largest, so the
    // next memo gets 8.
    EXPECT_EQ(SaveMemo(QStringLiteral("fourth"), QString())->SortOrder(), 8);
}

TEST_F(DocumentTest, IdsAreNeverReused)
{
    auto first = SaveMemo(QStringLiteral("first"), QString());
    auto second = SaveMemo(QStringLiteral("second"), QString());
    EXPECT_EQ(second->Id(), first->Id() + 1);
    TDocument::DeleteByIdWithContent(second->Id());
    // The deleted id is not given again: the next memo gets the deleted id plus one.
    EXPECT_EQ(SaveMemo(QStringLiteral("third"), QString())->Id(), second->Id() + 1);
}

TEST_F(DocumentTest, SaveStoresEmptyTextsAsTextNotNull)
{
    auto document = SaveMemo(QString(), QString());
    // typeof gives 'text' rather than 'null'. Concatenating a NULL would also make the whole
    // result NULL and yield no value.
    EXPECT_EQ(Column("documents", "typeof(title) || ':' || title", document->Id()), QStringLiteral("text:"));
    EXPECT_EQ(Column("contents", "typeof(content) || ':' || content", document->Id()), QStringLiteral("text:"));
}

struct RoundTripRow
{
    const char* Name;
    QString Title;
    QString Text;
};

TEST_F(DocumentTest, TitleAndTextRoundTripExactly)
{
    // The rows cover blanks at either end, non-ASCII text, characters outside the basic plane, a
    // leading byte order mark and embedded U+0000. Each must come back unchanged.
    const RoundTripRow rows[] = {
        {"trailing blanks", QStringLiteral("title  "), QStringLiteral("text \r\n  ")},
        {"leading blanks", QStringLiteral("  title"), QStringLiteral("\ttext")},
        {"Japanese", QStringLiteral("買い物リスト"), QStringLiteral("牛乳\r\n卵\r\n")},
        {"surrogate pairs", QStringLiteral("\U0001F4DD memo"), QStringLiteral("\U0001F600")},
        {"leading byte order mark", QStringLiteral("\uFEFFtitle"), QStringLiteral("\uFEFFtext")},
        {"U+0000 inside and last", QStringLiteral("title"), QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0)},
    };
    for (const RoundTripRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const int id = SaveMemo(row.Title, row.Text)->Id();
        auto loaded = TDocument::FindById(id);
        EXPECT_EQ(loaded->Title(), row.Title);
        EXPECT_EQ(loaded->Content(), row.Text);
        // The editor's form, read and written without passing through UTF-16.
        EXPECT_EQ(TDocument::FindById(id)->ContentUtf8(), row.Text.toUtf8());
        // The text is extended by CR LF through the UTF-8 setter; Update must store it, and the
        // QString read must match.
        loaded->SetContentUtf8(row.Text.toUtf8() + "\r\n");
        loaded->Update();
        EXPECT_EQ(TDocument::FindById(id)->Content(), row.Text + QStringLiteral("\r\n"));
    }
}

// A text of megabytes spans thousands of pages; it is read through a memory map of the file, which
// the connection's own settings do not have, and must come back whole with those settings unchanged.
TEST_F(DocumentTest, ALargeTextIsReadWholeAndTheConnectionKeepsItsSettings)
{
    QString text;
    // The loop appends lines until the text reaches 3 << 20 = 3,145,728 UTF-16 units.
    for (int i = 0; text.size() < (3 << 20); ++i)
        text += QStringLiteral("行 %1 of a large memo\r\n").arg(i);
    const int id = SaveMemo(QStringLiteral("large"), text)->Id();
    EXPECT_EQ(TDocument::FindById(id)->ContentUtf8(), text.toUtf8());
    // After the mapped read, the connection's own mmap_size is still 0.
    EXPECT_EQ(Scalar(Memo, QStringLiteral("PRAGMA mmap_size;")), QStringLiteral("0"));
}

// Bytes that are not UTF-8, written by another program, reach the editor as SQLite converts them,
// never as they are: the editor and the highlighter count on well-formed UTF-8.
TEST_F(DocumentTest, StoredBytesThatAreNotUtf8AreReadConverted)
{
    const int id = SaveMemo(QStringLiteral("memo"), QString())->Id();
    // Stores bytes that are not valid UTF-8 directly, as another program might.
    Memo.ExecSQL(QStringLiteral("UPDATE contents SET content = CAST(X'61FF62C3' AS TEXT) WHERE id = %1;").arg(id));
    auto loaded = TDocument::FindById(id);
    const QByteArray text = loaded->ContentUtf8();
    EXPECT_TRUE(text.startsWith('a'));
    // Converting to QString and back reproduces the bytes only when they were already well-formed
    // UTF-8.
    EXPECT_EQ(QString::fromUtf8(text).toUtf8(), text) << "well-formed";
}

TEST_F(DocumentTest, SaveLoadsTheNewRowBack)
{
    TDocument document;
    document.SetTitle(QStringLiteral("flags"));
    document.SetReadOnly(true);
    document.SetDeletionProtection(true);
    document.Save();
    // Save gives the record its new id and created_at, and the flags set before saving are stored.
    EXPECT_GT(document.Id(), 0);
    EXPECT_TRUE(document.CreatedAt().isValid());
    auto loaded = TDocument::FindById(document.Id());
    EXPECT_TRUE(loaded->ReadOnly());
    EXPECT_TRUE(loaded->DeletionProtection());
    EXPECT_EQ(loaded->CreatedAt(), document.CreatedAt());
}

TEST_F(DocumentTest, UpdateOfAnUnchangedRecordWritesNothing)
{
    const int id = SaveMemo(QStringLiteral("memo"), QStringLiteral("text"))->Id();
    // Both rows are aged before a loaded, unmodified record is updated.
    AgeRows(id);
    auto loaded = TDocument::FindById(id);
    loaded->Update();
    EXPECT_EQ(Column("documents", "updated_at", id), QLatin1String(OldTime));
    EXPECT_EQ(Column("contents", "updated_at", id), QLatin1String(OldTime));

    // Setting the text it already holds does not count as a change.
    EXPECT_EQ(loaded->Content(), QStringLiteral("text"));
    // Setting the same text does not mark the text as changed, so contents is not written either.
    loaded->SetContent(QStringLiteral("text"));
    loaded->Update();
    EXPECT_EQ(Column("contents", "updated_at", id), QLatin1String(OldTime));
}

TEST_F(DocumentTest, UpdateWritesOnlyTheRowThatChanged)
{
    const int id = SaveMemo(QStringLiteral("memo"), QStringLiteral("text"))->Id();
    auto loaded = TDocument::FindById(id);

    AgeRows(id);
    // Only the title changes, so only the documents row gets a new updated_at.
    loaded->SetTitle(QStringLiteral("Memo"));
    loaded->Update();
    EXPECT_EQ(Column("documents", "title", id), QStringLiteral("Memo"));
    EXPECT_NE(Column("documents", "updated_at", id), QLatin1String(OldTime));
    EXPECT_EQ(Column("contents", "updated_at", id), QLatin1String(OldTime));

    AgeRows(id);
    // A flag change also counts as a change to the documents row.
    loaded->SetReadOnly(true);
    loaded->Update();
    EXPECT_EQ(Column("documents", "read_only", id), QStringLiteral("1"));
    EXPECT_NE(Column("documents", "updated_at", id), QLatin1String(OldTime));
}

TEST_F(DocumentTest, UpdateAfterTheTextWasSetWritesTheTextEveryTime)
{
    const int id = SaveMemo(QStringLiteral("memo"), QStringLiteral("old"))->Id();
    auto loaded = TDocument::FindById(id);
    // The text is set before aging, so the update below is the only write the stamps can show.
    loaded->SetContent(QStringLiteral("new"));

    AgeRows(id);
    loaded->Update();
    EXPECT_EQ(Column("contents", "content", id), QStringLiteral("new"));
    EXPECT_NE(Column("contents", "updated_at", id), QLatin1String(OldTime));
    // The title and flags are unchanged, so the documents row is not written.
    EXPECT_EQ(Column("documents", "updated_at", id), QLatin1String(OldTime));

    AgeRows(id);
    loaded->Update();
    // Once the text has been set, each Update writes contents again, even with nothing new typed.
    EXPECT_NE(Column("contents", "updated_at", id), QLatin1String(OldTime));
}

TEST_F(DocumentTest, ContentIsReadOnlyWhenNotCachedOrWhenItWasSet)
{
    const int id = SaveMemo(QStringLiteral("memo"), QStringLiteral("stored"))->Id();
    auto loaded = TDocument::FindById(id);
    EXPECT_EQ(loaded->Content(), QStringLiteral("stored"));

    // Cached and never set: the text is returned without reading.
    Memo.ExecSQL(QStringLiteral("UPDATE contents SET content = 'changed elsewhere' WHERE id = %1;").arg(id));
    // The loaded text is cached and was never set, so Content returns the cache without reading
    // the changed row.
    EXPECT_EQ(loaded->Content(), QStringLiteral("stored"));

    // Set since creation: every read goes to the store (the set text counts once written back).
    loaded->SetContent(QStringLiteral("typed"));
    // After SetContent, Content reads the store, so the outside change is returned rather than the
    // typed text.
    EXPECT_EQ(loaded->Content(), QStringLiteral("changed elsewhere"));

    // Empty cache: read each time.
    const int emptyId = SaveMemo(QStringLiteral("empty"), QString())->Id();
    auto empty = TDocument::FindById(emptyId);
    // An empty cached text is read from the store each time, so the later outside fill is seen.
    EXPECT_EQ(empty->Content(), QString());
    Memo.ExecSQL(QStringLiteral("UPDATE contents SET content = 'filled' WHERE id = %1;").arg(emptyId));
    EXPECT_EQ(empty->Content(), QStringLiteral("filled"));
}

TEST_F(DocumentTest, NotFoundErrorsCarryTheirMessages)
{
    const int id = SaveMemo(QStringLiteral("memo"), QStringLiteral("text"))->Id();
    auto loaded = TDocument::FindById(id);
    Memo.ExecSQL(QStringLiteral("DELETE FROM contents WHERE id = %1;").arg(id));
    // Reading the text after its contents row is gone throws, and the message carries the id.
    EXPECT_EQ(NotFoundMessage([&] { loaded->Content(); }),
              QStringLiteral("Cannot be found content. [%1]").arg(id));

    EXPECT_EQ(NotFoundMessage([] { TDocument::FindById(4242); }), QStringLiteral("Document not found. [4242]"));
    // A record that was never saved has id -1, so Update reports that id.
    EXPECT_EQ(NotFoundMessage([] { TDocument().Update(); }), QStringLiteral("Document not found. [-1]"));

    // A record that holds its text returns it even when the row is gone.
    const int holdingId = SaveMemo(QStringLiteral("holding"), QStringLiteral("kept"))->Id();
    auto holding = TDocument::FindById(holdingId);
    EXPECT_EQ(holding->Content(), QStringLiteral("kept"));
    Memo.ExecSQL(QStringLiteral("DELETE FROM contents WHERE id = %1;").arg(holdingId));
    // The text was cached and never set, so no read happens and the missing row does not matter.
    EXPECT_EQ(holding->Content(), QStringLiteral("kept"));
}

TEST_F(DocumentTest, UpdateOfADeletedMemoRaisesBeforeWriting)
{
    auto document = SaveMemo(QStringLiteral("memo"), QStringLiteral("old"));
    const int id = document->Id();
    // With the documents row gone, Update throws before it touches contents, so the old text stays
    // stored.
    Memo.ExecSQL(QStringLiteral("DELETE FROM documents WHERE id = %1;").arg(id));
    document->SetContent(QStringLiteral("new"));
    EXPECT_EQ(NotFoundMessage([&] { document->Update(); }), QStringLiteral("Document not found. [%1]").arg(id));
    EXPECT_EQ(Column("contents", "content", id), QStringLiteral("old"));
}

TEST_F(DocumentTest, RegressionUpdateRecreatesAMissingContentsRow)
{
    // A missing contents row used to swallow the text: the UPDATE changed no row and nothing
    // reported it.
    auto document = SaveMemo(QStringLiteral("memo"), QStringLiteral("old"));
    const int id = document->Id();
    Memo.ExecSQL(QStringLiteral("DELETE FROM contents WHERE id = %1;").arg(id));
    document->SetContent(QStringLiteral("typed text"));
    // Update inserts the contents row when none exists; the count of 1 shows exactly one row.
    document->Update();
    EXPECT_EQ(Column("contents", "content", id), QStringLiteral("typed text"));
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM contents;"), QStringLiteral("1"));
}

TEST_F(DocumentTest, DeleteRemovesBothRowsAndIgnoresMissingIds)
{
    auto kept = SaveMemo(QStringLiteral("kept"), QStringLiteral("k"));
    auto gone = SaveMemo(QStringLiteral("gone"), QStringLiteral("g"));
    TDocument::DeleteByIdWithContent(gone->Id());
    EXPECT_EQ(Column("documents", "id", gone->Id()), std::nullopt);
    EXPECT_EQ(Column("contents", "id", gone->Id()), std::nullopt);
    // Deleting an id that does not exist throws nothing and removes no other memo.
    EXPECT_NO_THROW(TDocument::DeleteByIdWithContent(9999));
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM documents;"), QStringLiteral("1"));
}

TEST_F(DocumentTest, AllOrderBySortOrderDescListsHighestFirst)
{
    // An empty store gives an empty list, not an error.
    EXPECT_TRUE(TDocument::AllOrderBySortOrderDesc().empty());
    auto a = SaveMemo(QStringLiteral("a"), QString());
    auto b = SaveMemo(QStringLiteral("b"), QString());
    auto c = SaveMemo(QStringLiteral("c"), QString());
    // Memo a is raised to order 10, so the list is a (10), c (3), b (2).
    a->SetSortOrder(10);
    a->Update();
    const TDocumentList list = TDocument::AllOrderBySortOrderDesc();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->Title(), QStringLiteral("a"));
    EXPECT_EQ(list[1]->Title(), QStringLiteral("c"));
    EXPECT_EQ(list[2]->Title(), QStringLiteral("b"));
    EXPECT_EQ(list[1]->Id(), c->Id());
    EXPECT_EQ(list[1]->SortOrder(), 3);
}

TEST_F(DocumentTest, StoredFlagsOtherThanOneReadAsClear)
{
    const int id = SaveMemo(QStringLiteral("memo"), QString())->Id();
    Memo.ExecSQL(
        QStringLiteral("UPDATE documents SET read_only = 2, deletion_protection = -1 WHERE id = %1;").arg(id));
    auto loaded = TDocument::FindById(id);
    EXPECT_FALSE(loaded->ReadOnly());
    EXPECT_FALSE(loaded->DeletionProtection());
    loaded->SetReadOnly(true);
    loaded->Update();
    // read_only is written as 1. deletion_protection was not changed on the record, so its stored
    // -1 stays.
    EXPECT_EQ(Column("documents", "read_only", id), QStringLiteral("1"));
    EXPECT_EQ(Column("documents", "deletion_protection", id), QStringLiteral("-1"));
}

struct CreatedAtRow
{
    const char* Name;
    const char* Stored;
    QDateTime Expected; // invalid: the text does not convert
};

TEST_F(DocumentTest, CreatedAtIsTheStoredUtcTimeWithoutZoneConversion)
{
    const QDate day(2026, 12, 15);
    // Each row holds stored text and the expected UTC time; an invalid expectation means the text
    // does not convert. Offsets are converted to UTC, so 23:30+09:00 and 09:00-05:30 both give
    // 14:30, and a fraction of .1234 seconds keeps 123 ms.
    const CreatedAtRow rows[] = {
        {"nominal: 23:30 in a zone nine hours east is stored as 14:30", "2026-12-15 14:30:00",
         QDateTime(day, QTime(14, 30), Qt::UTC)},
        {"just before midnight", "2026-12-15 23:59:59", QDateTime(day, QTime(23, 59, 59), Qt::UTC)},
        {"T between date and time", "2026-12-15T14:30:05", QDateTime(day, QTime(14, 30, 5), Qt::UTC)},
        {"fraction of a second", "2026-12-15 14:30:05.1234", QDateTime(day, QTime(14, 30, 5, 123), Qt::UTC)},
        {"no seconds", "2026-12-15 14:30", QDateTime(day, QTime(14, 30), Qt::UTC)},
        {"date only", "2026-12-15", QDateTime(day, QTime(0, 0), Qt::UTC)},
        {"Z suffix", "2026-12-15 14:30:00Z", QDateTime(day, QTime(14, 30), Qt::UTC)},
        {"zone offset converted to UTC", "2026-12-15 23:30:00+09:00", QDateTime(day, QTime(14, 30), Qt::UTC)},
        {"negative zone offset", "2026-12-15 09:00:00-05:30", QDateTime(day, QTime(14, 30), Qt::UTC)},
        {"leap day", "2024-02-29 12:00:00", QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC)},
        {"first day of the calendar", "0001-01-01 00:00:00", QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)},
        {"before 1970", "1969-12-31 23:59:59", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC)},
        {"robustness: words", "yesterday", QDateTime()},
        {"robustness: 29 February of a common year", "2026-02-29 00:00:00", QDateTime()},
        {"robustness: year 0", "0000-01-01 00:00:00", QDateTime()},
        {"robustness: empty text", "", QDateTime()},
        {"robustness: month 13", "2026-13-01 00:00:00", QDateTime()},
        {"robustness: hour 24", "2026-12-15 24:00:00", QDateTime()},
        {"robustness: trailing text", "2026-12-15 14:30:00 pm", QDateTime()},
        {"robustness: cut short", "2026-12-15 14:3", QDateTime()},
    };
    const int id = SaveMemo(QStringLiteral("memo"), QString())->Id();
    for (const CreatedAtRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Every row overwrites created_at of the same memo before it is read back.
        Memo.ExecSQL(QStringLiteral("UPDATE documents SET created_at = '%1' WHERE id = %2;")
                         .arg(QString::fromLatin1(row.Stored))
                         .arg(id));
        const QDateTime createdAt = TDocument::FindById(id)->CreatedAt();
        // The validity must match first; the value and time spec are compared only for rows that
        // convert.
        EXPECT_EQ(createdAt.isValid(), row.Expected.isValid());
        if (row.Expected.isValid()) {
            EXPECT_EQ(createdAt, row.Expected);
            EXPECT_EQ(createdAt.timeSpec(), Qt::UTC);
        }
    }
}

TEST_F(DocumentTest, CreatedAtOfANewMemoMatchesTheStoredText)
{
    auto document = SaveMemo(QStringLiteral("memo"), QString());
    // Formatted in the stored form, created_at equals the text in the row, so no zone shift took
    // place.
    EXPECT_EQ(document->CreatedAt().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              Column("documents", "created_at", document->Id()));
    EXPECT_EQ(document->CreatedAt().timeSpec(), Qt::UTC);
}

TEST_F(DocumentTest, TransactionCommitsTheWork)
{
    int id = 0;
    // Transaction runs the work and commits it, so the text is visible afterwards.
    TDataBaseCommon::Transaction([&] { id = SaveMemo(QStringLiteral("memo"), QStringLiteral("text"))->Id(); });
    EXPECT_EQ(Column("contents", "content", id), QStringLiteral("text"));
    // A nonzero autocommit means no transaction is left open on the connection.
    EXPECT_TRUE(sqlite3_get_autocommit(Memo.Handle()));
}

// A test-only exception type, so the check below sees exactly what the work threw.
class WorkFailed : public std::runtime_error
{
public:
    WorkFailed() : std::runtime_error("work failed") {}
};

TEST_F(DocumentTest, TransactionRollsBackAndRethrowsTheSameException)
{
    auto existing = SaveMemo(QStringLiteral("existing"), QStringLiteral("before"));
    // The addresses of the thrown and the caught objects are compared to show that Transaction
    // rethrows the same object.
    const void* thrown = nullptr;
    const void* caught = nullptr;
    try {
        TDataBaseCommon::Transaction([&] {
            SaveMemo(QStringLiteral("new"), QStringLiteral("new text"));
            existing->SetContent(QStringLiteral("after"));
            existing->Update();
            try {
                throw WorkFailed();
            } catch (const WorkFailed& error) {
                thrown = &error;
                throw;
            }
        });
    } catch (const WorkFailed& error) {
        caught = &error;
    }
    // The very object thrown by the work arrives, not a copy or a sliced base.
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught, thrown);
    // One row in each table means the new memo was rolled back, and the existing text is back to
    // its value before the work.
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM documents;"), QStringLiteral("1"));
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM contents;"), QStringLiteral("1"));
    EXPECT_EQ(Column("contents", "content", existing->Id()), QStringLiteral("before"));

    // No transaction was left open: the next one starts and commits.
    EXPECT_TRUE(sqlite3_get_autocommit(Memo.Handle()));
    EXPECT_NO_THROW(TDataBaseCommon::Transaction([&] { SaveMemo(QStringLiteral("later"), QString()); }));
}

TEST_F(DocumentTest, TransactionRethrowsDatabaseErrorsWithTheirMessage)
{
    try {
        // The empty record is saved and then FindById(777) throws. The whole work rolls back, so
        // no documents row remains.
        TDataBaseCommon::Transaction([] {
            TDocument document;
            document.Save();
            TDocument::FindById(777);
        });
        FAIL() << "the work's error was swallowed";
    } catch (const ERecordNotFoundException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Document not found. [777]"));
    }
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM documents;"), QStringLiteral("0"));
}

TEST_F(DocumentTest, OperationsWithoutAnOpenMemoDatabaseRaise)
{
    // Without a memo connection, listing, saving and even starting a transaction with empty work
    // throw EDatabaseError.
    MemoConnection = nullptr;
    EXPECT_THROW(TDocument::AllOrderBySortOrderDesc(), EDatabaseError);
    EXPECT_THROW(TDocument().Save(), EDatabaseError);
    EXPECT_THROW(TDataBaseCommon::Transaction([] {}), EDatabaseError);
}

} // namespace
