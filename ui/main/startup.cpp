#include "ui/main/startup.h"

#include "data/backup.h"
#include "data/databasecheck.h"
#include "ui/kit/controls.h"
#include "ui/kit/fonts.h"
#include "ui/kit/navigator.h"
#include "ui/kit/services.h"
#include "ui/main/firststart.h"
#include "ui/main/frm1.h"
#include "ui/main/operatorgate.h"
#include "ui/main/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <future>

namespace hov {

bool installPersianTranslations() {
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

void prepareApplication() {
    installPersianTranslations();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    installFonts();
    QApplication::setFont(designFont(kTahoma, 9));
    installEnterPressesButtons();
}

namespace {

// Only one copy runs on the same files; the second one says so and ends.
bool isAlone(SingleInstance& instance) {
    if (instance.acquire())
        return true;
    prepareApplication();
    dialogs().message(nullptr, kAlreadyRunningCaption, kAlreadyRunningText, Dialogs::Icon::Information);
    return false;
}

// The start-up check of the files, on a thread of its own while the style and the fonts are
// made ready: the files are opened and their tables read meanwhile (or the server is asked).
// Started only once this copy holds the lock: a hidden copy beside the files may be one
// that another running copy is still writing.
std::future<QList<StoreFailure>> startFileCheck(const AppFolder& folder) {
    return std::async(std::launch::async, [folder] {
        // A copy cut short by a kill leaves a hidden file with the clinic's data behind.
        removeLeftoverCopies(folder);
        // A file that is missing, damaged or not one of ours is refused here, before any
        // window opens, rather than at the first save.
        return checkDatabaseFiles(folder);
    });
}

int checkAndShow(const AppFolder& folder, bool prepared) {
    std::future<QList<StoreFailure>> check = startFileCheck(folder);
    if (!prepared)
        prepareApplication();
    if (const QList<StoreFailure> failures = check.get(); !failures.isEmpty()) {
        QStringList texts;
        QStringList details;
        for (const StoreFailure& failure : failures) {
            texts << describe(failure);
            if (!failure.detail.isEmpty())
                details << failure.detail;
        }
        dialogs().error(nullptr, QStringLiteral("خطا"), texts.join(QLatin1Char('\n')),
                        details.join(QLatin1Char('\n')));
        return 1;
    }
    // The operator's password, when the operator wants it asked at start.
    if (!admitOperator(folder))
        return 0;
    nav::setAppFolder(folder);
    Frm1::installAsMainWindow();
    nav::showMainWindow();
    return QApplication::exec();
}

} // namespace

int runProgram(const AppFolder& folder, const QString& lockPath) {
    SingleInstance instance(lockPath);
    if (!isAlone(instance))
        return 0;
    return checkAndShow(folder, false);
}

int runProgram(const Installation& installation, const QString& lockPath) {
    SingleInstance instance(lockPath);
    if (!isAlone(instance))
        return 0;
    const AppFolder folder = chooseAppFolder(installation);
    // Only the user's own folder is made here: a clinic folder that the setting names and
    // that holds nothing (a share not mounted, say) is reported by the check, not replaced.
    const bool ownFolder = folder.path() == QDir::cleanPath(installation.userDataFolder);
    if (ownFolder && isNewDataFolder(folder)) {
        prepareApplication();
        const std::optional<AppFolder> offered = offerDataFolder(folder);
        if (!offered)
            return 0;
        return checkAndShow(*offered, true);
    }
    return checkAndShow(folder, false);
}

} // namespace hov
