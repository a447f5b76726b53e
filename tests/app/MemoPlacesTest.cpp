// SPDX-License-Identifier: MIT
// Each memo opens where it was left (caret, selection, first line on screen) after a switch and
// after a restart, at the nearest valid place after its text changed from outside; deleted memos
// take their places with them. The zoom has keys and is kept across starts. All of it lives in
// view.db in the settings folder; settings.db and memo.db are not touched for it.
#include "MainWindowFixture.h"

#include <QFile>

namespace {

// Lines "<prefix> 1" to "<prefix> <count>", CR LF between them.
QString Lines(const QString& prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("%1 %2").arg(prefix).arg(i));
    return lines.join(QStringLiteral("\r\n"));
}

class TMemoPlacesTest : public TMainWindowTest
{
protected:
    QString ViewFile() const { return SettingsFolder() + QStringLiteral("/view.db"); }

    void StartWithTwoLongMemos()
    {
        Seed({{QStringLiteral("A"), Lines(QStringLiteral("alpha"), 300)},
              {QStringLiteral("B"), Lines(QStringLiteral("beta"), 300)}});
        Start();
    }

    // Puts the caret at CaretLine:CaretColumn, the selection's other end at AnchorLine:AnchorColumn,
    // and TopLine at the top of the editor, as the user would by clicking and scrolling.
    void Leave(const TMemoPlace& place) const { Editor()->SetPlace(place); }

    TMemoPlace Shown() const { return Editor()->Place(); }

    void SwitchTo(int row) const
    {
        List()->setCurrentIndex(List()->model()->index(row, 0));
        QCoreApplication::processEvents();
        ASSERT_EQ(Window->EditingDocument(), Window->DocumentList()[size_t(row)].get());
    }
};

const TMemoPlace PlaceInA{120, 4, 118, 0, 110, 0};
const TMemoPlace PlaceInB{40, 6, 40, 6, 30, 0};

TEST_F(TMemoPlacesTest, EachMemoOpensWhereItWasLeftAfterASwitch)
{
    StartWithTwoLongMemos();
    EXPECT_EQ(Shown(), TMemoPlace{}) << "a memo never left opens at its start";
    Leave(PlaceInA);
    SwitchTo(1);
    EXPECT_EQ(Shown(), TMemoPlace{});
    Leave(PlaceInB);
    SwitchTo(0);
    EXPECT_EQ(Shown(), PlaceInA);
    EXPECT_EQ(Editor()->SelLength(), int(QStringLiteral("alpha 119\r\nalpha 120\r\nalph").size()));
    SwitchTo(1);
    EXPECT_EQ(Shown(), PlaceInB);
    EXPECT_FALSE(Editor()->Modified()) << "putting the caret back changes no text";
    EXPECT_FALSE(Editor()->CanUndo());
}

TEST_F(TMemoPlacesTest, EachMemoOpensWhereItWasLeftAfterARestart)
{
    StartWithTwoLongMemos();
    Leave(PlaceInA);
    SwitchTo(1);
    Leave(PlaceInB);
    End();
    EXPECT_NE(Query(ViewFile(), QStringLiteral("SELECT count(*) FROM places")), QStringLiteral("<none>"));

    Start();
    ASSERT_EQ(Window->EditingDocument()->Title(), QStringLiteral("B")) << "the memo edited last";
    EXPECT_EQ(Shown(), PlaceInB);
    SwitchTo(0);
    EXPECT_EQ(Shown(), PlaceInA);
}

// The tick that writes the current memo back also writes the places, so that a program that dies
// without its end sequence still opens where it was a minute before.
TEST_F(TMemoPlacesTest, ThePlacesAreWrittenAtTheAutoSaveTick)
{
    StartWithTwoLongMemos();
    Leave(PlaceInA);
    SwitchTo(1);
    Leave(PlaceInB);
    ASSERT_TRUE(QMetaObject::invokeMethod(Window->findChild<QTimer*>(QStringLiteral("timAutoSave")), "timeout"));
    EXPECT_EQ(Query(ViewFile(), QStringLiteral("SELECT group_concat(caret_line) FROM (SELECT caret_line FROM places "
                                               "ORDER BY id)")),
              QStringLiteral("120,40"));
}

