/*
 * A modal dialog that lists subjects in a grid backed by RosterModel and lets the operator narrow
 * the list by group, first name, last name or a free-text search. It also deletes a subject by
 * code and exports the scores of the rows shown to a CSV file. The constructor builds the widgets,
 * opens a SubjectDb that lives as long as the dialog, loads the clinic's subject term and calls
 * reload() to show every ID. Each filter empties the other filter fields while settingFilters_ is
 * set, so their own change signals start no second filter, and then hands IDs or cached rows to
 * the model. The name lists are read on the first focus or click on a name box, and the full row
 * list for searching is read once per reload and kept in allRows_.
 */
#include "ui/roster/frmcode.h"

#include "data/bidi.h"
#include "data/scoresexport.h"
#include "data/settingsdb.h"
#include "data/subject.h"
#include "data/subjectdb.h"
#include "ui/kit/captionlabel.h"
#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"
#include "ui/kit/keyguard.h"
#include "ui/kit/services.h"
#include "ui/kit/subjectcode.h"
#include "ui/kit/theme.h"
#include "ui/kit/version.h"
#include "ui/roster/rostermodel.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

namespace hov {

namespace {

// kDefaultPrompt and kDefaultCodeHeader stand until the constructor finds subjects on file; then
// the clinic's term replaces both.
const QString kDefaultPrompt = QStringLiteral("کد آزمودني را وارد کنيد");
const QString kDefaultCodeHeader = QStringLiteral("کد");

// The caption of every error box this dialog shows.
const QString kErrorCaption = QStringLiteral("خطا");

// A list of names the operator may pick from or type into. The names sit in a plain
// string model and the popup lays its rows out uniformly, so a list of many thousands of
// names opens at once.
QComboBox* nameList(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // NoInsert keeps typed text out of the list, so the list holds only what setNames() put there.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The width follows a fixed minimum of 8 characters rather than the longest of possibly
    // thousands of names.
    combo->setMinimumContentsLength(8);
    // The combo owns this model, and setNames() casts combo->model() back to QStringListModel, so
    // the model must stay this type.
    combo->setModel(new QStringListModel(combo));
    auto* view = new QListView(combo);
    view->setUniformItemSizes(true);
    combo->setView(view);
    // The completer pops up matches from the same string model while the operator types.
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return combo;
}

// Leaves the box with no current item and empty text. A caller that wants to keep typed text must
// restore it afterwards, as fillNameLists() does.
void setNames(QComboBox* combo, const QStringList& names) {
    static_cast<QStringListModel*>(combo->model())->setStringList(names);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter belongs to the delete box, never to whichever button is the default.
    b->setAutoDefault(false);
    return b;
}

} // namespace

FrmCode::FrmCode(const AppFolder& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      folder_(folder) {
    setObjectName(QStringLiteral("FrmCode"));
    setWindowTitle(QStringLiteral("کد آزمودني"));
    setModal(true);
    setFixedSize(pxSize(10320, 8055));
    setLayoutDirection(Qt::RightToLeft);
    setFont(designFont(kNazanin, 12, true));

    DataGrid1Caption = new QLabel(QStringLiteral("مشخصات آزمودني"), this);
    DataGrid1Caption->setObjectName(QStringLiteral("DataGrid1Caption"));
    DataGrid1Caption->setAlignment(Qt::AlignCenter);
    markSkinLabel(DataGrid1Caption);

    // db_ must exist before the model: the fetch lambda dereferences db_ each time the grid needs
    // a page of rows.
    db_ = std::make_unique<SubjectDb>(folder_);
    model_ = new RosterModel(
        [this](const QList<qint64>& ids) { return db_->rosterRows(ids); }, this);
    // A page that cannot be read is reported once, after the paint that asked for it.
    connect(model_, &RosterModel::readFailed, this, &FrmCode::reportReadFailure,
            Qt::QueuedConnection);
    model_->setHeader(RosterModel::CodeColumn, kDefaultCodeHeader);
    model_->setHeader(RosterModel::FirstNameColumn, QStringLiteral("نام"));
    model_->setHeader(RosterModel::LastNameColumn, QStringLiteral("نام خانوادگي"));
    model_->setHeader(RosterModel::GroupColumn, QStringLiteral("گروه"));
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setModel(model_);
    // The grid only shows rows; one whole row is selected at a time.
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setWordWrap(false);
    DataGrid1->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing is measured per row, so a roster of
    // any length opens at once.
    DataGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DataGrid1->verticalHeader()->setDefaultSectionSize(px(330));
    DataGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    // The group column takes the remaining width through the stretched last section.
    DataGrid1->setColumnWidth(RosterModel::CodeColumn, px(2200));
    DataGrid1->setColumnWidth(RosterModel::FirstNameColumn, px(2600));
    DataGrid1->setColumnWidth(RosterModel::LastNameColumn, px(3300));

    DataCombo6 = nameList(QStringLiteral("DataCombo6"), this);
    DataCombo1 = nameList(QStringLiteral("DataCombo1"), this);
    Combo3 = new QComboBox(this);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->addItems(groups());
    // With no current group, no group filter looks active. filterByGroup runs only on the
    // operator's pick (activated), so this and later programmatic resets filter nothing.
    Combo3->setCurrentIndex(-1);

    TxtSearch = new QLineEdit(this);
    TxtSearch->setObjectName(QStringLiteral("TxtSearch"));
    TxtSearch->setPlaceholderText(QStringLiteral("بخشي از کد، نام يا نام خانوادگي را بنويسيد"));
    TxtSearch->setClearButtonEnabled(true);

    auto* filters = new QGridLayout;
    filters->setHorizontalSpacing(px(90));
    filters->addWidget(new CaptionLabel(QStringLiteral(" :نام "), this), 0, 0);
    filters->addWidget(DataCombo6, 0, 1);
    filters->addWidget(new CaptionLabel(QStringLiteral(" :نام خانوادگي"), this), 0, 2);
    filters->addWidget(DataCombo1, 0, 3);
    filters->addWidget(new CaptionLabel(QStringLiteral(" :گروه"), this), 0, 4);
    filters->addWidget(Combo3, 0, 5);
    auto* searchCaption = new QLabel(QStringLiteral("جستجو:"), this);
    searchCaption->setObjectName(QStringLiteral("SearchCaption"));
    markSkinLabel(searchCaption);
    filters->addWidget(searchCaption, 1, 0);
    // The search box spans the five columns under the three filter boxes.
    filters->addWidget(TxtSearch, 1, 1, 1, 5);
    filters->setColumnStretch(1, 2);
    filters->setColumnStretch(3, 2);
    filters->setColumnStretch(5, 1);
    // Finds the caption labels created above as children of the dialog and marks them like the
    // other skin labels.
    for (QLabel* label : findChildren<CaptionLabel*>())
        markSkinLabel(label);

    Frame1 = new QGroupBox(QStringLiteral("حذف کردن آزمودني"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    SkinLabel1 = new QLabel(kDefaultPrompt, Frame1);
    SkinLabel1->setObjectName(QStringLiteral("SkinLabel1"));
    markSkinLabel(SkinLabel1);
    Text3 = new QLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    AsciiDigitKeys::install(Text3);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("حذف "), Frame1);
    auto* deleteRow = new QHBoxLayout(Frame1);
    deleteRow->addWidget(SkinLabel1);
    deleteRow->addWidget(Text3, 1);
    deleteRow->addWidget(Command2);

    CmdExport = button(QStringLiteral("CmdExport"), QStringLiteral("خروجي نمره ها (CSV)"), this);
    CmdExport->setToolTip(QStringLiteral(
        "نمره هاي خام و T آزمودني هاي نمايش داده شده در يک فايل CSV براي کارهاي آماري"));
    Command6 = button(QStringLiteral("Command6"), QStringLiteral("خروج"), this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Frame1, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(CmdExport);
    side->addWidget(Command6);
    bottom->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(150), px(120), px(150), px(150));
    layout->setSpacing(px(90));
    layout->addWidget(DataGrid1Caption);
    layout->addWidget(DataGrid1, 1);
    layout->addLayout(filters);
    layout->addLayout(bottom);

    // Both the combo and its line edit are watched, because focus and clicks can land on either;
    // eventFilter() then reads the name lists.
    for (QComboBox* names : {DataCombo6, DataCombo1}) {
        names->installEventFilter(this);
        names->lineEdit()->installEventFilter(this);
    }
    connect(Combo3, &QComboBox::activated, this, &FrmCode::filterByGroup);
    // textActivated fires for a pick from the list or popup, and textEdited only for the
    // operator's typing, never for setEditText(). Programmatic clears therefore start no filter.
    // Each keystroke runs one store query.
    connect(DataCombo6, &QComboBox::textActivated, this, &FrmCode::filterByFirstName);
    connect(DataCombo6->lineEdit(), &QLineEdit::textEdited, this, &FrmCode::filterByFirstName);
    connect(DataCombo1, &QComboBox::textActivated, this, &FrmCode::filterByLastName);
    connect(DataCombo1->lineEdit(), &QLineEdit::textEdited, this, &FrmCode::filterByLastName);
    // textChanged also fires for clear(), which the window calls itself, hence the settingFilters_
    // guard.
    connect(TxtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!settingFilters_)
            search(text);
    });
    connect(Command2, &QPushButton::clicked, this, &FrmCode::deleteSubject);
    // Enter in the code box clicks the delete button; no button is autoDefault, so Enter triggers
    // nothing else.
    connect(Text3, &QLineEdit::returnPressed, Command2, &QPushButton::click);
    connect(CmdExport, &QPushButton::clicked, this, &FrmCode::exportScores);
    connect(Command6, &QPushButton::clicked, this, &FrmCode::close);

    move(pxPoint(2085, 745));
    if (const Result<ClinicSettings> s = SettingsDb(folder_).load()) {
        subjectTerm_ = s->subjectTerm;
    } else {
        // The window still serves; its texts keep the design's own term.
        subjectTerm_ = QStringLiteral("کد آزمودني");
        showStoreFailure(this, kErrorCaption, QStringLiteral("مشخصات کلينيک خوانده نشد."),
                         s.failure());
    }
    // reload() fills the model before the row count below is checked.
    reload();
    // With subjects on file, the prompt and the code column take the clinic's own term.
    if (model_->rowCount() > 0) {
        SkinLabel1->setText(subjectTerm_ + QLatin1Char(' ') + QStringLiteral("را وارد کنيد"));
        model_->setHeader(RosterModel::CodeColumn, subjectTerm_);
        // Makes the last row current and scrolls to it, so the most recent subject on file is in
        // view.
        showCurrentLast();
    }
    // The theme is applied last, once every widget exists.
    applyTheme(this, folder_);
}

FrmCode::~FrmCode() = default;

void FrmCode::reload() {
    const Result<QList<qint64>> ids = db_->rosterIds();
    // Dropping the cached rows makes the next search read the store afresh, for example after a
    // delete.
    allRows_.reset();
    // Re-arms the one-time message about unreadable pages for the new list.
    readFailureShown_ = false;
    if (!ids)
        showStoreFailure(this, kErrorCaption, QStringLiteral("فهرست آزمودني ها خوانده نشد."),
                         ids.failure());
    // On failure the model still gets an empty list, so no rows from before the failure stay on
    // screen.
    model_->setIds(ids.valueOr({}));
    // The guard keeps TxtSearch->clear() from running a search.
    settingFilters_ = true;
    // The name lists are emptied here and read again on the next focus or click on a name box.
    namesFilled_ = false;
    setNames(DataCombo6, {});
    setNames(DataCombo1, {});
    Combo3->setCurrentIndex(-1);
    TxtSearch->clear();
    settingFilters_ = false;
}

void FrmCode::fillNameLists() {
    if (namesFilled_)
        return;
    // Set before reading, so a failed read is not retried and reported again at every focus or
    // click until the next reload.
    namesFilled_ = true;
    const Result<QStringList> firsts = db_->rosterValues(SubjectDb::RosterColumn::FirstName);
    const Result<QStringList> lasts =
        firsts ? db_->rosterValues(SubjectDb::RosterColumn::LastName) : firsts;
    if (!lasts) {
        showStoreFailure(this, kErrorCaption, QStringLiteral("فهرست نام ها خوانده نشد."),
                         lasts.failure());
        return;
    }
    // Keep what the operator is typing.
    settingFilters_ = true;
    // setNames() empties the edit text, so the typed text is saved here and restored just below.
    const QString first = DataCombo6->currentText();
    const QString last = DataCombo1->currentText();
    setNames(DataCombo6, *firsts);
    setNames(DataCombo1, *lasts);
    DataCombo6->setEditText(first);
    DataCombo1->setEditText(last);
    settingFilters_ = false;
}

bool FrmCode::eventFilter(QObject* watched, QEvent* event) {
    // Never consumes the event; it only triggers the one-time read of the name lists before
    // passing the event on.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        fillNameLists();
    return QDialog::eventFilter(watched, event);
}

void FrmCode::showIds(const Result<QList<qint64>>& ids) {
    // A failed query leaves the grid showing what it showed before.
    if (!ids) {
        showStoreFailure(this, kErrorCaption, QStringLiteral("فهرست آزمودني ها خوانده نشد."),
                         ids.failure());
        return;
    }
    model_->setIds(*ids);
}

void FrmCode::reportReadFailure() {
    // The model may emit readFailed() for several pages, and again on every repaint; the operator
    // sees one message per reload, with the most recent failure.
    if (readFailureShown_)
        return;
    readFailureShown_ = true;
    showStoreFailure(this, kErrorCaption,
                     QStringLiteral("بخشي از فهرست آزمودني ها خوانده نشد."), model_->readFailure());
}

void FrmCode::showCurrentLast() {
    const int last = model_->rowCount() - 1;
    // An empty roster has no last row (last is -1), so nothing is selected.
    if (last < 0)
        return;
    DataGrid1->setCurrentIndex(model_->index(last, 0));
    DataGrid1->scrollToBottom();
}

void FrmCode::filterByGroup() {
    // The group is read before the other fields are emptied, and the query runs after the guard is
    // lowered.
    const QString group = Combo3->currentText();
    settingFilters_ = true;
    DataCombo6->setEditText(QString());
    DataCombo1->setEditText(QString());
    TxtSearch->clear();
    settingFilters_ = false;
    showIds(db_->rosterIdsWhere(SubjectDb::RosterColumn::Group, group));
}

// An emptied name box shows every subject again rather than those without a name.
void FrmCode::filterByFirstName(const QString& text) {
    // The query runs before the other fields are emptied, unlike in filterByLastName. The guarded
    // clears start no filter, so the order does not change the result.
    showIds(text.isEmpty() ? db_->rosterIds()
                           : db_->rosterIdsWhere(SubjectDb::RosterColumn::FirstName, text));
    settingFilters_ = true;
    DataCombo1->setEditText(QString());
    Combo3->setCurrentIndex(-1);
    TxtSearch->clear();
    settingFilters_ = false;
}

void FrmCode::filterByLastName(const QString& text) {
    settingFilters_ = true;
    DataCombo6->setEditText(QString());
    Combo3->setCurrentIndex(-1);
    TxtSearch->clear();
    settingFilters_ = false;
    showIds(text.isEmpty() ? db_->rosterIds()
                           : db_->rosterIdsWhere(SubjectDb::RosterColumn::LastName, text));
}

void FrmCode::search(const QString& text) {
    settingFilters_ = true;
    DataCombo6->setEditText(QString());
    DataCombo1->setEditText(QString());
    Combo3->setCurrentIndex(-1);
    settingFilters_ = false;
    // Every row is read once per reload and filtered in memory on each change of the search text.
    if (!allRows_) {
        const Result<QList<SubjectDb::RosterRow>> all = db_->rosterRows();
        if (!all) {
            showStoreFailure(this, kErrorCaption, QStringLiteral("فهرست آزمودني ها خوانده نشد."),
                             all.failure());
            return;
        }
        allRows_ = *all;
    }
    model_->showSearch(*allRows_, text);
}

void FrmCode::deleteSubject() {
    // Codes are stored in ASCII digits: pasted Persian digits are read as typed ones are.
    const QString code = withAsciiDigits(Text3->text());
    // An empty code asks for one and touches nothing.
    if (code.isEmpty()) {
        noticeCodeMissing(this, subjectTerm_);
        return;
    }
    SubjectDb& db = *db_;
    // Looking the subject up first lets the question name whom the delete removes, and stops an
    // unknown code before any question is asked.
    const Result<Subject> found = db.findSubject(code);
    if (found.isFailed()) {
        showStoreFailure(this, kErrorCaption, QStringLiteral("آزمودني حذف نشد."), found.failure());
        return;
    }
    if (found.isNotFound()) {
        dialogs().notice(this, QStringLiteral("فردي با اين کد وجود ندارد"));
        // reload() resets the filters and shows the whole roster again; the typed code stays in
        // its box.
        reload();
        return;
    }
    // The box names whom the delete removes, and Enter answers No: a second Enter pressed
    // after the code (which pressed "حذف ") deletes nothing.
    const QString question = QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟") +
                             QLatin1Char('\n') + subjectLine(*found);
    if (!dialogs().askYesNo(this, kProgramTitle, question, Dialogs::Icon::None,
                            Dialogs::Default::No)) {
        // Declining also reloads, so the grid ends in the same state as after a delete.
        reload();
        return;
    }
    const Result<void> deleted = db.deleteSubject(code);
    // The status is read again because the subject may be gone between the lookup and the delete.
    switch (deleted.status()) {
    case Lookup::Found:
        dialogs().notice(this, QStringLiteral("حذف با موفقيت انجام گرفت"));
        break;
    case Lookup::NotFound:
        dialogs().notice(this, QStringLiteral("فردي با اين کد وجود ندارد"));
        break;
    case Lookup::Failed:
        showStoreFailure(this, kErrorCaption,
                         QStringLiteral("آزمودني حذف نشد؛ هيچ رديفي از او پاک نشده است."),
                         deleted.failure());
        break;
    }
    // Every outcome ends with the full, unfiltered roster as the store now holds it.
    reload();
}

void FrmCode::exportScores() {
    // shownCodes() may read pages of rows not yet seen in the grid.
    const Result<QStringList> shown = model_->shownCodes();
    if (!shown) {
        // A file that leaves out subjects the grid shows is no export.
        showStoreFailure(this, kErrorCaption, QStringLiteral("نمره ها خوانده نشد؛ فايلي ساخته نشد."),
                         shown.failure());
        return;
    }
    const QStringList& codes = *shown;
    if (codes.isEmpty()) {
        dialogs().notice(this, QStringLiteral("آزمودني اي در فهرست نيست"));
        return;
    }
    // The file is proposed in the user's Documents folder.
    const QString proposed =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("hov-scores.csv"));
    QString path = dialogs().saveFileName(this, proposed, QStringLiteral("CSV (*.csv)"));
    // An empty path means the operator cancelled the save box.
    if (path.isEmpty())
        return;
    // A name typed without an extension still opens in a spreadsheet with a double click.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    // The hov:: qualifier is needed because, inside the member function, the bare name would find
    // FrmCode::exportScores itself. convert_ is whatever setTScoreConverter() set.
    const ScoresExportOutcome outcome = hov::exportScores(*db_, folder_, codes, path, convert_);
    // Only the Written stage falls through to the success notice; each other stage reports and
    // returns.
    switch (outcome.stage) {
    case ScoresExportOutcome::Stage::Written: break;
    case ScoresExportOutcome::Stage::ScoresNotRead:
        showStoreFailure(this, kErrorCaption, QStringLiteral("نمره ها خوانده نشد؛ فايلي ساخته نشد."),
                         outcome.failure);
        return;
    case ScoresExportOutcome::Stage::NormsNotRead:
        showStoreFailure(this, kErrorCaption, QStringLiteral("جدول نرم خوانده نشد؛ فايلي ساخته نشد."),
                         outcome.failure);
        return;
    case ScoresExportOutcome::Stage::FileNotWritten:
        dialogs().error(this, kErrorCaption, QStringLiteral("فايل %1 نوشته نشد.").arg(isolated(path)),
                        outcome.fileError);
        return;
    }
    dialogs().notice(this, QStringLiteral("نمره ها در فايل ذخيره شد"));
}

} // namespace hov
