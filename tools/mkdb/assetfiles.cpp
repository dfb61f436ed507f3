/*
 * Loads a folder's four asset files (items, norms, paragraphs and settings) into in-memory
 * structures. Each check is strict, and the first problem throws an AssetError whose message
 * starts with the path and, where one applies, a line number. Items and paragraphs use a shared
 * "%%" record format that readRecords builds on readLines. Norms and settings are read line by
 * line. Each public reader has a path overload that loads the bytes through fileContent and a byte
 * overload that does the parsing. Entries are gathered in a std::map keyed by number, so results
 * come out in ascending order whatever the file order, and completeness is checked against fixed
 * counts.
 */
#include "assetfiles.h"

#include "scoring/scales.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <map>

namespace hov::mkdb {

namespace {

// A line's text paired with its position in the file, so errors raised after lines are filtered or
// grouped can still cite the right place.
struct Line {
    int number; // 1-based, for messages
    QString text;
};

// One "%%" record: the key line and the lines after it.
struct Record {
    // Number of the key line, the line right after "%%". Record-level errors cite this line.
    int line;
    // The key is trimmed, so canonicalNumber sees "12" for a key line "  12".
    QString key;
    // Every line up to the next "%%" or the end of the file, including blank lines and lines
    // starting with '#'. Comments are not removed inside a record.
    QList<Line> body;
};

// A separator must be the whole line. Trailing blanks are already chopped, but a line with leading
// spaces before "%%" is body text.
const QString kSeparator = QStringLiteral("%%");

// Reads the whole file at once. If it cannot be opened, Qt's reason is carried in the error.
QByteArray fileContent(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AssetError(QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString()));
    }
    return file.readAll();
}

// The text as lines, without line ends or trailing blanks; CRLF and a byte order mark
// are accepted because editors on the distributor's side write them.
QList<Line> readLines(const QByteArray& content, const QString& path) {
    // The whole buffer is decoded in one call, so hasError afterwards covers every byte, including
    // a sequence cut off at the end.
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(content);
    if (decode.hasError()) {
        throw AssetError(QStringLiteral("%1: is not UTF-8 text").arg(path));
    }
    // A byte order mark is dropped only at the very start. One anywhere else stays in the text.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    QList<Line> lines;
    // Splitting is on '\n' only. The '\r' of CRLF is removed by the trailing-blank loop below,
    // because it counts as a space. A final line end yields one empty last line, which every
    // reader treats as blank.
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString line = raw[i];
        while (!line.isEmpty() && line.back().isSpace()) {
            line.chop(1);
        }
        lines.append({static_cast<int>(i + 1), line});
    }
    return lines;
}

// A '#' counts as a comment only in the first column. "  # note" is neither blank nor a comment.
bool isCommentOrBlank(const QString& line) {
    return line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'));
}

// A never-null copy: Qt binds a null QString as SQL NULL, and the tables want '' there.
QString text(const QString& value) {
    return value.isNull() ? QString(QLatin1String("")) : value;
}

// The lines joined with a line feed, without blank lines at either end.
QString joinText(QList<Line> lines) {
    // Only outer blank lines are dropped, and inner ones are kept. For example, lines "", "a", "",
    // "b", "" become "a\n\nb". The list is taken by value, so the caller's lines are untouched.
    while (!lines.isEmpty() && lines.front().text.trimmed().isEmpty()) {
        lines.removeFirst();
    }
    while (!lines.isEmpty() && lines.back().text.trimmed().isEmpty()) {
        lines.removeLast();
    }
    QStringList parts;
    for (const Line& line : lines) {
        parts.append(line.text);
    }
    // If every line was blank, the join gives an empty result, and text() makes it non-null.
    return text(parts.join(QLatin1Char('\n')));
}

