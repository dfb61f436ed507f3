#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <functional>
#include <memory>

namespace hov {

// Files are copied in chunks of this size, the last one shorter.
inline constexpr qint64 kCopyChunkBytes = 4048;

// What a running copy tells its caller: after each chunk, the bytes copied so far and the
// source's length. Called on the thread that copies; a window runs the copy on a worker and
// hands these on to its own thread.
struct CopyProgress {
    std::function<void(qint64 done, qint64 total)> chunkCopied;
};

// Progress of one step of several: its bytes come after `before` of `total`. The step's
// progress refers to progress, which must outlive it.
inline CopyProgress partOf(const CopyProgress& progress, qint64 before, qint64 total) {
    CopyProgress part;
    if (progress.chunkCopied)
        part.chunkCopied = [&progress, before, total](qint64 done, qint64) {
            progress.chunkCopied(before + done, total);
        };
    return part;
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
// missing or refuses writing. The file is marked in use while it lives, so that the
// start-up of another copy of the program does not take it for a leftover.
CopyResult openTemporaryBeside(const QString& target, std::unique_ptr<QTemporaryFile>& out);

// Puts the temporary file's bytes on the disk.
CopyResult syncTemporary(QTemporaryFile& out);
// Renames the complete temporary file over target in one step (atReplace on failure) and
// puts the folder's new entry on the disk.
CopyResult putInPlace(QTemporaryFile& out, const QString& target);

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

// Writes a chunk of zeros at the end of the file: 0 when it went through, otherwise the
// system's error number (ENOSPC, EFBIG, ...). For a write failure reported without one.
int writeProbe(QFile& file);

// A write failure's reason: that the disk is full when the system said so, otherwise that
// writing into folder could not be finished.
QString writeFailure(const QString& folder, int systemError);

} // namespace hov
