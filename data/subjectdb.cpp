/*
 * Reads and writes the subject store through file_: one IDE row per subject, one row per subject
 * in each of the three answer tables, item texts, raw scores and the stored interpretation. Each
 * public method first calls file_.begin(). It names tables and columns through file_.table and
 * file_.column, binds every value as a parameter, and returns file_.failed<T>() for what file_
 * recorded. Private helpers such as hasRow, setColumns, writeItems, addMissingRows and readAnswers
 * rely on begin() having run, and record any failure in file_ before they return. Writes of
 * several steps run inside file_.inTransaction and end with file_.done.
 */
#include "data/subjectdb.h"

#include "data/bidi.h"
#include "scoring/rawscores.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <algorithm>

#include <cmath>

namespace hov {

namespace {

using schema::kCode;
using schema::kId;
const QString& kIde = schema::kSubjects;
const QString& kQus = schema::kItemTexts;

// A null text binds as SQL NULL, any other text (also the empty one) as text.
QVariant bindable(const QString& text) {
    // A QString-typed QVariant with no value is a null variant, so the driver binds NULL. "" is a
    // non-null text and binds as an empty string. This keeps the AnswerSheet distinction between
    // NULL and empty on the way out.
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The reverse of bindable: a NULL column gives a null QString, while an empty value stays an empty
// one.
QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A write that found no row of the subject: deleted meanwhile in another window, or at
// another workstation.
QString subjectNotOnFile(const QString& code) {
    return QStringLiteral("آزمودني با كد %1 در پرونده نيست؛ در پنجره يا رايانه ديگري حذف شده است")
        .arg(isolated(code));
}

// For example, a count of 3 gives "?, ?, ?", and a count of 0 gives an empty string.
QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

SubjectDb::SubjectDb(const AppFolder& folder) : file_(subjectStoreAddress(folder), schema::subjectFile()) {}

// Shared by subjectCount and answerRowCount. The table name is spliced into the text, because a
// name cannot be a bound parameter.
Result<int> SubjectDb::count(const QString& table) {
    if (!file_.begin())
        return file_.failed<int>();
    QSqlQuery q(file_.database());
    if (!file_.exec(q, QStringLiteral("SELECT COUNT(*) FROM %1").arg(file_.table(table))))
        return file_.failed<int>();
    // COUNT(*) yields exactly one row, so a missing row can only mean the driver failed; its error
    // is recorded.
    if (!q.next()) {
        file_.fail(q.lastError());
        return file_.failed<int>();
    }
    return Result<int>::found(q.value(0).toInt());
}

Result<int> SubjectDb::subjectCount() {
    return count(kIde);
}

Result<int> SubjectDb::answerRowCount(int table) {
    return count(answerTableName(table));
}

// The columns are listed in schema::kSubjectFields order, and the loop below assigns values by
// position in that same list. Both loops must walk the same array. A fetch with no row and no
// error gives notFound; with an error it is a failure.
Result<Subject> SubjectDb::findSubject(const QString& code) {
    if (!file_.begin())
        return file_.failed<Subject>();
    QStringList columns;
    for (const auto& c : schema::kSubjectFields)
        columns << file_.column(kIde, QLatin1String(c.column));
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(columns.join(QStringLiteral(", ")), file_.table(kIde), file_.column(kIde, kCode)),
                    {code}))
        return file_.failed<Subject>();
    if (!q.next()) {
        if (q.lastError().isValid()) {
            file_.fail(q.lastError());
            return file_.failed<Subject>();
        }
        return Result<Subject>::notFound();
    }
    Subject s;
    int index = 0;
    for (const auto& c : schema::kSubjectFields)
        s.*c.member = textOf(q.value(index++));
    return Result<Subject>::found(s);
}

// Three-way, so that callers can tell "absent" from "could not look". It does not call begin(), so
// every caller must have done so already. One row is enough to answer.
Lookup SubjectDb::hasRow(const QString& table, const QString& code) {
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                           .arg(file_.table(table), file_.column(table, kCode)),
                    {code}))
        return Lookup::Failed;
    if (q.next())
        return Lookup::Found;
    if (q.lastError().isValid()) {
        file_.fail(q.lastError());
        return Lookup::Failed;
    }
    return Lookup::NotFound;
}

