/*
 * Edits the depths, cleaning pass and pauses of the selected objects in CurrentJob.
 * showDepthWindow checks that the window may open, fills it through FormShow and runs it modally.
 * The values travel as one machine::DepthFields: LoadDepthFields supplies it, the widgets hold it
 * as text and button states, and fields() collects it again for ApplyDepthFields on OK. The
 * numbers stay text throughout this code, so parsing and its errors are left to the machine
 * functions.
 */
#include "ui/surface/DepthWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "platform/GroupLabel.h"
#include "platform/PromptService.h"
#include "settings/UserData.h"

namespace {

constexpr uint32_t kTextZeroPassDepth = 42054;
constexpr uint32_t kTextNotANumber = 42059;
constexpr uint32_t kTextNothingSelected = 7;
constexpr uint32_t kTextMessageCaption = 51;

} // namespace

TDepthWindow::TDepthWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DepthWindow"));
    setWindowTitle(QStringLiteral("Gravurtiefe"));
    setModal(true);
    GroupLabel1 = new TGroupLabel(this);
    GroupLabel1->SetCaption(QStringLiteral("Tiefen"));
    GroupLabel2 = new TGroupLabel(this);
    GroupLabel2->SetCaption(QStringLiteral("Pausen"));
    Label1 = new QLabel(QStringLiteral("Gesamte Tiefe"), this);
    Label2 = new QLabel(QStringLiteral("Durchlauftiefe"), this);
    Label3 = new QLabel(QStringLiteral("Reinigungsdurchlauf"), this);
    // These starting texts remain only if FormShow finds no job to load from.
    Totaledit = new QLineEdit(QStringLiteral("1"), this);
    PassEdit = new QLineEdit(QStringLiteral("1"), this);
    LastEdit = new QLineEdit(QStringLiteral("0"), this);
    MassLabel1 = new QLabel(QStringLiteral("mm"), this);
    MassLabel2 = new QLabel(QStringLiteral("mm"), this);
    MassLabel3 = new QLabel(QStringLiteral("mm"), this);
    DoCleaningCheckBox = new QCheckBox(QStringLiteral("durchführen"), this);
    NoneP = new QRadioButton(QStringLiteral("keine"), this);
    EveryP = new QRadioButton(QStringLiteral("vor jedem Durchlauf"), this);
    LastP = new QRadioButton(QStringLiteral("vor dem letzten Durchlauf"), this);
    NoneP->setChecked(true);
    pauses_ = new QButtonGroup(this);
    // The ids are the pauseMode values: FormShow compares them with the loaded mode and fields()
    // returns the checked one. Changing them would change the meaning of the stored choice.
    pauses_->addButton(NoneP, 0);
    pauses_->addButton(EveryP, 1);
    pauses_->addButton(LastP, 2);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(GroupLabel1, 0, 0, 1, 4);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Totaledit, 1, 1);
    grid->addWidget(MassLabel1, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(PassEdit, 2, 1);
    grid->addWidget(MassLabel2, 2, 2);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(LastEdit, 3, 1);
    grid->addWidget(MassLabel3, 3, 2);
    grid->addWidget(DoCleaningCheckBox, 3, 3);
    grid->addWidget(GroupLabel2, 4, 0, 1, 4);
    grid->addWidget(NoneP, 5, 0, 1, 4);
    grid->addWidget(EveryP, 6, 0, 1, 4);
    grid->addWidget(LastP, 7, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TDepthWindow::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(17000));
    Label1->setText(GetLanguageText(17001));
    Label2->setText(GetLanguageText(17002));
    Label3->setText(GetLanguageText(17003));
    NoneP->setText(GetLanguageText(17004));
    EveryP->setText(GetLanguageText(17005));
    LastP->setText(GetLanguageText(17006));
    DoCleaningCheckBox->setText(GetLanguageText(17007));
    GroupLabel1->SetCaption(GetLanguageText(17008));
    GroupLabel2->SetCaption(GetLanguageText(17009));
    OKButton->setText(GetLanguageText(178));
    CancelButton->setText(GetLanguageText(179));
}

void TDepthWindow::FormShow() {
    if (!CurrentJob) return;
    const machine::DepthFields f = machine::LoadDepthFields(*CurrentJob);
    Totaledit->setText(f.total);
    PassEdit->setText(f.pass);
    LastEdit->setText(f.last);
    // No button checked stands for mixed pause modes.
    pauses_->setExclusive(false);
    // Mode 2 checks LastP alone, while a mode equal to none of the ids clears all three. An
    // exclusive group would refuse to clear its checked button, hence the switch around this loop.
    for (QAbstractButton* b : pauses_->buttons())
        b->setChecked(pauses_->id(b) == f.pauseMode);
    // From here on the user's click on one pause button turns the others off again.
    pauses_->setExclusive(true);
    DoCleaningCheckBox->setChecked(f.cleaning);
    for (QLabel* l : {MassLabel1, MassLabel2, MassLabel3})
        l->setText(CurrentJob->UnitName);
}

machine::DepthFields TDepthWindow::fields() const {
    machine::DepthFields f;
    f.total = Totaledit->text();
    f.pass = PassEdit->text();
    f.last = LastEdit->text();
    // Gives -1 when no button is checked, so a mixed selection left untouched reaches
    // ApplyDepthFields as -1 and not as one of the three modes.
    f.pauseMode = pauses_->checkedId();
    f.cleaning = DoCleaningCheckBox->isChecked();
    return f;
}

bool TDepthWindow::OKButtonClick() {
    if (!CurrentJob) return false;
    // Receives the text that is not a number, which the message below then shows in place of its
    // marker.
    QString bad;
    const machine::DepthApplyResult r = machine::ApplyDepthFields(*CurrentJob, fields(), &bad);
    if (r != machine::DepthApplyResult::Applied) {
        // Results other than Applied and NotANumber get the zero pass depth message.
        const QString text = r == machine::DepthApplyResult::NotANumber
                                 ? GetLanguageText(kTextNotANumber).arg(bad)
                                 : GetLanguageText(kTextZeroPassDepth);
        platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        // Leaves without accept(), so the window stays open with the entries as typed and can be
        // corrected.
        return false;
    }
    accept();
    return true;
}

namespace ui {

void showDepthWindow(QWidget* parent) {
    // Both pointers are needed further down: the selection for the count, the job for loading and
    // applying.
    if (!CurrentJob || !CurrentSelection) return;
    // The right is asked for before the selection is looked at, so a user without it does not get
    // the message about an empty selection.
    if (!settings::requireRight(settings::UserRight::MultiPass)) return;
    if (CurrentSelection->SelectedObjectCount() == 0) {
        platform::prompts().message(GetLanguageText(kTextNothingSelected), GetLanguageText(kTextMessageCaption),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return;
    }
    TDepthWindow window(parent);
    // The constructor does not load the job's values, so this call must come before exec(). The
    // result of exec() is not needed, because OKButtonClick has already applied the fields by the
    // time the window closes.
    window.FormShow();
    window.exec();
}

} // namespace ui
