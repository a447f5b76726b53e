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
    static QString ReadString(const QString& Key, const QString& Default);
    static void WriteString(const QString& Key, const QString& Value);
    static void WriteInteger(const QString& Key, int Value);
    static void SetDataVersion(int Value); // write only
};
