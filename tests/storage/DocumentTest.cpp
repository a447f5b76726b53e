// SPDX-License-Identifier: MIT
// The memo store: saving, loading, updating and deleting memos, the text's loading rules,
// transactions, and the conversion of created_at.
#include "StorageFixture.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

constexpr const char* OldTime = "2000-01-01 00:00:00";

class DocumentTest : public StorageFixture
{
protected:
    std::unique_ptr<TDocument> SaveMemo(const QString& Title, const QString& Text)
    {
        auto Document = std::make_unique<TDocument>();
        Document->SetTitle(Title);
        Document->SetContent(Text);
        Document->Save();
        return Document;
    }

    std::optional<QString> Column(const char* Table, const char* Name, int Id)
    {
        return Scalar(Memo, QStringLiteral("SELECT %1 FROM %2 WHERE id = %3;")
                                .arg(QLatin1String(Name), QLatin1String(Table))
                                .arg(Id));
    }

    // Sets both updated_at columns of a memo to an old time, so any write shows.
    void AgeRows(int Id)
    {
        Memo.ExecSQL(QStringLiteral("UPDATE documents SET updated_at = '%1' WHERE id = %2;"
                                    "UPDATE contents SET updated_at = '%1' WHERE id = %2;")
                         .arg(QLatin1String(OldTime))
                         .arg(Id));
    }

    template <typename Action> QString NotFoundMessage(Action&& Run)
    {
        try {
            Run();
        } catch (const ERecordNotFoundException& Error) {
            return Error.Message();
        }
        return QStringLiteral("<nothing raised>");
    }
};

TEST_F(DocumentTest, NewRecordHasDesignedInitialState)
{
    const TDocument Document;
    EXPECT_EQ(Document.Id(), -1);
    EXPECT_TRUE(Document.Title().isEmpty());
    EXPECT_EQ(Document.SortOrder(), 0);
    EXPECT_FALSE(Document.ReadOnly());
    EXPECT_FALSE(Document.DeletionProtection());
    EXPECT_FALSE(Document.CreatedAt().isValid());
}

TEST_F(DocumentTest, SaveGivesTheLargestSortOrderPlusOne)
{
    auto First = SaveMemo(QStringLiteral("first"), QStringLiteral("a"));
    auto Second = SaveMemo(QStringLiteral("second"), QStringLiteral("b"));
    EXPECT_EQ(First->SortOrder(), 1);
    EXPECT_EQ(Second->SortOrder(), 2);

    // The record's own sort order is not used as input.
    TDocument Third;
    Third.SetSortOrder(100);
    Third.Save();
    EXPECT_EQ(Third.SortOrder(), 3);

    TDocument::DeleteByIdWithContent(Third.Id());
    First->SetSortOrder(7);
    First->Update();
    EXPECT_EQ(SaveMemo(QStringLiteral("fourth"), QString())->SortOrder(), 8);
}

TEST_F(DocumentTest, IdsAreNeverReused)
{
    auto First = SaveMemo(QStringLiteral("first"), QString());
    auto Second = SaveMemo(QStringLiteral("second"), QString());
    EXPECT_EQ(Second->Id(), First->Id() + 1);
    TDocument::DeleteByIdWithContent(Second->Id());
    EXPECT_EQ(SaveMemo(QStringLiteral("third"), QString())->Id(), Second->Id() + 1);
}

TEST_F(DocumentTest, SaveStoresEmptyTextsAsTextNotNull)
{
    auto Document = SaveMemo(QString(), QString());
    EXPECT_EQ(Column("documents", "typeof(title) || ':' || title", Document->Id()), QStringLiteral("text:"));
    EXPECT_EQ(Column("contents", "typeof(content) || ':' || content", Document->Id()), QStringLiteral("text:"));
}

struct RoundTripRow
{
    const char* Name;
    QString Title;
    QString Text;
};

