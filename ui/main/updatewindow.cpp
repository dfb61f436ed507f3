#include "ui/main/updatewindow.h"

#include "ui/main/windowmodule.h"

#include <QCoreApplication>
#include <memory>

namespace hov {

namespace {

using ModuleEntry = void (*)(const AppFolder&, QWidget*);

UpdateWindowOpener& chosenOpener() {
    static UpdateWindowOpener opener;
    return opener;
}

} // namespace

UpdateWindowOpener updateWindowModule(const QString& directory) {
    auto entry = std::make_shared<ModuleEntry>(nullptr);
    return [directory, entry](const AppFolder& folder, QWidget* parent) {
        if (!*entry)
            *entry = reinterpret_cast<ModuleEntry>(
                loadWindowModule(directory, QStringLiteral("hov_update_window.so"), "hovOpenUpdateWindow",
                                 QStringLiteral("به روز رساني"), parent));
        if (*entry)
            (*entry)(folder, parent);
    };
}

void setUpdateWindowOpener(UpdateWindowOpener opener) { chosenOpener() = std::move(opener); }

void openUpdateWindow(const AppFolder& folder, QWidget* parent) {
    if (!chosenOpener())
        chosenOpener() = updateWindowModule(QCoreApplication::applicationDirPath());
    chosenOpener()(folder, parent);
}

} // namespace hov