Result<void> SubjectDb::lookUp(const QString& table, const QString& code) {
    if (!file_.begin())
        return file_.failed<void>();
    switch (hasRow(table, code)) {
    case Lookup::Found: return Result<void>::found();
    case Lookup::NotFound: return Result<void>::notFound();
    case Lookup::Failed: break;
    }
    return file_.failed<void>();
}

Result<void> SubjectDb::codeExists(const QString& code) {
    return lookUp(kIde, code);
}

Result<void> SubjectDb::hasAnswerRow(const QString& code, int table) {
    return lookUp(answerTableName(table), code);
}

// The code from the row with the largest kId. An empty table gives notFound, and so does
// proposeCode then.
Result<QString> SubjectDb::lastRegisteredCode() {
    if (!file_.begin())
        return file_.failed<QString>();
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC LIMIT 1")
                           .arg(file_.column(kIde, kCode), file_.table(kIde), file_.column(kIde, kId))))
        return file_.failed<QString>();
    if (!q.next()) {
        if (q.lastError().isValid()) {
            file_.fail(q.lastError());
            return file_.failed<QString>();
        }
        return Result<QString>::notFound();
    }
    return Result<QString>::found(textOf(q.value(0)));
}

Result<QString> SubjectDb::proposeCode() {
    const Result<QString> last = lastRegisteredCode();
    if (!last.isFound())
        return last;
    // A code that does not start with a number counts as 0; fractions and signs are
    // dropped so the proposal is always a plain positive number.
    const double value = leadingNumber(*last);
    // A value of 41.7 floors to 41, so the first try is 42. A negative value, NaN or a value of
    // 1e15 or more starts at 1; the bound keeps the cast inside qint64.
    qint64 p = value >= 0 && value < 1e15 ? static_cast<qint64>(std::floor(value)) + 1 : 1;
    // Probes upward until a code is free: if "42" is taken, it tries "43", and so on. The loop
    // ends only on NotFound or on a failed lookup.
    for (;; ++p) {
        const QString code = QString::number(p);
        switch (hasRow(kIde, code)) {
        case Lookup::Found: continue;
        case Lookup::NotFound: return Result<QString>::found(code);
        case Lookup::Failed: return file_.failed<QString>();
        }
    }
}

// findSubject has already called begin(), so the rest of this method reads through helpers that
// skip it. A subject that is not there gives notFound, and no answer rows are created for it.
Result<OpenedSubject> SubjectDb::openSubject(const QString& code, MissingRows rows) {
    const Result<Subject> subject = findSubject(code);
    if (!subject.isFound())
        return subject.isFailed() ? Result<OpenedSubject>::failed(subject.failure())
                                  : Result<OpenedSubject>::notFound();
    if (rows == MissingRows::Add) {
        // Adds whichever of the three answer rows is missing, as one transaction.
        if (!file_.inTransaction([&] { return addMissingRows(code); }))
            return file_.failed<OpenedSubject>();
    } else {
        // A window that stands on the three rows: a write to a row that is not there
        // would store nothing.
        for (int table = 0; table < kAnswerTableCount; ++table) {
            const Lookup row = hasRow(answerTableName(table), code);
            // A row that is missing is recorded as an Other failure that names its table.
            if (row == Lookup::NotFound)
                file_.fail(StoreFailure::Kind::Other,
                           QStringLiteral("رديف پاسخ %1 پيدا نشد").arg(isolated(answerTableName(table))));
            // Returns on both NotFound, whose failure was just recorded, and Failed, whose driver
            // error hasRow recorded.
            if (row != Lookup::Found)
                return file_.failed<OpenedSubject>();
        }
    }
    // readAnswers rather than loadAnswers, because begin() already ran in findSubject.
    const Result<AnswerSheet> answers = readAnswers(code);
    if (!answers)
        return Result<OpenedSubject>::failed(answers.failure());
    return Result<OpenedSubject>::found({*subject, *answers});
}

