/*
 * Builds one modeless window over the job and the program options, and starts an output run from
 * it. Clicks and finished edits write to ProgramOptions, CurrentJob or the shared panel values and
 * then call RefreshOutputDialog, which redraws the controls from that stored state. So a change is
 * stored first and shown second. While the window is shown it holds a plate scope, taken in
 * showEvent and given up in hideEvent. The print button passes the page numbers and the checked
 * device on, runs the output and closes the window, which stays in memory for the next call.
 */
#include "ui/output/OutputDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QShowEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/FormatFloat.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "printing/OutputDispatch.h"
#include "printing/SheetLayoutRules.h"
#include "render/EngineState.h"
#include "settings/machines/EngraverSetupDialog.h"
#include "settings/Globals.h"
#include "settings/machines/Laserparameter.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/output/PrintPanel.h"
#include "ui/output/PrinterLayoutDef.h"

namespace ui {

namespace {

using printing::OutputDevice;
using printing::RangeKind;

// Stands between the label count and the page count in MaxNoLabel. The code adds the closing
// bracket itself, so the opening one belongs to this text.
constexpr uint32_t kTextPagesInfix = 759;
enum : uint32_t {
    kTextCaption = 52000,
    kTextPrintPage = 52001,
    kTextLayoutPage = 52002,
    kTextAll = 52003,
    kTextPages = 52004,
    kTextArea = 52005,
    kTextSelection = 52006,
    kTextSorted = 52007,
    kTextReverse = 52008,
    kTextPrinted = 52009,
    kTextLabelCount = 52010,
    kTextPageSize = 52011,
    kTextCopies = 52012,
    kTextFrom = 52013,
    kTextTo = 52014,
    kTextPrinterSetupHint = 52015,
    kTextPrinterButton = 52016,
    kTextEngraverButton = 52017,
    kTextLaserButton = 52018,
    kTextPerMaterial = 52019,
    kTextPerPage = 52020,
    kTextStartWith = 52021,
    kTextPrintHint = 52022,
    kTextTabEngrave = 52023,
    kTextTabLaser = 52024,
    kTextTabPrint = 52025,
    kTextTabMarker = 52026,
    kTextPrinterSetup = 41936,
    kTextEditMaterial = 42880,
    kTextMarkerButton = 31504,
    kTextPrintButton = 750,
    kTextCancel = 179,
};

// Goes null when the window is destroyed, for instance with its parent, so showOutputDialog then
// makes a new one instead of using a dead pointer.
QPointer<TOutputDlg> gDialog;

} // namespace

// Each widget gets a Qt parent that deletes it, so the class needs no destructor. Most texts are
// only registered in texts_ here; the ApplyLanguageTexts call at the end writes them into the
// widgets.
TOutputDlg::TOutputDlg(TPrintPanel* panel, QWidget* parent) : QDialog(parent), panel_(panel) {
    setObjectName(QStringLiteral("OutputDlg"));
    texts_.add(language::caption(kTextCaption, this));
    setModal(false);
    // Hands back the same pointer with its own type, so a widget can be made, named and stored in
    // one expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    PrintOutputControl = named(new QTabWidget(this), "PrintOutputControl");
    auto* printPage = named(new QWidget(PrintOutputControl), "PrintTabSheet");
    auto* layoutPage = named(new QWidget(PrintOutputControl), "PrinterLayoutPage");
    // Both tabs start blank. The page texts below find them by index 0 and 1, so the order of
    // these two calls counts.
    PrintOutputControl->addTab(printPage, QString());
    PrintOutputControl->addTab(layoutPage, QString());
    texts_.add(language::page(kTextPrintPage, PrintOutputControl, 0));
    texts_.add(language::page(kTextLayoutPage, PrintOutputControl, 1));

    // The validator has no range, so zero and negative numbers pass. An empty or half-typed field
    // is not acceptable input to it, and editingFinished then does not fire; the stored value
    // stays as it was.
    auto edit = [this, &named](QWidget* page, const char* name, const char* text) {
        auto* e = named(new QLineEdit(QString::fromLatin1(text), page), name);
        e->setValidator(new QIntValidator(e));
        connect(e, &QLineEdit::editingFinished, this, [this, e] { editExit(e); });
        return e;
    };
    auto label = [&named](QWidget* page, const char* name) { return named(new QLabel(page), name); };

    PrintedEdit = edit(printPage, "PrintedEdit", "1");
    MaxNoLabel = label(printPage, "MaxNoLabel");
    PageSizeOutputLabel = label(printPage, "PageSizeOutputLabel");
    NoOfCopiesEdit = edit(printPage, "NoOfCopiesEdit", "1");
    StartPrintValueEdit = edit(printPage, "StartPrintValueEdit", "");
    LastPrintValueEdit = edit(printPage, "LastPrintValueEdit", "");
    PrintAllButton = named(texts_.text(kTextAll, new QRadioButton(printPage)), "PrintAllButton");
    PrintPagesButton = named(texts_.text(kTextPages, new QRadioButton(printPage)), "PrintPagesButton");
    PrintAreaButton = named(texts_.text(kTextArea, new QRadioButton(printPage)), "PrintAreaButton");
    PrintSelectionButton =
        named(texts_.text(kTextSelection, new QRadioButton(printPage)), "PrintSelectionButton");
    auto* ranges = new QButtonGroup(this);
    // The position in this array becomes the button id, and rangeClicked casts that id to
    // RangeKind. The order here must therefore follow that enum.
    QRadioButton* rangeButtons[] = {PrintAllButton, PrintPagesButton, PrintAreaButton, PrintSelectionButton};
    for (int k = 0; k < 4; ++k) {
        ranges->addButton(rangeButtons[k], k);
        // Connected to clicked, not toggled: code that checks a button must not run the handler,
        // which would refresh and check it again.
        connect(rangeButtons[k], &QRadioButton::clicked, this, [this, k] { rangeClicked(k); });
    }
    SortPrintOutputCheck = named(texts_.text(kTextSorted, new QCheckBox(printPage)), "SortPrintOutputCheck");
    ChangePrintOrderCheckBox =
        named(texts_.text(kTextReverse, new QCheckBox(printPage)), "ChangePrintOrderCheckBox");
    // The option is stored before the refresh, which reads the stored state. Without
    // ProgramOptions only the tick changes, as the refresh returns early too.
    connect(SortPrintOutputCheck, &QCheckBox::clicked, this, [this](bool on) {
        if (ProgramOptions) ProgramOptions->SortedPrintOutput = on;
        RefreshOutputDialog();
    });
    connect(ChangePrintOrderCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        if (ProgramOptions) ProgramOptions->ChangePrintOrder = on;
        RefreshOutputDialog();
    });
    PrinterNameLabel = label(printPage, "PrinterNameLabel");
    OutPutProgress = named(new QProgressBar(printPage), "OutPutProgress");
    // An empty bar at rest. A range of 0 to 0 would turn it into Qt's moving busy indicator.
    OutPutProgress->setRange(0, 1);
    OutPutProgress->setValue(0);

