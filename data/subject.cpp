/*
 * Holds the fixed choice lists for the registration form, and the mapping from SubjectField to the
 * Subject member that stores it. changedFields compares two subjects field by field through
 * subjectMember, and applyChanges writes values back through the same mapping. A list produced by
 * changedFields can therefore be replayed onto another Subject by applyChanges.
 */
#include "data/subject.h"

#include "scoring/tscores.h"

namespace hov {

// Each list is a function-local static, built on the first call; every later call returns a
// reference to that same list.
const QStringList& sexes() {
    // The domain's two sex texts: the norms are read by them.
    static const QStringList values{kMaleText, kFemaleText};
    return values;
}

const QStringList& maritalStates() {
    static const QStringList values{QStringLiteral("مجرد"), QStringLiteral("متأهل"),
                                    QStringLiteral("مطلقه"), QStringLiteral("بيوه")};
    return values;
}

const QStringList& groups() {
    static const QStringList values{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                    QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                                    QStringLiteral("G")};
    return values;
}

// Every enumerator has its own case. The return after the switch only serves a value outside the
// enum, such as one cast from an int, and maps it to firstName.
QString Subject::*subjectMember(SubjectField field) {
    switch (field) {
    case SubjectField::FirstName: return &Subject::firstName;
    case SubjectField::LastName: return &Subject::lastName;
    case SubjectField::Age: return &Subject::age;
    case SubjectField::Sex: return &Subject::sex;
    case SubjectField::Marital: return &Subject::marital;
    case SubjectField::Group: return &Subject::group;
    case SubjectField::Education: return &Subject::education;
    case SubjectField::Date: return &Subject::date;
    case SubjectField::Time: return &Subject::time;
    }
    return &Subject::firstName;
}

namespace {

// Sets the order in which changes are reported, which differs from the enum: Sex comes before Age,
// and Group comes last. updateSubject turns this order into the order of its SET columns.
constexpr SubjectField kFields[] = {SubjectField::FirstName, SubjectField::LastName,
                                    SubjectField::Sex,       SubjectField::Age,
                                    SubjectField::Marital,   SubjectField::Education,
                                    SubjectField::Date,      SubjectField::Time,
                                    SubjectField::Group};

} // namespace

// QString's != treats a null and an empty text as equal, which gives the rule that the header
// states. For example, a stored lastName that is null and an edited lastName of "" produce no
// change.
SubjectChanges changedFields(const Subject& stored, const Subject& edited) {
    SubjectChanges changes;
    for (SubjectField field : kFields) {
        QString Subject::*member = subjectMember(field);
        if (edited.*member != stored.*member)
            changes.append({field, edited.*member});
    }
    return changes;
}

// When a field appears more than once in the list, the last entry for it wins.
void applyChanges(Subject& subject, const SubjectChanges& changes) {
    for (const auto& change : changes)
        subject.*subjectMember(change.first) = change.second;
}

} // namespace hov
