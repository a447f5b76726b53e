// SPDX-License-Identifier: MIT
#include "search/FSearchAll.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pause after the last keystroke before the search starts.
constexpr int TypingPauseMs = 60;
// A long line is shown from a little before its first match, and only so far.
constexpr int ContextBeforeMatch = 30;
// With ContextBeforeMatch, this cuts a long line. Take a 1000-character line whose first match
// starts at column 100: the shown text starts at index 69 (99 − 30), takes 300 characters and is
// prefixed by an ellipsis.
constexpr int ShownLineChars = 300;
// How far a memo's lines stand in from its title.
constexpr int LineIndent = 20;

// The emphasis of a match: the colour of the find marks, stronger, under bold text.
const QColor MatchBackground(255, 120, 138, 110);

// A row of the result list: a memo's title with its count, or a line with its number and its text,
// the matches emphasised.
class TResultDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Memo rows are painted by the base delegate as they are. "More" rows are painted that way
    // too, but indented. Line rows get the styled background with no text, then a faded line
    // number, then the text laid out with its matches emphasised.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto kind = TSearchAllModel::TKind(index.data(TSearchAllModel::KindRole).toInt());
        if (kind == TSearchAllModel::TKind::Memo) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // A memo's lines stand indented under its title.
        QStyleOptionViewItem indented = option;
        // Only the left edge moves, so the selection highlight of a line row starts at the indent,
        // not at the view's edge.
        indented.rect.adjust(LineIndent, 0, 0, 0);
        if (kind == TSearchAllModel::TKind::More) {
            QStyledItemDelegate::paint(painter, indented, index);
            return;
        }
        QStyleOptionViewItem base = indented;
        // initStyleOption fills base.text from DisplayRole. The text is taken out and cleared so
        // drawControl paints only the background, selection and focus, and the delegate draws the
        // text itself.
        initStyleOption(&base, index);
        const QString text = base.text;
        base.text.clear();
        QStyle* style = base.widget ? base.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, base.widget);

        const int line = index.data(TSearchAllModel::LineRole).toInt();
        const QString number = line == 0 ? QStringLiteral("タイトル") : QString::number(line);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &base, base.widget).adjusted(2, 0, -2, 0);
        const QFontMetrics metrics(base.font);
        // The number column is as wide as the wider of five digits and the title label, plus an
        // 8-pixel gap. The number is right-aligned in the width without the gap.
        const int numberWidth = qMax(metrics.horizontalAdvance(QStringLiteral("00000")),
                                     metrics.horizontalAdvance(QStringLiteral("タイトル"))) + 8;
        painter->save();
        const bool selected = base.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = base.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        QColor numberColour = base.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        // The number keeps the text's colour (highlighted when selected) at 55% opacity, so it
        // reads as secondary to the line.
        numberColour.setAlphaF(0.55f);
        painter->setPen(numberColour);
        painter->setFont(base.font);
        painter->drawText(QRect(area.left(), area.top(), numberWidth - 8, area.height()), Qt::AlignRight | Qt::AlignVCenter, number);

        QTextLayout layout(text, base.font);
        QList<QTextLayout::FormatRange> formats;
        const QVariantList matches = index.data(TSearchAllModel::MatchesRole).toList();
        // MatchesRole is a flat list of start, end pairs. The i + 1 bound skips a trailing
        // unpaired value.
        for (qsizetype i = 0; i + 1 < matches.size(); i += 2) {
            QTextLayout::FormatRange range;
            // Match columns are 1-based with an exclusive end, while QTextLayout is 0-based.
            // CharStart 3 and CharEnd 6 become start 2 and length 3.
            range.start = matches[i].toInt() - 1;
            range.length = matches[i + 1].toInt() - matches[i].toInt();
            range.format.setBackground(MatchBackground);
            range.format.setFontWeight(QFont::Bold);
            formats.append(range);
        }
        layout.setFormats(formats);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        // A very wide line keeps the text on one unwrapped line. The clip rect set below cuts it
        // at the cell's right edge.
        textLine.setLineWidth(1e6);
        layout.endLayout();
        const QRect textArea = area.adjusted(numberWidth, 0, 0, 0);
        painter->setClipRect(textArea);
        painter->setPen(base.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // The single text line is centred vertically in the cell.
        const qreal top = textArea.top() + (textArea.height() - textLine.height()) / 2;
        layout.draw(painter, QPointF(textArea.left(), top));
        painter->restore();
    }
};

} // namespace

