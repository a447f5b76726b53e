// SPDX-License-Identifier: MIT
// The main window's life cycle: the start and end sequences, the current memo, the write-back.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/Guard.h"
#include "app/MemoEditor.h"
#include "app/TitleListBox.h"
#include "app/UCommon.h"
#include "storage/MMySettings.h"
#include "storage/MSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>

namespace {

constexpr int AutoSaveInterval = 60000;
const QString AppCaption = QStringLiteral("ヴェルモラ");

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    CreateControls();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    try {
        FormCreate();
    } catch (...) {
        // The window is not built; the global references must not outlive its connections.
        if (SettingsConnection == &dbSettings)
            SettingsConnection = nullptr;
        if (MemoConnection == &dbMain)
            MemoConnection = nullptr;
        FEnded = true;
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
    OpenSettingsStore(settingsFolder);
    OpenMemoStore(settingsFolder);
    ReloadDocumentList();
    RestoreGeometry();
    ApplyAppearance();
    TMySettings::SetDataVersion(1);
    TSchemata::SetDataVersion(1);
    InitFind();
    CreateReplaceDialogs();
    SelectLastEdited();
    try {
        ShowSelectedDocument();
    } catch (const std::exception& e) {
        // The memo's text could not be read: it is shown empty and read-only, and the start goes on.
        if (!FEditingDocument)
            throw;
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    JoinClipboardChain();
    AcceptDroppedFiles(true);
    ChangeStyle();
    edtMain->setFocus(); // the user opens the program to type
}

void TfrmMain::OpenSettingsStore(const QString& settingsFolder)
{
    const QString settingsFile = JoinPath(settingsFolder, QStringLiteral("settings.db"));
    if (!QFileInfo(settingsFolder).isDir() && !QDir().mkpath(settingsFolder))
        throw EDatabaseError(QStringLiteral("設定フォルダー「%1」を作成できません。").arg(QDir::toNativeSeparators(settingsFolder)));
    dbSettings.SetDataBase(settingsFile);
    dbSettings.Connect();
    dbSettings.ExecSQL(TSettings::GetSqlForCreateTable());
    SettingsConnection = &dbSettings;
}

// Opens memo.db in the memo folder (the settings folder at the first start). The memo folder is
// not created when it is missing: when the file cannot be opened the user is told which file and
// why, and may choose another folder, which is then stored; otherwise the start is aborted.
void TfrmMain::OpenMemoStore(const QString& settingsFolder)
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
            dbMain.SetDataBase(memoFile);
            dbMain.Connect();
            dbMain.ExecSQL(TDocument::GetSqlForCreateTable());
            dbMain.ExecSQL(TDocument::GetSqlForCreateTable2());
            dbMain.ExecSQL(TSchemata::GetSqlForCreateTable());
            MemoConnection = &dbMain;
            return;
        } catch (const EDatabaseError& e) {
            if (dbMain.Connected()) {
                try {
                    dbMain.Disconnect();
                } catch (const EDatabaseError&) {
                }
            }
            Dialogs().MessageBeep(TMsgDlgType::mtError);
            const QString question = QStringLiteral("メモファイル「%1」を開けません。\n%2\n\n別のメモフォルダーを選びますか？")
                                         .arg(QDir::toNativeSeparators(memoFile), e.Message());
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
    // The stored numbers are the outer bounds; the frame is subtracted once it is known (showEvent).
    move(left, top);
    resize(width, height);
    const int total = qMax(Splitter1->width(), width);
    Splitter1->setSizes({listWidth, qMax(total - listWidth - Splitter1->handleWidth(), 1)});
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
    FEditingDocument = nullptr;
    FDocumentList = std::move(documents);

    lsbTitle->BeginUpdate();
    const auto resume = qScopeGuard([this] { lsbTitle->EndUpdate(); });
    QStringList titles;
    titles.reserve(qsizetype(FDocumentList.size()));
    for (const auto& document : FDocumentList)
        titles.append(document->Title());
    lsbTitle->SetItems(std::move(titles));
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
    auto selectCurrent = [this] {
        for (int i = 0; i < int(FDocumentList.size()); ++i)
            if (FDocumentList[size_t(i)].get() == FEditingDocument)
                lsbTitle->SetItemIndex(i);
    };
    try {
        WriteContent();
    } catch (...) {
        selectCurrent();
        throw;
    }

    QString text;
    try {
        text = selected->Content();
    } catch (...) {
        // The editor must never show one memo's text under another: stay on the previous memo,
        // or, when there is none yet, show the failed memo empty and read-only so nothing typed
        // can be stored over its text.
        if (FEditingDocument)
            selectCurrent();
        else
            MakeCurrent(selected, QString(), true);
        throw;
    }
    MakeCurrent(selected, text, selected->ReadOnly());
}

// Shows Document's text in the editor as the current memo, with a fresh undo history.
void TfrmMain::MakeCurrent(TDocument* document, const QString& text, bool readOnly)
{
    FEditingDocument = document;
    edtMain->SetReadOnly(false); // the editor refuses a new text while read-only
    edtMain->SetText(text);
    edtMain->SetReadOnly(readOnly);
    edtMain->ClearUndo();
    edtMain->SetModified(false);
    SetTitleCaption(document->Title());
    UpdatePasteAction();
    UpdateEditActions();
}

void TfrmMain::WriteContent()
{
    SetAutoSaveInterval(0);
    const auto restart = qScopeGuard([this] { SetAutoSaveInterval(AutoSaveInterval); });
    if (!edtMain->Modified() || !FEditingDocument)
        return;
    TDocument* document = FEditingDocument;
    document->SetContent(edtMain->Text());
    TDataBaseCommon::Transaction([document] { document->Update(); });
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
    if (!FEnded)
        WriteContent();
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
    FDocumentList.insert(FDocumentList.begin(), std::move(document));
    lsbTitle->Insert(0, saved->Title());
}

void TfrmMain::AddNewDocument()
{
    AddDocument(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TfrmMain::SetTitleCaption(const QString& title)
{
    lblTitle->setText(title);
    // The title is an argument, never a format; "[*]" would be taken by Qt as the modified mark.
    QString shown = title;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[[*]]"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(shown, AppCaption));
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FGeometryAdjusted) {
        // The stored size is the outer size: take the frame off once the platform knows it.
        FGeometryAdjusted = true;
        const QSize frame = frameGeometry().size() - geometry().size();
        if (!frame.isEmpty())
            resize(size() - frame);
    }
    FormShow();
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
    try {
        WriteContent();
        timAutoSave->stop();
        TMySettings::SetLastEditId(FEditingDocument ? FEditingDocument->Id() : -1);
        StoreGeometry();
        dbSettings.Disconnect();
        SettingsConnection = nullptr;
    } catch (const std::exception& e) {
        timAutoSave->stop();
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    try {
        dbMain.Disconnect();
        MemoConnection = nullptr;
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    if (SettingsConnection == &dbSettings)
        SettingsConnection = nullptr;
    if (MemoConnection == &dbMain)
        MemoConnection = nullptr;
    FEditingDocument = nullptr;
    FDocumentList.clear();
    LeaveClipboardChain();
    AcceptDroppedFiles(false);
}
