// Every text of the hostile-input table through every write and read of the stores:
// stored and read back exactly, exact look-ups still exact (ي is not ی, "%" matches
// nothing but "%"), never a driver error.
#include "data/settingsdb.h"
#include "data/subjectdb.h"
#include "tests/support/hostileinput.h"
#include "tests/support/testfolder.h"

#include <QTest>
#include <cstdio>

using namespace hov;
using hovtest::hostileTexts;

namespace {

// Tallies calls and what went wrong, so one run reports every text and field at once.
struct Tally {
    int calls = 0;
    int failures = 0;    // a call that reported a store failure
    int differences = 0; // a text read back other than it was written, or a wrong match
    // Every message is kept so that one run reports all texts and fields together; only the first
    // 40 are printed if the test fails.
    QStringList problems;

    // A store call that must succeed; with `none`, "not there" is an answer too.
    enum class NotFound { Fails, IsAnAnswer };
    // R must provide isFound, isNotFound and failure(). The return value tells the caller whether
    // the result may be dereferenced, and a failure is reported with describe() and the failure's
    // detail.
    template <typename R>
    bool call(const R& result, const QString& what, NotFound none = NotFound::Fails) {
        ++calls;
        const bool ok = result.isFound() || (none == NotFound::IsAnAnswer && result.isNotFound());
        if (!ok) {
            ++failures;
            problems << what + QStringLiteral(": ") + describe(result.failure()) + QLatin1Char(' ') +
                            result.failure().detail;
        }
        return ok;
    }
    void same(const QString& got, const QString& wanted, const QString& what) {
        // Compared as texts and as lengths: a NUL cut short or a blank lost shows either way.
        if (got != wanted || got.size() != wanted.size()) {
            ++differences;
            problems << what + QStringLiteral(": read back %1 characters, wrote %2")
                                   .arg(got.size())
                                   .arg(wanted.size());
        }
    }
    void truth(bool ok, const QString& what) {
        if (!ok) {
            ++differences;
            problems << what;
        }
    }
};

// A distinct subject for each text: every field holds the text, the code only prefixed so
// that two rows never share one.
Subject hostileSubject(const QString& code, const QString& text) {
    Subject s;
    s.code = code;
    // Every field, including the age, date and time, takes the raw text whatever form those fields
    // usually hold, so each column gets every text of the table.
    for (QString* field : {&s.firstName, &s.lastName, &s.age, &s.sex, &s.marital, &s.group,
                           &s.education, &s.date, &s.time})
        *field = text;
    return s;
}

// Each label names the stored field, so a problem message shows which column lost or changed the
// text.
void compareSubjects(Tally& t, const Subject& got, const Subject& wanted, const QString& where) {
    t.same(got.code, wanted.code, where + QStringLiteral(" Code"));
    t.same(got.firstName, wanted.firstName, where + QStringLiteral(" FName"));
    t.same(got.lastName, wanted.lastName, where + QStringLiteral(" LName"));
    t.same(got.age, wanted.age, where + QStringLiteral(" Sen"));
    t.same(got.sex, wanted.sex, where + QStringLiteral(" Jens"));
    t.same(got.marital, wanted.marital, where + QStringLiteral(" Taahol"));
    t.same(got.group, wanted.group, where + QStringLiteral(" Group"));
    t.same(got.education, wanted.education, where + QStringLiteral(" Tahsil"));
    t.same(got.date, wanted.date, where + QStringLiteral(" Date"));
    t.same(got.time, wanted.time, where + QStringLiteral(" Time"));
}

} // namespace

class TestHostileStores : public QObject {
    Q_OBJECT

private slots:
    void everyTextThroughEveryStore();
};

