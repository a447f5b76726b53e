// SPDX-License-Identifier: MIT
// The settings dialog on its own: layout, the page list, the style list and StyleName, the colour
// sets, the swatches under every style, and the font, colour and folder dialogs.
#include "settings/FSettings.h"

#include "app/QtColorRef.h"
#include "settings/StyleManager.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order. Script therefore exists before Dialog is constructed and
// is destroyed after it, so the dialog is scripted for its whole life.
class SettingsDialogTest : public ::testing::Test
{
protected:
    // Some tests switch the application-wide style. TearDown puts back the system style so the
    // next test starts from it.
    void TearDown() override { TStyleManager::SetStyle(TStyleManager::SystemStyleName); }

    // The captions of the page list, in row order.
    QStringList PageList() const
    {
        QStringList rows;
        for (int i = 0; i < Dialog.lsbTitle->count(); ++i)
            rows.append(Dialog.lsbTitle->item(i)->text());
        return rows;
    }
    // The entries of the style combo box, in list order.
    QStringList StyleList() const
    {
        QStringList names;
        for (int i = 0; i < Dialog.cmbStyle->count(); ++i)
            names.append(Dialog.cmbStyle->itemText(i));
        return names;
    }
    // The colour a user sees in the middle of a swatch.
    static QColor Shown(QWidget* swatch)
    {
        // grab renders the widget into a pixmap, so the sampled pixel is what the current style
        // actually paints rather than the colour the swatch holds. The centre keeps the sample
        // away from any border.
        return swatch->grab().toImage().pixelColor(swatch->width() / 2, swatch->height() / 2);
    }

    TScriptedDialogs Script;
    TfrmSettings Dialog;
};

TEST_F(SettingsDialogTest, WindowPagesAndHiddenTabs)
{
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("ヴェルモラの設定"));
    EXPECT_EQ(Dialog.size(), QSize(628, 442));
    // Equal minimum and maximum sizes leave nothing to resize.
    EXPECT_EQ(Dialog.minimumSize(), Dialog.maximumSize()) << "fixed size";
    EXPECT_FALSE(Dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(PageList(), QStringList({"表示", "色", "その他"}));
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    // The tab bar stays hidden: the page list on the left is the only way to switch pages, before
    // and after each click.
    EXPECT_FALSE(Dialog.pclSettings->tabBar()->isVisible());
    EXPECT_EQ(Dialog.pclSettings->currentIndex(), 0);
    EXPECT_EQ(Dialog.lsbTitle->currentRow(), 0);
    // Focus starts in the page list, so the arrow keys move between pages at once.
    EXPECT_TRUE(Dialog.lsbTitle->hasFocus());

    // The rows are clicked in reverse order, so each click is checked to select the page with the
    // same index, not just the next one.
    for (const int row : {2, 1, 0}) {
        SCOPED_TRACE(row);
        QListWidgetItem* item = Dialog.lsbTitle->item(row);
        // Clicks go to the viewport at the centre of the item's visual rectangle, the widget that
        // receives mouse input for a list.
        QTest::mouseClick(Dialog.lsbTitle->viewport(), Qt::LeftButton, {}, Dialog.lsbTitle->visualItemRect(item).center());
        EXPECT_EQ(Dialog.pclSettings->currentIndex(), row);
        EXPECT_FALSE(Dialog.pclSettings->tabBar()->isVisible());
    }
    // After the loop row 0 is current, so Down moves to row 1 and the page follows it.
    QTest::keyClick(Dialog.lsbTitle, Qt::Key_Down);
    EXPECT_EQ(Dialog.pclSettings->currentIndex(), 1) << "the keys move through the pages too";
}

