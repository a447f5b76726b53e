// SPDX-License-Identifier: MIT
#include "storage/MEditJournal.h"

#include "storage/FileSync.h"
#include "storage/MJournalFormat.h"

#include <QDir>
#include <QFile>

#include <zlib.h>

#include <memory>

namespace JournalFormat {

std::uint32_t Crc32(QByteArrayView bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    qsizetype left = bytes.size();
    // zlib takes lengths of 32 bits.
    while (left > 0) {
        const auto chunk = uInt(qMin<qsizetype>(left, qsizetype(1) << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return std::uint32_t(crc);
}

bool ReadFixed(QByteArrayView bytes, qsizetype& pos, int width, std::uint64_t& value)
{
    if (bytes.size() - pos < width)
        return false;
    value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint64_t(std::uint8_t(bytes[pos + i])) << (8 * i);
    pos += width;
    return true;
}

bool ReadNumber(QByteArrayView bytes, qsizetype& pos, std::uint64_t& value)
{
    value = 0;
    for (qsizetype at = pos, shift = 0; at < bytes.size() && shift < 64; ++at, shift += 7) {
        const auto byte = std::uint8_t(bytes[at]);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            pos = at + 1;
            return true;
        }
    }
    return false;
}

} // namespace JournalFormat

using namespace JournalFormat;

// The writing thread's side: one open file per memo with changes, and the bytes of a batch.
class TEditJournal::TWriter
{
public:
    TWriter(QString folder, QUuid storeId) : FFolder(std::move(folder)), FStoreId(storeId) {}

    // Applies a batch of operations, in order, and makes what it wrote durable. Returns the first
    // failure in the user's words, empty when none.
    QString Apply(const std::vector<TOp>& batch);
    // Removes the files of memos whose journal is empty (the end of the program).
    void Close();

private:
    struct TFile
    {
        std::unique_ptr<QFile> File;
        QByteArray Base;
        bool HeaderWritten = false;
        // Writing failed since the last reset: later records would not fit what is on the disk.
        bool Broken = false;
        std::vector<QByteArray> Pending; // pieces to write, in order (the base is shared, not copied)
    };

    QString PathOf(int memoId) const { return FFolder + QLatin1Char('/') + TEditJournal::FileName(memoId); }
    void Reset(int memoId, TFile& file, const QByteArray& base);
    QString Write(int memoId, TFile& file, bool& created);

    QString FFolder;
    QUuid FStoreId;
    std::map<int, TFile> FFiles;
};

void TEditJournal::TWriter::Reset(int memoId, TFile& file, const QByteArray& base)
{
    if (file.File) {
        file.File->close();
        file.File.reset();
    }
    // A file left behind (a crash before the remove was durable) is recognised at the next start:
    // its changes lead to what memo.db holds.
    QFile::remove(PathOf(memoId));
    file.Base = base;
    file.HeaderWritten = false;
    file.Broken = false;
    file.Pending.clear();
}

QString TEditJournal::TWriter::Apply(const std::vector<TOp>& batch)
{
    for (const TOp& op : batch) {
        TFile& file = FFiles[op.MemoId];
        switch (op.Kind) {
        case TOpKind::Reset:
            Reset(op.MemoId, file, op.Bytes);
            if (op.Bytes.isNull())
                FFiles.erase(op.MemoId);
            continue;
        case TOpKind::Insert:
        case TOpKind::Remove:
        case TOpKind::Checkpoint:
            break;
        }
        if (file.Broken)
            continue;
        if (!file.HeaderWritten) {
            if (op.Kind == TOpKind::Checkpoint)
                continue; // nothing of this memo on the disk that the checkpoint would concern
            QByteArray header(Magic, sizeof Magic);
            header += FStoreId.toRfc4122();
            AppendFixed(header, std::uint64_t(std::int64_t(op.MemoId)), 8);
            AppendFixed(header, std::uint64_t(file.Base.size()), 8);
            header += TextHash(file.Base);
            AppendFixed(header, Crc32(header), 4);
            file.Pending.push_back(header);
            file.Pending.push_back(file.Base);
            QByteArray baseCrc;
            AppendFixed(baseCrc, Crc32(file.Base), 4);
            file.Pending.push_back(baseCrc);
            file.HeaderWritten = true;
        }
        QByteArray record;
        switch (op.Kind) {
        case TOpKind::Insert:
            record.reserve(op.Bytes.size() + 24);
            record.append(char(rkInsert));
            AppendNumber(record, op.Sequence);
            AppendNumber(record, std::uint64_t(op.Position));
            AppendNumber(record, std::uint64_t(op.Bytes.size()));
            record += op.Bytes;
            break;
        case TOpKind::Remove:
            record.append(char(rkRemove));
            AppendNumber(record, op.Sequence);
            AppendNumber(record, std::uint64_t(op.Position));
            AppendNumber(record, std::uint64_t(op.Length));
            break;
        default:
            record.append(char(rkCheckpoint));
            AppendNumber(record, std::uint64_t(op.Position)); // the sequence number stored
            AppendNumber(record, std::uint64_t(op.Bytes.size()));
            record += TextHash(op.Bytes);
            break;
        }
        AppendFixed(record, Crc32(record), 4);
        file.Pending.push_back(std::move(record));
    }

    QString error;
    bool created = false;
    for (auto& [memoId, file] : FFiles) {
        if (file.Pending.empty())
            continue;
        const QString failure = Write(memoId, file, created);
        if (error.isEmpty())
            error = failure;
    }
    // A new file's name must be durable too, or a power cut could lose the whole file.
    if (created && !SyncFolder(FFolder) && error.isEmpty())
        error = QStringLiteral("フォルダー「%1」の変更をディスクに書き込めませんでした。").arg(QDir::toNativeSeparators(FFolder));
    return error;
}

QString TEditJournal::TWriter::Write(int memoId, TFile& file, bool& created)
{
    const QString path = PathOf(memoId);
    auto fail = [&](const QString& reason) {
        file.Pending.clear();
        file.Broken = true;
        if (file.File) {
            file.File->close();
            file.File.reset();
        }
        return QStringLiteral("編集の記録「%1」を書き込めませんでした。\n%2").arg(QDir::toNativeSeparators(path), reason);
    };
    if (!file.File) {
        auto opened = std::make_unique<QFile>(path);
        if (!opened->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return fail(opened->errorString());
        file.File = std::move(opened);
        created = true;
    }
    for (const QByteArray& piece : file.Pending) {
        if (file.File->write(piece) != piece.size())
            return fail(file.File->errorString());
    }
    file.Pending.clear();
    if (!SyncFileData(*file.File))
        return fail(file.File->errorString());
    return QString();
}

void TEditJournal::TWriter::Close()
{
    for (auto& [memoId, file] : FFiles) {
        if (file.File)
            file.File->close();
    }
    FFiles.clear();
}

QString TEditJournal::FileName(int memoId)
{
    return QStringLiteral("memo.edits.%1").arg(memoId);
}

TEditJournal::TEditJournal(const QString& folder, const QUuid& storeId, std::chrono::milliseconds flushDelay)
    : FFolder(folder), FStoreId(storeId), FFlushDelay(flushDelay)
{
    FThread = std::thread([this] { Run(); });
}

TEditJournal::~TEditJournal()
{
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TEditJournal::Push(TOp op)
{
    const bool wasIdle = FQueue.empty();
    FQueue.push_back(std::move(op));
    if (wasIdle)
        FWake.notify_one();
}

void TEditJournal::Begin(int memoId, const QByteArray& storedText)
{
    std::lock_guard lock(FMutex);
    const std::uint64_t sequence = FNextSequence++;
    FMemos[memoId] = {sequence, sequence};
    // A null text means "no journal" to the writer; an empty stored text is a text.
    Push({TOpKind::Reset, memoId, sequence, 0, 0, storedText.isNull() ? QByteArray("") : storedText});
}

void TEditJournal::Insert(int memoId, qint64 position, QByteArrayView bytes)
{
    std::lock_guard lock(FMutex);
    const auto memo = FMemos.find(memoId);
    if (memo == FMemos.end())
        return;
    memo->second.LastSequence = FNextSequence++;
    Push({TOpKind::Insert, memoId, memo->second.LastSequence, position, bytes.size(), bytes.toByteArray()});
}

void TEditJournal::Remove(int memoId, qint64 position, qint64 length)
{
    std::lock_guard lock(FMutex);
    const auto memo = FMemos.find(memoId);
    if (memo == FMemos.end())
        return;
    memo->second.LastSequence = FNextSequence++;
    Push({TOpKind::Remove, memoId, memo->second.LastSequence, position, length, QByteArray()});
}

std::uint64_t TEditJournal::Sequence(int memoId) const
{
    std::lock_guard lock(FMutex);
    const auto memo = FMemos.find(memoId);
    return memo == FMemos.end() ? 0 : memo->second.LastSequence;
}

void TEditJournal::Sync(std::uint64_t sequence)
{
    std::unique_lock lock(FMutex);
    if (FWrittenThrough >= sequence)
        return;
    FFlushNow = true;
    FWake.notify_one();
    FWritten.wait(lock, [&] { return FWrittenThrough >= sequence || FStop; });
}

void TEditJournal::Committed(int memoId, std::uint64_t sequence, const QByteArray& storedText)
{
    std::lock_guard lock(FMutex);
    const auto memo = FMemos.find(memoId);
    if (memo == FMemos.end())
        return;
    const QByteArray text = storedText.isNull() ? QByteArray("") : storedText;
    if (memo->second.LastSequence <= sequence) {
        // Nothing recorded after what is stored: the journal starts afresh from the stored text.
        const std::uint64_t reset = FNextSequence++;
        memo->second = {reset, reset};
        Push({TOpKind::Reset, memoId, reset, 0, 0, text});
        return;
    }
    if (sequence <= memo->second.ResetSequence)
        return; // a write-back of text older than the journal's start
    // Ordered after the changes recorded so far; it names the change it covers.
    Push({TOpKind::Checkpoint, memoId, FNextSequence++, qint64(sequence), 0, text});
}

void TEditJournal::Discard(int memoId)
{
    std::lock_guard lock(FMutex);
    if (FMemos.erase(memoId) == 0)
        return;
    Push({TOpKind::Reset, memoId, FNextSequence++, 0, 0, QByteArray()});
}

QString TEditJournal::TakeError()
{
    std::lock_guard lock(FMutex);
    return std::exchange(FError, QString());
}

void TEditJournal::Run()
{
    TWriter writer(FFolder, FStoreId);
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
        if (FQueue.empty()) // and stopping
            break;
        // A short wait gathers the keys typed in a row into one write.
        if (!FStop && !FFlushNow)
            FWake.wait_for(lock, FFlushDelay, [this] { return FStop || FFlushNow; });
        FFlushNow = false;
        std::vector<TOp> batch;
        batch.swap(FQueue);
        lock.unlock();
        const QString error = writer.Apply(batch);
        lock.lock();
        FWrittenThrough = batch.back().Sequence;
        if (!error.isEmpty() && FError.isEmpty())
            FError = error;
        FWritten.notify_all();
    }
    writer.Close();
    FWritten.notify_all();
}
