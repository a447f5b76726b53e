// SPDX-License-Identifier: MIT
#include "storage/MJournalRecovery.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace JournalFormat;

namespace {

// The number of code points in UTF-8 Bytes: every byte that does not continue a character.
qint64 CharacterCount(const char* bytes, qsizetype length)
{
    // Continuation bytes have the pattern 10xxxxxx; for example "é" is C3 A9, where C3 counts and
    // A9 does not, so two bytes give one character.
    qint64 count = 0;
    for (qsizetype i = 0; i < length; ++i)
        count += (std::uint8_t(bytes[i]) & 0xC0) != 0x80;
    return count;
}

// A text with a gap at the place of the last change, so that changes close to one another (typing)
// move few bytes.
class TGapBuffer
{
public:
    explicit TGapBuffer(const QByteArray& text)
        : FBytes(text.begin(), text.end()), FGapStart(FBytes.size()), FGapEnd(FBytes.size())
    {
    }

    qint64 Size() const { return qint64(FBytes.size() - (FGapEnd - FGapStart)); }

    void Insert(qint64 position, const QByteArray& bytes)
    {
        MoveGap(std::size_t(position));
        if (FGapEnd - FGapStart < std::size_t(bytes.size()))
            Grow(std::size_t(bytes.size()));
        std::memcpy(FBytes.data() + FGapStart, bytes.constData(), std::size_t(bytes.size()));
        FGapStart += std::size_t(bytes.size());
    }

    // Removes Length bytes at Position and returns how many characters they held.
    qint64 Remove(qint64 position, qint64 length)
    {
        // Removing only widens the gap over the Length bytes after it, counting their characters
        // first; Length must not reach past the end of the text, which ReplayEdits checks.
        MoveGap(std::size_t(position));
        const qint64 characters = CharacterCount(FBytes.data() + FGapEnd, qsizetype(length));
        FGapEnd += std::size_t(length);
        return characters;
    }

    QByteArray Text() const
    {
        QByteArray text;
        text.reserve(qsizetype(Size()));
        text.append(FBytes.data(), qsizetype(FGapStart));
        text.append(FBytes.data() + FGapEnd, qsizetype(FBytes.size() - FGapEnd));
        return text;
    }

private:
    // Bytes between Position and the gap are moved across it with memmove, as the ranges can
    // overlap. Example: "abcdef" with gap 6..10 moved to 2 copies "cdef" to 6..10, leaving the gap
    // at 2..6.
    void MoveGap(std::size_t position)
    {
        if (position < FGapStart) {
            const std::size_t moved = FGapStart - position;
            std::memmove(FBytes.data() + FGapEnd - moved, FBytes.data() + position, moved);
            FGapStart -= moved;
            FGapEnd -= moved;
        } else if (position > FGapStart) {
            const std::size_t moved = position - FGapStart;
            std::memmove(FBytes.data() + FGapStart, FBytes.data() + FGapEnd, moved);
            FGapStart += moved;
            FGapEnd += moved;
        }
    }

    void Grow(std::size_t needed)
    {
        // The vector grows by at least half its size plus 4096, so a run of insertions rarely
        // grows it, and the bytes after the gap go to the new end. Example: size 10, gap 2..6:
        // extra 4101, size 4111, gap 2..4107.
        const std::size_t after = FBytes.size() - FGapEnd;
        const std::size_t extra = std::max(needed, FBytes.size() / 2 + 4096);
        FBytes.resize(FBytes.size() + extra);
        std::memmove(FBytes.data() + FBytes.size() - after, FBytes.data() + FGapEnd, after);
        FGapEnd = FBytes.size() - after;
    }

