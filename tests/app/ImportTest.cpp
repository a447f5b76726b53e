// SPDX-License-Identifier: MIT
// Import of text files through the import dialog (answered by script) and by dropping files on the
// window (Qt drop events sent to its parts).
#include "MainWindowFixture.h"

#include "app/ImportProgress.h"
#include "storage/MMySettings.h"
#include "text/CheckCCode.h"

#include <QFile>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QToolBar>
#include <QUrl>

#include <atomic>

namespace {

// Adds a temporary folder for the files to import, and puts back the static loader and progress
// delay that some tests replace.
class TImportTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // An ASSERT in SetUp stops the test before its body runs, so no test writes into a folder
        // that was never made.
        ASSERT_TRUE(Files.isValid());
    }
    void TearDown() override
    {
        // These are statics shared by every window: restoring them here keeps a replaced loader or
        // a zero delay from reaching the next test.
        TfrmMain::ImportFileLoader = LoadTextFile;
        TImportProgress::ShowDelay = 500;
        TMainWindowTest::TearDown();
    }

    // Two memos, "first" on top; the window started on them.
    void StartOnTwoMemos()
    {
        Seed({{QStringLiteral("first"), QStringLiteral("one")}, {QStringLiteral("second"), QStringLiteral("two")}});
        Start();
    }

    // A file of the test's folder holding Bytes; returns its full path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = Files.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void; the path is still returned when the write fails.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }

    // The import command, with the dialog answering Paths (none: cancelled).
    void ImportByDialog(const QStringList& paths)
    {
        // Queued before the trigger, because the command asks for files while it runs and takes
        // its answer from this queue.
        Script.FileAnswers.push_back(paths);
        Action("actImport")->trigger();
    }

    // Drags Data onto Target at its centre and drops it there; true when the window took the drag.
    bool Drop(QWidget* target, const QMimeData& data)
    {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents(); // the import runs once the drop has ended
        // The drop counts as taken only when both the enter and the drop events were accepted, so
        // a part that refuses the enter gives false.
        return enter.isAccepted() && drop.isAccepted();
    }
    // Returns a new QMimeData that the caller owns; the tests wrap it in unique_ptr. Each path
    // becomes a file URL through fromLocalFile.
    static QMimeData* LocalFiles(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    // Counts rows in the store itself with SQL, apart from the window's list, so the two can be
    // checked against each other.
    int StoredMemoCount() const { return Query(MemoFile(), QStringLiteral("SELECT COUNT(*) FROM documents")).toInt(); }
    // The stored text of the memo at Row.
    QString StoredAt(int row) const { return StoredContent(Window->DocumentList()[size_t(row)]->Id()); }

    QTemporaryDir Files;
};

TEST_F(TImportTest, TitlesAreFileNamesWithTheExtensionStrippedWhenAsked)
{
    struct TCase
    {
        const char* Name;
        const char16_t* File;
        bool Strip;
        const char16_t* Title;
    };
    // The platform cases are built only outside Windows, where a colon or a backslash can be part
    // of a file name.
    const TCase cases[] = {
        {"nominal: the whole name", u"note.txt", false, u"note.txt"},
        {"nominal: the extension stripped", u"note.txt", true, u"note"},
        {"nominal: only the last extension stripped", u"a.b.txt", true, u"a.b"},
        {"edge: a name that is only an extension", u".txt", true, u""},
        {"edge: no extension to strip", u"README", true, u"README"},
#ifndef Q_OS_WIN
        {"platform: a colon belongs to the name", u"a:b.txt", false, u"a:b.txt"},
        {"platform: a colon, the extension stripped", u"a:b.txt", true, u"a:b"},
        {"platform: a backslash belongs to the name", u"a\\b.txt", false, u"a\\b.txt"},
        {"platform: a full stop before a backslash is the name's", u"a.b\\c", true, u"a"},
#endif
    };
    // The window is started once, and each case imports one more memo on top, so front() and row 0
    // are always the newest.
    StartOnTwoMemos();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMySettings::SetExtractExtention(c.Strip);
        ImportByDialog({WriteFile(QString::fromUtf16(c.File), "text")});
        EXPECT_EQ(ListedTitles().front(), QString::fromUtf16(c.Title));
        EXPECT_EQ(Window->DocumentList().front()->Title(), QString::fromUtf16(c.Title));
        // Every stored text in these tests ends with CRLF, so "text" is stored as "text\r\n".
        EXPECT_EQ(StoredAt(0), QStringLiteral("text\r\n"));
    }
}