// Another program changed the memo's text while this one did not run: the memo opens at the
// nearest place the new text has.
TEST_F(TMemoPlacesTest, AMemoChangedFromOutsideOpensAtTheNearestValidPlace)
{
    struct TCase
    {
        const char* Name;
        const char16_t* OldText;
        const char16_t* NewText;
        TMemoPlace Left;
        TMemoPlace Expected;
    };
    const char16_t* threeLines = u"one\r\ntwo\r\nthree";
    const TCase cases[] = {
        {"nominal: text unchanged", threeLines, threeLines, {1, 2, 0, 1, 0, 0}, {1, 2, 0, 1, 0, 0}},
        {"a shorter line: the end of that line", threeLines, u"one\r\nt\r\nthree", {1, 3, 1, 3, 0, 0},
         {1, 1, 1, 1, 0, 0}},
        {"fewer lines: the end of the text", threeLines, u"one\r\ntwo", {2, 4, 2, 0, 0, 0}, {1, 3, 1, 3, 0, 0}},
        {"text emptied: its start", threeLines, u"", {2, 4, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"a column inside a surrogate pair: before its character", u"abcd", u"a\U0001F600b", {0, 2, 0, 2, 0, 0},
         {0, 1, 0, 1, 0, 0}},
        {"CJK: columns count UTF-16 units", u"日本語のメモ\r\n二行目", u"日本語のメモ\r\n二行目", {1, 2, 0, 3, 0, 0},
         {1, 2, 0, 3, 0, 0}},
        {"CJK: a line now in Japanese keeps its column", u"abcdef\r\nxyz", u"日本語のメモ\r\nxyz", {0, 4, 0, 4, 0, 0},
         {0, 4, 0, 4, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(MemoFile());
        QFile::remove(ViewFile());
        Seed({{QStringLiteral("A"), QString::fromUtf16(c.OldText)}});
        Start();
        Leave(c.Left);
        ASSERT_EQ(Shown(), c.Left) << "the place was taken";
        End();

        Exec(MemoFile(), QStringLiteral("UPDATE contents SET content = '%1';").arg(QString::fromUtf16(c.NewText)));
        Start();
        EXPECT_EQ(Editor()->Text(), QString::fromUtf16(c.NewText));
        EXPECT_EQ(Shown(), c.Expected);
        End();
    }
}

TEST_F(TMemoPlacesTest, ThePlaceOfADeletedMemoIsDropped)
{
    StartWithTwoLongMemos();
    Leave(PlaceInA);
    SwitchTo(1);
    Leave(PlaceInB);
    SwitchTo(0);
    ASSERT_TRUE(QMetaObject::invokeMethod(Window->findChild<QTimer*>(QStringLiteral("timAutoSave")), "timeout"));
    ASSERT_EQ(Query(ViewFile(), QStringLiteral("SELECT count(*) FROM places")), QStringLiteral("2"));

    Script.MessageAnswers.push_back(TModalResult::mrOk);
    Action("actDelete")->trigger();
    ASSERT_EQ(Window->DocumentList().size(), 1u);
    EXPECT_EQ(Shown(), PlaceInB) << "the memo shown after the delete opens at its place";
    End();
    EXPECT_EQ(Query(ViewFile(), QStringLiteral("SELECT group_concat(id) FROM places")), QStringLiteral("2"));
}

// Memos deleted by another program while this one did not run are forgotten at the next start.
TEST_F(TMemoPlacesTest, ThePlacesOfMemosDeletedFromOutsideAreDroppedAtStart)
{
    StartWithTwoLongMemos();
    Leave(PlaceInA);
    SwitchTo(1);
    Leave(PlaceInB);
    End();
    Exec(MemoFile(), QStringLiteral("DELETE FROM contents WHERE id = 1; DELETE FROM documents WHERE id = 1;"));
    Start();
    End();
    EXPECT_EQ(Query(ViewFile(), QStringLiteral("SELECT group_concat(id) FROM places")), QStringLiteral("2"));
}

// A memo file made anew counts its ids from 1 again: its memo 1 is not the memo 1 left before.
TEST_F(TMemoPlacesTest, ANewMemoFileDoesNotInheritThePlacesOfTheOldOne)
{
    StartWithTwoLongMemos();
    Leave(PlaceInA);
    End();
    QFile::remove(MemoFile());
    Seed({{QStringLiteral("A2"), Lines(QStringLiteral("gamma"), 300)}});
    Exec(MemoFile(), QStringLiteral("UPDATE documents SET created_at = '2001-01-01 00:00:00';"));
    Start();
    EXPECT_EQ(Shown(), TMemoPlace{});
}

// The design's files keep exactly their keys and tables: places and zoom go to view.db only.
TEST_F(TMemoPlacesTest, PlacesAndZoomLeaveTheDesignedStoresAsTheyAre)
{
    StartWithTwoLongMemos();
    Leave(PlaceInA);
    QTest::keyClick(Editor(), Qt::Key_Equal, Qt::ControlModifier);
    End();
    const QString settingsKeys = Query(SettingsFile(), QStringLiteral("SELECT group_concat(key) FROM settings"));
    for (const char* word : {"Zoom", "Place", "Caret"})
        EXPECT_FALSE(settingsKeys.contains(QLatin1String(word), Qt::CaseInsensitive)) << settingsKeys.toStdString();
    EXPECT_EQ(Query(MemoFile(), QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                                               "WHERE type = 'table' ORDER BY name)")),
              QStringLiteral("contents,documents,settings,sqlite_sequence"));
}

// Ctrl+= and Ctrl++ zoom in, Ctrl+- out, Ctrl+0 resets, from the editor and from the list, and
// the zoom is there again at the next start. No Ctrl chord types its character into the memo.
TEST_F(TMemoPlacesTest, ZoomKeysWorkAnywhereInTheWindowAndTheZoomIsKept)
{
    Seed({{QStringLiteral("A"), QStringLiteral("text")}});
    Start();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    struct TCase
    {
        const char* Name;
        QWidget* Where;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Zoom;
    };
    const TCase cases[] = {
        {"Ctrl+= in the editor", Editor(), Qt::Key_Equal, Qt::ControlModifier, 1},
        {"Ctrl++ in the editor", Editor(), Qt::Key_Plus, Qt::ControlModifier, 2},
        {"Ctrl+= in the list", List(), Qt::Key_Equal, Qt::ControlModifier, 3},
        {"Ctrl+- in the editor", Editor(), Qt::Key_Minus, Qt::ControlModifier, 2},
        {"Ctrl+0 in the list", List(), Qt::Key_0, Qt::ControlModifier, 0},
        {"Ctrl+- below the font's size", Editor(), Qt::Key_Minus, Qt::ControlModifier, -1},
        {"Ctrl+0 in the editor", Editor(), Qt::Key_0, Qt::ControlModifier, 0},
        {"Ctrl++ again", Editor(), Qt::Key_Plus, Qt::ControlModifier, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Where->setFocus();
        QTest::keyClick(c.Where, c.Key, c.Modifiers);
        EXPECT_EQ(Editor()->Zoom(), c.Zoom);
    }
    EXPECT_EQ(Editor()->Text(), QStringLiteral("text"));
    End();
    Start();
    EXPECT_EQ(Editor()->Zoom(), 1) << "kept across starts";
}

TEST_F(TMemoPlacesTest, ZoomStopsAtItsLimitsAndTheGutterGrowsWithIt)
{
    Seed({{QStringLiteral("A"), Lines(QStringLiteral("x"), 50)}});
    SeedSettings({{QStringLiteral("ShowLineNumber"), QStringLiteral("True")}});
    Start();
    const int width = Editor()->marginWidth(0);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(Editor(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Editor()->Zoom(), TViewStore::MaxZoom);
    EXPECT_GT(Editor()->marginWidth(0), width) << "the zoomed line numbers fit";
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(Editor(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Editor()->Zoom(), TViewStore::MinZoom);
    EXPECT_LT(Editor()->marginWidth(0), width);
}

// Regression: a Ctrl chord the editor has no command for typed its character ("1", ";", "=").
TEST_F(TMemoPlacesTest, NoCtrlChordTypesACharacter)
{
    Seed({{QStringLiteral("A"), QString()}});
    Start();
    const struct
    {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        char Text;
    } chords[] = {
        {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, '1'},
        {"Ctrl+;", Qt::Key_Semicolon, Qt::ControlModifier, ';'},
        {"Ctrl+Shift+2", Qt::Key_At, Qt::ControlModifier | Qt::ShiftModifier, '@'},
        {"Ctrl+/", Qt::Key_Slash, Qt::ControlModifier, '/'},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, 'q'},
    };
    for (const auto& chord : chords) {
        SCOPED_TRACE(chord.Name);
        QKeyEvent press(QEvent::KeyPress, chord.Key, chord.Modifiers, QString(QLatin1Char(chord.Text)));
        QCoreApplication::sendEvent(Editor(), &press);
        EXPECT_EQ(Editor()->Text(), QString());
    }
    // Ctrl+Alt is AltGr on Windows keyboards: it types characters.
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"));
    QCoreApplication::sendEvent(Editor(), &altGr);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("@"));
    // The editor's own Ctrl commands still work.
    QTest::keyClick(Editor(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(Editor()->Text(), QString());
}

} // namespace
