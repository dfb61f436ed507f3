#pragma once

#include <QFile>
#include <QString>

// Opening a file offered from outside for reading: the one place that calls the system
// for it.
namespace hov {

enum class RegularOpen { Opened, NotRegular, Unreadable };

// Opens path for reading (unbuffered) into file if it is a regular file. A named pipe or a
// device is refused without waiting for a writer (NotRegular); Unreadable gives the
// system's words in systemText.
RegularOpen openRegularWithoutWaiting(QFile& file, const QString& path, QString& systemText);

} // namespace hov
