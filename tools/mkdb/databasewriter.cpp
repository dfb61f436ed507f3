/*
 * Writes the parsed assets into three SQLite files in the output folder: HOVDB.mdb with the item
 * texts and the settings row, Theme.adz with only the settings row, and dab.adz with the norms and
 * paragraph rows. Each file is built by writeFile under a ".part" name. A Database object fills it
 * inside one transaction, commits and closes it, and only then is it renamed over the old file. A
 * failure while filling removes the partial file and leaves any old file untouched. Every failed
 * statement becomes a std::runtime_error that names the file.
 */
#include "databasewriter.h"

#include "data/schema.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace hov::mkdb {

namespace {

// One open database file; every statement goes through run(), which turns a failure
// into an exception that names the file.
class Database {
public:
    // The connection name carries the path, so each file gets its own Qt connection and none is
    // shared with other code.
    explicit Database(const QString& path) : path_(path), name_(QStringLiteral("mkdb:") + path) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            db.setDatabaseName(path);
            if (!db.open()) {
                fail(db.lastError().text());
            }
        }
        // Keep the file self-contained: no WAL side files for a byte copy to miss.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // Every later statement lands in this one transaction; if commit() is never reached, the
        // destructor rolls it all back.
        if (!handle().transaction()) {
            fail(handle().lastError().text());
        }
    }
    ~Database() {
        {
            // The local copy lives in its own block so it is gone before removeDatabase, which
            // expects no QSqlDatabase still referring to the connection.
            QSqlDatabase db = handle();
            if (db.isOpen()) {
                db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void createTables(const QList<schema::Table>& tables) {
        for (const schema::Table& table : tables) {
            exec(schema::createTableSql(table, *handle().driver(), schema::sqliteDialect()));
        }
    }

    // Inserts rows; the statement is prepared once and every value is bound.
    void insert(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
        // Table and column names go through the driver's escaping; values are only ever bound to
        // "?" placeholders. For the norms table, one score column plus the normColumns() entries
        // gives that many placeholders.
        const QSqlDriver& driver = *handle().driver();
        QStringList names;
        for (const QString& column : columns) {
            names.append(driver.escapeIdentifier(column, QSqlDriver::FieldName));
        }
        QSqlQuery query(handle());
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(driver.escapeIdentifier(table, QSqlDriver::TableName),
                                     names.join(u", "),
                                     QStringList(columns.size(), QStringLiteral("?")).join(u", "));
        if (!query.prepare(sql)) {
            fail(query.lastError().text());
        }
        for (const QVariantList& row : rows) {
            for (qsizetype i = 0; i < row.size(); ++i) {
                query.bindValue(static_cast<int>(i), row[i]);
            }
            if (!query.exec()) {
                fail(query.lastError().text());
            }
        }
    }

    // Closing here lets the destructor skip the rollback, and leaves the file closed before
    // writeFile renames it.
    void commit() {
        if (!handle().commit()) {
            fail(handle().lastError().text());
        }
        handle().close();
    }

private:
    // Passing false returns the named connection without opening it again.
    QSqlDatabase handle() const { return QSqlDatabase::database(name_, false); }

    void exec(const QString& sql) {
        QSqlQuery query(handle());
        if (!query.exec(sql)) {
            fail(query.lastError().text());
        }
    }

    [[noreturn]] void fail(const QString& why) const {
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path_, why).toStdString());
    }

    QString path_;
    QString name_;
};

// The one row of the settings table (in Theme.adz and in HOVDB.mdb); no logo.
void writeSettingsRow(Database& db, const Settings& s) {
    QStringList columns;
    QVariantList values;
    for (const auto& f : schema::kSettingsFields) {
        columns.append(QLatin1String(f.column));
        values.append(s.*f.member);
    }
    columns << schema::kLogo << schema::kPrintLogo;
    values << QVariant(QMetaType::fromType<QByteArray>()) << (s.printLogo ? 1 : 0);
    db.insert(schema::kSettings, columns, {values});
}