// The number written in canonical decimal ("7", not "07" or " 7"), or -1. The key is
// compared as text by the program, so only the canonical form is a valid key.
int canonicalNumber(const QString& key, int lowest, int highest) {
    bool ok = false;
    const int value = key.toInt(&ok);
    // The round trip through QString::number rejects every non-canonical spelling. For example,
    // "07" converts to 7, but number(7) is "7", not "07", so the result is -1. The same happens to
    // "+7".
    if (!ok || value < lowest || value > highest || QString::number(value) != key) {
        return -1;
    }
    return value;
}

// Splits the text into "%%" records. Before the first separator only blank lines and first-column
// comments are allowed. A file with none of them yields an empty list.
QList<Record> readRecords(const QByteArray& content, const QString& path) {
    const QList<Line> lines = readLines(content, path);
    qsizetype i = 0;
    for (; i < lines.size() && lines[i].text != kSeparator; ++i) {
        if (!isCommentOrBlank(lines[i].text)) {
            throw AssetError(QStringLiteral("%1:%2: text before the first %% line; "
                                            "comments start with #")
                                 .arg(path)
                                 .arg(lines[i].number));
        }
    }
    QList<Record> records;
    while (i < lines.size()) {
        const Line& separator = lines[i++];
        // The key must be on the very next line. A blank line, a second "%%", or a "%%" as the
        // file's last line all fail here.
        if (i >= lines.size() || lines[i].text == kSeparator || lines[i].text.trimmed().isEmpty()) {
            throw AssetError(QStringLiteral("%1:%2: a %% line must be followed by the "
                                            "record's number")
                                 .arg(path)
                                 .arg(separator.number));
        }
        // The body loop starts after the key line and stops at the next separator. The outer loop
        // then resumes on that separator.
        Record record{lines[i].number, lines[i].text.trimmed(), {}};
        for (++i; i < lines.size() && lines[i].text != kSeparator; ++i) {
            record.body.append(lines[i]);
        }
        records.append(record);
    }
    return records;
}

// At most ten numbers are shown, then "...". For example, with 1 to 12 missing the text is "1, 2,
// 3, 4, 5, 6, 7, 8, 9, 10, ...".
QString listOf(const QList<int>& numbers) {
    QStringList parts;
    for (int n : numbers.mid(0, 10)) {
        parts.append(QString::number(n));
    }
    if (numbers.size() > 10) {
        parts.append(QStringLiteral("..."));
    }
    return parts.join(QStringLiteral(", "));
}

// Numbers lowest..highest that the map lacks.
template <typename Map> QList<int> missing(const Map& found, int lowest, int highest) {
    QList<int> result;
    for (int n = lowest; n <= highest; ++n) {
        if (!found.contains(n)) {
            result.append(n);
        }
    }
    return result;
}

// A comma-separated line; a field may be wrapped in double quotes, as spreadsheets write it.
QStringList csvFields(const QString& line) {
    // Splitting happens at every comma before quotes are considered. Each piece is then trimmed,
    // and one pair of enclosing quotes is stripped, with the inside trimmed again.
    QStringList fields = line.split(QLatin1Char(','));
    for (QString& field : fields) {
        field = field.trimmed();
        if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) &&
            field.endsWith(QLatin1Char('"'))) {
            field = field.mid(1, field.size() - 2).trimmed();
        }
        field = text(field);
    }
    return fields;
}

