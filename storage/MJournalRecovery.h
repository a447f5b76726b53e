// SPDX-License-Identifier: MIT
// Reading edit journals back (the files MEditJournal writes) and deciding what they recover: the
// changes are replayed onto the memo's stored text only when that text is the one they started
// from (or one a write-back stored on the way); otherwise the replayed text is a memo of its own.
// A journal is read up to its first damaged or cut record and never past it.
#pragma once

#include "storage/MJournalFormat.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// One change read back. Position and Length count bytes of the memo's UTF-8 text; Bytes holds
// what an insertion inserted.
struct TJournalRecord
{
    std::uint64_t Sequence = 0;
    JournalFormat::TRecordKind Kind = JournalFormat::rkInsert;
    qint64 Position = 0;
    qint64 Length = 0;
    QByteArray Bytes;
};

// A write-back recorded in the journal: the text after the changes up to Sequence (the first
// RecordsBefore records) was stored, with this length and hash.
struct TJournalCheckpoint
{
    std::uint64_t Sequence = 0;
    qint64 Length = 0;
    QByteArray Hash;
    std::size_t RecordsBefore = 0;
};

struct TEditJournalFile
{
    QUuid StoreId;
    int MemoId = 0;
    qint64 BaseLength = 0;
    QByteArray BaseHash;
    // The text the records start from, when its checksum holds.
    std::optional<QByteArray> Base;
    std::vector<TJournalRecord> Records;
    std::vector<TJournalCheckpoint> Checkpoints;
    // Something follows the last record read that is not a whole, intact record.
    bool Damaged = false;
};

// Reads a journal. nullopt when Bytes is not one: another format, or cut or damaged in its header.
std::optional<TEditJournalFile> ParseEditJournal(QByteArrayView bytes);
// The same for a file; nullopt also when it cannot be read.
std::optional<TEditJournalFile> ReadEditJournal(const QString& path);

// The journal files of a memo folder: memo id and full path, by memo id.
std::vector<std::pair<int, QString>> EditJournalFiles(const QString& folder);

struct TReplay
{
    QByteArray Text;
    int Applied = 0;        // records applied
    qint64 InsertedChars = 0; // characters (code points) inserted and removed by them
    qint64 RemovedChars = 0;
    // A record did not fit the text (a position past its end): it and all after it were left out.
    bool Stopped = false;
};

// Applies Records from index From on to Text, in order.
TReplay ReplayEdits(const QByteArray& text, const std::vector<TJournalRecord>& records, std::size_t from = 0);

struct TJournalRecovery
{
    enum class TKind {
        Nothing,    // no change that memo.db lacks
        OntoStored, // Text is the stored text with the changes replayed onto it
        AsNewMemo,  // the stored text is not the one the changes started from, or the memo is gone:
                    // Text is the journal's own text with the changes, to be kept as a new memo
        Unusable,   // changes that cannot be replayed: neither the stored text nor the journal's
                    // copy is the text they started from
        Foreign     // the journal belongs to another memo store
    };
    TKind Kind = TKind::Nothing;
    QByteArray Text;
    int Changes = 0;
    qint64 InsertedChars = 0;
    qint64 RemovedChars = 0;
    // The journal was damaged or cut: only the changes before the damage were recovered.
    bool Damaged = false;
};

// What Journal recovers for the memo store StoreId, given the memo's text as stored in memo.db
// (nullopt when the memo is not stored).
TJournalRecovery PlanJournalRecovery(const TEditJournalFile& journal, const QUuid& storeId,
                                     const std::optional<QByteArray>& storedText);
