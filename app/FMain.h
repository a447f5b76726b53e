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

#include "search/SynSearchOptions.h"
#include "storage/AppearanceTypes.h"
#include "storage/MDocument.h"
#include "storage/MViewStore.h"
#include "storage/SqliteDb.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QSize>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <stdexcept>

enum TSynReplaceAction : int;
enum class TModalResult;

class QAction;
class QDockWidget;
class QLabel;
class QLocalServer;
class QMenu;
class QMimeData;
class QPoint;
class QShortcut;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class TEditJournal;
class TExclusiveFileLock;
class THintBubble;
class TLockMark;
class TImportProgress;
class TMemoEditor;
class TSynEditRegexSearch;
class TSynEditSearch;
class TSynEditSearchCustom;
class TSearchAllWorker;
class TfrmFindDialog;
class TfrmReplaceConfirmDialog;
class TfrmReplaceDialog;
class TSynMarkdownLexer;
class TfrmSearchAll;
class TTitleListBox;
class TfrmMemo;
class TfrmSettings;
struct TAppearance;
struct TColorSet;

// The start sequence could not open the stores and the user chose not to go on; the reason has
// been shown already.
class EStartAborted : public std::runtime_error
{
public:
    EStartAborted() : std::runtime_error("start aborted") {}
};

// The memo folder is in use by a program already running, which was asked to show its window;
// this start ends quietly.
class EStartHandedOver : public std::runtime_error
{
public:
    EStartHandedOver() : std::runtime_error("start handed over") {}
};

