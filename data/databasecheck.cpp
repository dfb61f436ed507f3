/*
 * Opens the subject store, then the settings and norms files, each through DatabaseFile, whose
 * constructor checks its tables and columns; every store that fails to open adds its failure to
 * the list, in that order.
 */
#include "data/databasecheck.h"

#include "data/databasefile.h"
#include "data/schema.h"

namespace hov {

QList<StoreFailure> checkDatabaseFiles(const AppFolder& folder) {
    const struct {
        QString path;
        const QList<schema::Table>& tables;
    } files[] = {{folder.settingsDatabase(), schema::settingsFile()},
                 {folder.normsDatabase(), schema::normsFile()}};
    QList<StoreFailure> failures;
    // The subject tables: HOVDB.mdb, or the server database.conf names.
    if (DatabaseFile subjects(subjectStoreAddress(folder), schema::subjectFile()); !subjects.isOpen())
        failures << subjects.failure();
    for (const auto& f : files) {
        // Each DatabaseFile closes and removes its own connection when it goes out of scope at the
        // end of its iteration.
        DatabaseFile file(f.path, f.tables);
        if (!file.isOpen())
            failures << file.failure();
    }
    return failures;
}

} // namespace hov
