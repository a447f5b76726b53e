// SPDX-License-Identifier: MIT
// The stored appearance at start, the style switch that ends the start, and the settings command:
// filling the dialog from the live editor, applying after OK and storing the twenty-three keys.
#include "MainWindowFixture.h"

#include "app/QtColorRef.h"
#include "highlight/SynMarkdownLexer.h"
#include "settings/FSettings.h"
#include "settings/StyleManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

class SettingsCommandTest : public TMainWindowTest
{
protected:
    // Every test starts in the platform's style, as the program does.
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // The style is global to the application, so it is reset after the base set-up; otherwise
        // a style switched by one test would be the one the next test starts in.
        TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    }
    void TearDown() override
    {
        TMainWindowTest::TearDown();
        // The reset also runs after the base tear-down, so a style that a test switched to does
        // not carry over into the next test.
        TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    }

    // The markdown lexer is found under its object name; it holds the paper, text and markdown
    // colours and the editor font checked below.
    TSynMarkdownLexer* Lexer() const { return Window->findChild<TSynMarkdownLexer*>(QStringLiteral("SynMarkdownSyn")); }

    // Runs the settings command; Script sets the dialog's controls while it is shown, then it is
    // closed with OK or キャンセル. Returns what the dialog showed when it opened.
    TAppearance RunSettings(const std::function<void(TfrmSettings&)>& script, bool ok)
    {
        // The modal script runs while actSettings executes, so shown and ran are filled in before
        // trigger returns; ran stays false if no dialog was opened.
        TAppearance shown;
        bool ran = false;
        Script.ModalScripts.push_back([&](QDialog& form) {
            auto& dialog = dynamic_cast<TfrmSettings&>(form);
            ran = true;
            // Values reads the dialog's controls into a fresh TAppearance before Script changes
            // anything, so it records what the dialog was filled with.
            shown = dialog.Values(TAppearance());
            script(dialog);
            // The returned result stands for the button the dialog was closed with.
            return ok ? TModalResult::mrOk : TModalResult::mrCancel;
        });
        Action("actSettings")->trigger();
        EXPECT_TRUE(ran) << "the settings dialog was not shown";
        return shown;
    }

    // The stored texts of every key of the settings dialog.
    std::map<QString, QString> StoredKeys() const
    {
        std::map<QString, QString> keys;
        for (const char* key : AllKeys)
            keys[QLatin1String(key)] = Setting(QLatin1String(key));
        return keys;
    }

    // The keys that the settings dialog stores, 23 in all; StoredKeys and the cancel test walk
    // this list.
    static constexpr const char* AllKeys[] = {
        "FontName", "FontSize", "FontStyle", "ShowLineNumber", "AutoIndent", "ShowSpecialCharacter", "MemoFolder",
        "ExtractExtention", "StyleName", "BackgroundColor", "TextColor", "UrlColor", "LineNumberColor",
        "LineNumberBackgroundColor", "SelectionColor", "SpecialCharacterColor", "HeadingColor", "BlockQuoteColor",
        "CodeColor", "ListColor", "EmphasisColor", "DeleteColor", "TabWidth"};
};

TEST_F(SettingsCommandTest, FirstStartAppliesDefaultsAndMovesToModernLight)
{
    // SetUp left the platform style, which reads back as "Windows" here.
    ASSERT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
    Start();
    // When no style is stored, Start ends by switching to the modern light style.
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows11 Modern Light"));
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty());
    EXPECT_EQ(Lexer()->PaperColor(), QColor(Qt::white));
    EXPECT_EQ(Lexer()->HeadingColor(), ToQColor(0x00CD0000));
    EXPECT_EQ(Editor()->tabWidth(), 4);
    EXPECT_FALSE(Editor()->ShowLineNumbers());
    EXPECT_EQ(Setting(QStringLiteral("StyleName")), QStringLiteral("<none>")) << "nothing is written back";
    EXPECT_EQ(Setting(QStringLiteral("FontName")), QStringLiteral("<none>"));
}

TEST_F(SettingsCommandTest, StoredUnknownStyleIsReportedOnceAndTheCurrentStays)
{
    SeedSettings({{QStringLiteral("StyleName"), QStringLiteral("Carbon")}});
    Start();
    // The unknown stored style produces exactly one error naming it, the active style stays the
    // one set in SetUp, and the stored name is not overwritten.
    EXPECT_EQ(Script.Messages(TMsgDlgType::mtError), QStringList({"スタイル 'Carbon' が見つかりません"}));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
    EXPECT_EQ(Setting(QStringLiteral("StyleName")), QStringLiteral("Carbon"));
}

