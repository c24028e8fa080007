/*
 * Runs the modal dialog in which a plate template is picked from a folder. The menu handler
 * creates the dialog once, keeps it in a global and calls Execute, which empties the old state,
 * fills the list and waits. A click in the list reads the file straight into CurrentJob, and the
 * labels and picture are then taken from that job, not from the file. OK only records the path in
 * ChosenTemplate, which is what Execute judges its result by. File names, sizes and the picture
 * come from the functions of OpenTemplateLogic.
 */
#include "ui/plate/OpenTemplateDlg.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Globals.h"
#include "ui/plate/OpenTemplateLogic.h"

// Null until the first menu click, and null again once the dialog is destroyed, so the next click
// builds a new one.
TOpenTemplateDlg* OpenTemplateDlg = nullptr;

namespace {

enum : uint32_t {
    kTextCaption = 36500,
    kTextHeading = 36501,
    kTextPage = 36502,
    kTextLabel = 36503,
    kTextMaterial = 36504,
    kTextColour = 36505,
    kTextRefused = 36510,
    kTextRefusedCaption = 36511,
    kTextOk = 178,
    kTextCancel = 179,
};

// The paint box, the grey fill and the drawn sheet share this size, so the pixmap fits the fixed
// label exactly.
constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 200;

} // namespace

// Each widget is registered in texts_ with its text number, and the ApplyLanguageTexts call at the
// end fills them together. showGrey has to come after the paint box exists.
TOpenTemplateDlg::TOpenTemplateDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OpenTemplateDlg"));
    texts_.add(language::caption(kTextCaption, this));
    auto* root = new QHBoxLayout(this);
    TemplateListBox = new QListWidget(this);
    TemplateListBox->setMinimumWidth(180);
    root->addWidget(TemplateListBox);

    auto* right = new QVBoxLayout;
    right->addWidget(texts_.text(kTextHeading, new QLabel(this)));
    auto* grid = new QGridLayout;
    // value is a reference to the member pointer, so each call also sets the label that Prepare
    // and ShowTemplateInfo write to later.
    auto row = [&](int r, uint32_t id, const char16_t* caption, QLabel*& value) {
        grid->addWidget(texts_.text(id, new QLabel(this)), r, 0);
        value = new QLabel(QStringLiteral("---"), this);
        grid->addWidget(value, r, 1);
    };
    row(0, kTextPage, u"Seite:", PageSizeLabel);
    row(1, kTextLabel, u"Etikett:", LabelSizeLabel);
    row(2, kTextMaterial, u"Material:", MaterialTypeLabel);
    row(3, kTextColour, u"Farbe:", MaterialColorLabel);
    right->addLayout(grid);
    PrevTemplatePaintBox = new QLabel(this);
    PrevTemplatePaintBox->setObjectName(QStringLiteral("PrevTemplatePaintBox"));
    PrevTemplatePaintBox->setFixedSize(kPictureWidth, kPictureHeight);
    right->addWidget(PrevTemplatePaintBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = texts_.text(kTextOk, new QPushButton(this));
    CancelButton = texts_.text(kTextCancel, new QPushButton(this));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    right->addLayout(buttons);
    root->addLayout(right);
    showGrey();

    connect(TemplateListBox, &QListWidget::itemClicked, this, [this] { TemplateListBoxClick(); });
    connect(OKButton, &QPushButton::clicked, this, &TOpenTemplateDlg::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TOpenTemplateDlg::CancelButtonClick);
    ApplyLanguageTexts();
}

void TOpenTemplateDlg::ApplyLanguageTexts() {
    texts_.apply();
}

TOpenTemplateDlg::~TOpenTemplateDlg() {
    if (OpenTemplateDlg == this) OpenTemplateDlg = nullptr;
}

// Without program options the folder is empty, which templateFileNames answers with an empty list.
QString TOpenTemplateDlg::folder() const {
    return ProgramOptions ? ProgramOptions->DirTemplate : QString();
}

void TOpenTemplateDlg::showGrey() {
    QImage grey(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    PrevTemplatePaintBox->setPixmap(QPixmap::fromImage(grey));
}

// ChosenTemplate is cleared before the dialog shows, so closing it by any way other than OK makes
// Execute return false.
void TOpenTemplateDlg::Prepare() {
    ChosenTemplate.clear();
    TemplateListBox->clear();
    TemplateListBox->addItems(ui::templateFileNames(folder()));
    for (QLabel* l : {PageSizeLabel, LabelSizeLabel, MaterialTypeLabel, MaterialColorLabel})
        l->setText(QStringLiteral("---"));
    showGrey();
}

// The result of exec is not used: OK without a current item closes as accepted, yet leaves the
// path empty and gives false.
bool TOpenTemplateDlg::Execute() {
    Prepare();
    exec();
    return !ChosenTemplate.isEmpty();
}

void TOpenTemplateDlg::TemplateListBoxClick() {
    const QListWidgetItem* item = TemplateListBox->currentItem();
    if (!item || !CurrentJob) return;
    const QString path = QDir(folder()).filePath(item->text());
    if (CurrentJob->ReadLayoutIni(path)) {
        ShowTemplateInfo();
        return;
    }
    // A refused template is never taken, so the job keeps its own plate and sheet.
    platform::prompts().message(GetLanguageText(kTextRefused), GetLanguageText(kTextRefusedCaption),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
    // Only the picture turns grey; the four value labels keep what they showed before.
    showGrey();
}

// Needs a CurrentJob, which TemplateListBoxClick has checked, and must follow a successful read
// because it shows what the job now holds.
void TOpenTemplateDlg::ShowTemplateInfo() {
    const ui::TemplateInfo info = ui::templateInfo(*CurrentJob);
    PageSizeLabel->setText(info.pageSize);
    LabelSizeLabel->setText(info.labelSize);
    MaterialTypeLabel->setText(info.material);
    MaterialColorLabel->setText(info.colour);
    PrevTemplatePaintBox->setPixmap(
        QPixmap::fromImage(ui::templatePicture(*CurrentJob, kPictureWidth, kPictureHeight)));
}

void TOpenTemplateDlg::OKButtonClick() {
    const QListWidgetItem* item = TemplateListBox->currentItem();
    ChosenTemplate = item ? QDir(folder()).filePath(item->text()) : QString();
    accept();
    // Called after accept has hidden the dialog.
    ui::callHook(ui::mainWindowHooks().repaintSurface);
}

void TOpenTemplateDlg::CancelButtonClick() {
    ChosenTemplate.clear();
    reject();
}

namespace ui {

// Both hooks run whatever Execute returns, since a click in the list may have changed the job even
// when the dialog was then cancelled. The parent counts only on the call that creates the dialog.
void OpenTemplateFileMenuItemClick(QWidget* parent) {
    if (!OpenTemplateDlg) OpenTemplateDlg = new TOpenTemplateDlg(parent);
    OpenTemplateDlg->Execute();
    callHook(mainWindowHooks().updatePlateInfo);
    callHook(mainWindowHooks().repaintSurface);
}

} // namespace ui