    std::vector<char> FBytes;
    std::size_t FGapStart;
    std::size_t FGapEnd;
};

bool ReadRecord(QByteArrayView bytes, qsizetype& pos, TJournalRecord& record, TJournalCheckpoint& checkpoint)
{
    // Parsing advances a copy of Pos, which is set only when the whole record and its CRC hold, so
    // a failed read leaves Pos at the record's start. Only one of Record and Checkpoint is filled,
    // chosen by the kind byte.
    qsizetype at = pos;
    if (at >= bytes.size())
        return false;
    const auto kind = std::uint8_t(bytes[at++]);
    std::uint64_t sequence = 0, first = 0, second = 0;
    if (!ReadNumber(bytes, at, sequence) || !ReadNumber(bytes, at, first))
        return false;
    switch (kind) {
    case rkInsert:
    case rkRemove:
        // Numbers above INT64_MAX are refused so they convert to qint64 without turning negative.
        if (!ReadNumber(bytes, at, second) || first > std::uint64_t(INT64_MAX) || second > std::uint64_t(INT64_MAX))
            return false;
        if (kind == rkInsert) {
            // An insertion longer than the bytes left means the file ends inside the record.
            if (second > std::uint64_t(bytes.size() - at))
                return false;
            record.Bytes = bytes.sliced(at, qsizetype(second)).toByteArray();
            at += qsizetype(second);
        }
        record.Kind = TRecordKind(kind);
        record.Sequence = sequence;
        record.Position = qint64(first);
        record.Length = qint64(second);
        break;
    case rkCheckpoint:
        if (first > std::uint64_t(INT64_MAX) || bytes.size() - at < HashBytes)
            return false;
        checkpoint.Sequence = sequence;
        checkpoint.Length = qint64(first);
        checkpoint.Hash = bytes.sliced(at, HashBytes).toByteArray();
        at += HashBytes;
        break;
    default:
        return false;
    }
    std::uint64_t crc = 0;
    const qsizetype recordEnd = at;
    if (!ReadFixed(bytes, at, 4, crc) || crc != Crc32(bytes.sliced(pos, recordEnd - pos)))
        return false;
    pos = at;
    return true;
}

} // namespace

std::optional<TEditJournalFile> ParseEditJournal(QByteArrayView bytes)
{
    if (bytes.size() < HeaderBytes || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0)
        return std::nullopt;
    // The header CRC sits in its last 4 bytes and covers the 72 before it; it is checked before
    // any header field is used.
    qsizetype pos = HeaderBytes - 4;
    std::uint64_t crc = 0;
    if (!ReadFixed(bytes, pos, 4, crc) || crc != Crc32(bytes.first(HeaderBytes - 4)))
        return std::nullopt;

    TEditJournalFile journal;
    pos = sizeof Magic;
    journal.StoreId = QUuid::fromRfc4122(bytes.sliced(pos, 16));
    pos += 16;
    std::uint64_t memoId = 0, baseLength = 0;
    // These reads cannot fail: the length check above guarantees the whole header is present.
    ReadFixed(bytes, pos, 8, memoId);
    ReadFixed(bytes, pos, 8, baseLength);
    journal.MemoId = int(std::int64_t(memoId));
    journal.BaseHash = bytes.sliced(pos, HashBytes).toByteArray();
    pos += HashBytes + 4;
    // Testing baseLength against INT64_MAX first keeps baseLength + 4 from overflowing. A journal
    // cut inside its base is returned without Base or records.
    if (baseLength > std::uint64_t(INT64_MAX) || std::uint64_t(bytes.size() - pos) < baseLength + 4) {
        // Cut inside the base: no record was written after it.
        journal.BaseLength = qint64(qMin<std::uint64_t>(baseLength, INT64_MAX));
        journal.Damaged = true;
        return journal;
    }
    journal.BaseLength = qint64(baseLength);
    const QByteArrayView base = bytes.sliced(pos, qsizetype(baseLength));
    pos += qsizetype(baseLength);
    ReadFixed(bytes, pos, 4, crc);
    // A base whose CRC or hash does not hold leaves Base empty, but the records are still read:
    // they may still replay onto the stored text.
    if (crc == Crc32(base) && TextHash(base) == journal.BaseHash)
        journal.Base = base.toByteArray();

    while (pos < bytes.size()) {
        TJournalRecord record;
        TJournalCheckpoint checkpoint;
        if (!ReadRecord(bytes, pos, record, checkpoint)) {
            journal.Damaged = true;
            break;
        }
        // A checkpoint is told apart by its hash, which ReadRecord always fills with 32 bytes.
        if (checkpoint.Hash.isEmpty()) {
            journal.Records.push_back(std::move(record));
        } else {
            // RecordsBefore counts the records read so far up to the checkpoint's sequence.
            // Example: records 5, 6, 7 then a checkpoint for 6 give 2, so replay from it applies
            // only record 7.
            checkpoint.RecordsBefore = std::size_t(std::count_if(
                journal.Records.begin(), journal.Records.end(),
                [&](const TJournalRecord& r) { return r.Sequence <= checkpoint.Sequence; }));
            journal.Checkpoints.push_back(std::move(checkpoint));
        }
    }
    return journal;
}

