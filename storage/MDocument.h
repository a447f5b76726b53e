// SPDX-License-Identifier: MIT
// One memo: a row of "documents" and, under the same id, a row of "contents" with its text.
#pragma once

#include "storage/MDataBaseCommon.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TDocument;
// An owning list of memos; removing an entry frees its record.
using TDocumentList = std::vector<std::unique_ptr<TDocument>>;

// The memo record. The text is loaded from "contents" only when Content is read; the other fields
// mirror the "documents" row. All statements run on MemoConnection; database errors are raised as
// EDatabaseError, missing rows as ERecordNotFoundException.
class TDocument : public TDataBaseCommon
{
public:
    TDocument(); // a new, unsaved record: id -1, empty title and text, sort order 0, flags off

    // Inserts both rows (sort order: the largest so far plus 1) and loads the new row back.
    void Save() override;
    // Writes the documents row when it differs from the stored one, and the text when it was set.
    // A missing "contents" row is created, so the text is never dropped.
    void Update() override;

    static std::unique_ptr<TDocument> FindById(int id);
    // Whether a "documents" row with Id is stored.
    static bool Exists(int id);
    static TDocumentList AllOrderBySortOrderDesc();
    static void DeleteByIdWithContent(int id);
    static QString GetSqlForCreateTable();
    static QString GetSqlForCreateTable2();

    // Reads the text from the store when the cached text is empty or was set since creation.
    // Every character is kept: U+0000 and a leading U+FEFF included.
    QString Content();
    // Caches the text and marks it modified when it differs from the cached text.
    void SetContent(const QString& value);
    // The same text as UTF-8, the form it is stored and edited in, without converting it; always
    // well-formed (stored bytes that are not pass through Content's conversion).
    const QByteArray& ContentUtf8();
    // Value must be well-formed UTF-8.
    void SetContentUtf8(const QByteArray& value);

    QDateTime CreatedAt() const { return FCreatedAt; } // UTC
    bool DeletionProtection() const { return FDeletionProtection == 1; }
    void SetDeletionProtection(bool value) { FDeletionProtection = value ? 1 : 0; }
    int Id() const { return FId; }
    bool ReadOnly() const { return FReadOnly == 1; }
    void SetReadOnly(bool value) { FReadOnly = value ? 1 : 0; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& value) { FTitle = value; }
    int SortOrder() const { return FSortOrder; }
    void SetSortOrder(int value) { FSortOrder = value; }

private:
    bool IsContentModified() const { return FContentModified; }
    bool IsDocumentModified() const;
    static std::unique_ptr<TDocument> CreateFromRow(const TSqlStatement& row);
    static void AssignFromRow(const TSqlStatement& row, TDocument& document);
    // The column indexes of a "documents" row, looked up by name once per statement.
    struct TColumns;
    static std::unique_ptr<TDocument> CreateFromRow(const TSqlStatement& row, const TColumns& columns);
    static void AssignFromRow(const TSqlStatement& row, const TColumns& columns, TDocument& document);

    // The cached text in UTF-8.
    QByteArray FContent;
    bool FContentModified = false;
    QDateTime FCreatedAt;
    int FDeletionProtection = 0;
    int FId = -1;
    int FReadOnly = 0;
    QString FTitle;
    int FSortOrder = 0;
};
