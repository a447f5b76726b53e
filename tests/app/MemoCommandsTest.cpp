// SPDX-License-Identifier: MIT
// The memo commands: new memo, rename, duplicate, delete, the memo information dialog and the
// list's pop-up menu. After every command, failures included, the list, the records, the caption
// and memo.db agree.
#include "MainWindowFixture.h"

#include "app/FMemo.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The information text the delete command is expected to show for a memo that is read-only,
// protected or both. The table test compares the whole message list against exactly this one
// string, so any change to the wording must be made here too.
const QString Refused = QStringLiteral("読み取り専用、または、削除保護のメモは削除できません。");
// Installs a trigger that aborts every UPDATE of documents. A rename or a flag change then fails
// inside SQLite while the window keeps running. Tests that later need writes to succeed drop the
// trigger again by its name, refuse.
const QString FailingUpdate =
    QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON documents BEGIN SELECT RAISE(ABORT, 'refused'); END;");

// Adds helpers for table-driven restarts, row selection and action triggering to the main window
// fixture. It also adds a check that list, records, caption, editor and memo.db all agree after a
// command.
class TMemoCommandsTest : public TMainWindowTest
{
protected:
    // Starts a case of a table afresh: the window ended, an empty settings folder, nothing asked.
    bool FreshHome()
    {
        // End runs first so the window lets go of both database connections before the folder
        // holding their files is removed.
        End();
        Home.remove();
        // Clearing the recorded prompts makes each case count its own questions from zero, which
        // the rename table relies on when it expects exactly one prompt.
        Script.Asked.clear();
        // The folder is recreated empty. Returning mkpath's result lets callers ASSERT on it
        // before starting the next case.
        return QDir().mkpath(Home.path());
    }
    // Four memos A to D, top to bottom, with texts "text A" and so on.
    void StartWithFour()
    {
        // Seed writes the records before Start, so the window loads them. The order given is the
        // stored order, rows 0 to 3. With nothing stored as edited last, the top row A starts as
        // the current memo.
        Seed({{QStringLiteral("A"), QStringLiteral("text A")},
              {QStringLiteral("B"), QStringLiteral("text B")},
              {QStringLiteral("C"), QStringLiteral("text C")},
              {QStringLiteral("D"), QStringLiteral("text D")}});
        Start();
    }
    void SelectRow(int row) const
    {
        // Setting the index alone only moves the row. Click runs the list's click handling, which
        // switches the current memo and writes the previous one back. processEvents then lets any
        // queued work finish before the test checks the result.
        List()->SetItemIndex(row);
        List()->Click();
        QCoreApplication::processEvents();
    }
    void Run(const char* action) const
    {
        // Triggering the action runs the same handler as its menu entry or shortcut. processEvents
        // drains whatever the handler posted, so checks see the finished state.
        Action(action)->trigger();
        QCoreApplication::processEvents();
    }

    QString StoredColumn(const QString& column, const QString& title) const
    {
        // Looks a record up by title rather than by id. This lets a test find a memo created by a
        // command without knowing its id. The titles used are unique within each test.
        return Query(MemoFile(), QStringLiteral("SELECT %1 FROM documents WHERE title = '%2'").arg(column, title));
    }
    // A title with no record gives text that toInt turns into 0.
    int StoredId(const QString& title) const { return StoredColumn(QStringLiteral("id"), title).toInt(); }
    // This is the caption label inside the main window. ExpectAgreement checks it separately from
    // the window title, which carries a fixed suffix.
    QString Caption() const { return Window->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(); }

