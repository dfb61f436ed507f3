#include "ui/main/firststart.h"

#include "data/bidi.h"
#include "ui/kit/services.h"

#include <QDir>
#include <QFileInfo>

namespace hov {

std::optional<AppFolder> offerDataFolder(const AppFolder& folder) {
    enum Choice { Make, Choose, Leave };
    const int choice = dialogs().askChoice(
        nullptr, kFirstStartCaption,
        QStringLiteral("پوشه داده هاي برنامه (پرونده آزمودني ها و تنظيمات درمانگاه) "
                       "براي کاربر شما هنوز ساخته نشده است:\n%1\n\n"
                       "پوشه تازه از فايل هاي الگوي برنامه ساخته شود، يا از پوشه "
                       "موجود درمانگاه استفاده شود؟")
            .arg(isolatedPath(folder.path())),
        {QStringLiteral("ساختن پوشه تازه"), QStringLiteral("انتخاب پوشه موجود..."), QStringLiteral("خروج")},
        Make, Leave);

    if (choice == Make) {
        if (const QString error = makeDataFolder(folder); !error.isEmpty()) {
            dialogs().error(nullptr, QStringLiteral("خطا"),
                            QStringLiteral("پوشه داده ها ساخته نشد.\n") + error, QString());
            return std::nullopt;
        }
        return folder;
    }
    if (choice == Choose) {
        const QString database = dialogs().openFileName(
            nullptr, QDir::homePath(),
            QStringLiteral("HOVDB.mdb (HOVDB.mdb);;%1 (*.mdb)").arg(QStringLiteral("پايگاه داده")));
        if (database.isEmpty())
            return std::nullopt;
        const QString chosen = QFileInfo(database).absolutePath();
        if (const QString error = storeNamedDataFolder(chosen); !error.isEmpty())
            // This start goes on with the folder; the next one asks again.
            dialogs().error(nullptr, QStringLiteral("خطا"), error, QString(), Dialogs::Icon::Warning);
        return AppFolder(AppFolder::Places{chosen, folder.programFolder(), folder.sharedFolder(),
                                           folder.backupFolder()});
    }
    return std::nullopt;
}

} // namespace hov