TEST_F(SettingsDialogTest, ControlsCaptionsAndPositions)
{
    struct TRow
    {
        const char* Name;
        // Both caption and size are optional per row; the loop below skips each check when it is
        // absent.
        const char* Caption; // nullptr: a control without caption
        QPoint At;
        QSize Size; // empty: sized to its caption
    };
    // Positions are relative to each control's own page, which is why controls on different pages
    // share points such as (16, 16).
    const TRow rows[] = {
        {"btnOk", "OK", {452, 8}, {80, 32}},
        {"btnCancel", "キャンセル", {540, 8}, {80, 32}},
        {"btnFont", "フォント設定", {16, 16}, {80, 32}},
        {"ckbShowLineNumber", "行番号を表示する", {16, 64}, {}},
        {"ckbShowSpecialCharacter", "特殊文字（空白、タブ、改行）を表示する", {16, 96}, {}},
        {"lblTabWidth", "タブ幅", {16, 128}, {}},
        {"edtTabWidth", nullptr, {64, 125}, {32, 23}},
        {"lblStyle", "スタイル", {16, 16}, {}},
        {"cmbStyle", nullptr, {112, 13}, {177, 23}},
        {"btnSetColor", "スタイルに合わせて色を設定", {304, 12}, {177, 25}},
        {"lblTextColor", "文字色", {16, 54}, {}},
        {"pnlTextColor", nullptr, {112, 50}, {73, 24}},
        {"lblSpecialCharacterColor", "特殊文字色", {16, 292}, {}},
        {"pnlSpecialCharacterColor", nullptr, {112, 288}, {73, 24}},
        {"lblHeadingColor", "見出し色", {304, 54}, {}},
        {"pnlDeleteColor", nullptr, {400, 248}, {73, 24}},
        {"lblDeleteColor", "削除色", {304, 252}, {}},
        {"ckbAutoIndent", "オートインデント", {16, 16}, {}},
        {"ckbExtractExtention", "インポート時のメモタイトルから拡張子を外す", {16, 48}, {}},
        {"lblMemoFolder", "メモの保存先フォルダー", {16, 80}, {}},
        {"edtMemoFolder", nullptr, {32, 101}, {334, 23}},
        {"btnMemoFolder", "参照", {408, 100}, {39, 25}},
        {"lblNextStart", "本設定は次回起動時から有効になります。", {32, 130}, {}},
        {"lblCopyMemo", "既存のメモを引き継ぐ場合は新しいフォルダーにファイル「memo.db」をコピーしてください。", {32, 151}, {}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // findChild searches all descendants by object name, so controls on every page are found
        // without showing them.
        auto* control = Dialog.findChild<QWidget*>(QLatin1String(row.Name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->pos(), row.At);
        // An empty size means the control is sized to its caption; only its position is checked.
        if (!row.Size.isEmpty()) {
            EXPECT_EQ(control->size(), row.Size);
        }
        if (row.Caption) {
            QString caption;
            // Only buttons and labels carry captions here. Any other kind leaves the caption
            // empty, so a wrong control type fails the comparison.
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                caption = button->text();
            else if (auto* label = qobject_cast<QLabel*>(control))
                caption = label->text();
            EXPECT_EQ(caption, QString::fromUtf8(row.Caption));
        }
    }
    // There are thirteen colour swatches, one for each colour of a TColorSet.
    EXPECT_EQ(Dialog.findChildren<TColorPanel*>().size(), 13);
    // Neither button is default or auto-default, so Enter presses neither of them; the Enter test
    // below relies on this.
    EXPECT_FALSE(Dialog.btnOk->isDefault() || Dialog.btnOk->autoDefault());
    EXPECT_FALSE(Dialog.btnCancel->isDefault() || Dialog.btnCancel->autoDefault());
}

TEST_F(SettingsDialogTest, EveryControlFitsInsideItsPage)
{
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    // Each page is made current before its children are checked, so their geometry comes from a
    // page that has been laid out and shown.
    for (int page = 0; page < Dialog.pclSettings->count(); ++page) {
        Dialog.pclSettings->setCurrentIndex(page);
        QWidget* shown = Dialog.pclSettings->widget(page);
        // Only direct children are compared with the page rectangle, since both use the page's own
        // coordinates.
        for (QWidget* control : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(shown->rect().contains(control->geometry())) << "regression: the memo.db note ran past the edge";
        }
    }
}

TEST_F(SettingsDialogTest, EnterAndEscapeCloseNothingAndTheCloseBoxCancels)
{
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    // Return, Enter and Escape all leave the dialog open; Escape would otherwise reject a QDialog.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&Dialog, key);
        EXPECT_TRUE(Dialog.isVisible()) << key;
    }
    // Closing by the window's close box rejects the dialog, the same result as Cancel.
    Dialog.close();
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
}

TEST_F(SettingsDialogTest, StyleListLeavesOutTheSystemStyle)
{
    // The system style that TStyleManager also lists is not offered here.
    EXPECT_EQ(StyleList(), QStringList({"Windows11 Modern Dark", "Windows11 Modern Light"}));
    // At first nothing is selected, so StyleName reports no style.
    EXPECT_EQ(Dialog.cmbStyle->currentIndex(), -1);
    EXPECT_EQ(Dialog.StyleName(), QString());
    EXPECT_FALSE(Dialog.cmbStyle->isEditable());
}

TEST_F(SettingsDialogTest, StyleNameSelectsOnlyAnEqualEntry)
{
    // Each row writes a name and expects what is read back. Only an exactly equal entry is
    // selected; any other name, including a different case or an empty name, leaves the previous
    // selection. That is why "Windows" reads as empty at first but as the light style after it was
    // chosen.
    const std::pair<const char*, const char*> rows[] = {
        {"Windows", ""},
        {"Windows11 Modern Light", "Windows11 Modern Light"},
        {"Windows", "Windows11 Modern Light"},
        {"windows11 modern dark", "Windows11 Modern Light"},
        {"", "Windows11 Modern Light"},
        {"Windows11 Modern Dark", "Windows11 Modern Dark"},
    };
    for (const auto& [written, read] : rows) {
        SCOPED_TRACE(written);
        Dialog.SetStyleName(QString::fromUtf8(written));
        EXPECT_EQ(Dialog.StyleName(), QString::fromUtf8(read));
    }
}

TEST_F(SettingsDialogTest, SetColorGivesTheSetOfTheChosenStyle)
{
    const std::pair<const char*, bool> rows[] = {
        {"", false},
        {"Windows11 Modern Dark", true},
        {"Windows11 Modern Light", false},
    };
    for (const auto& [style, dark] : rows) {
        SCOPED_TRACE(style);
        // The dialog starts from the opposite set, so the button's effect is visible in the
        // comparison.
        Dialog.SetColors(dark ? TColorSet::Light() : TColorSet::Dark());
        // An empty style leaves nothing selected, and the button then gives the light set.
        Dialog.SetStyleName(QString::fromUtf8(style));
        QTest::mouseClick(Dialog.btnSetColor, Qt::LeftButton);
        EXPECT_EQ(Dialog.Colors(), dark ? TColorSet::Dark() : TColorSet::Light());
    }
}

TEST_F(SettingsDialogTest, SwatchesShowTheirColourUnderEveryStyle)
{
    Dialog.SetColors(TColorSet::Dark());
    // Page 1 is the colour page, so the swatches are laid out and visible when grabbed.
    Dialog.pclSettings->setCurrentIndex(1);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    // The swatches are checked under every style, including the system style; no style or
    // stylesheet may paint over a swatch's own colour.
    for (const QString& style : TStyleManager::StyleNames()) {
        SCOPED_TRACE(style.toStdString());
        TStyleManager::SetStyle(style);
        for (TColorPanel* swatch : {Dialog.pnlBackgroundColor, Dialog.pnlTextColor, Dialog.pnlCodeColor}) {
            SCOPED_TRACE(swatch->objectName().toStdString());
            EXPECT_EQ(Shown(swatch), ToQColor(swatch->Color()));
        }
    }
}

TEST_F(SettingsDialogTest, SwatchClickRunsTheColourDialog)
{
    Dialog.SetColors(TColorSet::Light());
    Dialog.pclSettings->setCurrentIndex(1);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));

    // The script's first colour answer is invalid, so the dialog is cancelled.
    Script.ColorAnswers.push_back(QColor()); // cancelled
    QTest::mouseClick(Dialog.pnlCodeColor, Qt::LeftButton);
    // After the cancelled dialog the swatch keeps its colour.
    EXPECT_EQ(Dialog.pnlCodeColor->Color(), TColorSet::Light().CodeColor);
    ASSERT_EQ(Script.Asked.size(), 1u);
    // The script records the initial colour as the QColor name text, so it is compared with
    // name().
    EXPECT_EQ(Script.Asked[0].Initial, ToQColor(TColorSet::Light().CodeColor).name()) << "starts at the swatch's colour";

    Script.ColorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(Dialog.pnlCodeColor, Qt::LeftButton);
    // RGBColor builds the TColorRef that the chosen QColor should become.
    EXPECT_EQ(Dialog.pnlCodeColor->Color(), RGBColor(0x12, 0x34, 0x56));
    TColorSet expected = TColorSet::Light();
    expected.CodeColor = RGBColor(0x12, 0x34, 0x56);
    EXPECT_EQ(Dialog.Colors(), expected) << "only that swatch changes";
}