TEST_F(TImportTest, TheDialogAsksForTextFilesFirstAndCancelledImportsNothing)
{
    StartOnTwoMemos();
    // An empty answer cancels the dialog.
    ImportByDialog({});
    ASSERT_EQ(Script.Asked.size(), 1u);
    EXPECT_EQ(Script.Asked[0].Kind, QStringLiteral("files"));
    EXPECT_EQ(Script.Asked[0].Text, QStringLiteral("ヴェルモラへのインポート"));
    EXPECT_EQ(Script.FileFilters, QStringList{QStringLiteral("テキストファイル (*.txt);;すべてのファイル (*)")});
    EXPECT_EQ(ListedTitles(), QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    // The cancel leaves both the listed titles and the stored rows as they were.
    EXPECT_EQ(StoredMemoCount(), 2);
}

TEST_F(TImportTest, ThreeFilesGoOnTopTheLastOneFirstAndTheCurrentMemoStaysAsItIs)
{
    StartOnTwoMemos();
    PressInList(Qt::Key_Down); // "second" is current
    TypeOver(QStringLiteral("edited"));
    Editor()->setSelection(0, 1, 0, 4);
    ImportByDialog({WriteFile(QStringLiteral("a.txt"), "A"), WriteFile(QStringLiteral("b.log"), "B\n"),
                    WriteFile(QStringLiteral("c.txt"), "C\r\nc")});

    // Each file goes on top in turn, so the last one chosen, c.txt, ends up first.
    EXPECT_EQ(ListedTitles(), QStringList({QStringLiteral("c.txt"), QStringLiteral("b.log"), QStringLiteral("a.txt"),
                                     QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(StoredAt(0), QStringLiteral("C\r\nc\r\n"));
    // The file's LF is stored as CRLF, and a CRLF is added after "c" and after "A".
    EXPECT_EQ(StoredAt(1), QStringLiteral("B\r\n"));
    EXPECT_EQ(StoredAt(2), QStringLiteral("A\r\n"));
    // Sort orders follow the rows, so a restart lists them the same way.
    const auto& list = Window->DocumentList();
    EXPECT_GT(list[0]->SortOrder(), list[1]->SortOrder());
    EXPECT_GT(list[1]->SortOrder(), list[2]->SortOrder());
    EXPECT_GT(list[2]->SortOrder(), list[3]->SortOrder());

    // The current memo is the same, selected, with its edits and selection, not written back.
    EXPECT_EQ(List()->ItemIndex(), 4);
    // Three rows were put above it, so "second" moves from row 1 to row 4.
    EXPECT_EQ(Window->EditingDocument(), list[4].get());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("edited"));
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(Editor()->SelStart(), 1);
    EXPECT_EQ(Editor()->SelLength(), 3);
    // The store still holds the old text: the import did not save the memo's edits.
    EXPECT_EQ(StoredContent(list[4]->Id()), QStringLiteral("two"));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("second - ヴェルモラ"));

    // Ending and starting again reloads from the store, so the order below comes from the sort
    // orders alone.
    End();
    Start();
    EXPECT_EQ(ListedTitles(), QStringList({QStringLiteral("c.txt"), QStringLiteral("b.log"), QStringLiteral("a.txt"),
                                     QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(TImportTest, EveryFileGivesAMemoHoldingWhatLoadTextFileReturns)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    const TCase cases[] = {
        {"edge: an empty file", QByteArray()},
        {"edge: non-text data", QByteArray("\x01\x02\x03\x00\x05", 5)},
        {"edge: Shift_JIS or EUC-JP, not told apart", QByteArray("\xA4\xA2\xA4\xA4\x61\x62\x63")},
        {"nominal: UTF-16 with its mark", QByteArray("\xFF\xFE\x42\x30\x0A\x00", 6)},
    };
    StartOnTwoMemos();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case writes over the same file, and each import adds a new memo on top.
        const QString path = WriteFile(QStringLiteral("file"), c.Bytes);
        ImportByDialog({path});
        EXPECT_EQ(StoredAt(0), LoadTextFile(path));
    }
    // After four imports the first case, the empty file, is at row 3; it is stored empty, with no
    // CRLF added.
    EXPECT_EQ(StoredAt(3), QString());
    EXPECT_EQ(StoredAt(0), QStringLiteral("あ\r\n"));
}

TEST_F(TImportTest, TheSameFileTwiceGivesTwoMemos)
{
    StartOnTwoMemos();
    const QString path = WriteFile(QStringLiteral("twice.txt"), "x");
    ImportByDialog({path, path});
    EXPECT_EQ(ListedTitles().mid(0, 2), QStringList({QStringLiteral("twice.txt"), QStringLiteral("twice.txt")}));
    // The two memos get different ids, so a repeated file is not merged.
    EXPECT_NE(Window->DocumentList()[0]->Id(), Window->DocumentList()[1]->Id());
    EXPECT_EQ(StoredMemoCount(), 4);
}

// A failure ends the import at its file; the files before it stay imported and listed, the ones
// after it are not touched, and the message names the file and the reason.
TEST_F(TImportTest, AFailureEndsTheImportAtItsFileAndSaysWhichAndWhy)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes; // empty: the file does not exist when it is read
        QString Reason;
    };
    const TCase cases[] = {
        {"robustness: invalid UTF-8 after its mark", QByteArray("\xEF\xBB\xBF\x41\xFF\x0A"), QString::fromUtf8(InvalidSequenceMessage)},
        {"robustness: a file gone before it was read", QByteArray(), QStringLiteral("No such file or directory")},
        {"robustness: the store refuses the memo", QByteArray("fine"), QStringLiteral("refused by the store")},
    };
    StartOnTwoMemos();
    // The window is closed so the trigger can be written into the memo file directly, and it is
    // opened again afterwards.
    End();
    // The trigger aborts an insert into contents only for the text "fine" with CRLF, which is how
    // the file holding "fine" is stored.
    Exec(MemoFile(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON contents WHEN NEW.content = 'fine' || "
                                    "char(13, 10) BEGIN SELECT RAISE(ABORT, 'refused by the store'); END;"));
    Start();
    // Each case adds only "before.txt" to the two seeded memos; the failing file and "after.txt"
    // add nothing.
    int expectedCount = 2;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared so that Messages counts only the message of this case.
        Script.Asked.clear();
        const QString before = WriteFile(QStringLiteral("before.txt"), "before");
        // missing.txt is never written, so reading it fails.
        const QString failing = c.Bytes.isEmpty() ? Files.filePath(QStringLiteral("missing.txt"))
                                                  : WriteFile(QStringLiteral("failing.txt"), c.Bytes);
        const QString after = WriteFile(QStringLiteral("after.txt"), "after");
        ImportByDialog({before, failing, after});
        ++expectedCount;

        EXPECT_EQ(ListedTitles().front(), QStringLiteral("before.txt"));
        EXPECT_EQ(StoredAt(0), QStringLiteral("before\r\n"));
        EXPECT_EQ(StoredMemoCount(), expectedCount);
        EXPECT_EQ(int(Window->DocumentList().size()), expectedCount);
        const QStringList errors = Script.Messages(TMsgDlgType::mtError);
        ASSERT_EQ(errors.size(), 1);
        // The message must contain both the failing path and the reason from the case.
        EXPECT_TRUE(errors[0].contains(failing)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(c.Reason)) << errors[0].toStdString();
    }
    // No transaction was left open: the next import is stored.
    ImportByDialog({WriteFile(QStringLiteral("later.txt"), "later")});
    EXPECT_EQ(StoredMemoCount(), expectedCount + 1);
    EXPECT_EQ(StoredAt(0), QStringLiteral("later\r\n"));
}

TEST_F(TImportTest, FilesDroppedOnTheWindowButNotOnTheEditorAreImportedWithoutFolders)
{
    StartOnTwoMemos();
    const QString a = WriteFile(QStringLiteral("a.txt"), "A");
    const QString b = WriteFile(QStringLiteral("b.md"), "B");
    // The folder has a text file's extension, so it must be skipped for being a folder, not for
    // its name.
    ASSERT_TRUE(QDir(Files.path()).mkdir(QStringLiteral("folder.txt")));
    const QString folder = Files.filePath(QStringLiteral("folder.txt"));

    std::unique_ptr<QMimeData> files(LocalFiles({a, folder, b}));
    // The editor's viewport refuses the drop, and nothing is imported.
    EXPECT_FALSE(Drop(Editor()->viewport(), *files));
    EXPECT_EQ(ListedTitles(), QStringList({QStringLiteral("first"), QStringLiteral("second")}));

    // The folder is skipped and the two files go on top, b.md first since it was dropped last.
    EXPECT_TRUE(Drop(List()->viewport(), *files));
    EXPECT_EQ(ListedTitles(), QStringList({QStringLiteral("b.md"), QStringLiteral("a.txt"), QStringLiteral("first"),
                                     QStringLiteral("second")}));
    EXPECT_EQ(StoredAt(0), QStringLiteral("B\r\n"));
    EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("first"));
    // The current memo stays "first", now at row 2 below the two new rows.
    EXPECT_EQ(List()->ItemIndex(), 2);

    std::unique_ptr<QMimeData> one(LocalFiles({a}));
    // The toolbar also takes dropped files.
    EXPECT_TRUE(Drop(Window->findChild<QToolBar*>(QStringLiteral("tlbMain")), *one));
    EXPECT_EQ(ListedTitles().front(), QStringLiteral("a.txt"));

    std::unique_ptr<QMimeData> folders(LocalFiles({folder}));
    // The result of a folder-only drop is not checked; a count of 5 (2 seeded, 2 and 1 dropped)
    // shows the drop stored nothing, and no error was shown.
    Drop(List()->viewport(), *folders);
    EXPECT_EQ(StoredMemoCount(), 5);
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty());
}

