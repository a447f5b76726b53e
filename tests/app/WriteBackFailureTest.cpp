// SPDX-License-Identifier: MIT
// Write-backs that cannot store the text the ordinary way: a memo deleted by another program while
// it is being edited, and a store that refuses the write (locked, read-only, full) at a switch, at
// a timer tick and at the end. Typed text is never dropped without the user's word.
#include "MainWindowFixture.h"

#include "storage/MDataBaseCommon.h"

#include <QFile>
#include <QTimer>

#include <functional>

namespace {

// The memo edited in every case below, and what the user typed into it.
const QString OldText = QStringLiteral("stored text");
const QString NewText = QStringLiteral("新しい本文 ✓\n二行目");

// A failure of the program's own memo connection, made and lifted from outside the program.
class TStoreFailure
{
public:
    enum TKind { LockedByAnother, ReadOnly, Full };

    TStoreFailure(TKind kind, const QString& memoFile) : FKind(kind), FMemoFile(memoFile) {}
    ~TStoreFailure() { Lift(); }

    void Make()
    {
        sqlite3* program = MemoConnection->Handle();
        switch (FKind) {
        case LockedByAnother:
            // Another connection holds the file locked for longer than the program waits.
            sqlite3_busy_timeout(program, 50);
            ASSERT_EQ(sqlite3_open(FMemoFile.toUtf8().constData(), &FHolder), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(FHolder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            break;
        case ReadOnly:
            ASSERT_EQ(sqlite3_exec(program, "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
            break;
        case Full:
            // No page may be added to the file: a longer text does not fit.
            ASSERT_EQ(sqlite3_exec(program, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
            break;
        }
        FMade = true;
    }

    void Lift()
    {
        if (!FMade)
            return;
        FMade = false;
        if (FHolder) {
            sqlite3_exec(FHolder, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(FHolder);
            FHolder = nullptr;
        }
        if (!MemoConnection)
            return;
        sqlite3* program = MemoConnection->Handle();
        sqlite3_exec(program, "PRAGMA query_only = 0", nullptr, nullptr, nullptr);
        sqlite3_exec(program, "PRAGMA max_page_count = 1073741823", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(program, 5000);
    }

private:
    TKind FKind;
    QString FMemoFile;
    sqlite3* FHolder = nullptr;
    bool FMade = false;
};

// A text long enough that storing it needs pages the file does not have yet.
QString TypedText(TStoreFailure::TKind kind)
{
    return kind == TStoreFailure::Full ? NewText + QString(200000, QLatin1Char('x')) : NewText;
}

QString TriggerName(int trigger)
{
    static const char* const names[] = {"switch", "timer tick", "end"};
    return QString::fromLatin1(names[trigger]);
}

class TWriteBackFailureTest : public TMainWindowTest
{
protected:
    enum TTrigger { Switch, Tick, AtEnd };

    void StartEditing(const QString& typed)
    {
        Seed({{QStringLiteral("a"), OldText}, {QStringLiteral("b"), QStringLiteral("text of b")}});
        Start();
        TypeOver(typed);
    }

    void Trigger(TTrigger trigger)
    {
        switch (trigger) {
        case Switch:
            PressInList(Qt::Key_Down);
            break;
        case Tick:
            ASSERT_TRUE(QMetaObject::invokeMethod(Window->findChild<QTimer*>(QStringLiteral("timAutoSave")), "timeout"));
            break;
        case AtEnd:
            End();
            break;
        }
    }

    QStringList Questions() const
    {
        QStringList asked;
        for (const QString& text : Script.Messages(TMsgDlgType::mtError))
            if (text.contains(QStringLiteral("まだ保存されていません")))
                asked.append(text);
        return asked;
    }
};

} // namespace

// Every switch once failed with "Document not found. [1]" after another program deleted the memo
// being edited, and the edits were lost at the end.
TEST_F(TWriteBackFailureTest, AMemoDeletedByAnotherProgramIsStoredAgainAsANewMemoOnTop)
{
    struct TCase
    {
        const char* Name;
        TTrigger When;
        const char* Deletion;
    };
    const TCase cases[] = {
        {"regression: switch after the memo's rows were deleted", Switch, "DELETE FROM documents WHERE id = 1; DELETE FROM contents WHERE id = 1"},
        {"regression: switch after only the documents row was deleted", Switch, "DELETE FROM documents WHERE id = 1"},
        {"regression: timer tick after the memo was deleted", Tick, "DELETE FROM documents WHERE id = 1; DELETE FROM contents WHERE id = 1"},
        {"regression: end after the memo was deleted", AtEnd, "DELETE FROM documents WHERE id = 1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartEditing(NewText);
        Exec(MemoFile(), QString::fromLatin1(c.Deletion));

        Trigger(c.When);

        EXPECT_EQ(Script.Messages(TMsgDlgType::mtError), QStringList());
        const QStringList info = Script.Messages(TMsgDlgType::mtInformation);
        ASSERT_EQ(info.size(), 1);
        EXPECT_TRUE(info.front().contains(QStringLiteral("メモ「a」")));
        EXPECT_TRUE(info.front().contains(QStringLiteral("新しいメモとして一覧の先頭に保存しました")));
        EXPECT_EQ(StoredContent(3), NewText) << "the typed text under a new id";
        EXPECT_EQ(Query(MemoFile(), QStringLiteral("SELECT title FROM documents ORDER BY sort_order DESC")), QStringLiteral("a"));
        EXPECT_EQ(Query(MemoFile(), QStringLiteral("SELECT count(*) FROM documents WHERE id = 1")), QStringLiteral("0"));
        EXPECT_EQ(StoredContent(1), QStringLiteral("<none>")) << "no text left behind under the deleted id";
        if (c.When == AtEnd) {
            EXPECT_EQ(Setting(QStringLiteral("LastEditId")), QStringLiteral("3"));
        } else {
            QStringList titles;
            for (const auto& document : Window->DocumentList())
                titles.append(document->Title());
            EXPECT_EQ(titles, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
            const int expectedRow = c.When == Switch ? 1 : 0;
            EXPECT_EQ(List()->ItemIndex(), expectedRow);
            EXPECT_EQ(Window->EditingDocument(), Window->DocumentList()[size_t(expectedRow)].get());
            EXPECT_EQ(Window->EditingDocument()->Id(), c.When == Switch ? 2 : 3);
            EXPECT_EQ(Editor()->Text(), c.When == Switch ? QStringLiteral("text of b") : NewText);
            EXPECT_FALSE(Editor()->Modified());
            // Written once: the next switch stores nothing more and reports nothing.
            PressInList(c.When == Switch ? Qt::Key_Up : Qt::Key_Down);
            EXPECT_EQ(Script.Messages(TMsgDlgType::mtError), QStringList());
        }
        End();
        Script.Asked.clear();
        QDir(SettingsFolder()).removeRecursively(); // the stores, and what is kept beside them
    }
}

// A failed write-back at the end once dropped the edits after an error box that did not say so.
// Now the user is asked until the text is stored, saved to a file, or given up by the user.
TEST_F(TWriteBackFailureTest, AFailedWriteBackAtTheEndAsksToRetrySaveToAFileOrDiscard)
{
    const QString savedFile = Home.path() + QStringLiteral("/saved.txt");
    const QString unwritableFile = Home.path() + QStringLiteral("/no such folder/saved.txt");
    struct TCase
    {
        const char* Name;
        TStoreFailure::TKind Failure;
        std::deque<TModalResult> Answers;
        int LiftAtQuestion; // the failure is lifted when this question (from 0) is asked; -1: never
        std::deque<QString> SaveAnswers; // empty: the save dialog is cancelled
        bool Stored;   // the typed text is in the store afterwards (else the old text is)
        bool SavedToFile;
        int FileErrors;
    };
    const TCase cases[] = {
        {"retry after another program released its lock: stored", TStoreFailure::LockedByAnother,
         {TModalResult::mrRetry}, 0, {}, true, false, 0},
        {"retry on a read-only store asks again until it can be stored", TStoreFailure::ReadOnly,
         {TModalResult::mrRetry, TModalResult::mrRetry}, 1, {}, true, false, 0},
        {"save to a file on a full disk: the file holds the text as UTF-8", TStoreFailure::Full,
         {TModalResult::mrSave}, -1, {savedFile}, false, true, 0},
        {"save dialog cancelled: asked again", TStoreFailure::ReadOnly,
         {TModalResult::mrSave, TModalResult::mrSave}, -1, {QString(), savedFile}, false, true, 0},
        {"a file that cannot be written is reported and asked again", TStoreFailure::LockedByAnother,
         {TModalResult::mrSave, TModalResult::mrDiscard}, -1, {unwritableFile}, false, false, 1},
        {"discard ends without storing; the store keeps the old text", TStoreFailure::Full,
         {TModalResult::mrDiscard}, -1, {}, false, false, 0},
        {"a box closed without an answer is tried again, never taken as discard", TStoreFailure::ReadOnly,
         {TModalResult::mrCancel, TModalResult::mrRetry}, 1, {}, true, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartEditing(TypedText(c.Failure));
        TStoreFailure failure(c.Failure, MemoFile());
        failure.Make();
        int questions = 0;
        Script.MessageAnswers = c.Answers;
        Script.SaveFileAnswers = c.SaveAnswers;
        Script.OnMessage = [&](const QString& text) {
            if (!text.contains(QStringLiteral("まだ保存されていません")))
                return;
            if (questions++ == c.LiftAtQuestion)
                failure.Lift();
        };

        End();
        failure.Lift();
        Script.OnMessage = nullptr;

        const QStringList asked = Questions();
        ASSERT_EQ(asked.size(), qsizetype(c.Answers.size()));
        EXPECT_TRUE(asked.front().startsWith(QStringLiteral("メモ「a」の変更を保存できませんでした。")));
        for (const char* button : {"「再試行」", "「ファイルに保存」", "「保存しない」"})
            EXPECT_TRUE(asked.front().contains(QString::fromUtf8(button))) << button;
        EXPECT_TRUE(Script.MessageAnswers.empty());
        EXPECT_TRUE(Script.SaveFileAnswers.empty());
        EXPECT_EQ(StoredContent(1), c.Stored ? TypedText(c.Failure) : OldText);
        for (const auto& question : Script.Asked) {
            if (question.Kind == QLatin1String("save")) {
                EXPECT_EQ(question.Initial, QDir::homePath() + QStringLiteral("/a.txt")) << "named after the memo";
            }
        }
        EXPECT_EQ(QFileInfo::exists(savedFile), c.SavedToFile);
        if (c.SavedToFile) {
            QFile file(savedFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), TypedText(c.Failure).toUtf8());
        }
        const QStringList errors = Script.Messages(TMsgDlgType::mtError);
        EXPECT_EQ(errors.filter(QStringLiteral("に書き込めませんでした")).size(), c.FileErrors);
        EXPECT_EQ(errors.size(), asked.size() + c.FileErrors) << "no other box";
        EXPECT_EQ(Setting(QStringLiteral("LastEditId")), QStringLiteral("1")) << "the end goes on after the answer";
        EXPECT_EQ(MemoConnection, nullptr);

        Script.Asked.clear();
        QFile::remove(savedFile);
        QDir(SettingsFolder()).removeRecursively(); // the stores, and what is kept beside them
    }
}

// During a switch or a timer tick the same failures ask nothing: the text stays in the editor,
// still modified, under the same memo, for the next write-back.
TEST_F(TWriteBackFailureTest, AFailedWriteBackDuringTheRunKeepsTheTextInTheEditor)
{
    for (const TTrigger when : {Switch, Tick}) {
        for (const auto kind : {TStoreFailure::LockedByAnother, TStoreFailure::ReadOnly, TStoreFailure::Full}) {
            SCOPED_TRACE(TriggerName(when).toStdString() + " / failure " + std::to_string(int(kind)));
            StartEditing(TypedText(kind));
            TStoreFailure failure(kind, MemoFile());
            failure.Make();

            Trigger(when);

            EXPECT_EQ(Script.Messages(TMsgDlgType::mtError).size(), 1);
            EXPECT_TRUE(Questions().isEmpty());
            EXPECT_EQ(Window->EditingDocument()->Id(), 1);
            EXPECT_EQ(List()->ItemIndex(), 0);
            EXPECT_EQ(Editor()->Text(), TypedText(kind));
            EXPECT_TRUE(Editor()->Modified());

            failure.Lift();
            End();
            EXPECT_EQ(StoredContent(1), TypedText(kind)) << "stored by the end";
            Script.Asked.clear();
            QDir(SettingsFolder()).removeRecursively();
        }
    }
}
