// SPDX-License-Identifier: MIT
#include "storage/MSchema.h"

QString TSchemata::GetSqlForCreateTable()
{
    return TSettings::GetSqlForCreateTable();
}

QString TSchemata::ReadString(const QString& key, const QString& defaultValue)
{
    // Reads the settings table of memo.db on MemoConnection, not settings.db.
    return ReadStringOn(&OpenMemoConnection(), key, defaultValue);
}

void TSchemata::WriteString(const QString& key, const QString& value)
{
    WriteStringOn(&OpenMemoConnection(), key, value);
}

void TSchemata::WriteInteger(const QString& key, int value)
{
    // Redefined so the text goes through TSchemata::WriteString; the inherited one would write to
    // settings.db.
    WriteString(key, QString::number(value));
}

void TSchemata::SetDataVersion(int value)
{
    WriteInteger(QStringLiteral("DataVersion"), value);
}
