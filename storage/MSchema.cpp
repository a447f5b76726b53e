// SPDX-License-Identifier: MIT
#include "storage/MSchema.h"

QString TSchemata::GetSqlForCreateTable()
{
    return TSettings::GetSqlForCreateTable();
}

QString TSchemata::ReadString(const QString& Key, const QString& Default)
{
    return ReadStringOn(&OpenMemoConnection(), Key, Default);
}

void TSchemata::WriteString(const QString& Key, const QString& Value)
{
    WriteStringOn(&OpenMemoConnection(), Key, Value);
}

void TSchemata::WriteInteger(const QString& Key, int Value)
{
    WriteString(Key, QString::number(Value));
}

void TSchemata::SetDataVersion(int Value)
{
    WriteInteger(QStringLiteral("DataVersion"), Value);
}
