// SPDX-License-Identifier: MIT
// Reading a memo store on a connection of its own, for work that runs beside the window: the
// search across all memos and velumora-tool. Nothing is ever written through it.
#pragma once

#include "storage/SqliteDb.h"

#include <functional>
#include <string_view>
#include <utility>

// A read-only connection on one memo.db. It uses only its own connection, never MemoConnection, so
// it may live in any one thread. A pass over the texts reads a few hundred memos per read
// transaction, so that the window's writes wait for one short read at most, never for the pass;
// each memo is read as last committed by any connection.
class TMemoReader
{
public:
    // Opens File for reading. Throws EDatabaseError when the file cannot be opened, is not an
    // SQLite database, or lacks the tables "documents" and "contents" of a memo store.
    explicit TMemoReader(const QString& file);

    enum class TOrder { IdAscending, IdDescending };

    // Calls Visit with the id and the stored text (UTF-8, valid until Visit returns) of every memo
    // that has both rows, in the given order of ids; stops early when Visit returns false. Throws
    // EDatabaseError when reading fails.
    void ForEachContent(TOrder order, const std::function<bool(int id, std::string_view text)>& visit);
    // The same for the memos whose ids lie from First to Last.
    void ForEachContent(TOrder order, int first, int last, const std::function<bool(int id, std::string_view text)>& visit);
    // The smallest and the largest id of "contents"; (0, -1) when it is empty.
    std::pair<int, int> IdRange();

    const QString& File() const { return FFile; }

private:
    QString FFile;
    TSqlConnection FConnection;
};
