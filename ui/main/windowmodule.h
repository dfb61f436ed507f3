#pragma once

#include <QFunctionPointer>
#include <QString>

class QWidget;

namespace hov {

// A window that lives in a module of its own beside the program (the update window, the
// profile window), so that the libraries only it needs are not loaded before the first
// window. Loads `fileName` from `directory` with every symbol resolved now, so a module that
// does not fit the program fails here rather than later, and returns its entry `symbol`. A
// module that is missing or does not load is an error box naming the file ("پنجره <window>
// باز نشد") and nullptr. A module loaded stays loaded to the end of the program.
QFunctionPointer loadWindowModule(const QString& directory, const QString& fileName, const char* symbol,
                                  const QString& window, QWidget* parent);

} // namespace hov
