// SPDX-License-Identifier: MIT
#include "storage/MDocument.h"

#include "text/Utf8Scan.h"

#include <QStringDecoder>

#include <sqlite3.h>

#include <span>


namespace {

// Reads Count decimal digits at Text[Pos]; false when any of them is not a digit.
bool ReadDigits(const unsigned char* text, int length, int& pos, int count, int& value)
{
    if (pos + count > length)
        return false;
    value = 0;
    for (int end = pos + count; pos < end; ++pos) {
        const unsigned char c = text[pos];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool ReadChar(const unsigned char* text, int length, int& pos, char expected)
{
    if (pos < length && text[pos] == static_cast<unsigned char>(expected)) {
        ++pos;
        return true;
    }
    return false;
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (years 1 to 9999), counted
// by eras of 400 years that begin on 1 March, so the leap day falls at the end of each year.
qint64 DaysSinceEpoch(int year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const int era = year / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

// Converts the stored time text to a UTC date-time with the same calendar date and time of day.
// The store writes "YYYY-MM-DD HH:MM:SS" (SQLite's CURRENT_TIMESTAMP, which is UTC). Other tools
// may write the forms SQLite's date functions accept: "T" instead of the blank, no seconds,
// a fraction of a second, only the date, or a trailing "Z" or "+HH:MM"/"-HH:MM", which is
// converted to UTC. Anything else gives an invalid date-time. This runs once per memo when the
// list is loaded, so it reads the digits by hand instead of going through a format parser.
QDateTime ParseTimestamp(const unsigned char* text, int length)
{
    int pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!ReadDigits(text, length, pos, 4, year) || !ReadChar(text, length, pos, '-')
        || !ReadDigits(text, length, pos, 2, month) || !ReadChar(text, length, pos, '-')
        || !ReadDigits(text, length, pos, 2, day))
        return QDateTime();

    if (ReadChar(text, length, pos, ' ') || ReadChar(text, length, pos, 'T')) {
        if (!ReadDigits(text, length, pos, 2, hour) || !ReadChar(text, length, pos, ':')
            || !ReadDigits(text, length, pos, 2, minute))
            return QDateTime();
        if (ReadChar(text, length, pos, ':')) {
            if (!ReadDigits(text, length, pos, 2, second))
                return QDateTime();
            if (ReadChar(text, length, pos, '.')) {
                // Milliseconds from the first three digits; further digits are dropped.
                int digits = 0;
                for (; pos < length && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
                    if (digits < 3)
                        msec = msec * 10 + (text[pos] - '0');
                }
                if (digits == 0)
                    return QDateTime();
                for (; digits < 3; ++digits)
                    msec *= 10;
            }
        }
    }

    int offsetSeconds = 0;
    while (pos < length && text[pos] == ' ')
        ++pos;
    if (ReadChar(text, length, pos, 'Z') || ReadChar(text, length, pos, 'z')) {
        // UTC already.
    } else if (pos < length && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos++] == '-' ? -1 : 1;
        int offsetHours = 0, offsetMinutes = 0;
        if (!ReadDigits(text, length, pos, 2, offsetHours) || !ReadChar(text, length, pos, ':')
            || !ReadDigits(text, length, pos, 2, offsetMinutes) || offsetHours > 14 || offsetMinutes > 59)
            return QDateTime();
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    }
    if (pos != length)
        return QDateTime();

    // Year 0 does not exist in Qt's calendar.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23
        || minute > 59 || second > 59)
        return QDateTime();
    const qint64 seconds = DaysSinceEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second
                         - offsetSeconds;
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + msec, Qt::UTC);
}

int ChangedRows(TSqlConnection& connection)
{
    return sqlite3_changes(connection.Handle());
}

} // namespace

struct TDocument::TColumns
{
    explicit TColumns(const TSqlStatement& row)
        : Id(row.ColumnIndex("id")), Title(row.ColumnIndex("title")), SortOrder(row.ColumnIndex("sort_order")),
          ReadOnly(row.ColumnIndex("read_only")), DeletionProtection(row.ColumnIndex("deletion_protection")),
          CreatedAt(row.ColumnIndex("created_at"))
    {
    }

