// SPDX-License-Identifier: MIT
// The settings table of memo.db, which holds the data version.
#pragma once

#include "storage/MDataBaseCommon.h"
#include "storage/MSettings.h"

// Same algorithms and statements as TSettings, run on MemoConnection.
class TSchemata : public TDataBaseCommon, private TSettings
{
public:
    TSchemata() = delete;
    static QString GetSqlForCreateTable();
    static QString ReadString(const QString& key, const QString& defaultValue);
    static void WriteString(const QString& key, const QString& value);
    static void WriteInteger(const QString& key, int value);
    static void SetDataVersion(int value); // write only
};