TEST_F(TImportTest, WhatIsNotALocalFileIsIgnoredInADrop)
{
    StartOnTwoMemos();
    QMimeData text;
    text.setText(QStringLiteral("just text"));
    // Plain text carries no URLs, so it is refused.
    EXPECT_FALSE(Drop(List()->viewport(), text));

    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
    EXPECT_FALSE(Drop(List()->viewport(), remote));
    EXPECT_EQ(StoredMemoCount(), 2);

    QMimeData mixed;
    mixed.setUrls({QUrl(QStringLiteral("https://example.org/a.txt")),
                   QUrl::fromLocalFile(WriteFile(QStringLiteral("local.txt"), "L"))});
    // One local URL is enough for the drop to be taken; only that file is imported, which makes
    // the count 3.
    EXPECT_TRUE(Drop(List()->viewport(), mixed));
    EXPECT_EQ(ListedTitles().front(), QStringLiteral("local.txt"));
    EXPECT_EQ(StoredMemoCount(), 3);
}

// Regression: a dropped path was read cut to 254 characters, which may name another, existing file.
TEST_F(TImportTest, ALongDroppedPathIsImportedWhole)
{
    StartOnTwoMemos();
    // Chosen so that folder, separator and name come to exactly 254 characters: a folder path of
    // 40 gives a name of 213.
    const int shortLength = 254 - int(Files.path().size()) - 1;
    ASSERT_GT(shortLength, 0);
    const QString shortName(shortLength, u'n');
    const QString shortFile = WriteFile(shortName, "the wrong file");
    ASSERT_EQ(shortFile.size(), 254);
    // The long name starts with the short one, so a path cut to 254 characters would name
    // shortFile and import "the wrong file".
    const QString longFile = WriteFile(shortName + QStringLiteral("-long.txt"), "the right file");

    std::unique_ptr<QMimeData> data(LocalFiles({longFile}));
    EXPECT_TRUE(Drop(List()->viewport(), *data));
    EXPECT_EQ(ListedTitles().front(), shortName + QStringLiteral("-long.txt"));
    EXPECT_EQ(StoredAt(0), QStringLiteral("the right file\r\n"));
}

