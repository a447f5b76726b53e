// SPDX-License-Identifier: MIT
#include "storage/MStores.h"

#include "storage/MDocument.h"
#include "storage/MSchema.h"
#include "storage/MSettings.h"

#include <QScopeGuard>

#include <sqlite3.h>

namespace {

// Connects Connection to File and runs the table statements; a failure closes it again.
void OpenWithTables(TSqlConnection& connection, const QString& file, std::initializer_list<QString> tables)
{
    // A connection that is already open, on this file or another, is closed first, so one object
    // can be reopened on a new file.
    if (connection.Connected())
        connection.Disconnect();
    connection.SetDataBase(file);
    connection.Connect();
    // From here on, a failing table statement disconnects again. An error from that Disconnect is
    // swallowed so that the statement's error is the one that propagates.
    auto closeAgain = qScopeGuard([&connection] {
        try {
            connection.Disconnect();
        } catch (const EDatabaseError&) {
        }
    });
    for (const QString& sql : tables)
        connection.ExecSQL(sql);
    closeAgain.dismiss();
}

// The failures of a write that mean the file cannot be changed at all.
bool MeansReadOnly(const EDatabaseError& error)
{
    switch (error.PrimaryCode()) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

void Close(TSqlConnection& connection, TSqlConnection*& global)
{
    // The global is cleared even when Disconnect throws, so it never keeps pointing at this
    // connection after a close attempt.
    const auto clear = qScopeGuard([&connection, &global] {
        if (global == &connection)
            global = nullptr;
    });
    if (connection.Connected())
        connection.Disconnect();
}

} // namespace

void OpenSettingsStore(TSqlConnection& connection, const QString& file)
{
    OpenWithTables(connection, file, {TSettings::GetSqlForCreateTable()});
    // Set only after every table statement has succeeded; a throw above leaves the global as it
    // was.
    SettingsConnection = &connection;
}

void CloseSettingsStore(TSqlConnection& connection)
{
    Close(connection, SettingsConnection);
}

void OpenMemoStore(TSqlConnection& connection, const QString& file)
{
    OpenWithTables(connection, file,
                   {TDocument::GetSqlForCreateTable(), TDocument::GetSqlForCreateTable2(), TSchemata::GetSqlForCreateTable()});
    MemoConnection = &connection;
}

void CloseMemoStore(TSqlConnection& connection)
{
    Close(connection, MemoConnection);
}

bool CanStoreChanges(TSqlConnection& connection)
{
    // sqlite3_db_readonly gives 1 for a read-only main database, 0 for read-write and -1 when
    // there is none, so only 1 returns early here.
    if (sqlite3_db_readonly(connection.Handle(), "main") == 1)
        return false;
    try {
        // BEGIN IMMEDIATE takes the write lock at once, so a refusal to write or a lock held
        // elsewhere shows up here. Read-only codes give false; any other error is rethrown.
        connection.ExecSQL(QStringLiteral("BEGIN IMMEDIATE;"));
    } catch (const EDatabaseError& error) {
        if (MeansReadOnly(error))
            return false;
        throw;
    }
    // Registered only after BEGIN has succeeded, so every return below, true or false, rolls back.
    const auto rollBack = qScopeGuard([&connection] {
        try {
            connection.ExecSQL(QStringLiteral("ROLLBACK;"));
        } catch (const EDatabaseError&) {
            // SQLite has ended the transaction itself.
        }
    });
    // Writing the header's user version, unchanged, makes SQLite create the rollback journal.
    int userVersion = 0;
    {
        TSqlStatement read(connection, "PRAGMA user_version;");
        if (read.Step())
            userVersion = read.ColumnInt(0);
    }
    try {
        connection.ExecSQL(QStringLiteral("PRAGMA user_version = %1;").arg(userVersion));
    } catch (const EDatabaseError& error) {
        if (MeansReadOnly(error))
            return false;
        throw;
    }
    return true;
}
