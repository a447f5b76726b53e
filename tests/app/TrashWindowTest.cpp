// SPDX-License-Identifier: MIT
// The trash in the window: 削除 moves the memo into the trash, the ゴミ箱 dialog lists it and puts
// it back where it was, removes it for good after a question, and memos deleted long ago are
// purged at start.
#include "MainWindowFixture.h"

#include "app/FTrash.h"
#include "storage/MHistory.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

class TTrashWindowTest : public TMainWindowTest
{
protected:
    // The trash is kept in the history store in the settings folder, not in memo.db.
    QString HistoryFile() const { return SettingsFolder() + QLatin1Char('/') + THistory::FileName(); }
    int TrashCount() const { return Query(HistoryFile(), QStringLiteral("SELECT COUNT(*) FROM trash")).toInt(); }

    void DeleteCurrent()
    {
        // Queues OK for the delete confirmation before the command asks for it.
        Script.MessageAnswers.push_back(TModalResult::mrOk);
        Action("actDelete")->trigger();
    }
    static QStringList Rows(const TfrmTrash& dialog)
    {
        QStringList rows;
        for (int i = 0; i < dialog.lsvTrash->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = dialog.lsvTrash->topLevelItem(i);
            // Each row is the title and column 2 joined by '|', for example "B|6 バイト".
            rows.append(item->text(0) + QLatin1Char('|') + item->text(2));
        }
        return rows;
    }
    // Opens the trash; Script acts on the dialog and says whether it is accepted.
    void OpenTrash(std::function<TModalResult(TfrmTrash&)> script)
    {
        // A dialog that is not the trash fails the check and is closed with cancel, without
        // running script.
        Script.ModalScripts.push_back([script](QDialog& dialog) {
            auto* trash = qobject_cast<TfrmTrash*>(&dialog);
            EXPECT_NE(trash, nullptr);
            return trash ? script(*trash) : TModalResult::mrCancel;
        });
        Action("actTrash")->trigger();
    }
};

TEST_F(TTrashWindowTest, ADeletedMemoIsRestoredToItsPlaceAndMadeCurrent)
{
    Seed({{QStringLiteral("A"), QStringLiteral("text A")},
          {QStringLiteral("B"), QStringLiteral("text B")},
          {QStringLiteral("C"), QStringLiteral("text C")}});
    Start();
    // Down makes B, the second memo, current, so the delete takes B.
    PressInList(Qt::Key_Down);
    DeleteCurrent();
    EXPECT_EQ(List()->Count(), 2);
    EXPECT_EQ(TrashCount(), 1);
    // B is gone from the documents table of memo.db and now sits as one row in trash.
    EXPECT_EQ(Query(MemoFile(), QStringLiteral("SELECT COUNT(*) FROM documents WHERE title = 'B'")), QStringLiteral("0"));

    QStringList shown;
    OpenTrash([&](TfrmTrash& dialog) {
        shown = Rows(dialog);
        return TModalResult::mrOk; // 元に戻す on the first row, selected at once
    });
    // 6 バイト is the size of "text B", six one-byte characters.
    EXPECT_EQ(shown, QStringList({QStringLiteral("B|6 バイト")}));
    ASSERT_EQ(List()->Count(), 3);
    // B is restored at index 1, the place it held before the delete, not at the end of the list.
    EXPECT_EQ(List()->Item(1), QStringLiteral("B"));
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("B"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("text B"));
    EXPECT_EQ(TrashCount(), 0);
}

TEST_F(TTrashWindowTest, TheEditorsChangesAreWrittenBackBeforeARestore)
{
    Seed({{QStringLiteral("A"), QStringLiteral("text A")}, {QStringLiteral("B"), QStringLiteral("text B")}});
    Start();
    PressInList(Qt::Key_Down);
    DeleteCurrent();
    // A is current after B is deleted; the typed text exists only in the editor until the restore.
    TypeOver(QStringLiteral("typed into A"));
    OpenTrash([](TfrmTrash&) { return TModalResult::mrOk; });
    // StoredContent(1) is memo A, so its typed text was written before the trash dialog ran.
    EXPECT_EQ(StoredContent(1), QStringLiteral("typed into A"));
}

