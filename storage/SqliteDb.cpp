// SPDX-License-Identifier: MIT
#include "storage/SqliteDb.h"

#include "text/MemoryAdvice.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QScopeGuard>

#include <cstring>
#include <string_view>

namespace {

// The pragmas every connection of the program shares. synchronous is FULL, not OFF: with OFF a
// power loss in the middle of a write can leave memo.db corrupt.
constexpr const char* ConnectionPragmas =
    "PRAGMA locking_mode = NORMAL;"
    "PRAGMA cache_size = 10000;"
    "PRAGMA synchronous = FULL;"
    "PRAGMA journal_mode = DELETE;"
    "PRAGMA foreign_keys = ON;";

// A reading connection changes nothing, not even the journal mode, and maps the file into memory
// so that long reads copy no pages.
constexpr const char* ReadOnlyPragmas =
    "PRAGMA locking_mode = NORMAL;"
    "PRAGMA query_only = ON;"
    "PRAGMA mmap_size = 1073741824;";

QString ErrorText(sqlite3* handle, int code)
{
    // sqlite3_errmsg describes the last failure on the connection; without a connection only the
    // result code is known.
    return QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code));
}

// The failure Code of an SQLite call on Handle (which may be null) while Doing something on the
// file DataBase, with SQLite's extended result code and its own message.
[[noreturn]] void ThrowSqliteError(sqlite3* handle, int code, const QString& dataBase, const QString& doing)
{
    int extended = code;
    if (handle && (sqlite3_extended_errcode(handle) & 0xFF) == (code & 0xFF))
        extended = sqlite3_extended_errcode(handle);
    const QString reason = ErrorText(handle, code);
    throw EDatabaseError(QStringLiteral("%1 (%2 \"%3\")").arg(reason, doing, dataBase), extended, dataBase, reason);
}

// Compares two parameter names without their prefix character (':', '@', '$' or '?') and without
// regard to ASCII letter case.
bool SameParameterName(const char* a, const char* b)
{
    auto skipPrefix = [](const char* name) {
        return (*name == ':' || *name == '@' || *name == '$' || *name == '?') ? name + 1 : name;
    };
    return qstricmp(skipPrefix(a), skipPrefix(b)) == 0;
}

} // namespace

EDatabaseError::EDatabaseError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), FCode(code)
{
}

EDatabaseError::EDatabaseError(const QString& message, int code, const QString& dataBase, const QString& sqliteMessage)
    : std::runtime_error(message.toStdString()), FCode(code), FDataBase(dataBase), FSqliteMessage(sqliteMessage)
{
}

int TSqlConnection::BusyTimeout = 5000;

TSqlConnection::~TSqlConnection()
{
    // sqlite3_close_v2 never leaves the handle behind: it is freed once the last statement of
    // the connection is finalised, so a destructor cannot leak it.
    if (FHandle)
        sqlite3_close_v2(FHandle);
}

void TSqlConnection::Connect()
{
    Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, ConnectionPragmas);
}

void TSqlConnection::ConnectReadOnly()
{
    Open(SQLITE_OPEN_READONLY, ReadOnlyPragmas);
}

