/*
 * Asks for the output settings before a job is sent and carries them to and from the global
 * program options. showSendForm builds the form, FormShow fills it from the selection, the options
 * and the current job, and UpdateOptions writes the values back once the dialog was accepted.
 * Cancelling discards what was typed in this form. Some controls are hidden but still hold option
 * values, so they belong to this round trip although the user never sees them.
 */
#include "ui/output/SendForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/output/MatrixPreviewWin.h"
#include "ui/options/OptionsDialogs.h"

namespace {
// The design captions were the controls' names; these are real texts.
enum : uint32_t {
    // The values are keys into the language texts: entries may be reordered, but a changed number
    // fetches another text.
    kTextCaption = 52080,
    kTextPlotToFile = 52081,
    kTextSpoolerOptions = 52082,
    kTextCopies = 52083,
    kTextSpoolCom = 52084,
    kTextKeepJob = 52085,
    kTextOutputSelection = 52086,
    kTextAllItems = 52087,
    kTextSelectedItems = 52088,
    kTextOptions = 52089,
    kTextProtocol = 52090,
    kTextSortCutter = 52091,
    kTextMultiple = 52092,
    kTextPlates = 52093,
    kTextMultipleButton = 52094,
    kTextPreview = 52095,
    kTextOk = 178,
    kTextCancel = 179,
};
} // namespace

TSendForm::TSendForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SendForm"));
    // The texts_ helpers register a widget for its text id and return it, so it can be created and
    // assigned in one expression. The texts are applied at the end of the constructor.
    texts_.add(language::caption(kTextCaption, this));

    OKButton = texts_.text(kTextOk, new QPushButton(this));
    OKButton->setDefault(true);
    Cancel = texts_.text(kTextCancel, new QPushButton(this));
    PlotToFile = texts_.text(kTextPlotToFile, new QCheckBox(this));

    SpoolerOptions = texts_.title(kTextSpoolerOptions, new QGroupBox(this));
    CopiesLabel = texts_.text(kTextCopies, new QLabel(SpoolerOptions));
    SpoolCom = texts_.text(kTextSpoolCom, new QLabel(SpoolerOptions));
    SpinEdit1 = new QSpinBox(SpoolerOptions);
    // The spin box clamps what is loaded into it. An option of 0 copies shows as 1, and OK then
    // stores 1.
    SpinEdit1->setRange(1, 999);
    SpinEdit1->setValue(1);
    SpinEdit2 = new QSpinBox(SpoolerOptions);
    // The port is clamped in the same way: a stored 12 would show as 9 and be saved as 9.
    SpinEdit2->setRange(1, 9);
    SpinEdit2->setValue(1);
    KeepJob = texts_.text(kTextKeepJob, new QCheckBox(SpoolerOptions));
    // Hidden and disabled, yet still needed: LoadOptions puts KeepCopy in here and UpdateOptions
    // takes it out again. Without the loading step, OK would overwrite the option with this
    // initial tick.
    KeepJob->setChecked(true);
    KeepJob->setEnabled(false);
    KeepJob->setVisible(false);
    auto* spool = new QGridLayout(SpoolerOptions);
    spool->addWidget(CopiesLabel, 0, 0);
    spool->addWidget(SpinEdit1, 0, 1);
    spool->addWidget(SpoolCom, 1, 0);
    spool->addWidget(SpinEdit2, 1, 1);
    spool->addWidget(KeepJob, 2, 0, 1, 2);

    OutputSelection = texts_.title(kTextOutputSelection, new QGroupBox(this));
    // Both radio buttons have the group box as parent, which makes them exclusive, so checking one
    // clears the other.
    AllItems = texts_.text(kTextAllItems, new QRadioButton(OutputSelection));
    SelectedItems = texts_.text(kTextSelectedItems, new QRadioButton(OutputSelection));
    AllItems->setChecked(true);
    auto* selection = new QVBoxLayout(OutputSelection);
    selection->addWidget(AllItems);
    selection->addWidget(SelectedItems);
    OutputSelection->setVisible(false);

    Options = texts_.text(kTextOptions, new QPushButton(this));

    ProtocolBox = texts_.title(kTextProtocol, new QGroupBox(this));
    ProtocolName = new QPlainTextEdit(ProtocolBox);
    ProtocolName->setReadOnly(true);
    ProtocolName->setEnabled(false);
    (new QVBoxLayout(ProtocolBox))->addWidget(ProtocolName);
    ProtocolBox->setEnabled(false);
    ProtocolBox->setVisible(false);

    SortCutterCheckBox = texts_.text(kTextSortCutter, new QCheckBox(this));
    // Like KeepJob, this hidden box carries its option, SortCutterWidth, unchanged from
    // LoadOptions to UpdateOptions.
    SortCutterCheckBox->setEnabled(false);
    SortCutterCheckBox->setVisible(false);

    GroupBox2 = texts_.title(kTextMultiple, new QGroupBox(this));
    // Not registered with texts_, because it shows a number that LoadOptions fills in and a
    // language change must leave alone.
    NoOfPlates = new QLabel(GroupBox2);
    NoOfPlates->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlatesLabel = texts_.text(kTextPlates, new QLabel(GroupBox2));
    auto* plates = new QHBoxLayout(GroupBox2);
    plates->addWidget(NoOfPlates);
    plates->addWidget(PlatesLabel);

    Button1 = texts_.text(kTextMultipleButton, new QPushButton(this));
    PreviewButton2 = texts_.text(kTextPreview, new QPushButton(this));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(Cancel);
    buttons->addWidget(Options);
    buttons->addWidget(Button1);
    buttons->addWidget(PreviewButton2);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    // Hidden widgets take no space in a layout, so the groups switched off above leave no gaps
    // here.
    left->addWidget(PlotToFile);
    left->addWidget(SpoolerOptions);
    left->addWidget(GroupBox2);
    left->addWidget(OutputSelection);
    left->addWidget(ProtocolBox);
    left->addWidget(SortCutterCheckBox);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);

    // Accepting is the only way out of the dialog after which showSendForm stores the values.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Options, &QPushButton::clicked, this, &TSendForm::OptionsClick);
    connect(PreviewButton2, &QPushButton::clicked, this, &TSendForm::PreviewButton2Click);
    OKButton->setFocus();
    ApplyLanguageTexts();
}

