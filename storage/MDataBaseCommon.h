// SPDX-License-Identifier: MIT
// Base of the memo database's records, and the transaction helper.
#pragma once

#include "storage/SqliteDb.h"

#include <functional>

// The open connection on memo.db; null until the main window has opened the file and created
// its tables. Every operation of the memo store uses it.
extern TSqlConnection* MemoConnection;

// The memo store's not-found error, carrying only its message.
class ERecordNotFoundException : public EDatabaseError
{
public:
    explicit ERecordNotFoundException(const QString& message) : EDatabaseError(message) {}
};

class TDataBaseCommon
{
public:
    virtual ~TDataBaseCommon() = default;
    virtual void Save() = 0;
    virtual void Update() = 0;

    // Runs Proc inside one transaction on MemoConnection: commits when it returns, rolls back and
    // rethrows the same exception when Proc or the commit throws.
    static void Transaction(const std::function<void()>& proc);

protected:
    // MemoConnection, or EDatabaseError when memo.db is not open.
    static TSqlConnection& OpenMemoConnection();
};