void TestHostileStores::everyTextThroughEveryStore() {
    hovtest::TestAppFolder app;
    // A folder that is not valid would make every store call below fail, so the test stops here.
    QVERIFY(app.isValid());
    SubjectDb db(app.folder());
    SettingsDb settings(app.folder());
    QVERIFY(db.isOpen());
    QVERIFY(settings.isOpen());
    Tally t;
    const auto& texts = hostileTexts();

    // First every subject, with the text as its code itself, so that each exact look-up
    // below has every other text of the table (ي beside ی, "" beside "   ", "%" beside
    // "100%") to wrongly match.
    QMap<QString, qint64> idOf;
    for (const auto& h : texts) {
        const QString where = QString::fromLatin1(h.name);
        t.call(db.registerSubject(hostileSubject(h.text, h.text)), where + QStringLiteral(" register"));
        // The registration reads the last code back for its next proposal.
        const Result<QString> last = db.lastRegisteredCode();
        // The last registered code must be this text exactly, not a neighbour of it that differs
        // only by a similar letter or by trailing blanks.
        if (t.call(last, where + QStringLiteral(" lastRegisteredCode")))
            t.same(*last, h.text, where + QStringLiteral(" last registered code"));
        // A proposed code must be free even after hostile codes were registered before it.
        const Result<QString> proposal = db.proposeCode();
        if (t.call(proposal, where + QStringLiteral(" proposeCode")))
            t.truth(db.codeExists(*proposal) == Lookup::NotFound,
                    where + QStringLiteral(": proposed a code in use: ") + *proposal);
        // At this point only the texts up to this one exist, and an exact look-up must still match
        // just this subject's row.
        const auto ids = db.rosterIdsWhere(SubjectDb::RosterColumn::Code, h.text);
        if (t.call(ids, where + QStringLiteral(" rosterIdsWhere(Code)"))) {
            t.truth(ids->size() == 1, where + QStringLiteral(": the code matches %1 rows").arg(ids->size()));
            if (!ids->isEmpty())
                idOf[h.text] = ids->first();
        }
    }

    for (const auto& h : texts) {
        const QString where = QString::fromLatin1(h.name);
        const QString& text = h.text;
        const Subject wanted = hostileSubject(text, text);

        const Result<Subject> found = db.findSubject(text);
        // NotFound is let through as an answer so that it is reported below as a wrong result
        // rather than as a store failure.
        if (t.call(found, where + QStringLiteral(" findSubject"), Tally::NotFound::IsAnAnswer)) {
            t.truth(found.isFound(), where + QStringLiteral(": findSubject found nothing"));
            if (found.isFound())
                compareSubjects(t, *found, wanted, where + QStringLiteral(" findSubject"));
        }
        t.truth(db.codeExists(text) == Lookup::Found, where + QStringLiteral(": codeExists"));
        // Exact: the text with one more character, or cut by one, is another code.
        t.truth(db.codeExists(text + QLatin1Char('x')) == Lookup::NotFound,
                where + QStringLiteral(": a longer code was found"));
        // The empty text is skipped because chopped(1) needs at least one character. For a text
        // "ab", finding "a" is a fault unless "a" is itself one of the table's codes.
        if (!text.isEmpty())
            t.truth(db.codeExists(text.chopped(1)) != Lookup::Found || idOf.contains(text.chopped(1)),
                    where + QStringLiteral(": a shorter code was found"));

        // These filters run before this subject's own update further down, while its names and
        // group still equal the text, so exactly its one id must match.
        for (const auto column : {SubjectDb::RosterColumn::FirstName, SubjectDb::RosterColumn::LastName,
                                  SubjectDb::RosterColumn::Group}) {
            const auto ids = db.rosterIdsWhere(column, text);
            if (t.call(ids, where + QStringLiteral(" rosterIdsWhere")))
                t.truth(*ids == QList<qint64>{idOf.value(text)},
                        where + QStringLiteral(": a name or group filter matched %1 rows").arg(ids->size()));
        }
        const auto rows = db.rosterRows({idOf.value(text)});
        if (t.call(rows, where + QStringLiteral(" rosterRows")) &&
            rows->size() == 1) {
            t.same(rows->first().code, text, where + QStringLiteral(" roster Code"));
            t.same(rows->first().firstName, text, where + QStringLiteral(" roster FName"));
            t.same(rows->first().lastName, text, where + QStringLiteral(" roster LName"));
            t.same(rows->first().group, text, where + QStringLiteral(" roster Group"));
        }
        // Earlier subjects already carry edited names and later ones carry their own texts, so
        // this text must appear exactly once among the last names.
        const auto values = db.rosterValues(SubjectDb::RosterColumn::LastName);
        if (t.call(values, where + QStringLiteral(" rosterValues")) && !text.isEmpty())
            t.truth(values->count(text) == 1, where + QStringLiteral(": not once among the names"));

        // The test window's identity edit, the answers in all three tables, the scores
        // and the interpretation.
        const QString edited = QStringLiteral("ب") + text;
        SubjectChanges changes;
        // The code is not among the changed fields, so findSubject after the update still finds
        // the subject by its old code.
        for (const SubjectField f : {SubjectField::FirstName, SubjectField::LastName, SubjectField::Age,
                                     SubjectField::Sex, SubjectField::Marital, SubjectField::Group,
                                     SubjectField::Education, SubjectField::Date, SubjectField::Time})
            changes.append({f, edited});
        t.call(db.updateSubject(text, changes), where + QStringLiteral(" updateSubject"));
        const Result<Subject> after = db.findSubject(text);
        if (t.call(after, where + QStringLiteral(" findSubject after update"))) {
            Subject e = hostileSubject(text, edited);
            compareSubjects(t, *after, e, where + QStringLiteral(" after update"));
        }

        AnswerSheet sheet;
        for (int item : {1, 160, 161, 320, 321, 480})
            sheet.set(item, text);
        // ensureAnswerRows must create one row in each of the kAnswerTableCount tables before any
        // answers are written.
        t.call(db.ensureAnswerRows(text), where + QStringLiteral(" ensureAnswerRows"));
        for (int table = 0; table < kAnswerTableCount; ++table)
            t.truth(db.hasAnswerRow(text, table) == Lookup::Found,
                    where + QStringLiteral(": answer row %1 not found").arg(table + 1));
        // Three write paths are tried in turn: one whole table, all tables at once, and a single
        // item (400) in table index 2.
        t.call(db.writeAnswerTable(text, 0, sheet), where + QStringLiteral(" writeAnswerTable"));
        t.call(db.writeAllAnswers(text, sheet), where + QStringLiteral(" writeAllAnswers"));
        t.call(db.writeAnswerItems(text, 2, {400}, [&] {
            AnswerSheet one;
            one.set(400, text);
            return one;
        }()), where + QStringLiteral(" writeAnswerItems"));
        sheet.set(400, text);
        const Result<AnswerSheet> back = db.loadAnswers(text);
        if (t.call(back, where + QStringLiteral(" loadAnswers")))
            for (int item : {1, 160, 161, 320, 321, 400, 480})
                t.same(back->at(item), text, where + QStringLiteral(" answer %1").arg(item));
        // Refuse is expected to succeed because ensureAnswerRows above has already created every
        // answer row.
        const Result<OpenedSubject> opened = db.openSubject(text, SubjectDb::MissingRows::Refuse);
        if (t.call(opened, where + QStringLiteral(" openSubject")))
            t.same(opened->answers.at(480), text, where + QStringLiteral(" opened answer"));

        std::array<int, kScaleCount> scores{};
        // Every raw score is 7, which the export check below reads back as the text "7".
        scores.fill(7);
        t.call(db.storeRawScores(text, scores), where + QStringLiteral(" storeRawScores"));

        t.call(db.storeInterpretation(text, text), where + QStringLiteral(" storeInterpretation"));
        const auto stored = db.loadInterpretation(text);
        t.call(stored, where + QStringLiteral(" loadInterpretation"), Tally::NotFound::IsAnAnswer);
        // An empty interpretation reads back as NotFound and any other as Found. valueOr({}) then
        // gives an empty text, so the comparison holds in both cases.
        t.truth(stored.status() == (text.isEmpty() ? Lookup::NotFound : Lookup::Found),
                where + QStringLiteral(": interpretation status"));
        t.same(stored.valueOr({}), text, where + QStringLiteral(" interpretation"));

        // The item editor's write, on an item of its own.
        const int item = 1 + static_cast<int>(&h - texts.data());
        t.call(db.storeItemText(item, text), where + QStringLiteral(" storeItemText"));
        const auto wording = db.readItemText(item);
        if (t.call(wording, where + QStringLiteral(" readItemText")))
            t.same(*wording, text, where + QStringLiteral(" item text"));

        // The clinic profile: every text field.
        ClinicSettings profile;
        for (QString* f : {&profile.name, &profile.address, &profile.email, &profile.telegram,
                           &profile.instagram, &profile.website, &profile.twitter, &profile.phone,
                           &profile.subjectTerm})
            *f = text;
        t.call(settings.saveProfile(profile), where + QStringLiteral(" saveProfile"));
        const auto reread = settings.load();
        if (t.call(reread, where + QStringLiteral(" settings read"))) {
            const QStringList got{reread->name, reread->address, reread->email, reread->telegram,
                                  reread->instagram, reread->website, reread->twitter, reread->phone,
                                  reread->subjectTerm};
            for (const QString& g : got)
                t.same(g, text, where + QStringLiteral(" clinic profile"));
        }
        // A second load reads the stored term afresh rather than reusing the copy read above.
        t.same(settings.load()->subjectTerm, text, where + QStringLiteral(" settings load"));
    }

    // The scores export reads every row back as it was left.
    const auto all = db.allSubjectScores();
    if (t.call(all, QStringLiteral("allSubjectScores")))
        for (const auto& h : texts) {
            // The lengths are compared as well as the texts, as in same(), so a code cut short at
            // a NUL cannot match.
            const auto row = std::find_if(all->cbegin(), all->cend(),
                                          [&](const auto& r) { return r.subject.code == h.text && r.subject.code.size() == h.text.size(); });
            t.truth(row != all->cend(), QString::fromLatin1(h.name) + QStringLiteral(": not in the export"));
            if (row != all->cend()) {
                t.same(row->subject.firstName, QStringLiteral("ب") + h.text,
                       QString::fromLatin1(h.name) + QStringLiteral(" export FName"));
                t.same(row->raw[0], QStringLiteral("7"), QString::fromLatin1(h.name) + QStringLiteral(" export score"));
            }
        }

    // The roster's delete takes exactly its own subject's four rows.
    for (const auto& h : texts) {
        const QString where = QString::fromLatin1(h.name);
        // The counts taken before the delete let the checks below prove it removed exactly one
        // subject and one answer row of table 0.
        const Result<int> before = db.subjectCount();
        const auto answerRows = db.answerRowCount(0);
        t.truth(db.deleteSubject(h.text) == Lookup::Found, where + QStringLiteral(": not deleted"));
        t.truth(db.subjectCount() == *before - 1, where + QStringLiteral(": the delete took other subjects"));
        t.truth(db.answerRowCount(0) == *answerRows - 1, where + QStringLiteral(": the delete took other answer rows"));
        t.truth(db.codeExists(h.text) == Lookup::NotFound, where + QStringLiteral(": still there after the delete"));
        // Deleting a code that is already gone must answer NotFound, not Found and not a failure.
        t.truth(db.deleteSubject(h.text) == Lookup::NotFound,
                where + QStringLiteral(": a second delete found it"));
    }

    // The totals are printed on every run and flushed, so they appear even when the check below
    // passes.
    std::printf("hostile corpus (stores): %d texts, %d store calls, %d SQL errors, %d differences\n",
                static_cast<int>(texts.size()), t.calls, t.failures, t.differences);
    std::fflush(stdout);
    QVERIFY2(t.problems.isEmpty(), qPrintable(t.problems.mid(0, 40).join(QLatin1Char('\n'))));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which is enough because only the stores are used
// here.
QTEST_GUILESS_MAIN(TestHostileStores)
#include "test_hostile_stores.moc"
