// SPDX-License-Identifier: MIT
// The memo editor: QScintilla with the fixed settings of the main window, and the operations the
// window uses in the editor's own terms. Text is UTF-16 (QString) and line breaks are CR LF;
// positions handed in or out (SelStart, SelLength) count UTF-16 code units, each line break two.
#pragma once

#include "search/SynEditSearchCustom.h"
#include "search/TextSearch.h"
#include "storage/MViewStore.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QUuid>

#include <functional>
#include <map>
#include <utility>
#include <vector>

// The answer to a replace prompt.
enum TSynReplaceAction : int { raCancel, raSkip, raReplace, raReplaceAll };

// How an indicator kind is drawn. Colours carry their alpha; a fully transparent foreground draws
// no outline.
enum class TSynIndicatorStyle { sisRectangle, sisFilledRectangle, sisRoundedFilledRectangle };
struct TSynIndicatorSpec
{
    TSynIndicatorStyle Style = TSynIndicatorStyle::sisRoundedFilledRectangle;
    QColor Foreground;
    QColor Background;
};

// One mark on a line: 1-based columns in UTF-16 units, CharEnd after the last character.
struct TSynIndicator
{
    QUuid Id;
    int CharStart = 0;
    int CharEnd = 0;
};

// A mark as it lies in the editor: its 1-based line and columns.
struct TSynIndicatorRange
{
    int Line = 0;
    int CharStart = 0;
    int CharEnd = 0;
    friend bool operator==(const TSynIndicatorRange&, const TSynIndicatorRange&) = default;
};

class TMemoEditor : public QsciScintilla
{
    Q_OBJECT

public:
    explicit TMemoEditor(QWidget* parent);

