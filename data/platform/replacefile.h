#pragma once

#include <QString>

// Putting a finished file in place of another in one step: the one place that calls the
// system for it.
namespace hov {

// Renames from over to in one step: to is either as it was or holds from's bytes. Empty on
// success, else the system's words.
QString replaceFile(const QString& from, const QString& to);

} // namespace hov
