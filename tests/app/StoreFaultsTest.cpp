// SPDX-License-Identifier: MIT
// The main window over a memo.db it cannot fully use: a lock held by another program (at start and
// during a write-back) and a memo.db that can only be read.
#include "MainWindowFixture.h"

#include "support/WriteProtection.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>

namespace {

// Another program's connection holding memo.db locked (BEGIN EXCLUSIVE) until released.
class TLockHolder
{
public:
    // Opens its own SQLite connection to the file; the exclusive transaction keeps other
    // connections from reading or writing the file until Release.
    explicit TLockHolder(const QString& file)
    {
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &FHandle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(FHandle, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Destruction also releases the lock, so a lock is freed even when a test stops early.
    ~TLockHolder() { Release(); }
    void Release()
    {
        // SQLite does nothing when closing a null handle, so calling Release and then the
        // destructor does no harm.
        sqlite3_close(FHandle); // rolls the transaction back
        FHandle = nullptr;
    }

private:
    sqlite3* FHandle = nullptr;
};

// Locks are waited for only briefly while a test runs.
class TShortLockWait
{
public:
    // Makes the window's connections give up on a lock after 100 instead of the usual wait, so the
    // locked cases fail quickly.
    TShortLockWait() { TSqlConnection::BusyTimeout = 100; }
    ~TShortLockWait() { TSqlConnection::BusyTimeout = FOld; }

private:
    // Member initialisers run before the constructor body, so FOld holds the value from before the
    // change, and the destructor puts it back.
    int FOld = TSqlConnection::BusyTimeout;
};

QByteArray Contents(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tail shared by the lock messages; it follows the file name in 「」.
const QString LockedWords = QStringLiteral("は、ほかのプログラムが使用中のため、読み書きできません。");

} // namespace

TEST_F(TMainWindowTest, AFailedWriteBackIsShownInTheUsersWordsWithoutTheStatement)
{
    Seed({{QStringLiteral("a"), QStringLiteral("text of a")}, {QStringLiteral("b"), QStringLiteral("text of b")}});
    const TShortLockWait shortWait;
    Start();
    // The edit is made before the lock is taken, so it exists only in the editor when the lock
    // arrives.
    TypeOver(QStringLiteral("a, edited"));
    {
        TLockHolder lock(MemoFile());
        // Moving to b writes a back while the other connection holds the lock; the write fails
        // after the short wait, and the lock ends with the block.
        PressInList(Qt::Key_Down);
    }
    const QStringList errors = Script.Messages(TMsgDlgType::mtError);
    // Exactly one error is shown, with no repeat.
    ASSERT_EQ(errors.size(), 1);
    // The message gives the native path and adds SQLite's own error text after 詳細, but not the SQL
    // statement.
    EXPECT_EQ(errors.front(), QStringLiteral("メモファイル「%1」%2\n詳細: database is locked")
                                  .arg(QDir::toNativeSeparators(MemoFile()), LockedWords));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("a, edited")) << "the edit stays in the editor";
    End();
    // End writes the edit back again once nothing holds the lock.
    EXPECT_EQ(StoredContent(1), QStringLiteral("a, edited")) << "and is stored once the lock is gone";
}

TEST_F(TMainWindowTest, ALockHeldAtStartIsOfferedToBeTriedAgainBeforeAnotherFolderIsOffered)
{
    Seed({{QStringLiteral("a"), QStringLiteral("text of a")}});
    const TShortLockWait shortWait;
    const QString lockedText = QStringLiteral("メモファイル「%1」%2\n詳細: database is locked")
                                   .arg(QDir::toNativeSeparators(MemoFile()), LockedWords);

    // Retry after the other program let go: the start succeeds.
    {
        TLockHolder lock(MemoFile());
        // OnMessage runs as each message box is shown; when the box offers Retry and Cancel, the
        // other program lets go, so the queued Retry answer reopens the file with no lock in the
        // way.
        Script.OnMessage = [this, &lock](const QString&) {
            if (Script.Asked.back().Buttons == (mbRetry | mbCancel))
                lock.Release();
        };
        Script.MessageAnswers = {TModalResult::mrRetry};
        Start();
        Script.OnMessage = nullptr;
    }
    ASSERT_EQ(Script.Messages(TMsgDlgType::mtWarning).size(), 1);
    // The warning starts with the lock text and a blank line; the question that follows is not
    // checked here.
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtWarning).front().startsWith(lockedText + QStringLiteral("\n\n")))
        << Script.Messages(TMsgDlgType::mtWarning).front().toStdString();
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("text of a"));
    End();

    // Cancel: the question whether to choose another memo folder follows.
    Script.Asked.clear();
    // This time the lock is held for the rest of the test.
    TLockHolder lock(MemoFile());
    // Cancel declines the retry and No declines choosing another folder, so Start gives up by
    // throwing EStartAborted.
    Script.MessageAnswers = {TModalResult::mrCancel, TModalResult::mrNo};
    EXPECT_THROW(Start(), EStartAborted);
    std::vector<TAskedQuestion> boxes;
    // Only message boxes are counted; other recorded questions are skipped.
    for (const TAskedQuestion& question : Script.Asked)
        if (question.Kind == QLatin1String("message"))
            boxes.push_back(question);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Buttons, mbRetry | mbCancel);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(boxes[1].Buttons, mbYes | mbNo);
    EXPECT_EQ(boxes[1].Text, lockedText + QStringLiteral("\n\n別のメモフォルダーを選びますか？"));
}

