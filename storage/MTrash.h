// SPDX-License-Identifier: MIT
// The trash: deleted memos, kept in the side file (THistory) with everything needed to put them
// back: title, text, flags, creation time, their place in the list (the memos shown just above and
// below them) and the time of deletion. Moving a memo into the trash and putting it back run in
// the caller's transaction on MemoConnection together with the change of memo.db, so a memo is
// always in exactly one of the two files.
//
// Times are UTC, stored as "YYYY-MM-DD HH:MM:SS" like the memo store's own.
#pragma once

#include "storage/MDataBaseCommon.h"

#include <QDateTime>
#include <QString>

#include <vector>

struct TTrashEntry
{
    qint64 TrashId = 0;
    int MemoId = 0;
    QString Title;
    qint64 Size = 0; // bytes of the text in UTF-8
    QDateTime DeletedAt; // UTC
};

class TTrash : public TDataBaseCommon
{
public:
    TTrash() = delete;

    // How long a deleted memo is kept.
    static constexpr int KeepDays = 30;

    // The trash's table, created in the side file.
    static QString GetSqlForCreateTable();
    // Copies memo Id (its documents and contents rows) into the trash, deleted at Now; false, with
    // nothing copied, when the memo is not stored. The caller deletes the rows in the same
    // transaction. Throws EDatabaseError.
    static bool MoveToTrash(int id, const QDateTime& now);
    // Every memo in the trash, the latest deleted first.
    static std::vector<TTrashEntry> All();
    // Puts the memo TrashId back into memo.db and removes it from the trash; returns its id, which
    // is its old id unless another memo took that meanwhile. It goes back just below the memo that
    // was shown above it, else just above the one that was shown below it, else to the top. Runs
    // in the caller's transaction. Throws ERecordNotFoundException when TrashId is not in the trash.
    static int Restore(qint64 trashId);
    // Removes the memo TrashId from the trash for good.
    static void Remove(qint64 trashId);
    // Removes every memo from the trash for good.
    static void Empty();
    // Removes the memos deleted before Limit for good; returns how many.
    static int PurgeDeletedBefore(const QDateTime& limit);
    // Whether a memo with the id MemoId is in the trash.
    static bool Contains(int memoId);

    // Time as stored.
    static QString TimeText(const QDateTime& time);
};
