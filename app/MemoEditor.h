// SPDX-License-Identifier: MIT
// The memo editor: QScintilla with the fixed settings of the main window, and the operations the
// window uses in the editor's own terms. Text is UTF-16 (QString) and line breaks are CR LF;
// positions handed in or out (SelStart, SelLength) count UTF-16 code units, each line break two.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <utility>

class TMemoEditor : public QsciScintilla
{
    Q_OBJECT

public:
    explicit TMemoEditor(QWidget* parent);

    // The whole text, every character kept: U+0000 and a leading U+FEFF included.
    QString Text() const;
    // Replaces the whole text without recording an undo step; every character is kept.
    void SetText(const QString& value);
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
    int SelLength() const;
    bool SelAvail() const { return hasSelectedText(); }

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

signals:
    // Raised when a key or a mouse button is released in the editor.
    void KeyUp();
    void MouseUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UpdateLineNumberWidth();
    void HighlightBraces();
    bool CompletePair(QChar typed);
    bool SkipClosing(QChar typed);
    bool EnhancedHomeEnd(QKeyEvent* event);

    bool FShowLineNumbers = false;
    QColor FSelectionColor;
    QString FBrackets = QStringLiteral("<>()[]{}");
    std::pair<long, long> FHighlightedBraces{-1, -1};
};
