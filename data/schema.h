#pragma once

// The layout of the program's three database files, stated once: their tables, each
// table's columns with a type and key that any SQL engine understands, and which field of
// a value type each column holds. The stores build their statements from it, the open
// check and the restore's check compare a file with it, and hov_mkdb creates the files
// from it (createTableSql()).

#include "data/clinicsettings.h"
#include "data/subject.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDriver;

namespace hov::schema {

enum class Type { Integer, Text, Blob };

enum class Key {
    None,
    Identity, // the row's number, assigned by the engine in insertion order; the primary key
    Unique,   // no two rows share it, never NULL
};

struct Column {
    QString name;
    Type type = Type::Text;
    Key key = Key::None;
};

struct Table {
    QString name;
    QList<Column> columns;

    QStringList columnNames() const;
};

// The tables of HOVDB.mdb (IDE, Answer1-3, QUS, Theme), Theme.adz (Theme) and dab.adz
// (tp, Taf), in the order they are created.
const QList<Table>& subjectFile();
const QList<Table>& settingsFile();
const QList<Table>& normsFile();

// Table names. The answer tables are answerTableName(0..2) (data/subject.h).
inline const QString kSubjects = QStringLiteral("IDE");
inline const QString kItemTexts = QStringLiteral("QUS");
inline const QString kSettings = QStringLiteral("Theme");
inline const QString kNorms = QStringLiteral("tp");
inline const QString kParagraphs = QStringLiteral("Taf");

// Column names that are no field of a value type.
inline const QString kId = QStringLiteral("ID");       // IDE, Answer1-3: registration order
inline const QString kCode = QStringLiteral("Code");   // IDE, Answer1-3, QUS: the row's key
inline const QString kInterpretation = QStringLiteral("Taf"); // IDE: the stored interpretation
inline const QString kItemText = QStringLiteral("QU");   // QUS: an item's wording
inline const QString kLogo = QStringLiteral("logo");     // Theme: ClinicSettings::logo
inline const QString kPrintLogo = QStringLiteral("Check1"); // Theme: ClinicSettings::printLogo, 0 or 1
inline const QString kNormScore = QStringLiteral("Score");  // tp: the raw score of a row
inline const QString kParagraphId = QStringLiteral("id");   // Taf: ParagraphRow::id
inline const QString kParagraphName = QStringLiteral("Name"); // Taf: ParagraphRow::name

// A text column and the field of a value type it holds.
template <typename Value>
struct Field {
    const char* column;
    QString Value::*member;
};

// IDE: the registration data of a Subject, Code first.
inline constexpr Field<Subject> kSubjectFields[] = {
    {"Code", &Subject::code},      {"FName", &Subject::firstName}, {"LName", &Subject::lastName},
    {"Sen", &Subject::age},        {"Jens", &Subject::sex},        {"Taahol", &Subject::marital},
    {"Group", &Subject::group},    {"Tahsil", &Subject::education}, {"Date", &Subject::date},
    {"Time", &Subject::time}};

// Theme: the texts of ClinicSettings (logo and printLogo are kLogo and kPrintLogo).
inline constexpr Field<ClinicSettings> kSettingsFields[] = {
    {"Name", &ClinicSettings::name},       {"Adress", &ClinicSettings::address},
    {"T1", &ClinicSettings::email},        {"T2", &ClinicSettings::telegram},
    {"T3", &ClinicSettings::instagram},    {"T4", &ClinicSettings::website},
    {"T5", &ClinicSettings::twitter},      {"T6", &ClinicSettings::phone},
    {"T11", &ClinicSettings::subjectTerm}, {"TH", &ClinicSettings::theme}};

// The IDE column of a Subject field.
QString subjectColumn(QString Subject::*member);
// The IDE column of a scale's raw score (scale order): the scale's code, but Le for Ie.
QString rawScoreColumn(int scale);
// The tp column of a scale's T score for men or women: the scale's code and "m" or "f".
QString normColumn(int scale, bool female);
// Taf holds five paragraph columns, "1" to "5"; the program reads the first four
// (ParagraphRow::paragraphs).
inline constexpr int kParagraphColumns = 5;
QString paragraphColumn(int index);

// The words one SQL engine uses for the column types and keys.
struct Dialect {
    QString integer;
    QString text;
    QString blob;
    QString identity; // the whole type of a Key::Identity column
    QString unique;   // what follows the type of a Key::Unique column
};
const Dialect& sqliteDialect();
// PostgreSQL: the subject tables on a server (assets/server-schema.sql is these statements).
const Dialect& postgresDialect();

// CREATE TABLE for one table, its names quoted by the engine's driver.
QString createTableSql(const Table& table, const QSqlDriver& driver, const Dialect& dialect);

} // namespace hov::schema
