/*
 * Runs the modal dialog that merges the text tables of a folder's plate files. Button2Click turns
 * the fields into a request for merge_, which reports each file back through a callback and holds
 * the gathered rows. Execute returns which target is selected; on true the caller fetches the rows
 * with CopyResultTo, which works after the dialog has closed because the object is kept.
 * readTextDataDlg hands out that one shared dialog, so the fields, except the search path, still
 * show what was last entered.
 */
#include "ui/text/ReadTextDataDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "language/FileWriteTexts.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "model/TextGrid.h"
#include "ui/common/Edition.h"

namespace {

constexpr uint32_t kTextFileNotWritten = 42201;
constexpr uint32_t kTextMessageCaption = 51;
enum : uint32_t {
    kTextCaption = 52320,
    kTextSearchPath = 52321,
    kTextChangeSearchPath = 52322,
    kTextSubfolders = 52323,
    kTextToTextFile = 52324,
    kTextFileName = 52325,
    kTextToProgram = 52326, // %1: the program's name
    kTextReadTexts = 52327,
    kTextStatusIdle = 52328,
    kTextReading = 52329, // %1: the file being read
    kTextMerged = 52330,
    kTextMergedCaption = 52331,
    kTextOk = 178,
};

} // namespace

TReadTextDataDlg::TReadTextDataDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReadTextDataDlg"));
    // texts_ pairs a text number with the widget that shows it, so ApplyLanguageTexts can set all
    // captions again in one call after a language change.
    texts_.add(language::caption(kTextCaption, this));
    auto* pathCaption = texts_.text(kTextSearchPath, new QLabel(this));
    SearchDirLabel = new QLabel(this);
    SearchDirLabel->setObjectName(QStringLiteral("SearchDirLabel"));
    SearchDirLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ChangeSearchDirButton = texts_.text(kTextChangeSearchPath, new QPushButton(this));
    ChangeSearchDirButton->setObjectName(QStringLiteral("ChangeSearchDirButton"));
    LookSubDirsCheckBox = texts_.text(kTextSubfolders, new QCheckBox(this));
    LookSubDirsCheckBox->setObjectName(QStringLiteral("LookSubDirsCheckBox"));
    CreateNewTextfileRadioButton = texts_.text(kTextToTextFile, new QRadioButton(this));
    CreateNewTextfileRadioButton->setObjectName(QStringLiteral("CreateNewTextfileRadioButton"));
    CreateNewTextfileRadioButton->setChecked(true);
    auto* nameCaption = texts_.text(kTextFileName, new QLabel(this));
    TextFileNameEdit = new QLineEdit(QStringLiteral("Texte.txt"), this);
    TextFileNameEdit->setObjectName(QStringLiteral("TextFileNameEdit"));
    CopyTexttoTLRadioButton = new QRadioButton(this);
    // This text has a %1 for the program's name, so it needs its own setter, which fills the name
    // in whenever the texts are applied.
    texts_.add({kTextToProgram,
                [b = CopyTexttoTLRadioButton](const QString& t) { b->setText(t.arg(ui::productName())); }});
    CopyTexttoTLRadioButton->setObjectName(QStringLiteral("CopyTexttoTLRadioButton"));
    // The group lets only one target be checked, which is why Execute and Button2Click each ask
    // just one of the two buttons.
    auto* target = new QButtonGroup(this);
    target->addButton(CreateNewTextfileRadioButton);
    target->addButton(CopyTexttoTLRadioButton);
    Button2 = texts_.text(kTextReadTexts, new QPushButton(this));
    Button2->setObjectName(QStringLiteral("Button2"));
    StatusLabel = texts_.text(kTextStatusIdle, new QLabel(this));
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    Button1 = texts_.text(kTextOk, new QPushButton(this));
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(pathCaption, 0, 0);
    grid->addWidget(SearchDirLabel, 0, 1, 1, 2);
    grid->addWidget(ChangeSearchDirButton, 1, 2);
    grid->addWidget(LookSubDirsCheckBox, 1, 0, 1, 2);
    grid->addWidget(CreateNewTextfileRadioButton, 2, 0, 1, 3);
    grid->addWidget(nameCaption, 3, 0);
    grid->addWidget(TextFileNameEdit, 3, 1, 1, 2);
    grid->addWidget(CopyTexttoTLRadioButton, 4, 0, 1, 3);
    grid->addWidget(Button2, 5, 0);
    grid->addWidget(StatusLabel, 5, 1, 1, 2);
    grid->addWidget(Button1, 6, 2);
    grid->setColumnStretch(1, 1);

    connect(ChangeSearchDirButton, &QPushButton::clicked, this,
            &TReadTextDataDlg::ChangeSearchDirButtonClick);
    connect(Button2, &QPushButton::clicked, this, &TReadTextDataDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the button was checked above, so no signal has come yet; the name field
    // starts enabled, which already fits that state.
    connect(CreateNewTextfileRadioButton, &QRadioButton::toggled, TextFileNameEdit, &QWidget::setEnabled);
    ApplyLanguageTexts();
}