void TSendForm::ApplyLanguageTexts() {
    texts_.apply();
}

// A missing selection object counts as an empty selection, and both lead to AllItems.
void TSendForm::FormShow() {
    const bool selected = CurrentSelection && CurrentSelection->SelectedCount() > 0;
    (selected ? SelectedItems : AllItems)->setChecked(true);
    LoadOptions();
}

void TSendForm::LoadOptions() {
    // Without options every control keeps its present value, and the plate count is not refreshed
    // either.
    if (!ProgramOptions) return;
    const TProgramOption& o = *ProgramOptions;
    SpinEdit1->setValue(o.SpoolerCopies);
    SpinEdit2->setValue(o.SpoolerCom);
    SortCutterCheckBox->setChecked(o.SortCutterWidth);
    PlotToFile->setChecked(o.SendToFile);
    KeepJob->setChecked(o.KeepCopy);
    static const char* const kProtocols[] = {"BXF", "HPGL", "DML2", "VBI", "GGIS"};
    // The protocol number is an index into the table: 1 shows "HPGL", while 5 or more is out of
    // range and leaves the text as it was.
    if (o.Protocol < std::size(kProtocols))
        ProtocolName->setPlainText(QString::fromLatin1(kProtocols[o.Protocol]));
    NoOfPlates->setText(CurrentJob ? QString::number(CurrentJob->PlateCount) : QString());
}

// Writes straight into the global options, so it may run only once the user has confirmed. The
// protocol, the plate count and the choice between all and selected items are not written back.
void TSendForm::UpdateOptions() {
    if (!ProgramOptions) return;
    TProgramOption& o = *ProgramOptions;
    o.SpoolerCom = SpinEdit2->value();
    o.SpoolerCopies = SpinEdit1->value();
    o.SortCutterWidth = SortCutterCheckBox->isChecked();
    o.SendToFile = PlotToFile->isChecked();
    o.KeepCopy = KeepJob->isChecked();
}

void TSendForm::OptionsClick() {
    ui::Konfirguration1Click();
    // The configuration may have changed the same options, so they are read again. This also
    // replaces entries made in this form that OK has not yet stored; otherwise OK would put the
    // older values back over the new configuration.
    LoadOptions();
}

void TSendForm::PreviewButton2Click() {
    ui::showMatrixPreview(this);
}

namespace ui {

bool showSendForm(QWidget* parent) {
    TSendForm form(parent);
    // Must precede exec, as the constructor sets only fixed defaults, and OK would store those in
    // the options.
    form.FormShow();
    if (form.exec() != QDialog::Accepted) return false;
    form.UpdateOptions();
    return true;
}

} // namespace ui