    // The whole text, every character kept: U+0000 and a leading U+FEFF included.
    QString Text() const;
    // Replaces the whole text without recording an undo step; every character is kept.
    void SetText(const QString& value);
    // The same in the editor's own form, UTF-8, without converting: the way a memo is loaded and
    // written back. SetTextUtf8 takes well-formed UTF-8 only.
    QByteArray TextUtf8() const;
    void SetTextUtf8(QByteArrayView bytes);
    // The length of the whole text in the editor's UTF-8 bytes.
    std::size_t ByteLength() const;
    // Like SetTextUtf8, but a text of over a megabyte is put in up to a line break past its first
    // screens only; the rest follows at LoadRestOfText, done right after the editor's next paint,
    // before the first key, click or other input reaches the program, and before the text is read
    // or searched through the editor's own operations. The way a memo is shown: its first screen
    // is on the display without waiting for the rest of a memo of megabytes.
    void SetTextUtf8FirstScreens(const QByteArray& bytes);
    bool HasRestOfText() const { return !RestOfText().isEmpty(); }
    void LoadRestOfText() const;
    bool Modified() const { return isModified(); }
    void SetModified(bool value) { setModified(value); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    void ClearUndo();
    bool CanUndo() const { return isUndoAvailable(); }
    bool CanRedo() const { return isRedoAvailable(); }
    void Undo() { undo(); }
    void Redo() { redo(); }
    void CutToClipboard() { cut(); }
    void CopyToClipboard() { copy(); }
    void PasteFromClipboard() { paste(); }
    void SelectAll() { selectAll(true); }
    // Replaces the selection with Value (inserts at the caret when nothing is selected).
    void SetSelText(const QString& value);
    int SelStart() const;
    // Moves the caret to Value (UTF-16 units from the start, a line break counting two), nothing selected.
    void SetSelStart(int value);
    int SelLength() const;
    QString SelText() const { return selectedText(); }
    bool SelAvail() const { return hasSelectedText(); }

    // Where the caret, the selection and the first line on screen are, in lines and UTF-16 columns.
    TMemoPlace Place() const;
    // Puts them back; a place that no longer fits the text (changed since) gives the nearest valid
    // one: the end of a line that became shorter, the end of the text that has fewer lines.
    void SetPlace(const TMemoPlace& place);
    // Points added to every font size (Ctrl+wheel changes it too).
    int Zoom() const;
    void SetZoom(int value);

    // Line numbers in the gutter, with a width that fits the line count.
    void SetShowLineNumbers(bool value);
    bool ShowLineNumbers() const { return FShowLineNumbers; }
    // The colours of the gutter's line numbers and background, and the selection's background.
    void SetLineNumberColor(const QColor& color) { setMarginsForegroundColor(color); }
    QColor LineNumberColor() const;
    void SetLineNumberBackgroundColor(const QColor& color) { setMarginsBackgroundColor(color); }
    QColor LineNumberBackgroundColor() const;
    void SetSelectionColor(const QColor& color);
    QColor SelectionColor() const { return FSelectionColor; }
    // The bracket pairs whose partner is highlighted when the caret stands beside one.
    void SetBrackets(const QString& pairs) { FBrackets = pairs; }
    const QString& Brackets() const { return FBrackets; }
    // The editor positions of the highlighted bracket and its partner; -1 for none.
    std::pair<long, long> HighlightedBraces() const { return FHighlightedBraces; }

    // Searching and replacing (MemoEditorSearch.cpp), the way the memo window relies on.
    // The engine SearchReplace uses; not owned.
    TSynEditSearchCustom* SearchEngine() const { return FSearchEngine; }
    void SetSearchEngine(TSynEditSearchCustom* engine) { FSearchEngine = engine; }
    // Without ssoReplace: selects the first match after the caret (ssoBackwards: the last before
    // it), caret at its end (start), scrolls it into view and returns 1; 0 and nothing changed
    // when there is none. With ssoReplace: replaces the first match after the caret, or with
    // ssoReplaceAll every match from the caret to the end, asking OnReplaceText before each when
    // ssoPrompt is set; returns the number replaced. Matches are those of each whole line.
    // An answer raReplaceAll ends the questions with its match selected, not yet replaced: the
    // next SearchReplace with ssoReplaceAll and without ssoPrompt, the pass a replace run makes
    // at once, replaces it with every other match of its range; such a pass builds its text in
    // one pass over the memo and changes the editor once. Its caret goes after its last
    // replacement of a match before the one answered raReplaceAll, else after its last.
    // Text that SearchReplace inserted since the last ForgetReplacedText is never matched again
    // (a pass without questions leaves what it inserted unmarked: it ends a replace run).
    // Throws ESearchError from the engine, ESearchLimitError when the run's budget is spent and
    // ESearchCancelled when the run is cancelled; what was replaced before stays replaced.
    int SearchReplace(const QString& search, const QString& replacement, TSynSearchOptions options);
    // Called by SearchReplace for each match when ssoPrompt is set, the match selected; Line and
    // Column are 1-based.
    std::function<TSynReplaceAction(const QString& search, const QString& replacement, int line, int column)>
        OnReplaceText;
    void ForgetReplacedText();
    // The number of replacements SearchReplace made since the last ForgetReplacedText.
    int ReplacedSinceForget() const { return FReplacedSinceForget; }
    // Calls Visit for each line (0-based index, text without its line break), first to last.
    void ForEachLine(const std::function<void(int index, std::u16string_view text)>& visit) const;
    // Marks every match that Engine (its pattern and options as set) finds in the whole text with
    // the marks of kind Id, as AddIndicator would one by one. The matches are all found before
    // the first mark is added. Throws as SearchReplace does; no mark is added then.
    void MarkAll(TSynEditSearchCustom& engine, const QUuid& id);

    // How a search through the whole text runs (SearchReplace, MarkAll): Work reads the text and
    // touches nothing else of the editor; Run bounds it; Replacing says whether it is part of a
    // replace. The memo window runs it on a thread of its own while it goes on painting; left
    // empty, it runs at once on the calling thread. It throws what Work throws.
    std::function<void(TSearchRun& run, bool replacing, const std::function<void()>& work)> RunSearchWork;
    // The run that bounds every search and replace until it is set to null again (not owned), so
    // that a command searching several times has one budget; without one, each SearchReplace and
    // MarkAll has a run of its own with the budget for the text's length.
    void SetSearchRun(TSearchRun* run) { FSearchRun = run; }
    int LineCount() const;

    // Marks over ranges of text, drawn by their kind's look (MemoEditorSearch.cpp).
    void RegisterIndicatorSpec(const QUuid& id, const TSynIndicatorSpec& look);
    // Adds a mark on 1-based Line. Marks added one after another on a line are fastest in order.
    void AddIndicator(int line, const TSynIndicator& indicator, bool repaint);
    // Removes the marks of kind Id from 1-based Line, or from all lines when Line is -1.
    void ClearIndicators(const QUuid& id, bool repaint, int line = -1);
    // The marks of kind Id, in order (adjacent marks stay apart; empty ones are not kept).
    std::vector<TSynIndicatorRange> IndicatorRanges(const QUuid& id) const;

signals:
    // Raised when a key or a mouse button is released in the editor.
    void KeyUp();
    void MouseUp();
    // A key that would change the text was pressed while the editor is read-only.
    void ReadOnlyKeyTyped();
    // The zoom changed, by the user or by SetZoom.
    void ZoomChanged(int zoom);
    // A change of the text by typing, a command or a replace: Bytes inserted at Position, or
    // Length bytes removed there (positions in bytes of the UTF-8 text). A whole text put in by
    // SetText, SetTextUtf8 or the loading of a large text's rest is no such change.
    void TextInserted(long position, QByteArrayView bytes);
    void TextRemoved(long position, long length);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UseLargeTextSettings();
    void ReplaceAllQuietly(QByteArrayView bytes);
    void ReserveRoom(qsizetype length) const;
    bool AppendQuietly(QByteArrayView bytes) const;
    bool WithoutChangeNotices(const std::function<void()>& change) const;
    void TellChange(int type, long position, long length, long linesAdded) const;
    void TellEdit(long position, int type, const char* text, long length);
    QByteArrayView RestOfText() const;
    void DropRestOfText();
    void UpdateLineNumberWidth();
    void UpdateLineNumberWidth(long lineCount);
    void HighlightBraces();
    bool CompletePair(QChar typed);
    bool SkipClosing(QChar typed);
    bool EnhancedHomeEnd(QKeyEvent* event);
    bool ContinueList(const QKeyEvent* event);
    bool InFencedBlock(long line) const;
    long PositionAt(int line, int column) const;
    int ColumnOf(long position) const;

    void UseUtf16Index() const;
    long PositionOfOffset(int offset) const;
    int OffsetOfPosition(long position) const;
    int IndicatorNumber(const QUuid& id) const;

    // Searching (MemoEditorSearch.cpp): Work on the whole text with Engine, through RunSearchWork.
    void SearchWholeText(TSynEditSearchCustom& engine, bool replacing, const std::function<void(TTextSearch&)>& work);
    int SearchFrom(TSynEditSearchCustom& engine, long caret, bool backwards);
    int ReplaceRest(TSynEditSearchCustom& engine, const QString& replacement, long caret);
    int ReplaceAsking(TSynEditSearchCustom& engine, const QString& search, const QString& replacement, long caret,
                      TSynSearchOptions options);
    // The text replace passes inserted since the last ForgetReplacedText, in order.
    std::vector<TByteSpan> ReplacedSpans() const;
    void SelectMatch(long anchor, long position);

    // The editor keeps the index of UTF-16 positions (UseUtf16Index).
    mutable bool FUtf16Index = false;
    TSynEditSearchCustom* FSearchEngine = nullptr;
    TSearchRun* FSearchRun = nullptr;
    int FReplacedSinceForget = 0;
    // Where the match answered raReplaceAll begins, until the pass without questions; -1 when none.
    long FReplaceAllFrom = -1;
    // An empty match found by the last search, which the next search in its direction steps over;
    // -1 when none. Setting SelStart forgets it, so a wrap-around finds it again.
    long FLastEmptyMatch = -1;
    std::map<QUuid, int> FIndicatorNumbers;
    // Where AddIndicator left off: line (its start and length in bytes), UTF-16 column and byte
    // position in it, so marks added in order along a line cost their distance only. Any change
    // of the text or of the marks forgets it.
    long FMarkLine = -1;
    long FMarkLineStart = 0;
    long FMarkLineLength = 0;
    long FMarkColumn = 0;
    long FMarkPosition = 0;
    int FMarkValue = 1;
    int FMarkIndicator = -1;

    // The text SetTextUtf8FirstScreens was given (shared, not copied) while its part from
    // FRestOffset on is not yet in the editor; and what waits for the first input to load it.
    mutable QByteArray FRestOfText;
    qsizetype FRestOffset = 0;
    mutable QObject* FRestLoader = nullptr;
    // Above 0 while a whole text is put in or a large text's rest appended: no edit is told.
    mutable int FQuietChanges = 0;

    bool FShowLineNumbers = false;
    QColor FSelectionColor;
    QString FBrackets = QStringLiteral("<>()[]{}");
    std::pair<long, long> FHighlightedBraces{-1, -1};
};
