// SPDX-License-Identifier: MIT
// The main window's start and end, the current memo and the write-back.
#include "MainWindowFixture.h"

#include "app/Platform.h"
#include "highlight/SynMarkdownLexer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// The statements a connection runs, in order, as SQLite expands them.
struct TStatementTrace
{
    QStringList Statements;

    void Attach(TSqlConnection* connection)
    {
        sqlite3_trace_v2(connection->Handle(), SQLITE_TRACE_STMT, &TStatementTrace::OnStatement, this);
    }
    static int OnStatement(unsigned, void* context, void* statement, void*)
    {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<TStatementTrace*>(context)->Statements.append(QString::fromUtf8(sql ? sql : ""));
        sqlite3_free(sql);
        return 0;
    }
    // Index of the first statement containing Needle, -1 when none.
    int IndexOf(const QString& needle) const
    {
        for (int i = 0; i < Statements.size(); ++i)
            if (Statements[i].contains(needle))
                return i;
        return -1;
    }
};

QString StoredTableSql(const QString& file, const QString& table)
{
    return TMainWindowTest::Query(file, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table));
}

// SQLite keeps a table's statement without "IF NOT EXISTS" and without the final semicolon.
QString AsStored(QString statement)
{
    statement.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS "), QStringLiteral("CREATE TABLE "));
    if (statement.endsWith(u';'))
        statement.chop(1);
    return statement;
}

} // namespace

TEST_F(TMainWindowTest, FirstStartCreatesBothFilesWithOneMemoTitledWithTheStartTime)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    Start();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    ASSERT_TRUE(QFileInfo(SettingsFile()).isFile());
    ASSERT_TRUE(QFileInfo(MemoFile()).isFile());
    EXPECT_EQ(StoredTableSql(SettingsFile(), QStringLiteral("settings")), AsStored(TSettings::GetSqlForCreateTable()));
    EXPECT_EQ(StoredTableSql(MemoFile(), QStringLiteral("documents")), AsStored(TDocument::GetSqlForCreateTable()));
    EXPECT_EQ(StoredTableSql(MemoFile(), QStringLiteral("contents")), AsStored(TDocument::GetSqlForCreateTable2()));
    EXPECT_EQ(StoredTableSql(MemoFile(), QStringLiteral("settings")), AsStored(TSchemata::GetSqlForCreateTable()));

    ASSERT_EQ(Window->DocumentList().size(), 1u);
    const QString title = Window->DocumentList().front()->Title();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(title).hasMatch()) << title.toStdString();
    const QDateTime titled = QDateTime::fromString(title, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(titled >= before.addMSecs(-before.time().msec()) && titled <= after) << title.toStdString();
    EXPECT_EQ(Window->EditingDocument(), Window->DocumentList().front().get());
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Editor()->Text(), QString());
    EXPECT_EQ(Window->windowTitle(), title + QStringLiteral(" - ヴェルモラ"));

    End();
    EXPECT_EQ(Query(MemoFile(), QStringLiteral("SELECT count(*) FROM documents")), QStringLiteral("1"));
    EXPECT_EQ(Query(MemoFile(), QStringLiteral("SELECT title FROM documents")), title);
    EXPECT_EQ(Query(MemoFile(), QStringLiteral("SELECT value FROM settings WHERE key = 'DataVersion'")), QStringLiteral("1"));
    EXPECT_EQ(Setting(QStringLiteral("MemoFolder")), SettingsFolder());
    EXPECT_EQ(Setting(QStringLiteral("DataVersion")), QStringLiteral("1"));
    EXPECT_EQ(Setting(QStringLiteral("LastEditId")), QStringLiteral("1"));
    for (const char* key : {"FormMainHeight", "FormMainLeft", "FormMainTop", "FormMainWidth", "TitleListWidth"})
        EXPECT_NE(Setting(QLatin1String(key)), QStringLiteral("<none>")) << key;
    EXPECT_EQ(Query(SettingsFile(), QStringLiteral("SELECT count(*) FROM settings")), QStringLiteral("8"));
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty());
}

