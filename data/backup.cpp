#include "data/backup.h"

#include "data/appfolder.h"
#include "data/bidi.h"
#include "data/encryptedbackup.h"
#include "data/jalali.h"

#include "data/databasefile.h"
#include "data/fileconnection.h"
#include "data/serverbackup.h"
#include "data/platform/durability.h"
#include "data/platform/inusemark.h"
#include "data/storefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>
#include <QVariant>

#include <cerrno>
#include <chrono>
#include <future>
#include <optional>


namespace hov {

namespace {

CopyResult failure(const QString& reason, const QString& detail = QString()) {
    return CopyResult::failure(reason, detail);
}


QString busyOption() {
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs);
}

// SQLite's own words for a file given by a name: the path, percent-encoded.
QString fileUri(const QString& path) {
    return QStringLiteral("file:") +
           QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/"));
}

// A read-only connection that leaves nothing beside the file. A file whose header says
// WAL mode (and that has no -wal file, see sideFile()) holds all its data in itself and is
// read as unchanging: read-only SQLite would leave -wal and -shm files next to it.
struct ReadOnlyName {
    QString databaseName;
    QString options;
};
ReadOnlyName readOnlyName(const QString& path, const QByteArray& header) {
    constexpr int kWriteVersion = 18; // 2: WAL
    if (header.size() > kWriteVersion && header.at(kWriteVersion) == 2)
        return {fileUri(path) + QStringLiteral("?immutable=1"),
                QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI")};
    return {path, QStringLiteral("QSQLITE_OPEN_READONLY;") + busyOption()};
}

// A -journal or -wal file beside a database: another program is writing in it, or one
// that was writing died and left half its work there. Empty when there is none.
QString sideFile(const QString& path) {
    for (const char* side : {"-journal", "-wal"})
        if (QFileInfo::exists(path + QLatin1String(side)))
            return QFileInfo(path).fileName() + QLatin1String(side);
    return QString();
}

// Removes a -journal beside a database held under its exclusive lock when its header
// does not start with SQLite's journal magic: SQLite never plays such a journal back.
void removeDeadJournal(const QString& database) {
    QFile journal(database + QStringLiteral("-journal"));
    if (!journal.open(QIODevice::ReadOnly))
        return;
    static const QByteArray journalMagic = QByteArray::fromHex("d9d505f920a163d7");
    const bool live = journal.read(8) == journalMagic;
    journal.close();
    if (!live)
        journal.remove();
}

// Opens a file offered as the subject database and reads its header: what is not a
// regular file, an empty or foreign file, and one with a -journal or -wal beside it (not
// whole) are turned away before SQLite sees them.
CopyResult openCandidate(QFile& file, const QString& path, QByteArray& header) {
    if (const CopyResult opened = openRegularFile(file, path); !opened.ok)
        return opened;
    if (file.size() == 0)
        return failure(QStringLiteral("فايل انتخاب شده خالي است"));
    // Every SQLite file starts so; anything else need not be opened at all.
    static const QByteArray magic("SQLite format 3\0", 16);
    header = file.read(100);
    if (!header.startsWith(magic))
        return failure(QStringLiteral("فايل انتخاب شده پايگاه داده اين برنامه نيست"));
    if (const QString side = sideFile(path); !side.isEmpty())
        return failure(QStringLiteral("کنار فايل انتخاب شده فايل %1 هست؛ برنامه ديگري با آن کار "
                                      "مي کند يا کارش ناتمام مانده است")
                           .arg(isolated(side)));
    return CopyResult::success();
}

CopyResult checkIn(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
        return CopyResult::failure(
            QStringLiteral("فايل انتخاب شده پايگاه داده اين برنامه نيست يا آسيب ديده است"),
            q.lastError().text());
    QStringList findings;
    while (q.next())
        findings << q.value(0).toString();
    if (findings != QStringList{QStringLiteral("ok")})
        return CopyResult::failure(QStringLiteral("فايل انتخاب شده آسيب ديده است"),
                                   findings.mid(0, 5).join(QLatin1Char('\n')));

    const SchemaCheck found = checkSchema(db, schema::subjectFile());
    if (found.error.isValid())
        return CopyResult::failure(QStringLiteral("فايل انتخاب شده خوانده نشد"),
                                   found.error.text());
    if (!found.column.isEmpty())
        return CopyResult::failure(QStringLiteral("ستون %1 در جدول %2 فايل انتخاب شده نيست")
                                       .arg(found.column, found.table));
    if (!found.table.isEmpty())
        return CopyResult::failure(
            QStringLiteral("جدول %1 در فايل انتخاب شده نيست").arg(found.table));
    return CopyResult::success();
}

} // namespace

QString proposedBackupName(const QString& dottedJalaliDate, const QTime& time) {
    return QStringLiteral("HOV-Longform") + QStringLiteral("در تاريخ") + dottedJalaliDate +
           QStringLiteral(" ساعت)") + time.toString(QStringLiteral("h.mm")) + QStringLiteral(")") +
           kBackupExtension;
}

namespace {

enum class Reading { Plain, Mapped };

CopyResult checkFile(const QString& path, Reading reading) {
    QFile file;
    QByteArray header;
    if (const CopyResult opened = openCandidate(file, path, header); !opened.ok)
        return opened;
    const qint64 size = file.size();
    file.close();
    const ReadOnlyName name = readOnlyName(path, header);
    FileConnection db(name.databaseName, name.options);
    if (!db.isOpen())
        return failure(QStringLiteral("فايل انتخاب شده باز نشد"), db.openError().text());
    // Read from the system's cache in place rather than page by page into SQLite's:
    // the check then takes a third of the time.
    if (reading == Reading::Mapped)
        db.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(size));
    QSqlDatabase handle = db.database();
    return checkIn(handle);
}

} // namespace