TEST_F(DocumentTest, TitleAndTextRoundTripExactly)
{
    const RoundTripRow Rows[] = {
        {"trailing blanks", QStringLiteral("title  "), QStringLiteral("text \r\n  ")},
        {"leading blanks", QStringLiteral("  title"), QStringLiteral("\ttext")},
        {"Japanese", QStringLiteral("買い物リスト"), QStringLiteral("牛乳\r\n卵\r\n")},
        {"surrogate pairs", QStringLiteral("\U0001F4DD memo"), QStringLiteral("\U0001F600")},
        {"leading byte order mark", QStringLiteral("\uFEFFtitle"), QStringLiteral("\uFEFFtext")},
    };
    for (const RoundTripRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        const int Id = SaveMemo(Row.Title, Row.Text)->Id();
        auto Loaded = TDocument::FindById(Id);
        EXPECT_EQ(Loaded->Title(), Row.Title);
        EXPECT_EQ(Loaded->Content(), Row.Text);
    }
}

TEST_F(DocumentTest, SaveLoadsTheNewRowBack)
{
    TDocument Document;
    Document.SetTitle(QStringLiteral("flags"));
    Document.SetReadOnly(true);
    Document.SetDeletionProtection(true);
    Document.Save();
    EXPECT_GT(Document.Id(), 0);
    EXPECT_TRUE(Document.CreatedAt().isValid());
    auto Loaded = TDocument::FindById(Document.Id());
    EXPECT_TRUE(Loaded->ReadOnly());
    EXPECT_TRUE(Loaded->DeletionProtection());
    EXPECT_EQ(Loaded->CreatedAt(), Document.CreatedAt());
}

TEST_F(DocumentTest, UpdateOfAnUnchangedRecordWritesNothing)
{
    const int Id = SaveMemo(QStringLiteral("memo"), QStringLiteral("text"))->Id();
    AgeRows(Id);
    auto Loaded = TDocument::FindById(Id);
    Loaded->Update();
    EXPECT_EQ(Column("documents", "updated_at", Id), QLatin1String(OldTime));
    EXPECT_EQ(Column("contents", "updated_at", Id), QLatin1String(OldTime));

    // Setting the text it already holds does not count as a change.
    EXPECT_EQ(Loaded->Content(), QStringLiteral("text"));
    Loaded->SetContent(QStringLiteral("text"));
    Loaded->Update();
    EXPECT_EQ(Column("contents", "updated_at", Id), QLatin1String(OldTime));
}

TEST_F(DocumentTest, UpdateWritesOnlyTheRowThatChanged)
{
    const int Id = SaveMemo(QStringLiteral("memo"), QStringLiteral("text"))->Id();
    auto Loaded = TDocument::FindById(Id);

    AgeRows(Id);
    Loaded->SetTitle(QStringLiteral("Memo"));
    Loaded->Update();
    EXPECT_EQ(Column("documents", "title", Id), QStringLiteral("Memo"));
    EXPECT_NE(Column("documents", "updated_at", Id), QLatin1String(OldTime));
    EXPECT_EQ(Column("contents", "updated_at", Id), QLatin1String(OldTime));

    AgeRows(Id);
    Loaded->SetReadOnly(true);
    Loaded->Update();
    EXPECT_EQ(Column("documents", "read_only", Id), QStringLiteral("1"));
    EXPECT_NE(Column("documents", "updated_at", Id), QLatin1String(OldTime));
}

TEST_F(DocumentTest, UpdateAfterTheTextWasSetWritesTheTextEveryTime)
{
    const int Id = SaveMemo(QStringLiteral("memo"), QStringLiteral("old"))->Id();
    auto Loaded = TDocument::FindById(Id);
    Loaded->SetContent(QStringLiteral("new"));

    AgeRows(Id);
    Loaded->Update();
    EXPECT_EQ(Column("contents", "content", Id), QStringLiteral("new"));
    EXPECT_NE(Column("contents", "updated_at", Id), QLatin1String(OldTime));
    EXPECT_EQ(Column("documents", "updated_at", Id), QLatin1String(OldTime));

    AgeRows(Id);
    Loaded->Update();
    EXPECT_NE(Column("contents", "updated_at", Id), QLatin1String(OldTime));
}

