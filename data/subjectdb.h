#pragma once

#include "data/appfolder.h"
#include "data/databasefile.h"
#include "data/result.h"
#include "data/subject.h"
#include "scoring/scales.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>

namespace hov {

// A subject as a window opens it: the IDE row and the three answer rows.
struct OpenedSubject {
    Subject subject;
    AnswerSheet answers;
};

// The subject database HOVDB.mdb: subjects (IDE), their answers (Answer1-3) and the
// item texts (QUS). Every call reads or writes the file itself, so what another window
// wrote is always seen. Codes are compared exactly as typed ("7" and "07" differ).
//
// Every call returns a Result (data/result.h): what it read or that it wrote, "not there"
// where that is an answer, or the failure that stopped it. A read that failed is never
// reported as "not there". Show a failure with showStoreFailure() (ui/kit/services.h).
class SubjectDb {
public:
    explicit SubjectDb(const AppFolder& folder);

    bool isOpen() const { return file_.isOpen(); }
    const QString& path() const { return file_.path(); }

    Result<int> subjectCount();
    Result<int> answerRowCount(int table);
    Result<Subject> findSubject(const QString& code);
    // Found or NotFound.
    Result<void> codeExists(const QString& code);
    // The code of the subject registered last (highest ID); NotFound with no subject.
    Result<QString> lastRegisteredCode();
    // The code the registration proposes: one more than the number the last registered
    // code starts with (a code without one counts as 0), then the first such number not in
    // use. NotFound with no subject registered.
    Result<QString> proposeCode();

    // The one way a window opens a subject: the IDE row and the answers. With
    // MissingRows::Add the answer rows the subject lacks are added first (one
    // transaction); with MissingRows::Refuse a missing row fails the call.
    enum class MissingRows { Add, Refuse };
    Result<OpenedSubject> openSubject(const QString& code, MissingRows rows = MissingRows::Add);

    // Writes the IDE row and an empty row in each answer table in one transaction:
    // afterwards either all four rows exist or none does.
    Result<void> registerSubject(const Subject& subject);
    // Sets the changed registration fields of one subject, in one statement. Both this and
    // storeRawScores() fail when no subject has that code.
    Result<void> updateSubject(const QString& code, const SubjectChanges& changes);
    // Stores the 18 raw scores (scale order) in the subject's row, as scoreText() writes
    // them. A column the file lost does not cost the others (a failure all the same).
    Result<void> storeRawScores(const QString& code, const std::array<int, kScaleCount>& scores);

    // Adds, with only Code set, each answer row the subject lacks, in one transaction;
    // existing rows keep their answers.
    Result<void> ensureAnswerRows(const QString& code);
    // Found or NotFound.
    Result<void> hasAnswerRow(const QString& code, int table);

    // Missing rows read as all unanswered; "could not read" fails.
    Result<AnswerSheet> loadAnswers(const QString& code);
    // Writes the 160 columns of one answer table from the sheet.
    Result<void> writeAnswerTable(const QString& code, int table, const AnswerSheet& sheet);
    // The three answer tables, in one transaction.
    Result<void> writeAllAnswers(const QString& code, const AnswerSheet& sheet);
    // Writes only the given items' columns of one answer table from the sheet; the
    // items must lie in that table. The other columns of the row stay as they are.
    Result<void> writeAnswerItems(const QString& code, int table, const QList<int>& items,
                                  const AnswerSheet& sheet);

    // ---- Stored interpretation (column Taf of the subject's IDE row) ----
    // Found: the text exactly as stored; NotFound: no text stored yet (or no row with that
    // code).
    Result<QString> loadInterpretation(const QString& code);
    // Replaces the subject's stored interpretation with the text, exactly as given. Fails
    // when the write failed or no row has that code.
    Result<void> storeInterpretation(const QString& code, const QString& text);

    // ---- Roster, item texts and score export ----------------------------------------
    // Each tells a failed read or write from "none".

    // One grid row of the roster; id is the row's ID, its place in registration order.
    struct RosterRow {
        qint64 id = 0;
        QString code;
        QString firstName; // FName
        QString lastName;  // LName
        QString group;     // Group
    };
    enum class RosterColumn { Code, FirstName, LastName, Group };
    // The IDs of every subject, or of those whose column equals the text exactly, in
    // registration order.
    Result<QList<qint64>> rosterIds();
    Result<QList<qint64>> rosterIdsWhere(RosterColumn column, const QString& text);
    // The rows with these IDs (in registration order), or every row.
    Result<QList<RosterRow>> rosterRows(const QList<qint64>& ids);
    Result<QList<RosterRow>> rosterRows();
    // The distinct non-empty values of a column, sorted.
    Result<QStringList> rosterValues(RosterColumn column);

    // Deletes the IDE row and the three answer rows of one code in one transaction: all
    // go, or none. A missing answer row is no obstacle. NotFound when IDE has no such code.
    Result<void> deleteSubject(const QString& code);

    // The wording of an item; an empty text for a number without a row.
    Result<QString> readItemText(int item);
    // Rewrites the wording of item 1 to 480 (the row is added when it is missing); any
    // other number is refused.
    Result<void> storeItemText(int item, const QString& text);

    // A subject's registration data and the raw scores of the last scoring, in scale
    // order (empty texts where the subject was never scored).
    struct SubjectScores {
        Subject subject;
        ScaleTexts raw;
    };
    // Every subject, in the order they were registered.
    Result<QList<SubjectScores>> allSubjectScores();

private:
    Result<QList<qint64>> readIds(const QString& sql, const QVariantList& values = {});
    Result<QList<RosterRow>> readRosterRows(const QString& where, const QVariantList& values);
    Result<int> count(const QString& table);
    Lookup hasRow(const QString& table, const QString& code);
    Result<void> lookUp(const QString& table, const QString& code);
    bool addMissingRows(const QString& code);
    bool writeItems(const QString& code, int table, const QList<int>& items,
                    const AnswerSheet& sheet);
    bool setColumns(const QString& code, const QStringList& columns, const QStringList& values);
    Result<AnswerSheet> readAnswers(const QString& code);
    DatabaseFile file_;
};

} // namespace hov