CopyResult checkSubjectDatabase(const QString& path) {
    return checkFile(path, Reading::Plain);
}

namespace {

// HOVDB.mdb held for this process alone (SQLite's exclusive lock through a connection of
// our own), so that no other program reads or writes it meanwhile, with a handle of the
// file for the safety copy. The handle is closed only after the lock is let go: closing
// any handle of a file ends every lock the process holds on it.
class DatabaseLock {
public:
    // Success also when there is no file to hold, or one SQLite cannot read at all (a
    // damaged file no other program can use either).
    CopyResult acquire(const QString& database) {
        if (!QFileInfo::exists(database))
            return CopyResult::success();
        CopyResult opened = openRegularFile(file_, database);
        if (!opened.ok)
            return opened;
        connection_.emplace(database, busyOption());
        // A file in WAL mode is switched back first (the exclusive lock of WAL mode would let
        // readers on); that fails while another program still uses it so.
        if (connection_->isOpen() && connection_->exec(QStringLiteral("PRAGMA journal_mode=DELETE")) &&
            connection_->exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
            locked_ = true;
            return CopyResult::success();
        }
        const StoreFailure held = storeFailure(
            database, connection_->isOpen() ? connection_->lastError() : connection_->openError());
        if (held.kind == StoreFailure::Kind::NotADatabase) {
            connection_.reset();
            return CopyResult::success();
        }
        CopyResult refused = failure(describe(held), held.detail);
        refused.atReplace = held.kind == StoreFailure::Kind::Locked;
        return refused;
    }
    bool hasFile() const { return file_.isOpen(); }
    QFile& file() { return file_; }
    ~DatabaseLock() {
        if (locked_)
            connection_->exec(QStringLiteral("ROLLBACK"));
        connection_.reset();
        file_.close();
    }

private:
    QFile file_;
    std::optional<FileConnection> connection_;
    bool locked_ = false;
};


CopyResult restoreFrom(const AppFolder& folder, const QString& source, const QDateTime& now,
                       const CopyProgress& progress, QString& safetyCopy) {
    const QString database = folder.subjectDatabase();
    // Open until the end: closing it earlier would end the read lock of the connection below.
    QFile in;
    QByteArray header;
    CopyResult result = openCandidate(in, source, header);
    if (!result.ok)
        return result;
    const qint64 sourceBytes = in.size();
    const qint64 total = sourceBytes + QFileInfo(database).size();

    DatabaseLock lock;
    const ReadOnlyName name = readOnlyName(source, header);
    FileConnection reader(name.databaseName, name.options);
    if (!reader.isOpen())
        return failure(QStringLiteral("فايل انتخاب شده باز نشد"), reader.openError().text());
    // One read transaction from the check to the end of the copy: the bytes copied are
    // the ones checked.
    if (!reader.exec(QStringLiteral("BEGIN")))
        return failure(QStringLiteral("فايل انتخاب شده خوانده نشد"), reader.lastError().text());
    QSqlDatabase readerDb = reader.database();
    result = checkIn(readerDb);
    if (!result.ok)
        return result;

    // The copy goes beside HOVDB.mdb without a name. Only once it is complete and on the
    // disk is HOVDB.mdb taken for this program alone, kept, and replaced, still held.
    const BeforeReplace holdAndKeep = [&]() -> CopyResult {
        reader.exec(QStringLiteral("COMMIT"));
        CopyResult held = lock.acquire(database);
        if (!held.ok)
            return held;
        // A journal left beside the file would be played into the restored one at the
        // next opening; another program's WAL would lose its writes. A journal whose
        // header was never written (a program killed as it began a transaction) is
        // played into nothing: with the file held here it is removed.
        removeDeadJournal(database);
        if (const QString side = sideFile(database); !side.isEmpty()) {
            CopyResult refused = failure(
                describe({StoreFailure::Kind::Locked, database, QString(), QString()}), side);
            refused.atReplace = true;
            return refused;
        }
        if (!lock.hasFile())
            return CopyResult::success();
        if (!makePrivateFolder(folder.backupFolder()))
            return failure(
                QStringLiteral("پوشه %1 ساخته نشد").arg(isolatedPath(folder.backupFolder())));
        const QString keep = safetyCopyPath(folder, now);
        const CopyResult kept =
            copyFileSafely(lock.file(), keep, partOf(progress, sourceBytes, total));
        if (!kept.ok)
            return failure(QStringLiteral("نسخه فعلي اطلاعات نگه داشته نشد") + QLatin1Char('\n') +
                               kept.error,
                           kept.detail);
        safetyCopy = keep;
        return kept;
    };
    return copyFileSafely(in, database, partOf(progress, 0, total), holdAndKeep);
}

// Why the copy failed, from SQLite's error on the connection that made it: the disk is
// full, the file is busy, missing or no database, or the copy could not be written.
CopyResult copyFailure(const QString& database, const QString& place, const FileConnection& db,
                       QFile& copy) {
    const QSqlError error = db.isOpen() ? db.lastError() : db.openError();
    const StoreFailure why = storeFailure(database, error);
    if (why.kind == StoreFailure::Kind::DiskFull)
        return failure(writeFailure(place, ENOSPC), why.detail);
    if (why.kind == StoreFailure::Kind::Locked || why.kind == StoreFailure::Kind::Missing ||
        why.kind == StoreFailure::Kind::NotADatabase)
        return failure(describe(why), why.detail);
    // SQLite tells a write that the system refused only as an I/O error; writing to the
    // copy once more shows why (a file size limit, a quota).
    if (const int refused = writeProbe(copy); refused != 0)
        return failure(writeFailure(place, refused), why.detail);
    return failure(QStringLiteral("نسخه پشتيبان در پوشه %1 ساخته نشد").arg(isolatedPath(place)),
                   why.detail);
}

// The copy made by VACUUM INTO, through a connection of this thread's own: SQLite reads
// the database under one read lock, so the copy is one consistent state of it even while
// another program writes.
CopyResult vacuumInto(const QString& database, QFile& copy, const QString& place) {
    FileConnection db(database, busyOption());
    if (db.isOpen() && db.exec(QStringLiteral("VACUUM INTO ?"), {copy.fileName()}))
        return CopyResult::success();
    return copyFailure(database, place, db, copy);
}

// Runs work on a helper thread and calls look every few milliseconds on this one until
// the work is over, when the caller wants to hear how far it has come; otherwise simply
// runs it.
template <typename Work, typename Look>
auto whileLooking(Work work, Look look, const CopyProgress& progress) -> decltype(work()) {
    if (!progress.chunkCopied)
        return work();
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        look();
    return done.get();
}

} // namespace