    // The list shows the records' titles in the stored order; the selected row is the current
    // memo, whose title the caption shows; every record's sort order and flags are the stored ones.
    void ExpectAgreement() const
    {
        const TDocumentList& records = Window->DocumentList();
        QStringList recordTitles;
        // For each record, three columns are read back by id and compared with the in-memory
        // values. The flags are stored as 1 or 0.
        for (const auto& record : records) {
            recordTitles.append(record->Title());
            const QString id = QString::number(record->Id());
            const auto stored = [&](const char* column) {
                return Query(MemoFile(), QStringLiteral("SELECT %1 FROM documents WHERE id = %2").arg(QLatin1String(column), id));
            };
            EXPECT_EQ(stored("sort_order"), QString::number(record->SortOrder())) << record->Title().toStdString();
            EXPECT_EQ(stored("read_only"), record->ReadOnly() ? QStringLiteral("1") : QStringLiteral("0"));
            EXPECT_EQ(stored("deletion_protection"), record->DeletionProtection() ? QStringLiteral("1") : QStringLiteral("0"));
        }
        // Comparing the same title list from the list widget, the records and memo.db proves both
        // order and membership in one step.
        EXPECT_EQ(ListedTitles(), recordTitles);
        EXPECT_EQ(StoredTitles(), recordTitles);
        // ASSERT stops the check when no row is selected. Otherwise indexing the records with -1
        // on the next line would run out of range.
        ASSERT_GE(List()->ItemIndex(), 0);
        // The selected row's record must be the very object being edited, not just one with an
        // equal title.
        ASSERT_EQ(Window->EditingDocument(), records[size_t(List()->ItemIndex())].get());
        EXPECT_EQ(Caption(), Window->EditingDocument()->Title());
        EXPECT_EQ(Window->windowTitle(), Window->EditingDocument()->Title() + QStringLiteral(" - ヴェルモラ"));
        // The editor's read-only state must follow the current record's flag. Otherwise pending
        // edits could reach a read-only memo.
        EXPECT_EQ(Editor()->ReadOnly(), Window->EditingDocument()->ReadOnly());
    }
};

} // namespace

TEST_F(TMemoCommandsTest, NewMemoIsStoredAtTheTopAndBecomesCurrentAfterThePreviousIsWrittenBack)
{
    StartWithFour();
    SelectRow(2);
    TypeOver(QStringLiteral("edited C"));
    // C holds unsaved edits when actAdd runs. The stored text of C checked below proves the
    // write-back happens before the new memo empties the editor.
    Run("actAdd");

    // Four seeded memos plus the new one make five rows. The new memo sits at row 0 and is
    // selected.
    ASSERT_EQ(List()->Count(), 5);
    EXPECT_EQ(List()->ItemIndex(), 0);
    const QString title = List()->Item(0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(title).hasMatch());
    EXPECT_EQ(Editor()->Text(), QString());
    EXPECT_FALSE(Editor()->Modified());
    EXPECT_EQ(StoredContent(StoredId(QStringLiteral("C"))), QStringLiteral("edited C"));
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, RenameTakesAnyNonEmptyTextAndKeepsThePosition)
{
    struct TCase
    {
        const char* Name;
        std::optional<QString> Answer;
        QString Expected;
    };
    // nullopt stands for a cancelled input box and an empty QString for an accepted empty answer;
    // both keep B. A title of blanks only is taken as typed. The format characters check that the
    // title goes through no formatting.
    const TCase cases[] = {
        {"cancelled: nothing changes", std::nullopt, QStringLiteral("B")},
        {"empty: nothing changes", QString(), QStringLiteral("B")},
        {"blanks only are a title", QStringLiteral("   "), QStringLiteral("   ")},
        {"a new title", QStringLiteral("新しい名前"), QStringLiteral("新しい名前")},
        {"format characters stay as typed", QStringLiteral("100% %s %1"), QStringLiteral("100% %s %1")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from a fresh folder, so a title changed in one case cannot carry over
        // into the next.
        ASSERT_TRUE(FreshHome());
        StartWithFour();
        SelectRow(1);
        Script.InputAnswers.push_back(c.Answer);
        Run("actChangeTitle");

        ASSERT_EQ(Script.Asked.size(), 1u);
        EXPECT_EQ(Script.Asked[0].Kind, QStringLiteral("input"));
        // The recorded prompt joins caption, label and the current title B with newlines; B is the
        // text offered for editing.
        EXPECT_EQ(Script.Asked[0].Text, QStringLiteral("タイトル変更\n新しいタイトル：\nB"));
        EXPECT_EQ(List()->Item(1), c.Expected);
        EXPECT_EQ(List()->ItemIndex(), 1);
        ExpectAgreement();
    }
}

TEST_F(TMemoCommandsTest, ReadOnlyAndProtectedMemosCanBeRenamedFromTheLabelsDoubleClick)
{
    // The third value true seeds the memo as read-only. The UPDATE below adds deletion protection,
    // so the rename has to work with both flags set.
    Seed({{QStringLiteral("A"), QStringLiteral("text A"), true}});
    Exec(MemoFile(), QStringLiteral("UPDATE documents SET deletion_protection = 1;"));
    Start();
    Script.InputAnswers.push_back(QStringLiteral("Z"));
    // A double-click on the caption label opens the same rename prompt as actChangeTitle.
    QTest::mouseDClick(Window->findChild<QLabel*>(QStringLiteral("lblTitle")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(StoredTitles(), QStringList{QStringLiteral("Z")});
    ExpectAgreement();
}

// Regression: a failed rename left the new title in the record while list, caption and file kept
// the old one, and the next write-back stored it.
TEST_F(TMemoCommandsTest, AFailedRenameLeavesListCaptionRecordAndFileOnTheOldTitle)
{
    StartWithFour();
    SelectRow(1);
    // From here on the rename's UPDATE fails, yet the refused title must appear nowhere.
    Exec(MemoFile(), FailingUpdate);
    Script.InputAnswers.push_back(QStringLiteral("new"));
    Run("actChangeTitle");

    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError).size(), 1);
    EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("B"));
    ExpectAgreement();

    // With the trigger gone, switching to row 0 writes back B's text. The stored title is still B
    // while the text is "later", so the write-back did not carry the refused title.
    Exec(MemoFile(), QStringLiteral("DROP TRIGGER refuse;"));
    TypeOver(QStringLiteral("later"));
    SelectRow(0);
    EXPECT_EQ(StoredColumn(QStringLiteral("title"), QStringLiteral("B")), QStringLiteral("B"));
    EXPECT_EQ(StoredContent(StoredId(QStringLiteral("B"))), QStringLiteral("later"));
}