// A memo.db that can be read but not changed, because the file or its folder (where SQLite writes
// its journal) is write-protected.
TEST_F(TMainWindowTest, AReadOnlyMemoStoreIsAnnouncedAtStartAndCanBeReadWithoutErrors)
{
    // One row write-protects memo.db itself, the other its folder.
    const struct
    {
        const char* Name;
        bool ProtectFolder;
    } rows[] = {{"memo.db write-protected", false}, {"memo folder write-protected", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row gets its own folder, memos-0 or memos-1, so the second row does not run into
        // the first row's protected files.
        const QString memoFolder = Home.path() + QStringLiteral("/memos-") + QString::number(int(row.ProtectFolder));
        const QString memoFile = memoFolder + QStringLiteral("/memo.db");
        // Removing both files lets Seed and SeedSettings build fresh stores for the row.
        QFile::remove(SettingsFile());
        QFile::remove(MemoFile());
        Seed({{QStringLiteral("a"), QStringLiteral("text of a")}, {QStringLiteral("b"), QStringLiteral("text of b")}});
        QDir().mkpath(memoFolder);
        // Seed writes memo.db in the usual place; it is then moved into the row's folder, which
        // MemoFolder names.
        ASSERT_TRUE(QFile::rename(MemoFile(), memoFile));
        SeedSettings({{QStringLiteral("MemoFolder"), memoFolder}});
        // The bytes before the window opens, compared at the end to show that nothing was written.
        const QByteArray before = Contents(memoFile);
        Script.Asked.clear();

        TWriteProtection protection(row.ProtectFolder ? memoFolder : memoFile);
        // GTEST_SKIP returns from the whole test body, so any later rows are skipped too.
        if (!protection.Holds())
            GTEST_SKIP() << "this system lets the tests write to write-protected files";
        Start();

        EXPECT_EQ(Script.Messages(TMsgDlgType::mtWarning),
                  QStringList{QStringLiteral("メモファイル「%1」は読み取り専用です。\nメモを読むことはできますが、変更は保存できません。")
                                  .arg(QDir::toNativeSeparators(memoFile))});
        EXPECT_EQ(Editor()->Text(), QStringLiteral("text of a"));
        EXPECT_TRUE(Editor()->ReadOnly());
        // Each command that would change memos is disabled.
        for (const char* command : {"actAdd", "actChangeTitle", "actCopyMemo", "actDelete", "actImport", "actPaste"})
            EXPECT_FALSE(Action(command)->isEnabled()) << command;
        TypeOver(QStringLiteral("typed"));
        EXPECT_EQ(Editor()->Text(), QStringLiteral("text of a")) << "the editor takes no typing";

        PressInList(Qt::Key_Down);
        EXPECT_EQ(Editor()->Text(), QStringLiteral("text of b"));
        EXPECT_TRUE(Editor()->ReadOnly()) << "every memo";

        // Changes that do not go through a disabled command are refused with a message.
        const QString refusal = QStringLiteral("メモファイル「%1」は読み取り専用のため、メモを変更できません。")
                                    .arg(QDir::toNativeSeparators(memoFile));
        // Three changes that bypass those commands follow: a double-click on the title label, a
        // drop in the list, and the memo info dialog closed with OK after chbReadOnly is checked.
        // Each is answered with the same refusal.
        QTest::mouseDClick(Window->findChild<QLabel*>(QStringLiteral("lblTitle")), Qt::LeftButton);
        emit List()->DragDrop(0);
        Script.ModalScripts.push_back([](QDialog& dialog) {
            dialog.findChild<QCheckBox*>(QStringLiteral("chbReadOnly"))->setChecked(true);
            return TModalResult::mrOk;
        });
        Action("actShowMemoInfo")->trigger();
        EXPECT_EQ(Script.Messages(TMsgDlgType::mtInformation), QStringList({refusal, refusal, refusal}))
            << "rename by double click, reordering, memo flags";
        EXPECT_EQ(List()->ItemIndex(), 1) << "nothing moved";

        End();
        EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty()) << Script.Messages(TMsgDlgType::mtError).join(u'|').toStdString();
        EXPECT_EQ(Contents(memoFile), before) << "nothing was written";
        // LastEditId 2 shows that the settings store still takes writes; b, the second memo, was
        // current at End.
        EXPECT_EQ(Setting(QStringLiteral("LastEditId")), QStringLiteral("2")) << "the settings are still stored";
    }
}

TEST_F(TMainWindowTest, AMemoFileThatIsNotADatabaseIsNamedAsSuchAtStart)
{
    QDir().mkpath(SettingsFolder());
    QFile file(MemoFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(4096, '\0');
    // By the formula byte 0 is 13, so the file cannot start with SQLite's header text.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
    file.write(bytes);
    file.close();

    // No declines choosing another folder, so Start aborts after the one error.
    Script.MessageAnswers = {TModalResult::mrNo};
    EXPECT_THROW(Start(), EStartAborted);
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError),
              QStringList{QStringLiteral("ファイル「%1」は、ヴェルモラのメモファイルではありません（データベースの形式ではありません）。"
                                         "\n詳細: file is not a database\n\n別のメモフォルダーを選びますか？")
                              .arg(QDir::toNativeSeparators(MemoFile()))});
    // The file is left byte for byte as it was written.
    EXPECT_EQ(Contents(MemoFile()), bytes) << "the file is left as it was";
}
