/*
 * Builds a tabbed form around a project sheet and runs the load, save, tool search and export
 * actions on it. Edits are created by field name and kept in a map under that name, so showSheet
 * and takeSheet can copy sheet to widgets and back in one loop. Between these calls the widgets
 * may be newer than the sheet, so an action first takes the widgets' values, then works on the
 * sheet, and shows it again if it may have changed. Captions are registered in a text list while
 * the tabs are built and filled in by ApplyLanguageTexts, which can run again later.
 */
#include "production/ProjectDlg.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "production/ProjectExport.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"

namespace {

// Ids of language texts. Some serve two places: kTextMaterial titles a page and a group box, and
// kTextRemark labels both remark memos, so a changed text shows in both.
enum : uint32_t {
    kTextCaption = 54200,
    kTextProjectPage = 54201,
    kTextLayoutPage = 54202,
    kTextMaterial = 54203,
    kTextToolsPage = 54204,
    kTextPrintPage = 54205,
    kTextCalcPage = 54206,
    kTextLoad = 54207,
    kTextSave = 54208,
    kTextExport = 54209,
    kTextDrawing = 54210,
    kTextProject = 54211,
    kTextLabel = 54212,
    kTextDimensions = 54213,
    kTextRectangle = 54214,
    kTextEllipse = 54215,
    kTextMargins = 54216,
    kTextGaps = 54217,
    kTextRemark = 54218,
    kTextTool = 54219,
    kTextSearchTool = 54220,
    kTextMetres = 54221,
    kTextToolSearch = 54222,
    kTextProjectFile = 54223,
    kTextOk = 54241,
};

// Makes a new label per call, since a widget can sit in one layout cell only. It has no parent
// until the layout it is added to adopts it.
QLabel* mm() {
    return new QLabel(QStringLiteral("mm"));
}

} // namespace