TEST_F(TMainWindowTest, StartSelectsTheMemoEditedLastElseTheTopRow)
{
    struct TCase { const char* Name; const char* LastEditId; int Row; };
    const TCase cases[] = {
        {"the stored id", "2", 1},
        {"an id that no longer exists", "99", 0},
        {"no id stored", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(Home.path()).removeRecursively();
        QDir().mkpath(Home.path());
        Seed({{QStringLiteral("top"), QStringLiteral("one")}, {QStringLiteral("second"), QStringLiteral("two")}});
        if (c.LastEditId) {
            SeedSettings({{QStringLiteral("LastEditId"), QLatin1String(c.LastEditId)}});
        }
        Start();
        EXPECT_EQ(List()->ItemIndex(), c.Row);
        EXPECT_EQ(Editor()->Text(), c.Row == 0 ? QStringLiteral("one") : QStringLiteral("two"));
        End();
    }
}

TEST_F(TMainWindowTest, SwitchingWritesBackAndShowsTheNextMemoFresh)
{
    Seed({{QStringLiteral("a"), QStringLiteral("first")}, {QStringLiteral("b"), QStringLiteral("second"), true}});
    Start();
    Editor()->setFocus();
    TypeOver(QStringLiteral("first, edited"));
    ASSERT_TRUE(Editor()->Modified());
    ASSERT_TRUE(Editor()->CanUndo());

    PressInList(Qt::Key_Down);

    EXPECT_EQ(StoredContent(1), QStringLiteral("first, edited"));
    EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("b"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("second"));
    EXPECT_FALSE(Editor()->Modified());
    EXPECT_FALSE(Editor()->CanUndo());
    EXPECT_TRUE(Editor()->ReadOnly());
    EXPECT_FALSE(Action("actUndo")->isEnabled());
    EXPECT_FALSE(Action("actRedo")->isEnabled());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("b - ヴェルモラ"));

    PressInList(Qt::Key_Up);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("first, edited"));
    EXPECT_FALSE(Editor()->ReadOnly());
}

TEST_F(TMainWindowTest, SelectingTheCurrentMemoAgainChangesNothing)
{
    Seed({{QStringLiteral("a"), QStringLiteral("first")}, {QStringLiteral("b"), QStringLiteral("second")}});
    Start();
    TypeOver(QStringLiteral("typed"));
    const QRect row = List()->visualRect(List()->model()->index(0, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, row.center());
    QCoreApplication::processEvents();

    EXPECT_EQ(StoredContent(1), QStringLiteral("first")) << "no write-back";
    EXPECT_TRUE(Editor()->Modified());
    EXPECT_TRUE(Editor()->CanUndo()) << "the undo history remains";
}

TEST_F(TMainWindowTest, EveryWriteBackRestartsTheSixtySecondPeriod)
{
    Seed({{QStringLiteral("a"), QStringLiteral("x")}});
    Start();
    auto* timer = Window->findChild<QTimer*>(QStringLiteral("timAutoSave"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000) << "the first switch of the start set the period";

    TypeOver(QStringLiteral("tick"));
    timer->setInterval(5);
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    EXPECT_EQ(StoredContent(1), QStringLiteral("tick"));
    EXPECT_FALSE(Editor()->Modified());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000);
}

// The caption the platform shows is the title unchanged; "[*]" in a title was once lost there,
// because Qt takes it as the place of its modified mark.
TEST_F(TMainWindowTest, CaptionShowsATitleUnchanged)
{
    Start();
    for (const QString& title : {QStringLiteral("100% %s %d %1"), QStringLiteral("[*] mark"), QStringLiteral("a[*]b[*]"),
                                 QStringLiteral("[[*]]"), QStringLiteral("<b>bold</b>")}) {
        SCOPED_TRACE(title.toStdString());
        Window->SetTitleCaption(title);
        EXPECT_EQ(Window->windowHandle()->title(), title + QStringLiteral(" - ヴェルモラ"));
        EXPECT_EQ(Window->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), title);
    }
}