// Cancels the import from the progress dialog while the file named *cancel* is read.
QString CancellingLoader(const QString& path)
{
    // Only for a path that contains "cancel", and queued, so the click runs later in the window's
    // event loop, not inside the loader.
    if (path.contains(QStringLiteral("cancel")))
        QMetaObject::invokeMethod(qApp, [] {
            // Clicks the button of any visible QProgressDialog among the top-level widgets.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QProgressDialog*>(window); dialog && dialog->isVisible())
                    if (auto* button = dialog->findChild<QPushButton*>())
                        QTest::mouseClick(button, Qt::LeftButton);
        }, Qt::QueuedConnection);
    // The file is still read and returned even when a cancel is queued.
    return LoadTextFile(path);
}

TEST_F(TImportTest, ACancelInTheProgressDialogKeepsWhatWasImportedAndTouchesNothingElse)
{
    StartOnTwoMemos();
    // A zero delay shows the progress dialog at once, so it is already visible when the queued
    // click runs.
    TImportProgress::ShowDelay = 0;
    TfrmMain::ImportFileLoader = CancellingLoader;
    ImportByDialog({WriteFile(QStringLiteral("1.txt"), "1"), WriteFile(QStringLiteral("2.txt"), "2"),
                    WriteFile(QStringLiteral("cancel.txt"), "3"), WriteFile(QStringLiteral("4.txt"), "4")});
    // Only 1.txt and 2.txt are stored; cancel.txt is read but not kept, and 4.txt is never read.
    EXPECT_EQ(ListedTitles(), QStringList({QStringLiteral("2.txt"), QStringLiteral("1.txt"), QStringLiteral("first"),
                                     QStringLiteral("second")}));
    EXPECT_EQ(StoredMemoCount(), 4);
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(window) && window->isVisible());
}