std::optional<TEditJournalFile> ReadEditJournal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return ParseEditJournal(bytes);
}

std::vector<std::pair<int, QString>> EditJournalFiles(const QString& folder)
{
    // At most ten digits with an optional minus; toInt then refuses values outside int, such as
    // 9999999999, and those files are skipped.
    static const QRegularExpression name(QStringLiteral("^memo\\.edits\\.(-?[0-9]{1,10})$"));
    std::vector<std::pair<int, QString>> files;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList({QStringLiteral("memo.edits.*")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = name.match(entry);
        bool ok = false;
        const int id = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
        if (ok)
            files.emplace_back(id, dir.filePath(entry));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TReplay ReplayEdits(const QByteArray& text, const std::vector<TJournalRecord>& records, std::size_t from)
{
    TReplay replay;
    TGapBuffer buffer(text);
    for (std::size_t i = from; i < records.size(); ++i) {
        const TJournalRecord& record = records[i];
        const qint64 size = buffer.Size();
        // The first record that does not fit stops the replay and none after it is applied.
        // Example: on a 10-byte text, a removal at 8 of length 3 has 3 > 10 - 8 and stops.
        if (record.Position < 0 || record.Position > size
            || (record.Kind == rkRemove && (record.Length < 0 || record.Length > size - record.Position))) {
            replay.Stopped = true;
            break;
        }
        if (record.Kind == rkInsert) {
            buffer.Insert(record.Position, record.Bytes);
            replay.InsertedChars += CharacterCount(record.Bytes.constData(), record.Bytes.size());
        } else {
            replay.RemovedChars += buffer.Remove(record.Position, record.Length);
        }
        ++replay.Applied;
    }
    // With nothing applied, the input text itself is returned rather than a rebuilt copy.
    replay.Text = replay.Applied ? buffer.Text() : text;
    return replay;
}

TJournalRecovery PlanJournalRecovery(const TEditJournalFile& journal, const QUuid& storeId,
                                     const std::optional<QByteArray>& storedText)
{
    using TKind = TJournalRecovery::TKind;
    TJournalRecovery plan;
    // A journal of another store is never replayed, whatever its texts.
    if (journal.StoreId != storeId) {
        plan.Kind = TKind::Foreign;
        return plan;
    }
    // Damaged is set when either the file was cut or the replay stopped early.
    auto take = [&](TKind kind, TReplay replay) {
        plan.Kind = kind;
        plan.Text = std::move(replay.Text);
        plan.Changes = replay.Applied;
        plan.InsertedChars = replay.InsertedChars;
        plan.RemovedChars = replay.RemovedChars;
        plan.Damaged = journal.Damaged || replay.Stopped;
    };

    if (storedText) {
        // Where the stored text stands among the journal's texts: its start, or a write-back on the
        // way (the latest one that matches).
        const QByteArray storedHash = TextHash(*storedText);
        std::optional<std::size_t> from;
        // Checkpoints are searched from the latest, so the newest write-back matching the stored
        // text in both length and hash wins; the base is tried only when none does.
        for (auto checkpoint = journal.Checkpoints.rbegin(); checkpoint != journal.Checkpoints.rend() && !from; ++checkpoint)
            if (checkpoint->Length == storedText->size() && checkpoint->Hash == storedHash)
                from = checkpoint->RecordsBefore;
        if (!from && journal.BaseLength == storedText->size() && journal.BaseHash == storedHash)
            from = 0;
        if (from) {
            TReplay replay = ReplayEdits(*storedText, journal.Records, *from);
            // When no record applied or the replay gives back the stored text, the plan stays
            // Nothing; either way the function returns here and never falls back to the journal's
            // base.
            if (replay.Applied > 0 && replay.Text != *storedText)
                take(TKind::OntoStored, std::move(replay));
            return plan;
        }
    }
    // Without an intact base the records cannot be replayed and the journal is Unusable; with no
    // records there is nothing to recover.
    if (!journal.Base) {
        if (!journal.Records.empty())
            plan.Kind = TKind::Unusable;
        return plan;
    }
    // The result becomes a new memo when any record applied and it differs from the stored text,
    // or whenever the memo is not stored at all.
    TReplay replay = ReplayEdits(*journal.Base, journal.Records);
    // Changes that lead to the stored text were stored by a write-back whose end the journal did
    // not hear of.
    if (replay.Applied > 0 && (!storedText || replay.Text != *storedText))
        take(TKind::AsNewMemo, std::move(replay));
    return plan;
}