TEST_F(SettingsDialogTest, FontButtonRunsTheFontDialog)
{
    QFont font(QStringLiteral("BIZ UDゴシック"));
    font.setPointSize(12);
    Dialog.SetChosenFont(font);
    // No font is answered, so the dialog is cancelled and the chosen font stays.
    Script.FontAnswers.push_back(std::nullopt);
    QTest::mouseClick(Dialog.btnFont, Qt::LeftButton);
    EXPECT_EQ(Dialog.ChosenFont().family(), QStringLiteral("BIZ UDゴシック"));
    ASSERT_EQ(Script.Asked.size(), 1u);
    // The dialog opened at the current family.
    EXPECT_EQ(Script.Asked[0].Initial, QStringLiteral("BIZ UDゴシック"));

    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSize(14);
    chosen.setItalic(true);
    Script.FontAnswers.push_back(chosen);
    QTest::mouseClick(Dialog.btnFont, Qt::LeftButton);
    // On acceptance the whole font is taken, with its size and italic as well as its family.
    EXPECT_EQ(Dialog.ChosenFont(), chosen);
}

TEST_F(SettingsDialogTest, FolderButtonStartsAtAnExistingFolderOnly)
{
    // QTemporaryDir creates a folder that exists for the test and removes it at scope end; missing
    // is a path inside it that is never created.
    QTemporaryDir existing;
    const QString missing = existing.path() + QStringLiteral("/missing");
    struct TRow
    {
        const char* Name;
        QString Field;
        QString Answer; // empty: cancelled
        QString Initial;
        QString After;
    };
    // The folder dialog starts at the field's text only when that folder exists; otherwise it
    // starts from nothing. A cancelled answer leaves the field unchanged, and a chosen answer
    // replaces it.
    const TRow rows[] = {
        {"existing folder, chosen", existing.path(), QStringLiteral("/tmp"), existing.path(), QStringLiteral("/tmp")},
        {"missing folder, cancelled", missing, QString(), QString(), missing},
        {"empty field, chosen", QString(), existing.path(), QString(), existing.path()},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Asked is cleared for each row, so exactly one question is expected per click.
        Script.Asked.clear();
        Dialog.edtMemoFolder->setText(row.Field);
        Script.FolderAnswers.push_back(row.Answer);
        QTest::mouseClick(Dialog.btnMemoFolder, Qt::LeftButton);
        ASSERT_EQ(Script.Asked.size(), 1u);
        EXPECT_EQ(Script.Asked[0].Text, QStringLiteral("メモを保存するフォルダーの選択。"));
        EXPECT_EQ(Script.Asked[0].Initial, row.Initial);
        EXPECT_EQ(Dialog.edtMemoFolder->text(), row.After);
    }
}

