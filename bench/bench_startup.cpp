// Time from process start to the main window shown, against a minimal Qt window
// program (empty, and with one Persian caption), all started as processes the same way;
// and the resident memory each holds then, which each prints after its first paint.
#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>

namespace {

struct Run {
    double ms = 0;
    double residentKb = 0;
};

Run runOnce(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("%s did not start cleanly: %s", qPrintable(program), p.readAllStandardError().constData());
    Run run;
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.indexOf("rss_kb ");
    if (at < 0)
        qFatal("%s printed no memory figure", qPrintable(program));
    run.residentKb = out.mid(at + 7).split('\n').first().toDouble();
    return run;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString folder = hovbench::copyAppFolder();
    // The program keeps its one-copy lock in the user's runtime folder, which a desktop
    // session has in memory (/run/user/<uid>), and making a lock syncs its file. Each run gets
    // a runtime folder of its own in memory, as a session's: the disk's flush, which no
    // desktop start pays, is not measured, and runs side by side do not meet.
    QTemporaryDir runtime(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/hov-bench-XXXXXX")
                                                                    : QString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const QString probe = dir + QStringLiteral("/startup_probe");
    const QString minimal = dir + QStringLiteral("/minimal_window");
    const QString rss = QStringLiteral("rss");
    // Interleaved, so all see the same machine.
    QList<double> hovTimes, baseTimes, labelTimes, hovKb, baseKb, labelKb;
    runOnce(probe, {folder, rss}, environment);
    runOnce(minimal, {QStringLiteral("plain"), rss}, environment);
    for (int i = 0; i < 25; ++i) {
        const Run hov = runOnce(probe, {folder, rss}, environment);
        const Run base = runOnce(minimal, {QStringLiteral("plain"), rss}, environment);
        const Run label = runOnce(minimal, {QStringLiteral("label"), rss}, environment);
        hovTimes << hov.ms;
        baseTimes << base.ms;
        labelTimes << label.ms;
        hovKb << hov.residentKb;
        baseKb << base.residentKb;
        labelKb << label.residentKb;
    }
    // Where both programs drew: the start-up is measured offscreen and on an X server.
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("default"));
    const QString name = QStringLiteral("startup to main window (%1)").arg(platform);
    hovbench::report(name, median(hovTimes), QStringLiteral("minimal Qt window"), median(baseTimes), 1.3);
    // The floor for any program that draws Persian text: one caption starts the font system.
    const bool timeOk = hovbench::report(name, median(hovTimes), QStringLiteral("minimal Qt window with one caption"),
                                         median(labelTimes), 1.3);
    const QString memory = QStringLiteral("resident memory with the main window (%1)").arg(platform);
    hovbench::report(memory, median(hovKb), QStringLiteral("minimal Qt window"), median(baseKb), 1.3,
                     QStringLiteral("kB"));
    const bool memoryOk = hovbench::report(memory, median(hovKb), QStringLiteral("minimal Qt window with one caption"),
                                           median(labelKb), 1.3, QStringLiteral("kB"));
    return timeOk && memoryOk ? 0 : 1;
}