void writeSubjectDatabase(Database& db, const Assets& assets) {
    db.createTables(schema::subjectFile());
    QList<QVariantList> items;
    // Index 0 is written under itemColumn(1), index 1 under itemColumn(2), and so on.
    for (qsizetype i = 0; i < assets.items.size(); ++i) {
        items.append({itemColumn(static_cast<int>(i + 1)), assets.items[i]});
    }
    db.insert(schema::kItemTexts, {schema::kCode, schema::kItemText}, items);
    writeSettingsRow(db, assets.settings);
}

void writeSettingsDatabase(Database& db, const Assets& assets) {
    db.createTables(schema::settingsFile());
    writeSettingsRow(db, assets.settings);
}

void writeNormsDatabase(Database& db, const Assets& assets) {
    db.createTables(schema::normsFile());
    QList<QVariantList> norms;
    for (const NormRow& row : assets.norms) {
        QVariantList values{row.score};
        for (const QString& t : row.tScores) {
            values.append(t);
        }
        norms.append(values);
    }
    // Each row holds the score followed by its T-scores, in the same order as normColumns().
    db.insert(schema::kNorms, QStringList{schema::kNormScore} + normColumns(), norms);

    QStringList paragraphColumns{schema::kParagraphId, schema::kParagraphName};
    for (int c = 0; c < kParagraphColumns; ++c) {
        paragraphColumns.append(schema::paragraphColumn(c));
    }
    QList<QVariantList> paragraphs;
    for (qsizetype i = 0; i < assets.paragraphs.size(); ++i) {
        const ParagraphRow& row = assets.paragraphs[i];
        // Ids come from the row's position, not from the file: the first row gets "1" and the
        // nineteenth gets "19".
        QVariantList values{QString::number(i + 1), row.name};
        for (const QString& paragraph : row.paragraphs) {
            values.append(paragraph);
        }
        paragraphs.append(values);
    }
    db.insert(schema::kParagraphs, paragraphColumns, paragraphs);
}

void removeFile(const QString& path) {
    // A missing file is not an error; only a file that exists and cannot be removed throws.
    if (QFile::exists(path) && !QFile::remove(path)) {
        throw std::runtime_error(
            QStringLiteral("%1: cannot remove the old file").arg(path).toStdString());
    }
}

// Builds one file under a temporary name, then puts it in place of the old one.
void writeFile(const QString& path, const std::function<void(Database&)>& fill) {
    const QString partial = path + QStringLiteral(".part");
    // A stale ".part" file from an earlier run must go first, because the NewOnly open below fails
    // on an existing file.
    removeFile(partial);
    // SQLite would make the file readable by every user; made here first, it is the
    // owner's only from the start, and so are the journals SQLite makes beside it.
    if (!QFile(partial).open(QIODevice::WriteOnly | QIODevice::NewOnly,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw std::runtime_error(QStringLiteral("%1: cannot be created").arg(partial).toStdString());
    }
    try {
        Database db(partial);
        fill(db);
        db.commit();
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not overwrite an existing target, so the old file is removed first.
    removeFile(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw std::runtime_error(QStringLiteral("%1: cannot be written").arg(path).toStdString());
    }
}

} // namespace

// The three files are written in this order. An exception stops the rest, and any files written
// before it stay in place.
void DatabaseWriter::writeAll(const Assets& assets) const {
    const auto file = [&](const char* name) {
        return outFolder_ + QLatin1Char('/') + QLatin1String(name);
    };
    writeFile(file("HOVDB.mdb"), [&](Database& db) { writeSubjectDatabase(db, assets); });
    writeFile(file("Theme.adz"), [&](Database& db) { writeSettingsDatabase(db, assets); });
    writeFile(file("dab.adz"), [&](Database& db) { writeNormsDatabase(db, assets); });
}

} // namespace hov::mkdb
