#pragma once

#include "data/filecopy.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <functional>

namespace hov {

// Runs one copy (a backup, a restore) on a worker thread and tells the thread this object
// lives in, by queued signals, how far the copy has come and when it is over, so that
// thread's event loop runs on undisturbed: nothing waits for it and nothing polls it.
// Steps that come faster than that thread takes them are merged, the latest one kept.
class BackgroundCopy : public QObject {
    Q_OBJECT
public:
    explicit BackgroundCopy(QObject* parent = nullptr);
    // Waits for a copy still running: the work never outlives what it reports to, and is
    // never left half done.
    ~BackgroundCopy() override;
    BackgroundCopy(const BackgroundCopy&) = delete;
    BackgroundCopy& operator=(const BackgroundCopy&) = delete;

    // Starts work(progress) on a worker thread; false, and nothing started, while a copy
    // runs already. over() runs on this object's thread once the work has returned, after
    // the last stepped(). The work must not touch anything of this thread but its progress.
    bool start(std::function<void(const CopyProgress&)> work, std::function<void()> over);
    bool isRunning() const { return running_; }

signals:
    // How far the running copy has come, on this object's thread.
    void stepped(qint64 done, qint64 total);

private:
    CopyProgress progressOnWorker();
    void deliver();
    void finished();

    QFutureWatcher<void> watcher_;
    std::function<void()> over_;
    bool running_ = false;
    qint64 shown_ = -1;
    std::atomic<qint64> done_{-1};
    std::atomic<qint64> total_{0};
    std::atomic<bool> posted_{false};
};

} // namespace hov
