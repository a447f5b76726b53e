// SPDX-License-Identifier: MIT
// A small RAII layer over the SQLite C API: one connection, prepared statements with parameters
// bound by name, and the error type of the storage layer.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Any failure of the storage layer. Message (what()) is for developers and never holds an SQL
// statement. A failure that SQLite reported also carries the database file, SQLite's extended
// result code and SQLite's own message (sqlite3_errmsg); DescribeStorageError words it for the
// user. Code is 0 when the failure did not come from SQLite.
class EDatabaseError : public std::runtime_error
{
public:
    EDatabaseError(const QString& message, int code = 0);
    EDatabaseError(const QString& message, int code, const QString& dataBase, const QString& sqliteMessage);
    int Code() const noexcept { return FCode; }
    // SQLITE_BUSY, SQLITE_READONLY, ... without the extended part.
    int PrimaryCode() const noexcept { return FCode & 0xFF; }
    QString Message() const { return QString::fromUtf8(what()); }
    QString DataBase() const { return FDataBase; }
    QString SqliteMessage() const { return FSqliteMessage; }

private:
    int FCode;
    QString FDataBase;
    QString FSqliteMessage;
};

// One connection to one database file. Opening creates a missing file and sets the pragmas every
// connection of the program shares (normal locking mode, cache size, safe synchronous writes,
// journal mode Delete, foreign keys on) and a busy timeout, so a file that another process holds
// locked is waited for a few seconds before an error is raised.
class TSqlConnection
{
public:
    // How long a statement waits for a lock that another process holds before it fails, in
    // milliseconds; set before connecting (tests shorten it).
    static int BusyTimeout;

    TSqlConnection() = default;
    ~TSqlConnection();
    TSqlConnection(const TSqlConnection&) = delete;
    TSqlConnection& operator=(const TSqlConnection&) = delete;

    void SetDataBase(const QString& path) { FDataBase = path; }
    QString DataBase() const { return FDataBase; }

    // Opens DataBase. Throws EDatabaseError naming the file when it cannot be opened.
    void Connect();
    // Opens DataBase for reading only: a missing file is not created, nothing can be written
    // through the connection, and the file is read through memory mapping. Throws EDatabaseError.
    void ConnectReadOnly();
    // Closes the connection; throws EDatabaseError when SQLite refuses to close.
    void Disconnect();
    bool Connected() const noexcept { return FHandle != nullptr; }

    // Runs one or more statements without parameters. Throws EDatabaseError.
    void ExecSQL(const QString& sql);
    // The rows the last INSERT, UPDATE or DELETE changed, and the rowid of the last INSERT.
    int Changes() const;
    qint64 LastInsertRowId() const;
    // Reads the text of Column in the row of Table whose rowid is RowId, as stored, straight into
    // Text: no copy is made inside SQLite. False, Text untouched, when the database keeps its text
    // in UTF-16 or the value is no text. Throws EDatabaseError when reading fails.
    bool ReadStoredUtf8(const char* table, const char* column, qint64 rowId, QByteArray& text);

    sqlite3* Handle() const noexcept { return FHandle; }

private:
    void Open(int flags, const char* pragmas);

    QString FDataBase;
    sqlite3* FHandle = nullptr;
};

// A prepared statement on an open connection; finalised when destroyed.
// Parameters are bound by name (":Key"), the letter case of the name not mattering.
class TSqlStatement
{
public:
    // Throws EDatabaseError when the statement does not compile.
    TSqlStatement(TSqlConnection& connection, const char* sql);
    ~TSqlStatement();
    TSqlStatement(const TSqlStatement&) = delete;
    TSqlStatement& operator=(const TSqlStatement&) = delete;

    // Binding an unknown name throws EDatabaseError. Text is bound as UTF-16 text and never NULL.
    void Bind(const char* name, const QString& value);
    void Bind(const char* name, int value);
    void BindInt64(const char* name, qint64 value);
    // Binds UTF-8 text byte for byte (a leading EF BB BF stays text, a NUL stays in); never NULL.
    // SQLite reads Value where it lies, without a copy of its own (a memo of megabytes is large):
    // Value must stay as it is until the statement is destroyed or the name bound again.
    void BindUtf8(const char* name, QByteArrayView value);

    // Executes one step: true when a row is current. Throws EDatabaseError.
    bool Step();
    // Steps until done (a statement that returns no rows).
    void Execute();
    // Makes the statement ready to run again, keeping the bindings.
    void Reset();

    // Column access of the current row, by index or by name (the name throws when unknown).
    int ColumnIndex(const char* name) const;
    QString ColumnText(int index) const;
    int ColumnInt(int index) const;
    qint64 ColumnInt64(int index) const;
    bool ColumnIsNull(int index) const;
    const unsigned char* ColumnUtf8(int index, int& bytes) const;

    sqlite3_stmt* Handle() const noexcept { return FHandle; }

private:
    int ParameterIndex(const char* name) const;

    TSqlConnection& FConnection;
    sqlite3_stmt* FHandle = nullptr;
};