TEST_F(SettingsCommandTest, StoredAppearanceIsAppliedAtStart)
{
    // Colours are stored as integers with red in the low byte: 2631720 is 40 + 40·256 + 40·65536,
    // which gives QColor(40, 40, 40), and 16764057 is 153 + 204·256 + 255·65536, which gives the
    // link colour (153, 204, 255). Booleans are stored as -1 for on.
    SeedSettings({
        {"StyleName", "Windows11 Modern Dark"},
        {"BackgroundColor", "2631720"},
        {"TextColor", "16777215"},
        {"LineNumberColor", "15790320"},
        {"LineNumberBackgroundColor", "3355443"},
        {"SelectionColor", "15389113"},
        {"SpecialCharacterColor", "255"},
        {"UrlColor", "16764057"},
        {"FontSize", "15"},
        {"FontStyle", "255"},
        {"ShowLineNumber", "-1"},
        {"AutoIndent", "-1"},
        {"ShowSpecialCharacter", "-1"},
        {"TabWidth", "1000"},
    });
    Start();
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows11 Modern Dark"));
    EXPECT_EQ(Lexer()->PaperColor(), QColor(40, 40, 40));
    EXPECT_EQ(Lexer()->TextColor(), QColor(Qt::white));
    EXPECT_EQ(Lexer()->LinkColor(), QColor(153, 204, 255));
    EXPECT_EQ(Lexer()->SpaceColor(), QColor(255, 0, 0));
    EXPECT_EQ(Editor()->LineNumberColor(), QColor(240, 240, 240));
    EXPECT_EQ(Editor()->LineNumberBackgroundColor(), QColor(51, 51, 51));
    EXPECT_EQ(Editor()->SelectionColor(), QColor(185, 209, 234));
    // The caret colour is read back from Scintilla directly; 0x00FFFFFF is the same value as the
    // stored TextColor 16777215.
    EXPECT_EQ(Editor()->SendScintilla(QsciScintillaBase::SCI_GETCARETFORE), 0x00FFFFFF)
        << "the caret shows on the dark background";
    EXPECT_TRUE(Editor()->ShowLineNumbers());
    EXPECT_TRUE(Editor()->autoIndent());
    // Turning on ShowSpecialCharacter turns on both visible whitespace and end-of-line marks.
    EXPECT_EQ(Editor()->whitespaceVisibility(), QsciScintilla::WsVisible);
    EXPECT_TRUE(Editor()->eolVisibility());
    // A stored tab width of 1000 is clamped to 256.
    EXPECT_EQ(Editor()->tabWidth(), 256);
    const QFont font = Lexer()->EditorFont();
    EXPECT_EQ(font.pointSize(), 15);
    // FontStyle 255 has every bit set, but only the four style flags are taken from it.
    EXPECT_TRUE(font.bold() && font.italic() && font.underline() && font.strikeOut()) << "bits above bit 3 ignored";
    // The dark style reaches the list beside the editor.
    EXPECT_LT(List()->palette().color(QPalette::Base).lightness(), 128);
}

TEST_F(SettingsCommandTest, MissingFontGivesWayToAnInstalledFixedPitchFontAndStaysStored)
{
    Start();
    // The editor draws with the lexer's font; its Latin letters all have one width (the CJK
    // monospace fonts give Japanese letters twice that width).
    const QFont font = Lexer()->EditorFont();
    // The check is that the effective family is installed, not that it equals the stored name.
    EXPECT_TRUE(QFontDatabase::hasFamily(font.family())) << font.family().toStdString();
    const QFontMetrics metrics(font);
    // Both strings have five characters with the same bar at the end, so their widths match only
    // if i and M are equally wide.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii|")), metrics.horizontalAdvance(QStringLiteral("MMMM|")));
    // OK with no changes stores what the dialog shows, so the stored FontName stays the requested
    // name rather than the family actually used.
    const TAppearance shown = RunSettings([](TfrmSettings&) {}, true);
    EXPECT_EQ(shown.FontName, QStringLiteral("BIZ UDゴシック")) << "the dialog shows the name asked for";
    EXPECT_EQ(Setting(QStringLiteral("FontName")), QStringLiteral("BIZ UDゴシック"));
}