    int Id;
    int Title;
    int SortOrder;
    int ReadOnly;
    int DeletionProtection;
    int CreatedAt;
};

TDocument::TDocument() = default;

QString TDocument::GetSqlForCreateTable()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS documents (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
        "sort_order INTEGER NOT NULL, read_only INTEGER NOT NULL DEFAULT 0, deletion_protection INTEGER NOT "
        "NULL DEFAULT 0, created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT "
        "NULL DEFAULT CURRENT_TIMESTAMP);");
}

QString TDocument::GetSqlForCreateTable2()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS contents (id INTEGER PRIMARY KEY, content TEXT NOT NULL, created_at "
        "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT "
        "CURRENT_TIMESTAMP);");
}

QString TDocument::Content()
{
    // The decoder keeps a leading U+FEFF, which QString::fromUtf8 would drop.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(ContentUtf8());
}

void TDocument::SetContent(const QString& value)
{
    SetContentUtf8(value.toUtf8());
}

const QByteArray& TDocument::ContentUtf8()
{
    if (!FContentModified && !FContent.isEmpty())
        return FContent;
    TSqlConnection& connection = OpenMemoConnection();
    TSqlStatement query(connection, "SELECT rowid FROM contents WHERE id = :Id;");
    query.Bind(":Id", FId);
    if (!query.Step())
        throw ERecordNotFoundException(QStringLiteral("Cannot be found content. [%1]").arg(FId));
    // The stored bytes are read straight into the cache: a memo of megabytes is copied once.
    QByteArray stored;
    if (connection.ReadStoredUtf8("contents", "content", sqlite3_column_int64(query.Handle(), 0), stored)
        && IsWellFormedUtf8({reinterpret_cast<const std::uint8_t*>(stored.constData()), size_t(stored.size())})) {
        FContent = std::move(stored);
        return FContent;
    }
    // Text kept as UTF-16, or bytes another program stored that are not UTF-8: read as SQLite
    // converts them.
    TSqlStatement text(connection, "SELECT content FROM contents WHERE id = :Id;");
    text.Bind(":Id", FId);
    if (!text.Step())
        throw ERecordNotFoundException(QStringLiteral("Cannot be found content. [%1]").arg(FId));
    FContent = text.ColumnText(0).toUtf8();
    return FContent;
}

void TDocument::SetContentUtf8(const QByteArray& value)
{
    if (value == FContent)
        return;
    FContent = value;
    FContentModified = true;
}

void TDocument::Save()
{
    TSqlConnection& connection = OpenMemoConnection();
    {
        TSqlStatement insert(connection,
                             "INSERT INTO documents(title, sort_order, read_only, deletion_protection) "
                             "VALUES(:Title,  (SELECT COALESCE(MAX(sort_order), 0) + 1 FROM documents),"
                             ":ReadOnly, :DeletionProtection);");
        insert.Bind(":Title", FTitle);
        insert.Bind(":ReadOnly", FReadOnly);
        insert.Bind(":DeletionProtection", FDeletionProtection);
        insert.Execute();
    }
    {
        TSqlStatement query(connection, "SELECT * FROM documents WHERE rowid = last_insert_rowid();");
        if (!query.Step())
            throw ERecordNotFoundException(QStringLiteral("Last insert card data cannot be ound."));
        AssignFromRow(query, *this);
    }
    TSqlStatement insertContent(connection, "INSERT INTO contents(id, content) VALUES(:Id, :Content);");
    insertContent.Bind(":Id", FId);
    insertContent.BindUtf8(":Content", FContent);
    insertContent.Execute();
}