void TSearchAllModel::Clear()
{
    beginResetModel();
    FMemos.clear();
    // FFirstRows must keep at least one entry, because rowCount and data read its last element as
    // the total row count.
    FFirstRows.assign(1, 0);
    endResetModel();
}

std::unique_ptr<TSearchAllModel::TMemo> TSearchAllModel::MakeMemo(TMemoHits&& hits)
{
    auto memo = std::make_unique<TMemo>();
    for (const TLineHit& hit : hits.Lines) {
        // A long line is cut to a window around its first match; the matches move with it.
        TShownLine shown{hit.Line, hit.Text, hit.Matches};
        // A line without matches counts as matching at column 1, so it is never shifted.
        const int first = hit.Matches.empty() ? 1 : hit.Matches.front().CharStart;
        // The cut only happens when the text is longer than ShownLineChars. A match within the
        // first 31 columns keeps offset 0, so the line is shown from its start.
        const int offset = first - 1 > ContextBeforeMatch && hit.Text.size() > ShownLineChars ? first - 1 - ContextBeforeMatch : 0;
        if (offset > 0 || hit.Text.size() > ShownLineChars) {
            shown.Text = (offset > 0 ? QStringLiteral("…") : QString()) + hit.Text.mid(offset, ShownLineChars);
            // After the ellipsis, text index offset lands at column 2. In the example, column 100
            // becomes 100 + (1 − 69) = 32.
            const int shift = offset > 0 ? 1 - offset : 0;
            shown.Matches.clear();
            for (TLineMatch match : hit.Matches) {
                match.CharStart += shift;
                // Ends are clamped to one past the shown text. A match that starts before the
                // window, or entirely after it (column 500 becomes 432 against an end of 302),
                // fails the test below and is dropped.
                match.CharEnd = std::min(match.CharEnd + shift, int(shown.Text.size()) + 1);
                if (match.CharStart >= 1 && match.CharStart < match.CharEnd)
                    shown.Matches.push_back(match);
            }
        }
        // Tabs become single spaces only after the columns are computed. Since the replacement is
        // one for one, the match columns stay valid.
        shown.Text.replace(u'\t', u' ');
        memo->Shown.push_back(std::move(shown));
    }
    // The hits are moved only after the loop, which reads hits.Lines by reference.
    memo->Hits = std::move(hits);
    return memo;
}

// FFirstRows becomes prefix sums with one more entry than there are memos. Memos of 3, 1 and 4
// rows give {0, 3, 4, 8}, the last entry being the total.
void TSearchAllModel::CountRows()
{
    FFirstRows.resize(FMemos.size() + 1);
    int row = 0;
    for (std::size_t i = 0; i < FMemos.size(); ++i) {
        FFirstRows[i] = row;
        row += FMemos[i]->Rows();
    }
    FFirstRows[FMemos.size()] = row;
}