TEST_F(TMainWindowTest, EndWritesTheEditBeforeTheLastMemoAndGeometryThenClosesSettingsThenMemos)
{
    Seed({{QStringLiteral("a"), QStringLiteral("x")}});
    Start();
    TStatementTrace memoTrace, settingsTrace;
    memoTrace.Attach(MemoConnection);
    settingsTrace.Attach(SettingsConnection);
    Window->move(40, 50);
    Window->resize(700, 500);
    Window->findChild<QSplitter*>(QStringLiteral("Splitter1"))->setSizes({150, 542});
    TypeOver(QStringLiteral("last words"));
    const QRect outer = Window->frameGeometry();

    End();

    EXPECT_EQ(StoredContent(1), QStringLiteral("last words"));
    ASSERT_GE(memoTrace.IndexOf(QStringLiteral("UPDATE contents")), 0);
    QStringList order;
    for (const char* key : {"'LastEditId'", "'FormMainHeight'", "'FormMainLeft'", "'FormMainTop'", "'FormMainWidth'", "'TitleListWidth'"})
        order.append(QString::number(settingsTrace.IndexOf(QLatin1String(key))));
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1].toInt(), order[i].toInt()) << order.join(u',').toStdString();
    EXPECT_EQ(Setting(QStringLiteral("FormMainLeft")), QString::number(outer.x()));
    EXPECT_EQ(Setting(QStringLiteral("FormMainTop")), QString::number(outer.y()));
    EXPECT_EQ(Setting(QStringLiteral("FormMainWidth")), QString::number(outer.width())) << "the outer size";
    EXPECT_EQ(Setting(QStringLiteral("FormMainHeight")), QString::number(outer.height()));
    EXPECT_EQ(Setting(QStringLiteral("TitleListWidth")), QStringLiteral("150"));
    EXPECT_EQ(SettingsConnection, nullptr);
    EXPECT_EQ(MemoConnection, nullptr);
}

// A failed write-back at the end now asks the user (WriteBackFailureTest); a failure later in
// group A still skips the rest of it.
TEST_F(TMainWindowTest, AFailureInGroupAAtTheEndSkipsTheRestOfGroupAButStillClosesTheMemoFile)
{
    Seed({{QStringLiteral("a"), QStringLiteral("x")}});
    Start();
    TypeOver(QStringLiteral("stored first"));
    ASSERT_EQ(sqlite3_exec(SettingsConnection->Handle(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);

    End();

    EXPECT_EQ(StoredContent(1), QStringLiteral("stored first"));
    ASSERT_EQ(Script.Messages(TMsgDlgType::mtError).size(), 1);
    EXPECT_EQ(Setting(QStringLiteral("LastEditId")), QStringLiteral("<none>"));
    EXPECT_EQ(Setting(QStringLiteral("FormMainHeight")), QStringLiteral("<none>"));
    EXPECT_EQ(MemoConnection, nullptr);
}

TEST_F(TMainWindowTest, RestoresTheStoredGeometryAndListWidth)
{
    // The test screen holds these bounds (see ScreenFitTest for those it does not).
    SeedSettings({{QStringLiteral("FormMainHeight"), QStringLiteral("480")},
                  {QStringLiteral("FormMainLeft"), QStringLiteral("25")},
                  {QStringLiteral("FormMainTop"), QStringLiteral("30")},
                  {QStringLiteral("FormMainWidth"), QStringLiteral("700")},
                  {QStringLiteral("TitleListWidth"), QStringLiteral("260")}});
    Start();
    EXPECT_EQ(Window->frameGeometry(), QRect(25, 30, 700, 480)) << "the stored numbers are the outer bounds";
    EXPECT_EQ(List()->width(), 260);
}

TEST_F(TMainWindowTest, AMemoFolderThatCannotBeOpenedIsReportedAndTheUserMayChooseAnother)
{
    const QString missing = Home.path() + QStringLiteral("/no such folder");
    SeedSettings({{QStringLiteral("MemoFolder"), missing}});

    // Declined: the start ends, nothing is created in the missing folder.
    Script.MessageAnswers = {TModalResult::mrNo};
    EXPECT_THROW(Start(), EStartAborted);
    ASSERT_EQ(Script.Messages(TMsgDlgType::mtError).size(), 1);
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).front().contains(QDir::toNativeSeparators(missing + QStringLiteral("/memo.db"))));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(SettingsConnection, nullptr);
    EXPECT_EQ(MemoConnection, nullptr);

    // Accepted: the chosen folder is used and stored.
    const QString chosen = Home.path() + QStringLiteral("/memos");
    QDir().mkpath(chosen);
    Script.MessageAnswers = {TModalResult::mrYes};
    Script.FolderAnswers = {chosen};
    Start();
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/memo.db")).isFile());
    EXPECT_EQ(Window->DocumentList().size(), 1u);
    End();
    EXPECT_EQ(Setting(QStringLiteral("MemoFolder")), chosen);
}