// One transaction: the IDE insert, then for each answer table a delete of any rows that carry the
// code, followed by a fresh row that holds only the code. The lambda returns false at the first
// statement that fails, and the later statements do not run.
Result<void> SubjectDb::registerSubject(const Subject& subject) {
    if (!file_.begin())
        return file_.failed<void>();
    return file_.done(file_.inTransaction([&] {
        QStringList columns;
        for (const auto& c : schema::kSubjectFields)
            columns << file_.column(QLatin1String(c.column));
        QVariantList values;
        for (const auto& c : schema::kSubjectFields)
            values << bindable(subject.*c.member);
        QSqlQuery q(file_.database());
        if (!file_.exec(q, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(file_.table(kIde), columns.join(QStringLiteral(", ")),
                                    placeholders(columns.size())),
                        values))
            return false;
        for (int table = 0; table < kAnswerTableCount; ++table) {
            // The code is new in IDE, so an answer row that carries it is left over from an
            // earlier subject; the new subject starts with no answers.
            const QString answers = answerTableName(table);
            QSqlQuery del(file_.database());
            if (!file_.exec(del, QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                     .arg(file_.table(answers), file_.column(answers, kCode)),
                            {subject.code}))
                return false;
            QSqlQuery ins(file_.database());
            if (!file_.exec(ins, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                                     .arg(file_.table(answerTableName(table)), file_.column(kCode)),
                            {subject.code}))
                return false;
        }
        return true;
    }));
}

// Builds "UPDATE IDE SET a = ?, b = ? WHERE code = ?". The values are bound in column order, with
// the code last, so `columns` and `values` must match in length and order. Other rows with the
// same code are updated too.
bool SubjectDb::setColumns(const QString& code, const QStringList& columns,
                           const QStringList& values) {
    QStringList sets;
    for (const QString& column : columns)
        sets << file_.column(column) + QStringLiteral(" = ?");
    QVariantList binds;
    for (const QString& value : values)
        binds << bindable(value);
    binds << code;
    QSqlQuery q(file_.database());
    if (!file_.exec(q, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(file_.table(kIde), sets.join(QStringLiteral(", ")), file_.column(kIde, kCode)),
                    binds))
        return false;
    // A subject deleted meanwhile (in another window, say) took nothing: not a success.
    if (q.numRowsAffected() < 1)
        return file_.fail(StoreFailure::Kind::Other,
                          subjectNotOnFile(code));
    return true;
}

// begin() runs even for an empty change list, which then returns ok without any SQL. Column names
// come from each field's Subject member through schema::subjectColumn.
Result<void> SubjectDb::updateSubject(const QString& code, const SubjectChanges& changes) {
    if (!file_.begin())
        return file_.failed<void>();
    if (changes.isEmpty())
        return Result<void>::ok();
    QStringList columns;
    QStringList values;
    for (const auto& change : changes) {
        columns << schema::subjectColumn(subjectMember(change.first));
        values << change.second;
    }
    return file_.done(setColumns(code, columns, values));
}

// Scores are written as text, through scoreText, into the raw-score columns of the IDE row. The
// first attempt is one UPDATE for all of them.
Result<void> SubjectDb::storeRawScores(const QString& code, const std::array<int, kScaleCount>& scores) {
    if (!file_.begin())
        return file_.failed<void>();
    QStringList columns;
    QStringList values;
    for (int i = 0; i < kScaleCount; ++i) {
        columns << schema::rawScoreColumn(i);
        values << scoreText(scores[static_cast<size_t>(i)]);
    }
    if (setColumns(code, columns, values))
        return Result<void>::ok();
    // One bad column (one dropped while the file is open, say) must not cost the others;
    // the first failure is the one reported.
    const StoreFailure first = file_.failure();
    // If one column of all kScaleCount fails, the others are still written one by one. The result
    // of each retry is ignored, and the failure saved from the combined attempt is the one
    // returned.
    for (int i = 0; i < kScaleCount; ++i)
        setColumns(code, {columns[i]}, {values[i]});
    return Result<void>::failed(first);
}

