/*
 * Runs one copy on a thread-pool thread through QtConcurrent::run and passes its progress back to
 * this object's thread. The worker's chunkCopied callback stores done and total in atomics and
 * queues a call to deliver only when none is already queued, so a burst of steps becomes one
 * stepped() carrying the latest values. When the future ends, the watcher's finished signal runs
 * finished(), which emits any undelivered step, clears running_ and runs over() once.
 */
#include "ui/backup/backgroundcopy.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace hov {

BackgroundCopy::BackgroundCopy(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &BackgroundCopy::finished);
}

BackgroundCopy::~BackgroundCopy() {
    // Disconnecting first keeps finished(), and so over(), from running while this object is being
    // destroyed.
    watcher_.disconnect();
    watcher_.waitForFinished();
}

bool BackgroundCopy::start(std::function<void(const CopyProgress&)> work, std::function<void()> over) {
    if (running_)
        return false;
    running_ = true;
    over_ = std::move(over);
    shown_ = -1;
    // -1 means no step has been stored yet, so deliver() emits nothing until the first chunk
    // arrives.
    done_.store(-1);
    total_.store(0);
    watcher_.setFuture(QtConcurrent::run(
        [work = std::move(work), progress = progressOnWorker()] { work(progress); }));
    return true;
}

CopyProgress BackgroundCopy::progressOnWorker() {
    CopyProgress progress;
    progress.chunkCopied = [this](qint64 done, qint64 total) {
        total_.store(total, std::memory_order_relaxed);
        // Release after total_ is stored, so deliver()'s acquire load of done_ sees a total at
        // least as recent.
        done_.store(done, std::memory_order_release);
        // One delivery on its way at a time; it takes the latest step when it arrives.
        if (!posted_.exchange(true, std::memory_order_acq_rel))
            QMetaObject::invokeMethod(this, &BackgroundCopy::deliver, Qt::QueuedConnection);
    };
    return progress;
}

void BackgroundCopy::deliver() {
    // Cleared before reading, so a step stored after this read queues a fresh delivery instead of
    // being lost.
    posted_.store(false, std::memory_order_release);
    const qint64 done = done_.load(std::memory_order_acquire);
    const qint64 total = total_.load(std::memory_order_relaxed);
    if (done < 0 || done == shown_)
        return;
    shown_ = done;
    emit stepped(done, total);
}

void BackgroundCopy::finished() {
    // A step that had not arrived yet comes before the end.
    deliver();
    running_ = false;
    if (auto over = std::exchange(over_, {}))
        over();
}

} // namespace hov