// A folder chosen after the stored one failed is claimed before its memo.db is opened: when another
// start of the program holds it, this start gives way and neither creates nor writes that memo.db.
TEST_F(TMainWindowTest, AChosenMemoFolderThatAnotherStartHoldsIsLeftAlone)
{
    SeedSettings({{QStringLiteral("MemoFolder"), Home.path() + QStringLiteral("/no such folder")}});
    const QString held = Home.path() + QStringLiteral("/held");
    QDir().mkpath(held);
    const TExclusiveFileLock other(held + QStringLiteral("/memo.lock"));
    ASSERT_EQ(other.State(), TExclusiveFileLock::TState::Held);
    Script.MessageAnswers = {TModalResult::mrYes};
    Script.FolderAnswers = {held};

    EXPECT_THROW(Start(), EStartAborted);
    EXPECT_FALSE(QFileInfo::exists(held + QStringLiteral("/memo.db")));
    ASSERT_EQ(Script.Messages(TMsgDlgType::mtInformation).size(), 1);
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtInformation).front().contains(QStringLiteral("使用中")));
}

TEST_F(TMainWindowTest, AMemoWhoseTextCannotBeLoadedIsNotShownWithAnotherMemosText)
{
    Seed({{QStringLiteral("a"), QStringLiteral("text of a")}, {QStringLiteral("b"), QStringLiteral("text of b")}});
    Exec(MemoFile(), QStringLiteral("DELETE FROM contents WHERE id = 2"));
    Start();
    TypeOver(QStringLiteral("a, edited"));

    PressInList(Qt::Key_Down);

    ASSERT_EQ(Script.Messages(TMsgDlgType::mtError), QStringList{QStringLiteral("Cannot be found content. [2]")});
    EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("a")) << "stays on the previous memo";
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("a, edited"));
    EXPECT_EQ(StoredContent(1), QStringLiteral("a, edited")) << "written back before the failed load";
    EXPECT_EQ(StoredContent(2), QStringLiteral("<none>"));
}

TEST_F(TMainWindowTest, AMemoWhoseTextCannotBeLoadedAtTheStartIsShownEmptyAndReadOnly)
{
    Seed({{QStringLiteral("a"), QStringLiteral("text of a")}});
    Exec(MemoFile(), QStringLiteral("DELETE FROM contents"));
    Start();
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError), QStringList{QStringLiteral("Cannot be found content. [1]")});
    EXPECT_EQ(Window->EditingDocument()->Title(), QStringLiteral("a"));
    EXPECT_EQ(Editor()->Text(), QString());
    EXPECT_TRUE(Editor()->ReadOnly());
    EXPECT_FALSE(Action("actPaste")->isEnabled());
    End();
    EXPECT_EQ(StoredContent(1), QStringLiteral("<none>")) << "nothing was written under the memo";
}

