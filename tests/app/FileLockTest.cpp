// SPDX-License-Identifier: MIT
// The lock that keeps a memo folder to one running program.
#include "app/Platform.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using TState = TExclusiveFileLock::TState;

// The state is read four times on one path: a first lock creates and holds the file, later locks
// are refused while it lives, a new lock gets it once it is destroyed, and a path in a missing
// folder cannot be locked at all.
TEST(TExclusiveFileLockTest, OneHolderAtATimeAndFreeOnceReleased)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("memo.lock"));

    // Held through unique_ptr so that reset can destroy the holder mid-test, which is what frees
    // the lock.
    auto first = std::make_unique<TExclusiveFileLock>(path);
    EXPECT_EQ(first->State(), TState::Held) << "a missing file is created and locked";
    EXPECT_EQ(TExclusiveFileLock(path).State(), TState::HeldElsewhere);
    EXPECT_EQ(TExclusiveFileLock(path).State(), TState::HeldElsewhere) << "asking again changes nothing";
    first.reset();
    EXPECT_EQ(TExclusiveFileLock(path).State(), TState::Held) << "released with its holder";
    EXPECT_EQ(TExclusiveFileLock(folder.filePath(QStringLiteral("no such folder/memo.lock"))).State(), TState::Unavailable);
}