// Runs inside the caller's transaction (openSubject, ensureAnswerRows). It inserts only the rows
// that are missing, so a second call adds nothing.
bool SubjectDb::addMissingRows(const QString& code) {
    for (int table = 0; table < kAnswerTableCount; ++table) {
        const Lookup row = hasRow(answerTableName(table), code);
        if (row == Lookup::Failed)
            return false;
        if (row == Lookup::Found)
            continue;
        QSqlQuery q(file_.database());
        if (!file_.exec(q, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                               .arg(file_.table(answerTableName(table)), file_.column(kCode)),
                        {code}))
            return false;
    }
    return true;
}

Result<void> SubjectDb::ensureAnswerRows(const QString& code) {
    if (!file_.begin())
        return file_.failed<void>();
    return file_.done(file_.inTransaction([&] { return addMissingRows(code); }));
}

Result<AnswerSheet> SubjectDb::loadAnswers(const QString& code) {
    if (!file_.begin())
        return file_.failed<AnswerSheet>();
    return readAnswers(code);
}

// A table with no row for the code leaves its 160 items null; that is not a failure. A table whose
// query fails marks the whole read as failed, but the other tables are still read.
Result<AnswerSheet> SubjectDb::readAnswers(const QString& code) {
    AnswerSheet sheet;
    bool ok = true;
    for (int table = 0; table < kAnswerTableCount; ++table) {
        QSqlQuery q(file_.database());
        q.setForwardOnly(true);
        const QString answers = answerTableName(table);
        if (!file_.exec(q, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                               .arg(file_.table(answers), file_.column(answers, kCode)),
                        {code})) {
            ok = false;
            continue;
        }
        if (!q.next()) {
            if (q.lastError().isValid())
                ok = file_.fail(q.lastError());
            continue;
        }
        const QSqlRecord record = q.record();
        const int first = firstItemOf(table);
        // Item columns are found by name, so their order and any extra columns do not matter. For
        // table 1 the items are 161 to 320; an item whose column is absent stays null.
        for (int item = first; item < first + kItemsPerTable; ++item) {
            const int index = record.indexOf(itemColumn(item));
            if (index >= 0)
                sheet.set(item, textOf(q.value(index)));
        }
    }
    if (!ok)
        return file_.failed<AnswerSheet>();
    return Result<AnswerSheet>::found(sheet);
}

// Writes all 160 items of one table in a single UPDATE, without a transaction.
Result<void> SubjectDb::writeAnswerTable(const QString& code, int table, const AnswerSheet& sheet) {
    if (!file_.begin())
        return file_.failed<void>();
    QList<int> items;
    items.reserve(kItemsPerTable);
    for (int item = firstItemOf(table); item < firstItemOf(table) + kItemsPerTable; ++item)
        items << item;
    return file_.done(writeItems(code, table, items, sheet));
}

// All 480 items, one UPDATE per table, inside one transaction. It stops at the first table that
// fails.
Result<void> SubjectDb::writeAllAnswers(const QString& code, const AnswerSheet& sheet) {
    if (!file_.begin())
        return file_.failed<void>();
    return file_.done(file_.inTransaction([&] {
        for (int table = 0; table < kAnswerTableCount; ++table) {
            QList<int> items;
            items.reserve(kItemsPerTable);
            for (int item = firstItemOf(table); item < firstItemOf(table) + kItemsPerTable; ++item)
                items << item;
            if (!writeItems(code, table, items, sheet))
                return false;
        }
        return true;
    }));
}

Result<void> SubjectDb::writeAnswerItems(const QString& code, int table, const QList<int>& items,
                                         const AnswerSheet& sheet) {
    if (!file_.begin())
        return file_.failed<void>();
    return file_.done(writeItems(code, table, items, sheet));
}

