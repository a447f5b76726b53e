// SPDX-License-Identifier: MIT
// Keys beyond the command table: F2 renames the current memo, Delete in the title list deletes it
// (both through their commands, with the commands' questions and refusals), F6 moves the focus
// from the editor to the list and back, and one Tab leads from the list to the editor. Ctrl+= or
// Ctrl++ zooms the editor in, Ctrl+- out, Ctrl+0 back to the font's own size.
#include "app/FMain.h"

#include "app/Guard.h"
#include "app/MemoEditor.h"
#include "app/TitleListBox.h"

#include <QAction>
#include <QShortcut>

#include <functional>

void TfrmMain::CreateKeys()
{
    auto key = [this](const char* name, const QList<QKeySequence>& keys, QWidget* where, Qt::ShortcutContext context,
                      std::function<void()> handler) {
        auto* shortcut = new QShortcut(where);
        shortcut->setObjectName(QLatin1String(name));
        shortcut->setKeys(keys);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, this, Guarded(std::move(handler)));
    };
    // Through the commands, so that a disabled command stays disabled.
    key("keyRename", {Qt::Key_F2}, this, Qt::WindowShortcut, [this] { actChangeTitle->trigger(); });
    key("keyDelete", {Qt::Key_Delete}, lsbTitle, Qt::WidgetShortcut, [this] { actDelete->trigger(); });
    key("keySwitchFocus", {Qt::Key_F6}, this, Qt::WindowShortcut, [this] { SwitchFocusBetweenListAndEditor(); });
    key("keyZoomIn", {Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::Key_Plus}, this, Qt::WindowShortcut,
        [this] { ZoomIn(); });
    key("keyZoomOut", {Qt::CTRL | Qt::Key_Minus}, this, Qt::WindowShortcut, [this] { ZoomOut(); });
    key("keyZoomReset", {Qt::CTRL | Qt::Key_0}, this, Qt::WindowShortcut, [this] { ZoomReset(); });
    QWidget::setTabOrder(lsbTitle, edtMain);
}

void TfrmMain::SwitchFocusBetweenListAndEditor()
{
    if (lsbTitle->hasFocus())
        edtMain->setFocus(Qt::ShortcutFocusReason);
    else
        lsbTitle->setFocus(Qt::ShortcutFocusReason);
}

void TfrmMain::ZoomIn()
{
    edtMain->SetZoom(qMin(edtMain->Zoom() + 1, TViewStore::MaxZoom));
}

void TfrmMain::ZoomOut()
{
    edtMain->SetZoom(qMax(edtMain->Zoom() - 1, TViewStore::MinZoom));
}

void TfrmMain::ZoomReset()
{
    edtMain->SetZoom(0);
}
