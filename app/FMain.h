// SPDX-License-Identifier: MIT
// The main window: the memo title list beside the editor, the tool bar, menus and commands, and
// the current memo. Creating the window runs its start sequence (opening both databases, loading
// the memo list, restoring the geometry and the memo edited last); destroying it runs the end
// sequence (writing the current memo back, storing the geometry and the last memo, closing the
// databases).
//
// What always holds after the start and after every command: the title list and FDocumentList
// have the same length and row i shows the title of record i; FEditingDocument is the record of
// the selected row; the editor holds that memo's text with any edits not yet written back.
#pragma once

#include "storage/MDocument.h"
#include "storage/SqliteDb.h"

#include <QMainWindow>
#include <QMetaObject>

#include <stdexcept>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class TMemoEditor;
class TSynMarkdownLexer;
class TTitleListBox;

// The start sequence could not open the stores and the user chose not to go on; the reason has
// been shown already.
class EStartAborted : public std::runtime_error
{
public:
    EStartAborted() : std::runtime_error("start aborted") {}
};

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Runs the start sequence. Throws EStartAborted when the stores cannot be opened (after the
    // user was told why), and EDatabaseError or std::exception for other failures of the start.
    explicit TfrmMain(QWidget* parent = nullptr);
    // Runs the end sequence.
    ~TfrmMain() override;

    // The life cycle of the current memo.
    void ReloadDocumentList();
    void ShowSelectedDocument();
    void WriteContent();
    void AddDocument(const QString& title);
    void AddNewDocument();
    void SetTitleCaption(const QString& title);

    // Enabled states of the editing commands.
    void UpdateEditActions();
    void UpdatePasteAction();

    // Writes the current memo back now; used when the desktop session ends. Failures are shown.
    void SaveForSessionEnd();

    TDocument* EditingDocument() const { return FEditingDocument; }
    const TDocumentList& DocumentList() const { return FDocumentList; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void OpenSettingsStore(const QString& settingsFolder);
    void OpenMemoStore(const QString& settingsFolder);
    void RestoreGeometry();
    void StoreGeometry();
    void SelectLastEdited();
    void MakeCurrent(TDocument* document, const QString& text, bool readOnly);
    void SetAutoSaveInterval(int milliseconds);
    void timAutoSaveTimer();
    void lsbTitleClick();

    // Window layout and the command table.
    void CreateControls();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void SelectIconFont();

    // Steps of the start and end sequences that other parts of the window fill in.
    void ApplyAppearance();
    void InitFind();
    void CreateReplaceDialogs();
    void JoinClipboardChain();
    void LeaveClipboardChain();
    void AcceptDroppedFiles(bool accept);
    void ChangeStyle();

    // Command handlers.
    void actAddExecute();
    void actShowMemoInfoExecute();
    void actChangeTitleExecute();
    void actCopyMemoExecute();
    void actDeleteExecute();
    void actImportExecute();
    void actExitExecute();
    void actUndoExecute();
    void actRedoExecute();
    void actCutExecute();
    void actCopyExecute();
    void actPasteExecute();
    void actDeleteTextExecute();
    void actSelectAllExecute();
    void actFindExecute();
    void actFindNextExecute();
    void actFindPreviousExecute();
    void actReplaceExecute();
    void actRemoveFindMarkExecute();
    void actSettingsExecute();

    // Connections and memos.
    TSqlConnection dbMain;
    TSqlConnection dbSettings;
    TDocumentList FDocumentList;
    TDocument* FEditingDocument = nullptr;
    QMetaObject::Connection FClipboardConnection;
    bool FEnded = false;
    bool FGeometryAdjusted = false;

    // Controls.
    QToolBar* tlbMain = nullptr;
    QSplitter* Splitter1 = nullptr;
    TTitleListBox* lsbTitle = nullptr;
    QWidget* pnlEditor = nullptr;
    QWidget* pnlTitle = nullptr;
    QToolButton* btnEditTitle = nullptr;
    QLabel* lblTitle = nullptr;
    TMemoEditor* edtMain = nullptr;
    TSynMarkdownLexer* SynMarkdownSyn = nullptr;
    QTimer* timAutoSave = nullptr;
    QMenu* pumTitle = nullptr;
    QMenu* pumEditor = nullptr;
    QString FIconFontName;

    // The action list.
    QAction* actAdd = nullptr;
    QAction* actShowMemoInfo = nullptr;
    QAction* actChangeTitle = nullptr;
    QAction* actCopyMemo = nullptr;
    QAction* actDelete = nullptr;
    QAction* actImport = nullptr;
    QAction* actExit = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actCut = nullptr;
    QAction* actCopy = nullptr;
    QAction* actPaste = nullptr;
    QAction* actDeleteText = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actFind = nullptr;
    QAction* actFindNext = nullptr;
    QAction* actFindPrevious = nullptr;
    QAction* actReplace = nullptr;
    QAction* actRemoveFindMark = nullptr;
    QAction* actSettings = nullptr;
};
