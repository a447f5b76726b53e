// SPDX-License-Identifier: MIT
// The window's commands as the user meets them: captions, hints, shortcuts, menus and tool bar.
#include "MainWindowFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

namespace {

// This row is looked up by the QAction's object name. Category is compared with the action's
// "category" property.
struct TCommandRow
{
    const char* Name;
    const char16_t* Category;
    const char16_t* Caption;
    // When this is empty, the status tip must be empty and the tool tip is not compared, since a
    // QAction without a tool tip reports its text instead.
    const char16_t* Hint; // empty: none
    // An empty string gives an empty QKeySequence, so a row with no shortcut demands that the
    // action has none.
    const char* Shortcut; // empty: none
};

// The order of this table does not matter, because each row is found by name. Its length does
// matter: it must equal the number of "act" actions the window owns.
const TCommandRow ExpectedCommands[] = {
    {"actAdd", u"メモ", u"新しいメモ(&N)", u"新しいメモを作成する", "Ctrl+N"},
    {"actShowMemoInfo", u"メモ", u"メモの情報(&M)...", u"メモの情報を表示/設定する", ""},
    {"actChangeTitle", u"メモ", u"タイトル変更(&T)...", u"タイトルを変更する", ""},
    {"actCopyMemo", u"メモ", u"メモの複製(&C)...", u"", ""},
    {"actDelete", u"メモ", u"削除(&D)", u"メモを削除する", ""},
    {"actTrash", u"メモ", u"ゴミ箱(&B)...", u"削除したメモを表示し、元に戻す", ""},
    {"actImport", u"メモ", u"インポート(&I)...", u"ヴェルモラにメモを取り込む", ""},
    {"actExit", u"メモ", u"終了(&X)", u"アプリケーションを終了する", ""},
    {"actUndo", u"編集", u"元に戻す(&U)", u"直前の操作を取り消す", "Ctrl+Z"},
    {"actRedo", u"編集", u"やり直し(&R)", u"元に戻した操作をやり直す", "Ctrl+Y"},
    {"actCut", u"編集", u"切り取り(&T)", u"選択した文字を切り取る", "Ctrl+X"},
    {"actCopy", u"編集", u"コピー(&C)", u"選択した文字をコピーする", "Ctrl+C"},
    {"actPaste", u"編集", u"貼り付け(&P)", u"クリップボードの文字を貼り付ける", "Ctrl+V"},
    {"actDeleteText", u"編集", u"削除(&D)", u"選択した文字を削除する", ""},
    {"actSelectAll", u"編集", u"すべて選択(&A)", u"文字をすべて選択する", "Ctrl+A"},
    {"actFind", u"検索", u"検索(&F)...", u"検索", "Ctrl+F"},
    {"actFindNext", u"検索", u"次を検索(&N)", u"次を検索", "F3"},
    {"actFindPrevious", u"検索", u"前を検索(&P)", u"前を検索", "Shift+F3"},
    {"actReplace", u"検索", u"置換(&Y)...", u"置換", "Ctrl+R"},
    {"actSearchAll", u"検索", u"すべてのメモを検索(&G)...", u"すべてのメモを検索", "Ctrl+Shift+F"},
    {"actRemoveFindMark", u"検索", u"検索マークの削除(&R)", u"検索マークの削除", "Ctrl+F3"},
    {"actSettings", u"設定", u"設定(&S)...", u"設定ダイアログを表示する", ""},
};

// A menu's entries as action names, "-" for a separator.
QStringList Entries(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* action : actions)
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

QStringList Split(const char* names)
{
    // The split is on single spaces, so an expected string with a doubled space would yield an
    // empty name and fail.
    return QString::fromLatin1(names).split(u' ');
}

} // namespace

TEST_F(TMainWindowTest, EveryCommandHasItsCaptionHintCategoryAndShortcut)
{
    Start();
    for (const auto& row : ExpectedCommands) {
        SCOPED_TRACE(row.Name);
        QAction* action = Action(row.Name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf16(row.Caption));
        EXPECT_EQ(action->property("category").toString(), QString::fromUtf16(row.Category));
        EXPECT_EQ(action->statusTip(), QString::fromUtf16(row.Hint));
        if (*row.Hint) {
            EXPECT_EQ(action->toolTip(), QString::fromUtf16(row.Hint));
        }
        EXPECT_EQ(action->shortcut(), QKeySequence(QLatin1String(row.Shortcut)));
        // This is checked for every command, because the shortcut test below depends on a shortcut
        // reaching its action while another control has the focus.
        EXPECT_TRUE(Window->actions().contains(action)) << "its shortcut works anywhere in the window";
    }
    int actions = 0;
    // Every QAction child named "act…" is counted. A command added without a row here, or a row
    // whose command is gone, breaks the equality.
    for (QAction* action : Window->findChildren<QAction*>())
        actions += action->objectName().startsWith(QLatin1String("act"));
    EXPECT_EQ(actions, int(std::size(ExpectedCommands)));
}

