// SPDX-License-Identifier: MIT
#include "settings/FSettings.h"

#include "app/Dialogs.h"
#include "app/QtColorRef.h"
#include "settings/StyleManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Fixed client size of the dialog; the body above the button strip is 442 - 48 = 394 pixels high,
// and the page list and the pages are laid out inside it.
constexpr int ClientWidth = 628;
constexpr int ClientHeight = 442;
// Height of the bottom strip for OK and Cancel; a 32-pixel button at y 8 leaves 8 pixels below it.
constexpr int ButtonPanelHeight = 48;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 32;
constexpr int ButtonMargin = 8;
// The page list sits 3 pixels in from the left, so the pages start at x 3 + 121 + 3 = 127 and are
// 628 - 127 = 501 pixels wide.
constexpr int PageListWidth = 121;
constexpr int PageListMargin = 3;
// Row height given to every page-list item in FormCreate.
constexpr int PageListRowHeight = 15;
constexpr int DialogFontPixels = 12;
// Width the long note on the last page wraps to; at x 32 it ends at 472, inside the 501-pixel
// page.
constexpr int NoteWidth = 440;

// One colour row of the page 色: label caption and position, swatch name and position.
struct TColorRow
{
    const char16_t* Caption;
    int LabelX, LabelY;
    const char* Name;
    int PanelX, PanelY;
    // Member pointer through which CreateControls stores the swatch it makes, so the dialog's
    // named field points at that panel.
    TColorPanel* TfrmSettings::*Panel;
};

// Only this table creates the swatches, so every panel that ColorFields reaches must appear here;
// a panel listed there but not here would stay null.
const TColorRow ColorRows[] = {
    {u"文字色", 16, 54, "pnlTextColor", 112, 50, &TfrmSettings::pnlTextColor},
    {u"背景色", 16, 92, "pnlBackgroundColor", 112, 88, &TfrmSettings::pnlBackgroundColor},
    {u"URL色", 16, 132, "pnlUrlColor", 112, 128, &TfrmSettings::pnlUrlColor},
    {u"行番号色", 16, 172, "pnlLineNumberColor", 112, 168, &TfrmSettings::pnlLineNumberColor},
    {u"行番号背景色", 16, 212, "pnlLineNumberBackgroundColor", 112, 208, &TfrmSettings::pnlLineNumberBackgroundColor},
    {u"選択色", 16, 252, "pnlSelectionColor", 112, 248, &TfrmSettings::pnlSelectionColor},
    {u"特殊文字色", 16, 292, "pnlSpecialCharacterColor", 112, 288, &TfrmSettings::pnlSpecialCharacterColor},
    {u"見出し色", 304, 54, "pnlHeadingColor", 400, 50, &TfrmSettings::pnlHeadingColor},
    {u"引用色", 304, 92, "pnlBlockQuoteColor", 400, 88, &TfrmSettings::pnlBlockQuoteColor},
    {u"コード色", 304, 132, "pnlCodeColor", 400, 128, &TfrmSettings::pnlCodeColor},
    {u"リスト色", 304, 172, "pnlListColor", 400, 168, &TfrmSettings::pnlListColor},
    {u"強調色", 304, 212, "pnlEmphasisColor", 400, 208, &TfrmSettings::pnlEmphasisColor},
    {u"削除色", 304, 252, "pnlDeleteColor", 400, 248, &TfrmSettings::pnlDeleteColor},
};

// The swatch of each colour of a colour set.
struct TColorField
{
    // Pairs each field of TColorSet with its swatch; Colors and SetColors walk this table, so a
    // colour missing from it is neither read nor written.
    TColorRef TColorSet::*Color;
    TColorPanel* TfrmSettings::*Panel;
};

