#include "data/filecopy.h"

#include "data/platform/inusemark.h"

#include "data/bidi.h"
#include "data/platform/durability.h"
#include "data/platform/regularfile.h"
#include "data/platform/replacefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <memory>

namespace hov {

namespace {

CopyResult failure(const QString& reason, const QString& systemText = QString()) {
    return CopyResult::failure(reason, systemText);
}

// Whole chunks read and written at once: about a megabyte.
constexpr qint64 kChunksPerBlock = 256;

// Starts writing what has been copied to the disk a slice at a time while the copy goes
// on, so the final sync finds little left to do. Starting never waits for the disk.
class Writeback {
public:
    explicit Writeback(QFileDevice& file) : file_(file) {}
    // False when the bytes could not be handed to the system.
    bool advance(qint64 written) {
        if (written - started_ < kSlice)
            return true;
        if (!file_.flush())
            return false;
        startWriteback(file_.handle(), started_, written - started_);
        started_ = written;
        return true;
    }

private:
    static constexpr qint64 kSlice = 4 * 1024 * 1024;
    QFileDevice& file_;
    qint64 started_ = 0;
};

} // namespace

int writeProbe(QFile& file) {
    if (!file.seek(file.size()))
        return EIO;
    const QByteArray zeros(kCopyChunkBytes, '\0');
    errno = 0;
    if (file.write(zeros) == zeros.size() && file.flush())
        return 0;
    return errno != 0 ? errno : EIO;
}

QString writeFailure(const QString& folder, int systemError) {
    if (isDiskFull(systemError))
        return QStringLiteral("ديسک پر است؛ نوشتن در پوشه %1 کامل نشد").arg(isolatedPath(folder));
    return QStringLiteral("نوشتن در پوشه %1 کامل نشد").arg(isolatedPath(folder));
}

CopyResult openTemporaryBeside(const QString& target, std::unique_ptr<QTemporaryFile>& out) {
    const QFileInfo to(target);
    if (to.isDir())
        return failure(QStringLiteral("مقصد %1 يک پوشه است، نه يک فايل").arg(isolatedPath(target)));
    const QString folder = to.absolutePath();
    if (!QFileInfo(folder).isDir())
        return failure(QStringLiteral("پوشه %1 وجود ندارد").arg(isolatedPath(folder)));
    // Hidden, beside the target, so the final rename stays on one file system; made for the
    // owner only.
    out = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.") + to.fileName() +
                                           QStringLiteral(".XXXXXX"));
    if (!out->open())
        return failure(QStringLiteral("در پوشه %1 نمي توان نوشت").arg(isolatedPath(folder)),
                       out->errorString());
    // Marked while it is being made: a program starting meanwhile leaves it alone.
    markInUse(out->handle());
    return CopyResult::success();
}

CopyResult openRegularFile(QFile& file, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("فايل %1 پيدا نشد").arg(isolatedPath(path)));
    if (info.isDir())
        return failure(QStringLiteral("%1 يک پوشه است، نه يک فايل").arg(isolatedPath(path)));
    const QString unreadable = QStringLiteral("فايل %1 خوانده نشد").arg(isolatedPath(path));
    const QString notAFile =
        QStringLiteral("%1 يک فايل معمولي نيست و نمي توان آن را خواند").arg(isolatedPath(path));
    QString systemText;
    switch (openRegularWithoutWaiting(file, path, systemText)) {
    case RegularOpen::Opened:
        break;
    case RegularOpen::NotRegular:
        return failure(notAFile);
    case RegularOpen::Unreadable:
        return failure(unreadable, systemText);
    }
    return CopyResult::success();
}

CopyResult copyFileSafely(const QString& source, const QString& target,
                          const CopyProgress& progress, const BeforeReplace& beforeReplace) {
    QFile in;
    const CopyResult opened = openRegularFile(in, source);
    if (!opened.ok)
        return opened;
    return copyFileSafely(in, target, progress, beforeReplace);
}

CopyResult copyFileSafely(QFile& in, const QString& target, const CopyProgress& progress,
                          const BeforeReplace& beforeReplace) {
    const QString source = in.fileName();
    const QString folder = QFileInfo(target).absolutePath();
    // On Linux without a name until it replaces the target: a copy cut short leaves
    // nothing behind.
    std::unique_ptr<QTemporaryFile> temporary;
    const CopyResult opened = openTemporaryBeside(target, temporary);
    if (!opened.ok)
        return opened;
    QTemporaryFile& out = *temporary;

    // The copy goes chunk by chunk and the caller hears of every chunk. The disk is read and written a block of whole chunks at a
    // time, which spares most of the system calls that chunk-sized reads and writes cost.
    if (!in.seek(0))
        return failure(QStringLiteral("فايل %1 خوانده نشد").arg(isolatedPath(source)), in.errorString());
    const qint64 total = in.size();
    QByteArray block(static_cast<qsizetype>(kChunksPerBlock * kCopyChunkBytes), Qt::Uninitialized);
    qint64 done = 0;
    Writeback writeback(out);
    // Qt marks a full disk as a resource error; a file size limit shows only in errno.
    const auto writeFailed = [&](int systemError) {
        if (out.error() == QFileDevice::ResourceError)
            systemError = ENOSPC;
        return failure(writeFailure(folder, systemError), out.errorString());
    };
    while (done < total) {
        const qint64 want = qMin(static_cast<qint64>(block.size()), total - done);
        const qint64 got = in.read(block.data(), want);
        if (got != want)
            return failure(QStringLiteral("خواندن فايل %1 کامل نشد").arg(isolatedPath(source)),
                           got < 0 ? in.errorString() : QString());
        errno = 0;
        if (out.write(block.constData(), got) != got)
            return writeFailed(errno);
        const qint64 end = done + got;
        errno = 0;
        if (!writeback.advance(end))
            return writeFailed(errno);
        while (done < end) {
            done += qMin(kCopyChunkBytes, end - done);
            if (progress.chunkCopied)
                progress.chunkCopied(done, total);
        }
    }
    // Something wrote to the source meanwhile: what was copied is no consistent picture.
    char extra;
    if (in.read(&extra, 1) != 0)
        return failure(QStringLiteral("فايل %1 در حين کپي تغيير کرد").arg(isolatedPath(source)));
    errno = 0;
    if (!out.flush())
        return writeFailed(errno);
    if (const CopyResult synced = syncTemporary(out); !synced.ok)
        return synced;

    if (beforeReplace) {
        const CopyResult checked = beforeReplace();
        if (!checked.ok)
            return checked;
    }

    return putInPlace(out, target);
}

CopyResult syncTemporary(QTemporaryFile& out) {
    if (!syncToDisk(out.handle())) {
        const int syncError = errno;
        return failure(writeFailure(QFileInfo(out.fileTemplate()).absolutePath(), syncError),
                       qt_error_string(syncError));
    }
    return CopyResult::success();
}

CopyResult putInPlace(QTemporaryFile& out, const QString& target) {
    // Only now does an unnamed copy get a name, the hidden one, for the moment of the rename.
    if (const QString why = replaceFile(out.fileName(), target); !why.isEmpty()) {
        CopyResult r = failure(QStringLiteral("فايل %1 جايگزين نشد").arg(isolatedPath(target)), why);
        r.atReplace = true;
        return r;
    }
    out.setAutoRemove(false);
    out.close();
    // The copy is in place; a folder entry not yet on the disk is not worth a failure.
    const QString folder = QFileInfo(target).absolutePath();
    syncFolder(folder);
    return CopyResult::success();
}

} // namespace hov