CopyResult backupDatabase(const AppFolder& folder, const QString& target,
                          const CopyProgress& progress) {
    // The subject tables on a server: the backup is made from there.
    if (const SubjectStoreAddress address = subjectStoreAddress(folder); address.server)
        return backupServer(*address.server, target, progress);
    const QString database = folder.subjectDatabase();
    const QFileInfo from(database);
    if (!from.isFile())
        return failure(QStringLiteral("فايل %1 پيدا نشد").arg(isolatedPath(database)));
    const QString place = QFileInfo(target).absolutePath();
    // The copy is made beside the target, private, under a hidden name of its own (SQLite
    // writes through a name), and replaces the target only once it is complete, on the
    // disk and checked: an earlier backup stays as it was until then.
    std::unique_ptr<QTemporaryFile> temporary;
    if (const CopyResult opened = openTemporaryBeside(target, temporary); !opened.ok)
        return opened;
    QTemporaryFile& out = *temporary;
    const QString copy = out.fileName();

    // How far the copy has come is the size it has reached against the database's.
    const qint64 total = from.size();
    qint64 shown = -1;
    const auto report = [&](qint64 done) {
        // SQLite may write the end of the file before its middle: the bar only moves on.
        done = qMin(done, total);
        if (done > shown && progress.chunkCopied) {
            shown = done;
            progress.chunkCopied(done, total);
        }
    };
    // SQLite tells nothing while it copies: the size of its copy is looked at meanwhile.
    CopyResult result = whileLooking([&] { return vacuumInto(database, out, place); },
                                     [&] { report(QFileInfo(copy).size()); }, progress);
    if (!result.ok)
        return result;
    // Said to be made only once it is on the disk and reads back whole. The check reads it
    // from the system's cache while its bytes go to the disk.
    std::future<CopyResult> checked =
        std::async(std::launch::async, [&copy] { return checkFile(copy, Reading::Mapped); });
    const CopyResult synced = syncTemporary(out);
    const CopyResult check = checked.get();
    if (!synced.ok)
        return synced;
    if (!check.ok)
        return failure(QStringLiteral("نسخه پشتيبان درست ساخته نشد") + QLatin1Char('\n') +
                           check.error,
                       check.detail);
    report(total);
    return putInPlace(out, target);
}