TEST_F(DocumentTest, ContentIsReadOnlyWhenNotCachedOrWhenItWasSet)
{
    const int Id = SaveMemo(QStringLiteral("memo"), QStringLiteral("stored"))->Id();
    auto Loaded = TDocument::FindById(Id);
    EXPECT_EQ(Loaded->Content(), QStringLiteral("stored"));

    // Cached and never set: the text is returned without reading.
    Memo.ExecSQL(QStringLiteral("UPDATE contents SET content = 'changed elsewhere' WHERE id = %1;").arg(Id));
    EXPECT_EQ(Loaded->Content(), QStringLiteral("stored"));

    // Set since creation: every read goes to the store (the set text counts once written back).
    Loaded->SetContent(QStringLiteral("typed"));
    EXPECT_EQ(Loaded->Content(), QStringLiteral("changed elsewhere"));

    // Empty cache: read each time.
    const int EmptyId = SaveMemo(QStringLiteral("empty"), QString())->Id();
    auto Empty = TDocument::FindById(EmptyId);
    EXPECT_EQ(Empty->Content(), QString());
    Memo.ExecSQL(QStringLiteral("UPDATE contents SET content = 'filled' WHERE id = %1;").arg(EmptyId));
    EXPECT_EQ(Empty->Content(), QStringLiteral("filled"));
}

TEST_F(DocumentTest, NotFoundErrorsCarryTheirMessages)
{
    const int Id = SaveMemo(QStringLiteral("memo"), QStringLiteral("text"))->Id();
    auto Loaded = TDocument::FindById(Id);
    Memo.ExecSQL(QStringLiteral("DELETE FROM contents WHERE id = %1;").arg(Id));
    EXPECT_EQ(NotFoundMessage([&] { Loaded->Content(); }),
              QStringLiteral("Cannot be found content. [%1]").arg(Id));

    EXPECT_EQ(NotFoundMessage([] { TDocument::FindById(4242); }), QStringLiteral("Document not found. [4242]"));
    EXPECT_EQ(NotFoundMessage([] { TDocument().Update(); }), QStringLiteral("Document not found. [-1]"));

    // A record that holds its text returns it even when the row is gone.
    const int HoldingId = SaveMemo(QStringLiteral("holding"), QStringLiteral("kept"))->Id();
    auto Holding = TDocument::FindById(HoldingId);
    EXPECT_EQ(Holding->Content(), QStringLiteral("kept"));
    Memo.ExecSQL(QStringLiteral("DELETE FROM contents WHERE id = %1;").arg(HoldingId));
    EXPECT_EQ(Holding->Content(), QStringLiteral("kept"));
}

TEST_F(DocumentTest, UpdateOfADeletedMemoRaisesBeforeWriting)
{
    auto Document = SaveMemo(QStringLiteral("memo"), QStringLiteral("old"));
    const int Id = Document->Id();
    Memo.ExecSQL(QStringLiteral("DELETE FROM documents WHERE id = %1;").arg(Id));
    Document->SetContent(QStringLiteral("new"));
    EXPECT_EQ(NotFoundMessage([&] { Document->Update(); }), QStringLiteral("Document not found. [%1]").arg(Id));
    EXPECT_EQ(Column("contents", "content", Id), QStringLiteral("old"));
}

TEST_F(DocumentTest, RegressionUpdateRecreatesAMissingContentsRow)
{
    // A missing contents row used to swallow the text: the UPDATE changed no row and nothing
    // reported it.
    auto Document = SaveMemo(QStringLiteral("memo"), QStringLiteral("old"));
    const int Id = Document->Id();
    Memo.ExecSQL(QStringLiteral("DELETE FROM contents WHERE id = %1;").arg(Id));
    Document->SetContent(QStringLiteral("typed text"));
    Document->Update();
    EXPECT_EQ(Column("contents", "content", Id), QStringLiteral("typed text"));
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM contents;"), QStringLiteral("1"));
}