void TSearchAllModel::Add(std::vector<TMemoHits> hits)
{
    // placeOf's lower_bound needs FMemos ordered by Row. Inserting each batch sorted, at
    // lower-bound places, keeps that order. A memo whose Row equals a listed one goes before it.
    std::stable_sort(hits.begin(), hits.end(), [](const TMemoHits& a, const TMemoHits& b) { return a.Row < b.Row; });
    const auto placeOf = [this](int row) {
        return std::lower_bound(FMemos.begin(), FMemos.end(), row,
                                [](const std::unique_ptr<TMemo>& m, int r) { return m->Hits.Row < r; }) - FMemos.begin();
    };
    // The memos that go between the same two memos already listed are inserted as one run of rows.
    for (std::size_t first = 0; first < hits.size();) {
        // Places are recomputed after each run is inserted. Listed Rows 2 and 9 with a batch of 1,
        // 5, 7 and 12 give three runs: {1}, {5, 7} and {12}.
        const auto place = placeOf(hits[first].Row);
        std::size_t last = first + 1;
        while (last < hits.size() && placeOf(hits[last].Row) == place)
            ++last;
        std::vector<std::unique_ptr<TMemo>> run;
        int rows = 0;
        for (std::size_t i = first; i < last; ++i) {
            run.push_back(MakeMemo(std::move(hits[i])));
            rows += run.back()->Rows();
        }
        // Place may equal the memo count; FFirstRows's last entry then makes the run an append.
        // Every memo has at least one row, so the range is never empty.
        const int at = FFirstRows[std::size_t(place)];
        beginInsertRows(QModelIndex(), at, at + rows - 1);
        FMemos.insert(FMemos.begin() + place, std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
        // The row starts are recomputed before endInsertRows, so views that query the new rows see
        // consistent data.
        CountRows();
        endInsertRows();
        first = last;
    }
}

int TSearchAllModel::MemoOfRow(int row) const
{
    // The last entry is left out of the search. With {0, 3, 4, 8}, row 3 finds memo 1 and row 7
    // finds memo 2. With no memos the result is −1, so callers must check the row count first.
    return int(std::upper_bound(FFirstRows.begin(), FFirstRows.end() - 1, row) - FFirstRows.begin()) - 1;
}

int TSearchAllModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FFirstRows.back();
}

QVariant TSearchAllModel::data(const QModelIndex& index, int role) const
{
    // Rows past the total return nothing. This also keeps MemoOfRow from being used on an empty
    // model.
    if (!index.isValid() || index.row() >= FFirstRows.back())
        return {};
    const int memoIndex = MemoOfRow(index.row());
    const TMemo& memo = *FMemos[std::size_t(memoIndex)];
    // Offset 0 is the title row, offsets 1 to Shown.size() are line rows, and the one beyond is
    // the "More" row.
    const int offset = index.row() - FFirstRows[std::size_t(memoIndex)];
    if (offset == 0) {
        switch (role) {
        case Qt::DisplayRole: return QStringLiteral("%1  (%2)").arg(memo.Hits.Title).arg(memo.Hits.MatchCount);
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        case IdRole: return memo.Hits.Id;
        case KindRole: return int(TKind::Memo);
        // The title row's line is that of the memo's first shown line, or 0 when it has none.
        case LineRole: return memo.Shown.empty() ? 0 : memo.Shown.front().Line;
        default: return {};
        }
    }
    const int row = offset - 1;
    if (row >= int(memo.Shown.size())) {
        switch (role) {
        case Qt::DisplayRole:
            // The count is the memo's matching lines minus those kept as rows.
            return QStringLiteral("ほかに %1 行").arg(memo.Hits.LineCount - int(memo.Shown.size()));
        case IdRole: return memo.Hits.Id;
        case KindRole: return int(TKind::More);
        default: return {};
        }
    }
    const TShownLine& shown = memo.Shown[size_t(row)];
    switch (role) {
    case Qt::DisplayRole: return shown.Text;
    case IdRole: return memo.Hits.Id;
    case KindRole: return int(TKind::Line);
    case LineRole: return shown.Line;
    case FirstMatchRole: {
        // This reads Hits.Lines, not Shown, so the pair is in whole-line columns even when the row
        // is cut. MakeMemo builds Shown one entry per Hits.Lines entry, so the indices correspond.
        const TLineMatches& matches = memo.Hits.Lines[size_t(row)].Matches;
        return matches.empty() ? QVariantList{0, 0} : QVariantList{matches.front().CharStart, matches.front().CharEnd};
    }
    case MatchesRole: {
        QVariantList pairs;
        for (const TLineMatch& match : shown.Matches)
            pairs << match.CharStart << match.CharEnd;
        return pairs;
    }
    default: return {};
    }
}

