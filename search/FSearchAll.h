// SPDX-License-Identifier: MIT
// The panel of the search across all memos: a search field with the three options of find, and
// the list of results, memo by memo in the title list's order, each with its matching lines.
#pragma once

#include "search/MemoSearch.h"

#include <QAbstractListModel>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;

// The results as one list: for each memo (ordered by its place in the title list) a row with its
// title and match count, then one row per kept line and, when lines were left out, one row saying
// how many. Memos come in batches; a batch is inserted in as few runs of rows as the places of its
// memos allow, and the view needs no persistent index per row.
class TSearchAllModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Roles of a line row: the line number (0 for the title), the matches as a list of
    // (CharStart, CharEnd) pairs over the shown text (a long line is shown cut), the first match
    // as such a pair over the whole line, and the memo's id (on every row).
    enum TRole { LineRole = Qt::UserRole + 1, MatchesRole, FirstMatchRole, IdRole, KindRole };
    enum class TKind { Memo, Line, More };

    explicit TSearchAllModel(QObject* parent) : QAbstractListModel(parent) {}

    void Clear();
    // Inserts each memo at its place by Row.
    void Add(std::vector<TMemoHits> hits);
    int MemoCount() const { return int(FMemos.size()); }
    // The row of the title of memo Memo (0-based, in the list's order).
    int MemoRow(int memo) const { return FFirstRows[std::size_t(memo)]; }
    // The memo (0-based) that row Row belongs to.
    int MemoOfRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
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
        // The memo's rows: its title, its kept lines, and one for the lines left out.
        int Rows() const { return 1 + int(Shown.size()) + (Hits.LineCount > int(Shown.size()) ? 1 : 0); }
    };
    static std::unique_ptr<TMemo> MakeMemo(TMemoHits&& hits);
    void CountRows();

    std::vector<std::unique_ptr<TMemo>> FMemos;
    // The first row of each memo, and the number of rows after the last.
    std::vector<int> FFirstRows{0};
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
    QModelIndex FirstTextLine(int memo) const;
    void ShowSummary(const QString& text);

    QLineEdit* edtSearch = nullptr;
    QLabel* lblError = nullptr;
    QCheckBox* ckbMatchWholeWord = nullptr;
    QCheckBox* ckbMatchCase = nullptr;
    QCheckBox* ckbRegularExpression = nullptr;
    QListView* lsbResults = nullptr;
    QLabel* lblSummary = nullptr;
    QTimer* timPause = nullptr;
    TSearchAllModel* FModel = nullptr;
    int FMatchCount = 0;
};