// An empty list succeeds without any SQL. Each item must lie in 1 to 480 and belong to `table`.
// For example, item 161 with table 0 gives answerTableOf(161) = 1, so this fails before any
// statement runs.
bool SubjectDb::writeItems(const QString& code, int table, const QList<int>& items,
                           const AnswerSheet& sheet) {
    if (items.isEmpty())
        return true;
    QStringList sets;
    for (int item : items) {
        if (!isItem(item) || answerTableOf(item) != table)
            return file_.fail(StoreFailure::Kind::Other, QStringLiteral("سؤال %1 در %2 نيست")
                                                             .arg(item)
                                                             .arg(isolated(answerTableName(table))));
        sets << file_.column(itemColumn(item)) + QStringLiteral(" = ?");
    }
    QVariantList binds;
    binds.reserve(items.size() + 1);
    // Bound in the same order as `sets`, with the code last for the WHERE clause.
    for (int item : items)
        binds << bindable(sheet.at(item));
    binds << code;
    QSqlQuery q(file_.database());
    const QString answers = answerTableName(table);
    if (!file_.exec(q, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(file_.table(answers), sets.join(QStringLiteral(", ")),
                                file_.column(answers, kCode)),
                    binds))
        return false;
    // Only exactly one row counts as success. Any other count, including two rows that carry the
    // same code, goes on to the failure messages below.
    if (q.numRowsAffected() == 1)
        return true;
    // Say which: the subject is gone as a whole, or only this row of answers.
    if (hasRow(kIde, code) == Lookup::NotFound)
        return file_.fail(StoreFailure::Kind::Other, subjectNotOnFile(code));
    return file_.fail(StoreFailure::Kind::Other,
                      QStringLiteral("رديف پاسخ %1 پيدا نشد").arg(isolated(answerTableName(table))));
}

// ---- Stored interpretation (column Taf of the subject's IDE row) ----

Result<QString> SubjectDb::loadInterpretation(const QString& code) {
    // A NULL column and an empty text both give notFound, so a caller cannot tell an
    // interpretation that was cleared from one that was never stored.
    if (!file_.begin())
        return file_.failed<QString>();
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(file_.column(kIde, schema::kInterpretation), file_.table(kIde),
                                file_.column(kIde, kCode)),
                    {code}))
        return file_.failed<QString>();
    if (!q.next()) {
        if (q.lastError().isValid()) {
            file_.fail(q.lastError());
            return file_.failed<QString>();
        }
        return Result<QString>::notFound();
    }
    const QString text = textOf(q.value(0));
    return text.isEmpty() ? Result<QString>::notFound() : Result<QString>::found(text);
}

// A null text is turned into "", so clearing the editor stores an empty value rather than NULL. No
// row updated means the subject's IDE row is gone.
Result<void> SubjectDb::storeInterpretation(const QString& code, const QString& text) {
    if (!file_.begin())
        return file_.failed<void>();
    QSqlQuery q(file_.database());
    // An empty editor stores an empty text, not "nothing".
    if (!file_.exec(q, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                           .arg(file_.table(kIde), file_.column(schema::kInterpretation),
                                file_.column(kIde, kCode)),
                    {text.isNull() ? QString(QLatin1String("")) : text, code}))
        return file_.failed<void>();
    if (q.numRowsAffected() < 1)
        return file_.done(file_.fail(StoreFailure::Kind::Other,
                                     subjectNotOnFile(code)));
    return Result<void>::ok();
}

// ---- Roster, item texts and score export --------------------------------------------

namespace {

// Code has no case that returns; it falls through to &Subject::code, as does any value outside the
// enum.
QString Subject::*rosterField(SubjectDb::RosterColumn column) {
    switch (column) {
    case SubjectDb::RosterColumn::FirstName: return &Subject::firstName;
    case SubjectDb::RosterColumn::LastName: return &Subject::lastName;
    case SubjectDb::RosterColumn::Group: return &Subject::group;
    case SubjectDb::RosterColumn::Code: break;
    }
    return &Subject::code;
}

// The IDE column behind a roster column, through the same schema mapping that updateSubject uses.
QString rosterColumnName(SubjectDb::RosterColumn column) {
    return schema::subjectColumn(rosterField(column));
}

// The IDs of a large roster travel in batches of this many bound values.
constexpr qsizetype kIdBatch = 500;

} // namespace

// Collects the first column of each row as qint64. An error during fetching ends the loop;
// lastError tells it apart from the end of the rows. Expects begin() to have run.
Result<QList<qint64>> SubjectDb::readIds(const QString& sql, const QVariantList& values) {
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q, sql, values))
        return file_.failed<QList<qint64>>();
    QList<qint64> ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    if (q.lastError().isValid()) {
        file_.fail(q.lastError());
        return file_.failed<QList<qint64>>();
    }
    return Result<QList<qint64>>::found(ids);
}