QString safetyCopyPath(const AppFolder& folder, const QDateTime& now) {
    const QString stem = QStringLiteral("HOVDB پيش از بازيابي ") + jalali::dateText(now.date(), 4) +
                         QStringLiteral(" ساعت ") + now.time().toString(QStringLiteral("h.mm.ss"));
    QString path = folder.backupFolder() + QLatin1Char('/') + stem + kBackupExtension;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.backupFolder() + QLatin1Char('/') + stem + QStringLiteral(" (%1)").arg(n) +
               kBackupExtension;
    return path;
}

RestoreResult restoreDatabase(const AppFolder& folder, const QString& source, const QDateTime& now,
                              const CopyProgress& progress) {
    QString safetyCopy;
    CopyResult copied = [&] {
        const SubjectStoreAddress address = subjectStoreAddress(folder);
        if (!address.server)
            return restoreFrom(folder, source, now, progress, safetyCopy);
        // The server's rows as they are now are kept first, as the file is kept below.
        return restoreServer(*address.server, source, progress, [&] {
            const QString safety = safetyCopyPath(folder, now);
            makePrivateFolder(QFileInfo(safety).absolutePath());
            const CopyResult kept = backupServer(*address.server, safety, progress);
            if (kept.ok)
                safetyCopy = safety;
            return kept;
        });
    }();
    RestoreResult result{std::move(copied), safetyCopy};
    if (!result.ok) {
        // A safety copy made for a replace that then failed stays: it is HOVDB.mdb as it
        // still is, harmless, and the operator was told nothing changed.
        result.error += QLatin1Char('\n') + QStringLiteral("اطلاعات فعلي برنامه تغيير نکرد");
    }
    return result;
}

QStringList removeLeftoverCopies(const AppFolder& folder) {
    QStringList removed;
    // ".<name>.XXXXXX" beside a database or a backup: the copies this program makes, and
    // the journal SQLite keeps beside one while writing it.
    static const QRegularExpression leftover(
        QStringLiteral("^(\\..+\\.(mdb|mdbB|adz)\\.[A-Za-z0-9]{6})(-journal|-wal|-shm)?$"));
    for (const QString& place : {folder.path(), folder.backupFolder()}) {
        const QDir dir(place);
        // Sorted by name: a copy comes before its journal, which goes once the copy is gone.
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            const QRegularExpressionMatch match = leftover.match(name);
            if (!match.hasMatch())
                continue;
            if (match.capturedLength(3) > 0 && dir.exists(match.captured(1)))
                continue;
            const QString path = dir.filePath(name);
            if (removeUnlessInUse(path))
                removed << path;
        }
    }
    // The private folders of encrypted backups and restores.
    removed += removeLeftoverWorkFolders(folder);
    return removed;
}

} // namespace hov
