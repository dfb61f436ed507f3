#pragma once

// The profile window as the main window's hand-over sees it: what the scoring window hands
// over, and the two entries through which the window is made and fed. The hub knows the
// window by these alone, so the window (with the report, printing and the .docx writer) can
// live in the module hov_profile_window that the program loads at the first "رسم نمودار".

#include "data/appfolder.h"
#include "data/subject.h"
#include "scoring/scales.h"

#include <QPixmap>
#include <QString>
#include <functional>

class QWidget;

namespace hov {

// What the scoring window hands over: the subject, its answer counts and raw scores, and the
// clinic data the printed report carries.
struct ProfileHandOver {
    Subject subject; // subject.sex goes into Lblj
    int unanswered = 0;
    int yes = 0;
    int no = 0;
    ScaleTexts rawScores; // in scale order, as the norms look them up
    QString clinicName;
    QString clinicAddress;
    QPixmap clinicLogo;
    bool printLogo = false;
};

// The window's objectName, by which its owner finds it among its children.
inline const QString kProfileWindowName = QStringLiteral("FrmNemudar");

struct ProfileWindowEntry {
    // Makes the profile window as a window of its own owned by `owner` (deleted when it
    // closes); `closed` runs when the operator has closed it.
    QWidget* (*make)(const AppFolder& folder, QWidget* owner, const std::function<void()>& closed) = nullptr;
    // FrmNemudar::handOver: false when the operator went back to edits not stored.
    bool (*handOver)(QWidget* window, const ProfileHandOver& input) = nullptr;
};

// The window linked into the program itself (hov_ui_profile): for tests and tools that link
// the window rather than load it.
ProfileWindowEntry linkedProfileWindow();

} // namespace hov
