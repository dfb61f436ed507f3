// hov_mkdb's norms.csv reader: any bytes give 57 rows of 36 T scores, each a whole number
// where the scale can reach the score, or an AssetError.
#include "fuzz/fuzzcheck.h"
#include "scoring/scales.h"
#include "tools/mkdb/assetfiles.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hov::mkdb;
    try {
        const QList<NormRow> rows = readNorms(fuzzBytes(data, size), QStringLiteral("norms.csv"));
        FUZZ_CHECK(rows.size() == kHighestRawScore + 1);
        const qsizetype columns = normColumns().size();
        for (qsizetype score = 0; score < rows.size(); ++score) {
            const NormRow& row = rows[score];
            FUZZ_CHECK(row.score == QString::number(score));
            FUZZ_CHECK(row.tScores.size() == columns);
            for (qsizetype c = 0; c < columns; ++c) {
                const QString& t = row.tScores[c];
                FUZZ_CHECK(!t.isNull());
                const bool digits = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar ch) {
                    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
                });
                const bool reachable = score <= hov::kScales[size_t(c) % hov::kScales.size()].keyed;
                FUZZ_CHECK(digits || (!reachable && t.isEmpty()));
            }
        }
    } catch (const AssetError& e) {
        FUZZ_CHECK(QByteArray(e.what()).startsWith("norms.csv"));
    }
    return 0;
}