// Regression: the copy was made from the stored text, without the edits the editor showed.
TEST_F(TMemoCommandsTest, DuplicateOfAReadOnlyMemoCopiesWhatTheEditorShowsIntoAWritableCopy)
{
    // R is seeded read-only and then also given deletion protection, so the copy is checked to
    // drop both flags.
    Seed({{QStringLiteral("A"), QStringLiteral("text A")}, {QStringLiteral("R"), QStringLiteral("stored"), true}});
    Exec(MemoFile(), QStringLiteral("UPDATE documents SET deletion_protection = 1 WHERE title = 'R';"));
    Start();
    SelectRow(1);
    ASSERT_TRUE(Editor()->ReadOnly());
    // Edits of a read-only memo come from a replace run.
    Editor()->SetReadOnly(false);
    TypeOver(QStringLiteral("replaced"));
    Editor()->SetReadOnly(true);

    Script.InputAnswers.push_back(QStringLiteral("copy"));
    Run("actCopyMemo");

    ASSERT_EQ(Script.Asked.size(), 1u);
    EXPECT_EQ(Script.Asked[0].Text, QStringLiteral("メモの複製\n新しいタイトル：\nR"));
    // The copy takes the top row and becomes current, with R's shown text.
    EXPECT_EQ(ListedTitles(), (QStringList{QStringLiteral("copy"), QStringLiteral("A"), QStringLiteral("R")}));
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("replaced"));
    EXPECT_FALSE(Editor()->ReadOnly());
    EXPECT_EQ(StoredColumn(QStringLiteral("read_only"), QStringLiteral("copy")), QStringLiteral("0"));
    EXPECT_EQ(StoredColumn(QStringLiteral("deletion_protection"), QStringLiteral("copy")), QStringLiteral("0"));
    EXPECT_EQ(StoredContent(StoredId(QStringLiteral("copy"))), QStringLiteral("replaced"));
    // R's stored text is also "replaced". So the source's pending edits are written back as well
    // as copied.
    EXPECT_EQ(StoredContent(StoredId(QStringLiteral("R"))), QStringLiteral("replaced"));
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, ACancelledOrEmptyDuplicateChangesNothing)
{
    StartWithFour();
    // Two answers are queued and used in turn: nullopt stands for a cancel, and an empty string
    // for an accepted empty title.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(QString())}) {
        Script.InputAnswers.push_back(answer);
        Run("actCopyMemo");
    }
    EXPECT_EQ(StoredTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, AFailedDuplicateLeavesNoCopyBehind)
{
    StartWithFour();
    // The trigger refuses inserts into contents, so the copy's text cannot be stored. The test
    // then requires that documents gains no extra title either.
    Exec(MemoFile(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON contents BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    Script.InputAnswers.push_back(QStringLiteral("copy"));
    Run("actCopyMemo");
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError).size(), 1);
    EXPECT_EQ(StoredTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    // Row 0 holds A, the memo current since the start.
    EXPECT_EQ(List()->ItemIndex(), 0);
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, DeleteSelectsTheFollowingRowOrTheNewLastRow)
{
    struct TCase
    {
        const char* Name;
        int Row;
        QStringList Left;
        int Selected;
    };
    // Selected indexes Left. Deleting row 0 selects the new top row B, a middle row selects the
    // row that moves up into its place, and the last row selects the new last row 2.
    const TCase cases[] = {
        {"the top row", 0, {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, 0},
        {"a middle row", 1, {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}, 1},
        {"the last row", 3, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(FreshHome());
        StartWithFour();
        SelectRow(c.Row);
        const QString deleted = List()->Item(c.Row);
        const int deletedId = Window->EditingDocument()->Id();
        // These edits of the memo about to be deleted must not be stored anywhere. The count query
        // below checks every contents row for them.
        TypeOver(QStringLiteral("unsaved edits"));
        // mrOk answers the confirmation the delete command asks first.
        Script.MessageAnswers.push_back(TModalResult::mrOk);
        Run("actDelete");

        ASSERT_EQ(Script.Messages(TMsgDlgType::mtConfirmation), QStringList{deleted + QStringLiteral(" を削除します。")});
        EXPECT_EQ(ListedTitles(), c.Left);
        EXPECT_EQ(List()->ItemIndex(), c.Selected);
        // Seeded texts are "text " plus the title, so this proves the newly selected memo's stored
        // text was loaded.
        EXPECT_EQ(Editor()->Text(), QStringLiteral("text ") + c.Left[c.Selected]);
        EXPECT_FALSE(Editor()->Modified());
        EXPECT_EQ(StoredContent(deletedId), QStringLiteral("<none>"));
        EXPECT_EQ(Query(MemoFile(), QStringLiteral("SELECT count(*) FROM contents WHERE content = 'unsaved edits'")),
                  QStringLiteral("0"));
        ExpectAgreement();
    }
}

TEST_F(TMemoCommandsTest, AFailedDeleteKeepsTheMemoAndItsEdits)
{
    StartWithFour();
    SelectRow(1);
    TypeOver(QStringLiteral("edited B"));
    // Deleting B's text now fails. Afterwards B must stay listed and current, and its edits must
    // stay pending, still marked modified.
    Exec(MemoFile(), QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON contents BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    Script.MessageAnswers.push_back(TModalResult::mrOk);
    Run("actDelete");

    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError).size(), 1);
    EXPECT_EQ(StoredTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("edited B"));
    EXPECT_TRUE(Editor()->Modified());
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, DeletingTheOnlyMemoLeavesANewOneTitledWithTheTime)
{
    Seed({{QStringLiteral("only"), QStringLiteral("text")}});
    Start();
    Script.MessageAnswers.push_back(TModalResult::mrOk);
    // Deleting the last memo leaves an empty list. A new memo titled with the time takes its place
    // and is checked to agree with memo.db.
    Run("actDelete");
    ASSERT_EQ(List()->Count(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(List()->Item(0)).hasMatch());
    EXPECT_EQ(Editor()->Text(), QString());
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, DeleteAsksWithTheTitleAsTextAndACancelChangesNothing)
{
    // The title holds format characters. The confirmation must show them unchanged, followed by
    // the fixed suffix.
    Seed({{QStringLiteral("50%s %1 %d"), QStringLiteral("text")}, {QStringLiteral("B"), QStringLiteral("b")}});
    Start();
    // A cancelled confirmation must leave both records and the current memo as they were.
    Script.MessageAnswers.push_back(TModalResult::mrCancel);
    Run("actDelete");
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtConfirmation), QStringList{QStringLiteral("50%s %1 %d を削除します。")});
    EXPECT_EQ(StoredTitles(), (QStringList{QStringLiteral("50%s %1 %d"), QStringLiteral("B")}));
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, ReadOnlyAndProtectedMemosAreNotDeletedAndNothingIsAsked)
{
    struct TCase
    {
        const char* Name;
        const char* Flags;
    };
    // Each Flags text is pasted into the SET clause of the UPDATE below, setting one or both flags
    // on the only memo.
    const TCase cases[] = {
        {"read-only", "read_only = 1"},
        {"protected", "deletion_protection = 1"},
        {"both", "read_only = 1, deletion_protection = 1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(FreshHome());
        Seed({{QStringLiteral("A"), QStringLiteral("text A")}});
        Exec(MemoFile(), QStringLiteral("UPDATE documents SET %1;").arg(QLatin1String(c.Flags)));
        Start();
        // No answer is queued because no confirmation may be asked. Only the information message
        // is expected.
        Run("actDelete");
        EXPECT_EQ(Script.Messages(TMsgDlgType::mtInformation), QStringList{Refused});
        EXPECT_TRUE(Script.Messages(TMsgDlgType::mtConfirmation).isEmpty());
        EXPECT_EQ(StoredTitles(), QStringList{QStringLiteral("A")});
        ExpectAgreement();
    }
}

TEST_F(TMemoCommandsTest, DeletingFromThePopUpKeepsTheEditsOfTheMemoLeft)
{
    StartWithFour();
    TypeOver(QStringLiteral("edited A"));
    // ItemRect gives the row in viewport coordinates; mapToGlobal supplies the global position the
    // event also needs.
    const QPoint rowC = List()->ItemRect(2).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, rowC, List()->viewport()->mapToGlobal(rowC));
    QApplication::sendEvent(List()->viewport(), &rightClick);
    QCoreApplication::processEvents();
    auto* menu = Window->findChild<QMenu*>(QStringLiteral("pumTitle"));
    ASSERT_TRUE(menu->isVisible());
    // The menu is closed without choosing an entry. Its right click alone made C current, and
    // actDelete then works on C while A's edits are written back.
    menu->hide();

    Script.MessageAnswers.push_back(TModalResult::mrOk);
    Run("actDelete");
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtConfirmation), QStringList{QStringLiteral("C を削除します。")});
    EXPECT_EQ(StoredContent(StoredId(QStringLiteral("A"))), QStringLiteral("edited A"));
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, ARightClickOnARowMakesItCurrentWhileTheKeyboardLeavesTheCurrentMemo)
{
    struct TCase
    {
        const char* Name;
        QContextMenuEvent::Reason Reason;
        int Row; // where the menu is asked for; -1 below the rows
        int Current;
    };
    // A Row of -1 places the point 20 pixels below the last row's bottom edge. A keyboard request
    // at row 3 must leave row 1 current.
    const TCase cases[] = {
        {"right click on a row", QContextMenuEvent::Mouse, 3, 3},
        {"right click below the rows", QContextMenuEvent::Mouse, -1, 1},
        {"menu key", QContextMenuEvent::Keyboard, 3, 1},
    };
    StartWithFour();
    auto* menu = Window->findChild<QMenu*>(QStringLiteral("pumTitle"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts again from row 1, so a change of the current memo shows up as a
        // different index.
        SelectRow(1);
        const QPoint at = c.Row >= 0 ? List()->ItemRect(c.Row).center()
                                     : QPoint(5, List()->ItemRect(3).bottom() + 20);
        QContextMenuEvent event(c.Reason, at, List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &event);
        QCoreApplication::processEvents();
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        EXPECT_EQ(List()->ItemIndex(), c.Current);
        ExpectAgreement();
    }
}

TEST_F(TMemoCommandsTest, TheInformationDialogShowsTitleAndStoredCreationTimeWithTheFocusOnOK)
{
    Seed({{QStringLiteral("A"), QStringLiteral("text A")}});
    // The stored creation time is checked below to be shown as stored, followed by a fixed suffix.
    Exec(MemoFile(), QStringLiteral("UPDATE documents SET created_at = '2024-02-29 23:05:09', deletion_protection = 1;"));
    Start();
    QString title, createdAt;
    // These start opposite to the expected values, so the checks also prove the script really ran.
    bool readOnly = true, protection = false;
    QWidget* focused = nullptr;
    // The script runs while the dialog is modal and reads its controls by object name. It returns
    // Cancel, so the stored protection flag stays 1, as checked below.
    Script.ModalScripts.push_back([&](QDialog& dialog) {
        title = dialog.findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
        createdAt = dialog.findChild<QLabel*>(QStringLiteral("lblCreatedAt"))->text();
        readOnly = dialog.findChild<QCheckBox*>(QStringLiteral("chbReadOnly"))->isChecked();
        protection = dialog.findChild<QCheckBox*>(QStringLiteral("ckbDeletionProtection"))->isChecked();
        focused = dialog.focusWidget();
        return TModalResult::mrCancel;
    });
    const QPoint row = List()->ItemRect(0).center();
    // A single click first, then a double click on the same row opens the information dialog.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, row);
    QCoreApplication::processEvents();

    ASSERT_EQ(Script.Asked.size(), 1u);
    EXPECT_EQ(Script.Asked[0].Text, QStringLiteral("メモの情報"));
    EXPECT_EQ(title, QStringLiteral("A"));
    EXPECT_EQ(createdAt, QStringLiteral("2024-02-29 23:05:09 作成"));
    EXPECT_FALSE(readOnly);
    EXPECT_TRUE(protection);
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->objectName(), QStringLiteral("btnOK"));
    EXPECT_EQ(StoredColumn(QStringLiteral("deletion_protection"), QStringLiteral("A")), QStringLiteral("1"));
    ExpectAgreement();
}

