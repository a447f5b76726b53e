// SPDX-License-Identifier: MIT
// The search across all memos, run off the window's thread.
#pragma once

#include "search/MemoSearch.h"

#include <QMetaType>
#include <QObject>

#include <memory>
#include <vector>

class QThread;

// Runs searches across all memos on a thread of its own, which reads memo.db through a read-only
// connection of its own; the window's connection is never used there. The newest search wins:
// starting one cancels the one running, and nothing of a cancelled search is reported any more.
// Results are reported on the thread that owns the worker (the window's).
class TSearchAllWorker : public QObject
{
    Q_OBJECT

public:
    explicit TSearchAllWorker(QObject* parent);
    // Cancels the running search and waits for the thread to end.
    ~TSearchAllWorker() override;

    // Starts Request with Matcher (used only on the worker's thread from now on) and returns its
    // number; the search running before is cancelled at once.
    int Start(TSearchAllRequest request, std::unique_ptr<TLineMatcher> matcher);
    // Cancels the running search; nothing more is reported of it.
    void Cancel();
    // The number of the newest search; 0 before the first.
    int Current() const { return FCurrent; }
    bool Running() const { return FRunning; }

signals:
    // Memos with matches, in the order they were found; Row gives each one's place in the list.
    void Found(int search, const std::vector<TMemoHits>& hits);
    // The search ended (not after Cancel); Error is empty unless reading memo.db failed.
    void Finished(int search, const TSearchAllSummary& summary, const QString& error);

private:
    struct TJob;
    class TRunner;
    void Deliver(int search, std::vector<TMemoHits> hits);
    void Finish(int search, TSearchAllSummary summary, QString error);

    QThread* FThread = nullptr;
    TRunner* FRunner = nullptr;
    std::shared_ptr<TJob> FJob;
    int FCurrent = 0;
    bool FRunning = false;
};

Q_DECLARE_METATYPE(TSearchAllSummary)
Q_DECLARE_METATYPE(std::vector<TMemoHits>)