    auto* p = new QGridLayout(printPage);
    auto caption = [this](uint32_t id, QWidget* page) { return texts_.text(id, new QLabel(page)); };
    p->addWidget(caption(kTextPrinted, printPage), 0, 0);
    p->addWidget(PrintedEdit, 0, 1);
    p->addWidget(caption(kTextLabelCount, printPage), 1, 0);
    p->addWidget(MaxNoLabel, 1, 1, 1, 3);
    p->addWidget(caption(kTextPageSize, printPage), 2, 0);
    p->addWidget(PageSizeOutputLabel, 2, 1, 1, 3);
    p->addWidget(caption(kTextCopies, printPage), 3, 0);
    p->addWidget(NoOfCopiesEdit, 3, 1);
    for (int k = 0; k < 4; ++k)
        p->addWidget(rangeButtons[k], 4, k);
    p->addWidget(caption(kTextFrom, printPage), 5, 0);
    p->addWidget(StartPrintValueEdit, 5, 1);
    p->addWidget(caption(kTextTo, printPage), 5, 2);
    p->addWidget(LastPrintValueEdit, 5, 3);
    p->addWidget(SortPrintOutputCheck, 6, 0, 1, 4);
    p->addWidget(ChangePrintOrderCheckBox, 7, 0, 1, 4);
    p->addWidget(PrinterNameLabel, 8, 0, 1, 2);
    p->addWidget(OutPutProgress, 8, 2, 1, 2);

