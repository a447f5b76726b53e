// SPDX-License-Identifier: MIT
// The edit journal in the window: typing reaches the journal, a write-back and a delete empty it,
// and a start replays the journals a program that did not end left behind.
#include "MainWindowFixture.h"

#include "storage/MEditJournal.h"
#include "storage/MHistory.h"
#include "storage/MJournalRecovery.h"

#include <QFile>

#include <functional>

namespace {

using TKind = TJournalRecovery::TKind;

class TEditJournalWindowTest : public TMainWindowTest
{
protected:
    QString JournalPath(int memoId) const { return SettingsFolder() + QLatin1Char('/') + TEditJournal::FileName(memoId); }
    QString HistoryFile() const { return SettingsFolder() + QLatin1Char('/') + THistory::FileName(); }
    QUuid StoreId() const { return QUuid::fromString(Query(HistoryFile(), QStringLiteral("SELECT value FROM store WHERE key = 'StoreId'"))); }

    // A journal as a program that was killed leaves it: Base, then the text typed at its start.
    void LeaveJournal(int memoId, const QByteArray& base, const QByteArray& typed, const QUuid& storeId)
    {
        TEditJournal journal(SettingsFolder(), storeId);
        journal.Begin(memoId, base);
        for (int i = 0; i < typed.size(); ++i)
            journal.Insert(memoId, i, typed.sliced(i, 1));
    }

    std::optional<TEditJournalFile> ReadJournal(int memoId) const { return ReadEditJournal(JournalPath(memoId)); }

    QStringList Messages() const
    {
        QStringList texts;
        for (const TAskedQuestion& question : Script.Asked)
            if (question.Kind == QStringLiteral("message"))
                texts.append(question.Text);
        return texts;
    }

    // Starts and ends the program once, so that the side file and its store identity exist.
    void FirstRun(const std::vector<TSeedMemo>& memos)
    {
        Seed(memos);
        Start();
        End();
        Script.Asked.clear();
    }
};

TEST_F(TEditJournalWindowTest, TypingReachesTheJournalAndTheWriteBackEmptiesIt)
{
    Seed({{QStringLiteral("A"), QStringLiteral("stored")}, {QStringLiteral("B"), QStringLiteral("other")}});
    Start();
    Editor()->SetSelStart(6);
    QTest::keyClicks(Editor(), QStringLiteral("+a"));
    Editor()->SetSelText(QStringLiteral("日本")); // as an input method would
    ASSERT_TRUE(QTest::qWaitFor([&] { auto j = ReadJournal(1); return j && j->Records.size() == 3; }, 5000))
        << "the typed keys did not reach the journal";
    const std::optional<TEditJournalFile> journal = ReadJournal(1);
    const TJournalRecovery plan = PlanJournalRecovery(*journal, StoreId(), QByteArray("stored"));
    EXPECT_EQ(plan.Kind, TKind::OntoStored);
    EXPECT_EQ(QString::fromUtf8(plan.Text), QStringLiteral("stored+a日本"));

    PressInList(Qt::Key_Down); // the switch writes the memo back
    EXPECT_EQ(StoredContent(1), QStringLiteral("stored+a日本"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(JournalPath(1)); }, 5000)) << "the journal stayed";
}

TEST_F(TEditJournalWindowTest, ADeletedMemoLeavesNoJournal)
{
    Seed({{QStringLiteral("A"), QStringLiteral("stored")}, {QStringLiteral("B"), QStringLiteral("other")}});
    Start();
    QTest::keyClicks(Editor(), QStringLiteral("typed"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(JournalPath(1)); }, 5000));
    Script.MessageAnswers.push_back(TModalResult::mrOk);
    Action("actDelete")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(JournalPath(1)); }, 5000));
    End();
    Script.Asked.clear();
    Start();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
}

struct TRecoveryCase
{
    const char* Name;
    std::function<void()> Meanwhile; // what happens to memo.db after the crash
    bool ForeignJournal;
    QString MemoOne;         // memo 1's text after the start
    QString TopTitle;        // the title of the top row after the start
    QString MessagePart;     // a part of the message shown; empty: no message
    bool JournalRemains;
};

TEST_F(TEditJournalWindowTest, AStartRecoversTheJournalsLeftBehind)
{
    const std::vector<TRecoveryCase> cases = {
        {"nominal: the changes are replayed onto the stored text", nullptr, false, QStringLiteral("typed+stored"),
         QStringLiteral("A"), QStringLiteral("メモ「A」に、保存されていなかった 6 か所の変更（6 文字の追加、0 文字の削除）を復元しました。"),
         false},
        {"robustness: another program changed the text since: a new memo", [this] {
             Exec(MemoFile(), QStringLiteral("UPDATE contents SET content = 'changed elsewhere' WHERE id = 1"));
         },
         false, QStringLiteral("changed elsewhere"), QStringLiteral("A（復元）"), QStringLiteral("新しいメモ「A（復元）」"), false},
        {"robustness: the memo was deleted since: a new memo", [this] {
             Exec(MemoFile(), QStringLiteral("DELETE FROM documents WHERE id = 1; DELETE FROM contents WHERE id = 1"));
         },
         false, QStringLiteral("<none>"), QStringLiteral("復元したメモ"), QStringLiteral("削除されていたメモ"), false},
        {"robustness: a journal of another memo folder is left alone", nullptr, true, QStringLiteral("stored"),
         QStringLiteral("A"), QString(), true},
    };
    for (const TRecoveryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(SettingsFolder()).removeRecursively();
        FirstRun({{QStringLiteral("A"), QStringLiteral("stored")}, {QStringLiteral("B"), QStringLiteral("other")}});
        // The foreign journal names memo B, which is not shown, so that nothing of this run
        // takes its place.
        if (c.ForeignJournal)
            LeaveJournal(2, "other", "typed+", QUuid::createUuid());
        else
            LeaveJournal(1, "stored", "typed+", StoreId());
        if (c.Meanwhile)
            c.Meanwhile();

        Start();
        QCoreApplication::processEvents();
        EXPECT_EQ(StoredContent(1), c.MemoOne);
        EXPECT_TRUE(List()->Item(0).startsWith(c.TopTitle)) << List()->Item(0).toStdString();
        const QStringList messages = Messages();
        if (c.MessagePart.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(c.MessagePart)) << messages[0].toStdString();
        }
        if (!c.MessagePart.isEmpty() && c.TopTitle != QStringLiteral("A")) {
            EXPECT_EQ(StoredContent(3), QStringLiteral("typed+stored")) << "the recovered memo";
        }
        EXPECT_EQ(StoredContent(2), QStringLiteral("other"));
        EXPECT_EQ(QFile::exists(JournalPath(c.ForeignJournal ? 2 : 1)), c.JournalRemains);
        End();
        Script.Asked.clear();
    }
}

// Typing undone, or already stored by a write-back whose end the journal did not hear of: the
// start finds nothing lost and says nothing.
TEST_F(TEditJournalWindowTest, AJournalOfChangesAlreadyStoredIsRemovedQuietly)
{
    FirstRun({{QStringLiteral("A"), QStringLiteral("typed+stored")}});
    LeaveJournal(1, "stored", "typed+", StoreId());
    Start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(StoredContent(1), QStringLiteral("typed+stored"));
    EXPECT_FALSE(QFile::exists(JournalPath(1)));
}

} // namespace
