// SPDX-License-Identifier: MIT
#include "storage/MStores.h"

#include "storage/MDocument.h"
#include "storage/MSchema.h"
#include "storage/MSettings.h"

#include <QScopeGuard>

namespace {

// Connects Connection to File and runs the table statements; a failure closes it again.
void OpenWithTables(TSqlConnection& connection, const QString& file, std::initializer_list<QString> tables)
{
    if (connection.Connected())
        connection.Disconnect();
    connection.SetDataBase(file);
    connection.Connect();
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

void Close(TSqlConnection& connection, TSqlConnection*& global)
{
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
