// SPDX-License-Identifier: MIT
#include "storage/MHistory.h"

#include "storage/MTrash.h"

#include <QScopeGuard>

QString THistory::FileName()
{
    return QStringLiteral("memo-history.db");
}

void THistory::Attach(TSqlConnection& connection, const QString& file)
{
    // Attaching twice under one schema name would fail, so an attached file is kept as it is and
    // its tables are not created again.
    if (Attached(connection))
        return;
    {
        TSqlStatement attach(connection, "ATTACH DATABASE :File AS history;");
        attach.Bind(":File", file);
        attach.Execute();
    }
    // From here on a throw detaches the file again, so a failed Attach leaves the connection
    // without it; an error of the DETACH itself is swallowed so the first exception is the one
    // that propagates.
    auto detach = qScopeGuard([&connection] {
        try {
            connection.ExecSQL(QStringLiteral("DETACH DATABASE history;"));
        } catch (const EDatabaseError&) {
        }
    });
    // Both files in the rollback-journal mode with full syncs: the condition for SQLite to commit
    // a transaction over both atomically.
    connection.ExecSQL(QStringLiteral("PRAGMA history.journal_mode = DELETE;"
                                      "PRAGMA history.synchronous = FULL;"
                                      "CREATE TABLE IF NOT EXISTS history.store (key TEXT PRIMARY KEY, value TEXT NOT NULL);"));
    connection.ExecSQL(TTrash::GetSqlForCreateTable());
    detach.dismiss();
}

bool THistory::Attached(TSqlConnection& connection)
{
    TSqlStatement query(connection, "SELECT 1 FROM pragma_database_list WHERE name = 'history';");
    return query.Step();
}

QUuid THistory::StoreId(TSqlConnection& connection)
{
    {
        // The key is the primary key, so this insert is ignored once a StoreId row exists: a new
        // UUID is made on each call, but only the first is stored and every later call reads that
        // one back.
        TSqlStatement insert(connection, "INSERT OR IGNORE INTO history.store(key, value) VALUES('StoreId', :Value);");
        insert.Bind(":Value", QUuid::createUuid().toString(QUuid::WithoutBraces));
        insert.Execute();
    }
    TSqlStatement query(connection, "SELECT value FROM history.store WHERE key = 'StoreId';");
    if (!query.Step())
        throw EDatabaseError(QStringLiteral("The store identity cannot be read."));
    const QUuid id = QUuid::fromString(query.ColumnText(0));
    // QUuid::fromString gives a null id for text it cannot parse.
    if (id.isNull())
        throw EDatabaseError(QStringLiteral("The store identity is damaged."));
    return id;
}
