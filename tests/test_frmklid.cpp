// The scoring window: choosing a subject, the three counts and the warning, the raw
// scores on screen and in IDE, the hand-over to the profile window, leaving.
#include "ui/main/frm1.h"
#include "ui/scoring/frmklid.h"
#include "ui/kit/navigator.h"
#include "scoring/rawscores.h"
#include "data/subjectdb.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>

using namespace hov;
using hovtest::WindowFixture;

namespace {

// The database file that holds the IDE score table and the Answer1 to Answer3 tables, so every
// direct query in these tests names this file.
const QString kIde = QStringLiteral("HOVDB.mdb");
const QString kWarningCaption = QStringLiteral("خطا");
// The warning text is this heading, then a blank line ("\r\n\r\n"), then the list that listOf
// builds. Tests compare the full text against this concatenation.
const QString kWarningLead =
    QStringLiteral("شما به سوالات زير را پاسخ نداده ايد") + QStringLiteral("\r\n\r\n");
const QString kNobody = QStringLiteral("فردي با اين مشخصات وجود ندارد");

// The default sex is the same text that opensWithNoResult expects as Combo2's first item.
Subject subjectWith(const QString& code, const QString& sex = QStringLiteral("مرد")) {
    return hovtest::sampleSubject(code, sex);
}

// Every item from 1 to kItemCount gets the same answer, including null or empty ones. All 480
// items count alike, which makes the expected counts easy to state.
AnswerSheet uniformSheet(const QString& answer) {
    AnswerSheet sheet;
    for (int item = 1; item <= kItemCount; ++item)
        sheet.set(item, answer);
    return sheet;
}

// Turns one number per scale into decimal text in scale order, which is the form the score labels
// and the IDE columns are compared in.
QStringList scoreTexts(const std::array<int, kScaleCount>& scores) {
    QStringList texts;
    for (int score : scores)
        texts << QString::number(score);
    return texts;
}

// The raw scores of a sheet as the scoring key in assets/ gives them, counted here from
// the key file itself (not by the program's scoring): an entry scores when its item's
// answer is exactly its keyed answer, which is all these sheets hold.
QStringList keyedScores(const AnswerSheet& sheet) {
    // The 18 scale codes in the order the score labels and IDE columns use. A key line's scale
    // code is mapped to its slot here.
    const QStringList order{"Do", "Cs", "Sy", "Sp", "Sa", "Wb", "Re", "So", "Sc",
                            "To", "Gi", "Cm", "Ac", "Ai", "Ie", "Py", "Fx", "Fe"};
    QList<int> scores(order.size(), 0);
    QFile key(QStringLiteral(HOV_SOURCE_DIR "/assets/scoring-key.csv"));
    // An unreadable key yields an empty list, so any comparison against it fails rather than
    // passing silently.
    if (!key.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    key.readLine(); // heading
    while (!key.atEnd()) {
        // Each line is split into scale code, item number and keyed answer. For example, a line
        // "Do,12,1" would add one to Do when item 12 holds exactly "1". Lines without exactly
        // three fields, such as a trailing blank one, are skipped.
        const QStringList f = QString::fromUtf8(key.readLine()).trimmed().split(QLatin1Char(','));
        if (f.size() == 3 && sheet.at(f[1].toInt()) == f[2])
            ++scores[order.indexOf(f[0])];
    }
    QStringList out;
    for (int score : scores)
        out << QString::number(score);
    return out;
}

// The raw scores of a result in their text form.
QStringList texts(const ScoringResult& result) {
    QStringList out;
    for (int i = 0; i < kScaleCount; ++i)
        out << result.rawScoreText(i);
    return out;
}

// The expected scores when every item holds the yes answer (or the no answer). Each scale then
// scores its keyedYes (or keyedNo) count from scales().
QStringList keyedCounts(bool yes) {
    std::array<int, kScaleCount> scores{};
    for (size_t i = 0; i < scores.size(); ++i)
        scores[i] = yes ? scales()[i].keyedYes : scales()[i].keyedNo;
    return scoreTexts(scores);
}

QStringList zeros() {
    // A value-initialised array is all zeros, so this is kScaleCount copies of "0".
    return scoreTexts({});
}

// The list the warning shows for the given unanswered items.
QString listOf(const QList<int>& items) {
    // Each item becomes " N  ". For example, {3, 17} gives " 3  " + " 17  " = " 3   17  ", which
    // is the spacing the window's warning must match.
    QString list;
    for (int item : items)
        list += QStringLiteral(" %1  ").arg(item);
    return list;
}

} // namespace

class TestFrmkLID : public QObject {
    Q_OBJECT

private:
    // A fresh fixture for each test function, created in init and dropped in cleanup, so each test
    // starts from its own app folder and dialog log.
    std::unique_ptr<WindowFixture> fx;
    // A QPointer, so that when the window deletes itself on leaving, this becomes null. The delete
    // in cleanup then does nothing instead of freeing twice.
    QPointer<FrmkLID> window;

