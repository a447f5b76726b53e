// SPDX-License-Identifier: MIT
// Opening and closing the two stores. Each file is opened on a connection, its tables are created
// when missing, and the connection becomes the store's global one (SettingsConnection or
// MemoConnection) until it is closed here.
#pragma once

#include "storage/SqliteDb.h"

// Opens settings.db at File on Connection, creates the table "settings" and sets
// SettingsConnection. On failure Connection is closed again, SettingsConnection is left as it was,
// and EDatabaseError is thrown.
void OpenSettingsStore(TSqlConnection& connection, const QString& file);
// Closes Connection; SettingsConnection is cleared when it was Connection, also when closing throws
// EDatabaseError.
void CloseSettingsStore(TSqlConnection& connection);

// Opens memo.db at File on Connection, creates the tables "documents", "contents" and "settings",
// in that order, and sets MemoConnection. Failures as for OpenSettingsStore.
void OpenMemoStore(TSqlConnection& connection, const QString& file);
void CloseMemoStore(TSqlConnection& connection);

// Whether changes can be stored through the open Connection: false when SQLite opened the file for
// reading only (the file is write-protected) or when a write cannot make its journal beside the
// file (a folder without write permission, a read-only file system). The test writes nothing: it
// is rolled back. Throws EDatabaseError for any other failure, with SQLITE_BUSY when another
// program holds a lock longer than the busy timeout.
bool CanStoreChanges(TSqlConnection& connection);
