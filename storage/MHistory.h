// SPDX-License-Identifier: MIT
// The side file beside memo.db ("memo-history.db"): what the program keeps about memos besides
// memo.db's own tables, which stay as they are. It is attached to the memo connection under the
// schema name "history", so that a change of both files commits as one transaction (SQLite commits
// attached files atomically through a super-journal in the rollback-journal mode both use).
//
// It holds the store's identity, which ties the edit journals of a memo folder to it, and the trash
// (TTrash).
#pragma once

#include "storage/SqliteDb.h"

#include <QUuid>

class THistory
{
public:
    THistory() = delete;

    // The side file's name, in the folder of memo.db.
    static QString FileName();
    // Attaches File to Connection as "history" (creating it when missing) with the connection's
    // journal mode and synchronous setting, and creates its tables. Throws EDatabaseError; the file
    // is then not attached.
    static void Attach(TSqlConnection& connection, const QString& file);
    // Whether the side file is attached to Connection.
    static bool Attached(TSqlConnection& connection);
    // The identity of the memo store, made once when the side file is created. Throws EDatabaseError.
    static QUuid StoreId(TSqlConnection& connection);
};