// The tabs must be built before the connections and the first showSheet, because those use widgets
// that the build methods create, such as the two search buttons.
TProjectDlg::TProjectDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProjectDlg"));
    texts_.add(language::caption(kTextCaption, this));
    auto* root = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->addTab(buildProjectTab(), QString());
    PageControl->addTab(buildLayoutTab(), QString());
    PageControl->addTab(buildMaterialTab(), QString());
    PageControl->addTab(buildToolsTab(), QString());
    PageControl->addTab(buildPrintTab(), QString());
    PageControl->addTab(buildCalcTab(), QString());
    // Must stay in the order of the addTab calls above: entry i titles page i. The pages were
    // added with empty titles, which are filled when the texts are applied.
    const uint32_t pages[] = {kTextProjectPage, kTextLayoutPage, kTextMaterial,
                              kTextToolsPage,   kTextPrintPage,  kTextCalcPage};
    for (int i = 0; i < 6; ++i)
        texts_.add(language::page(pages[i], PageControl, i));
    root->addWidget(PageControl);

    auto* buttons = new QHBoxLayout;
    LoadProjectButton = texts_.text(kTextLoad, new QPushButton(this));
    SaveProjectButton = texts_.text(kTextSave, new QPushButton(this));
    ExportButton = texts_.text(kTextExport, new QPushButton(this));
    DimensionButton = texts_.text(kTextDrawing, new QPushButton(this));
    // Stays off until setDimensionAction supplies something to run.
    DimensionButton->setEnabled(false);
    OKButton = texts_.text(kTextOk, new QPushButton(this));
    // Push buttons in a QDialog are auto-default, so Enter in an edit could press Load or Save.
    // OKButton is left out of this loop and keeps that role.
    for (QPushButton* b : {LoadProjectButton, SaveProjectButton, ExportButton, DimensionButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(OKButton);
    root->addLayout(buttons);
    connect(LoadProjectButton, &QPushButton::clicked, this, &TProjectDlg::LoadProjectButtonClick);
    connect(SaveProjectButton, &QPushButton::clicked, this, &TProjectDlg::SaveProjectButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TProjectDlg::ExportButtonClick);
    connect(DimensionButton, &QPushButton::clicked, this, &TProjectDlg::DimensionButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(SearchTool1Button, &QPushButton::clicked, this, &TProjectDlg::SearchTool1ButtonClick);
    connect(SearchTool2Button, &QPushButton::clicked, this, &TProjectDlg::SearchTool2ButtonClick);
    // Needs the finished tabs, as it also writes the status labels. showSheet then fills the edits
    // from the new sheet.
    ApplyLanguageTexts();
    showSheet();
}

// Touches captions and status lines but no edits, so a language change leaves typed values in
// place.
void TProjectDlg::ApplyLanguageTexts() {
    texts_.apply();
    // The status lines are the sheet's and follow the language with it.
    ProjectNameLabel->setText(sheet_.shownProjectName());
    Tool1Label->setText(sheet_.toolStatus(1));
    Tool2Label->setText(sheet_.toolStatus(2));
}

// The name is both object name and map key, and the same key is passed to the sheet's value and
// setValue. It must therefore be unique in the dialog and match the field's name exactly.
QLineEdit* TProjectDlg::makeEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(90);
    edits_.insert(QLatin1String(name), e);
    return e;
}

// A column of captions and edits for the fields of one tab, in table order.
static void addFieldRows(language::FormTextList& texts, QGridLayout* grid, int firstRow, int column,
                         const QStringList& names, const std::function<QLineEdit*(const char*)>& make,
                         bool unit = false) {
    int row = firstRow;
    for (const QString& n : names) {
        // The name has to be one from the field table, since the caption is taken from its entry.
        const labels::ProjectField* f = labels::projectField(n);
        // Held in a variable so that the character pointer handed to make stays valid during the
        // call.
        const QByteArray name = n.toLatin1();
        QLineEdit* e = make(name.constData());
        auto* label = texts.text(f->captionText, new QLabel);
        // A shortcut letter in the caption then moves the focus to the edit.
        label->setBuddy(e);
        grid->addWidget(label, row, column);
        grid->addWidget(e, row, column + 1);
        // The unit uses a third column, so a neighbouring block with units must start at least
        // three columns further on.
        if (unit) grid->addWidget(mm(), row, column + 2);
        ++row;
    }
}

// Keeps the order of the field table, which matters because the callers split the result by
// position. The prefix "Tool1" picks out the fields of the first tool; without a prefix the whole
// tab is returned.
static QStringList fieldsOf(labels::ProjectTab tab, const QString& prefix = QString()) {
    QStringList names;
    for (const labels::ProjectField& f : labels::projectFields())
        if (f.tab == tab && QLatin1String(f.name).startsWith(prefix)) names << QLatin1String(f.name);
    return names;
}

QWidget* TProjectDlg::buildProjectTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const QStringList names = fieldsOf(labels::ProjectTab::Project);
    auto make = [this](const char* n) { return makeEdit(n); };
    // Two columns of eight.
    addFieldRows(texts_, grid, 0, 0, names.mid(0, 8), make);
    // Takes everything after the eighth name. The project name sits in row 9, so an eighteenth
    // field would land on top of it.
    addFieldRows(texts_, grid, 0, 2, names.mid(8), make);
    grid->addWidget(texts_.text(kTextProject, new QLabel), 9, 0);
    ProjectNameLabel = new QLabel;
    ProjectNameLabel->setObjectName(QStringLiteral("ProjectNameLabel"));
    QFont bold = ProjectNameLabel->font();
    bold.setBold(true);
    ProjectNameLabel->setFont(bold);
    grid->addWidget(ProjectNameLabel, 9, 1, 1, 3);
    // The empty last row takes the spare height and keeps the rows above together at the top.
    grid->setRowStretch(10, 1);
    return page;
}

