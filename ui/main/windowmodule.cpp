#include "ui/main/windowmodule.h"

#include "ui/kit/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace hov {

QFunctionPointer loadWindowModule(const QString& directory, const QString& fileName, const char* symbol,
                                  const QString& window, QWidget* parent) {
    const QString file = QDir(directory).filePath(fileName);
    // Owned by the application, so it stays reachable to its end; a QLibrary going away does
    // not unload the module (its window's classes live in it).
    auto* module = new QLibrary(file, QCoreApplication::instance());
    module->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (const QFunctionPointer entry = module->resolve(symbol))
        return entry;
    const QString why = module->errorString();
    delete module;
    dialogs().error(parent, QStringLiteral("خطا"),
                    QStringLiteral("پنجره %1 باز نشد: فايل %2 خوانده نشد.")
                        .arg(window, QDir::toNativeSeparators(file)),
                    why);
    return nullptr;
}

} // namespace hov