TEST_F(SettingsCommandTest, OkWithoutChangesStoresEveryKeyInEffect)
{
    Start();
    // OK without changes still stores every key, each with the value in effect; MemoFolder holds
    // the settings folder, which is the memo folder by default here.
    RunSettings([](TfrmSettings&) {}, true);
    // HeadingColor 13434880 is 0xCD0000, the same value the first test reads as
    // ToQColor(0x00CD0000).
    const std::map<QString, QString> expected = {
        {"FontName", "BIZ UDゴシック"}, {"FontSize", "12"}, {"FontStyle", "0"}, {"ShowLineNumber", "0"},
        {"AutoIndent", "0"}, {"ShowSpecialCharacter", "0"}, {"MemoFolder", SettingsFolder()},
        {"ExtractExtention", "0"}, {"StyleName", "Windows11 Modern Light"}, {"BackgroundColor", "16777215"},
        {"TextColor", "0"}, {"UrlColor", "16711680"}, {"LineNumberColor", "3355443"},
        {"LineNumberBackgroundColor", "15790320"}, {"SelectionColor", "13743257"},
        {"SpecialCharacterColor", "15780518"}, {"HeadingColor", "13434880"}, {"BlockQuoteColor", "6908265"},
        {"CodeColor", "2237106"}, {"ListColor", "9639167"}, {"EmphasisColor", "9639167"},
        {"DeleteColor", "6908265"}, {"TabWidth", "4"}};
    EXPECT_EQ(StoredKeys(), expected);

    // A second OK without changes writes nothing.
    Exec(SettingsFile(), QStringLiteral("UPDATE settings SET updated_at = '2000-01-01 00:00:00';"));
    // Just before this run, every row's updated_at was set to one old stamp; if any row were
    // rewritten, its stamp would differ and the count below would be above zero.
    RunSettings([](TfrmSettings&) {}, true);
    EXPECT_EQ(Query(SettingsFile(), QStringLiteral("SELECT COUNT(*) FROM settings WHERE updated_at <> '2000-01-01 00:00:00'")),
              QStringLiteral("0"));
}

TEST_F(SettingsCommandTest, OkAppliesAndStoresTheChoices)
{
    Start();
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSize(14);
    chosen.setBold(true);
    chosen.setItalic(true);
    // FontAnswers and ColorAnswers queue, in order, the answers that the font and colour pickers
    // return; this test queues one of each.
    Script.FontAnswers.push_back(chosen);
    Script.ColorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    RunSettings(
        [](TfrmSettings& dialog) {
            // Clicking btnFont takes the queued font, 14 point bold italic.
            dialog.btnFont->click();
            dialog.ckbShowLineNumber->setChecked(true);
            dialog.ckbShowSpecialCharacter->setChecked(true);
            dialog.ckbAutoIndent->setChecked(true);
            dialog.ckbExtractExtention->setChecked(true);
            dialog.edtMemoFolder->setText(QStringLiteral("/somewhere/else"));
            // SetStyleName chooses the dark style, and after btnSetColor the colour keys end up as
            // the dark values listed below; actColorExecute on the list colour panel then takes
            // the one queued colour.
            dialog.SetStyleName(QStringLiteral("Windows11 Modern Dark"));
            dialog.btnSetColor->click();
            dialog.actColorExecute(dialog.pnlListColor);
            dialog.edtTabWidth->setText(QStringLiteral("2"));
        },
        true);
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty());
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows11 Modern Dark"));
    EXPECT_EQ(Lexer()->PaperColor(), QColor(40, 40, 40));
    EXPECT_EQ(Lexer()->ListColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Lexer()->EditorFont().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(Editor()->tabWidth(), 2);
    EXPECT_EQ(Editor()->whitespaceVisibility(), QsciScintilla::WsVisible);
    EXPECT_TRUE(Editor()->eolVisibility());

    // FontStyle 3 is bold and italic together, and QColor(0x12, 0x34, 0x56) is stored as 0x563412,
    // with red in the low byte.
    const std::map<QString, QString> expected = {
        {"FontName", "DejaVu Sans Mono"}, {"FontSize", "14"}, {"FontStyle", "3"}, {"ShowLineNumber", "-1"},
        {"AutoIndent", "-1"}, {"ShowSpecialCharacter", "-1"}, {"MemoFolder", "/somewhere/else"},
        {"ExtractExtention", "-1"}, {"StyleName", "Windows11 Modern Dark"}, {"BackgroundColor", "2631720"},
        {"TextColor", "16777215"}, {"UrlColor", "16764057"}, {"LineNumberColor", "15790320"},
        {"LineNumberBackgroundColor", "3355443"}, {"SelectionColor", "15389113"},
        {"SpecialCharacterColor", "15780518"}, {"HeadingColor", "15453831"}, {"BlockQuoteColor", "13882323"},
        {"CodeColor", "42495"}, {"ListColor", QString::number(0x563412)}, {"EmphasisColor", "36095"},
        {"DeleteColor", "12632256"}, {"TabWidth", "2"}};
    EXPECT_EQ(StoredKeys(), expected);

    // Hiding the special characters clears them all.
    RunSettings([](TfrmSettings& dialog) { dialog.ckbShowSpecialCharacter->setChecked(false); }, true);
    // Unchecking the one box hides both whitespace and end-of-line marks, and the key is stored as
    // 0.
    EXPECT_EQ(Editor()->whitespaceVisibility(), QsciScintilla::WsInvisible);
    EXPECT_FALSE(Editor()->eolVisibility());
    EXPECT_EQ(Setting(QStringLiteral("ShowSpecialCharacter")), QStringLiteral("0"));
}