TfrmSearchAll::TfrmSearchAll(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSearchAll"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);

    auto* fieldRow = new QHBoxLayout;
    auto* lblSearch = new QLabel(QStringLiteral("検索する文字列(&N)"), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setClearButtonEnabled(true);
    lblSearch->setBuddy(edtSearch);
    fieldRow->addWidget(lblSearch);
    fieldRow->addWidget(edtSearch, 1);
    layout->addLayout(fieldRow);

    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    // The error text comes from the user's pattern, so it is kept plain rather than read as rich
    // text.
    lblError->setTextFormat(Qt::PlainText);
    lblError->setWordWrap(true);
    QPalette errorPalette = lblError->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    lblError->setPalette(errorPalette);
    lblError->hide();
    layout->addWidget(lblError);

    auto* optionRow = new QHBoxLayout;
    ckbMatchWholeWord = new QCheckBox(QStringLiteral("単語単位で探す(&W)"), this);
    ckbMatchWholeWord->setObjectName(QStringLiteral("ckbMatchWholeWord"));
    ckbMatchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
    ckbMatchCase->setObjectName(QStringLiteral("ckbMatchCase"));
    ckbRegularExpression = new QCheckBox(QStringLiteral("正規表現(&R)"), this);
    ckbRegularExpression->setObjectName(QStringLiteral("ckbRegularExpression"));
    optionRow->addWidget(ckbMatchWholeWord);
    optionRow->addWidget(ckbMatchCase);
    optionRow->addWidget(ckbRegularExpression);
    optionRow->addStretch(1);
    layout->addLayout(optionRow);

    FModel = new TSearchAllModel(this);
    lsbResults = new QListView(this);
    lsbResults->setObjectName(QStringLiteral("lsbResults"));
    lsbResults->setModel(FModel);
    // Every row is a single line of the same font height, so the view can size rows from one item.
    lsbResults->setUniformItemSizes(true);
    lsbResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsbResults->setTextElideMode(Qt::ElideRight);
    lsbResults->setItemDelegate(new TResultDelegate(lsbResults));
    layout->addWidget(lsbResults, 1);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    layout->addWidget(lblSummary);

    timPause = new QTimer(this);
    timPause->setObjectName(QStringLiteral("timPause"));
    // A single-shot timer that restarts on each keystroke fires SearchRequested only after typing
    // pauses for TypingPauseMs.
    timPause->setSingleShot(true);
    timPause->setInterval(TypingPauseMs);

    setTabOrder(edtSearch, ckbMatchWholeWord);
    setTabOrder(ckbMatchWholeWord, ckbMatchCase);
    setTabOrder(ckbMatchCase, ckbRegularExpression);
    setTabOrder(ckbRegularExpression, lsbResults);

    connect(edtSearch, &QLineEdit::textChanged, this, [this] { ChangeSearch(); });
    for (QCheckBox* box : {ckbMatchWholeWord, ckbMatchCase, ckbRegularExpression})
        connect(box, &QCheckBox::toggled, this, [this] {
            ChangeSearch();
            // ChangeSearch has just started the timer. Stopping it prevents a second
            // SearchRequested after this immediate one.
            timPause->stop();
            emit SearchRequested();
        });
    // As in the find dialog, whole word means nothing to a regular expression: greyed, kept.
    connect(ckbRegularExpression, &QCheckBox::toggled, this, [this](bool on) { ckbMatchWholeWord->setEnabled(!on); });
    connect(timPause, &QTimer::timeout, this, [this] { emit SearchRequested(); });
    connect(lsbResults, &QListView::activated, this, [this](const QModelIndex& index) { ChooseResult(index); });
    // The filter lets Down, Return and Enter in the field reach the results.
    edtSearch->installEventFilter(this);
}

QString TfrmSearchAll::SearchText() const
{
    return edtSearch->text();
}

bool TfrmSearchAll::MatchWholeWord() const
{
    return ckbMatchWholeWord->isChecked();
}

bool TfrmSearchAll::MatchCase() const
{
    return ckbMatchCase->isChecked();
}

bool TfrmSearchAll::RegularExpression() const
{
    return ckbRegularExpression->isChecked();
}

void TfrmSearchAll::FocusSearchField()
{
    edtSearch->setFocus(Qt::ShortcutFocusReason);
    edtSearch->selectAll();
}

void TfrmSearchAll::ChangeSearch()
{
    // start() on a running timer restarts it, so the pause is counted from the last change.
    timPause->start();
    emit SearchChanged();
}

void TfrmSearchAll::BeginResults(const QString& error)
{
    FModel->Clear();
    FMatchCount = 0;
    lblError->setText(error);
    lblError->setVisible(!error.isEmpty());
    // "Searching" is shown only for a valid, non-empty search. An error or empty text leaves the
    // summary blank.
    ShowSummary(error.isEmpty() && !SearchText().isEmpty() ? QStringLiteral("検索しています...") : QString());
}

void TfrmSearchAll::AddResults(std::vector<TMemoHits> hits)
{
    // The counts are summed before the hits are moved into the model. FMatchCount runs from the
    // last BeginResults.
    for (const TMemoHits& memo : hits)
        FMatchCount += memo.MatchCount;
    FModel->Add(std::move(hits));
    ShowSummary(QStringLiteral("検索しています... %1 件の一致（%2 個のメモ）").arg(FMatchCount).arg(FModel->MemoCount()));
}

void TfrmSearchAll::EndResults(const TSearchAllSummary& summary, const QString& error)
{
    // The final counts come from the summary passed in, not from FMatchCount. "Not found" is shown
    // only when nothing matched and there is no error.
    QString text = summary.MatchCount == 0 && error.isEmpty()
                       ? QStringLiteral("見つかりませんでした。")
                       : QStringLiteral("%1 件の一致（%2 個のメモ）").arg(summary.MatchCount).arg(summary.MemoCount);
    if (summary.End == TScanEnd::Abandoned)
        text += QStringLiteral("　正規表現の照合が上限に達したため、検索を途中で止めました。");
    // An empty error leaves the label as BeginResults set it.
    if (!error.isEmpty()) {
        lblError->setText(error);
        lblError->show();
    }
    ShowSummary(text);
}

void TfrmSearchAll::ShowSummary(const QString& text)
{
    lblSummary->setText(text);
}

void TfrmSearchAll::ChooseResult(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const auto kind = TSearchAllModel::TKind(index.data(TSearchAllModel::KindRole).toInt());
    // A memo's row or its row of lines left out stands for the memo's first line.
    const QModelIndex line = kind == TSearchAllModel::TKind::Line ? index : FirstTextLine(FModel->MemoOfRow(index.row()));
    // The id is read from the row chosen, since every row kind carries IdRole.
    const int id = index.data(TSearchAllModel::IdRole).toInt();
    // The match chosen is the line's first.
    const QVariantList match = line.data(TSearchAllModel::FirstMatchRole).toList();
    const int number = line.data(TSearchAllModel::LineRole).toInt();
    // When FirstTextLine falls back to the memo's own row, FirstMatchRole is empty. Both columns
    // then come out 0, and the line is the title row's LineRole.
    emit ResultChosen(id, number, match.value(0).toInt(), match.value(1).toInt());
}

// The memo's first line of text with a match, else its title's line, else the memo's own row.
QModelIndex TfrmSearchAll::FirstTextLine(int memo) const
{
    const int first = FModel->MemoRow(memo);
    // The memo's rows end where the next memo's start, or at the total for the last memo.
    const int end = memo + 1 < FModel->MemoCount() ? FModel->MemoRow(memo + 1) : FModel->rowCount();
    QModelIndex title;
    for (int row = first + 1; row < end; ++row) {
        const QModelIndex line = FModel->index(row, 0);
        if (line.data(TSearchAllModel::KindRole).toInt() != int(TSearchAllModel::TKind::Line))
            continue;
        if (line.data(TSearchAllModel::LineRole).toInt() > 0)
            return line;
        if (!title.isValid())
            title = line;
    }
    return title.isValid() ? title : FModel->index(first, 0);
}

bool TfrmSearchAll::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With no results, the keys fall through to the line edit's own handling.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && FModel->MemoCount() > 0) {
            const QModelIndex target = FirstTextLine(0);
            // Down moves the focus into the list at the first memo's first text line. Return or
            // Enter opens that result directly while the field keeps focus.
            if (key->key() == Qt::Key_Down) {
                lsbResults->setFocus(Qt::TabFocusReason);
                lsbResults->setCurrentIndex(target);
            } else {
                lsbResults->setCurrentIndex(target);
                ChooseResult(target);
            }
            // Returning true stops the line edit from also acting on the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