// Fields are named one by one here because they are spread over two groups, unlike tabs filled
// through fieldsOf. A field added to the table gets no edit on this page until it is named here.
QWidget* TProjectDlg::buildLayoutTab() {
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    auto make = [this](const char* n) { return makeEdit(n); };

    auto* label = texts_.title(kTextLabel, new QGroupBox);
    auto* lg = new QGridLayout(label);
    lg->addWidget(texts_.text(kTextDimensions, new QLabel), 0, 0, 1, 3);
    addFieldRows(texts_, lg, 1, 0, {QStringLiteral("LabelWidthEdit"), QStringLiteral("LabellengthEdit")},
                 make, true);
    RectRadioButton = texts_.text(kTextRectangle, new QRadioButton);
    RectRadioButton->setObjectName(QStringLiteral("RectRadioButton"));
    ElliRadioButton = texts_.text(kTextEllipse, new QRadioButton);
    ElliRadioButton->setObjectName(QStringLiteral("ElliRadioButton"));
    // Rounded corners leave both unchecked, which exclusive buttons cannot show.
    for (QRadioButton* r : {RectRadioButton, ElliRadioButton})
        r->setAutoExclusive(false);
    // With auto-exclusion off, these two handlers keep at most one button on. Ticking the ellipse
    // unticks the rectangle, whose own handler then receives false and does nothing, so the
    // signals do not circle. Unticking one leaves the other alone, which allows both to be off.
    connect(RectRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ElliRadioButton->setChecked(false);
    });
    connect(ElliRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RectRadioButton->setChecked(false);
    });
    lg->addWidget(RectRadioButton, 1, 4);
    lg->addWidget(ElliRadioButton, 2, 4);
    addFieldRows(texts_, lg, 3, 0, {QStringLiteral("RoundRecRadiusEdit")}, make, true);
    lg->setColumnStretch(5, 1);
    box->addWidget(label);

    auto* material = texts_.title(kTextMaterial, new QGroupBox);
    auto* mg = new QGridLayout(material);
    mg->addWidget(texts_.text(kTextDimensions, new QLabel), 0, 0, 1, 3);
    addFieldRows(texts_, mg, 1, 0,
                 {QStringLiteral("MaterialWidthEdit"), QStringLiteral("MaterialLengthEdit")}, make, true);
    // Columns 0 to 2 hold caption, edit and unit of the left block, and column 3 stays empty. The
    // margins can therefore use rows 1 to 4 beside the sizes and gaps without sharing a cell.
    mg->addWidget(texts_.text(kTextMargins, new QLabel), 0, 4, 1, 3);
    addFieldRows(texts_, mg, 1, 4,
                 {QStringLiteral("BorderLeftEdit"), QStringLiteral("BorderRightEdit"),
                  QStringLiteral("BorderTopEdit"), QStringLiteral("BorderBottomEdit")},
                 make, true);
    mg->addWidget(texts_.text(kTextGaps, new QLabel), 3, 0, 1, 3);
    addFieldRows(texts_, mg, 4, 0, {QStringLiteral("RowDistanceEdit"), QStringLiteral("ColDistanceEdit")},
                 make, true);
    mg->setColumnStretch(7, 1);
    box->addWidget(material);
    box->addStretch();
    return page;
}

QWidget* TProjectDlg::buildMaterialTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const QStringList names = fieldsOf(labels::ProjectTab::Material);
    auto make = [this](const char* n) { return makeEdit(n); };
    // Seven fields fill rows 0 to 6 and the memo takes row 7 across both columns. The second call
    // takes all remaining names, so a fifteenth field would collide with the memo.
    addFieldRows(texts_, grid, 0, 0, names.mid(0, 7), make);
    addFieldRows(texts_, grid, 0, 2, names.mid(7), make);
    grid->addWidget(texts_.text(kTextRemark, new QLabel), 7, 0, Qt::AlignTop);
    ToolRemarksMemo = new QPlainTextEdit;
    ToolRemarksMemo->setObjectName(QStringLiteral("ToolRemarksMemo"));
    grid->addWidget(ToolRemarksMemo, 7, 1, 1, 3);
    return page;
}

