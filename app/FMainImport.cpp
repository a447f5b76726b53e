// SPDX-License-Identifier: MIT
// Import of text files: the import dialog, files dropped on the window, and one file made a memo
// at the top of the list.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/Guard.h"
#include "app/ImportProgress.h"
#include "app/MemoEditor.h"
#include "app/UCommon.h"
#include "storage/MMySettings.h"
#include "text/CheckCCode.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>

namespace {

// The title of a memo imported from Path: the file name, that is everything after the last path
// separator (on Windows also after a drive letter's colon; elsewhere a colon or a backslash is part
// of a file name). Without its extension when asked for: the last full stop of the name and
// everything after it go.
QString FileTitle(const QString& path, bool stripExtension)
{
#ifdef Q_OS_WIN
    const qsizetype separator = std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')});
#else
    const qsizetype separator = path.lastIndexOf(u'/');
#endif
    QString title = path.mid(separator + 1);
    if (stripExtension) {
        const qsizetype dot = title.lastIndexOf(u'.');
        if (dot >= 0)
            title.truncate(dot);
    }
    return title;
}

// The local files among dropped data, in the order given, each with its full path; folders and
// whatever is not a local file (text, a remote address) are left out.
QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isDir())
            files.append(path);
    }
    return files;
}

bool CarriesLocalFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

QString (*TfrmMain::ImportFileLoader)(const QString& path) = LoadTextFile;

void TfrmMain::actImportExecute()
{
    QStringList files;
    if (!Dialogs().OpenFiles(this, QStringLiteral("ヴェルモラへのインポート"),
                             QStringLiteral("テキストファイル (*.txt);;すべてのファイル (*)"), files))
        return;
    ImportFiles(files);
}

// Imports Files in the order given, each at the top of the list, the current memo unchanged. The
// first failure ends the import there with a message naming the file and the reason; the files
// before it stay imported. A cancel in the progress dialog ends it after the files already made
// memos.
void TfrmMain::ImportFiles(const QStringList& files)
{
    if (files.isEmpty() || FImportProgress || RefuseChangeOfReadOnlyStore())
        return;
    const bool strip = TMySettings::ExtractExtention();
    TImportProgress progress(this, int(files.size()));
    FImportProgress = &progress;
    const auto done = qScopeGuard([this] { FImportProgress = nullptr; });
    for (int i = 0; i < files.size() && !progress.WasCanceled(); ++i) {
        progress.Begin(i, files[i]);
        try {
            InsertFileOnTop(files[i], strip);
        } catch (const std::exception& e) {
            progress.Close();
            ShowErrorMessage(QStringLiteral("「%1」をインポートできませんでした。\n%2")
                                 .arg(QDir::toNativeSeparators(files[i]), ErrorMessageOf(e)));
            return;
        }
    }
}

// One file becomes a memo at row 0. The file is read while the window goes on painting; when the
// import is cancelled meanwhile, nothing is stored.
void TfrmMain::InsertFileOnTop(const QString& fileName, bool stripExtension)
{
    const QString title = FileTitle(fileName, stripExtension);
    const auto read = [&fileName] { return ImportFileLoader(fileName); };
    const QString text = FImportProgress ? FImportProgress->Run(read) : read();
    if (FImportProgress && FImportProgress->WasCanceled())
        return;

    auto document = std::make_unique<TDocument>();
    document->SetTitle(title);
    document->SetContent(text);
    TDocument* saved = document.get();
    TDataBaseCommon::Transaction([saved] { saved->Save(); });
    InsertDocument(0, std::move(document));
}

void TfrmMain::AcceptDroppedFiles(bool accept)
{
    setAcceptDrops(accept);
}

// Files are taken anywhere in the window but on the editor, which refuses them itself; a drag the
// editor refused reaches the window, and is refused here by its place. While an import runs, the
// window takes no further files.
bool TfrmMain::TakesDrop(const QMimeData* data, const QPoint& at) const
{
    return !FImportProgress && CarriesLocalFiles(data) && !edtMain->rect().contains(edtMain->mapFrom(this, at));
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (TakesDrop(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (TakesDrop(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The files are imported once the drop has ended, so that the program the files come from is not
// kept waiting for the whole import.
void TfrmMain::dropEvent(QDropEvent* event)
{
    if (!TakesDrop(event->mimeData(), event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QStringList files = DroppedFiles(event->mimeData());
    QMetaObject::invokeMethod(this, Guarded([this, files] { ImportFiles(files); }), Qt::QueuedConnection);
}
