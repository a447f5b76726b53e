// SPDX-License-Identifier: MIT
#include "storage/SqliteDb.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cstring>

namespace {

// How long a statement waits for a lock that another process holds before it fails.
constexpr int BusyTimeoutMs = 5000;

// The pragmas every connection of the program shares. synchronous is FULL, not OFF: with OFF a
// power loss in the middle of a write can leave memo.db corrupt.
constexpr const char* ConnectionPragmas =
    "PRAGMA locking_mode = NORMAL;"
    "PRAGMA cache_size = 10000;"
    "PRAGMA synchronous = FULL;"
    "PRAGMA journal_mode = DELETE;"
    "PRAGMA foreign_keys = ON;";

// The SQL text shown in error messages, cut short so a message box stays readable.
QString SqlForMessage(const char* Sql)
{
    constexpr qsizetype MaxChars = 200;
    QString Text = QString::fromUtf8(Sql ? Sql : "").simplified();
    if (Text.size() > MaxChars)
        Text = Text.left(MaxChars) + QStringLiteral("…");
    return Text;
}

QString ErrorText(sqlite3* Handle, int Code)
{
    // sqlite3_errmsg describes the last failure on the connection; without a connection only the
    // result code is known.
    return QString::fromUtf8(Handle ? sqlite3_errmsg(Handle) : sqlite3_errstr(Code));
}

// Compares two parameter names without their prefix character (':', '@', '$' or '?') and without
// regard to ASCII letter case.
bool SameParameterName(const char* A, const char* B)
{
    auto SkipPrefix = [](const char* Name) {
        return (*Name == ':' || *Name == '@' || *Name == '$' || *Name == '?') ? Name + 1 : Name;
    };
    return qstricmp(SkipPrefix(A), SkipPrefix(B)) == 0;
}

} // namespace

EDatabaseError::EDatabaseError(const QString& Message, int Code)
    : std::runtime_error(Message.toStdString()), FCode(Code)
{
}

TSqlConnection::~TSqlConnection()
{
    // sqlite3_close_v2 never leaves the handle behind: it is freed once the last statement of
    // the connection is finalised, so a destructor cannot leak it.
    if (FHandle)
        sqlite3_close_v2(FHandle);
}