QWidget* TProjectDlg::buildToolsTab() {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    auto make = [this](const char* n) { return makeEdit(n); };
    for (int tool : {1, 2}) {
        auto* group = new QGroupBox;
        // The text carries a %1 for the tool number. The function runs on each apply with the raw
        // text, so the number is put in again after a language change. tool is captured by value
        // because the loop variable is gone by then.
        texts_.add({kTextTool, [group, tool](const QString& s) { group->setTitle(s.arg(tool)); }});
        auto* grid = new QGridLayout(group);
        auto* status = new QLabel;
        status->setObjectName(QStringLiteral("Tool%1Label").arg(tool));
        grid->addWidget(status, 0, 0, 1, 2);
        // Fields start in row 1 and the search button sits in row 10, which leaves room for nine
        // fields per tool.
        addFieldRows(texts_, grid, 1, 0,
                     fieldsOf(labels::ProjectTab::Tools, QStringLiteral("Tool%1").arg(tool)), make);
        auto* search = new QPushButton;
        texts_.add({kTextSearchTool, [search, tool](const QString& s) { search->setText(s.arg(tool)); }});
        search->setAutoDefault(false);
        grid->addWidget(search, 10, 0, 1, 2);
        grid->setRowStretch(11, 1);
        (tool == 1 ? Tool1Label : Tool2Label) = status;
        (tool == 1 ? SearchTool1Button : SearchTool2Button) = search;
        row->addWidget(group);
    }
    return page;
}

QWidget* TProjectDlg::buildPrintTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const QStringList names = fieldsOf(labels::ProjectTab::Print);
    auto make = [this](const char* n) { return makeEdit(n); };
    // Same arrangement as the material tab with six rows: the memo sits in row 6, so the second
    // column has room for six names too.
    addFieldRows(texts_, grid, 0, 0, names.mid(0, 6), make);
    addFieldRows(texts_, grid, 0, 2, names.mid(6), make);
    grid->addWidget(texts_.text(kTextRemark, new QLabel), 6, 0, Qt::AlignTop);
    PrintRemarkMemo = new QPlainTextEdit;
    PrintRemarkMemo->setObjectName(QStringLiteral("PrintRemarkMemo"));
    grid->addWidget(PrintRemarkMemo, 6, 1, 1, 3);
    return page;
}

QWidget* TProjectDlg::buildCalcTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // One grid for the three blocks, so that their columns line up.
    for (int block = 1; block <= 3; ++block) {
        // Each block takes four rows, three of edits and one as a gap. Block 2 starts at row 4,
        // has its edits in rows 4 to 6 and its gap in row 7.
        const int top = (block - 1) * 4;
        // Puts the block number into the stem, so "MC%1Edit" in block 2 becomes MC2Edit, which
        // must exist in the field table. Caption and edit take columns c and c + 1, hence the even
        // column numbers in the calls.
        auto place = [&](const char* stem, int r, int c) {
            const QString name = QString::fromLatin1(stem).arg(block);
            const labels::ProjectField* f = labels::projectField(name);
            QLineEdit* e = makeEdit(name.toLatin1().constData());
            auto* l = texts_.text(f->captionText, new QLabel);
            l->setBuddy(e);
            grid->addWidget(l, top + r, c);
            grid->addWidget(e, top + r, c + 1);
        };
        place("MC%1Edit", 0, 0);
        place("UsedMaterial%1Edit", 0, 2);
        // A heading for the row: the three metre edits beside it have captions of their own.
        grid->addWidget(texts_.text(kTextMetres, new QLabel), top + 1, 0);
        place("UsedMetreNet%1Edit", 1, 2);
        place("LostMetre%1Edit", 1, 4);
        place("UsedMetreGross%1Edit", 1, 6);
        place("QM%1Edit", 2, 2);
        grid->setRowMinimumHeight(top + 3, 8);
    }
    grid->setRowStretch(12, 1);
    return page;
}

// Overwrites whatever is in the widgets, so text typed since the last takeSheet would be lost;
// callers take the sheet first.
void TProjectDlg::showSheet() {
    for (auto it = edits_.begin(); it != edits_.end(); ++it)
        it.value()->setText(sheet_.value(it.key()));
    ToolRemarksMemo->setPlainText(sheet_.toolRemarks.join(u'\n'));
    PrintRemarkMemo->setPlainText(sheet_.printRemarks.join(u'\n'));
    ProjectNameLabel->setText(sheet_.shownProjectName());
    Tool1Label->setText(sheet_.toolStatus(1));
    Tool2Label->setText(sheet_.toolStatus(2));
    // Setting these runs the toggled handlers. Were both flags true, the ellipse would win,
    // because it is set last and its handler unticks the rectangle.
    RectRadioButton->setChecked(sheet_.rectangle);
    ElliRadioButton->setChecked(sheet_.ellipse);
}