TEST_F(TTrashWindowTest, RemovingForGoodAsksFirst)
{
    Seed({{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}, {QStringLiteral("C"), QStringLiteral("c")}});
    Start();
    DeleteCurrent(); // A
    DeleteCurrent(); // B
    QStringList afterRemove, afterCancel, afterEmpty;
    // All three button clicks run inside the dialog's script, each after queuing the answer to the
    // question it raises.
    OpenTrash([&](TfrmTrash& dialog) {
        Script.MessageAnswers.push_back(TModalResult::mrOk);
        dialog.btnDelete->click(); // the latest deleted, B, is selected
        afterRemove = Rows(dialog);
        Script.MessageAnswers.push_back(TModalResult::mrCancel);
        dialog.btnEmpty->click();
        afterCancel = Rows(dialog);
        Script.MessageAnswers.push_back(TModalResult::mrOk);
        dialog.btnEmpty->click();
        afterEmpty = Rows(dialog);
        EXPECT_FALSE(dialog.btnRestore->isEnabled());
        EXPECT_FALSE(dialog.btnEmpty->isEnabled());
        return TModalResult::mrCancel;
    });
    // A's text "a" is one byte.
    EXPECT_EQ(afterRemove, QStringList({QStringLiteral("A|1 バイト")}));
    EXPECT_EQ(afterCancel, afterRemove);
    EXPECT_TRUE(afterEmpty.isEmpty());
    EXPECT_EQ(TrashCount(), 0);
    QStringList questions;
    for (const TAskedQuestion& question : Script.Asked)
        if (question.Kind == QStringLiteral("message") && question.Type == TMsgDlgType::mtConfirmation)
            questions.append(question.Text);
    // mid(2) skips the two confirmations from DeleteCurrent; the empty-trash question is asked
    // twice, once cancelled and once accepted, and each time counts the one memo left.
    EXPECT_EQ(questions.mid(2), QStringList({QStringLiteral("B を完全に削除します。元に戻すことはできません。"),
                                             QStringLiteral("ゴミ箱の 1 個のメモをすべて完全に削除します。元に戻すことはできません。"),
                                             QStringLiteral("ゴミ箱の 1 個のメモをすべて完全に削除します。元に戻すことはできません。")}));
}

TEST_F(TTrashWindowTest, DeletingTheLastMemoLeavesANewOneAndTheDeletedInTheTrash)
{
    Seed({{QStringLiteral("only"), QStringLiteral("the only text")}});
    Start();
    DeleteCurrent();
    // The list is not left empty: a new memo takes the place of the only one deleted, and the old
    // memo's text goes to the trash.
    EXPECT_EQ(List()->Count(), 1);
    EXPECT_NE(List()->Item(0), QStringLiteral("only"));
    EXPECT_EQ(Query(HistoryFile(), QStringLiteral("SELECT content FROM trash WHERE title = 'only'")),
              QStringLiteral("the only text"));
}

TEST_F(TTrashWindowTest, MemosDeletedOverThirtyDaysAgoArePurgedAtStart)
{
    Seed({{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}, {QStringLiteral("C"), QStringLiteral("c")}});
    Start();
    DeleteCurrent();
    DeleteCurrent();
    // The window is ended before the history store is edited, and the purge happens on the next
    // Start.
    End();
    // 31 days back, past the thirty-day limit, in UTC and in the same text format this test uses
    // for deleted_at.
    const QString old = QDateTime::currentDateTimeUtc().addDays(-31).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Only A is aged; B, deleted in the same run, is recent and stays.
    Exec(HistoryFile(), QStringLiteral("UPDATE trash SET deleted_at = '%1' WHERE title = 'A'").arg(old));
    Start();
    EXPECT_EQ(TrashCount(), 1);
    EXPECT_EQ(Query(HistoryFile(), QStringLiteral("SELECT title FROM trash")), QStringLiteral("B"));
}

} // namespace