    MaterialInXInYLabel = label(layoutPage, "MaterialInXInYLabel");
    MatMaxLabel = label(layoutPage, "MatMaxLabel");
    PageInXInYLabel = label(layoutPage, "PageInXInYLabel");
    PageMaxLabel = label(layoutPage, "PageMaxLabel");
    PrinterNameLabel2 = label(layoutPage, "PrinterNameLabel2");
    StartWithLabelEdit = named(new QLineEdit(QStringLiteral("1"), layoutPage), "StartWithLabelEdit");
    PrinterSetupButton =
        named(texts_.text(kTextPrinterSetup, new QPushButton(layoutPage)), "PrinterSetupButton");
    texts_.hint(kTextPrinterSetupHint, PrinterSetupButton);
    EditMaterialButton =
        named(texts_.text(kTextEditMaterial, new QPushButton(layoutPage)), "EditMaterialButton");
    connect(PrinterSetupButton, &QPushButton::clicked, this, &TOutputDlg::PrinterSetupButtonClick);
    connect(EditMaterialButton, &QPushButton::clicked, this, &TOutputDlg::EditMaterialButtonClick);
    LabelprinterButton =
        named(texts_.text(kTextPrinterButton, new QRadioButton(layoutPage)), "LabelprinterButton");
    EngraverButton = named(texts_.text(kTextEngraverButton, new QRadioButton(layoutPage)), "EngraverButton");
    LaserButton = named(texts_.text(kTextLaserButton, new QRadioButton(layoutPage)), "LaserButton");
    MarkerButton = named(texts_.text(kTextMarkerButton, new QRadioButton(layoutPage)), "MarkerButton");
    devices_ = new QButtonGroup(this);
    // The button ids are the OutputDevice values themselves. The label printer has no button and
    // is left out, so deviceButton returns no null for these four.
    for (uint8_t d : {uint8_t(OutputDevice::Printer), uint8_t(OutputDevice::Engraver),
                      uint8_t(OutputDevice::Laser), uint8_t(OutputDevice::Marker)}) {
        QRadioButton* b = deviceButton(d);
        devices_->addButton(b, d);
        connect(b, &QRadioButton::clicked, this, [this, d] { deviceClicked(d); });
    }
    auto* l = new QGridLayout(layoutPage);
    l->addWidget(caption(kTextPerMaterial, layoutPage), 0, 0);
    l->addWidget(MaterialInXInYLabel, 1, 0);
    l->addWidget(MatMaxLabel, 1, 1);
    l->addWidget(caption(kTextPerPage, layoutPage), 2, 0);
    l->addWidget(PageInXInYLabel, 3, 0);
    l->addWidget(PageMaxLabel, 3, 1);
    l->addWidget(PrinterNameLabel2, 4, 0, 1, 2);
    l->addWidget(caption(kTextStartWith, layoutPage), 5, 0);
    l->addWidget(StartWithLabelEdit, 5, 1);
    l->addWidget(PrinterSetupButton, 6, 0);
    l->addWidget(EditMaterialButton, 6, 1);
    auto* deviceRow = new QHBoxLayout;
    for (QRadioButton* b : {LabelprinterButton, EngraverButton, LaserButton, MarkerButton})
        deviceRow->addWidget(b);
    l->addLayout(deviceRow, 7, 0, 1, 2);

    PrintOutputButton = named(texts_.text(kTextPrintButton, new QPushButton(this)), "PrintOutputButton");
    texts_.hint(kTextPrintHint, PrintOutputButton);
    CancelButton = named(texts_.text(kTextCancel, new QPushButton(this)), "CancelButton");
    connect(PrintOutputButton, &QPushButton::clicked, this, &TOutputDlg::PrintOutputButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintOutputButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PrintOutputControl);
    layout->addLayout(buttons);
    // Has to come last, because it fills just the texts registered so far. The window is still
    // hidden, so no refresh follows from here.
    ApplyLanguageTexts();
}

void TOutputDlg::ApplyLanguageTexts() {
    // This puts the general caption back on the first tab, so the refresh that names it after the
    // device has to come afterwards. A hidden window catches up in showEvent.
    texts_.apply();
    // The first page is named after the device and the labels carry language texts.
    if (isVisible()) RefreshOutputDialog();
}

// Null means the device has no button here. RefreshOutputDialog has to test for it, since the job
// may hold such a device; showEvent and the constructor ask only for the four that exist.
QRadioButton* TOutputDlg::deviceButton(uint8_t device) const {
    switch (OutputDevice(device)) {
    case OutputDevice::Engraver:
        return EngraverButton;
    case OutputDevice::Laser:
        return LaserButton;
    case OutputDevice::Printer:
        return LabelprinterButton;
    case OutputDevice::Marker:
        return MarkerButton;
    default:
        return nullptr;
    }
}

