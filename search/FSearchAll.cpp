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
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pause after the last keystroke before the search starts.
constexpr int TypingPauseMs = 60;
// A long line is shown from a little before its first match, and only so far.
constexpr int ContextBeforeMatch = 30;
constexpr int ShownLineChars = 300;

// The emphasis of a match: the colour of the find marks, stronger, under bold text.
const QColor MatchBackground(255, 120, 138, 110);

// A row of the result list: a memo's title with its count, or a line with its number and its text,
// the matches emphasised.
class TResultDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto kind = TSearchAllModel::TKind(index.data(TSearchAllModel::KindRole).toInt());
        if (kind != TSearchAllModel::TKind::Line) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        const QString text = base.text;
        base.text.clear();
        QStyle* style = base.widget ? base.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, base.widget);

        const int line = index.data(TSearchAllModel::LineRole).toInt();
        const QString number = line == 0 ? QStringLiteral("タイトル") : QString::number(line);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &base, base.widget).adjusted(2, 0, -2, 0);
        const QFontMetrics metrics(base.font);
        const int numberWidth = qMax(metrics.horizontalAdvance(QStringLiteral("00000")),
                                     metrics.horizontalAdvance(QStringLiteral("タイトル"))) + 8;
        painter->save();
        const bool selected = base.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = base.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        QColor numberColour = base.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        numberColour.setAlphaF(0.55f);
        painter->setPen(numberColour);
        painter->setFont(base.font);
        painter->drawText(QRect(area.left(), area.top(), numberWidth - 8, area.height()), Qt::AlignRight | Qt::AlignVCenter, number);

        QTextLayout layout(text, base.font);
        QList<QTextLayout::FormatRange> formats;
        const QVariantList matches = index.data(TSearchAllModel::MatchesRole).toList();
        for (qsizetype i = 0; i + 1 < matches.size(); i += 2) {
            QTextLayout::FormatRange range;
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
        textLine.setLineWidth(1e6);
        layout.endLayout();
        const QRect textArea = area.adjusted(numberWidth, 0, 0, 0);
        painter->setClipRect(textArea);
        painter->setPen(base.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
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
    endResetModel();
}

void TSearchAllModel::Add(std::vector<TMemoHits> hits)
{
    for (TMemoHits& memoHits : hits) {
        auto memo = std::make_unique<TMemo>();
        for (const TLineHit& hit : memoHits.Lines) {
            // A long line is cut to a window around its first match; the matches move with it.
            TShownLine shown{hit.Line, hit.Text, hit.Matches};
            const int first = hit.Matches.empty() ? 1 : hit.Matches.front().CharStart;
            const int offset = first - 1 > ContextBeforeMatch && hit.Text.size() > ShownLineChars ? first - 1 - ContextBeforeMatch : 0;
            if (offset > 0 || hit.Text.size() > ShownLineChars) {
                shown.Text = (offset > 0 ? QStringLiteral("…") : QString()) + hit.Text.mid(offset, ShownLineChars);
                const int shift = offset > 0 ? 1 - offset : 0;
                shown.Matches.clear();
                for (TLineMatch match : hit.Matches) {
                    match.CharStart += shift;
                    match.CharEnd = std::min(match.CharEnd + shift, int(shown.Text.size()) + 1);
                    if (match.CharStart >= 1 && match.CharStart < match.CharEnd)
                        shown.Matches.push_back(match);
                }
            }
            shown.Text.replace(u'\t', u' ');
            memo->Shown.push_back(std::move(shown));
        }
        memo->Hits = std::move(memoHits);
        const auto at = std::lower_bound(FMemos.begin(), FMemos.end(), memo->Hits.Row,
                                         [](const std::unique_ptr<TMemo>& m, int row) { return m->Hits.Row < row; });
        const int position = int(at - FMemos.begin());
        beginInsertRows(QModelIndex(), position, position);
        FMemos.insert(at, std::move(memo));
        endInsertRows();
    }
}

int TSearchAllModel::ChildCount(const TMemo& memo) const
{
    const int shown = int(memo.Shown.size());
    return shown + (memo.Hits.LineCount > shown ? 1 : 0);
}

int TSearchAllModel::RowOfMemo(const TMemo* memo) const
{
    const auto at = std::lower_bound(FMemos.begin(), FMemos.end(), memo->Hits.Row,
                                     [](const std::unique_ptr<TMemo>& m, int row) { return m->Hits.Row < row; });
    return int(at - FMemos.begin());
}

QModelIndex TSearchAllModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(FMemos.size()) ? createIndex(row, 0, nullptr) : QModelIndex();
    if (parent.internalPointer() || parent.row() >= int(FMemos.size()))
        return {};
    TMemo* memo = FMemos[size_t(parent.row())].get();
    return row < ChildCount(*memo) ? createIndex(row, 0, memo) : QModelIndex();
}

QModelIndex TSearchAllModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || !child.internalPointer())
        return {};
    return createIndex(RowOfMemo(static_cast<const TMemo*>(child.internalPointer())), 0, nullptr);
}

int TSearchAllModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(FMemos.size());
    if (parent.internalPointer() || parent.row() >= int(FMemos.size()))
        return 0;
    return ChildCount(*FMemos[size_t(parent.row())]);
}

int TSearchAllModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TSearchAllModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto* memo = static_cast<const TMemo*>(index.internalPointer());
    if (!memo) {
        const TMemo& m = *FMemos[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole: return QStringLiteral("%1  (%2)").arg(m.Hits.Title).arg(m.Hits.MatchCount);
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        case IdRole: return m.Hits.Id;
        case KindRole: return int(TKind::Memo);
        case LineRole: return m.Shown.empty() ? 0 : m.Shown.front().Line;
        default: return {};
        }
    }
    const int row = index.row();
    if (row >= int(memo->Shown.size())) {
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("ほかに %1 行").arg(memo->Hits.LineCount - int(memo->Shown.size()));
        case IdRole: return memo->Hits.Id;
        case KindRole: return int(TKind::More);
        default: return {};
        }
    }
    const TShownLine& shown = memo->Shown[size_t(row)];
    switch (role) {
    case Qt::DisplayRole: return shown.Text;
    case IdRole: return memo->Hits.Id;
    case KindRole: return int(TKind::Line);
    case LineRole: return shown.Line;
    case FirstMatchRole: {
        const TLineMatches& matches = memo->Hits.Lines[size_t(row)].Matches;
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
    tvwResults = new QTreeView(this);
    tvwResults->setObjectName(QStringLiteral("tvwResults"));
    tvwResults->setModel(FModel);
    tvwResults->setHeaderHidden(true);
    tvwResults->setUniformRowHeights(true);
    tvwResults->setRootIsDecorated(true);
    tvwResults->setItemsExpandable(true);
    tvwResults->setExpandsOnDoubleClick(false);
    tvwResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwResults->setTextElideMode(Qt::ElideRight);
    tvwResults->setItemDelegate(new TResultDelegate(tvwResults));
    layout->addWidget(tvwResults, 1);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    layout->addWidget(lblSummary);

    timPause = new QTimer(this);
    timPause->setObjectName(QStringLiteral("timPause"));
    timPause->setSingleShot(true);
    timPause->setInterval(TypingPauseMs);

    setTabOrder(edtSearch, ckbMatchWholeWord);
    setTabOrder(ckbMatchWholeWord, ckbMatchCase);
    setTabOrder(ckbMatchCase, ckbRegularExpression);
    setTabOrder(ckbRegularExpression, tvwResults);

    connect(edtSearch, &QLineEdit::textChanged, this, [this] { ChangeSearch(); });
    for (QCheckBox* box : {ckbMatchWholeWord, ckbMatchCase, ckbRegularExpression})
        connect(box, &QCheckBox::toggled, this, [this] {
            ChangeSearch();
            timPause->stop();
            emit SearchRequested();
        });
    // As in the find dialog, whole word means nothing to a regular expression: greyed, kept.
    connect(ckbRegularExpression, &QCheckBox::toggled, this, [this](bool on) { ckbMatchWholeWord->setEnabled(!on); });
    connect(timPause, &QTimer::timeout, this, [this] { emit SearchRequested(); });
    connect(tvwResults, &QTreeView::activated, this, [this](const QModelIndex& index) { ChooseResult(index); });
    // Each memo shows its lines as soon as it arrives.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (parent.isValid())
            return;
        for (int row = first; row <= last; ++row)
            tvwResults->expand(FModel->index(row, 0));
    });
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
    timPause->start();
    emit SearchChanged();
}

void TfrmSearchAll::BeginResults(const QString& error)
{
    FModel->Clear();
    FMatchCount = 0;
    lblError->setText(error);
    lblError->setVisible(!error.isEmpty());
    ShowSummary(error.isEmpty() && !SearchText().isEmpty() ? QStringLiteral("検索しています...") : QString());
}

void TfrmSearchAll::AddResults(std::vector<TMemoHits> hits)
{
    for (const TMemoHits& memo : hits)
        FMatchCount += memo.MatchCount;
    FModel->Add(std::move(hits));
    ShowSummary(QStringLiteral("検索しています... %1 件の一致（%2 個のメモ）").arg(FMatchCount).arg(FModel->MemoCount()));
}

void TfrmSearchAll::EndResults(const TSearchAllSummary& summary, const QString& error)
{
    QString text = summary.MatchCount == 0 && error.isEmpty()
                       ? QStringLiteral("見つかりませんでした。")
                       : QStringLiteral("%1 件の一致（%2 個のメモ）").arg(summary.MatchCount).arg(summary.MemoCount);
    if (summary.End == TScanEnd::Abandoned)
        text += QStringLiteral("　正規表現の照合が上限に達したため、検索を途中で止めました。");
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
    QModelIndex line = index;
    if (kind == TSearchAllModel::TKind::Memo)
        line = FirstTextLine(index);
    else if (kind == TSearchAllModel::TKind::More)
        line = FirstTextLine(index.parent());
    const int id = index.data(TSearchAllModel::IdRole).toInt();
    // The match chosen is the line's first.
    const QVariantList match = line.data(TSearchAllModel::FirstMatchRole).toList();
    const int number = line.data(TSearchAllModel::LineRole).toInt();
    emit ResultChosen(id, number, match.value(0).toInt(), match.value(1).toInt());
}

// The memo's first line of text with a match, else its title's row.
QModelIndex TfrmSearchAll::FirstTextLine(const QModelIndex& memo) const
{
    const int rows = FModel->rowCount(memo);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex line = FModel->index(row, 0, memo);
        if (line.data(TSearchAllModel::KindRole).toInt() == int(TSearchAllModel::TKind::Line) &&
            line.data(TSearchAllModel::LineRole).toInt() > 0)
            return line;
    }
    return rows > 0 ? FModel->index(0, 0, memo) : memo;
}

bool TfrmSearchAll::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && FModel->MemoCount() > 0) {
            const QModelIndex target = FirstTextLine(FModel->index(0, 0));
            if (key->key() == Qt::Key_Down) {
                tvwResults->setFocus(Qt::TabFocusReason);
                tvwResults->setCurrentIndex(target);
            } else {
                tvwResults->setCurrentIndex(target);
                ChooseResult(target);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
