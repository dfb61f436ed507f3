#include "data/schema.h"

#include "scoring/scales.h"

#include <QSqlDriver>

namespace hov {

QString answerTableName(int table) {
    return QStringLiteral("Answer%1").arg(table + 1);
}

namespace schema {

namespace {

Column text(const QString& name) {
    return {name, Type::Text, Key::None};
}

// ID and Code, the key columns of IDE and the answer tables.
QList<Column> keyColumns() {
    return {{kId, Type::Integer, Key::Identity}, {kCode, Type::Text, Key::Unique}};
}

QList<Table> subjectTables() {
    QList<Column> ide = keyColumns();
    for (const Field<Subject>& f : kSubjectFields)
        if (f.member != &Subject::code)
            ide << text(QLatin1String(f.column));
    ide << text(kInterpretation);
    for (int scale = 0; scale < kScaleCount; ++scale)
        ide << text(rawScoreColumn(scale));
    QList<Table> tables{{kSubjects, ide}};
    for (int table = 0; table < kAnswerTableCount; ++table) {
        QList<Column> answers = keyColumns();
        for (int item = firstItemOf(table); item < firstItemOf(table) + kItemsPerTable; ++item)
            answers << text(itemColumn(item));
        tables << Table{answerTableName(table), answers};
    }
    tables << Table{kItemTexts, {{kCode, Type::Text, Key::Unique}, text(kItemText)}};
    return tables;
}

Table settingsTable() {
    QList<Column> columns;
    for (const Field<ClinicSettings>& f : kSettingsFields)
        columns << text(QLatin1String(f.column));
    columns << Column{kLogo, Type::Blob, Key::None} << Column{kPrintLogo, Type::Integer, Key::None};
    return {kSettings, columns};
}

QList<Table> normsTables() {
    QList<Column> norms{text(kNormScore)};
    for (bool female : {false, true})
        for (int scale = 0; scale < kScaleCount; ++scale)
            norms << text(normColumn(scale, female));
    QList<Column> paragraphs{text(kParagraphId), text(kParagraphName)};
    for (int c = 0; c < kParagraphColumns; ++c)
        paragraphs << text(paragraphColumn(c));
    return {{kNorms, norms}, {kParagraphs, paragraphs}};
}

} // namespace

QStringList Table::columnNames() const {
    QStringList names;
    names.reserve(columns.size());
    for (const Column& c : columns)
        names << c.name;
    return names;
}

// HOVDB.mdb carries a settings table of its own, as it always has; the program reads the
// settings from Theme.adz.
const QList<Table>& subjectFile() {
    static const QList<Table> tables = subjectTables() << settingsTable();
    return tables;
}

const QList<Table>& settingsFile() {
    static const QList<Table> tables{settingsTable()};
    return tables;
}

const QList<Table>& normsFile() {
    static const QList<Table> tables = normsTables();
    return tables;
}

QString subjectColumn(QString Subject::*member) {
    for (const Field<Subject>& f : kSubjectFields)
        if (f.member == member)
            return QLatin1String(f.column);
    return QString();
}

QString rawScoreColumn(int scale) {
    const QLatin1String code(kScales[static_cast<size_t>(scale)].code);
    return code == QLatin1String("Ie") ? QStringLiteral("Le") : QString(code);
}

QString normColumn(int scale, bool female) {
    return QLatin1String(kScales[static_cast<size_t>(scale)].code) +
           QLatin1Char(female ? 'f' : 'm');
}

QString paragraphColumn(int index) {
    return QString::number(index + 1);
}

const Dialect& sqliteDialect() {
    static const Dialect dialect{QStringLiteral("INTEGER"), QStringLiteral("TEXT"),
                                 QStringLiteral("BLOB"),
                                 QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
                                 QStringLiteral("NOT NULL UNIQUE")};
    return dialect;
}

QString createTableSql(const Table& table, const QSqlDriver& driver, const Dialect& dialect) {
    QStringList definitions;
    for (const Column& c : table.columns) {
        QString type;
        switch (c.type) {
        case Type::Integer: type = dialect.integer; break;
        case Type::Text: type = dialect.text; break;
        case Type::Blob: type = dialect.blob; break;
        }
        if (c.key == Key::Identity)
            type = dialect.identity;
        else if (c.key == Key::Unique)
            type += QLatin1Char(' ') + dialect.unique;
        definitions << driver.escapeIdentifier(c.name, QSqlDriver::FieldName) + QLatin1Char(' ') +
                           type;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(driver.escapeIdentifier(table.name, QSqlDriver::TableName),
             definitions.join(QStringLiteral(", ")));
}

} // namespace schema
} // namespace hov