// Every subject's id, in ascending order.
Result<QList<qint64>> SubjectDb::rosterIds() {
    if (!file_.begin())
        return file_.failed<QList<qint64>>();
    const QString id = file_.column(kIde, kId);
    return readIds(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(id, file_.table(kIde)));
}

// An exact match on the chosen column, with the text bound as a parameter.
Result<QList<qint64>> SubjectDb::rosterIdsWhere(RosterColumn column, const QString& text) {
    if (!file_.begin())
        return file_.failed<QList<qint64>>();
    const QString id = file_.column(kIde, kId);
    return readIds(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                       .arg(id, file_.table(kIde), file_.column(kIde, rosterColumnName(column))),
                   {text});
}

// `where` is spliced in as a finished clause (or left empty), and `values` bind its placeholders.
// The five columns read must follow the order of RosterRow's initializer below.
Result<QList<SubjectDb::RosterRow>> SubjectDb::readRosterRows(const QString& where,
                                                               const QVariantList& values) {
    const QString id = file_.column(kIde, kId);
    const auto column = [&](QString Subject::*field) {
        return file_.column(kIde, schema::subjectColumn(field));
    };
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q,
                    QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 %7 ORDER BY %1")
                        .arg(id, column(&Subject::code), column(&Subject::firstName),
                             column(&Subject::lastName), column(&Subject::group), file_.table(kIde),
                             where),
                    values))
        return file_.failed<QList<RosterRow>>();
    QList<RosterRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), textOf(q.value(1)), textOf(q.value(2)),
                     textOf(q.value(3)), textOf(q.value(4))});
    if (q.lastError().isValid()) {
        file_.fail(q.lastError());
        return file_.failed<QList<RosterRow>>();
    }
    return Result<QList<RosterRow>>::found(rows);
}

// Ids are sent in batches of kIdBatch. For example, 1200 ids give batches of 500, 500 and 200,
// each sorted by id only within itself. Ids with no row are simply absent from the result. An
// empty list runs no query, and a failed batch discards the rows gathered so far.
Result<QList<SubjectDb::RosterRow>> SubjectDb::rosterRows(const QList<qint64>& ids) {
    if (!file_.begin())
        return file_.failed<QList<RosterRow>>();
    QList<RosterRow> rows;
    rows.reserve(ids.size());
    for (qsizetype start = 0; start < ids.size(); start += kIdBatch) {
        const qsizetype count = std::min(kIdBatch, ids.size() - start);
        QVariantList values;
        values.reserve(count);
        for (qsizetype i = start; i < start + count; ++i)
            values << ids[i];
        const auto batch = readRosterRows(
            QStringLiteral("WHERE %1 IN (%2)")
                .arg(file_.column(kIde, kId), placeholders(count)),
            values);
        if (!batch)
            return batch;
        rows += *batch;
    }
    return Result<QList<RosterRow>>::found(rows);
}

// Every row, with an empty WHERE clause.
Result<QList<SubjectDb::RosterRow>> SubjectDb::rosterRows() {
    if (!file_.begin())
        return file_.failed<QList<RosterRow>>();
    return readRosterRows(QString(), {});
}

Result<QStringList> SubjectDb::rosterValues(RosterColumn column) {
    if (!file_.begin())
        return file_.failed<QStringList>();
    const QString name = file_.column(kIde, rosterColumnName(column));
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    // Both NULL and empty values are left out, because NULL <> '' is not true in SQL.
    if (!file_.exec(q, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 <> '' ORDER BY %1")
                           .arg(name, file_.table(kIde))))
        return file_.failed<QStringList>();
    QStringList values;
    while (q.next())
        values << textOf(q.value(0));
    if (q.lastError().isValid()) {
        file_.fail(q.lastError());
        return file_.failed<QStringList>();
    }
    return Result<QStringList>::found(values);
}

