// SPDX-License-Identifier: MIT
#include "storage/MDocument.h"

#include <sqlite3.h>


namespace {

// Reads Count decimal digits at Text[Pos]; false when any of them is not a digit.
bool ReadDigits(const unsigned char* Text, int Length, int& Pos, int Count, int& Value)
{
    if (Pos + Count > Length)
        return false;
    Value = 0;
    for (int End = Pos + Count; Pos < End; ++Pos) {
        const unsigned char C = Text[Pos];
        if (C < '0' || C > '9')
            return false;
        Value = Value * 10 + (C - '0');
    }
    return true;
}

bool ReadChar(const unsigned char* Text, int Length, int& Pos, char Expected)
{
    if (Pos < Length && Text[Pos] == static_cast<unsigned char>(Expected)) {
        ++Pos;
        return true;
    }
    return false;
}

int DaysInMonth(int Year, int Month)
{
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    return Month == 2 && Leap ? 29 : Days[Month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (years 1 to 9999), counted
// by eras of 400 years that begin on 1 March, so the leap day falls at the end of each year.
qint64 DaysSinceEpoch(int Year, int Month, int Day)
{
    Year -= Month <= 2 ? 1 : 0;
    const int Era = Year / 400;
    const int YearOfEra = Year - Era * 400;
    const int DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
    const int DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return qint64(Era) * 146097 + DayOfEra - 719468;
}

// Converts the stored time text to a UTC date-time with the same calendar date and time of day.
// The store writes "YYYY-MM-DD HH:MM:SS" (SQLite's CURRENT_TIMESTAMP, which is UTC). Other tools
// may write the forms SQLite's date functions accept: "T" instead of the blank, no seconds,
// a fraction of a second, only the date, or a trailing "Z" or "+HH:MM"/"-HH:MM", which is
// converted to UTC. Anything else gives an invalid date-time. This runs once per memo when the
// list is loaded, so it reads the digits by hand instead of going through a format parser.
QDateTime ParseTimestamp(const unsigned char* Text, int Length)
{
    int Pos = 0;
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Msec = 0;
    if (!ReadDigits(Text, Length, Pos, 4, Year) || !ReadChar(Text, Length, Pos, '-')
        || !ReadDigits(Text, Length, Pos, 2, Month) || !ReadChar(Text, Length, Pos, '-')
        || !ReadDigits(Text, Length, Pos, 2, Day))
        return QDateTime();

    if (ReadChar(Text, Length, Pos, ' ') || ReadChar(Text, Length, Pos, 'T')) {
        if (!ReadDigits(Text, Length, Pos, 2, Hour) || !ReadChar(Text, Length, Pos, ':')
            || !ReadDigits(Text, Length, Pos, 2, Minute))
            return QDateTime();
        if (ReadChar(Text, Length, Pos, ':')) {
            if (!ReadDigits(Text, Length, Pos, 2, Second))
                return QDateTime();
            if (ReadChar(Text, Length, Pos, '.')) {
                // Milliseconds from the first three digits; further digits are dropped.
                int Digits = 0;
                for (; Pos < Length && Text[Pos] >= '0' && Text[Pos] <= '9'; ++Pos, ++Digits) {
                    if (Digits < 3)
                        Msec = Msec * 10 + (Text[Pos] - '0');
                }
                if (Digits == 0)
                    return QDateTime();
                for (; Digits < 3; ++Digits)
                    Msec *= 10;
            }
        }
    }

    int OffsetSeconds = 0;
    while (Pos < Length && Text[Pos] == ' ')
        ++Pos;
    if (ReadChar(Text, Length, Pos, 'Z') || ReadChar(Text, Length, Pos, 'z')) {
        // UTC already.
    } else if (Pos < Length && (Text[Pos] == '+' || Text[Pos] == '-')) {
        const int Sign = Text[Pos++] == '-' ? -1 : 1;
        int OffsetHours = 0, OffsetMinutes = 0;
        if (!ReadDigits(Text, Length, Pos, 2, OffsetHours) || !ReadChar(Text, Length, Pos, ':')
            || !ReadDigits(Text, Length, Pos, 2, OffsetMinutes) || OffsetHours > 14 || OffsetMinutes > 59)
            return QDateTime();
        OffsetSeconds = Sign * (OffsetHours * 3600 + OffsetMinutes * 60);
    }
    if (Pos != Length)
        return QDateTime();

    // Year 0 does not exist in Qt's calendar.
    if (Year < 1 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month) || Hour > 23
        || Minute > 59 || Second > 59)
        return QDateTime();
    const qint64 Seconds = DaysSinceEpoch(Year, Month, Day) * 86400 + Hour * 3600 + Minute * 60 + Second
                         - OffsetSeconds;
    return QDateTime::fromMSecsSinceEpoch(Seconds * 1000 + Msec, Qt::UTC);
}

int ChangedRows(TSqlConnection& Connection)
{
    return sqlite3_changes(Connection.Handle());
}

} // namespace

struct TDocument::TColumns
{
    explicit TColumns(const TSqlStatement& Row)
        : Id(Row.ColumnIndex("id")), Title(Row.ColumnIndex("title")), SortOrder(Row.ColumnIndex("sort_order")),
          ReadOnly(Row.ColumnIndex("read_only")), DeletionProtection(Row.ColumnIndex("deletion_protection")),
          CreatedAt(Row.ColumnIndex("created_at"))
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
    if (!FContentModified && !FContent.isEmpty())
        return FContent;
    TSqlStatement Query(OpenMemoConnection(), "SELECT content FROM contents WHERE id = :Id;");
    Query.Bind(":Id", FId);
    if (!Query.Step())
        throw ERecordNotFoundException(QStringLiteral("Cannot be found content. [%1]").arg(FId));
    FContent = Query.ColumnText(0);
    return FContent;
}

void TDocument::SetContent(const QString& Value)
{
    if (Value == FContent)
        return;
    FContent = Value;
    FContentModified = true;
}

void TDocument::Save()
{
    TSqlConnection& Connection = OpenMemoConnection();
    {
        TSqlStatement Insert(Connection,
                             "INSERT INTO documents(title, sort_order, read_only, deletion_protection) "
                             "VALUES(:Title,  (SELECT COALESCE(MAX(sort_order), 0) + 1 FROM documents),"
                             ":ReadOnly, :DeletionProtection);");
        Insert.Bind(":Title", FTitle);
        Insert.Bind(":ReadOnly", FReadOnly);
        Insert.Bind(":DeletionProtection", FDeletionProtection);
        Insert.Execute();
    }
    {
        TSqlStatement Query(Connection, "SELECT * FROM documents WHERE rowid = last_insert_rowid();");
        if (!Query.Step())
            throw ERecordNotFoundException(QStringLiteral("Last insert card data cannot be ound."));
        AssignFromRow(Query, *this);
    }
    TSqlStatement InsertContent(Connection, "INSERT INTO contents(id, content) VALUES(:Id, :Content);");
    InsertContent.Bind(":Id", FId);
    InsertContent.Bind(":Content", FContent);
    InsertContent.Execute();
}

void TDocument::Update()
{
    TSqlConnection& Connection = OpenMemoConnection();
    if (IsDocumentModified()) {
        TSqlStatement UpdateDocument(Connection,
                                     "UPDATE documents SET title = :Title, sort_order = :SortOrder, read_only = "
                                     ":ReadOnly, deletion_protection = :DeletionProtection, updated_at = "
                                     "CURRENT_TIMESTAMP WHERE id = :Id;");
        UpdateDocument.Bind(":Title", FTitle);
        UpdateDocument.Bind(":SortOrder", FSortOrder);
        UpdateDocument.Bind(":ReadOnly", FReadOnly);
        UpdateDocument.Bind(":DeletionProtection", FDeletionProtection);
        UpdateDocument.Bind(":Id", FId);
        UpdateDocument.Execute();
    }
    if (!IsContentModified())
        return;
    TSqlStatement UpdateContent(
        Connection, "UPDATE contents SET content = :Content, updated_at = CURRENT_TIMESTAMP WHERE id = :Id;");
    UpdateContent.Bind(":Content", FContent);
    UpdateContent.Bind(":Id", FId);
    UpdateContent.Execute();
    if (ChangedRows(Connection) > 0)
        return;
    // The "contents" row is missing (lost, or removed by another tool): create it, so the text
    // the user typed is stored instead of silently dropped.
    TSqlStatement InsertContent(Connection, "INSERT INTO contents(id, content) VALUES(:Id, :Content);");
    InsertContent.Bind(":Id", FId);
    InsertContent.Bind(":Content", FContent);
    InsertContent.Execute();
}

bool TDocument::IsDocumentModified() const
{
    const std::unique_ptr<TDocument> Stored = FindById(FId);
    return Stored->FId != FId || Stored->FTitle != FTitle || Stored->FSortOrder != FSortOrder
        || Stored->FReadOnly != FReadOnly || Stored->FDeletionProtection != FDeletionProtection;
}

std::unique_ptr<TDocument> TDocument::FindById(int Id)
{
    TSqlStatement Query(OpenMemoConnection(), "SELECT * FROM documents WHERE id = :id;");
    Query.Bind(":id", Id);
    if (!Query.Step())
        throw ERecordNotFoundException(QStringLiteral("Document not found. [%1]").arg(Id));
    return CreateFromRow(Query);
}

TDocumentList TDocument::AllOrderBySortOrderDesc()
{
    TSqlStatement Query(OpenMemoConnection(), "SELECT * FROM documents ORDER BY sort_order DESC;");
    TDocumentList List;
    if (!Query.Step())
        return List;
    const TColumns Columns(Query);
    do {
        List.push_back(CreateFromRow(Query, Columns));
    } while (Query.Step());
    return List;
}

void TDocument::DeleteByIdWithContent(int Id)
{
    TSqlConnection& Connection = OpenMemoConnection();
    TSqlStatement DeleteDocument(Connection, "DELETE FROM documents WHERE id = :Id;");
    DeleteDocument.Bind(":Id", Id);
    DeleteDocument.Execute();
    TSqlStatement DeleteContent(Connection, "DELETE FROM contents WHERE id = :Id;");
    DeleteContent.Bind(":Id", Id);
    DeleteContent.Execute();
}

std::unique_ptr<TDocument> TDocument::CreateFromRow(const TSqlStatement& Row)
{
    return CreateFromRow(Row, TColumns(Row));
}

std::unique_ptr<TDocument> TDocument::CreateFromRow(const TSqlStatement& Row, const TColumns& Columns)
{
    auto Document = std::make_unique<TDocument>();
    AssignFromRow(Row, Columns, *Document);
    return Document;
}

void TDocument::AssignFromRow(const TSqlStatement& Row, TDocument& Document)
{
    AssignFromRow(Row, TColumns(Row), Document);
}

void TDocument::AssignFromRow(const TSqlStatement& Row, const TColumns& Columns, TDocument& Document)
{
    Document.FId = Row.ColumnInt(Columns.Id);
    Document.FTitle = Row.ColumnText(Columns.Title);
    Document.FSortOrder = Row.ColumnInt(Columns.SortOrder);
    Document.FReadOnly = Row.ColumnInt(Columns.ReadOnly);
    Document.FDeletionProtection = Row.ColumnInt(Columns.DeletionProtection);
    int Bytes = 0;
    const unsigned char* CreatedAt = Row.ColumnUtf8(Columns.CreatedAt, Bytes);
    Document.FCreatedAt = CreatedAt ? ParseTimestamp(CreatedAt, Bytes) : QDateTime();
}