TEST_F(TMainWindowTest, TheGutterShowsLineNumbersOnlyWhenSwitchedOn)
{
    for (const char* stored : {"-1", "0"}) {
        SCOPED_TRACE(stored);
        QDir(Home.path()).removeRecursively();
        SeedSettings({{QStringLiteral("ShowLineNumber"), QLatin1String(stored)}});
        Start();
        // Wide enough for two digits of the gutter font at least.
        EXPECT_EQ(Editor()->marginWidth(0) > 10, QLatin1String(stored) == QLatin1String("-1")) << Editor()->marginWidth(0);
        End();
    }
}

TEST_F(TMainWindowTest, TheEditorColoursTheMemosMarkdown)
{
    Seed({{QStringLiteral("a"), QStringLiteral("# 見出し\r\n本文 `code`")}});
    Start();
    QCoreApplication::processEvents();
    auto styleAt = [this](int line, int index) {
        const long position = Editor()->positionFromLineIndex(line, index);
        return TSynMarkdownLexer::KindOfStyle(int(Editor()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                                          position)));
    };
    EXPECT_EQ(styleAt(0, 0), 5) << "heading";
    EXPECT_EQ(styleAt(1, 0), 0) << "plain text";
    EXPECT_EQ(styleAt(1, int(QByteArray("本文 ").size())), 2) << "code span";
}

// A large memo shown at start has its first screens in the editor before the rest of its text.
// A key typed at its end before the rest arrived must still end up after the whole text, in the
// editor and in memo.db.
TEST_F(TMainWindowTest, AKeyAtTheEndOfALargeMemoBeforeItsFirstPaintIsStoredAfterTheWholeText)
{
    QString large;
    for (int line = 0; large.size() < (3 << 19); ++line)
        large += QStringLiteral("行 %1 of a large memo\r\n").arg(line);
    Seed({{QStringLiteral("large"), large}, {QStringLiteral("small"), QStringLiteral("s")}});
    Window = std::make_unique<TfrmMain>(); // not shown, not painted: the rest is still to come
    ASSERT_TRUE(Editor()->HasRestOfText());
    QTest::keyClick(Editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    EXPECT_EQ(Editor()->Text(), large + QStringLiteral("x"));
    End();
    EXPECT_EQ(StoredContent(1), large + QStringLiteral("x"));
}

// The highlighter keeps how far it has coloured and stops early where a line ends as before.
// The text of a memo shown after another replaces the editor's text without QScintilla's change
// report; were the highlighter not told, it would take the new lines for coloured ones and skip
// them.
TEST_F(TMainWindowTest, AMemoShownAfterAnotherIsColouredAfresh)
{
    QString plain, headings;
    for (int line = 0; line < 60; ++line) {
        plain += QStringLiteral("plain text %1\r\n").arg(line);
        headings += QStringLiteral("# 見出し %1\r\n").arg(line);
    }
    Seed({{QStringLiteral("plain"), plain}, {QStringLiteral("headings"), headings}});
    Start();
    QCoreApplication::processEvents();
    PressInList(Qt::Key_Down);
    ASSERT_EQ(Editor()->Text(), headings);
    QCoreApplication::processEvents();
    for (const int line : {0, 1, 5, 20}) {
        SCOPED_TRACE(line);
        const long position = Editor()->positionFromLineIndex(line, 0);
        const long style = Editor()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position);
        EXPECT_EQ(TSynMarkdownLexer::KindOfStyle(int(style)), 5) << "heading";
    }
}

