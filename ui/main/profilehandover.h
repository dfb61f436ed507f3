#pragma once

#include "data/appfolder.h"
#include "ui/profile/profilewindow.h"

#include <functional>
#include <optional>

class QWidget;

namespace hov {

class FrmkLID;

// "رسم نمودار" of the scoring window opens the profile window with the result of the last
// computation; a profile window already open takes the new result. The profile window
// belongs to the scoring window, which stays usable underneath and comes back to the front
// when the profile window closes.
void connectProfileWindow(FrmkLID* scoring, const AppFolder& folder);

// The scoring window's open profile window, if any.
QWidget* openProfileWindow(FrmkLID* scoring);

// Where the hand-over finds the profile window: nothing when it could not be had (said so).
using ProfileWindowSource = std::function<std::optional<ProfileWindowEntry>(QWidget* parent)>;
// The module hov_profile_window in `directory`, loaded the first time a profile is asked for
// (its printing, report and Word export libraries stay out of the start); a module that is
// missing or does not load is an error naming the file, and no window.
ProfileWindowSource profileWindowModule(const QString& directory);
// The window linked into the program (tests, tools): linkedProfileWindow().
ProfileWindowSource linkedWindow(ProfileWindowEntry entry);
// The source the hand-over uses: the module beside the program unless one is set here; an
// empty source goes back to that.
void setProfileWindowSource(ProfileWindowSource source);

} // namespace hov