void TSqlConnection::Connect()
{
    if (FHandle)
        Disconnect();

    const QByteArray Path = FDataBase.toUtf8();
    sqlite3* Handle = nullptr;
    // NOMUTEX: a connection is only ever used by one thread at a time, so SQLite need not lock
    // its own mutex around every call (each column read of a 100,000-row listing included).
    const int Rc = sqlite3_open_v2(Path.constData(), &Handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (Rc != SQLITE_OK) {
        const QString Reason = ErrorText(Handle, Rc);
        sqlite3_close_v2(Handle); // null is allowed
        throw EDatabaseError(QStringLiteral("Cannot open the database file \"%1\": %2").arg(FDataBase, Reason),
                             Rc);
    }

    const int BusyRc = sqlite3_busy_timeout(Handle, BusyTimeoutMs);
    if (BusyRc != SQLITE_OK) {
        const QString Reason = ErrorText(Handle, BusyRc);
        sqlite3_close_v2(Handle);
        throw EDatabaseError(
            QStringLiteral("Cannot set the lock timeout on \"%1\": %2").arg(FDataBase, Reason), BusyRc);
    }

    FHandle = Handle;
    try {
        ExecSQL(QString::fromLatin1(ConnectionPragmas));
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
    const int Rc = sqlite3_close(FHandle);
    if (Rc != SQLITE_OK)
        throw EDatabaseError(
            QStringLiteral("Cannot close the database file \"%1\": %2").arg(FDataBase, ErrorText(FHandle, Rc)),
            Rc);
    FHandle = nullptr;
}

void TSqlConnection::ExecSQL(const QString& Sql)
{
    if (!FHandle)
        throw EDatabaseError(QStringLiteral("The database \"%1\" is not open.").arg(FDataBase));
    const QByteArray Utf8 = Sql.toUtf8();
    char* Message = nullptr;
    const int Rc = sqlite3_exec(FHandle, Utf8.constData(), nullptr, nullptr, &Message);
    if (Rc != SQLITE_OK) {
        const QString Reason = Message ? QString::fromUtf8(Message) : ErrorText(FHandle, Rc);
        sqlite3_free(Message);
        throw EDatabaseError(QStringLiteral("%1 (running \"%2\" on \"%3\")")
                                 .arg(Reason, SqlForMessage(Utf8.constData()), FDataBase),
                             Rc);
    }
}

TSqlStatement::TSqlStatement(TSqlConnection& Connection, const char* Sql) : FConnection(Connection)
{
    sqlite3* Db = Connection.Handle();
    if (!Db)
        throw EDatabaseError(QStringLiteral("The database \"%1\" is not open.").arg(Connection.DataBase()));
    const int Rc = sqlite3_prepare_v2(Db, Sql, -1, &FHandle, nullptr);
    if (Rc != SQLITE_OK) {
        sqlite3_finalize(FHandle); // null is allowed
        FHandle = nullptr;
        throw EDatabaseError(QStringLiteral("%1 (preparing \"%2\" on \"%3\")")
                                 .arg(ErrorText(Db, Rc), SqlForMessage(Sql), Connection.DataBase()),
                             Rc);
    }
    if (!FHandle) // only white space or a comment
        throw EDatabaseError(QStringLiteral("The statement \"%1\" is empty.").arg(SqlForMessage(Sql)));
}

TSqlStatement::~TSqlStatement()
{
    sqlite3_finalize(FHandle);
}

int TSqlStatement::ParameterIndex(const char* Name) const
{
    // The exact spelling is the common case; the loop handles ":id" bound as ":Id".
    if (const int Index = sqlite3_bind_parameter_index(FHandle, Name); Index > 0)
        return Index;
    const int Count = sqlite3_bind_parameter_count(FHandle);
    for (int Index = 1; Index <= Count; ++Index) {
        const char* Candidate = sqlite3_bind_parameter_name(FHandle, Index);
        if (Candidate && SameParameterName(Candidate, Name))
            return Index;
    }
    throw EDatabaseError(QStringLiteral("The statement \"%1\" has no parameter %2.")
                             .arg(SqlForMessage(sqlite3_sql(FHandle)), QString::fromUtf8(Name)),
                         SQLITE_RANGE);
}

void TSqlStatement::Bind(const char* Name, const QString& Value)
{
    // A null pointer would bind NULL; the empty string must stay an empty text.
    static const char16_t Empty[1] = {0};
    // SQLite takes a leading U+FEFF or U+FFFE of UTF-16 text for a byte order mark: it drops the
    // first and byte-swaps the whole text after the second. Text that starts with either gets a
    // byte order mark of the machine's own order in front, which SQLite drops, keeping the text.
    QString Guarded;
    const QString* Text = &Value;
    if (!Value.isEmpty() && (Value.front() == QChar(0xFEFF) || Value.front() == QChar(0xFFFE))) {
        Guarded = QChar(0xFEFF) + Value;
        Text = &Guarded;
    }
    const void* Data =
        Text->isEmpty() ? static_cast<const void*>(Empty) : static_cast<const void*>(Text->constData());
    const int Bytes = static_cast<int>(Text->size() * qsizetype(sizeof(char16_t)));
    const int Rc = sqlite3_bind_text16(FHandle, ParameterIndex(Name), Data, Bytes, SQLITE_TRANSIENT);
    if (Rc != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("%1 (binding %2 of \"%3\")")
                                 .arg(ErrorText(FConnection.Handle(), Rc), QString::fromUtf8(Name),
                                      SqlForMessage(sqlite3_sql(FHandle))),
                             Rc);
}

void TSqlStatement::Bind(const char* Name, int Value)
{
    const int Rc = sqlite3_bind_int(FHandle, ParameterIndex(Name), Value);
    if (Rc != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("%1 (binding %2 of \"%3\")")
                                 .arg(ErrorText(FConnection.Handle(), Rc), QString::fromUtf8(Name),
                                      SqlForMessage(sqlite3_sql(FHandle))),
                             Rc);
}

bool TSqlStatement::Step()
{
    const int Rc = sqlite3_step(FHandle);
    if (Rc == SQLITE_ROW)
        return true;
    if (Rc == SQLITE_DONE)
        return false;
    throw EDatabaseError(QStringLiteral("%1 (running \"%2\" on \"%3\")")
                             .arg(ErrorText(FConnection.Handle(), Rc), SqlForMessage(sqlite3_sql(FHandle)),
                                  FConnection.DataBase()),
                         Rc);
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

int TSqlStatement::ColumnIndex(const char* Name) const
{
    const int Count = sqlite3_column_count(FHandle);
    for (int Index = 0; Index < Count; ++Index) {
        const char* Candidate = sqlite3_column_name(FHandle, Index);
        if (Candidate && qstricmp(Candidate, Name) == 0)
            return Index;
    }
    throw EDatabaseError(QStringLiteral("The statement \"%1\" has no column %2.")
                             .arg(SqlForMessage(sqlite3_sql(FHandle)), QString::fromUtf8(Name)),
                         SQLITE_RANGE);
}

QString TSqlStatement::ColumnText(int Index) const
{
    const void* Data = sqlite3_column_text16(FHandle, Index);
    if (!Data) {
        // NULL and a zero-length blob give a null pointer; so does a failed conversion, which must
        // not pass as an empty value.
        if (sqlite3_column_type(FHandle, Index) != SQLITE_NULL && sqlite3_column_bytes16(FHandle, Index) != 0)
            throw EDatabaseError(QStringLiteral("Out of memory reading a column of \"%1\".")
                                     .arg(SqlForMessage(sqlite3_sql(FHandle))),
                                 SQLITE_NOMEM);
        return QString();
    }
    const int Bytes = sqlite3_column_bytes16(FHandle, Index);
    // A plain copy: QString::fromUtf16 would drop a leading byte order mark, which is text here.
    return QString(static_cast<const QChar*>(Data), Bytes / qsizetype(sizeof(QChar)));
}

int TSqlStatement::ColumnInt(int Index) const
{
    return sqlite3_column_int(FHandle, Index);
}

const unsigned char* TSqlStatement::ColumnUtf8(int Index, int& Bytes) const
{
    const unsigned char* Data = sqlite3_column_text(FHandle, Index);
    Bytes = sqlite3_column_bytes(FHandle, Index);
    if (!Data && Bytes != 0)
        throw EDatabaseError(QStringLiteral("Out of memory reading a column of \"%1\".")
                                 .arg(SqlForMessage(sqlite3_sql(FHandle))),
                             SQLITE_NOMEM);
    return Data;
}