// The counterpart of showSheet. Both loop over the same map, so an edit made by makeEdit is
// carried both ways without being listed here.
void TProjectDlg::takeSheet() {
    for (auto it = edits_.begin(); it != edits_.end(); ++it)
        sheet_.setValue(it.key(), it.value()->text());
    sheet_.toolRemarks = labels::textLines(ToolRemarksMemo->toPlainText());
    sheet_.printRemarks = labels::textLines(PrintRemarkMemo->toPlainText());
    sheet_.rectangle = RectRadioButton->isChecked();
    sheet_.ellipse = ElliRadioButton->isChecked();
}

// Typed values go into the sheet before the job's are added, so showProject works on the current
// state. Without a job the widgets are simply taken and shown again.
void TProjectDlg::PrepareProject() {
    takeSheet();
    if (CurrentJob) sheet_.showProject(*CurrentJob);
    showSheet();
}

// exec blocks until the dialog closes. Its result is not looked at, so the widgets are taken into
// the sheet after Escape as well as after OK.
void TProjectDlg::ShowProject() {
    PrepareProject();
    exec();
    takeSheet();
}

void TProjectDlg::LoadProjectButtonClick() {
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Open;
    choice.folder = labels::projectsFolder();
    // Both spellings are listed because file names can be case-sensitive.
    choice.filters = platform::fileFilterList(QStringLiteral("*.VKP|*.vkp;*.VKP"));
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return;
    // Done after the choice, so a cancelled chooser changes nothing. The showSheet below also runs
    // when loading fails, and without this step it would replace typed text with older sheet
    // values.
    takeSheet();
    QString error;
    if (!sheet_.load(answer.path, error))
        platform::showMessage(error, windowTitle(), platform::PromptIcon::Warning);
    showSheet();
}

void TProjectDlg::SaveProjectButtonClick() {
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Save;
    choice.folder = labels::projectsFolder();
    choice.filters = platform::fileFilterList(GetLanguageText(kTextProjectFile) + QStringLiteral("|*.vkp"));
    choice.defaultSuffix = QStringLiteral("vkp");
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return;
    // save works from the sheet, not the widgets, so the latest typing has to be copied in first.
    takeSheet();
    QString error;
    if (!sheet_.save(answer.path, error))
        platform::showMessage(error, windowTitle(), platform::PromptIcon::Warning);
    showSheet();
}

// Needs an open job, as the search is given it together with the sheet. The typed values are taken
// first so that the search sees them and showSheet does not undo them.
void TProjectDlg::searchTool(int tool) {
    if (!CurrentJob) return;
    takeSheet();
    const QString catalogue =
        platform::findFileNoCase(labels::projectTemplateFolder(), QStringLiteral("GHXTOOLS.ini"));
    QString message;
    const bool ok = sheet_.searchTool(tool, catalogue, *CurrentJob, message);
    // Shown before the message, so the result is already in the form while the message is open.
    showSheet();
    platform::showMessage(message, GetLanguageText(kTextToolSearch),
                          ok ? platform::PromptIcon::Information : platform::PromptIcon::Warning);
}

void TProjectDlg::SearchTool1ButtonClick() {
    searchTool(1);
}

void TProjectDlg::SearchTool2ButtonClick() {
    searchTool(2);
}

// Exports what is on screen, whether or not it was saved to a project file.
void TProjectDlg::ExportButtonClick() {
    if (!CurrentJob) return;
    takeSheet();
    labels::exportProject(sheet_, *CurrentJob, labels::projectsFolder());
}

void TProjectDlg::DimensionButtonClick() {
    if (dimensionAction_) dimensionAction_();
}

void TProjectDlg::setDimensionAction(std::function<void()> action) {
    dimensionAction_ = std::move(action);
    // Tests the member, because action has been moved from. Passing an empty function switches the
    // button off again.
    DimensionButton->setEnabled(bool(dimensionAction_));
}
