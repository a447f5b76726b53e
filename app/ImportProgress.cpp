// SPDX-License-Identifier: MIT
#include "app/ImportProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QProgressDialog>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace {

// Paths longer than this many average characters are shown shortened in their middle.
constexpr int PathWidthInCharacters = 60;

} // namespace

int TImportProgress::ShowDelay = 500;

TImportProgress::TImportProgress(QWidget* parent, int fileCount)
    : FDialog(new QProgressDialog(parent)), FFileCount(fileCount)
{
    FDialog->setObjectName(QStringLiteral("dlgImportProgress"));
    FDialog->setWindowTitle(QStringLiteral("ヴェルモラへのインポート"));
    FDialog->setWindowModality(Qt::WindowModal);
    FDialog->setCancelButtonText(QStringLiteral("キャンセル"));
    FDialog->setAutoReset(false);
    FDialog->setAutoClose(false);
    FDialog->setRange(0, fileCount);
    FDialog->setMinimumDuration(ShowDelay);
    FDialog->setValue(0); // starts the clock of the delay
}

TImportProgress::~TImportProgress()
{
    delete FDialog;
}

void TImportProgress::Begin(int index, const QString& path)
{
    const QFontMetrics metrics(FDialog->font());
    const QString shown = metrics.elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle,
                                             metrics.averageCharWidth() * PathWidthInCharacters);
    FDialog->setLabelText(QStringLiteral("ファイルを読み込んでいます（%1 / %2）\n%3")
                              .arg(QString::number(index + 1), QString::number(FFileCount), shown));
    if (index > 0)
        FDialog->setValue(index);
    ProcessEvents(false);
}

QString TImportProgress::Run(const std::function<QString()>& read)
{
    struct TOutcome
    {
        std::atomic<bool> Done{false};
        QString Text;
        std::exception_ptr Error;
    } outcome;
    {
        std::jthread reader([&outcome, &read] {
            try {
                outcome.Text = read();
            } catch (...) {
                outcome.Error = std::current_exception();
            }
            outcome.Done = true;
            // Wakes the waiting loop below.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
        while (!outcome.Done)
            ProcessEvents(true);
    }
    // What arrived while the file was read, a cancel above all, is taken before the text is used.
    ProcessEvents(false);
    if (outcome.Error)
        std::rethrow_exception(outcome.Error);
    return std::move(outcome.Text);
}

bool TImportProgress::WasCanceled() const
{
    return FDialog->wasCanceled();
}

void TImportProgress::Close()
{
    FDialog->hide();
}

// Until the dialog shows, the user's input waits, so that nothing typed or clicked reaches the
// window in the middle of an import; the window still paints and the timers still run.
void TImportProgress::ProcessEvents(bool wait)
{
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (!FDialog->isVisible())
        flags |= QEventLoop::ExcludeUserInputEvents;
    if (wait)
        flags |= QEventLoop::WaitForMoreEvents;
    QCoreApplication::processEvents(flags);
}
