// The restore's check of a chosen file: any bytes are refused with a reason, or accepted;
// a file it accepts opens as the subject database and its subjects can be counted.
#include "fuzz/fuzzcheck.h"
#include "data/appfolder.h"
#include "data/backup.h"
#include "data/subjectdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir* folder = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/hov-fuzz-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = folder->filePath(QStringLiteral("HOVDB.mdb"));
    QFile::remove(path + QStringLiteral("-journal"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    const hov::CopyResult checked = hov::checkSubjectDatabase(path);
    if (!checked.ok) {
        FUZZ_CHECK(!checked.error.isEmpty());
        return 0;
    }
    hov::SubjectDb store{hov::AppFolder(folder->path())};
    FUZZ_CHECK(store.isOpen());
    FUZZ_CHECK(store.subjectCount().isFound());
    return 0;
}
