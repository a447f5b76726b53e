// SPDX-License-Identifier: MIT
#include "storage/MTrash.h"


#include <optional>

namespace {

// The integer of the first row of Sql with Name bound to Value (none when Name is null); nullopt
// without a row or for a NULL.
std::optional<qint64> OptionalInt(TSqlConnection& connection, const char* sql, const char* name = nullptr, qint64 value = 0)
{
    TSqlStatement query(connection, sql);
    if (name)
        query.BindInt64(name, value);
    // Only the first column of the first row is read. MAX over no rows gives one NULL row, which
    // also yields nullopt.
    if (!query.Step() || query.ColumnIsNull(0))
        return std::nullopt;
    return query.ColumnInt64(0);
}

} // namespace

QString TTrash::GetSqlForCreateTable()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS history.trash (trash_id INTEGER PRIMARY KEY AUTOINCREMENT, memo_id INTEGER NOT "
        "NULL, title TEXT NOT NULL, content TEXT NOT NULL, size INTEGER NOT NULL, sort_order INTEGER NOT NULL, "
        "read_only INTEGER NOT NULL, deletion_protection INTEGER NOT NULL, created_at TIMESTAMP NOT NULL, above_id "
        "INTEGER, below_id INTEGER, deleted_at TIMESTAMP NOT NULL);");
}

QString TTrash::TimeText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool TTrash::MoveToTrash(int id, const QDateTime& now)
{
    TSqlConnection& connection = OpenMemoConnection();
    // The neighbours are the memos shown just above (the next higher sort order) and below it.
    TSqlStatement insert(
        connection,
        "INSERT INTO history.trash(memo_id, title, content, size, sort_order, read_only, deletion_protection, "
        "created_at, above_id, below_id, deleted_at) "
        "SELECT d.id, d.title, COALESCE(c.content, ''), COALESCE(length(CAST(c.content AS BLOB)), 0), d.sort_order, "
        "d.read_only, d.deletion_protection, d.created_at, "
        "(SELECT n.id FROM main.documents n WHERE n.sort_order > d.sort_order ORDER BY n.sort_order ASC LIMIT 1), "
        "(SELECT n.id FROM main.documents n WHERE n.sort_order < d.sort_order ORDER BY n.sort_order DESC LIMIT 1), "
        ":DeletedAt FROM main.documents d LEFT JOIN main.contents c ON c.id = d.id WHERE d.id = :Id;");
    // Stored as UTC text of fixed width, so text comparison and ORDER BY on deleted_at follow time
    // order.
    insert.Bind(":DeletedAt", TimeText(now));
    insert.Bind(":Id", id);
    insert.Execute();
    // Changes is the row count of this INSERT: 0 when no memo has the id, so false means nothing
    // was copied.
    return connection.Changes() > 0;
}