// A U+0000 in a memo once cut the memo at that point in the editor, and a leading U+FEFF was
// dropped at the first write-back after an edit: both are kept through an edit and a switch.
TEST_F(TMainWindowTest, NulsAndALeadingByteOrderMarkSurviveAnEditAndASwitch)
{
    const QString withNul = QStringLiteral("first line") + QChar(0) + QStringLiteral("after the NUL\r\nend");
    const QString withMark = QChar(0xFEFF) + QStringLiteral("# 見出し\r\n本文");
    Seed({{QStringLiteral("nul"), withNul}, {QStringLiteral("mark"), withMark}});
    Start();
    EXPECT_EQ(Editor()->Text(), withNul);
    Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(Editor(), QStringLiteral("!"));

    PressInList(Qt::Key_Down);
    EXPECT_EQ(StoredContent(1), withNul + QStringLiteral("!"));
    EXPECT_EQ(Editor()->Text(), withMark);
    Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(Editor(), QStringLiteral("?"));

    PressInList(Qt::Key_Up);
    EXPECT_EQ(StoredContent(2), withMark + QStringLiteral("?"));
    EXPECT_EQ(Editor()->Text(), withNul + QStringLiteral("!"));
}

// A row is always selected while there are memos, and it is the current memo's row. A click
// beside the rows, Ctrl+click on the selected row and Ctrl+Space once cleared the selection while
// the memo stayed current; Ctrl+arrow keys moved the current row without selecting it.
TEST_F(TMainWindowTest, TheCurrentMemosRowStaysSelected)
{
    Seed({{QStringLiteral("a"), QStringLiteral("text of a")}, {QStringLiteral("b"), QStringLiteral("text of b")},
          {QStringLiteral("c"), QStringLiteral("text of c")}});
    Start();
    auto rowCentre = [this](int row) { return List()->visualRect(List()->model()->index(row, 0)).center(); };
    auto check = [this](int row) {
        QCoreApplication::processEvents();
        EXPECT_EQ(List()->ItemIndex(), row);
        EXPECT_EQ(List()->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(Window->EditingDocument(), Window->DocumentList()[size_t(row)].get());
    };
    const QPoint belowTheRows(10, List()->viewport()->height() - 3);
    ASSERT_EQ(List()->indexAt(belowTheRows), QModelIndex());

    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, belowTheRows);
    check(0);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
    check(0);
    QTest::keyClick(List(), Qt::Key_Space, Qt::ControlModifier);
    check(0);
    QTest::keyClick(List(), Qt::Key_Down, Qt::ControlModifier);
    check(1);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
    check(2);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, belowTheRows);
    check(2);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("text of c"));
}

// A memo whose text could not be loaded is shown empty; its stored text must never be replaced by
// that empty text, even when the editor is made writable and typed into.
TEST_F(TMainWindowTest, AMemoWhoseTextWasNotLoadedIsNeverWrittenBack)
{
    Seed({{QStringLiteral("a"), QStringLiteral("text of a")}, {QStringLiteral("b"), QStringLiteral("text of b")}});
    // The memo's text cannot be read at the start: its row is taken away for that moment.
    Exec(MemoFile(), QStringLiteral("CREATE TABLE saved AS SELECT * FROM contents WHERE id = 1; DELETE FROM contents WHERE id = 1;"));
    Start();
    Exec(MemoFile(), QStringLiteral("INSERT INTO contents SELECT * FROM saved; DROP TABLE saved;"));
    ASSERT_EQ(Editor()->Text(), QString());
    EXPECT_TRUE(Editor()->ReadOnly());

    Editor()->SetReadOnly(false); // as the memo information dialog may do
    QTest::keyClicks(Editor(), QStringLiteral("typed over nothing"));
    ASSERT_TRUE(Editor()->Modified());
    Window->WriteContent();
    EXPECT_EQ(StoredContent(1), QStringLiteral("text of a"));

    PressInList(Qt::Key_Down);
    EXPECT_EQ(StoredContent(1), QStringLiteral("text of a"));
    PressInList(Qt::Key_Up);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("text of a")) << "loaded now: the memo is an ordinary one again";
    EXPECT_FALSE(Editor()->ReadOnly());
    QTest::keyClicks(Editor(), QStringLiteral("+"));
    End();
    EXPECT_EQ(StoredContent(1), QStringLiteral("+text of a"));
}
