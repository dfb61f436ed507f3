#include "data/scoresexport.h"

#include "data/csv.h"
#include "data/normsdb.h"
#include "data/privatefile.h"
#include "scoring/tscores.h"

#include <QHash>

namespace hov {

QList<QStringList> scoresTable(const QList<SubjectDb::SubjectScores>& subjects,
                               const QStringList& codes, const TScoreConverter& convert) {
    QStringList header{QStringLiteral("code"),  QStringLiteral("first_name"),
                       QStringLiteral("last_name"), QStringLiteral("sex"),
                       QStringLiteral("age"),   QStringLiteral("group"),
                       QStringLiteral("education"), QStringLiteral("date")};
    for (const Scale& scale : scales())
        header << QString::fromLatin1(scale.code);
    for (const Scale& scale : scales())
        header << QString::fromLatin1(scale.code) + QStringLiteral("_T");

    QHash<QString, qsizetype> byCode;
    byCode.reserve(subjects.size());
    for (qsizetype i = 0; i < subjects.size(); ++i)
        byCode.insert(subjects[i].subject.code, i);

    QList<QStringList> table{header};
    table.reserve(codes.size() + 1);
    for (const QString& code : codes) {
        const auto found = byCode.constFind(code);
        if (found == byCode.constEnd())
            continue;
        const SubjectDb::SubjectScores& row = subjects[*found];
        const Subject& s = row.subject;
        QStringList record{s.code, s.firstName, s.lastName, s.sex, s.age, s.group, s.education,
                           s.date};
        for (const QString& raw : row.raw)
            record << raw;
        bool scored = false;
        for (const QString& raw : row.raw)
            scored = scored || !raw.isEmpty();
        const std::optional<ScaleTexts> t =
            scored && convert ? convert(row.raw, s.sex) : std::nullopt;
        for (int i = 0; i < kScaleCount; ++i)
            record << (t ? (*t)[static_cast<size_t>(i)] : QString());
        table << record;
    }
    return table;
}

ScoresExportOutcome exportScores(SubjectDb& db, const AppFolder& folder, const QStringList& codes,
                                 const QString& path, const TScoreConverter& convert) {
    using Stage = ScoresExportOutcome::Stage;
    const Result<QList<SubjectDb::SubjectScores>> subjects = db.allSubjectScores();
    if (!subjects)
        return {Stage::ScoresNotRead, subjects.failure(), {}};
    TScoreConverter toT = convert;
    if (!toT) {
        NormsDb norms(folder);
        const Result<QList<NormRow>> rows = norms.normRows();
        if (!rows)
            return {Stage::NormsNotRead, rows.failure(), {}};
        toT = [rows = *rows](const ScaleTexts& raw, const QString& sex) {
            return convertToTScores(raw, sex, rows);
        };
    }
    QString error;
    if (!saveFileAtomically(path, csv::document(scoresTable(*subjects, codes, toT)), &error))
        return {Stage::FileNotWritten, {}, error};
    return {};
}

} // namespace hov