const TColorField ColorFields[] = {
    {&TColorSet::TextColor, &TfrmSettings::pnlTextColor},
    {&TColorSet::BackgroundColor, &TfrmSettings::pnlBackgroundColor},
    {&TColorSet::UrlColor, &TfrmSettings::pnlUrlColor},
    {&TColorSet::LineNumberColor, &TfrmSettings::pnlLineNumberColor},
    {&TColorSet::LineNumberBackgroundColor, &TfrmSettings::pnlLineNumberBackgroundColor},
    {&TColorSet::SelectionColor, &TfrmSettings::pnlSelectionColor},
    {&TColorSet::SpecialCharacterColor, &TfrmSettings::pnlSpecialCharacterColor},
    {&TColorSet::HeadingColor, &TfrmSettings::pnlHeadingColor},
    {&TColorSet::BlockQuoteColor, &TfrmSettings::pnlBlockQuoteColor},
    {&TColorSet::CodeColor, &TfrmSettings::pnlCodeColor},
    {&TColorSet::ListColor, &TfrmSettings::pnlListColor},
    {&TColorSet::EmphasisColor, &TfrmSettings::pnlEmphasisColor},
    {&TColorSet::DeleteColor, &TfrmSettings::pnlDeleteColor},
};

// Gives the control its object name, sizes it to its own caption with adjustSize, then moves it,
// so labels and check boxes need only a position.
template <typename T>
T* Place(T* control, const char* name, int x, int y)
{
    control->setObjectName(QLatin1String(name));
    control->adjustSize();
    control->move(x, y);
    return control;
}

QLabel* AddLabel(QWidget* page, const char* name, const QString& caption, int x, int y)
{
    return Place(new QLabel(caption, page), name, x, y);
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, QRect bounds)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(bounds);
    // Neither Enter nor Escape presses a button of this dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QCheckBox* AddCheckBox(QWidget* page, const char* name, const QString& caption, int x, int y)
{
    return Place(new QCheckBox(caption, page), name, x, y);
}

// Line edits take fixed bounds instead of sizing to their content.
QLineEdit* AddEdit(QWidget* page, const char* name, QRect bounds)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(bounds);
    return edit;
}

} // namespace

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The hand cursor marks the swatch as clickable.
    setCursor(Qt::PointingHandCursor);
}

void TColorPanel::SetColor(TColorRef value)
{
    FColor = value;
    // Schedules a repaint so the new colour shows.
    update();
}

// A lowered bevel in fixed greys around the colour, drawn without the style or the palette.
void TColorPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    // The fill leaves a 1-pixel border: a 73 by 24 swatch is filled over 71 by 22 from (1,1), and
    // the four lines below draw on that border.
    painter.fillRect(all.adjusted(1, 1, -1, -1), ToQColor(FColor));
    // Grey top and left edges against white bottom and right edges give the sunken look.
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawLine(all.topLeft(), all.topRight());
    painter.drawLine(all.topLeft(), all.bottomLeft());
    painter.setPen(QColor(0xFF, 0xFF, 0xFF));
    painter.drawLine(all.bottomLeft(), all.bottomRight());
    painter.drawLine(all.topRight(), all.bottomRight());
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Click fires only for a left-button release still inside the swatch, so pressing and dragging
    // off it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

// The flags keep only the title and close box; with setFixedSize below, the dialog cannot be
// resized.
TfrmSettings::TfrmSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("ヴェルモラの設定"));
    setModal(true);
    QFont font;
    // The family list falls back to the default family when Segoe UI is absent.
    font.setFamilies({QStringLiteral("Segoe UI"), QFont().family()});
    font.setPixelSize(DialogFontPixels);
    setFont(font);
    setFixedSize(ClientWidth, ClientHeight);
    // CreateControls must run first: FormCreate reads the tab count and tab texts of pclSettings
    // to fill the page list.
    CreateControls();
    FormCreate();
}

