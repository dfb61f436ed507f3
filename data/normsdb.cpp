#include "data/normsdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace hov {

namespace {

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

const QString& kTp = schema::kNorms;
const QString& kTaf = schema::kParagraphs;
// The paragraph columns read, of the ones Taf holds.
constexpr int kParagraphsRead = static_cast<int>(std::tuple_size_v<decltype(ParagraphRow::paragraphs)>);

} // namespace

NormsDb::NormsDb(const AppFolder& folder) : file_(folder.normsDatabase(), schema::normsFile()) {}

Result<QList<NormRow>> NormsDb::normRows() {
    if (!file_.begin())
        return file_.failed<QList<NormRow>>();
    QStringList columns{file_.column(kTp, schema::kNormScore)};
    for (bool female : {false, true})
        for (int k = 0; k < kScaleCount; ++k)
            columns << file_.column(kTp, schema::normColumn(k, female));
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    // A plain scan gives the table's own order, in which the first of a repeated Score wins.
    if (!file_.exec(q, QStringLiteral("SELECT %1 FROM %2")
                           .arg(columns.join(QStringLiteral(", ")), file_.table(kTp))))
        return file_.failed<QList<NormRow>>();
    QList<NormRow> rows;
    while (q.next()) {
        NormRow row;
        row.score = textOf(q.value(0));
        for (int k = 0; k < kScaleCount; ++k) {
            row.male[static_cast<size_t>(k)] = textOf(q.value(1 + k));
            row.female[static_cast<size_t>(k)] = textOf(q.value(1 + kScaleCount + k));
        }
        rows.append(row);
    }
    if (q.lastError().isValid()) {
        file_.fail(q.lastError());
        return file_.failed<QList<NormRow>>();
    }
    return Result<QList<NormRow>>::found(rows);
}

Result<QList<ParagraphRow>> NormsDb::paragraphRows() {
    if (!file_.begin())
        return file_.failed<QList<ParagraphRow>>();
    QSqlQuery q(file_.database());
    q.setForwardOnly(true);
    QStringList columns{file_.column(kTaf, schema::kParagraphId),
                        file_.column(kTaf, schema::kParagraphName)};
    for (int c = 0; c < kParagraphsRead; ++c)
        columns << file_.column(kTaf, schema::paragraphColumn(c));
    if (!file_.exec(q, QStringLiteral("SELECT %1 FROM %2")
                           .arg(columns.join(QStringLiteral(", ")), file_.table(kTaf))))
        return file_.failed<QList<ParagraphRow>>();
    QList<ParagraphRow> rows;
    while (q.next()) {
        ParagraphRow row;
        row.id = textOf(q.value(0));
        row.name = textOf(q.value(1));
        for (int c = 0; c < kParagraphsRead; ++c)
            row.paragraphs[static_cast<size_t>(c)] = textOf(q.value(2 + c));
        rows.append(row);
    }
    if (q.lastError().isValid()) {
        file_.fail(q.lastError());
        return file_.failed<QList<ParagraphRow>>();
    }
    return Result<QList<ParagraphRow>>::found(rows);
}

} // namespace hov
