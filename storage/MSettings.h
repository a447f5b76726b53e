// SPDX-License-Identifier: MIT
// The preference store: key-value pairs in the table "settings" of settings.db.
#pragma once

#include "storage/SqliteDb.h"

#include <QString>

// The open connection on settings.db; null until the main window has opened the file and
// created its table. Every operation of TSettings and TMySettings uses it.
extern TSqlConnection* SettingsConnection;

// Class-level typed reads and writes of preferences. A read returns its default when the key is
// absent or its text does not convert; a write is skipped when the stored text already equals the
// new one. Database errors are raised as EDatabaseError; only failed conversions are absorbed.
class TSettings
{
public:
    TSettings() = delete;

    // The user's settings folder for a vendor and an application; does not touch the disk.
    // Linux: $XDG_CONFIG_HOME (or ~/.config) / Vendor / Application; Windows: roaming AppData.
    static QString GetSettingsDirectory(const QString& vendor, const QString& application);
    static QString GetSqlForCreateTable();

    static QString ReadString(const QString& key, const QString& defaultValue);
    static int ReadInteger(const QString& key, int defaultValue);
    static bool ReadBoolean(const QString& key, bool defaultValue);
    static void WriteString(const QString& key, const QString& value);
    static void WriteInteger(const QString& key, int value);
    static void WriteBoolean(const QString& key, bool value);

protected:
    // The same algorithms on another connection (the memo database's settings table).
    static QString ReadStringOn(TSqlConnection* connection, const QString& key, const QString& defaultValue);
    static void WriteStringOn(TSqlConnection* connection, const QString& key, const QString& value);
};

// Joins a folder and a file name: an empty folder gives the name alone; otherwise the folder, the
// separator unless the folder already ends in one ('\', '/' or ':'), and the name.
QString JoinPath(const QString& folder, const QString& fileName);
