#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <future>

namespace hov {

// Files are copied in chunks of this size, the last one shorter.
inline constexpr qint64 kCopyChunkBytes = 4048;

// What a running copy tells its caller, so that a window can let its events run and show
// how far the copy has come.
struct CopyProgress {
    // After each chunk, with the bytes copied so far and the source's length.
    std::function<void(qint64 done, qint64 total)> chunkCopied;
    // Every few milliseconds while the copy waits for the disk to take the copied bytes.
    std::function<void()> waiting;
};
// Runs a call that waits (for the disk, for a check of a whole file) on a helper thread and
// the caller's waiting callback every few milliseconds meanwhile, so a window keeps
// handling its events. Without a waiting callback the call simply runs.
template <typename Work>
auto runWhileWaiting(Work work, const CopyProgress& progress) -> decltype(work()) {
    if (!progress.waiting)
        return work();
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        progress.waiting();
    return done.get();
}

// Runs work(progress) on a helper thread when the caller has a waiting callback, so that
// the caller's thread keeps handling its events meanwhile: the work's reports of how far
// it has come reach the caller's chunkCopied on the caller's own thread, between waiting
// calls. Without a waiting callback the work simply runs and reports directly.
template <typename Work>
auto runReporting(Work work, const CopyProgress& progress) -> decltype(work(progress)) {
    if (!progress.waiting)
        return work(progress);
    std::atomic<qint64> done{-1};
    std::atomic<qint64> total{0};
    CopyProgress onHelper;
    onHelper.chunkCopied = [&](qint64 d, qint64 t) {
        total.store(t);
        done.store(d);
    };
    qint64 shown = -1;
    const auto report = [&] {
        const qint64 d = done.load();
        if (d >= 0 && d != shown && progress.chunkCopied) {
            shown = d;
            progress.chunkCopied(d, total.load());
        }
    };
    CopyProgress onCaller;
    onCaller.waiting = [&] {
        report();
        progress.waiting();
    };
    auto result = runWhileWaiting([&] { return work(onHelper); }, onCaller);
    report();
    return result;
}

struct CopyResult {
    bool ok = false;
    // For the operator: what went wrong, in Persian, naming the file.
    QString error;
    // The system's or the driver's own words, for the details of an error box.
    QString detail;
    // The copy was complete, but the target could not be replaced (a file in use, say).
    bool atReplace = false;

    static CopyResult success() { return {true, {}, {}, false}; }
    static CopyResult failure(const QString& error, const QString& detail = QString()) {
        return {false, error, detail, false};
    }
};

// Runs once the copy is complete and on the disk, just before it replaces the target; a
// failure stops the copy with its reason.
using BeforeReplace = std::function<CopyResult()>;

// Opens a private temporary file beside target (hidden, on the same file system, so that
// a rename can put it in place), or says why not: the target is a folder, its folder is
// missing or refuses writing.
CopyResult openTemporaryBeside(const QString& target, std::unique_ptr<QTemporaryFile>& out);

// Puts the temporary file's bytes on the disk; waits as runWhileWaiting() does.
CopyResult syncTemporary(QTemporaryFile& out, const CopyProgress& progress);
// Renames the complete temporary file over target in one step (atReplace on failure) and
// puts the folder's new entry on the disk.
CopyResult putInPlace(QTemporaryFile& out, const QString& target, const CopyProgress& progress);

// Opens path for reading if it is a regular file; anything else (a folder, a named pipe, a
// device) is refused without waiting for it.
CopyResult openRegularFile(QFile& file, const QString& path);

// Copies source to target so that the target is either left exactly as it was or holds
// exactly the source's bytes: the copy goes to a private temporary file beside the target
// that has no name until it takes the target's (on Linux), is flushed to the disk, and then
// replaces the target in one step. The target is readable by its owner only. Every failure
// comes back with its reason and leaves no temporary file behind.
CopyResult copyFileSafely(const QString& source, const QString& target,
                          const CopyProgress& progress = {},
                          const BeforeReplace& beforeReplace = {});
// The same from a file the caller opened with openRegularFile() and keeps open (closing
// another handle of a file would end the locks SQLite holds on it).
CopyResult copyFileSafely(QFile& source, const QString& target, const CopyProgress& progress = {},
                          const BeforeReplace& beforeReplace = {});

// The file's bytes on the disk, not only in the system's cache.
bool syncToDisk(int fd);
// The folder's own entries on the disk as well (a crash right after a rename must not
// bring the old file back).
bool syncFolder(const QString& folder);

// Writes a chunk of zeros at the end of the file: 0 when it went through, otherwise the
// system's error number (ENOSPC, EFBIG, ...). For a write failure reported without one.
int writeProbe(QFile& file);

// A write failure's reason: that the disk is full when the system said so, otherwise that
// writing into folder could not be finished.
QString writeFailure(const QString& folder, int systemError);

} // namespace hov
