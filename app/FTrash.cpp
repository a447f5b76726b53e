// SPDX-License-Identifier: MIT
#include "app/FTrash.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each row keeps its trash id in column 0 under this role; the visible columns hold only text.
constexpr int TrashIdRole = Qt::UserRole;

} // namespace

TfrmTrash::TfrmTrash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTrash"));
    setWindowTitle(QStringLiteral("ゴミ箱"));
    QFont designFont = font();
    designFont.setFamilies({QStringLiteral("Segoe UI"), designFont.family()});
    designFont.setPixelSize(12);
    setFont(designFont);

    // The number of days shown is TTrash::KeepDays, the same value the purge at start uses.
    lblNote = new QLabel(QStringLiteral("削除したメモは、削除してから %1 日たつと完全に削除されます。").arg(TTrash::KeepDays), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lsvTrash = new QTreeWidget(this);
    lsvTrash->setObjectName(QStringLiteral("lsvTrash"));
    lsvTrash->setHeaderLabels({QStringLiteral("タイトル"), QStringLiteral("削除日時"), QStringLiteral("サイズ")});
    lsvTrash->setRootIsDecorated(false);
    lsvTrash->setUniformRowHeights(true);
    lsvTrash->setAllColumnsShowFocus(true);
    // With single selection, the first selected item that SelectedTrashId and SelectedTitle read
    // is the only one.
    lsvTrash->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvTrash->header()->setStretchLastSection(false);
    lsvTrash->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lsvTrash->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lsvTrash->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    btnRestore = new QPushButton(QStringLiteral("元に戻す(&R)"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnDelete = new QPushButton(QStringLiteral("完全に削除(&D)"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnEmpty = new QPushButton(QStringLiteral("ゴミ箱を空にする(&E)"), this);
    btnEmpty->setObjectName(QStringLiteral("btnEmpty"));
    btnClose = new QPushButton(QStringLiteral("閉じる"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter triggers 元に戻す, which accepts only when a row is selected.
    btnRestore->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnEmpty);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(lblNote);
    layout->addWidget(lsvTrash, 1);
    layout->addLayout(buttons);
    resize(628, 442);

    // Accepting closes the dialog; the caller then reads SelectedTrashId and restores nothing when
    // it is -1.
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        if (SelectedTrashId() >= 0)
            accept();
    });
    // A double click accepts without the selection check; the caller's SelectedTrashId test covers
    // that case.
    connect(lsvTrash, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    // The dialog itself deletes nothing: the window confirms, removes the entry and calls
    // SetEntries with what is left.
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        if (SelectedTrashId() >= 0)
            emit RemoveRequested(SelectedTrashId(), SelectedTitle());
    });
    // Forwarded as it is; the button is disabled while the list has no rows.
    connect(btnEmpty, &QPushButton::clicked, this, &TfrmTrash::EmptyRequested);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lsvTrash, &QTreeWidget::itemSelectionChanged, this, &TfrmTrash::UpdateButtons);
    UpdateButtons();
}

QString TfrmTrash::SizeText(qint64 bytes)
{
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    if (bytes < 1024)
        return QStringLiteral("%1 バイト").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(locale.toString(bytes / 1024.0, 'f', 1));
    return QStringLiteral("%1 MB").arg(locale.toString(bytes / (1024.0 * 1024.0), 'f', 1));
}

void TfrmTrash::SetEntries(const std::vector<TTrashEntry>& entries)
{
    // The selected id is read before the clear, so that after a refresh the same entry stays
    // selected when it is still listed.
    const qint64 selected = SelectedTrashId();
    lsvTrash->clear();
    QList<QTreeWidgetItem*> items;
    for (const TTrashEntry& entry : entries) {
        // Deletion times are stored in UTC and shown in local time.
        auto* item = new QTreeWidgetItem({entry.Title, entry.DeletedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                          SizeText(entry.Size)});
        item->setData(0, TrashIdRole, entry.TrashId);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    lsvTrash->addTopLevelItems(items);
    // If the earlier selection is gone, the first row becomes current; with no rows, nothing does.
    QTreeWidgetItem* current = items.isEmpty() ? nullptr : items.first();
    for (QTreeWidgetItem* item : items)
        if (item->data(0, TrashIdRole).toLongLong() == selected)
            current = item;
    if (current)
        lsvTrash->setCurrentItem(current);
    // Called directly, since a refill need not emit itemSelectionChanged, and the buttons must
    // still match the rows.
    UpdateButtons();
}

qint64 TfrmTrash::SelectedTrashId() const
{
    const QList<QTreeWidgetItem*> selected = lsvTrash->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(0, TrashIdRole).toLongLong();
}

QString TfrmTrash::SelectedTitle() const
{
    const QList<QTreeWidgetItem*> selected = lsvTrash->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

// 元に戻す and 完全に削除 need a selected row; ゴミ箱を空にする needs only that a row exists.
void TfrmTrash::UpdateButtons()
{
    const bool chosen = SelectedTrashId() >= 0;
    btnRestore->setEnabled(chosen);
    btnDelete->setEnabled(chosen);
    btnEmpty->setEnabled(lsvTrash->topLevelItemCount() > 0);
}
