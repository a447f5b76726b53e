// SPDX-License-Identifier: MIT
// The main window's life cycle: the start and end sequences, the current memo, the write-back.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/Guard.h"
#include "app/MemoEditor.h"
#include "app/Platform.h"
#include "app/ScreenFit.h"
#include "app/TitleListBox.h"
#include "app/UCommon.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "storage/MEditJournal.h"
#include "storage/MMySettings.h"
#include "storage/MSchema.h"
#include "storage/MStores.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

namespace {

constexpr int AutoSaveInterval = 60000;
const QString AppCaption = QStringLiteral("ヴェルモラ");

// The available areas of the screens, the primary screen first.
QList<QRect> AvailableScreenAreas()
{
    QList<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    CreateControls();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateKeys();
    try {
        FormCreate();
    } catch (...) {
        // The window is not built; the global references must not outlive its connections.
        FEnded = true;
        const auto quietly = [](void (*close)(TSqlConnection&), TSqlConnection& connection) {
            try {
                close(connection);
            } catch (const EDatabaseError&) {
            }
        };
        quietly(CloseMemoStore, dbMain);
        quietly(CloseSettingsStore, dbSettings);
        throw;
    }
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

// The start sequence, in its designed order. A failure skips the remaining steps and reaches the
// caller; a memo database that cannot be opened lets the user choose another memo folder first.
void TfrmMain::FormCreate()
{
    SelectIconFont();
    const QString settingsFolder = TSettings::GetSettingsDirectory(QStringLiteral("JQW"), QStringLiteral("Velumora"));
    ConnectSettings(settingsFolder);
    ConnectMemoStore(settingsFolder);
    OpenViewStore(settingsFolder);
    OpenHistoryFile(QFileInfo(dbMain.DataBase()).absolutePath());
    ReloadDocumentList();
    KeepPlacesOfListedMemos();
    RestoreGeometry();
    ApplyAppearance();
    ApplyStoredZoom();
    TMySettings::SetDataVersion(1);
    if (!FMemoStoreReadOnly)
        TSchemata::SetDataVersion(1);
    InitFind();
    CreateReplaceDialogs();
    InitSearchAll();
    SelectLastEdited();
    try {
        ShowSelectedDocument();
    } catch (const std::exception& e) {
        // The memo's text could not be read: it is shown empty and read-only, and the start goes on.
        if (!FEditingDocument)
            throw;
        ShowErrorMessage(ErrorMessageOf(e));
    }
    JoinClipboardChain();
    AcceptDroppedFiles(true);
    ChangeStyle();
    edtMain->setFocus(); // the user opens the program to type
}

void TfrmMain::ConnectSettings(const QString& settingsFolder)
{
    if (!QFileInfo(settingsFolder).isDir() && !QDir().mkpath(settingsFolder))
        throw EDatabaseError(QStringLiteral("設定フォルダー「%1」を作成できません。").arg(QDir::toNativeSeparators(settingsFolder)));
    OpenSettingsStore(dbSettings, JoinPath(settingsFolder, QStringLiteral("settings.db")));
}

// Opens memo.db in the memo folder (the settings folder at the first start). The memo folder is
// not created when it is missing: when the file cannot be opened the user is told which file and
// why, and may try again when another program holds it locked, or choose another folder, which is
// then stored; otherwise the start is aborted.
void TfrmMain::ConnectMemoStore(const QString& settingsFolder)
{
    QString memoFolder = TMySettings::MemoFolder();
    if (memoFolder.isEmpty()) {
        memoFolder = settingsFolder;
        TMySettings::SetMemoFolder(settingsFolder);
    }
    for (;;) {
        const QString memoFile = JoinPath(memoFolder, QStringLiteral("memo.db"));
        try {
            if (!QFileInfo(memoFolder).isDir())
                throw EDatabaseError(QStringLiteral("メモフォルダー「%1」がありません。").arg(QDir::toNativeSeparators(memoFolder)));
            // Before memo.db is touched: when another start of the program uses the folder, this
            // one hands over to it.
            ClaimMemoFolder(settingsFolder);
            OpenMemoStore(dbMain, memoFile);
            CheckMemoStoreWritable();
            return;
        } catch (const EDatabaseError& e) {
            if (AskRetryLockedMemoStore(e))
                continue;
            Dialogs().MessageBeep(TMsgDlgType::mtError);
            const QString question = MemoStoreFailureQuestion(memoFile, e);
            if (Dialogs().MessageDlg(this, question, TMsgDlgType::mtError, mbYes | mbNo) != TModalResult::mrYes)
                throw EStartAborted();
            QString chosen = memoFolder;
            if (!Dialogs().SelectDirectory(this, QStringLiteral("メモフォルダーの選択"), chosen))
                throw EStartAborted();
            memoFolder = chosen;
            TMySettings::SetMemoFolder(memoFolder);
        }
    }
}

void TfrmMain::RestoreGeometry()
{
    const int height = TMySettings::FormMainHeight();
    const int left = TMySettings::FormMainLeft();
    const int top = TMySettings::FormMainTop();
    const int width = TMySettings::FormMainWidth();
    const int listWidth = TMySettings::TitleListWidth();
    // The stored numbers are the outer bounds, fitted to the screens: a window never opens larger
    // than its screen or where no screen shows it. The position places the frame; the size is
    // applied to the inside until the window manager's frame is known, and then the frame is taken
    // off.
    const QRect outer = FitOnScreens(left, top, width, height, AvailableScreenAreas());
    FRestoredOuterSize = outer.size();
    move(outer.topLeft());
    resize(outer.size());
    const int total = qMax(Splitter1->width(), outer.width());
    Splitter1->setSizes({listWidth, qMax(total - listWidth - Splitter1->handleWidth(), 1)});
}

// Once the window manager has framed the window, the restored outer size is given back to it. A
// window manager tells the frame some time after the window is shown (with the first move or
// resize), so this is tried at each of those until it has been done; without a frame there is
// nothing to take off.
void TfrmMain::TakeFrameOffRestoredSize()
{
    if (FRestoredOuterSize.isEmpty() || !isVisible())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame == QSize(0, 0))
        return;
    const QSize inner = FRestoredOuterSize - frame;
    FRestoredOuterSize = QSize();
    resize(inner.expandedTo(QSize(1, 1)));
}

void TfrmMain::StoreGeometry()
{
    const QRect frame = frameGeometry();
    TMySettings::SetFormMainHeight(frame.height());
    TMySettings::SetFormMainLeft(frame.x());
    TMySettings::SetFormMainTop(frame.y());
    TMySettings::SetFormMainWidth(frame.width());
    TMySettings::SetTitleListWidth(lsbTitle->width());
}

void TfrmMain::SelectLastEdited()
{
    const int lastEditId = TMySettings::LastEditId();
    for (int i = 0; i < int(FDocumentList.size()); ++i) {
        if (FDocumentList[i]->Id() == lastEditId) {
            lsbTitle->SetItemIndex(i);
            break;
        }
    }
    if (lsbTitle->ItemIndex() < 0)
        lsbTitle->SetItemIndex(0);
}

void TfrmMain::ReloadDocumentList()
{
    const int previousRow = lsbTitle->ItemIndex();
    // Load first, so that a failed read leaves the list and the current memo as they were.
    TDocumentList documents = TDocument::AllOrderBySortOrderDesc();
    lsbTitle->BeginUpdate();
    const auto resume = qScopeGuard([this] { lsbTitle->EndUpdate(); });
    SetDocumentList(std::move(documents));
    if (FDocumentList.empty()) {
        AddNewDocument();
        lsbTitle->SetItemIndex(0);
    } else {
        lsbTitle->SetItemIndex(qMin(previousRow, lsbTitle->Count() - 1));
    }
    ShowSelectedDocument();
}

void TfrmMain::ShowSelectedDocument()
{
    const int row = lsbTitle->ItemIndex();
    if (row < 0)
        return;
    TDocument* selected = FDocumentList[size_t(row)].get();
    if (selected == FEditingDocument)
        return;

    // Puts the selection back on the current memo when the switch cannot be made.
    auto selectCurrent = [this] { lsbTitle->SetItemIndex(RowOf(FEditingDocument)); };
    try {
        WriteContent();
    } catch (...) {
        selectCurrent();
        throw;
    }

    QByteArray text;
    try {
        text = selected->ContentUtf8();
    } catch (...) {
        // The editor must never show one memo's text under another: stay on the previous memo,
        // or, when there is none yet, show the failed memo empty and read-only so nothing typed
        // can be stored over its text.
        if (FEditingDocument)
            selectCurrent();
        else
            MakeCurrent(selected, QByteArray(), false);
        throw;
    }
    KeepPlace();
    MakeCurrent(selected, text, true);
    RestorePlace();
}

// Shows Document's text in the editor as the current memo, with a fresh undo history. A memo whose
// text could not be loaded (Loaded false) is shown empty and read-only and is never written back.
void TfrmMain::MakeCurrent(TDocument* document, const QByteArray& text, bool loaded)
{
    FEditingDocument = document;
    FEditingDocumentLoaded = loaded;
    FReadOnlyHintGiven = false;
    edtMain->SetTextUtf8FirstScreens(text);
    if (loaded)
        BeginEditJournal(*document, text);
    UpdateEditorReadOnly();
    edtMain->ClearUndo();
    edtMain->SetModified(false);
    SetTitleCaption(document->Title());
    UpdatePasteAction();
    UpdateEditActions();
}

void TfrmMain::UpdateEditorReadOnly()
{
    edtMain->SetReadOnly(!FEditingDocument || !FEditingDocumentLoaded || FEditingDocument->ReadOnly() || FMemoStoreReadOnly);
    ShowReadOnlyState();
}

void TfrmMain::WriteContent()
{
    SetAutoSaveInterval(0);
    const auto restart = qScopeGuard([this] { SetAutoSaveInterval(AutoSaveInterval); });
    if (!edtMain->Modified() || !FEditingDocument || !FEditingDocumentLoaded || FMemoStoreReadOnly)
        return;
    TDocument* document = FEditingDocument;
    const QByteArray text = edtMain->TextUtf8();
    const std::uint64_t covered = FEditJournal ? FEditJournal->Sequence(document->Id()) : 0;
    document->SetContentUtf8(text);
    // The changes written back are on the disk in the journal before memo.db has them: a crash
    // between the two leaves a journal that leads exactly to the stored text.
    if (FEditJournal)
        FEditJournal->Sync(covered);
    try {
        TDataBaseCommon::Transaction([document] { document->Update(); });
    } catch (const ERecordNotFoundException&) {
        if (TDocument::Exists(document->Id()))
            throw;
        StoreVanishedMemo();
    }
    if (FEditJournal && FEditingDocument == document)
        FEditJournal->Committed(document->Id(), covered, text);
    edtMain->SetModified(false);
}

void TfrmMain::SetAutoSaveInterval(int milliseconds)
{
    if (milliseconds <= 0)
        timAutoSave->stop();
    else
        timAutoSave->start(milliseconds);
}

void TfrmMain::timAutoSaveTimer()
{
    if (FEnded)
        return;
    StoreView();
    WriteContent();
    ShowEditJournalError();
}

void TfrmMain::lsbTitleClick()
{
    ShowSelectedDocument();
}

void TfrmMain::AddDocument(const QString& title)
{
    auto document = std::make_unique<TDocument>();
    document->SetTitle(title);
    TDocument* saved = document.get();
    TDataBaseCommon::Transaction([saved] { saved->Save(); });
    InsertDocument(0, std::move(document));
}

void TfrmMain::AddNewDocument()
{
    AddDocument(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TfrmMain::SetTitleCaption(const QString& title)
{
    lblTitle->setText(title);
    // The title is an argument, never a format. Qt takes "[*]" in a caption as the place of its
    // modified mark and shows "[*][*]" as a literal "[*]".
    QString shown = title;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(shown, AppCaption));
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    TakeFrameOffRestoredSize();
    FormShow();
}

void TfrmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    TakeFrameOffRestoredSize();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    TakeFrameOffRestoredSize();
}

void TfrmMain::FormShow()
{
    UpdateEditActions();
}

void TfrmMain::SaveForSessionEnd()
{
    if (FEnded)
        return;
    RunGuarded([this] {
        StoreView();
        WriteContent();
        if (FEditingDocument)
            TMySettings::SetLastEditId(FEditingDocument->Id());
        StoreGeometry();
    });
}

// The end sequence. Group A stops at its first failure, group B runs whatever happened in A, and
// the rest always runs. Failures are shown; the program still ends.
void TfrmMain::FormDestroy()
{
    if (FEnded)
        return;
    FEnded = true;
    CloseViewStore();
    try {
        WriteContentAtEnd();
        timAutoSave->stop();
        TMySettings::SetLastEditId(FEditingDocument ? FEditingDocument->Id() : -1);
        StoreGeometry();
        CloseSettingsStore(dbSettings);
    } catch (const std::exception& e) {
        timAutoSave->stop();
        ShowErrorMessage(ErrorMessageOf(e));
    }
    try {
        CloseMemoStore(dbMain);
    } catch (const std::exception& e) {
        ShowErrorMessage(ErrorMessageOf(e));
    }
    // Everything recorded is written before another start may take the folder.
    EndEditJournal();
    ReleaseMemoFolder();
    if (SettingsConnection == &dbSettings)
        SettingsConnection = nullptr;
    FEditingDocument = nullptr;
    FDocumentList.clear();
    LeaveClipboardChain();
    AcceptDroppedFiles(false);
}
