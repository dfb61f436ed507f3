#pragma once

#include "data/appfolder.h"
#include "data/clinicsettings.h"
#include "data/databasefile.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <optional>

namespace hov {

// Theme.adz, the clinic settings file.
class SettingsDb {
public:
    explicit SettingsDb(const AppFolder& folder);

    bool isOpen() const { return file_.isOpen(); }
    const QString& path() const { return file_.path(); }
    // The last call's failure (StoreFailure::Kind::None when it succeeded) and its
    // Persian sentence.
    const StoreFailure& lastFailure() const { return file_.lastFailure(); }
    QString lastError() const { return describe(file_.lastFailure()); }

    // The first row; default values when the table is empty or unreadable (then
    // lastFailure() says why).
    ClinicSettings load();

    // ---- Writes of the settings panels -----------------------------------------------
    // Each writes the settings row at once (adding it to an empty table) and tells a
    // failure, with the reason in lastError().

    // The first row, or nullopt when Theme could not be read.
    std::optional<ClinicSettings> read();
    // The clinic profile: every text but the theme. The logo and its flag stay.
    bool saveProfile(const ClinicSettings& settings);
    // The bytes of the chosen picture file.
    bool storeLogo(const QByteArray& bytes);
    // Whether the reports print the logo.
    bool storePrintLogo(bool print);

private:
    bool writeRow(const QStringList& columns, const QVariantList& values);

    DatabaseFile file_;
};

} // namespace hov
