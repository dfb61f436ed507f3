#pragma once

#include "data/appfolder.h"

#include <optional>

namespace hov {

// A user's first start with an installed program: the data folder holds no database yet.
// Offers to make it from the installed templates or to use an existing clinic folder (its
// HOVDB.mdb chosen in a file dialog; remembered in the user's data-folder setting). The
// folder to go on with; nothing when the operator leaves or the folder could not be made
// (said so in Persian).
std::optional<AppFolder> offerDataFolder(const AppFolder& folder);

// The question goes through dialogs().askChoice(): "ساختن پوشه تازه" (Enter), "انتخاب پوشه
// موجود..." and "خروج" (Escape), in that order.
inline const QString kFirstStartCaption = QStringLiteral("HOV-480");

} // namespace hov