void TDocument::Update()
{
    TSqlConnection& connection = OpenMemoConnection();
    if (IsDocumentModified()) {
        TSqlStatement updateDocument(connection,
                                     "UPDATE documents SET title = :Title, sort_order = :SortOrder, read_only = "
                                     ":ReadOnly, deletion_protection = :DeletionProtection, updated_at = "
                                     "CURRENT_TIMESTAMP WHERE id = :Id;");
        updateDocument.Bind(":Title", FTitle);
        updateDocument.Bind(":SortOrder", FSortOrder);
        updateDocument.Bind(":ReadOnly", FReadOnly);
        updateDocument.Bind(":DeletionProtection", FDeletionProtection);
        updateDocument.Bind(":Id", FId);
        updateDocument.Execute();
    }
    if (!IsContentModified())
        return;
    TSqlStatement updateContent(
        connection, "UPDATE contents SET content = :Content, updated_at = CURRENT_TIMESTAMP WHERE id = :Id;");
    updateContent.BindUtf8(":Content", FContent);
    updateContent.Bind(":Id", FId);
    updateContent.Execute();
    if (ChangedRows(connection) > 0)
        return;
    // The "contents" row is missing (lost, or removed by another tool): create it, so the text
    // the user typed is stored instead of silently dropped.
    TSqlStatement insertContent(connection, "INSERT INTO contents(id, content) VALUES(:Id, :Content);");
    insertContent.Bind(":Id", FId);
    insertContent.BindUtf8(":Content", FContent);
    insertContent.Execute();
}

bool TDocument::IsDocumentModified() const
{
    const std::unique_ptr<TDocument> stored = FindById(FId);
    return stored->FId != FId || stored->FTitle != FTitle || stored->FSortOrder != FSortOrder
        || stored->FReadOnly != FReadOnly || stored->FDeletionProtection != FDeletionProtection;
}

std::unique_ptr<TDocument> TDocument::FindById(int id)
{
    TSqlStatement query(OpenMemoConnection(), "SELECT * FROM documents WHERE id = :id;");
    query.Bind(":id", id);
    if (!query.Step())
        throw ERecordNotFoundException(QStringLiteral("Document not found. [%1]").arg(id));
    return CreateFromRow(query);
}

bool TDocument::Exists(int id)
{
    TSqlStatement query(OpenMemoConnection(), "SELECT 1 FROM documents WHERE id = :Id;");
    query.Bind(":Id", id);
    return query.Step();
}

TDocumentList TDocument::AllOrderBySortOrderDesc()
{
    TSqlStatement query(OpenMemoConnection(), "SELECT * FROM documents ORDER BY sort_order DESC;");
    TDocumentList list;
    if (!query.Step())
        return list;
    const TColumns columns(query);
    do {
        list.push_back(CreateFromRow(query, columns));
    } while (query.Step());
    return list;
}

void TDocument::DeleteByIdWithContent(int id)
{
    TSqlConnection& connection = OpenMemoConnection();
    TSqlStatement deleteDocument(connection, "DELETE FROM documents WHERE id = :Id;");
    deleteDocument.Bind(":Id", id);
    deleteDocument.Execute();
    TSqlStatement deleteContent(connection, "DELETE FROM contents WHERE id = :Id;");
    deleteContent.Bind(":Id", id);
    deleteContent.Execute();
}

std::unique_ptr<TDocument> TDocument::CreateFromRow(const TSqlStatement& row)
{
    return CreateFromRow(row, TColumns(row));
}

std::unique_ptr<TDocument> TDocument::CreateFromRow(const TSqlStatement& row, const TColumns& columns)
{
    auto document = std::make_unique<TDocument>();
    AssignFromRow(row, columns, *document);
    return document;
}

void TDocument::AssignFromRow(const TSqlStatement& row, TDocument& document)
{
    AssignFromRow(row, TColumns(row), document);
}

void TDocument::AssignFromRow(const TSqlStatement& row, const TColumns& columns, TDocument& document)
{
    document.FId = row.ColumnInt(columns.Id);
    document.FTitle = row.ColumnText(columns.Title);
    document.FSortOrder = row.ColumnInt(columns.SortOrder);
    document.FReadOnly = row.ColumnInt(columns.ReadOnly);
    document.FDeletionProtection = row.ColumnInt(columns.DeletionProtection);
    int bytes = 0;
    const unsigned char* createdAt = row.ColumnUtf8(columns.CreatedAt, bytes);
    document.FCreatedAt = createdAt ? ParseTimestamp(createdAt, bytes) : QDateTime();
}