TEST_F(DocumentTest, DeleteRemovesBothRowsAndIgnoresMissingIds)
{
    auto Kept = SaveMemo(QStringLiteral("kept"), QStringLiteral("k"));
    auto Gone = SaveMemo(QStringLiteral("gone"), QStringLiteral("g"));
    TDocument::DeleteByIdWithContent(Gone->Id());
    EXPECT_EQ(Column("documents", "id", Gone->Id()), std::nullopt);
    EXPECT_EQ(Column("contents", "id", Gone->Id()), std::nullopt);
    EXPECT_NO_THROW(TDocument::DeleteByIdWithContent(9999));
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM documents;"), QStringLiteral("1"));
}

TEST_F(DocumentTest, AllOrderBySortOrderDescListsHighestFirst)
{
    EXPECT_TRUE(TDocument::AllOrderBySortOrderDesc().empty());
    auto A = SaveMemo(QStringLiteral("a"), QString());
    auto B = SaveMemo(QStringLiteral("b"), QString());
    auto C = SaveMemo(QStringLiteral("c"), QString());
    A->SetSortOrder(10);
    A->Update();
    const TDocumentList List = TDocument::AllOrderBySortOrderDesc();
    ASSERT_EQ(List.size(), 3u);
    EXPECT_EQ(List[0]->Title(), QStringLiteral("a"));
    EXPECT_EQ(List[1]->Title(), QStringLiteral("c"));
    EXPECT_EQ(List[2]->Title(), QStringLiteral("b"));
    EXPECT_EQ(List[1]->Id(), C->Id());
    EXPECT_EQ(List[1]->SortOrder(), 3);
}

TEST_F(DocumentTest, StoredFlagsOtherThanOneReadAsClear)
{
    const int Id = SaveMemo(QStringLiteral("memo"), QString())->Id();
    Memo.ExecSQL(
        QStringLiteral("UPDATE documents SET read_only = 2, deletion_protection = -1 WHERE id = %1;").arg(Id));
    auto Loaded = TDocument::FindById(Id);
    EXPECT_FALSE(Loaded->ReadOnly());
    EXPECT_FALSE(Loaded->DeletionProtection());
    Loaded->SetReadOnly(true);
    Loaded->Update();
    EXPECT_EQ(Column("documents", "read_only", Id), QStringLiteral("1"));
    EXPECT_EQ(Column("documents", "deletion_protection", Id), QStringLiteral("-1"));
}

struct CreatedAtRow
{
    const char* Name;
    const char* Stored;
    QDateTime Expected; // invalid: the text does not convert
};

