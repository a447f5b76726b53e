// SPDX-License-Identifier: MIT
// A fresh settings.db and memo.db in a temporary folder, opened and with their tables, set as
// SettingsConnection and MemoConnection for the length of one test.
#pragma once

#include "storage/MDocument.h"
#include "storage/MSchema.h"
#include "storage/MSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

class StorageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Settings.SetDataBase(Dir.filePath(QStringLiteral("settings.db")));
        Settings.Connect();
        Settings.ExecSQL(TSettings::GetSqlForCreateTable());
        Memo.SetDataBase(Dir.filePath(QStringLiteral("memo.db")));
        Memo.Connect();
        Memo.ExecSQL(TDocument::GetSqlForCreateTable());
        Memo.ExecSQL(TDocument::GetSqlForCreateTable2());
        Memo.ExecSQL(TSchemata::GetSqlForCreateTable());
        SettingsConnection = &Settings;
        MemoConnection = &Memo;
    }

    void TearDown() override
    {
        SettingsConnection = nullptr;
        MemoConnection = nullptr;
    }

    // The first column of the first row as text (a NULL reads as a null QString), or nullopt
    // when the statement returns no row.
    static std::optional<QString> Scalar(TSqlConnection& Connection, const char* Sql)
    {
        TSqlStatement Query(Connection, Sql);
        if (!Query.Step())
            return std::nullopt;
        return Query.ColumnText(0);
    }

    static std::optional<QString> Scalar(TSqlConnection& Connection, const QString& Sql)
    {
        const QByteArray Utf8 = Sql.toUtf8();
        return Scalar(Connection, Utf8.constData());
    }

    QTemporaryDir Dir;
    TSqlConnection Settings;
    TSqlConnection Memo;
};
