// SPDX-License-Identifier: MIT
// A fresh settings.db and memo.db in a temporary folder, opened and with their tables, set as
// SettingsConnection and MemoConnection for the length of one test.
#pragma once

#include "storage/MDocument.h"
#include "storage/MSchema.h"
#include "storage/MSettings.h"
#include "storage/MStores.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

class StorageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OpenSettingsStore(Settings, Dir.filePath(QStringLiteral("settings.db")));
        OpenMemoStore(Memo, Dir.filePath(QStringLiteral("memo.db")));
    }

    void TearDown() override
    {
        CloseSettingsStore(Settings);
        CloseMemoStore(Memo);
    }

    // The first column of the first row as text (a NULL reads as a null QString), or nullopt
    // when the statement returns no row.
    static std::optional<QString> Scalar(TSqlConnection& connection, const char* sql)
    {
        TSqlStatement query(connection, sql);
        if (!query.Step())
            return std::nullopt;
        return query.ColumnText(0);
    }

    static std::optional<QString> Scalar(TSqlConnection& connection, const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        return Scalar(connection, utf8.constData());
    }

    QTemporaryDir Dir;
    TSqlConnection Settings;
    TSqlConnection Memo;
};