    SubjectDb db() { return SubjectDb(fx->app.folder()); }

    void registerWith(const Subject& subject, const AnswerSheet& answers) {
        SubjectDb store(fx->app.folder());
        QVERIFY(hovtest::done(store.registerSubject(subject)));
        QVERIFY(hovtest::done(store.writeAllAnswers(subject.code, answers)));
    }

    void openWindow() {
        // The window is given the fixture's folder, so it reads the same files the tests write
        // through registerWith and fx->app.
        window = new FrmkLID(fx->app.folder());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void choose(const QString& code) {
        // The answer is queued before the click because the button opens the input box
        // synchronously. allAnswersUsed then proves the box really asked.
        fx->dialogs.queueInput(code);
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        QVERIFY(fx->dialogs.allAnswersUsed());
    }

    QStringList shownScores() const {
        QStringList out;
        // SLbl holds the score labels in scale order, so index i matches scales()[i] and the order
        // used by keyedScores.
        for (const QLabel* label : window->SLbl)
            out << label->text();
        return out;
    }

    // The raw scores in IDE, in scale order; Ie lives in column Le.
    QStringList storedScores(const QString& code) {
        QString escaped = code;
        // Doubles each apostrophe so the code fits inside a quoted SQL literal. For example,
        // "O'Neil" becomes 'O''Neil'. Without this, codeWithApostrophe would build a broken query.
        escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
        QStringList out;
        const char* columns[] = {"Do", "Cs", "Sy", "Sp", "Sa", "Wb", "Re", "So", "Sc",
                                 "To", "Gi", "Cm", "Ac", "Ai", "Le", "Py", "Fx", "Fe"};
        for (const char* column : columns)
            out << fx->app
                       .value(kIde,
                              QStringLiteral("SELECT \"%1\" FROM \"IDE\" WHERE \"Code\" = '%2'")
                                  .arg(QLatin1String(column), escaped))
                       .toString();
        return out;
    }

    QStringList counts() const {
        // The order is unanswered, yes answers, no answers, matching the three count labels and
        // the expected lists in the tests.
        return {window->SkinLblnam->text(), window->SkinLblyes->text(), window->SkinLblno->text()};
    }

    // Only message-kind dialogs count as warnings. Notices and input boxes are checked separately
    // through fx->dialogs.notices() and shown.
    QList<hovtest::Shown> warnings() const {
        QList<hovtest::Shown> out;
        for (const hovtest::Shown& s : fx->dialogs.shown)
            if (s.kind == QLatin1String("message"))
                out << s;
        return out;
    }

private slots:
    void init() {
        fx = std::make_unique<WindowFixture>();
        QVERIFY(fx->app.isValid());
        // The app folder is set before the main window is installed, so both it and the windows
        // opened from it read this test's files. The factory is then reset to empty.
        nav::setAppFolder(fx->app.folder());
        Frm1::installAsMainWindow();
        nav::setMainWindowFactory({});
    }

    void cleanup() {
        // Deleting a null QPointer is harmless, so this works whether or not the test opened or
        // already closed the window.
        delete window;
        // Guarded pointers are taken for all top-level widgets first. A widget destroyed while
        // another is deleted then turns null and is skipped by the second loop.
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            left << w;
        for (const QPointer<QWidget>& w : left)
            delete w.data();
        nav::setMainWindowFactory({});
        fx.reset();
    }

    // Checks the window's fixed design: title, size, right-to-left layout, no maximize button,
    // label and button texts, the hidden Command2 and clinic widgets, and zeroed counts and
    // scores.
    void opensWithNoResult() {
        openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("کليد گذاري"));
        QCOMPARE(window->size(), QSize(779, 504));
        QCOMPARE(window->layoutDirection(), Qt::RightToLeft);
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));