TEST_F(SettingsCommandTest, TabWidthTexts)
{
    Start();
    // Each row gives the typed text and the width that is stored and applied; 0 and -3 become 1,
    // and 1000 becomes 256.
    const std::pair<const char*, const char*> rows[] = {
        {"8", "8"}, {"letters", "8"}, {"", "8"}, {"0", "1"}, {"-3", "1"}, {"1000", "256"}};
    // The rows run in order on one window, so "letters" and the empty text come after the row that
    // stored 8, and they also end as 8.
    for (const auto& [text, stored] : rows) {
        SCOPED_TRACE(text);
        RunSettings([text = QString::fromUtf8(text)](TfrmSettings& dialog) { dialog.edtTabWidth->setText(text); }, true);
        EXPECT_EQ(Setting(QStringLiteral("TabWidth")), QString::fromUtf8(stored));
        EXPECT_EQ(QString::number(Editor()->tabWidth()), QString::fromUtf8(stored));
    }
}

TEST_F(SettingsCommandTest, CancelChangesNothingAndTheNextOpeningShowsLiveValues)
{
    Start();
    // The first cancelled run records what an untouched dialog shows, for the comparison at the
    // end.
    const TAppearance first = RunSettings([](TfrmSettings&) {}, false);
    // One colour is queued for the code colour panel in the run that is then cancelled.
    Script.ColorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    RunSettings(
        [](TfrmSettings& dialog) {
            dialog.ckbShowLineNumber->setChecked(true);
            dialog.ckbAutoIndent->setChecked(true);
            dialog.ckbExtractExtention->setChecked(true);
            dialog.edtMemoFolder->setText(QStringLiteral("/cancelled"));
            dialog.edtTabWidth->setText(QStringLiteral("7"));
            dialog.SetStyleName(QStringLiteral("Windows11 Modern Dark"));
            dialog.btnSetColor->click();
            dialog.actColorExecute(dialog.pnlCodeColor);
        },
        false);
    // Cancel leaves the style, the colours, the tab width and the line numbers as they were.
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows11 Modern Light"));
    EXPECT_EQ(Lexer()->PaperColor(), QColor(Qt::white));
    EXPECT_EQ(Editor()->tabWidth(), 4);
    EXPECT_FALSE(Editor()->ShowLineNumbers());
    // Cancel stores no key; MemoFolder is left out of this check.
    for (const char* key : AllKeys) {
        if (QLatin1String(key) != QLatin1String("MemoFolder")) {
            EXPECT_EQ(Setting(QLatin1String(key)), QStringLiteral("<none>")) << key;
        }
    }

    const TAppearance again = RunSettings([](TfrmSettings&) {}, false);
    // A later opening fills the dialog from the live editor again, so nothing from the cancelled
    // run shows.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again.StyleName, QStringLiteral("Windows11 Modern Light"));
    EXPECT_EQ(again.Colors, TColorSet::Light());
    EXPECT_EQ(again.MemoFolder, SettingsFolder());
}

TEST_F(SettingsCommandTest, NoStyleSelectedKeepsTheStyleAndStoresTheRest)
{
    SeedSettings({{QStringLiteral("StyleName"), QStringLiteral("Carbon")}});
    Start();
    ASSERT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
    // Clears the questions recorded at start, so the error check below sees only the settings run.
    Script.Asked.clear();
    const TAppearance shown = RunSettings(
        [](TfrmSettings& dialog) {
            dialog.edtTabWidth->setText(QStringLiteral("8"));
            dialog.ckbShowLineNumber->setChecked(true);
            // SetColors puts the whole dark colour set into the dialog, and it is applied even
            // though no style is chosen.
            dialog.SetColors(TColorSet::Dark());
        },
        true);
    // The active style "Windows" is not an entry in the dialog's list, so the dialog shows no
    // style name.
    EXPECT_EQ(shown.StyleName, QString()) << "no entry of the list is the active style";
    EXPECT_TRUE(Script.Messages(TMsgDlgType::mtError).isEmpty());
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
    EXPECT_EQ(Lexer()->PaperColor(), QColor(40, 40, 40)) << "the colours are applied";
    EXPECT_EQ(Setting(QStringLiteral("TabWidth")), QStringLiteral("8"));
    EXPECT_EQ(Setting(QStringLiteral("ShowLineNumber")), QStringLiteral("-1"));
    EXPECT_EQ(Setting(QStringLiteral("BackgroundColor")), QStringLiteral("2631720"));
    // With no style chosen, the stored name "Carbon" stays as it was.
    EXPECT_EQ(Setting(QStringLiteral("StyleName")), QStringLiteral("Carbon"));
}

} // namespace