// True only for one or more ASCII digits. There is no sign and no range limit, so a digit string
// of any length passes.
bool isWholeNumber(const QString& value) {
    if (value.isEmpty()) {
        return false;
    }
    for (QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

} // namespace

// Column names for all scales with female=false, then all with female=true. readNorms relies on
// this order when it maps column index c to kScales[c % kScales.size()].
QStringList normColumns() {
    QStringList columns;
    for (bool female : {false, true}) {
        for (int scale = 0; scale < kScaleCount; ++scale) {
            columns.append(schema::normColumn(scale, female));
        }
    }
    return columns;
}

QStringList readItems(const QString& path) {
    return readItems(fileContent(path), path);
}

QStringList readItems(const QByteArray& content, const QString& path) {
    // The std::map keeps items sorted by number, and firstLine remembers where each number was
    // seen for the duplicate message.
    std::map<int, QString> items;
    QHash<int, int> firstLine;
    for (const Record& record : readRecords(content, path)) {
        const int number = canonicalNumber(record.key, 1, kItemCount);
        if (number < 0) {
            throw AssetError(QStringLiteral("%1:%2: \"%3\" is not an item number from 1 to %4")
                                 .arg(path)
                                 .arg(record.line)
                                 .arg(record.key)
                                 .arg(kItemCount));
        }
        if (firstLine.contains(number)) {
            throw AssetError(QStringLiteral("%1:%2: item %3 appears twice (first at line %4)")
                                 .arg(path)
                                 .arg(record.line)
                                 .arg(number)
                                 .arg(firstLine.value(number)));
        }
        const QString wording = joinText(record.body);
        if (wording.isEmpty()) {
            throw AssetError(QStringLiteral("%1:%2: item %3 has no text")
                                 .arg(path)
                                 .arg(record.line)
                                 .arg(number));
        }
        firstLine.insert(number, record.line);
        items.emplace(number, wording);
    }
    // Each stored number is in range and unique, so a count below kItemCount means some are
    // missing. When the count matches, result[i] holds item i + 1.
    if (static_cast<int>(items.size()) != kItemCount) {
        throw AssetError(QStringLiteral("%1: %2 items, expected %3; missing: %4")
                             .arg(path)
                             .arg(items.size())
                             .arg(kItemCount)
                             .arg(listOf(missing(items, 1, kItemCount))));
    }
    QStringList result;
    for (const auto& [number, wording] : items) {
        result.append(wording);
    }
    return result;
}

QList<NormRow> readNorms(const QString& path) {
    return readNorms(fileContent(path), path);
}

QList<NormRow> readNorms(const QByteArray& content, const QString& path) {
    const QStringList columns = normColumns();
    // The header must equal "Score" followed by normColumns(), compared after csvFields trims
    // fields and strips quotes.
    const QStringList header = QStringList{QStringLiteral("Score")} + columns;
    std::map<int, NormRow> rows;
    bool headerSeen = false;
    // Blank and first-column comment lines are skipped anywhere, before or after the header. The
    // first other line must be the header.
    for (const Line& line : readLines(content, path)) {
        if (isCommentOrBlank(line.text)) {
            continue;
        }
        const QStringList fields = csvFields(line.text);
        if (!headerSeen) {
            if (fields != header) {
                throw AssetError(QStringLiteral("%1:%2: the header must be %3")
                                     .arg(path)
                                     .arg(line.number)
                                     .arg(header.join(QLatin1Char(','))));
            }
            headerSeen = true;
            continue;
        }
        if (fields.size() != header.size()) {
            throw AssetError(QStringLiteral("%1:%2: %3 fields, expected %4")
                                 .arg(path)
                                 .arg(line.number)
                                 .arg(fields.size())
                                 .arg(header.size()));
        }
        const int score = canonicalNumber(fields[0], 0, kHighestRawScore);
        if (score < 0) {
            throw AssetError(QStringLiteral("%1:%2: Score \"%3\" is not a raw score from 0 to %4")
                                 .arg(path)
                                 .arg(line.number)
                                 .arg(fields[0])
                                 .arg(kHighestRawScore));
        }
        if (rows.count(score) != 0) {
            throw AssetError(QStringLiteral("%1:%2: a second row for Score %3")
                                 .arg(path)
                                 .arg(line.number)
                                 .arg(score));
        }
        // The score is kept as the text of fields[0]. Since it passed canonicalNumber, that text
        // equals the decimal number.
        NormRow row{fields[0], fields.mid(1)};
        for (qsizetype c = 0; c < row.tScores.size(); ++c) {
            const QString& value = row.tScores[c];
            // Above a scale's number of keyed items the cell is never read and may be empty.
            const bool reachable = score <= kScales[static_cast<size_t>(c) % kScales.size()].keyed;
            // An empty cell is allowed only where the score cannot be reached. A filled cell must
            // be digits even there. For example, for a scale with keyed = 10, score 12 accepts ""
            // but rejects "x", and score 8 rejects "".
            if ((reachable || !value.isEmpty()) && !isWholeNumber(value)) {
                throw AssetError(
                    QStringLiteral("%1:%2: Score %3, column %4: \"%5\" is not a T score")
                        .arg(path)
                        .arg(line.number)
                        .arg(score)
                        .arg(columns[c], value));
            }
        }
        rows.emplace(score, row);
    }
    // A file with no lines other than blanks and comments ends here rather than at the
    // missing-rows check.
    if (!headerSeen) {
        throw AssetError(QStringLiteral("%1: no header line").arg(path));
    }
    // Every score from 0 to kHighestRawScore needs a row, so result[s] is the row for raw score s.
    const QList<int> absent = missing(rows, 0, kHighestRawScore);
    if (!absent.isEmpty()) {
        throw AssetError(QStringLiteral("%1: no row for Score %2").arg(path, listOf(absent)));
    }
    QList<NormRow> result;
    for (const auto& [score, row] : rows) {
        result.append(row);
    }
    return result;
}

QList<ParagraphRow> readParagraphs(const QString& path) {
    return readParagraphs(fileContent(path), path);
}

QList<ParagraphRow> readParagraphs(const QByteArray& content, const QString& path) {
    // A row's fields are named by the columns of Taf that hold them.
    QStringList fieldNames{schema::kParagraphName};
    for (int c = 0; c < kParagraphColumns; ++c) {
        fieldNames.append(schema::paragraphColumn(c));
    }
    std::map<int, ParagraphRow> rows;
    // Each record is one row: its key is the id, and its body is divided into fields by bracket
    // lines.
    for (const Record& record : readRecords(content, path)) {
        const int id = canonicalNumber(record.key, 1, kParagraphRows);
        if (id < 0) {
            throw AssetError(QStringLiteral("%1:%2: \"%3\" is not a row id from 1 to %4")
                                 .arg(path)
                                 .arg(record.line)
                                 .arg(record.key)
                                 .arg(kParagraphRows));
        }
        if (rows.count(id) != 0) {
            throw AssetError(
                QStringLiteral("%1:%2: row %3 appears twice").arg(path).arg(record.line).arg(id));
        }
        // Field name -> its lines; a field starts at a line "[Name]" or "[1]" .. "[5]".
        QHash<QString, QList<Line>> fields;
        QString current;
        for (const Line& line : record.body) {
            const QString trimmed = line.text.trimmed();
            // Only a bracket line naming a known field starts a field. A line such as "[Other]"
            // stays as text of the current field, or is an error if no field has started.
            if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')) &&
                fieldNames.contains(trimmed.mid(1, trimmed.size() - 2))) {
                current = trimmed.mid(1, trimmed.size() - 2);
                if (fields.contains(current)) {
                    throw AssetError(QStringLiteral("%1:%2: row %3 has [%4] twice")
                                         .arg(path)
                                         .arg(line.number)
                                         .arg(id)
                                         .arg(current));
                }
                // An empty list is stored at once, so a field header with no lines still counts as
                // present. It is then joined to "".
                fields.insert(current, {});
            } else if (current.isEmpty()) {
                if (!trimmed.isEmpty()) {
                    throw AssetError(QStringLiteral("%1:%2: text before the row's first field "
                                                    "([Name], [1] .. [5])")
                                         .arg(path)
                                         .arg(line.number));
                }
            } else {
                fields[current].append(line);
            }
        }
        // Every field must appear once, in any order within the record.
        for (const QString& name : fieldNames) {
            if (!fields.contains(name)) {
                throw AssetError(QStringLiteral("%1:%2: row %3 has no [%4] field")
                                     .arg(path)
                                     .arg(record.line)
                                     .arg(id)
                                     .arg(name));
            }
        }
        ParagraphRow row;
        row.name = joinText(fields.value(schema::kParagraphName));
        // Only the name must be non-empty. Paragraph columns may be "".
        if (row.name.isEmpty()) {
            throw AssetError(QStringLiteral("%1:%2: row %3 has an empty name")
                                 .arg(path)
                                 .arg(record.line)
                                 .arg(id));
        }
        for (int c = 0; c < kParagraphColumns; ++c) {
            row.paragraphs[c] = joinText(fields.value(schema::paragraphColumn(c)));
        }
        rows.emplace(id, row);
    }
    const QList<int> absent = missing(rows, 1, kParagraphRows);
    if (!absent.isEmpty()) {
        throw AssetError(QStringLiteral("%1: no row %2").arg(path, listOf(absent)));
    }
    QList<ParagraphRow> result;
    for (const auto& [id, row] : rows) {
        result.append(row);
    }
    return result;
}