std::vector<TTrashEntry> TTrash::All()
{
    TSqlStatement query(OpenMemoConnection(),
                        "SELECT trash_id, memo_id, title, size, deleted_at FROM history.trash "
                        "ORDER BY deleted_at DESC, trash_id DESC;");
    std::vector<TTrashEntry> entries;
    while (query.Step()) {
        TTrashEntry entry;
        entry.TrashId = query.ColumnInt64(0);
        entry.MemoId = query.ColumnInt(1);
        entry.Title = query.ColumnText(2);
        entry.Size = query.ColumnInt64(3);
        entry.DeletedAt = QDateTime::fromString(query.ColumnText(4), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The text carries no zone; marking it UTC matches how TimeText wrote it.
        entry.DeletedAt.setTimeSpec(Qt::UTC);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Puts the memo back beside its old neighbours, trying the one above first, then the one below.
// Otherwise it goes at the largest sort order plus 1, or 1 when there are no memos. Returns the id
// the memo received.
int TTrash::Restore(qint64 trashId)
{
    TSqlConnection& connection = OpenMemoConnection();
    int memoId = 0;
    std::optional<qint64> aboveId, belowId;
    {
        TSqlStatement query(connection, "SELECT memo_id, above_id, below_id FROM history.trash WHERE trash_id = :TrashId;");
        query.BindInt64(":TrashId", trashId);
        // A missing trash id throws ERecordNotFoundException before anything is changed.
        if (!query.Step())
            throw ERecordNotFoundException(QStringLiteral("Deleted memo not found. [%1]").arg(trashId));
        memoId = query.ColumnInt(0);
        if (!query.ColumnIsNull(1))
            aboveId = query.ColumnInt64(1);
        if (!query.ColumnIsNull(2))
            belowId = query.ColumnInt64(2);
    }

    // The sort order of the memo that is to stand just below the restored one, if any.
    const char* sortOf = "SELECT sort_order FROM main.documents WHERE id = :Id;";
    std::optional<qint64> above = aboveId ? OptionalInt(connection, sortOf, ":Id", *aboveId) : std::nullopt;
    // The memo below is looked up only when no memo above is found; a neighbour that no longer
    // exists counts as absent.
    std::optional<qint64> below = !above && belowId ? OptionalInt(connection, sortOf, ":Id", *belowId) : std::nullopt;
    std::optional<qint64> lower;
    qint64 sortOrder = 0;
    if (above) {
        lower = OptionalInt(connection, "SELECT MAX(sort_order) FROM main.documents WHERE sort_order < :Sort;", ":Sort", *above);
        // Example: the memo above has sort order 10. If the next lower is 9, sortOrder becomes 10
        // and the shift moves 10 and up by one. If it is 7, 8 is free and nothing moves. With
        // nothing lower, 9 is used.
        sortOrder = lower ? *lower + 1 : *above - 1;
    } else if (below) {
        lower = below;
        // Example: a memo below at 5 gives 6, and any memo at 6 or higher is moved up one.
        sortOrder = *below + 1;
    } else {
        lower = OptionalInt(connection, "SELECT MAX(sort_order) FROM main.documents;");
        sortOrder = lower ? *lower + 1 : 1;
    }
    // Room for it when the memos on either side have consecutive sort orders.
    if (lower && OptionalInt(connection, "SELECT 1 FROM main.documents WHERE sort_order = :Sort;", ":Sort", *lower + 1)) {
        // Every memo above Lower moves up one, which frees Lower + 1 for the restored memo.
        TSqlStatement shift(connection, "UPDATE main.documents SET sort_order = sort_order + 1 WHERE sort_order > :Sort;");
        shift.BindInt64(":Sort", *lower);
        shift.Execute();
    }

    // The old id is reused when it is free; otherwise SQLite assigns a new one, read back through
    // LastInsertRowId.
    const bool idFree = !OptionalInt(connection, "SELECT 1 FROM main.documents WHERE id = :Id;", ":Id", memoId);
    {
        TSqlStatement insert(connection,
                             idFree ? "INSERT INTO main.documents(id, title, sort_order, read_only, deletion_protection, "
                                      "created_at) SELECT memo_id, title, :SortOrder, read_only, deletion_protection, "
                                      "created_at FROM history.trash WHERE trash_id = :TrashId;"
                                    : "INSERT INTO main.documents(title, sort_order, read_only, deletion_protection, "
                                      "created_at) SELECT title, :SortOrder, read_only, deletion_protection, created_at "
                                      "FROM history.trash WHERE trash_id = :TrashId;");
        insert.BindInt64(":SortOrder", sortOrder);
        insert.BindInt64(":TrashId", trashId);
        insert.Execute();
    }
    const int restoredId = idFree ? memoId : int(connection.LastInsertRowId());
    {
        // A contents row left behind under the id (another program's doing) gives way.
        TSqlStatement insert(connection, "INSERT OR REPLACE INTO main.contents(id, content) "
                                         "SELECT :Id, content FROM history.trash WHERE trash_id = :TrashId;");
        insert.Bind(":Id", restoredId);
        insert.BindInt64(":TrashId", trashId);
        insert.Execute();
    }
    // The trash row is removed last, after both inserts have read from it.
    TSqlStatement remove(connection, "DELETE FROM history.trash WHERE trash_id = :TrashId;");
    remove.BindInt64(":TrashId", trashId);
    remove.Execute();
    return restoredId;
}

void TTrash::Remove(qint64 trashId)
{
    TSqlStatement remove(OpenMemoConnection(), "DELETE FROM history.trash WHERE trash_id = :TrashId;");
    remove.BindInt64(":TrashId", trashId);
    remove.Execute();
}

void TTrash::Empty()
{
    // Removes every entry at once; main.documents is left as it is.
    OpenMemoConnection().ExecSQL(QStringLiteral("DELETE FROM history.trash;"));
}

int TTrash::PurgeDeletedBefore(const QDateTime& limit)
{
    TSqlConnection& connection = OpenMemoConnection();
    // Deletes the entries whose deleted_at text sorts before Limit in UTC; Changes then gives how
    // many were removed.
    TSqlStatement remove(connection, "DELETE FROM history.trash WHERE deleted_at < :Limit;");
    remove.Bind(":Limit", TimeText(limit));
    remove.Execute();
    return connection.Changes();
}

bool TTrash::Contains(int memoId)
{
    // True when any trash entry, of possibly several, came from this memo id.
    TSqlStatement query(OpenMemoConnection(), "SELECT 1 FROM history.trash WHERE memo_id = :MemoId;");
    query.Bind(":MemoId", memoId);
    return query.Step();
}
