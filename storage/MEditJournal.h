// SPDX-License-Identifier: MIT
// The edit journal: every change made to a memo since its text was last stored in memo.db, kept
// in a file of its own beside memo.db ("memo.edits.<id>") so that a crash loses at most the last
// moment of typing. MJournalRecovery reads the files back at the next start.
//
// Changes are recorded in memory by the thread that makes them and written by a thread of the
// journal's own, which makes them durable (fdatasync) within FlushDelay of the change plus the time
// the disk takes: recording never waits for the disk.
//
// A journal file holds the text its records start from (the base: the memo's text as stored when
// it was loaded or last written back), its hash, and the records. Every change gets a sequence
// number, increasing over all memos. A write-back that stored the text as it was after change N
// (Sequence read when its text was taken) reports Committed(N): the records up to N are no
// longer needed, and the file is removed when no later change is recorded, so a write-back that
// commits long after its text was taken, while typing goes on, empties exactly what it covered.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class TEditJournal
{
public:
    // The file name of MemoId's journal, in the folder of memo.db.
    static QString FileName(int memoId);

    // Journals in Folder for the memo store StoreId. Starts the writing thread; writes nothing yet.
    TEditJournal(const QString& folder, const QUuid& storeId,
                 std::chrono::milliseconds flushDelay = std::chrono::milliseconds(200));
    // Writes what is recorded and not yet written, then stops the writing thread.
    ~TEditJournal();
    TEditJournal(const TEditJournal&) = delete;
    TEditJournal& operator=(const TEditJournal&) = delete;

    QString Folder() const { return FFolder; }

    // MemoId's text is StoredText as stored in memo.db, and no change of it is pending: its
    // journal is emptied (its file removed) and later changes start from StoredText. The text is
    // shared, not copied.
    void Begin(int memoId, const QByteArray& storedText);
    // Changes of MemoId's text; Position and Length count bytes of its UTF-8 text.
    void Insert(int memoId, qint64 position, QByteArrayView bytes);
    void Remove(int memoId, qint64 position, qint64 length);
    // The sequence number of the last change recorded for MemoId (of its Begin when none since).
    std::uint64_t Sequence(int memoId) const;
    // Blocks until every change up to Sequence is durable on the disk (or its writing failed).
    void Sync(std::uint64_t sequence);
    // MemoId's text after the change numbered Sequence is now stored in memo.db, as StoredText:
    // the changes up to Sequence are dropped; later ones stay and now start from StoredText.
    void Committed(int memoId, std::uint64_t sequence, const QByteArray& storedText);
    // MemoId's changes are given up (the memo is deleted): its journal is emptied.
    void Discard(int memoId);

    // The first failure to write a journal since the last call, in the user's words; empty when
    // none. The journal goes on trying with the next changes.
    QString TakeError();

private:
    enum class TOpKind { Reset, Insert, Remove, Checkpoint };
    struct TOp
    {
        TOpKind Kind;
        int MemoId;
        std::uint64_t Sequence; // the order of operations
        qint64 Position = 0;    // of a Checkpoint: the sequence number of the change it covers
        qint64 Length = 0;
        QByteArray Bytes; // inserted bytes; the text of a Reset or a Checkpoint
    };
    struct TMemoState
    {
        std::uint64_t LastSequence = 0;
        // The sequence number of the Reset the current records start after.
        std::uint64_t ResetSequence = 0;
    };
    class TWriter;

    void Push(TOp op);
    void Run();

    QString FFolder;
    QUuid FStoreId;
    std::chrono::milliseconds FFlushDelay;

    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FWritten;
    std::vector<TOp> FQueue;
    std::map<int, TMemoState> FMemos;
    std::uint64_t FNextSequence = 1;
    std::uint64_t FWrittenThrough = 0;
    bool FFlushNow = false;
    bool FStop = false;
    QString FError;
    bool FErrorTaken = false;
    std::thread FThread;
};