TEST_F(DocumentTest, CreatedAtIsTheStoredUtcTimeWithoutZoneConversion)
{
    const QDate Day(2026, 12, 15);
    const CreatedAtRow Rows[] = {
        {"nominal: 23:30 in a zone nine hours east is stored as 14:30", "2026-12-15 14:30:00",
         QDateTime(Day, QTime(14, 30), Qt::UTC)},
        {"just before midnight", "2026-12-15 23:59:59", QDateTime(Day, QTime(23, 59, 59), Qt::UTC)},
        {"T between date and time", "2026-12-15T14:30:05", QDateTime(Day, QTime(14, 30, 5), Qt::UTC)},
        {"fraction of a second", "2026-12-15 14:30:05.1234", QDateTime(Day, QTime(14, 30, 5, 123), Qt::UTC)},
        {"no seconds", "2026-12-15 14:30", QDateTime(Day, QTime(14, 30), Qt::UTC)},
        {"date only", "2026-12-15", QDateTime(Day, QTime(0, 0), Qt::UTC)},
        {"Z suffix", "2026-12-15 14:30:00Z", QDateTime(Day, QTime(14, 30), Qt::UTC)},
        {"zone offset converted to UTC", "2026-12-15 23:30:00+09:00", QDateTime(Day, QTime(14, 30), Qt::UTC)},
        {"negative zone offset", "2026-12-15 09:00:00-05:30", QDateTime(Day, QTime(14, 30), Qt::UTC)},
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
    const int Id = SaveMemo(QStringLiteral("memo"), QString())->Id();
    for (const CreatedAtRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        Memo.ExecSQL(QStringLiteral("UPDATE documents SET created_at = '%1' WHERE id = %2;")
                         .arg(QString::fromLatin1(Row.Stored))
                         .arg(Id));
        const QDateTime CreatedAt = TDocument::FindById(Id)->CreatedAt();
        EXPECT_EQ(CreatedAt.isValid(), Row.Expected.isValid());
        if (Row.Expected.isValid()) {
            EXPECT_EQ(CreatedAt, Row.Expected);
            EXPECT_EQ(CreatedAt.timeSpec(), Qt::UTC);
        }
    }
}

TEST_F(DocumentTest, CreatedAtOfANewMemoMatchesTheStoredText)
{
    auto Document = SaveMemo(QStringLiteral("memo"), QString());
    EXPECT_EQ(Document->CreatedAt().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              Column("documents", "created_at", Document->Id()));
    EXPECT_EQ(Document->CreatedAt().timeSpec(), Qt::UTC);
}

TEST_F(DocumentTest, TransactionCommitsTheWork)
{
    int Id = 0;
    TDataBaseCommon::Transaction([&] { Id = SaveMemo(QStringLiteral("memo"), QStringLiteral("text"))->Id(); });
    EXPECT_EQ(Column("contents", "content", Id), QStringLiteral("text"));
    EXPECT_TRUE(sqlite3_get_autocommit(Memo.Handle()));
}

class WorkFailed : public std::runtime_error
{
public:
    WorkFailed() : std::runtime_error("work failed") {}
};

TEST_F(DocumentTest, TransactionRollsBackAndRethrowsTheSameException)
{
    auto Existing = SaveMemo(QStringLiteral("existing"), QStringLiteral("before"));
    const void* Thrown = nullptr;
    const void* Caught = nullptr;
    try {
        TDataBaseCommon::Transaction([&] {
            SaveMemo(QStringLiteral("new"), QStringLiteral("new text"));
            Existing->SetContent(QStringLiteral("after"));
            Existing->Update();
            try {
                throw WorkFailed();
            } catch (const WorkFailed& Error) {
                Thrown = &Error;
                throw;
            }
        });
    } catch (const WorkFailed& Error) {
        Caught = &Error;
    }
    // The very object thrown by the work arrives, not a copy or a sliced base.
    ASSERT_NE(Caught, nullptr);
    EXPECT_EQ(Caught, Thrown);
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM documents;"), QStringLiteral("1"));
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM contents;"), QStringLiteral("1"));
    EXPECT_EQ(Column("contents", "content", Existing->Id()), QStringLiteral("before"));

    // No transaction was left open: the next one starts and commits.
    EXPECT_TRUE(sqlite3_get_autocommit(Memo.Handle()));
    EXPECT_NO_THROW(TDataBaseCommon::Transaction([&] { SaveMemo(QStringLiteral("later"), QString()); }));
}

TEST_F(DocumentTest, TransactionRethrowsDatabaseErrorsWithTheirMessage)
{
    try {
        TDataBaseCommon::Transaction([] {
            TDocument Document;
            Document.Save();
            TDocument::FindById(777);
        });
        FAIL() << "the work's error was swallowed";
    } catch (const ERecordNotFoundException& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Document not found. [777]"));
    }
    EXPECT_EQ(Scalar(Memo, "SELECT COUNT(*) FROM documents;"), QStringLiteral("0"));
}

TEST_F(DocumentTest, OperationsWithoutAnOpenMemoDatabaseRaise)
{
    MemoConnection = nullptr;
    EXPECT_THROW(TDocument::AllOrderBySortOrderDesc(), EDatabaseError);
    EXPECT_THROW(TDocument().Save(), EDatabaseError);
    EXPECT_THROW(TDataBaseCommon::Transaction([] {}), EDatabaseError);
}

} // namespace
