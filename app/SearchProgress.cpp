// SPDX-License-Identifier: MIT
#include "app/SearchProgress.h"

#include "search/SearchRun.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace {

// How often the dialog's bar follows the work.
constexpr int ProgressIntervalMs = 100;

// The bar runs from 0 to 1000, like run.Progress(). Auto reset and close are off, so the dialog
// stays up until Run destroys it, and its canceled signal calls run.Cancel().
std::unique_ptr<QProgressDialog> MakeDialog(QWidget* parent, TSearchRun& run, bool replacing)
{
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setObjectName(QStringLiteral("dlgSearchProgress"));
    dialog->setWindowTitle(replacing ? QStringLiteral("置換") : QStringLiteral("検索"));
    dialog->setLabelText(replacing ? QStringLiteral("置換しています...") : QStringLiteral("検索しています..."));
    dialog->setCancelButtonText(QStringLiteral("キャンセル"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setMinimumDuration(0);
    dialog->setRange(0, 1000);
    dialog->setValue(run.Progress());
    QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), [&run] { run.Cancel(); });
    return dialog;
}

} // namespace

int TSearchProgress::ShowDelay = 500;

void TSearchProgress::Run(QWidget* parent, TSearchRun& run, bool replacing, const std::function<void()>& work)
{
    struct TOutcome
    {
        std::atomic<bool> Done{false};
        std::exception_ptr Error;
    } outcome;
    QEventLoop loop;
    std::unique_ptr<QProgressDialog> dialog;
    bool showDialog = false;
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    // The tick runs at ShowDelay, but at least every 100 ms, so the delay is noticed within one
    // tick: 500 gives 100 ms, 30 gives 30 ms, and a negative delay gives 0.
    tick.setInterval(std::clamp(ShowDelay, 0, ProgressIntervalMs));
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (dialog) {
            dialog->setValue(run.Progress());
        } else if (clock.elapsed() >= ShowDelay) {
            // The loop runs again without holding the user's input, once the dialog is up.
            showDialog = true;
            loop.exit();
        }
    });
    tick.start();
    {
        // The jthread joins when this block ends, so the worker never outlives outcome, loop or
        // run, which it holds by reference.
        std::jthread worker([&] {
            {
                // The piece is destroyed before Done is set, so Run cannot return while the piece
                // still exists.
                TSearchRunPiece piece(run);
                try {
                    work();
                } catch (...) {
                    outcome.Error = std::current_exception();
                }
            }
            outcome.Done = true;
            // The quit is queued to the loop's own thread; if it arrives between two exec calls,
            // it ends the next one.
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        while (!outcome.Done) {
            showDialog = false;
            // Until the dialog shows, the user's input waits; after that, all events pass, and the
            // modal dialog keeps the other windows from taking input.
            loop.exec(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            if (outcome.Done)
                break;
            if (!showDialog) {
                // Ended from outside: the program is ending, so the work is cancelled.
                run.Cancel();
                break;
            }
            dialog = MakeDialog(parent, run, replacing);
            dialog->show();
        }
    }
    tick.stop();
    // The dialog is destroyed before any rethrow, so the error reaches the caller with no modal
    // dialog still open.
    dialog.reset();
    if (outcome.Error)
        std::rethrow_exception(outcome.Error);
}