// Drags a file onto the title list while the file at Path is read, and notes whether the window took it.
bool DragTakenDuringImport = true;
QString DraggingLoader(const QString& path)
{
    // Queued to the application object so the drag is sent from the event loop while the import is
    // still running.
    QMetaObject::invokeMethod(qApp, [path] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<TfrmMain*>(window) ? window->findChild<TTitleListBox*>() : nullptr) {
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(path)});
                QDragEnterEvent enter(list->viewport()->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(list->viewport(), &enter);
                DragTakenDuringImport = enter.isAccepted();
            }
    }, Qt::QueuedConnection);
    return LoadTextFile(path);
}

TEST_F(TImportTest, NoFilesAreTakenWhileAnImportRuns)
{
    StartOnTwoMemos();
    TfrmMain::ImportFileLoader = DraggingLoader;
    ImportByDialog({WriteFile(QStringLiteral("slow.txt"), "s")});
    EXPECT_FALSE(DragTakenDuringImport);
    EXPECT_EQ(StoredMemoCount(), 3);

    // Once the import has ended, drops are taken again.
    std::unique_ptr<QMimeData> data(LocalFiles({WriteFile(QStringLiteral("after.txt"), "a")}));
    EXPECT_TRUE(Drop(List()->viewport(), *data));
    EXPECT_EQ(StoredMemoCount(), 4);
}

// Waits, while the file is read, for the window's thread to run an event; notes whether it did.
std::atomic<bool> EventRunDuringRead = false;
QString WaitingLoader(const QString& path)
{
    // Reset on each call, so a value left by an earlier read does not count.
    EventRunDuringRead = false;
    QMetaObject::invokeMethod(qApp, [] { EventRunDuringRead = true; }, Qt::QueuedConnection);
    // Waits at most 500 rounds of 10 ms, about five seconds, and stops as soon as the flag is set.
    for (int i = 0; i < 500 && !EventRunDuringRead; ++i)
        QThread::msleep(10);
    return LoadTextFile(path);
}

TEST_F(TImportTest, TheWindowGoesOnWhileAFileIsRead)
{
    StartOnTwoMemos();
    TfrmMain::ImportFileLoader = WaitingLoader;
    ImportByDialog({WriteFile(QStringLiteral("slow.txt"), "s")});
    // True only if the window's thread ran the queued call while the loader was still waiting for
    // it.
    EXPECT_TRUE(EventRunDuringRead);
    EXPECT_EQ(StoredAt(0), QStringLiteral("s\r\n"));
}

} // namespace