        QStringList labels;
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisible())
                labels << l->text();
        for (const QString& text :
             {QStringLiteral(" :کد"), QStringLiteral(" :نام"), QStringLiteral(" :نام خانوادگي"),
              QStringLiteral(" :گروه"), QStringLiteral(" :جنس"), QStringLiteral(" :سن"),
              QStringLiteral(" :وضعيت تاهل"), QStringLiteral(" :ميزان تحصيلات"),
              QStringLiteral(" :تاريخ"), QStringLiteral(" :ساعت"),
              QStringLiteral(
                  "مقياس هاي مربوط به تعادل ، سلطه گري ، اعتماد به نفس و خود بسندگي بين فردي "),
              QStringLiteral(
                  "مقياسهاي مربوط به اجتماعي شدن , مسئوليت پذيري , ارزشهاي بين فردي و منش "),
              QStringLiteral("مقياس هاي مربوط به استعداد ، پيشرفت و کارآيي ذهني "),
              QStringLiteral(":تعداد سوالات بدون پاسخ"),
              QStringLiteral(":تعداد سوالات با پاسخ بلي"),
              QStringLiteral(":تعداد سوالات با پاسخ خير")})
            QVERIFY2(labels.contains(text), qPrintable(text));

        QCOMPARE(window->Command1->text(), QStringLiteral("انتخاب آزمودني"));
        QCOMPARE(window->Command3->text(), QStringLiteral("رسم نمودار"));
        QCOMPARE(window->Command4->text(), QStringLiteral(" خروج"));
        QCOMPARE(window->Command2->text(), QStringLiteral("محاسبه"));
        // Command2 is hidden, yet unreadableAnswersStoreNothing still calls its click(), which
        // works on a hidden button.
        QVERIFY(!window->Command2->isVisible());
        for (const char* hidden :
             {"LblName", "LblAdress", "Image1", "Check1"})
            QVERIFY2(!window->findChild<QWidget*>(QLatin1String(hidden))->isVisible(), hidden);

        QCOMPARE(counts(), QStringList({"0", "0", "0"}));
        QCOMPARE(shownScores(), zeros());
        QVERIFY(!window->hasResult());

        // The lists offer the design's values.
        QCOMPARE(window->Combo2->itemText(0), QStringLiteral("مرد"));
        QCOMPARE(window->Combo2->itemText(1), QStringLiteral("زن"));
        QStringList marital;
        for (int i = 0; i < window->Combo1->count(); ++i)
            marital << window->Combo1->itemText(i);
        QCOMPARE(marital, QStringList({QStringLiteral("مجرد"), QStringLiteral("متأهل"),
                                       QStringLiteral("مطلقه"), QStringLiteral("بيوه")}));

        // Before any computation the chart button only explains itself.
        QSignalSpy chart(window.data(), &FrmkLID::chartRequested);
        QTest::mouseClick(window->Command3, Qt::LeftButton);
        QCOMPARE(fx->dialogs.notices(),
                 QStringList{QStringLiteral("ابتدا روي انتخاب آزمودني کليک کرده سپس کد آزمودني را "
                                            "وارد کنيد بعد روي رسم نمودار کليک کنيد ")});
        QCOMPARE(chart.count(), 0);
    }

    // The scales sit in three rows of six, in the order of scales(): row r, column c is
    // scales()[r*6 + c]. Each score's x must grow left to right, its name must lie above it, and
    // the row heading must lie to the right of the scores.
    void scalesReadLeftToRightBesideTheirHeading() {
        openWindow();
        for (int row = 0; row < 3; ++row) {
            const QWidget* heading =
                window->findChild<QLabel*>(QStringLiteral("Heading%1").arg(row + 1));
            QVERIFY(heading);
            int previousX = -1;
            for (int column = 0; column < 6; ++column) {
                const QString code = QLatin1String(scales()[size_t(row * 6 + column)].code);
                const QLabel* score = window->findChild<QLabel*>(QStringLiteral("SLbl") + code);
                const QLabel* name = window->findChild<QLabel*>(QStringLiteral("LblScale") + code);
                QVERIFY2(score && name, qPrintable(code));
                QCOMPARE(name->text(), code);
                const QPoint at = score->mapTo(window, QPoint(0, 0));
                QVERIFY2(at.x() > previousX, qPrintable(code));
                QVERIFY(name->mapTo(window, QPoint(0, 0)).y() < at.y());
                QVERIFY(heading->mapTo(window, QPoint(0, 0)).x() > at.x());
                previousX = at.x();
            }
        }
        // Right to left: the subject panel is on the right of the scores.
        QVERIFY(window->Text11->mapTo(window, QPoint(0, 0)).x() >
                window->SLbl[5]->mapTo(window, QPoint(0, 0)).x());
    }

    void carriesTheClinicForTheReport() {
        // An 8 by 4 image is saved as PNG and written into Theme as a hex blob literal X'...'. The
        // window must decode it back to the same size.
        QImage logo(8, 4, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        QVERIFY(
            fx->app.exec(QStringLiteral("Theme.adz"),
                         QStringLiteral("UPDATE \"Theme\" SET \"Name\" = 'کلينيک آرامش', "
                                        "\"Adress\" = 'تهران', \"Check1\" = 1, \"logo\" = X'%1'")
                             .arg(QString::fromLatin1(png.toHex()))));
        openWindow();
        QCOMPARE(window->clinicName(), QStringLiteral("کلينيک آرامش"));
        QCOMPARE(window->clinicAddress(), QStringLiteral("تهران"));
        QCOMPARE(window->clinicLogo().size(), QSize(8, 4));
        // Check1 is set to 1 in the update, and the window reports that as printLogo.
        QVERIFY(window->printLogo());
        QCOMPARE(window->LblName->text(), QStringLiteral("کلينيک آرامش"));
    }

    void unreadableClinicIsReported() {
        // Renaming the table makes reading the clinic fail. The window must then show exactly one
        // error dialog naming Theme.adz, and leave the clinic name empty.
        QVERIFY(fx->app.exec(QStringLiteral("Theme.adz"),
                             QStringLiteral("ALTER TABLE \"Theme\" RENAME TO \"Other\"")));
        openWindow();
        QCOMPARE(fx->dialogs.shown.size(), 1);
        QCOMPARE(fx->dialogs.shown[0].caption, QStringLiteral("خطا"));
        QVERIFY(fx->dialogs.shown[0].text.startsWith(QStringLiteral("مشخصات کلينيک خوانده نشد.")));
        QVERIFY(fx->dialogs.shown[0].text.contains(QStringLiteral("Theme.adz")));
        QVERIFY(window->clinicName().isEmpty());
    }

    void emptyOrCancelledCode_data() {
        QTest::addColumn<QString>("term");
        // A null term leaves Theme as the fixture made it, so t11 is read back from the file in
        // both rows rather than assumed.
        QTest::newRow("default term") << QString();
        QTest::newRow("clinic's own term") << QStringLiteral("شماره پرونده");
    }
    void emptyOrCancelledCode() {
        QFETCH(QString, term);
        if (!term.isEmpty())
            QVERIFY(fx->app.exec(QStringLiteral("Theme.adz"),
                                 QStringLiteral("UPDATE \"Theme\" SET \"T11\" = '%1'").arg(term)));
        const QString t11 =
            fx->app
                .value(QStringLiteral("Theme.adz"), QStringLiteral("SELECT \"T11\" FROM \"Theme\""))
                .toString();
        registerWith(subjectWith(QStringLiteral("7")), uniformSheet(QStringLiteral("1")));
        openWindow();
        choose(QString()); // a cancelled box answers empty too

        // Two dialogs are expected: the input box, then the notice that a code is required. The
        // caption and the notice both embed the T11 term.
        QCOMPARE(fx->dialogs.shown.size(), 2);
        QCOMPARE(fx->dialogs.shown[0].kind, QStringLiteral("input"));
        QCOMPARE(fx->dialogs.shown[0].caption, t11 + QStringLiteral("  را وارد کنيد"));
        QCOMPARE(fx->dialogs.shown[0].text, QStringLiteral(" Enter Code "));
        QCOMPARE(fx->dialogs.notices(), QStringList{QStringLiteral("شما بايد ") + t11 +
                                                    QStringLiteral("  مورد نظر را وارد كنيد ")});
        QVERIFY(window->Text11->text().isEmpty());
        QVERIFY(!window->hasResult());
    }

    // Every item answered alike; the counts compare texts exactly, the scores read numbers.
    void countsAndScores_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expectedCounts");
        // "yes" and "no" mean the scores equal keyedCounts(true) or keyedCounts(false); "none"
        // means all zeros.
        QTest::addColumn<QString>("scoring"); // "yes", "no" or "none"

        const QString all = QString::number(kItemCount);
        QTest::newRow("all empty") << QStringLiteral("") << QStringList{all, "0", "0"} << "none";
        QTest::newRow("all null") << QString() << QStringList{all, "0", "0"} << "none";
        QTest::newRow("all 1") << QStringLiteral("1") << QStringList{"0", all, "0"} << "yes";
        QTest::newRow("all 2") << QStringLiteral("2") << QStringList{"0", "0", all} << "no";
        // " 1" and "01" are not exactly "1", so they count as neither blank nor yes. They still
        // read as the number 1 and so score as yes; "02" likewise scores as no.
        QTest::newRow("blank then 1")
            << QStringLiteral(" 1") << QStringList{"0", "0", "0"} << "yes";
        QTest::newRow("01") << QStringLiteral("01") << QStringList{"0", "0", "0"} << "yes";
        QTest::newRow("02") << QStringLiteral("02") << QStringList{"0", "0", "0"} << "no";
        QTest::newRow("3") << QStringLiteral("3") << QStringList{"0", "0", "0"} << "none";
        QTest::newRow("x") << QStringLiteral("x") << QStringList{"0", "0", "0"} << "none";
        // A 10000-character answer is not a valid number, so it scores nothing and counts as
        // neither blank nor yes.
        QTest::newRow("very long")
            << QString(10000, QLatin1Char('1')) << QStringList{"0", "0", "0"} << "none";
    }
    void countsAndScores() {
        QFETCH(QString, answer);
        QFETCH(QStringList, expectedCounts);
        QFETCH(QString, scoring);
        registerWith(subjectWith(QStringLiteral("12")), uniformSheet(answer));
        openWindow();
        choose(QStringLiteral("12"));

        const auto expected = scoring == QLatin1String("yes")  ? keyedCounts(true)
                              : scoring == QLatin1String("no") ? keyedCounts(false)
                                                               : zeros();
        QCOMPARE(counts(), expectedCounts);
        QCOMPARE(shownScores(), expected);
        // The same scores must appear both on the labels and in the subject's IDE row.
        QCOMPARE(storedScores(QStringLiteral("12")), expected);
        QVERIFY(window->hasResult());

        // Only the rows where every item is blank have a non-zero first count. In those rows the
        // warning must list all items from 1 to kItemCount.
        const bool unanswered = expectedCounts[0] != QLatin1String("0");
        QCOMPARE(warnings().size(), unanswered ? 1 : 0);
        if (unanswered) {
            QList<int> every;
            for (int item = 1; item <= kItemCount; ++item)
                every << item;
            QCOMPARE(warnings()[0].text, kWarningLead + listOf(every));
        }
    }

    void unansweredListSpacing() {
        AnswerSheet sheet = uniformSheet(QStringLiteral("1"));
        sheet.set(3, QString());
        sheet.set(17, QStringLiteral(""));
        registerWith(subjectWith(QStringLiteral("5")), sheet);
        openWindow();
        bool disabledWhileWarning = false;
        // Runs while the warning is on screen, recording that the three buttons were disabled at
        // that moment. The loop after choose then checks that they are enabled again.
        fx->dialogs.onShow = [&](const hovtest::Shown& s) {
            if (s.kind == QLatin1String("message"))
                disabledWhileWarning = !window->Command1->isEnabled() &&
                                       !window->Command3->isEnabled() &&
                                       !window->Command4->isEnabled();
        };
        choose(QStringLiteral("5"));

        QCOMPARE(warnings().size(), 1);
        QCOMPARE(warnings()[0].caption, kWarningCaption);
        QCOMPARE(warnings()[0].text, kWarningLead + QStringLiteral(" 3   17  "));
        QCOMPARE(fx->dialogs.lastIcon, Dialogs::Icon::Warning);
        QVERIFY(disabledWhileWarning);
        for (QPushButton* b : {window->Command1, window->Command3, window->Command4})
            QVERIFY(b->isEnabled());
        // Two blank items out of 480 leave 478 yes answers and no no answers.
        QCOMPARE(counts(), QStringList({"2", "478", "0"}));
        // The computation still runs on the answered items.
        QCOMPARE(shownScores(), keyedScores(sheet));
    }

    void iesScoreGoesToColumnLe() {
        registerWith(subjectWith(QStringLiteral("9")), uniformSheet(QStringLiteral("1")));
        openWindow();
        choose(QStringLiteral("9"));
        // The label sits in the Ie slot, but its score must land in IDE column Le.
        const int ie = scaleIndex(u"Ie");
        QCOMPARE(window->SLbl[size_t(ie)]->objectName(), QStringLiteral("SLblIe"));
        QCOMPARE(
            fx->app.value(kIde, QStringLiteral("SELECT \"Le\" FROM \"IDE\" WHERE \"Code\" = '9'"))
                .toString(),
            QString::number(scales()[size_t(ie)].keyedYes));
    }

    void subjectWithoutAnswerRows() {
        registerWith(subjectWith(QStringLiteral("44")), uniformSheet(QStringLiteral("1")));
        // All answer rows are removed while the subject stays registered in IDE.
        for (const char* table : {"Answer1", "Answer2", "Answer3"})
            QVERIFY(
                fx->app.exec(kIde, QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table))));
        openWindow();
        choose(QStringLiteral("44"));

        for (const char* table : {"Answer1", "Answer2", "Answer3"}) {
            // Choosing the subject must leave exactly one row for the code in each answer table,
            // holding null answers.
            QCOMPARE(
                fx->app
                    .value(kIde, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Code\" = '44'")
                                     .arg(QLatin1String(table)))
                    .toInt(),
                1);
            // Answer1 holds items from 1, Answer2 from 161, Answer3 from 321 (160 per table). For
            // "Answer2", '2' - '1' = 1, so first is 161 and column 178 is read. Each column must
            // be a null string, not missing.
            const int first = (table[6] - '1') * 160 + 1;
            QCOMPARE(fx->app.value(kIde, QStringLiteral("SELECT \"%1\" FROM \"%2\"")
                                             .arg(first + 17)
                                             .arg(QLatin1String(table))),
                     QVariant(QMetaType(QMetaType::QString)));
        }
        QCOMPARE(counts(), QStringList({"480", "0", "0"}));
        QCOMPARE(shownScores(), zeros());
        QCOMPARE(storedScores(QStringLiteral("44")), zeros());
        QCOMPARE(warnings().size(), 1);
        // With all 480 items blank, the list ends with the last two items.
        QVERIFY(warnings()[0].text.endsWith(QStringLiteral(" 479   480  ")));
    }

    void codeWithApostrophe() {
        const QString code = QStringLiteral("O'Neil");
        registerWith(subjectWith(code), uniformSheet(QStringLiteral("2")));
        // A second subject coded "O" would be matched if the apostrophe ended the code in a query.
        // Its IDE columns must stay empty.
        registerWith(subjectWith(QStringLiteral("O")), uniformSheet(QStringLiteral("1")));
        openWindow();
        choose(code);
        QCOMPARE(window->Text11->text(), code);
        QCOMPARE(counts(), QStringList({"0", "0", "480"}));
        QCOMPARE(storedScores(code), keyedCounts(false));
        QCOMPARE(storedScores(QStringLiteral("O")), QStringList(kScaleCount, QString()));
    }

    void twoSubjectsInARow() {
        // The second subject has answer "2" everywhere except the blank items 3 and 17, so its
        // counts are 2, 0, 478, with nothing carried over from the first subject's 480 yes
        // answers.
        AnswerSheet second = uniformSheet(QStringLiteral("2"));
        second.set(3, QString());
        second.set(17, QString());
        registerWith(subjectWith(QStringLiteral("1"), QStringLiteral("مرد")),
                     uniformSheet(QStringLiteral("1")));
        registerWith(subjectWith(QStringLiteral("2"), QStringLiteral("زن")), second);
        openWindow();
        choose(QStringLiteral("1"));
        QCOMPARE(counts(), QStringList({"0", "480", "0"}));
        choose(QStringLiteral("2"));

        // Every count and score starts again from zero.
        QCOMPARE(counts(), QStringList({"2", "0", "478"}));
        QCOMPARE(shownScores(), keyedScores(second));
        QCOMPARE(storedScores(QStringLiteral("2")), keyedScores(second));
        // Scoring the second subject must leave the first subject's stored row as it was.
        QCOMPARE(storedScores(QStringLiteral("1")), keyedCounts(true));
        QCOMPARE(window->Text11->text(), QStringLiteral("2"));
        QCOMPARE(window->result().subject.sex, QStringLiteral("زن"));
        QCOMPARE(window->result().subject.code, QStringLiteral("2"));
    }

    void resultExposesWhatTheProfileReads() {
        const Subject subject = subjectWith(QStringLiteral("21"), QStringLiteral("زن"));
        AnswerSheet sheet = uniformSheet(QStringLiteral("1"));
        sheet.set(10, QString());
        // One blank item and one "2" leave 478 yes answers, matching the 1, 478, 1 checked on the
        // result below.
        sheet.set(11, QStringLiteral("2"));
        registerWith(subject, sheet);
        openWindow();
        choose(QStringLiteral("21"));

        QSignalSpy chart(window.data(), &FrmkLID::chartRequested);
        QTest::mouseClick(window->Command3, Qt::LeftButton);
        // Once a result exists, the chart button emits chartRequested once. The result it hands
        // over must carry the full registration row and the scores shown.
        QCOMPARE(chart.count(), 1);
        QVERIFY(window->hasResult());
        const ScoringResult r = window->result();
        QCOMPARE(r.subject.code, subject.code);
        QCOMPARE(r.subject.firstName, subject.firstName);
        QCOMPARE(r.subject.lastName, subject.lastName);
        QCOMPARE(r.subject.group, subject.group);
        QCOMPARE(r.subject.sex, QStringLiteral("زن"));
        QCOMPARE(r.subject.age, subject.age);
        QCOMPARE(r.subject.marital, subject.marital);
        QCOMPARE(r.subject.education, subject.education);
        QCOMPARE(r.subject.date, subject.date);
        QCOMPARE(r.unanswered, 1);
        QCOMPARE(r.yes, 478);
        QCOMPARE(r.no, 1);
        QCOMPARE(texts(r), shownScores());
        QCOMPARE(texts(r), keyedScores(sheet));
        // The panel shows the same row.
        QCOMPARE(window->Text6->text(), subject.firstName);
        QCOMPARE(window->Combo3->currentText(), subject.group);
        QCOMPARE(window->Combo2->currentText(), QStringLiteral("زن"));
        QCOMPARE(window->Combo1->currentText(), subject.marital);
        QCOMPARE(window->Text9->text(), subject.time);
    }

    // Long registration values show their beginning, which is where a reader starts.
    void longValuesShowTheirBeginning() {
        // Each value is far longer than its field can show. After choosing, every visible edit
        // must have its cursor at 0 with nothing selected, and focus must be back on Command1.
        const QString code = QStringLiteral("1402-").repeated(8);
        Subject s = subjectWith(code);
        s.firstName = QStringLiteral("محمد ").repeated(10);
        s.lastName = QStringLiteral("رضايي نژاد ").repeated(10);
        s.marital = QStringLiteral("متأهل ").repeated(10);
        s.education = QStringLiteral("كارشناسي ارشد ").repeated(10);
        registerWith(s, uniformSheet(QStringLiteral("1")));
        openWindow();
        choose(code);
        QCOMPARE(window->Text3->text(), s.lastName);
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (edit->isVisible())
                QVERIFY2(edit->cursorPosition() == 0 && !edit->hasSelectedText(),
                         qPrintable(edit->text()));
        QCOMPARE(QApplication::focusWidget(), window->Command1);
    }

    void unknownCodeKeepsTheEarlierResult() {
        registerWith(subjectWith(QStringLiteral("8"), QStringLiteral("زن")),
                     uniformSheet(QStringLiteral("2")));
        openWindow();
        choose(QStringLiteral("8"));
        fx->dialogs.clear();
        // "08" is not "8": the lookup compares codes as text, so no subject matches. The window
        // shows the notice and keeps subject 8's result, and no answer row is created for "08".
        choose(QStringLiteral("08"));

        QCOMPARE(fx->dialogs.notices(), QStringList{kNobody});
        QCOMPARE(window->Text11->text(), QStringLiteral("8"));
        QCOMPARE(counts(), QStringList({"0", "0", "480"}));
        QCOMPARE(shownScores(), keyedCounts(false));
        for (QPushButton* b : {window->Command1, window->Command3, window->Command4})
            QVERIFY(b->isEnabled());
        QCOMPARE(fx->app
                     .value(kIde, QStringLiteral(
                                      "SELECT COUNT(*) FROM \"Answer1\" WHERE \"Code\" = '08'"))
                     .toInt(),
                 0);

        // The chart still hands over the earlier subject 8, which proves the failed lookup did not
        // clear the result.
        QSignalSpy chart(window.data(), &FrmkLID::chartRequested);
        QTest::mouseClick(window->Command3, Qt::LeftButton);
        QCOMPARE(chart.count(), 1);
        QCOMPARE(window->result().subject.code, QStringLiteral("8"));
        QCOMPARE(window->result().subject.sex, QStringLiteral("زن"));
        QCOMPARE(texts(window->result()), keyedCounts(false));
    }

    void listPickDoesNotChangeTheSubject() {
        Subject subject = subjectWith(QStringLiteral("3"));
        subject.marital = QStringLiteral("نامعلوم"); // stored text outside the list
        registerWith(subject, uniformSheet(QStringLiteral("1")));
        openWindow();
        choose(QStringLiteral("3"));
        // Picking another sex in the list must snap back to the stored value, and the result's sex
        // must not change.
        window->Combo2->setCurrentIndex(1);
        emit window->Combo2->activated(1);
        QCOMPARE(window->Combo2->currentText(), QStringLiteral("مرد"));
        QCOMPARE(window->result().subject.sex, QStringLiteral("مرد"));

        // Keys on a list neither change the value shown nor add it to the list.
        QCOMPARE(window->Combo1->currentText(), subject.marital);
        window->Combo1->setFocus();
        // Return, Down and Up must leave Combo1 on the stored text that is outside its items, and
        // must not add it as a fifth item.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(window->Combo1, key);
            QCOMPARE(window->Combo1->currentText(), subject.marital);
            QCOMPARE(window->Combo1->count(), 4);
        }
    }

    // A lookup that failed is not "nobody has this code": the operator reads why, in
    // Persian, and the window keeps what it showed.
    void failedLookupIsNotNobody() {
        registerWith(subjectWith(QStringLiteral("1")), uniformSheet(QStringLiteral("1")));
        openWindow();
        choose(QStringLiteral("1"));
        // Dropping IDE makes the lookup itself fail. The window must warn with the file name and
        // the database's error text, rather than give the nobody notice.
        QVERIFY(fx->app.exec(kIde, QStringLiteral("DROP TABLE \"IDE\"")));
        fx->dialogs.clear();
        choose(QStringLiteral("1"));
        QVERIFY(!fx->dialogs.notices().contains(kNobody));
        QCOMPARE(warnings().size(), 1);
        QCOMPARE(warnings()[0].caption, kWarningCaption);
        QVERIFY(warnings()[0].text.contains(QStringLiteral("HOVDB.mdb")));
        QVERIFY(warnings()[0].details.contains(QStringLiteral("no such table")));
        QCOMPARE(window->Text11->text(), QStringLiteral("1"));
        QVERIFY(window->Command1->isEnabled());
    }

    void unreadableAnswersStoreNothing() {
        registerWith(subjectWith(QStringLiteral("1")), uniformSheet(QStringLiteral("1")));
        registerWith(subjectWith(QStringLiteral("2"), QStringLiteral("زن")),
                     uniformSheet(QStringLiteral("2")));
        openWindow();
        choose(QStringLiteral("1"));
        // A marker value is put in subject 2's Do column before Answer2 is dropped. Reading it
        // back as "17" afterwards shows that no scores were written for the half-read subject.
        QVERIFY(fx->app.exec(
            kIde, QStringLiteral("UPDATE \"IDE\" SET \"Do\" = '17' WHERE \"Code\" = '2'")));
        QVERIFY(fx->app.exec(kIde, QStringLiteral("DROP TABLE \"Answer2\"")));
        fx->dialogs.clear();
        choose(QStringLiteral("2"));

        QCOMPARE(warnings().size(), 1);
        QCOMPARE(warnings()[0].caption, kWarningCaption);
        QCOMPARE(
            fx->app.value(kIde, QStringLiteral("SELECT \"Do\" FROM \"IDE\" WHERE \"Code\" = '2'"))
                .toString(),
            QStringLiteral("17"));
        QCOMPARE(window->Text11->text(), QStringLiteral("1"));
        QCOMPARE(shownScores(), keyedCounts(true));
        QCOMPARE(window->result().subject.code, QStringLiteral("1"));
        QVERIFY(window->Command1->isEnabled());

        // The answer fields still hold the shown subject's answers: computing again
        // gives that subject's scores, not the half-read ones of the other.
        fx->dialogs.clear();
        // Command2 is hidden, but click() still triggers it, recomputing from the answers the
        // window holds.
        window->Command2->click();
        QCOMPARE(shownScores(), keyedCounts(true));
        QCOMPARE(storedScores(QStringLiteral("1")), keyedCounts(true));
        QVERIFY(warnings().isEmpty());
    }

    void missingScoreColumnLosesOnlyThatScore() {
        registerWith(subjectWith(QStringLiteral("6")), uniformSheet(QStringLiteral("1")));
        openWindow();
        // Dropped while the window has the file open (one lacking it does not open).
        QVERIFY(fx->app.exec(kIde, QStringLiteral("ALTER TABLE \"IDE\" DROP COLUMN \"Le\"")));
        choose(QStringLiteral("6"));

        // The operator is told; the other 17 scores are stored and the chart still works.
        QCOMPARE(warnings().size(), 1);
        QCOMPARE(warnings()[0].caption, kWarningCaption);
        QCOMPARE(
            fx->app.value(kIde, QStringLiteral("SELECT \"Fe\" FROM \"IDE\" WHERE \"Code\" = '6'"))
                .toString(),
            QString::number(scales()[17].keyedYes));
        QCOMPARE(shownScores(), keyedCounts(true));
        QVERIFY(window->hasResult());
    }

    void leavingShowsAFreshMainWindow() {
        openWindow();
        // The window deletes itself later, so posted deferred deletes are flushed before the
        // QPointer is expected to be null. Exactly one visible Frm1 must then exist.
        QTest::mouseClick(window->Command4, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QList<Frm1*> mains;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<Frm1*>(w); m && m->isVisible())
                mains << m;
        QCOMPARE(mains.size(), 1);
    }

    void titleBarCloseAlsoLeads() {
        int shown = 0;
        // Counts each request for a new main window and returns none, so only the number of
        // requests is observed.
        nav::setMainWindowFactory([&] {
            ++shown;
            return nullptr;
        });
        // The program closing its windows (at its end) brings no main window back.
        openWindow();
        // A close() from code is not spontaneous and must not ask for a main window.
        window->close();
        QCOMPARE(shown, 0);
        // The operator's close box does, as " خروج" does.
        openWindow();
        QCloseEvent fromTitleBar;
        // Marking the close event spontaneous makes it look like one from the title bar. Going
        // through QObject makes the public event() reachable while still dispatching to the
        // window's override.
        QSpontaneKeyEvent::setSpontaneous(&fromTitleBar);
        static_cast<QObject*>(window.data())->event(&fromTitleBar);
        QCOMPARE(shown, 1);
    }

    void mainWindowOpensIt() {
        auto* main = new Frm1(fx->app.folder());
        main->show();
        QSignalSpy exitShown(main, &Frm1::exitWindowShown);
        // With no subject registered, Command3 opens nothing and the main window stays visible.
        QTest::mouseClick(main->Command3, Qt::LeftButton);
        auto scoringWindows = [] {
            QList<FrmkLID*> out;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* k = qobject_cast<FrmkLID*>(w); k && k->isVisible())
                    out << k;
            return out;
        };
        // Nobody registered: nothing happens.
        QVERIFY(scoringWindows().isEmpty());
        QVERIFY(main->isVisible());

        // A subject registered elsewhere after the main window loaded is seen.
        registerWith(subjectWith(QStringLiteral("1")), uniformSheet(QStringLiteral("1")));
        // The main window may delete itself once the scoring window opens, so it is only checked
        // through a guard after deferred deletes are flushed.
        QPointer<Frm1> guard(main);
        QTest::mouseClick(main->Command3, Qt::LeftButton);
        QCOMPARE(scoringWindows().size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull() || !guard->isVisible());
        // Opening the scoring window must not count as showing the exit window.
        QCOMPARE(exitShown.count(), 0);
    }
};

QTEST_MAIN(TestFrmkLID)
#include "test_frmklid.moc"
