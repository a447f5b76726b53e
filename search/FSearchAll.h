// SPDX-License-Identifier: MIT
// The panel of the search across all memos: a search field with the three options of find, and
// the list of results, memo by memo in the title list's order, each with its matching lines.
#pragma once

#include "search/MemoSearch.h"

#include <QAbstractItemModel>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeView;

// The results as a tree: one row per memo (ordered by its place in the title list), under it one
// row per kept line and, when lines were left out, one row saying how many.
class TSearchAllModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Roles of a line row: the line number (0 for the title), the matches as a list of
    // (CharStart, CharEnd) pairs over the shown text (a long line is shown cut), the first match
    // as such a pair over the whole line, and the memo's id (on every row).
    enum TRole { LineRole = Qt::UserRole + 1, MatchesRole, FirstMatchRole, IdRole, KindRole };
    enum class TKind { Memo, Line, More };

    explicit TSearchAllModel(QObject* parent) : QAbstractItemModel(parent) {}

    void Clear();
    // Inserts each memo at its place by Row.
    void Add(std::vector<TMemoHits> hits);
    int MemoCount() const { return int(FMemos.size()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct TShownLine
    {
        int Line;
        QString Text;
        TLineMatches Matches; // 1-based columns of the shown text
    };
    struct TMemo
    {
        TMemoHits Hits;
        std::vector<TShownLine> Shown;
    };
    int ChildCount(const TMemo& memo) const;
    int RowOfMemo(const TMemo* memo) const;

    std::vector<std::unique_ptr<TMemo>> FMemos;
};

// A widget, not a window: the main window docks it beside the editor, so it never covers it.
class TfrmSearchAll : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSearchAll(QWidget* parent);

    QString SearchText() const;
    bool MatchWholeWord() const;
    bool MatchCase() const;
    bool RegularExpression() const;

    // Puts the focus in the search field with its text selected.
    void FocusSearchField();
    // A new search begins: the old results go; Error (an invalid pattern) is shown under the field.
    void BeginResults(const QString& error = QString());
    void AddResults(std::vector<TMemoHits> hits);
    void EndResults(const TSearchAllSummary& summary, const QString& error);

    TSearchAllModel* Model() const { return FModel; }

signals:
    // The text or an option changed: whatever search is running is stale.
    void SearchChanged();
    // The user stopped typing (or changed an option): search now.
    void SearchRequested();
    // A result was chosen: the memo, the line (0: the title) and the match in it (1-based
    // columns; 0 and 0 when the row is the memo itself).
    void ResultChosen(int id, int line, int charStart, int charEnd);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChangeSearch();
    void ChooseResult(const QModelIndex& index);
    QModelIndex FirstTextLine(const QModelIndex& memo) const;
    void ShowSummary(const QString& text);

    QLineEdit* edtSearch = nullptr;
    QLabel* lblError = nullptr;
    QCheckBox* ckbMatchWholeWord = nullptr;
    QCheckBox* ckbMatchCase = nullptr;
    QCheckBox* ckbRegularExpression = nullptr;
    QTreeView* tvwResults = nullptr;
    QLabel* lblSummary = nullptr;
    QTimer* timPause = nullptr;
    TSearchAllModel* FModel = nullptr;
    int FMatchCount = 0;
};
