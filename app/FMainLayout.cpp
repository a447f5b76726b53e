// SPDX-License-Identifier: MIT
// The main window's controls, the command table with its menus, pop-up menus and tool bar, and the
// choice of the tool bar's icons.
#include "app/FMain.h"

#include "app/Guard.h"
#include "app/HintBubble.h"
#include "app/LockMark.h"
#include "app/MemoEditor.h"
#include "app/TitleListBox.h"
#include "highlight/SynMarkdownLexer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QPainter>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Minimum width and height of each tool bar button, applied by CreateToolBar to every button it
// adds.
constexpr int ToolButtonWidth = 30;
constexpr int ToolButtonHeight = 31;
// Icon size of the tool bar buttons when an icon font is drawn; theme or standard icons get 3
// pixels less, so 20.
constexpr int ToolGlyphPixels = 23;
// Icon size of the title button, the same whether a glyph or a theme icon is shown.
constexpr int TitleButtonGlyphPixels = 20;
// Fixed height of the title row, and also the side of the square title button, so the button fills
// the row's height.
constexpr int TitlePanelHeight = 32;
constexpr int TitleLabelPixels = 17;
// SplitterWidth and DesignListWidth give the splitter's first sizes: with the 782-pixel window,
// the list gets 200 and the editor panel 782 - 200 - 8 = 574.
constexpr int SplitterWidth = 8;
constexpr int DesignListWidth = 200;

// One row of the command table. Glyph is the code point of the Windows icon fonts; ThemeIcon and
// StandardIcon give the icon where no icon font is installed.
struct TCommand
{
    // Becomes the action's object name; CreateToolBar drops its first three characters to name the
    // tool button, so "actAdd" gives "tlbAdd".
    const char* Name;
    // Stored as the action's "category" property; the menus are built separately and do not use
    // it.
    const char16_t* Category;
    const char16_t* Caption;
    // Null gives no hint: the action gets no status tip and an empty tool tip.
    const char16_t* Hint;
    // Portable key text such as "Ctrl+Shift+F", parsed into a QKeySequence; null gives the action
    // no shortcut.
    const char* Shortcut;
    // Zero means the command has no icon, and CreateActions then records none of Glyph, ThemeIcon
    // or StandardIcon on the action; each command put on a button has a nonzero glyph.
    char16_t Glyph;
    const char* ThemeIcon;
    QStyle::StandardPixmap StandardIcon;
};

// An icon painted in the palette's button text colour (greyed when disabled) at each paint, so
// that it shows on a dark tool bar too and follows a change of visual style. Its pixmaps are
// painted the same way.
class TButtonTextIconEngine : public QIconEngine
{
public:
    // Pixmaps go through the same paint() as direct drawing, onto a transparent pixmap of the
    // asked size, so both forms show the same colour.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

protected:
    // The application palette is read at each call, not at creation, so a palette change shows at
    // the next paint without making the icon again.
    static QColor ButtonTextColor(QIcon::Mode mode)
    {
        return QApplication::palette().color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                             QPalette::ButtonText);
    }
};

// A symbolic theme icon (one-coloured), drawn in the button text colour.
class TTintedIconEngine : public TButtonTextIconEngine
{
public:
    explicit TTintedIconEngine(QIcon icon) : FIcon(std::move(icon)) {}

    // The wrapped icon is always asked for its Normal form; the disabled look comes only from the
    // colour chosen by mode. SourceIn keeps each pixel's alpha and replaces its colour, so the
    // shape stays and takes the button text colour.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Without a paint device the ratio falls back to 1, so the wrapped pixmap is drawn at the
        // rect's own size.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image = FIcon.pixmap(rect.size(), ratio, QIcon::Normal, state).toImage()
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), ButtonTextColor(mode));
        tint.end();
        painter->drawImage(rect, image);
    }
    // The copy wraps the same QIcon, so copies of the tinted icon draw the same symbolic image.
    QIconEngine* clone() const override { return new TTintedIconEngine(FIcon); }

private:
    QIcon FIcon;
};