Settings readSettings(const QString& path) {
    return readSettings(fileContent(path), path);
}

Settings readSettings(const QByteArray& content, const QString& path) {
    Settings settings;
    // Maps each column name to the matching member of the local settings through the member
    // pointers in kSettingsFields. Writes through these pointers fill settings before it is
    // returned.
    std::map<QString, QString*> fields;
    for (const auto& f : schema::kSettingsFields) {
        fields.emplace(QLatin1String(f.column), &(settings.*f.member));
    }
    const QString& check1Key = schema::kPrintLogo;
    QHash<QString, int> seen;
    for (const Line& line : readLines(content, path)) {
        if (isCommentOrBlank(line.text)) {
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='.
        const qsizetype equals = line.text.indexOf(QLatin1Char('='));
        if (equals < 0) {
            throw AssetError(
                QStringLiteral("%1:%2: expected key = value").arg(path).arg(line.number));
        }
        const QString key = line.text.left(equals).trimmed();
        QString value = line.text.mid(equals + 1).trimmed();
        // One pair of enclosing quotes is stripped without trimming the inside. For example, `" a
        // "` gives " a ", which is how leading or trailing blanks can be kept.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"'))) {
            value = value.mid(1, value.size() - 2);
        }
        value = text(value);
        // Duplicates are checked before the key is validated, so an unknown key given twice
        // reports the repeat rather than the unknown key.
        if (seen.contains(key)) {
            throw AssetError(QStringLiteral("%1:%2: %3 given twice (first at line %4)")
                                 .arg(path)
                                 .arg(line.number)
                                 .arg(key)
                                 .arg(seen.value(key)));
        }
        seen.insert(key, line.number);
        if (key == check1Key) {
            // Only the exact texts "0" and "1" are accepted. Anything else, including "", is
            // rejected.
            if (value != QLatin1String("0") && value != QLatin1String("1")) {
                throw AssetError(
                    QStringLiteral("%1:%2: Check1 must be 0 or 1").arg(path).arg(line.number));
            }
            settings.printLogo = value == QLatin1String("1");
        } else if (const auto field = fields.find(key); field != fields.end()) {
            *field->second = value;
        } else {
            throw AssetError(
                QStringLiteral("%1:%2: unknown key \"%3\"").arg(path).arg(line.number).arg(key));
        }
    }
    // Every mapped field needs a line, though its value may be empty. The std::map is walked in
    // key order, so the first absent key in that order is the one reported.
    for (const auto& [key, field] : fields) {
        if (!seen.contains(key)) {
            throw AssetError(QStringLiteral("%1: no value for %2").arg(path, key));
        }
    }
    // The print-logo key is checked separately because it is not in the fields map.
    if (!seen.contains(check1Key)) {
        throw AssetError(QStringLiteral("%1: no value for %2").arg(path, check1Key));
    }
    return settings;
}

Assets readAssets(const QString& folder) {
    // File names are fixed and joined with '/'. The braced initializer runs the four reads left to
    // right, so a problem in items.txt is reported before any later file is opened.
    const auto file = [&](const char* name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    return Assets{readItems(file("items.txt")), readNorms(file("norms.csv")),
                  readParagraphs(file("paragraphs.txt")), readSettings(file("settings.txt"))};
}

} // namespace hov::mkdb