TEST_F(TMainWindowTest, MenusPopUpMenusAndToolBarListTheCommandsInOrder)
{
    Start();
    // Entries holds the action names in order, separated by spaces, with "-" for a separator. The
    // pop-up menus expect an empty title.
    struct TMenuRow { const char* Name; const char16_t* Title; const char* Entries; };
    const TMenuRow menus[] = {
        {"mniMemo", u"メモ(&M)", "actAdd actShowMemoInfo actChangeTitle actCopyMemo actDelete actTrash - actImport - actExit"},
        {"mniEdit", u"編集(&E)", "actUndo actRedo - actCut actCopy actPaste actDeleteText actSelectAll - actFind actFindNext actFindPrevious actReplace actSearchAll actRemoveFindMark"},
        {"mniSettings", u"設定(&S)", "actSettings"},
        {"pumTitle", u"", "actAdd actShowMemoInfo actChangeTitle actCopyMemo actDelete - actImport"},
        {"pumEditor", u"", "actUndo actRedo - actCut actCopy actPaste actDeleteText actSelectAll"},
    };
    QStringList barTitles;
    // The menu bar's entries are the menus' own actions, whose text is the menu title, so this
    // checks the order of the three top-level menus.
    for (QAction* entry : Window->menuBar()->actions())
        barTitles.append(entry->text());
    EXPECT_EQ(barTitles, (QStringList{QStringLiteral("メモ(&M)"), QStringLiteral("編集(&E)"), QStringLiteral("設定(&S)")}));
    for (const auto& m : menus) {
        SCOPED_TRACE(m.Name);
        auto* menu = Window->findChild<QMenu*>(QLatin1String(m.Name));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf16(m.Title));
        EXPECT_EQ(Entries(menu->actions()), Split(m.Entries));
    }
    auto* toolBar = Window->findChild<QToolBar*>(QStringLiteral("tlbMain"));
    ASSERT_NE(toolBar, nullptr);
    // Change title, copy memo, trash, import, exit, select all and remove find mark have no tool
    // button. Change title is reached through btnEditTitle instead.
    EXPECT_EQ(Entries(toolBar->actions()),
              Split("actAdd actShowMemoInfo actDelete - actUndo actRedo - actCut actCopy actPaste actDeleteText - "
                    "actFind actFindNext actFindPrevious actReplace actSearchAll - actSettings"));
    auto* titleButton = Window->findChild<QToolButton*>(QStringLiteral("btnEditTitle"));
    ASSERT_NE(titleButton, nullptr);
    // Sharing the action means the button follows the command's enabled state and icon.
    EXPECT_EQ(titleButton->defaultAction(), Action("actChangeTitle"));
}

TEST_F(TMainWindowTest, ShortcutsReachTheirCommandsFromAnyControl)
{
    Seed({{QStringLiteral("a"), QStringLiteral("hello")}});
    Start();
    List()->setFocus();
    // The list has the focus, yet Ctrl+A selects all 5 characters of "hello" in the editor.
    QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Editor()->SelLength(), 5) << "select all, pressed in the title list";
}

// Every tool button shows an icon: a glyph of the Windows icon font where it is installed, else the
// desktop's icon; the code point is kept either way. A button keeps its look whatever the state of
// its command: Qt resets a tool button's text from its action at every change, which once replaced
// the glyphs by truncated captions.
TEST_F(TMainWindowTest, EveryToolButtonShowsAnIconAndKeepsItWhateverItsCommandsState)
{
    // Families replaces TfrmMain::InstalledFontFamilies, a function pointer, so each case decides
    // which font families the window sees as installed.
    struct TCase { const char* Name; QStringList (*Families)(); };
    const TCase cases[] = {
        {"without the icon fonts", TfrmMain::InstalledFontFamilies},
        {"regression: with the icon font", [] { return QStringList{QStringLiteral("Segoe MDL2 Assets")}; }},
    };
    const auto installed = TfrmMain::InstalledFontFamilies;
    // The scope guard puts the real function back even when an ASSERT leaves early, so later tests
    // see the real font list.
    const auto restore = qScopeGuard([installed] { TfrmMain::InstalledFontFamilies = installed; });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain::InstalledFontFamilies = c.Families;
        // A new window is built for each case under that case's font list, and End tears it down
        // before the next Start.
        Start();
        auto* toolBar = Window->findChild<QToolBar*>(QStringLiteral("tlbMain"));
        auto picture = [](QWidget* button) { return button->grab().toImage(); };
        for (QAction* action : toolBar->actions()) {
            if (action->isSeparator())
                continue;
            SCOPED_TRACE(action->objectName().toStdString());
            auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
            ASSERT_NE(button, nullptr);
            // The button's name is "tlb" plus the action's name without its "act" prefix; for
            // example, actAdd gives tlbAdd.
            EXPECT_EQ(button->objectName(), QStringLiteral("tlb") + action->objectName().mid(3));
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            EXPECT_FALSE(button->icon().isNull());
            // The glyph property holds one character in both cases, even when the desktop icon is
            // shown.
            EXPECT_EQ(action->property("glyph").toString().size(), 1) << "the icon font's code point is kept";
            const bool enabled = action->isEnabled();
            const QImage before = picture(button);
            // Toggling twice returns to the same state, but each change makes Qt refresh the
            // button from its action. The grabbed images catch any text or icon the refresh put
            // back.
            action->setEnabled(!enabled);
            action->setEnabled(enabled);
            EXPECT_EQ(picture(button), before) << "the button looks as before its command changed state";
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        }
        // actChangeTitle has no tool bar button, but btnEditTitle shows its icon.
        EXPECT_FALSE(Action("actChangeTitle")->icon().isNull());
        End();
    }
}
