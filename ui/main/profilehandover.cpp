#include "ui/main/profilehandover.h"

#include "ui/main/windowmodule.h"
#include "ui/scoring/frmklid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

namespace hov {

namespace {

ProfileHandOver handOverOf(const FrmkLID& scoring) {
    const ScoringResult result = scoring.result();
    ProfileHandOver h;
    h.subject = result.subject;
    h.unanswered = result.unanswered;
    h.yes = result.yes;
    h.no = result.no;
    for (int i = 0; i < kScaleCount; ++i)
        h.rawScores[static_cast<size_t>(i)] = result.rawScoreText(i);
    h.clinicName = scoring.clinicName();
    h.clinicAddress = scoring.clinicAddress();
    h.clinicLogo = scoring.clinicLogo();
    h.printLogo = scoring.printLogo();
    return h;
}

// The scoring window takes its profile window along when it closes: the profile window
// is asked first, so edits of the interpretation not stored are not dropped unasked.
class CloseProfileFirst : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            QWidget* profile = openProfileWindow(static_cast<FrmkLID*>(watched));
            if (profile && profile->isVisible() && !profile->close()) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

ProfileWindowSource& chosenSource() {
    static ProfileWindowSource source;
    return source;
}

std::optional<ProfileWindowEntry> profileWindowEntry(QWidget* parent) {
    if (!chosenSource())
        chosenSource() = profileWindowModule(QCoreApplication::applicationDirPath());
    return chosenSource()(parent);
}

} // namespace

ProfileWindowSource profileWindowModule(const QString& directory) {
    auto entry = std::make_shared<std::optional<ProfileWindowEntry>>();
    return [directory, entry](QWidget* parent) {
        if (!*entry) {
            using ModuleEntry = ProfileWindowEntry (*)();
            const auto moduleEntry = reinterpret_cast<ModuleEntry>(
                loadWindowModule(directory, QStringLiteral("hov_profile_window.so"), "hovProfileWindow",
                                 QStringLiteral("نمودار"), parent));
            if (moduleEntry)
                *entry = moduleEntry();
        }
        return *entry;
    };
}

ProfileWindowSource linkedWindow(ProfileWindowEntry entry) {
    return [entry](QWidget*) { return std::optional<ProfileWindowEntry>(entry); };
}

void setProfileWindowSource(ProfileWindowSource source) { chosenSource() = std::move(source); }

QWidget* openProfileWindow(FrmkLID* scoring) {
    return scoring->findChild<QWidget*>(kProfileWindowName, Qt::FindDirectChildrenOnly);
}

void connectProfileWindow(FrmkLID* scoring, const AppFolder& folder) {
    scoring->installEventFilter(new CloseProfileFirst(scoring));
    QObject::connect(scoring, &FrmkLID::chartRequested, scoring, [scoring, folder] {
        const std::optional<ProfileWindowEntry> entry = profileWindowEntry(scoring);
        if (!entry)
            return;
        QWidget* profile = openProfileWindow(scoring);
        if (!profile)
            profile = entry->make(folder, scoring, [scoring] {
                scoring->show();
                scoring->raise();
                scoring->activateWindow();
            });
        // Refused, it keeps the subject it shows, with the edits the operator went back to.
        entry->handOver(profile, handOverOf(*scoring));
        profile->show();
        profile->raise();
        profile->activateWindow();
    });
}

} // namespace hov