void TReadTextDataDlg::ApplyLanguageTexts() {
    texts_.apply();
}

bool TReadTextDataDlg::Execute() {
    // The path is set at each call, so a folder chosen in an earlier session of the dialog is not
    // kept.
    SearchDirLabel->setText(ProgramOptions ? ProgramOptions->DirJobs : QString());
    // The result of exec is not used: OK and Escape alike return the state of the radio button.
    exec();
    return CopyTexttoTLRadioButton->isChecked();
}

void TReadTextDataDlg::CopyResultTo(texttable::TextGrid& grid) const {
    grid.copyCellsFrom(merge_.gathered());
}

void TReadTextDataDlg::ChangeSearchDirButtonClick() {
    const QString folder = platform::prompts().existingFolder(windowTitle(), SearchDirLabel->text());
    // An empty answer leaves the path as it is. The label shows native separators, which
    // Button2Click turns back before use.
    if (!folder.isEmpty()) SearchDirLabel->setText(QDir::toNativeSeparators(folder));
}

void TReadTextDataDlg::Button2Click() {
    import::TextMergeRequest request;
    request.folder = QDir::fromNativeSeparators(SearchDirLabel->text());
    request.subfolders = LookSubDirsCheckBox->isChecked();
    request.toTextFile = CreateNewTextfileRadioButton->isChecked();
    // The folder "D:/jobs" and the name "Texte.txt" give "D:/jobs/Texte.txt"; an absolute name is
    // taken as it stands.
    request.textFile = QDir(request.folder).filePath(TextFileNameEdit->text());
    if (ProgramOptions) request.divider = ProgramOptions->DivString;
    request.reading = [this](const QString& path) {
        StatusLabel->setText(GetLanguageText(kTextReading).arg(QFileInfo(path).fileName()));
        // repaint draws at once. An update would wait for the event loop, which this handler holds
        // up until run returns.
        StatusLabel->repaint();
    };
    const import::TextMergeResult result = merge_.run(request);
    if (!result.ok) {
        platform::prompts().message(
            language::withFileWriteReason(GetLanguageText(kTextFileNotWritten).arg(request.textFile),
                                          result.written),
            GetLanguageText(kTextMessageCaption), platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return;
    }
    platform::prompts().message(GetLanguageText(kTextMerged), GetLanguageText(kTextMergedCaption),
                                platform::PromptIcon::Information, platform::PromptButtons::Ok);
    StatusLabel->setText(GetLanguageText(kTextStatusIdle));
}

namespace ui {

TReadTextDataDlg& readTextDataDlg(QWidget* parent) {
    // The QPointer turns null when the parent deletes the dialog, so the next call makes a new one
    // instead of returning a dead object. The parent counts only at creation.
    static QPointer<TReadTextDataDlg> dialog;
    if (!dialog) dialog = new TReadTextDataDlg(parent);
    return *dialog;
}

} // namespace ui
