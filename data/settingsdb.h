#pragma once

#include "data/appfolder.h"
#include "data/clinicsettings.h"
#include "data/databasefile.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

namespace hov {

// Theme.adz, the clinic settings file.
class SettingsDb {
public:
    explicit SettingsDb(const AppFolder& folder);

    bool isOpen() const { return file_.isOpen(); }
    const QString& path() const { return file_.path(); }
    // The first row (default values when the table is empty), or why it could not be read.
    Result<ClinicSettings> load();

    // ---- Writes of the settings panels -----------------------------------------------
    // Each writes the settings row at once (adding it to an empty table).

    // The clinic profile: every text but the theme. The logo and its flag stay.
    Result<void> saveProfile(const ClinicSettings& settings);
    // The bytes of the chosen picture file.
    Result<void> storeLogo(const QByteArray& bytes);
    // Whether the reports print the logo.
    Result<void> storePrintLogo(bool print);

private:
    Result<void> writeRow(const QStringList& columns, const QVariantList& values);

    DatabaseFile file_;
};

} // namespace hov
