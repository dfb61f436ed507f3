#include "data/settingsdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace hov {

QStringList ClinicSettings::contacts() const {
    return {email, telegram, instagram, website, twitter, phone};
}

QString ClinicSettings::contactBlock() const {
    QString block;
    for (const QString& value : contacts())
        if (!value.isEmpty())
            block += value + QStringLiteral("\r\n");
    return block;
}

namespace {

const QString& kTheme = schema::kSettings;

} // namespace

SettingsDb::SettingsDb(const AppFolder& folder)
    : file_(folder.settingsDatabase(), schema::settingsFile()) {}

Result<ClinicSettings> SettingsDb::load() {
    ClinicSettings s;
    if (!file_.begin())
        return file_.failed<ClinicSettings>();
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q, QStringLiteral("SELECT * FROM %1").arg(file_.table(kTheme))))
        return file_.failed<ClinicSettings>();
    if (!q.next()) {
        if (q.lastError().isValid()) {
            file_.fail(q.lastError());
            return file_.failed<ClinicSettings>();
        }
        return Result<ClinicSettings>::found(s);
    }
    const QSqlRecord record = q.record();
    auto value = [&](const QString& column) { return q.value(record.indexOf(column)); };
    for (const auto& c : schema::kSettingsFields)
        s.*c.member = value(QLatin1String(c.column)).toString();
    s.logo = value(schema::kLogo).toByteArray();
    s.printLogo = value(schema::kPrintLogo).toInt() != 0;
    return Result<ClinicSettings>::found(s);
}

// ---- Writes of the settings panels ---------------------------------------------------

Result<void> SettingsDb::writeRow(const QStringList& columns, const QVariantList& values) {
    if (!file_.begin())
        return file_.failed<void>();
    QStringList sets;
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        sets << file_.column(column) + QStringLiteral(" = ?");
        names << file_.column(column);
        marks << QStringLiteral("?");
    }
    return file_.done(file_.inTransaction([&] {
        // The table holds one row. Should a copied file hold more, every row gets the
        // value, so whichever row a reader takes first shows what the operator saved.
        QSqlQuery q(file_.database());
        if (!file_.exec(q, QStringLiteral("UPDATE %1 SET %2")
                               .arg(file_.table(kTheme), sets.join(QStringLiteral(", "))),
                        values))
            return false;
        if (q.numRowsAffected() > 0)
            return true;
        QSqlQuery add(file_.database());
        return file_.exec(add, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(file_.table(kTheme), names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", "))),
                          values);
    }));
}

Result<void> SettingsDb::saveProfile(const ClinicSettings& s) {
    QStringList columns;
    QVariantList values;
    for (const auto& c : schema::kSettingsFields)
        if (c.member != &ClinicSettings::theme) {
            columns << QLatin1String(c.column);
            values << s.*c.member;
        }
    return writeRow(columns, values);
}

Result<void> SettingsDb::storeLogo(const QByteArray& bytes) {
    return writeRow({schema::kLogo}, {bytes});
}

Result<void> SettingsDb::storePrintLogo(bool print) {
    return writeRow({schema::kPrintLogo}, {print ? 1 : 0});
}

} // namespace hov