// The members are grouped by concern; each group says which file holds it.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Runs the start sequence. Throws EStartAborted when the stores cannot be opened (after the
    // user was told why), and EDatabaseError or std::exception for other failures of the start.
    explicit TfrmMain(QWidget* parent = nullptr);
    // Runs the end sequence.
    ~TfrmMain() override;

    // The life cycle of the current memo (FMain.cpp).
    void ReloadDocumentList();
    void ShowSelectedDocument();
    void WriteContent();
    void AddDocument(const QString& title);
    void AddNewDocument();
    void SetTitleCaption(const QString& title);

    // Enabled states of the editing commands (FMainEdit.cpp).
    void UpdateEditActions();
    void UpdatePasteAction();

    // Writes the current memo back now; used when the desktop session ends. Failures are shown.
    void SaveForSessionEnd();

    // Find (FMainFind.cpp). SetFindOptions copies the find dialog's text, options and engine into
    // the find state; Find searches once for that text from the caret, wrapping around, and marks
    // every match. MarkAllMatches marks every match of Pattern with the engine of Regex (true: the
    // regular-expression engine), the way a Find does, replacing the marks shown.
    void SetFindOptions();
    void Find(bool backward);
    // The kind of the match marks in the editor.
    static const QUuid FindMarkId;
    void MarkAllMatches(const QString& pattern, TSynSearchOptions options, bool regex);

    // Replace (FMainReplace.cpp): one replace run with the replace dialog's settings.
    void Replace();

    TDocument* EditingDocument() const { return FEditingDocument; }
    const TDocumentList& DocumentList() const { return FDocumentList; }

    // The settings dialog the settings command shows (not owned); without one the command makes
    // its own.
    void SetSettingsDialog(TfrmSettings* dialog) { frmSettings = dialog; }

    // The installed font families that SelectIconFont looks at (tests put their own list here).
    static QStringList (*InstalledFontFamilies)();
    // Reads an imported file into text (LoadTextFile; tests put their own here). It runs on a
    // thread of its own and must touch no widget and no database.
    static QString (*ImportFileLoader)(const QString& path);
    // Whether the window keeps an edit journal (benchmarks compare it with none).
    static bool EditJournalEnabled;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Files dropped on the window (FMainImport.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Start and end sequences, the current memo and the write-back (FMain.cpp).
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void ConnectSettings(const QString& settingsFolder);
    void ConnectMemoStore(const QString& settingsFolder);
    void RestoreGeometry();
    void TakeFrameOffRestoredSize();
    void StoreGeometry();
    void SelectLastEdited();
    void MakeCurrent(TDocument* document, const QByteArray& text, bool loaded);
    // The editor is read-only for a read-only memo and for one whose text could not be loaded.
    void UpdateEditorReadOnly();
    void SetAutoSaveInterval(int milliseconds);
    void timAutoSaveTimer();
    void lsbTitleClick();

    // The memo list (FMainList.cpp): the only code that changes FDocumentList and the title list,
    // always both in one step, so that row i shows the title of record i. Rows inserted or removed
    // above the selected row move the selection with its memo; no Click is raised.
    void SetDocumentList(TDocumentList documents);
    void InsertDocument(int row, std::unique_ptr<TDocument> document);
    // Removes the record of Row and returns it; the current memo is then none if it was that one.
    std::unique_ptr<TDocument> RemoveDocument(int row);
    void MoveDocument(int from, int to);
    // Gives the record of Row a new title in memory and in the list (and in the caption when it is
    // the current memo); the store is the caller's.
    void RetitleDocument(int row, const QString& title);
    // The row of Document, -1 when it is not in the list.
    int RowOf(const TDocument* document) const;

    // Start checks of the memo store (FMainStart.cpp). After a failure to open memo.db: true when
    // another program holds it locked and the user chose to try again.
    bool AskRetryLockedMemoStore(const EDatabaseError& error);
    // The question after memo.db could not be opened: the reason and the offer to choose another
    // memo folder.
    QString MemoStoreFailureQuestion(const QString& memoFile, const EDatabaseError& error) const;
    // After memo.db is open: when changes cannot be stored in it, leaves the memos to be read only
    // and says so once the window is shown. Throws EDatabaseError (SQLITE_BUSY while another
    // program holds a lock).
    void CheckMemoStoreWritable();
    // True, after telling the user, when memo.db is read-only and a command would change memos.
    bool RefuseChangeOfReadOnlyStore();

    // A write-back that cannot store the text the ordinary way (FMainWriteBack.cpp).
    void StoreVanishedMemo();
    void WriteContentAtEnd();
    TModalResult AskAboutUnstoredText(const QString& reason);
    bool SaveTextToFile();

    // The side file beside memo.db and the trash (FMainTrash.cpp).
    void OpenHistoryFile(const QString& memoFolder);
    void DeleteFromStore(int id);
    void actTrashExecute();
    void RestoreFromTrash(qint64 trashId);

    // The edit journal of the current memo, and the recovery of journals left behind
    // (FMainJournal.cpp).
    void StartEditJournal(const QString& memoFolder, const QUuid& storeId);
    void RecoverEditJournals(const QString& memoFolder, const QUuid& storeId);
    void ConnectEditJournal();
    void BeginEditJournal(const TDocument& document, const QByteArray& text);
    void ShowEditJournalError();
    void EndEditJournal();

    // One running program per memo folder (FMainInstance.cpp).
    void ClaimMemoFolder(const QString& settingsFolder);
    void HandOverTo(const QString& serverName, const QString& folder);
    void ListenForLaterStarts(const QString& serverName);
    void ShowForLaterStart();
    void ReleaseMemoFolder();

    // Each memo's place and the editor's zoom, kept in view.db (FMainView.cpp). KeepPlace records
    // where the current memo is shown, before another memo is shown or the program ends;
    // RestorePlace puts a memo just made current where it was left.
    void OpenViewStore(const QString& settingsFolder);
    void KeepPlacesOfListedMemos();
    void KeepPlace();
    void RestorePlace();
    void ApplyStoredZoom();
    void StoreView();
    void CloseViewStore();

    // Keys beyond the command table (FMainKeys.cpp): F2 renames, Delete in the list deletes, F6
    // moves the focus between the list and the editor, Ctrl+= / Ctrl++, Ctrl+- and Ctrl+0 zoom.
    void CreateKeys();
    void SwitchFocusBetweenListAndEditor();
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();

    // The read-only state shown where the eye is (FMainReadOnly.cpp): a lock beside the title with
    // the reason as its tooltip, and a hint at the first key typed into the read-only memo.
    QString ReadOnlyReason() const;
    void ShowReadOnlyState();
    void ShowReadOnlyHint();

    // Window layout and the command table (FMainLayout.cpp).
    void CreateControls();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void SelectIconFont();

    // Editing commands and the clipboard (FMainEdit.cpp).
    void JoinClipboardChain();
    void LeaveClipboardChain();
    void actUndoExecute();
    void actRedoExecute();
    void actCutExecute();
    void actCopyExecute();
    void actPasteExecute();
    void actDeleteTextExecute();
    void actSelectAllExecute();
    void actExitExecute();

    // Memo commands: new, information, rename, duplicate, delete, and the list's pop-up menu and
    // double clicks (FMainMemo.cpp).
    void ConnectMemoCommands();
    void actAddExecute();
    void actShowMemoInfoExecute();
    void actChangeTitleExecute();
    void actCopyMemoExecute();
    void actDeleteExecute();
    // The pop-up menu of the list; At is in the list's viewport, ByMouse false from the keyboard.
    void lsbTitleContextPopup(const QPoint& at, bool byMouse);
    // The memo information dialog made at program start, else one of the window's own.
    TfrmMemo& MemoDialog();
    void ShowAfterFailedReload();

    // Reordering memos by dragging their titles (FMainReorder.cpp).
    void ConnectReordering();
    void lsbTitleStartDrag();
    void lsbTitleDragOver(int row);
    void lsbTitleDragDrop(int row);
    void lsbTitleEndDrag();
    // Draws the drop marker at Row, or takes it away when it is drawn there; -1 does nothing.
    void DrawDropLine(int row);

    // The stored appearance, the visual style and the settings command (FMainSettings.cpp).
    void ApplyAppearance();
    void ChangeStyle();
    void actSettingsExecute();
    // Rows 1 to 20 of the preference mapping, in order; StyleName and the two stored-only values
    // are not the editor's.
    void ApplyToEditor(const TAppearance& appearance);
    // What the editor shows, in the terms of the stored values.
    TAppearance EditorAppearance() const;
    TColorSet EditorColors() const;
    // The stored font name is kept as given; the editor draws it where it is installed, else a
    // fixed-pitch Japanese font that is.
    void SetEditorFont(const QString& name, int size, TFontStyles style);
    void SetEditorTextColor(const QColor& color);
    void SetAutoIndent(bool value);
    void SetShowSpecialCharacter(bool value);

    // Import of text files (FMainImport.cpp).
    void actImportExecute();
    void ImportFiles(const QStringList& files);
    void InsertFileOnTop(const QString& fileName, bool stripExtension);
    void AcceptDroppedFiles(bool accept);
    bool TakesDrop(const QMimeData* data, const QPoint& at) const;

    // Find (FMainFind.cpp).
    void InitFind();
    // Prepares the editor's current engine with Pattern and Options, and marks all matches.
    void StartMatchMarking(const QString& pattern, TSynSearchOptions options);
    void MarkAllMatches();
    void RemoveFindMarks();
    void actFindExecute();
    void actFindNextExecute();
    void actFindPreviousExecute();
    void actRemoveFindMarkExecute();

    // Replace (FMainReplace.cpp).
    void CreateReplaceDialogs();
    TSynReplaceAction edtMainReplaceText(const QString& search, const QString& replacement, int line, int column);
    void actReplaceExecute();

    // The search across all memos (FMainSearchAll.cpp).
    void InitSearchAll();
    void actSearchAllExecute();
    void StartSearchAll();
    void ShowSearchAllResult(int id, int line, int charStart, int charEnd);
    void MarkSearchAllMatches(int line, int charStart);

    // Connections and memos.
    TSqlConnection dbMain;
    TSqlConnection dbSettings;
    TDocumentList FDocumentList;
    TDocument* FEditingDocument = nullptr;
    // False while the current memo's text could not be read: the editor shows no text of it, is
    // read-only, and nothing is written back under it.
    bool FEditingDocumentLoaded = false;
    // memo.db can be read but changes cannot be stored in it (FMainStart.cpp): every memo is shown
    // read-only, commands that change memos are refused, nothing is written back.
    bool FMemoStoreReadOnly = false;
    QMetaObject::Connection FClipboardConnection;
    bool FEnded = false;
    // The stored outer size, until the window manager's frame is known and taken off it.
    QSize FRestoredOuterSize;
    // The list row at which the drop marker is drawn, -1 when none is shown (FMainReorder.cpp).
    int FPassingIndex = -1;
    int FDropMarkerRow = -1; // the row of the marker drawn in the list, while one is drawn
    // The import running, if any (FMainImport.cpp); an import asked for meanwhile is refused.
    TImportProgress* FImportProgress = nullptr;

    // The side file is attached to dbMain: deleted memos go to the trash (FMainTrash.cpp).
    bool FHistoryOpen = false;
    // The journal of the changes not yet written back (FMainJournal.cpp); none while memo.db is
    // read-only or the side file is not open.
    std::unique_ptr<TEditJournal> FEditJournal;

    // The memo folder this program holds (FMainInstance.cpp), canonical; empty when none.
    std::unique_ptr<TExclusiveFileLock> FMemoFolderLock;
    QLocalServer* FInstanceServer = nullptr;
    QString FClaimedMemoFolder;

    // Find state and the search engines (FMainFind.cpp). FFindText and FFindEngine are set together.
    QString FFindText;
    TSynSearchOptions FFindOptions;
    TSynEditSearchCustom* FFindEngine = nullptr;
    bool FHighlighted = false;
    std::unique_ptr<TSynEditSearch> SynEditSearch;
    std::unique_ptr<TSynEditRegexSearch> SynEditRegexSearch;
    TfrmFindDialog* frmFindDialog = nullptr;
    bool FFindDialogPlaced = false;

    // Replace state (FMainReplace.cpp): 0 at the start of a pass, n questions asked in it, -1 after
    // "キャンセル", -2 after "すべてはい(&A)".
    std::int32_t FReplaceCount = 0;
    TfrmReplaceDialog* frmReplaceDialog = nullptr;
    TfrmReplaceConfirmDialog* frmReplaceConfirmDialog = nullptr;
    bool FReplaceDialogPlaced = false;

    // Places and zoom (FMainView.cpp).
    TViewStore FViewStore;

    // The read-only hint was given for the memo shown (FMainReadOnly.cpp).
    bool FReadOnlyHintGiven = false;

    // Controls.
    QToolBar* tlbMain = nullptr;
    QSplitter* Splitter1 = nullptr;
    TTitleListBox* lsbTitle = nullptr;
    QWidget* pnlEditor = nullptr;
    QWidget* pnlTitle = nullptr;
    QToolButton* btnEditTitle = nullptr;
    QLabel* lblTitle = nullptr;
    TLockMark* lblReadOnly = nullptr;
    THintBubble* lblHint = nullptr;
    TMemoEditor* edtMain = nullptr;
    TSynMarkdownLexer* SynMarkdownSyn = nullptr;
    QTimer* timAutoSave = nullptr;
    QMenu* pumTitle = nullptr;
    QMenu* pumEditor = nullptr;
    QString FIconFontName;
    TfrmSettings* frmSettings = nullptr;
    // The font name the editor was given, which may not be installed (FMainSettings.cpp).
    QString FEditorFontName;

    // The action list.
    QAction* actAdd = nullptr;
    QAction* actShowMemoInfo = nullptr;
    QAction* actChangeTitle = nullptr;
    QAction* actCopyMemo = nullptr;
    QAction* actDelete = nullptr;
    QAction* actTrash = nullptr;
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
    QAction* actSearchAll = nullptr;

    // The search across all memos (FMainSearchAll.cpp).
    QDockWidget* dckSearchAll = nullptr;
    TfrmSearchAll* frmSearchAll = nullptr;
    TSearchAllWorker* FSearchAllWorker = nullptr;
    // The last search started, for the marks of a chosen result.
    QString FSearchAllPattern;
    TSynSearchOptions FSearchAllOptions;
    bool FSearchAllRegex = false;
    bool FSearchAllSized = false;
};