TEST_F(TMemoCommandsTest, SettingReadOnlyMakesTheEditorReadOnlyAtOnceAndKeepsThePendingEdits)
{
    StartWithFour();
    TypeOver(QStringLiteral("pending"));
    // Selecting all text makes cut possible. UpdateEditActions refreshes the actions' enabled
    // states at once, before the dialog runs.
    Editor()->selectAll(true);
    Window->UpdateEditActions();
    ASSERT_TRUE(Action("actCut")->isEnabled());
    Script.ModalScripts.push_back([](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("chbReadOnly"))->setChecked(true);
        return TModalResult::mrOk;
    });
    Run("actShowMemoInfo");

    // Once read-only, cut, paste and delete text are disabled while copy stays enabled. The edit
    // is kept pending and is not written back.
    EXPECT_TRUE(Editor()->ReadOnly());
    EXPECT_FALSE(Action("actCut")->isEnabled());
    EXPECT_FALSE(Action("actPaste")->isEnabled());
    EXPECT_FALSE(Action("actDeleteText")->isEnabled());
    EXPECT_TRUE(Action("actCopy")->isEnabled());
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("pending"));
    EXPECT_EQ(StoredColumn(QStringLiteral("read_only"), QStringLiteral("A")), QStringLiteral("1"));
    ExpectAgreement();

    // A cancelled dialog changes nothing; clearing the flag again finds the undo history kept.
    const auto setReadOnly = [](bool value, TModalResult answer) {
        return [value, answer](QDialog& dialog) {
            dialog.findChild<QCheckBox*>(QStringLiteral("chbReadOnly"))->setChecked(value);
            return answer;
        };
    };
    Script.ModalScripts.push_back(setReadOnly(false, TModalResult::mrCancel));
    Run("actShowMemoInfo");
    EXPECT_TRUE(Editor()->ReadOnly());
    Script.ModalScripts.push_back(setReadOnly(false, TModalResult::mrOk));
    Run("actShowMemoInfo");
    EXPECT_FALSE(Editor()->ReadOnly());
    // The undo history survived the read-only period, and cut comes back with writing.
    EXPECT_TRUE(Editor()->CanUndo());
    EXPECT_TRUE(Action("actCut")->isEnabled());
    EXPECT_TRUE(Editor()->Modified());
    ExpectAgreement();
}

