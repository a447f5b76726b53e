// SPDX-License-Identifier: MIT
#include "search/SearchAllWorker.h"

#include "storage/MMemoReader.h"
#include "storage/StorageErrors.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Found memos are passed to the window at most this often, the first ones at once.
constexpr qint64 DeliveryIntervalMs = 30;

} // namespace

// Shared by the owner's thread and the runner's thread: Cancel is set on the owner's side and read
// by the runner during the search, and Number is checked in Deliver and Finish so that results of
// an older search are dropped.
struct TSearchAllWorker::TJob
{
    int Number = 0;
    TSearchAllRequest Request;
    std::unique_ptr<TLineMatcher> Matcher;
    std::atomic<bool> Cancel{false};
};

// Lives on the worker's thread and owns the read-only connection there.
class TSearchAllWorker::TRunner : public QObject
{
public:
    explicit TRunner(TSearchAllWorker* owner) : FOwner(owner) {}

    // Runs on the worker's thread and handles one job from its queued call; since queued calls run
    // in order, a new job's Run starts only after the previous one returned.
    void Run(const std::shared_ptr<TJob>& job)
    {
        if (job->Cancel)
            return;
        TSearchAllSummary summary;
        QString error;
        std::vector<TMemoHits> batch;
        QElapsedTimer sinceDelivery;
        bool delivered = false;
        // Hands the batch to the owner's thread as a queued call, moving it into a shared vector
        // that the call carries, then empties the batch for the next hits.
        auto flush = [&] {
            if (batch.empty() || job->Cancel)
                return;
            QMetaObject::invokeMethod(FOwner, [owner = FOwner, number = job->Number, hits = std::make_shared<std::vector<TMemoHits>>(std::move(batch))] {
                owner->Deliver(number, std::move(*hits));
            }, Qt::QueuedConnection);
            batch.clear();
            delivered = true;
            sinceDelivery.restart();
        };
        try {
            // The reader is kept from one search to the next while the file stays the same; the
            // old one is reset before the new one is made, so both connections are never open at
            // once.
            if (!FReader || FReader->File() != job->Request.File) {
                FReader.reset();
                FReader = std::make_unique<TMemoReader>(job->Request.File);
            }
            sinceDelivery.start();
            summary = SearchAllMemos(job->Request, *job->Matcher, *FReader, job->Cancel, [&](TMemoHits&& hits) {
                batch.push_back(std::move(hits));
                // The first hits are sent at once; later ones wait until 30 ms have passed since
                // the last delivery, so hits found in between go out together.
                if (!delivered || sinceDelivery.elapsed() >= DeliveryIntervalMs)
                    flush();
            });
        } catch (const EDatabaseError& e) {
            // The summary stays default-constructed; hits found before the failure are still sent
            // by the flush below, and Finish carries the error.
            FReader.reset(); // opened again for the next search
            error = DescribeStorageError(e);
        } catch (const std::exception& e) {
            FReader.reset();
            error = QString::fromUtf8(e.what());
        }
        // Queued from this thread before Finish, so the owner receives the last hits before
        // Finished.
        flush();
        if (job->Cancel)
            return;
        QMetaObject::invokeMethod(FOwner, [owner = FOwner, number = job->Number, summary, error] {
            owner->Finish(number, summary, error);
        }, Qt::QueuedConnection);
    }

private:
    TSearchAllWorker* FOwner;
    std::unique_ptr<TMemoReader> FReader;
};

TSearchAllWorker::TSearchAllWorker(QObject* parent) : QObject(parent)
{
    // The runner gets no parent so that it can be moved to the thread; it is deleted there through
    // deleteLater once the thread's event loop ends.
    FThread = new QThread(this);
    FThread->setObjectName(QStringLiteral("SearchAll"));
    FRunner = new TRunner(this);
    FRunner->moveToThread(FThread);
    connect(FThread, &QThread::finished, FRunner, &QObject::deleteLater);
    FThread->start();
}

TSearchAllWorker::~TSearchAllWorker()
{
    // Setting the flag lets a running search stop early, so the wait below does not last until the
    // search ends by itself.
    Cancel();
    FThread->quit();
    FThread->wait(); // the runner and its connection are deleted as the thread ends
}

int TSearchAllWorker::Start(TSearchAllRequest request, std::unique_ptr<TLineMatcher> matcher)
{
    // Numbers go 1, 2, 3 and so on, and the previous job's flag is set before the new one is
    // queued.
    Cancel();
    auto job = std::make_shared<TJob>();
    job->Number = ++FCurrent;
    job->Request = std::move(request);
    job->Matcher = std::move(matcher);
    FJob = job;
    FRunning = true;
    QMetaObject::invokeMethod(FRunner, [runner = FRunner, job] { runner->Run(job); }, Qt::QueuedConnection);
    return job->Number;
}

void TSearchAllWorker::Cancel()
{
    // The runner sees the flag through its own reference to the job; FRunning false makes Deliver
    // and Finish drop whatever is still queued.
    if (FJob)
        FJob->Cancel = true;
    FJob.reset();
    FRunning = false;
}

void TSearchAllWorker::Deliver(int search, std::vector<TMemoHits> hits)
{
    // Drops hits of an older search and any that arrive after Cancel.
    if (search == FCurrent && FRunning)
        emit Found(search, hits);
}

void TSearchAllWorker::Finish(int search, TSearchAllSummary summary, QString error)
{
    // Only the current running search finishes, once, and only then is FRunning cleared.
    if (search != FCurrent || !FRunning)
        return;
    FRunning = false;
    FJob.reset();
    emit Finished(search, summary, error);
}
