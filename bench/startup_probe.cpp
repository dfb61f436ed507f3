// HOV-480's start-up, ended as soon as the main window is shown. Started by
// bench_startup, which times it against minimal_window; with "rss" after the folder it prints
// its resident memory then.
#include "benchsupport.h"
#include "data/appfolder.h"
#include "ui/kit/geometryfit.h"
#include "ui/main/singleinstance.h"
#include "ui/main/startup.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <cstdlib>
#include <QWidget>

namespace {

bool printMemory = false;
QString lockPath;

class QuitOnShow : public QObject {
public:
    explicit QuitOnShow(QString name) : name_(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->objectName() == name_)
            QTimer::singleShot(0, [] {
                if (printMemory)
                    hovbench::printResidentMemory();
                // As the program's own end does: the next start finds no lock left behind
                // (the stale-lock path is a crash's, not an ordinary start's).
                QFile::remove(lockPath);
                std::_Exit(0);
            }); // after the first paint
        return false;
    }

private:
    QString name_;
};

} // namespace

int main(int argc, char** argv) {
    // As app/main.cpp starts it.
    const std::unique_ptr<QApplication> application = hov::startScaledToScreen(argc, argv);
    QApplication& app = *application;
    if (argc < 2)
        return 2;
    printMemory = argc > 2 && QByteArray(argv[2]) == "rss";
    QuitOnShow quit(QStringLiteral("Frm1Window"));
    app.installEventFilter(&quit);
    // The main window's native window carries the widget's name with "Window" added.
    // The lock where the program keeps it: the user's runtime folder.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    lockPath = hov::SingleInstance::defaultLockPath();
    return hov::runProgram(hov::AppFolder(folder), lockPath);
}