// Regression: a failed update of the flags left them changed in memory only.
TEST_F(TMemoCommandsTest, AFailedInformationUpdateLeavesTheFlagsAsStored)
{
    StartWithFour();
    Exec(MemoFile(), FailingUpdate);
    // Both boxes are ticked and accepted, but the trigger refuses the UPDATE. The record must keep
    // the stored flags rather than the ticked ones.
    Script.ModalScripts.push_back([](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("chbReadOnly"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("ckbDeletionProtection"))->setChecked(true);
        return TModalResult::mrOk;
    });
    Run("actShowMemoInfo");
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError).size(), 1);
    EXPECT_FALSE(Window->EditingDocument()->ReadOnly());
    EXPECT_FALSE(Window->EditingDocument()->DeletionProtection());
    EXPECT_FALSE(Editor()->ReadOnly());
    ExpectAgreement();

    // The memo can still be deleted: its flags are the stored ones.
    Exec(MemoFile(), QStringLiteral("DROP TRIGGER refuse;"));
    Script.MessageAnswers.push_back(TModalResult::mrOk);
    // With both flags still clear, delete asks and succeeds instead of refusing, and the current
    // memo A is gone.
    Run("actDelete");
    EXPECT_EQ(StoredTitles(), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
}

TEST(TMemoDialogTest, LayoutCaptionsAndTabOrder)
{
    // The dialog is built on its own, without the main window, so only its own layout is checked.
    TfrmMemo dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("メモの情報"));
    EXPECT_EQ(dialog.size(), QSize(628, 442));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
    // Cancel's x is 628 - 8 - 80 = 540 and its y is 442 - 40 = 402. OK's x is 628 - 176 = 452, so
    // its right edge at 532 leaves 8 pixels before Cancel.
    EXPECT_EQ(cancel->geometry(), QRect(628 - 8 - 80, 442 - 40, 80, 32));
    EXPECT_EQ(ok->geometry(), QRect(628 - 16 - 160, 442 - 40, 80, 32));
    EXPECT_FALSE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(dialog.chbReadOnly->text(), QStringLiteral("読み取り専用（メモの変更、削除を禁止する）"));
    EXPECT_EQ(dialog.chbReadOnly->pos(), QPoint(16, 80));
    EXPECT_EQ(dialog.ckbDeletionProtection->text(), QStringLiteral("削除保護（メモの削除を禁止する）"));
    EXPECT_EQ(dialog.ckbDeletionProtection->pos(), QPoint(16, 112));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblTitle"))->pos(), QPoint(16, 16));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblCreatedAt"))->pos(), QPoint(16, 48));
    // The next control that the Tab key reaches.
    const auto nextByTab = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (next != from && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    // The four checks form one cycle: OK, Cancel, read-only, protection and back to OK.
    EXPECT_EQ(nextByTab(ok), cancel);
    EXPECT_EQ(nextByTab(cancel), dialog.chbReadOnly);
    EXPECT_EQ(nextByTab(dialog.chbReadOnly), dialog.ckbDeletionProtection);
    EXPECT_EQ(nextByTab(dialog.ckbDeletionProtection), ok);
    // The dialog offers neither a minimize nor a maximize button.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
}