// The desktop's theme icon (its symbolic form first), else one of Qt's standard icons.
QIcon CommandIcon(const QString& themeIcon, QStyle::StandardPixmap standardIcon)
{
    // For "edit-copy" the symbolic name "edit-copy-symbolic" is tried first; only symbolic icons
    // are tinted.
    const QString symbolic = themeIcon + QStringLiteral("-symbolic");
    if (QIcon::hasThemeIcon(symbolic))
        return QIcon(new TTintedIconEngine(QIcon::fromTheme(symbolic)));
    if (QIcon::hasThemeIcon(themeIcon))
        return QIcon::fromTheme(themeIcon);
    // Last resort: the style's standard icon from the command table, which every command with a
    // glyph names.
    return QApplication::style()->standardIcon(standardIcon);
}

// The editor's designed font, BIZ UDゴシック 15 pixels high, where it is installed; else a Japanese
// font of the same kind. QScintilla takes sizes in points only.
QFont DesignEditorFont()
{
    QFont font;
    // Families are tried in order, ending with the generic monospace family, so some font is
    // always chosen.
    font.setFamilies({QStringLiteral("BIZ UDゴシック"), QStringLiteral("BIZ UDGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    // 15 pixels at 96 pixels per inch is 15 × 72 / 96 = 11.25 points.
    font.setPointSizeF(15 * 72.0 / 96);
    return font;
}

// One glyph of an icon font, drawn at whatever size the button asks for, in the button text
// colour. As an icon it stays on its button whatever the action's state: Qt resets a tool
// button's text from its action at every change, never its icon.
class TGlyphIconEngine : public TButtonTextIconEngine
{
public:
    TGlyphIconEngine(QString family, QString glyph) : FFamily(std::move(family)), FGlyph(std::move(glyph)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QFont font(FFamily);
        // The glyph is as tall as the rect; at least 1 pixel, since a pixel size of 0 is not valid
        // for QFont.
        font.setPixelSize(qMax(1, rect.height()));
        // The caller's font and pen are saved and restored around the glyph, so painting the icon
        // leaves the painter as it found it.
        painter->save();
        painter->setFont(font);
        painter->setPen(ButtonTextColor(mode));
        painter->drawText(rect, Qt::AlignCenter, FGlyph);
        painter->restore();
    }
    // A copy keeps only the family name and the glyph; the font is built again at each paint.
    QIconEngine* clone() const override { return new TGlyphIconEngine(FFamily, FGlyph); }

private:
    QString FFamily;
    QString FGlyph;
};

// Without a desktop session Qt may know no icon theme: fall back to an installed freedesktop theme.
void EnsureIconTheme()
{
    // edit-copy serves as a test: when the current theme has it in either form, that theme is
    // kept.
    if (QIcon::hasThemeIcon(QStringLiteral("edit-copy")) || QIcon::hasThemeIcon(QStringLiteral("edit-copy-symbolic")))
        return;
    // The first theme whose folder exists under any search path wins; when none does, the theme is
    // left as it is and CommandIcon falls back to the style's standard icons.
    for (const char* theme : {"Adwaita", "breeze", "oxygen", "Tango"}) {
        for (const QString& path : QIcon::themeSearchPaths()) {
            if (QDir(path + QLatin1Char('/') + QLatin1String(theme)).exists()) {
                QIcon::setThemeName(QLatin1String(theme));
                return;
            }
        }
    }
}

} // namespace

// Builds the window's widgets, then wires their signals. ConnectMemoCommands and
// ConnectEditJournal use lblTitle, lsbTitle and edtMain, so they must come after those are
// created. The editor's context-menu lambda reads pumEditor only when the menu is asked for, so
// CreateMenus has to have run before the first right click.
void TfrmMain::CreateControls()
{
    setWindowTitle(QStringLiteral("ヴェルモラ"));
    resize(782, 528);

    tlbMain = new QToolBar(QStringLiteral("tlbMain"), this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setFloatable(false);
    // Right clicks on the tool bar open no menu, so the main window's menu for hiding tool bars
    // never appears.
    tlbMain->setContextMenuPolicy(Qt::PreventContextMenu);
    tlbMain->setContentsMargins(3, 3, 3, 3);
    addToolBar(Qt::TopToolBarArea, tlbMain);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(SplitterWidth);
    // Dragging the handle can narrow the list or the editor panel but never collapse either to
    // zero width.
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    lsbTitle = new TTitleListBox(Splitter1);
    lsbTitle->setObjectName(QStringLiteral("lsbTitle"));
    lsbTitle->setContentsMargins(3, 3, 0, 3);
    Splitter1->addWidget(lsbTitle);

    pnlEditor = new QWidget(Splitter1);
    pnlEditor->setObjectName(QStringLiteral("pnlEditor"));
    auto* editorLayout = new QVBoxLayout(pnlEditor);
    editorLayout->setContentsMargins(0, 0, 3, 3);
    editorLayout->setSpacing(0);
    Splitter1->addWidget(pnlEditor);
    // Only the editor panel takes up a change of the window's width; the list keeps its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({DesignListWidth, 782 - DesignListWidth - SplitterWidth});

    pnlTitle = new QWidget(pnlEditor);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(TitlePanelHeight);
    auto* titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(4);
    btnEditTitle = new QToolButton(pnlTitle);
    btnEditTitle->setObjectName(QStringLiteral("btnEditTitle"));
    btnEditTitle->setAutoRaise(true);
    btnEditTitle->setFixedSize(TitlePanelHeight, TitlePanelHeight);
    lblTitle = new QLabel(QStringLiteral("メモタイトル"), pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Plain text, so a memo title with markup characters is shown exactly as written.
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(TitleLabelPixels);
    lblTitle->setFont(titleFont);
    // The lock mark shares the title's 17-pixel font and starts hidden.
    lblReadOnly = new TLockMark(pnlTitle);
    lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    lblReadOnly->setFont(titleFont);
    lblReadOnly->hide();
    titleLayout->addWidget(btnEditTitle);
    titleLayout->addWidget(lblReadOnly);
    // Stretch 1 gives the label all width left over after the title button and the lock mark.
    titleLayout->addWidget(lblTitle, 1);
    editorLayout->addWidget(pnlTitle);

    edtMain = new TMemoEditor(pnlEditor);
    edtMain->setObjectName(QStringLiteral("edtMain"));
    // A custom policy makes the editor emit customContextMenuRequested instead of opening its own
    // menu; the lambda below then opens pumEditor there.
    edtMain->setContextMenuPolicy(Qt::CustomContextMenu);
    // Focus given to the window itself passes on to the editor.
    setFocusProxy(edtMain);
    editorLayout->addWidget(edtMain, 1);
    // Parented to the editor, so the hint bubble is placed over the editor's area.
    lblHint = new THintBubble(edtMain);

    // The Markdown colouring, attached while the editor is still empty.
    SynMarkdownSyn = new TSynMarkdownLexer(edtMain);
    SynMarkdownSyn->setObjectName(QStringLiteral("SynMarkdownSyn"));
    edtMain->setLexer(SynMarkdownSyn);
    SynMarkdownSyn->SetEditorFont(DesignEditorFont());
    // The bracket characters are taken with their explicit length, so the text needs no
    // terminating zero.
    edtMain->SetBrackets(QString::fromLatin1(TSynMarkdownLexer::Brackets.data(), qsizetype(TSynMarkdownLexer::Brackets.size())));

    timAutoSave = new QTimer(this);
    timAutoSave->setObjectName(QStringLiteral("timAutoSave"));
    timAutoSave->start(1000); // enabled from its creation, with the default period

    connect(timAutoSave, &QTimer::timeout, this, Guarded([this] { timAutoSaveTimer(); }));
    connect(lsbTitle, &TTitleListBox::Click, this, Guarded([this] { lsbTitleClick(); }));
    // Edit command states are refreshed after each key or mouse button release, so they follow
    // selection changes made with either.
    connect(edtMain, &TMemoEditor::KeyUp, this, [this] { UpdateEditActions(); });
    connect(edtMain, &TMemoEditor::MouseUp, this, [this] { UpdateEditActions(); });
    connect(edtMain, &TMemoEditor::ReadOnlyKeyTyped, this, [this] { ShowReadOnlyHint(); });
    connect(edtMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumEditor->popup(edtMain->mapToGlobal(at)); });
    ConnectMemoCommands();
    ConnectReordering();
    ConnectEditJournal();
}

// Creates one QAction per table row, stores it in the member the row points to and connects its
// handler. CreateMenus, CreateToolBar and CreateKeys read these members, so this must run first: a
// still-null action would become a separator in a menu.
void TfrmMain::CreateActions()
{
    using H = void (TfrmMain::*)();
    struct TRow
    {
        QAction* TfrmMain::*Action;
        H Handler;
        TCommand Command;
    };
    // Static: the table is built once and shared by every call.
    static const TRow rows[] = {
        {&TfrmMain::actAdd, &TfrmMain::actAddExecute,
         {"actAdd", u"メモ", u"新しいメモ(&N)", u"新しいメモを作成する", "Ctrl+N", u'\uED0E', "document-new", QStyle::SP_FileIcon}},
        {&TfrmMain::actShowMemoInfo, &TfrmMain::actShowMemoInfoExecute,
         {"actShowMemoInfo", u"メモ", u"メモの情報(&M)...", u"メモの情報を表示/設定する", nullptr, u'\uE8A5', "document-properties", QStyle::SP_FileDialogInfoView}},
        {&TfrmMain::actChangeTitle, &TfrmMain::actChangeTitleExecute,
         {"actChangeTitle", u"メモ", u"タイトル変更(&T)...", u"タイトルを変更する", nullptr, u'\uE70F', "document-edit", QStyle::SP_FileDialogDetailedView}},
        {&TfrmMain::actCopyMemo, &TfrmMain::actCopyMemoExecute,
         {"actCopyMemo", u"メモ", u"メモの複製(&C)...", nullptr, nullptr, 0, nullptr, QStyle::SP_CustomBase}},
        {&TfrmMain::actDelete, &TfrmMain::actDeleteExecute,
         {"actDelete", u"メモ", u"削除(&D)", u"メモを削除する", nullptr, u'\uE74D', "edit-delete", QStyle::SP_TrashIcon}},
        {&TfrmMain::actTrash, &TfrmMain::actTrashExecute,
         {"actTrash", u"メモ", u"ゴミ箱(&B)...", u"削除したメモを表示し、元に戻す", nullptr, 0, nullptr, QStyle::SP_CustomBase}},
        {&TfrmMain::actImport, &TfrmMain::actImportExecute,
         {"actImport", u"メモ", u"インポート(&I)...", u"ヴェルモラにメモを取り込む", nullptr, 0, nullptr, QStyle::SP_CustomBase}},
        {&TfrmMain::actExit, &TfrmMain::actExitExecute,
         {"actExit", u"メモ", u"終了(&X)", u"アプリケーションを終了する", nullptr, 0, nullptr, QStyle::SP_CustomBase}},
        {&TfrmMain::actUndo, &TfrmMain::actUndoExecute,
         {"actUndo", u"編集", u"元に戻す(&U)", u"直前の操作を取り消す", "Ctrl+Z", u'\uE7A7', "edit-undo", QStyle::SP_ArrowBack}},
        {&TfrmMain::actRedo, &TfrmMain::actRedoExecute,
         {"actRedo", u"編集", u"やり直し(&R)", u"元に戻した操作をやり直す", "Ctrl+Y", u'\uE7A6', "edit-redo", QStyle::SP_ArrowForward}},
        {&TfrmMain::actCut, &TfrmMain::actCutExecute,
         {"actCut", u"編集", u"切り取り(&T)", u"選択した文字を切り取る", "Ctrl+X", u'\uE8C6', "edit-cut", QStyle::SP_DialogResetButton}},
        {&TfrmMain::actCopy, &TfrmMain::actCopyExecute,
         {"actCopy", u"編集", u"コピー(&C)", u"選択した文字をコピーする", "Ctrl+C", u'\uE8C8', "edit-copy", QStyle::SP_FileDialogNewFolder}},
        {&TfrmMain::actPaste, &TfrmMain::actPasteExecute,
         {"actPaste", u"編集", u"貼り付け(&P)", u"クリップボードの文字を貼り付ける", "Ctrl+V", u'\uE77F', "edit-paste", QStyle::SP_DialogApplyButton}},
        {&TfrmMain::actDeleteText, &TfrmMain::actDeleteTextExecute,
         {"actDeleteText", u"編集", u"削除(&D)", u"選択した文字を削除する", nullptr, u'\uE894', "edit-clear", QStyle::SP_DialogDiscardButton}},
        {&TfrmMain::actSelectAll, &TfrmMain::actSelectAllExecute,
         {"actSelectAll", u"編集", u"すべて選択(&A)", u"文字をすべて選択する", "Ctrl+A", 0, nullptr, QStyle::SP_CustomBase}},
        {&TfrmMain::actFind, &TfrmMain::actFindExecute,
         {"actFind", u"検索", u"検索(&F)...", u"検索", "Ctrl+F", u'\uE721', "edit-find", QStyle::SP_FileDialogContentsView}},
        {&TfrmMain::actFindNext, &TfrmMain::actFindNextExecute,
         {"actFindNext", u"検索", u"次を検索(&N)", u"次を検索", "F3", u'\uE70D', "go-down", QStyle::SP_ArrowDown}},
        {&TfrmMain::actFindPrevious, &TfrmMain::actFindPreviousExecute,
         {"actFindPrevious", u"検索", u"前を検索(&P)", u"前を検索", "Shift+F3", u'\uE70E', "go-up", QStyle::SP_ArrowUp}},
        {&TfrmMain::actReplace, &TfrmMain::actReplaceExecute,
         {"actReplace", u"検索", u"置換(&Y)...", u"置換", "Ctrl+R", u'\uE8AB', "edit-find-replace", QStyle::SP_BrowserReload}},
        {&TfrmMain::actSearchAll, &TfrmMain::actSearchAllExecute,
         {"actSearchAll", u"検索", u"すべてのメモを検索(&G)...", u"すべてのメモを検索", "Ctrl+Shift+F", u'\uE773', "folder-saved-search", QStyle::SP_FileDialogContentsView}},
        {&TfrmMain::actRemoveFindMark, &TfrmMain::actRemoveFindMarkExecute,
         {"actRemoveFindMark", u"検索", u"検索マークの削除(&R)", u"検索マークの削除", "Ctrl+F3", 0, nullptr, QStyle::SP_CustomBase}},
        {&TfrmMain::actSettings, &TfrmMain::actSettingsExecute,
         {"actSettings", u"設定", u"設定(&S)...", u"設定ダイアログを表示する", nullptr, u'\uE713', "preferences-system", QStyle::SP_ComputerIcon}},
    };

    for (const TRow& row : rows) {
        const TCommand& c = row.Command;
        auto* action = new QAction(QString::fromUtf16(c.Caption), this);
        action->setObjectName(QLatin1String(c.Name));
        action->setProperty("category", QString::fromUtf16(c.Category));
        if (c.Hint) {
            action->setToolTip(QString::fromUtf16(c.Hint));
            action->setStatusTip(QString::fromUtf16(c.Hint));
        } else {
            action->setToolTip(QString());
        }
        if (c.Shortcut) {
            action->setShortcut(QKeySequence(QLatin1String(c.Shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        if (c.Glyph) {
            // Kept as action properties so that SelectIconFont can make the icon later, once it
            // knows which fonts are installed.
            action->setProperty("glyph", QString(QChar(c.Glyph)));
            action->setProperty("themeIcon", QLatin1String(c.ThemeIcon));
            // The enum is stored as an int and cast back to QStyle::StandardPixmap in
            // SelectIconFont.
            action->setProperty("standardIcon", int(c.StandardIcon));
        }
        addAction(action); // shortcuts work anywhere in the window, whether shown in a menu or not
        // The handler is captured by value; the pointer to member is called on this window when
        // the action fires.
        connect(action, &QAction::triggered, this, Guarded([this, handler = row.Handler] { (this->*handler)(); }));
        // Writes the new action into its member, for example actAdd.
        this->*row.Action = action;
    }
}

void TfrmMain::CreateMenus()
{
    // A null entry in the list becomes a separator. Menus, pop-ups, tool bar and title button
    // share the same QAction objects, so enabling or disabling one command changes it everywhere.
    auto fill = [](QMenu* menu, std::initializer_list<QAction*> actions) {
        for (QAction* action : actions) {
            if (action)
                menu->addAction(action);
            else
                menu->addSeparator();
        }
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    QMenu* memo = bar->addMenu(QStringLiteral("メモ(&M)"));
    memo->setObjectName(QStringLiteral("mniMemo"));
    fill(memo, {actAdd, actShowMemoInfo, actChangeTitle, actCopyMemo, actDelete, actTrash, nullptr, actImport, nullptr, actExit});
    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mniEdit"));
    fill(edit, {actUndo, actRedo, nullptr, actCut, actCopy, actPaste, actDeleteText, actSelectAll, nullptr,
                actFind, actFindNext, actFindPrevious, actReplace, actSearchAll, actRemoveFindMark});
    QMenu* settings = bar->addMenu(QStringLiteral("設定(&S)"));
    settings->setObjectName(QStringLiteral("mniSettings"));
    fill(settings, {actSettings});

    pumTitle = new QMenu(this);
    pumTitle->setObjectName(QStringLiteral("pumTitle"));
    fill(pumTitle, {actAdd, actShowMemoInfo, actChangeTitle, actCopyMemo, actDelete, nullptr, actImport});
    pumEditor = new QMenu(this);
    pumEditor->setObjectName(QStringLiteral("pumEditor"));
    fill(pumEditor, {actUndo, actRedo, nullptr, actCut, actCopy, actPaste, actDeleteText, actSelectAll});
}

void TfrmMain::CreateToolBar()
{
    auto add = [&](QAction* action) {
        tlbMain->addAction(action);
        // The tool bar makes a QToolButton for each action it is given; this looks that button up
        // to name and size it.
        auto* button = qobject_cast<QToolButton*>(tlbMain->widgetForAction(action));
        button->setObjectName(QStringLiteral("tlb") + action->objectName().mid(3));
        button->setMinimumSize(ToolButtonWidth, ToolButtonHeight);
    };
    auto separator = [&] {
        QAction* gap = tlbMain->addSeparator();
        // The separator's widget may be absent, in which case it gets no minimum width.
        if (QWidget* widget = tlbMain->widgetForAction(gap))
            widget->setMinimumWidth(8);
    };
    add(actAdd);
    add(actShowMemoInfo);
    add(actDelete);
    separator();
    add(actUndo);
    add(actRedo);
    separator();
    add(actCut);
    add(actCopy);
    add(actPaste);
    add(actDeleteText);
    separator();
    add(actFind);
    add(actFindNext);
    add(actFindPrevious);
    add(actReplace);
    add(actSearchAll);
    separator();
    add(actSettings);
    // The title button takes actChangeTitle's icon, tool tip and enabled state, and triggers it
    // when clicked.
    btnEditTitle->setDefaultAction(actChangeTitle);
}

// A replaceable function for the list of installed font families; by default it asks
// QFontDatabase, and SelectIconFont reads fonts only through it.
QStringList (*TfrmMain::InstalledFontFamilies)() = [] { return QFontDatabase::families(); };

// Chooses the icon font of the tool bar and the title button: Segoe Fluent Icons where installed,
// else Segoe MDL2 Assets; both place the glyphs at the same code points. Where neither is installed
// (every Linux desktop) the buttons show the desktop's icons instead of glyphs of a missing font.
void TfrmMain::SelectIconFont()
{
    // Must run after CreateToolBar, since it walks the tool bar's buttons and the title button,
    // whose actions come from CreateActions.
    const QStringList families = InstalledFontFamilies();
    // With the first font installed it is chosen; otherwise the second is named even when it is
    // missing too, and the check below then finds no icon font.
    FIconFontName = families.contains(QStringLiteral("Segoe Fluent Icons")) ? QStringLiteral("Segoe Fluent Icons")
                                                                            : QStringLiteral("Segoe MDL2 Assets");
    const bool iconFont = families.contains(FIconFontName);
    if (!iconFont)
        EnsureIconTheme();

    // The icon is set on the action, not the button, so each widget that shows the action gets the
    // same icon. The button is made icon-only so the caption is not shown beside it.
    auto apply = [&](QToolButton* button, QAction* action, int pixels) {
        if (iconFont)
            action->setIcon(QIcon(new TGlyphIconEngine(FIconFontName, action->property("glyph").toString())));
        else
            action->setIcon(CommandIcon(action->property("themeIcon").toString(),
                                        QStyle::StandardPixmap(action->property("standardIcon").toInt())));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(pixels, pixels));
    };
    for (QAction* action : tlbMain->actions())
        if (auto* button = qobject_cast<QToolButton*>(tlbMain->widgetForAction(action)); button && !action->isSeparator())
            apply(button, action, iconFont ? ToolGlyphPixels : ToolGlyphPixels - 3);
    apply(btnEditTitle, actChangeTitle, TitleButtonGlyphPixels);
}