Result<void> SubjectDb::deleteSubject(const QString& code) {
    if (!file_.begin())
        return file_.failed<void>();
    bool found = true;
    // The IDE row is deleted first. If it is not there, `found` is cleared and the lambda stops
    // before touching any answer table. An answer table with no row for the code is not an error.
    const bool ok = file_.inTransaction([&] {
        QStringList tables{kIde};
        for (int table = 0; table < kAnswerTableCount; ++table)
            tables << answerTableName(table);
        for (const QString& table : tables) {
            QSqlQuery q(file_.database());
            if (!file_.exec(q, QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                   .arg(file_.table(table), file_.column(table, kCode)),
                            {code}))
                return false;
            // Nothing to delete without the IDE row; an answer row may be missing.
            if (table == kIde && q.numRowsAffected() == 0) {
                found = false;
                return false;
            }
        }
        return true;
    });
    if (ok)
        return Result<void>::ok();
    // A false result with `found` still set means that a statement failed.
    return found ? file_.failed<void>() : Result<void>::notFound();
}

// The item number is matched as text. A missing row gives found with a null text, not notFound.
Result<QString> SubjectDb::readItemText(int item) {
    if (!file_.begin())
        return file_.failed<QString>();
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(file_.column(kQus, schema::kItemText), file_.table(kQus),
                                file_.column(kQus, kCode)),
                    {QString::number(item)}))
        return file_.failed<QString>();
    if (q.next())
        return Result<QString>::found(textOf(q.value(0)));
    if (q.lastError().isValid()) {
        file_.fail(q.lastError());
        return file_.failed<QString>();
    }
    return Result<QString>::found(QString());
}

Result<void> SubjectDb::storeItemText(int item, const QString& text) {
    if (!file_.begin())
        return file_.failed<void>();
    // The range check comes before any SQL, so an item outside 1 to 480 never reaches the table.
    if (!isItem(item))
        return file_.done(file_.fail(StoreFailure::Kind::Other,
                                     QStringLiteral("سؤالي با شماره %1 وجود ندارد").arg(item)));
    const QString qus = file_.table(kQus);
    const QString qu = file_.column(schema::kItemText);
    const QString number = QString::number(item);
    // An update that touches no row falls through to an insert, as one transaction, so the text is
    // stored whether or not the item already had a row.
    return file_.done(file_.inTransaction([&] {
        QSqlQuery q(file_.database());
        if (!file_.exec(q, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                               .arg(qus, qu, file_.column(kQus, kCode)),
                        {text, number}))
            return false;
        if (q.numRowsAffected() > 0)
            return true;
        QSqlQuery add(file_.database());
        return file_.exec(add, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                                   .arg(qus, file_.column(kCode), qu),
                          {number, text});
    }));
}

// The subject fields come first and the kScaleCount raw-score columns after them. `first`, the
// number of subject fields, is therefore the index of raw score 0; scale s sits at first + s.
Result<QList<SubjectDb::SubjectScores>> SubjectDb::allSubjectScores() {
    if (!file_.begin())
        return file_.failed<QList<SubjectScores>>();
    QStringList columns;
    for (const auto& c : schema::kSubjectFields)
        columns << file_.column(kIde, QLatin1String(c.column));
    for (int scale = 0; scale < kScaleCount; ++scale)
        columns << file_.column(kIde, schema::rawScoreColumn(scale));
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    if (!file_.exec(q, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                           .arg(columns.join(QStringLiteral(", ")), file_.table(kIde),
                                file_.column(kIde, kId))))
        return file_.failed<QList<SubjectScores>>();
    QList<SubjectScores> rows;
    const int first = static_cast<int>(std::size(schema::kSubjectFields));
    while (q.next()) {
        SubjectScores row;
        int index = 0;
        for (const auto& c : schema::kSubjectFields)
            row.subject.*c.member = textOf(q.value(index++));
        for (int scale = 0; scale < kScaleCount; ++scale)
            row.raw[static_cast<size_t>(scale)] = textOf(q.value(first + scale));
        rows.append(row);
    }
    if (q.lastError().isValid()) {
        file_.fail(q.lastError());
        return file_.failed<QList<SubjectScores>>();
    }
    return Result<QList<SubjectScores>>::found(rows);
}

} // namespace hov