TEST_F(SettingsDialogTest, ValuesRoundTripAndTabWidthTextFallsBack)
{
    TAppearance values;
    values.FontName = QStringLiteral("BIZ UDゴシック");
    values.FontSize = 13;
    values.FontStyle = fsBold | fsStrikeOut;
    values.Colors = TColorSet::Dark();
    values.ShowLineNumber = true;
    values.AutoIndent = false;
    values.ShowSpecialCharacter = true;
    values.TabWidth = 6;
    values.StyleName = QStringLiteral("Windows11 Modern Dark");
    values.MemoFolder = QStringLiteral("/nowhere");
    values.ExtractExtention = true;
    Dialog.SetValues(values);
    EXPECT_EQ(Dialog.edtTabWidth->text(), QStringLiteral("6"));
    // Values takes its fallback tab width from the TAppearance it is given; here the text "6" is
    // valid, so that fallback is not used.
    EXPECT_EQ(Dialog.Values(TAppearance()), values) << "a font name that is not installed stays as given";

    // With a current width of 6 from values, the tab-width text follows the same rules as
    // TabWidthFromText: non-numbers and empty text keep 6, and numbers are clamped to 1..256.
    const std::pair<const char*, int> rows[] = {{"letters", 6}, {"", 6}, {"0", 1}, {"-3", 1}, {"1000", 256}, {"9", 9}};
    for (const auto& [text, width] : rows) {
        SCOPED_TRACE(text);
        Dialog.edtTabWidth->setText(QString::fromUtf8(text));
        EXPECT_EQ(Dialog.Values(values).TabWidth, width);
    }
}

} // namespace

namespace {

// The font dialog of the program (not scripted): fixed-pitch fonts only, no effects to choose, and
// the effects of the font given are kept.
TEST(QtFontDialogTest, ListsFixedPitchFontsWithoutEffects)
{
    // TQtDialogs opens real Qt dialogs, so the font dialog is driven from a timer rather than by
    // the script.
    TQtDialogs dialogs;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        bool seen = false;
        // ChooseFont blocks in the modal dialog's event loop. A zero-delay single shot therefore
        // runs inside that loop, while the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            // If no font dialog is active, seen stays false and the check after ChooseFont fails.
            if (!dialog)
                return;
            seen = true;
            EXPECT_TRUE(dialog->testOption(QFontDialog::MonospacedFonts));
            // Every check box in the dialog is an effect choice and must be hidden.
            for (QCheckBox* effect : dialog->findChildren<QCheckBox*>())
                EXPECT_FALSE(effect->isVisible()) << effect->text().toStdString();
            QFont chosen(QStringLiteral("DejaVu Sans Mono"));
            chosen.setPointSize(14);
            dialog->setCurrentFont(chosen);
            // Accepting returns true with the dialog's current font; rejecting returns false and
            // leaves the given font.
            ok ? dialog->accept() : dialog->reject();
        });
        QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
        font.setPointSize(12);
        font.setUnderline(true);
        EXPECT_EQ(dialogs.ChooseFont(nullptr, font), ok);
        EXPECT_TRUE(seen);
        EXPECT_EQ(font.family(), ok ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("Noto Sans Mono CJK JP"));
        EXPECT_EQ(font.pointSize(), ok ? 14 : 12);
        // The underline is kept in both cases, although the dialog offers no effects to choose.
        EXPECT_TRUE(font.underline());
    }
}

} // namespace