void TfrmSettings::CreateControls()
{
    auto* pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setGeometry(0, 0, ClientWidth, ClientHeight - ButtonPanelHeight);
    auto* pnlButton = new QWidget(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    pnlButton->setGeometry(0, ClientHeight - ButtonPanelHeight, ClientWidth, ButtonPanelHeight);

    // The buttons are right-aligned: Cancel at x 628 - 8 - 80 = 540, OK one button and one margin
    // to its left at 452.
    const int cancelX = ClientWidth - ButtonMargin - ButtonWidth;
    const int okX = cancelX - ButtonMargin - ButtonWidth;
    btnOk = AddButton(pnlButton, "btnOk", QStringLiteral("OK"), {okX, ButtonMargin, ButtonWidth, ButtonHeight});
    btnCancel = AddButton(pnlButton, "btnCancel", QStringLiteral("キャンセル"),
                          {cancelX, ButtonMargin, ButtonWidth, ButtonHeight});
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    const int bodyHeight = ClientHeight - ButtonPanelHeight;
    lsbTitle = new QListWidget(pnlMain);
    lsbTitle->setObjectName(QStringLiteral("lsbTitle"));
    lsbTitle->setFrameShape(QFrame::NoFrame);
    lsbTitle->setUniformItemSizes(true);
    lsbTitle->setGeometry(PageListMargin, PageListMargin, PageListWidth, bodyHeight - 2 * PageListMargin);
    const int pagesX = PageListMargin + PageListWidth + PageListMargin;
    pclSettings = new QTabWidget(pnlMain);
    pclSettings->setObjectName(QStringLiteral("pclSettings"));
    // The tab widget takes no focus, so the page list keeps keyboard focus while pages change.
    pclSettings->setFocusPolicy(Qt::NoFocus);
    pclSettings->setGeometry(pagesX, 0, ClientWidth - pagesX, bodyHeight);

    // Each page is made without a parent; addTab reparents it into pclSettings.
    auto* tbsDisplay = new QWidget;
    tbsDisplay->setObjectName(QStringLiteral("tbsDisplay"));
    pclSettings->addTab(tbsDisplay, QStringLiteral("表示"));
    btnFont = AddButton(tbsDisplay, "btnFont", QStringLiteral("フォント設定"), {16, 16, 80, 32});
    ckbShowLineNumber = AddCheckBox(tbsDisplay, "ckbShowLineNumber", QStringLiteral("行番号を表示する"), 16, 64);
    ckbShowSpecialCharacter = AddCheckBox(tbsDisplay, "ckbShowSpecialCharacter",
                                          QStringLiteral("特殊文字（空白、タブ、改行）を表示する"), 16, 96);
    AddLabel(tbsDisplay, "lblTabWidth", QStringLiteral("タブ幅"), 16, 128);
    edtTabWidth = AddEdit(tbsDisplay, "edtTabWidth", {64, 125, 32, 23});

    auto* tbsColor = new QWidget;
    tbsColor->setObjectName(QStringLiteral("tbsColor"));
    pclSettings->addTab(tbsColor, QStringLiteral("色"));
    AddLabel(tbsColor, "lblStyle", QStringLiteral("スタイル"), 16, 16);
    cmbStyle = new QComboBox(tbsColor);
    cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
    cmbStyle->setEditable(false);
    cmbStyle->setGeometry(112, 13, 177, 23);
    btnSetColor = AddButton(tbsColor, "btnSetColor", QStringLiteral("スタイルに合わせて色を設定"), {304, 12, 177, 25});
    for (const TColorRow& row : ColorRows) {
        // The label of pnlTextColor is lblTextColor, and so on.
        const QByteArray labelName = "lbl" + QByteArray(row.Name).mid(3);
        AddLabel(tbsColor, labelName.constData(), QString::fromUtf16(row.Caption), row.LabelX, row.LabelY);
        auto* panel = new TColorPanel(tbsColor);
        panel->setObjectName(QLatin1String(row.Name));
        // Every swatch is 73 by 24 pixels at its row's panel position.
        panel->setGeometry(row.PanelX, row.PanelY, 73, 24);
        this->*row.Panel = panel;
        // The lambda captures the swatch itself, so a click opens the colour chooser for that same
        // swatch.
        connect(panel, &TColorPanel::Click, this, [this, panel] { actColorExecute(panel); });
    }

    auto* tbsMisc = new QWidget;
    tbsMisc->setObjectName(QStringLiteral("tbsMisc"));
    pclSettings->addTab(tbsMisc, QStringLiteral("その他"));
    ckbAutoIndent = AddCheckBox(tbsMisc, "ckbAutoIndent", QStringLiteral("オートインデント"), 16, 16);
    ckbExtractExtention = AddCheckBox(tbsMisc, "ckbExtractExtention",
                                      QStringLiteral("インポート時のメモタイトルから拡張子を外す"), 16, 48);
    AddLabel(tbsMisc, "lblMemoFolder", QStringLiteral("メモの保存先フォルダー"), 16, 80);
    edtMemoFolder = AddEdit(tbsMisc, "edtMemoFolder", {32, 101, 334, 23});
    btnMemoFolder = AddButton(tbsMisc, "btnMemoFolder", QStringLiteral("参照"), {408, 100, 39, 25});
    AddLabel(tbsMisc, "lblNextStart", QStringLiteral("本設定は次回起動時から有効になります。"), 32, 130);
    // The longer note would run past the page's edge: it wraps within the page instead.
    QLabel* copyNote = AddLabel(tbsMisc, "lblCopyMemo",
                                QStringLiteral("既存のメモを引き継ぐ場合は新しいフォルダーにファイル「memo.db」をコピーしてください。"),
                                32, 151);
    copyNote->setWordWrap(true);
    // With word wrap on, heightForWidth gives the height the text needs at 440 pixels, and the
    // label is resized to it.
    copyNote->resize(NoteWidth, copyNote->heightForWidth(NoteWidth));

    // Connected after every page exists; FormCreate's setCurrentRow(0) moves the row from none to
    // 0 and so already fires lsbTitleClick.
    connect(lsbTitle, &QListWidget::currentRowChanged, this, [this] { lsbTitleClick(); });
    connect(btnFont, &QPushButton::clicked, this, [this] { btnFontClick(); });
    connect(btnSetColor, &QPushButton::clicked, this, [this] { btnSetColorClick(); });
    connect(btnMemoFolder, &QPushButton::clicked, this, [this] { btnMemoFolderClick(); });
}

// The page list takes the place of the page tabs, and the style list offers every style but the
// platform's own.
void TfrmSettings::FormCreate()
{
    for (int page = 0; page < pclSettings->count(); ++page) {
        // One list item per page, captioned with the tab's text, in tab order, so list row n
        // selects page n.
        auto* item = new QListWidgetItem(pclSettings->tabText(page), lsbTitle);
        item->setSizeHint(QSize(PageListWidth, PageListRowHeight));
    }
    // With the tab bar hidden, the page list is the only way to change pages.
    pclSettings->tabBar()->hide();
    lsbTitle->setCurrentRow(0);
    // Sets page 0 directly as well, independent of the row signal.
    pclSettings->setCurrentIndex(0);

    cmbStyle->clear();
    // StyleNames comes sorted, so with the current names the list holds the modern dark style
    // before the modern light one.
    for (const QString& name : TStyleManager::StyleNames())
        if (name != TStyleManager::SystemStyleName)
            cmbStyle->addItem(name);
    // No style is selected until SetStyleName finds a match; StyleName then returns empty, which
    // Write does not store.
    cmbStyle->setCurrentIndex(-1);
}

void TfrmSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmSettings::FormShow()
{
    // Focus goes to the page list every time the dialog is shown.
    lsbTitle->setFocus();
}

// Enter and Escape are bound to no button; the close box cancels.
void TfrmSettings::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting the event stops QDialog from rejecting on Escape or pressing a default button
        // on Enter; every other key takes the normal route.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmSettings::lsbTitleClick()
{
    const int row = lsbTitle->currentRow();
    // The row is -1 when the list has no current item; the range check also skips a row with no
    // page.
    if (row >= 0 && row < pclSettings->count())
        pclSettings->setCurrentIndex(row);
}

QString TfrmSettings::StyleName() const
{
    return cmbStyle->currentIndex() >= 0 ? cmbStyle->currentText() : QString();
}

void TfrmSettings::SetStyleName(const QString& value)
{
    // An empty or unknown stored style finds no entry, leaving the combo box as it was.
    const int index = cmbStyle->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        cmbStyle->setCurrentIndex(index);
}

TColorSet TfrmSettings::Colors() const
{
    // Starts from a default set and overwrites all thirteen colours from the swatches, in
    // ColorFields order.
    TColorSet colors;
    for (const TColorField& field : ColorFields)
        colors.*field.Color = (this->*field.Panel)->Color();
    return colors;
}

void TfrmSettings::SetColors(const TColorSet& colors)
{
    for (const TColorField& field : ColorFields)
        (this->*field.Panel)->SetColor(colors.*field.Color);
}

void TfrmSettings::SetValues(const TAppearance& values)
{
    // The font is rebuilt from the stored name and point size plus the four style flags; each flag
    // bit sets one attribute.
    QFont font(values.FontName);
    font.setPointSize(values.FontSize);
    font.setBold(values.FontStyle & fsBold);
    font.setItalic(values.FontStyle & fsItalic);
    font.setUnderline(values.FontStyle & fsUnderline);
    font.setStrikeOut(values.FontStyle & fsStrikeOut);
    // Only FChosenFont changes; no control shows the font, it seeds the font chooser.
    SetChosenFont(font);
    ckbShowLineNumber->setChecked(values.ShowLineNumber);
    ckbAutoIndent->setChecked(values.AutoIndent);
    ckbShowSpecialCharacter->setChecked(values.ShowSpecialCharacter);
    ckbExtractExtention->setChecked(values.ExtractExtention);
    edtMemoFolder->setText(values.MemoFolder);
    SetStyleName(values.StyleName);
    SetColors(values.Colors);
    // The tab width shows as decimal text; Values parses it back.
    edtTabWidth->setText(QString::number(values.TabWidth));
}

TAppearance TfrmSettings::Values(const TAppearance& current) const
{
    // Copying Current matters for two fields: the font size when the chosen font has no point
    // size, and the tab width when the text is no integer.
    TAppearance values = current;
    const QFont& font = FChosenFont;
    values.FontName = font.family();
    // pointSize is -1 for a font sized in pixels; then Current's size stays.
    if (font.pointSize() > 0)
        values.FontSize = font.pointSize();
    // The bits are rebuilt from the four attributes: a bold italic font gives fsBold | fsItalic.
    values.FontStyle = TFontStyles((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0)
                                   | (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
    values.ShowLineNumber = ckbShowLineNumber->isChecked();
    values.AutoIndent = ckbAutoIndent->isChecked();
    values.ShowSpecialCharacter = ckbShowSpecialCharacter->isChecked();
    values.ExtractExtention = ckbExtractExtention->isChecked();
    values.MemoFolder = edtMemoFolder->text();
    values.StyleName = StyleName();
    values.Colors = Colors();
    // "8" gives 8, "abc" keeps Current's width, "300" gives 256, "0" gives 1.
    values.TabWidth = TabWidthFromText(edtTabWidth->text(), current.TabWidth);
    return values;
}

void TfrmSettings::btnFontClick()
{
    // The chooser edits a copy; FChosenFont changes only when the chooser reports acceptance, so
    // cancelling leaves it as it was.
    QFont font = FChosenFont;
    if (Dialogs().ChooseFont(this, font))
        FChosenFont = font;
}

void TfrmSettings::actColorExecute(TColorPanel* sender)
{
    // The chooser starts at the swatch's colour; the swatch updates only on acceptance.
    QColor color = ToQColor(sender->Color());
    if (Dialogs().ChooseColor(this, color))
        sender->SetColor(ToColorRef(color));
}

void TfrmSettings::btnSetColorClick()
{
    // currentText is empty with no style selected, and that contains no "Dark", so the light set
    // fills all thirteen swatches; the modern dark style gives the dark set.
    SetColors(TColorSet::ForStyle(cmbStyle->currentText()));
}

void TfrmSettings::btnMemoFolderClick()
{
    QString folder = edtMemoFolder->text();
    // A path that is empty or not an existing directory is cleared, so the chooser gets no start
    // folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder.clear();
    // The field changes only when a folder is chosen.
    if (Dialogs().SelectDirectory(this, QStringLiteral("メモを保存するフォルダーの選択。"), folder))
        edtMemoFolder->setText(folder);
}