void TSqlConnection::Open(int flags, const char* pragmas)
{
    if (FHandle)
        Disconnect();

    const QByteArray path = FDataBase.toUtf8();
    sqlite3* handle = nullptr;
    // NOMUTEX: a connection is only ever used by one thread at a time, so SQLite need not lock
    // its own mutex around every call (each column read of a 100,000-row listing included).
    const int rc = sqlite3_open_v2(path.constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Closes the handle (null is allowed) once the failure is taken from it.
    const auto fail = [this, handle](int code, const char* doing) {
        const auto close = qScopeGuard([handle] { sqlite3_close_v2(handle); });
        ThrowSqliteError(handle, code, FDataBase, QString::fromLatin1(doing));
    };
    if (rc != SQLITE_OK)
        fail(rc, "opening");
    const int busyRc = sqlite3_busy_timeout(handle, BusyTimeout);
    if (busyRc != SQLITE_OK)
        fail(busyRc, "setting the lock timeout on");

    FHandle = handle;
    try {
        ExecSQL(QString::fromLatin1(pragmas));
    } catch (...) {
        sqlite3_close_v2(FHandle);
        FHandle = nullptr;
        throw;
    }
}

void TSqlConnection::Disconnect()
{
    if (!FHandle)
        return;
    // sqlite3_close fails while statements are still open; the handle then stays valid.
    const int rc = sqlite3_close(FHandle);
    if (rc != SQLITE_OK)
        ThrowSqliteError(FHandle, rc, FDataBase, QStringLiteral("closing"));
    FHandle = nullptr;
}

int TSqlConnection::Changes() const
{
    return FHandle ? sqlite3_changes(FHandle) : 0;
}

qint64 TSqlConnection::LastInsertRowId() const
{
    return FHandle ? sqlite3_last_insert_rowid(FHandle) : 0;
}

void TSqlConnection::ExecSQL(const QString& sql)
{
    if (!FHandle)
        throw EDatabaseError(QStringLiteral("The database \"%1\" is not open.").arg(FDataBase));
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(FHandle, utf8.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqliteError(FHandle, rc, FDataBase, QStringLiteral("running a statement on"));
}

bool TSqlConnection::ReadStoredUtf8(const char* table, const char* column, qint64 rowId, QByteArray& text)
{
    {
        TSqlStatement encoding(*this, "PRAGMA encoding;");
        int bytes = 0;
        const unsigned char* name = encoding.Step() ? encoding.ColumnUtf8(0, bytes) : nullptr;
        if (!name || std::string_view(reinterpret_cast<const char*>(name), size_t(bytes)) != "UTF-8")
            return false;
    }
    // The read goes through a memory map of the file, which copies each page once, straight from
    // the system's file cache, instead of reading it into a buffer first: for a memo of megabytes,
    // a good part of the time before it is on the screen. The connection's own setting comes back
    // afterwards.
    sqlite3_int64 mapped = -1;
    {
        TSqlStatement current(*this, "PRAGMA mmap_size;");
        if (current.Step())
            mapped = sqlite3_column_int64(current.Handle(), 0);
    }
    if (mapped == 0) // a failure changes speed only
        (void)sqlite3_exec(FHandle, "PRAGMA mmap_size = 1073741824;", nullptr, nullptr, nullptr);
    const auto unmap = qScopeGuard([this, mapped] {
        if (mapped == 0)
            (void)sqlite3_exec(FHandle, "PRAGMA mmap_size = 0;", nullptr, nullptr, nullptr);
    });
    sqlite3_blob* blob = nullptr;
    const int openRc = sqlite3_blob_open(FHandle, "main", table, column, rowId, 0, &blob);
    const auto close = qScopeGuard([blob] { sqlite3_blob_close(blob); });
    if (openRc != SQLITE_OK)
        return false;
    QByteArray value(sqlite3_blob_bytes(blob), Qt::Uninitialized);
    AdviseLargeBuffer(value.data(), size_t(value.size()));
    if (const int rc = sqlite3_blob_read(blob, value.data(), int(value.size()), 0); rc != SQLITE_OK)
        ThrowSqliteError(FHandle, rc, FDataBase,
                         QStringLiteral("reading %1 of %2 from").arg(QString::fromUtf8(column), QString::fromUtf8(table)));
    text = std::move(value);
    return true;
}

TSqlStatement::TSqlStatement(TSqlConnection& connection, const char* sql) : FConnection(connection)
{
    sqlite3* db = connection.Handle();
    if (!db)
        throw EDatabaseError(QStringLiteral("The database \"%1\" is not open.").arg(connection.DataBase()));
    const int rc = sqlite3_prepare_v2(db, sql, -1, &FHandle, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(FHandle); // null is allowed
        FHandle = nullptr;
        ThrowSqliteError(db, rc, connection.DataBase(), QStringLiteral("preparing a statement on"));
    }
    if (!FHandle) // only white space or a comment
        throw EDatabaseError(QStringLiteral("An empty statement was given for \"%1\".").arg(connection.DataBase()));
}

TSqlStatement::~TSqlStatement()
{
    sqlite3_finalize(FHandle);
}

int TSqlStatement::ParameterIndex(const char* name) const
{
    // The exact spelling is the common case; the loop handles ":id" bound as ":Id".
    if (const int index = sqlite3_bind_parameter_index(FHandle, name); index > 0)
        return index;
    const int count = sqlite3_bind_parameter_count(FHandle);
    for (int index = 1; index <= count; ++index) {
        const char* candidate = sqlite3_bind_parameter_name(FHandle, index);
        if (candidate && SameParameterName(candidate, name))
            return index;
    }
    throw EDatabaseError(QStringLiteral("The statement has no parameter %1.").arg(QString::fromUtf8(name)), SQLITE_RANGE);
}

void TSqlStatement::Bind(const char* name, const QString& value)
{
    // A null pointer would bind NULL; the empty string must stay an empty text.
    static const char16_t empty[1] = {0};
    // SQLite takes a leading U+FEFF or U+FFFE of UTF-16 text for a byte order mark: it drops the
    // first and byte-swaps the whole text after the second. Text that starts with either gets a
    // byte order mark of the machine's own order in front, which SQLite drops, keeping the text.
    QString guarded;
    const QString* text = &value;
    if (!value.isEmpty() && (value.front() == QChar(0xFEFF) || value.front() == QChar(0xFFFE))) {
        guarded = QChar(0xFEFF) + value;
        text = &guarded;
    }
    const void* data =
        text->isEmpty() ? static_cast<const void*>(empty) : static_cast<const void*>(text->constData());
    const int bytes = static_cast<int>(text->size() * qsizetype(sizeof(char16_t)));
    const int rc = sqlite3_bind_text16(FHandle, ParameterIndex(name), data, bytes, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        ThrowSqliteError(FConnection.Handle(), rc, FConnection.DataBase(),
                         QStringLiteral("binding %1 on").arg(QString::fromUtf8(name)));
}

void TSqlStatement::BindUtf8(const char* name, QByteArrayView value)
{
    // A null pointer would bind NULL; the empty string must stay an empty text. SQLite takes UTF-8
    // as it is: no byte order mark is looked for.
    const char* data = value.isEmpty() ? "" : value.data();
    const int rc = sqlite3_bind_text64(FHandle, ParameterIndex(name), data, sqlite3_uint64(value.size()),
                                       SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        ThrowSqliteError(FConnection.Handle(), rc, FConnection.DataBase(),
                         QStringLiteral("binding %1 on").arg(QString::fromUtf8(name)));
}

void TSqlStatement::Bind(const char* name, int value)
{
    const int rc = sqlite3_bind_int(FHandle, ParameterIndex(name), value);
    if (rc != SQLITE_OK)
        ThrowSqliteError(FConnection.Handle(), rc, FConnection.DataBase(),
                         QStringLiteral("binding %1 on").arg(QString::fromUtf8(name)));
}

void TSqlStatement::BindInt64(const char* name, qint64 value)
{
    const int rc = sqlite3_bind_int64(FHandle, ParameterIndex(name), value);
    if (rc != SQLITE_OK)
        ThrowSqliteError(FConnection.Handle(), rc, FConnection.DataBase(),
                         QStringLiteral("binding %1 on").arg(QString::fromUtf8(name)));
}

bool TSqlStatement::Step()
{
    const int rc = sqlite3_step(FHandle);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    ThrowSqliteError(FConnection.Handle(), rc, FConnection.DataBase(), QStringLiteral("running a statement on"));
}

void TSqlStatement::Execute()
{
    while (Step()) {
    }
}

void TSqlStatement::Reset()
{
    // sqlite3_reset repeats the error of the last step, which Step has already raised; the
    // statement is ready to run again either way.
    sqlite3_reset(FHandle);
}

int TSqlStatement::ColumnIndex(const char* name) const
{
    const int count = sqlite3_column_count(FHandle);
    for (int index = 0; index < count; ++index) {
        const char* candidate = sqlite3_column_name(FHandle, index);
        if (candidate && qstricmp(candidate, name) == 0)
            return index;
    }
    throw EDatabaseError(QStringLiteral("The statement has no column %1.").arg(QString::fromUtf8(name)), SQLITE_RANGE);
}

QString TSqlStatement::ColumnText(int index) const
{
    const void* data = sqlite3_column_text16(FHandle, index);
    if (!data) {
        // NULL and a zero-length blob give a null pointer; so does a failed conversion, which must
        // not pass as an empty value.
        if (sqlite3_column_type(FHandle, index) != SQLITE_NULL && sqlite3_column_bytes16(FHandle, index) != 0)
            throw EDatabaseError(QStringLiteral("Out of memory reading a column of \"%1\".").arg(FConnection.DataBase()),
                                 SQLITE_NOMEM, FConnection.DataBase(), QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
        return QString();
    }
    const int bytes = sqlite3_column_bytes16(FHandle, index);
    // A plain copy: QString::fromUtf16 would drop a leading byte order mark, which is text here.
    return QString(static_cast<const QChar*>(data), bytes / qsizetype(sizeof(QChar)));
}

int TSqlStatement::ColumnInt(int index) const
{
    return sqlite3_column_int(FHandle, index);
}

qint64 TSqlStatement::ColumnInt64(int index) const
{
    return sqlite3_column_int64(FHandle, index);
}

bool TSqlStatement::ColumnIsNull(int index) const
{
    return sqlite3_column_type(FHandle, index) == SQLITE_NULL;
}

const unsigned char* TSqlStatement::ColumnUtf8(int index, int& bytes) const
{
    const unsigned char* data = sqlite3_column_text(FHandle, index);
    bytes = sqlite3_column_bytes(FHandle, index);
    if (!data && bytes != 0)
        throw EDatabaseError(QStringLiteral("Out of memory reading a column of \"%1\".").arg(FConnection.DataBase()),
                             SQLITE_NOMEM, FConnection.DataBase(), QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
    return data;
}
