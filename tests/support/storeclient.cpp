// A second workstation for the tests and the benchmark: a process of its own on the same
// application folder (and so the same server), doing what a window does through the store.
//
//   hov_storeclient race <folder> <first> <count> <start-ms>
//       at <start-ms> (milliseconds since the epoch) registers the codes first..first+count-1
//       as the registration panel does (look first, then register); one line a code:
//       "<code> registered", "<code> taken" (the panel's "someone else has this code") or
//       "<code> failed <Persian reason>"
//   hov_storeclient delete <folder> <code>
//       deletes the subject as the roster does: "deleted", "notfound" or "failed <reason>"
//   hov_storeclient session <folder> <prefix> <subjects> <start-ms>
//       at <start-ms> registers <prefix>1 ... and for each: answers all 480 items, writing
//       at the test window's write points (each step writes the item's row), then scores
//       them (answers read back, raw scores stored). Prints "write <microseconds>" for every
//       write point and, at the end, "done <subjects> <failures>"
#include "data/subjectdb.h"
#include "scoring/answers.h"
#include "scoring/rawscores.h"
#include "tests/support/testfolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

using namespace hov;

namespace {

void waitUntil(qint64 startMs) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (startMs > now)
        QThread::msleep(static_cast<unsigned long>(startMs - now));
}

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int race(const AppFolder& folder, int first, int count, qint64 startMs) {
    SubjectDb db(folder);
    waitUntil(startMs);
    for (int n = first; n < first + count; ++n) {
        const QString code = QString::number(n);
        const Result<void> exists = db.codeExists(code);
        switch (exists.status()) {
        case Lookup::Found: say(code + QStringLiteral(" taken")); continue;
        case Lookup::Failed: say(code + QStringLiteral(" failed ") + describe(exists)); continue;
        case Lookup::NotFound: break;
        }
        const Result<void> registered = db.registerSubject(hovtest::sampleSubject(code));
        if (registered)
            say(code + QStringLiteral(" registered"));
        else if (registered.failure().kind == StoreFailure::Kind::Duplicate)
            say(code + QStringLiteral(" taken"));
        else
            say(code + QStringLiteral(" failed ") + describe(registered));
    }
    return 0;
}

int removeSubject(const AppFolder& folder, const QString& code) {
    SubjectDb db(folder);
    const Result<void> deleted = db.deleteSubject(code);
    switch (deleted.status()) {
    case Lookup::Found: say(QStringLiteral("deleted")); break;
    case Lookup::NotFound: say(QStringLiteral("notfound")); break;
    case Lookup::Failed: say(QStringLiteral("failed ") + describe(deleted)); break;
    }
    return 0;
}

int session(const AppFolder& folder, const QString& prefix, int subjects, qint64 startMs) {
    SubjectDb db(folder);
    waitUntil(startMs);
    int failures = 0;
    QElapsedTimer timer;
    for (int n = 1; n <= subjects; ++n) {
        const QString code = prefix + QString::number(n);
        if (const Result<void> registered = db.registerSubject(hovtest::sampleSubject(code)); !registered) {
            say(QStringLiteral("failed ") + describe(registered));
            ++failures;
            continue;
        }
        AnswerSheet sheet;
        for (int item = 1; item <= kItemCount; ++item) {
            sheet.set(item, (item * 7 + n) % 3 == 0 ? kAnswerNo : kAnswerYes);
            timer.start();
            const Result<void> written = db.writeAnswerItems(code, answerTableOf(item), {item}, sheet);
            say(QStringLiteral("write %1").arg(timer.nsecsElapsed() / 1000));
            if (!written) {
                say(QStringLiteral("failed ") + describe(written));
                ++failures;
            }
        }
        const Result<OpenedSubject> opened = db.openSubject(code, SubjectDb::MissingRows::Refuse);
        if (!opened.isFound()) {
            say(QStringLiteral("failed ") + describe(opened));
            ++failures;
        } else if (const Result<void> stored = db.storeRawScores(code, rawScores(opened->answers.values()));
                   !stored) {
            say(QStringLiteral("failed ") + describe(stored));
            ++failures;
        }
    }
    say(QStringLiteral("done %1 %2").arg(subjects).arg(failures));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 6 && a[1] == QLatin1String("race"))
        return race(AppFolder(a[2]), a[3].toInt(), a[4].toInt(), a[5].toLongLong());
    if (a.size() == 4 && a[1] == QLatin1String("delete"))
        return removeSubject(AppFolder(a[2]), a[3]);
    if (a.size() == 6 && a[1] == QLatin1String("session"))
        return session(AppFolder(a[2]), a[3], a[4].toInt(), a[5].toLongLong());
    std::fprintf(stderr, "usage: hov_storeclient race|delete|session ...\n");
    return 2;
}