// Reads the stored state and writes it to the controls, so typed text that was not stored yet can
// be overwritten. Without options or a job the controls keep what they show.
void TOutputDlg::RefreshOutputDialog() {
    if (!ProgramOptions || !CurrentJob) return;
    const TQVJob& job = *CurrentJob;
    // Cut to 32 characters for display only; the job keeps the whole name. The second label copies
    // the shortened text.
    PrinterNameLabel->setText(job.PrinterName.left(32));
    PrinterNameLabel2->setText(PrinterNameLabel->text());
    const int32_t across = LabelsAcross(), down = LabelsDown();
    // The braces fill the field list by position. Two swapped widgets of the same type would still
    // compile and show their figures in each other's place.
    const printing::PanelFigures f = showOutputFigures(
        {PrintAllButton, PrintPagesButton, PrintAreaButton, PrintSelectionButton, StartPrintValueEdit,
         LastPrintValueEdit, NoOfCopiesEdit, PrintedEdit, SortPrintOutputCheck, ChangePrintOrderCheckBox,
         MaterialInXInYLabel, MatMaxLabel, PageMaxLabel, PageSizeOutputLabel},
        across, down);
    // When all pages are alike, the page grid is the material grid. On a multi-matrix page this
    // label is left with its former text.
    if (!job.PrintLayout.MultiMatrix) PageInXInYLabel->setText(MaterialInXInYLabel->text());
    // For 24 labels on 2 pages this joins "24", the infix, "2" and the bracket.
    MaxNoLabel->setText(QString::number(f.labels) + GetLanguageText(kTextPagesInfix) +
                        QString::number(f.pages) + u')');

    // Indexed by the device value, so the order must follow OutputDevice. The 0 is the label
    // printer's place and is not looked up: without a button the branch below is not entered,
    // which also keeps unknown device numbers out of the table.
    static const uint32_t kTabCaptions[] = {kTextTabEngrave, kTextTabLaser, kTextTabPrint, 0, kTextTabMarker};
    if (QRadioButton* b = deviceButton(job.OutputDevice)) {
        b->setChecked(true);
        PrintOutputControl->setTabText(0, GetLanguageText(kTabCaptions[job.OutputDevice]));
    } else {
        // No button for this device: none stays checked.
        devices_->setExclusive(false);
        for (QRadioButton* r : {LabelprinterButton, EngraverButton, LaserButton, MarkerButton})
            r->setChecked(false);
        // An exclusive group does not let its checked button be cleared, which is why exclusivity
        // was off during the loop. From here on a click again leaves just one button checked.
        devices_->setExclusive(true);
    }
}

void TOutputDlg::showEvent(QShowEvent* event) {
    // Asked again on each show event, so a device that becomes available while the window stays
    // open is enabled only the next time it is shown.
    for (uint8_t d : {uint8_t(OutputDevice::Printer), uint8_t(OutputDevice::Engraver),
                      uint8_t(OutputDevice::Laser), uint8_t(OutputDevice::Marker)})
        deviceButton(d)->setEnabled(printing::outputDeviceOffered(d));
    RefreshOutputDialog();
    // A spontaneous event comes from the window system, such as a restore after minimising, and
    // must not touch the scope. The test of open_ keeps it to one scope per opening.
    if (!event->spontaneous() && !open_) open_.emplace();
    QDialog::showEvent(event);
}

// close() only hides this window, so the plate is given up here and not in a destructor.
void TOutputDlg::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) open_.reset();
    QDialog::hideEvent(event);
}

// kind is the button id from the constructor. During a running output a click on All stores
// nothing, while the other three ranges are still taken.
void TOutputDlg::rangeClicked(int kind) {
    if (kind == int(RangeKind::All) && OutputBusy) return;
    printing::printPanelValues().range = RangeKind(kind);
    RefreshOutputDialog();
    if (kind == int(RangeKind::All)) {
        // Lets waiting events, such as repaints of this window, run before the drawing surface is
        // invalidated. The hook may be unset, hence the test.
        QApplication::processEvents();
        if (const auto& f = printing::outputHooks().invalidateSurface) f();
    }
}

