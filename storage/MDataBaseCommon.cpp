// SPDX-License-Identifier: MIT
#include "storage/MDataBaseCommon.h"

#include <exception>

TSqlConnection* MemoConnection = nullptr;

TSqlConnection& TDataBaseCommon::OpenMemoConnection()
{
    if (!MemoConnection || !MemoConnection->Connected())
        throw EDatabaseError(QStringLiteral("The memo database is not open."));
    return *MemoConnection;
}

void TDataBaseCommon::Transaction(const std::function<void()>& proc)
{
    TSqlConnection& connection = OpenMemoConnection();
    // IMMEDIATE takes the write lock at once, waiting for it through the busy timeout. A deferred
    // transaction that reads first and writes later could fail without waiting when another
    // process writes in between.
    connection.ExecSQL(QStringLiteral("BEGIN IMMEDIATE;"));
    try {
        proc();
        connection.ExecSQL(QStringLiteral("COMMIT;"));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            connection.ExecSQL(QStringLiteral("ROLLBACK;"));
        } catch (...) {
            // The original error is the one worth reporting. A failed rollback means SQLite has
            // already ended the transaction (it does so after some errors) or the connection is
            // unusable, which the next statement reports.
        }
        std::rethrow_exception(error);
    }
}
