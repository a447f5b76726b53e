// SPDX-License-Identifier: MIT
#include "storage/MMemoReader.h"

#include <sqlite3.h>

#include <limits>

TMemoReader::TMemoReader(const QString& file) : FFile(file)
{
    FConnection.SetDataBase(file);
    FConnection.ConnectReadOnly();
    // A file that is not a database fails here, at its first read.
    TSqlStatement tables(FConnection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                      "name IN ('documents', 'contents');");
    if (!tables.Step() || tables.ColumnInt(0) != 2)
        throw EDatabaseError(QStringLiteral("\"%1\" is not a memo store: it has no tables documents and contents.").arg(file));
}

void TMemoReader::ForEachContent(TOrder order, const std::function<bool(int id, std::string_view text)>& visit)
{
    ForEachContent(order, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), visit);
}

std::pair<int, int> TMemoReader::IdRange()
{
    TSqlStatement range(FConnection, "SELECT MIN(id), MAX(id), COUNT(*) FROM contents;");
    if (!range.Step() || range.ColumnInt(2) == 0)
        return {0, -1};
    return {range.ColumnInt(0), range.ColumnInt(1)};
}

void TMemoReader::ForEachContent(TOrder order, int first, int last,
                                 const std::function<bool(int id, std::string_view text)>& visit)
{
    // contents is walked in the order of its rowid, a batch of rows per statement; the documents
    // row of each is looked up by its primary key, so a text is listed only for a memo that exists.
    const bool ascending = order == TOrder::IdAscending;
    const char* sql = ascending
                          ? "SELECT contents.id, contents.content FROM contents WHERE contents.id > :After AND contents.id <= :Last "
                            "AND EXISTS (SELECT 1 FROM documents WHERE documents.id = contents.id) ORDER BY contents.id LIMIT 256;"
                          : "SELECT contents.id, contents.content FROM contents WHERE contents.id < :After AND contents.id >= :Last "
                            "AND EXISTS (SELECT 1 FROM documents WHERE documents.id = contents.id) ORDER BY contents.id DESC LIMIT 256;";
    TSqlStatement rows(FConnection, sql);
    sqlite3_int64 after = ascending ? sqlite3_int64(first) - 1 : sqlite3_int64(last) + 1;
    rows.Bind(":Last", ascending ? last : first);
    for (;;) {
        rows.Reset();
        rows.BindInt64(":After", after);
        bool any = false;
        while (rows.Step()) {
            any = true;
            after = sqlite3_column_int64(rows.Handle(), 0);
            int bytes = 0;
            const unsigned char* text = rows.ColumnUtf8(1, bytes);
            const std::string_view view(text ? reinterpret_cast<const char*>(text) : "", size_t(bytes));
            if (!visit(int(after), view)) {
                rows.Reset();
                return;
            }
        }
        if (!any)
            return;
    }
}