// One handler serves the four number fields and picks the target by comparing pointers. The
// printed counter belongs to the job, the other three values to the options. The refresh then
// shows what was really stored.
void TOutputDlg::editExit(QLineEdit* edit) {
    if (ProgramOptions && CurrentJob) {
        TProgramOption& o = *ProgramOptions;
        if (edit == StartPrintValueEdit) o.StartPrintValue = editNumber(edit, o.StartPrintValue);
        if (edit == LastPrintValueEdit) o.LastPrintValue = editNumber(edit, o.LastPrintValue);
        if (edit == NoOfCopiesEdit) o.Copies = editNumber(edit, o.Copies);
        if (edit == PrintedEdit) CurrentJob->PrintedCounter = editNumber(edit, CurrentJob->PrintedCounter);
    }
    RefreshOutputDialog();
}

// Choosing the printer clears the plate's EngraveBorder for good: going back to the engraver does
// not restore it. The device is stored before the two calls that follow, which take no argument
// and have to find it in the job.
void TOutputDlg::deviceClicked(uint8_t device) {
    if (!CurrentJob) return;
    // The printer prints no plate outline.
    if (device == uint8_t(OutputDevice::Printer) && CurrentJob->PlateObject())
        CurrentJob->PlateObject()->EngraveBorder = 0;
    CurrentJob->OutputDevice = device;
    ApplyOutputDevicePage();
    RefreshOutputDialog();
}

void TOutputDlg::EditMaterialButtonClick() {
    EditMaterialLayout(this);
    // The layout may be different by now, so the counts are drawn again.
    RefreshOutputDialog();
}

void TOutputDlg::PrinterSetupButtonClick() {
    // Comes before the test below, so the selection is dropped even when an output is running and
    // no setup opens.
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (OutputBusy || !CurrentJob) return;
    // Each device has its own settings; the printer's are the print panel's.
    ensureOptionsDialogs();
    switch (CurrentJob->OutputDevice) {
    case uint8_t(OutputDevice::Engraver):
        if (EngraverSetupDialog) EngraverSetupDialog->exec();
        break;
    case uint8_t(OutputDevice::Laser):
        if (Laserparameter) Laserparameter->exec();
        break;
    case uint8_t(OutputDevice::Printer):
        if (panel_) panel_->PrinterSetupButtonClick();
        break;
    case uint8_t(OutputDevice::Marker):
        // A false return is noted as an abort. It does not carry over to this window's print
        // button, which clears the flag before its own run.
        PrintAbort = !runMarkerSetup(this);
        break;
    default: // the label printer has none here
        break;
    }
    RefreshOutputDialog();
}

void TOutputDlg::PrintOutputButtonClick() {
    if (ProgramOptions) {
        // Read once more because a press that does not take the focus from a field leaves editExit
        // uncalled, and the typed page number would be lost.
        ProgramOptions->StartPrintValue = editNumber(StartPrintValueEdit, ProgramOptions->StartPrintValue);
        ProgramOptions->LastPrintValue = editNumber(LastPrintValueEdit, ProgramOptions->LastPrintValue);
    }
    if (panel_) {
        // A device without a button here (the label printer) stays the job's device.
        QRadioButton* mine[] = {EngraverButton, LaserButton, LabelprinterButton, nullptr, MarkerButton};
        // The index is the device value, so kOutputDeviceCount must not exceed the five entries
        // above. deviceClicked normally has stored the device already; the panel is called only if
        // the checked button and the job differ.
        for (uint8_t d = 0; d < printing::kOutputDeviceCount; ++d)
            if (mine[d] && mine[d]->isChecked() && CurrentJob && CurrentJob->OutputDevice != d)
                panel_->OutputDeviceButtonClick(d);
        panel_->UpdatePrintPanel();
    }
    // Cleared first so that an old abort cannot stop this run. An abort raised during the settings
    // step skips RunOutput, and the second reset keeps it from reaching later outputs. The window
    // closes in either case.
    PrintAbort = false;
    if (ProgramOptions && ProgramOptions->ShowPrinterSettings && panel_) panel_->PrinterSetupButtonClick();
    if (!PrintAbort) printing::RunOutput(true);
    PrintAbort = false;
    close();
}

// panel and parent count only in the call that creates the window; later calls show the existing
// one and bring it to the front.
void showOutputDialog(TPrintPanel* panel, QWidget* parent) {
    if (!gDialog) gDialog = new TOutputDlg(panel, parent);
    gDialog->show();
    gDialog->raise();
}

} // namespace ui
