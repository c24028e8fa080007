/*
 * Builds the print tab and keeps it in step with the job. The controls are a view: the values live
 * in ProgramOptions, CurrentJob and printing::printPanelValues(). An edit or check box writes its
 * value there and calls afterEdit, which has UpdatePrintPanel refill the panel from those places,
 * so a rejected entry is replaced by the stored number. Choosing a device changes the job and its
 * page instead, and the setup button opens the settings that belong to that device. The print
 * button ties these together: it may run the setup first, reads PrintAbort to learn whether that
 * was cancelled, and otherwise starts the output.
 */
#include "ui/output/PrintPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/FormatFloat.h"
#include "production/ValentinPropertyDlg.h"
#include "production/MarkerSetupDialog.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PrinterObject.h"
#include "printing/OutputDispatch.h"
#include "printing/dialogs/PrinterXYOffsetDlg.h"
#include "printing/SheetLayoutRules.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Globals.h"
#include "ui/common/JobLock.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/surface/SurfaceRepaint.h"

// True while UpdatePrintPanel fills the controls. OutputDeviceButtonClick checks it, so that a
// device change during the filling does not start a second refresh inside the first.
bool PanelUpdating = false;

namespace ui {

namespace {

using printing::RangeKind;

// Indexed by the device number, in the same order as the button arrays in the constructor and
// UpdatePrintPanel. The last two numbers are not ascending, so sorting the list would swap two
// captions.
constexpr uint32_t kTextDeviceTab[printing::kOutputDeviceCount] = {31501, 31502, 31503, 31505, 31504};
constexpr uint32_t kTextPrintButton = 750;
constexpr uint32_t kTextDevicePrefix = 27036;
constexpr uint32_t kTextPagesInfix = 759;
constexpr uint32_t kTextAcross = 787;
constexpr uint32_t kTextDown = 788;
constexpr uint32_t kTextLabels = 789;
constexpr uint32_t kTextSorted = 791;
constexpr uint32_t kTextUnsorted = 792;
constexpr uint32_t kTextShiftPrintArea = 36250;
// The panel's own captions.
constexpr uint32_t kTextRangeAll = 41927;
constexpr uint32_t kTextRangePages = 41928;
constexpr uint32_t kTextRangeArea = 41929;
constexpr uint32_t kTextRangeSelection = 41930;
constexpr uint32_t kTextFrom = 41931;
constexpr uint32_t kTextTo = 41932;
constexpr uint32_t kTextCopies = 41933;
constexpr uint32_t kTextStartLabel = 41934;
constexpr uint32_t kTextPrinted = 41935;
constexpr uint32_t kTextPrinterSetup = 41936;
constexpr uint32_t kTextLightBarrier = 41937;
constexpr uint32_t kTextDevice = 41938;
constexpr uint32_t kTextRange = 41939;
constexpr uint32_t kTextMaterialLayout = 42880; // as the File menu's command
constexpr uint32_t kTextComingPages = 51040;
constexpr uint32_t kTextReverseOrder = 51041;
constexpr uint32_t kTextPrintHint = 51177;
constexpr uint32_t kTextPrinterSetupHint = 27119; // as the print layout's printer settings button

// Takes tenths of a millimetre: 2100 is formatted as 210.0. The number has no unit; the caller
// adds it. An empty UnitFormat falls back to two decimals.
QString mmText(int32_t tenths) {
    const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
    return core::formatFloat(format, tenths / 10.0);
}

} // namespace

// Gives the fallback when the text is empty, is no whole number or does not fit into an int. The
// callers pass the value now stored, so such input changes nothing. Negative numbers and zero pass
// through; no range is checked here.
int32_t editNumber(const QLineEdit* edit, int32_t fallback) {
    bool ok = false;
    const int32_t v = edit->text().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Fills whichever set of widgets the caller hands over and returns the figures, so that the caller
// can build further labels without computing them again. ProgramOptions and CurrentJob must both
// be set; UpdatePrintPanel checks this before the call.
printing::PanelFigures showOutputFigures(const OutputFigureFields& w, int32_t across, int32_t down) {
    const TProgramOption& o = *ProgramOptions;
    w.start->setText(QString::number(o.StartPrintValue));
    w.last->setText(QString::number(o.LastPrintValue));
    w.copies->setText(QString::number(o.Copies));
    w.sorted->setChecked(o.SortedPrintOutput);
    // The caption names the present state, so it has to be set again on every refresh and not just
    // when the language changes.
    w.sorted->setText(GetLanguageText(o.SortedPrintOutput ? kTextSorted : kTextUnsorted));
    w.changeOrder->setChecked(o.ChangePrintOrder);
    w.printed->setText(QString::number(CurrentJob->PrintedCounter));

    // setChecked emits toggled but not clicked, and the handlers hang on clicked. Filling the
    // buttons from the stored range therefore does not run them.
    const RangeKind kind = printing::printPanelValues().range;
    w.all->setChecked(kind == RangeKind::All);
    w.pages->setChecked(kind == RangeKind::Pages);
    w.area->setChecked(kind == RangeKind::Area);
    w.selection->setChecked(kind == RangeKind::Selection);
    const printing::PanelFigures f = printing::panelFigures(across, down);
    // Replaces just the text written from LastPrintValue above; the option itself keeps its
    // number. This has to come after that first setText.
    if (f.showsAllRows) w.last->setText(QString::number(f.labels));
    // Comes last, so for a selection on a usable grid 1 to 1 wins over both the stored values and
    // the label count. With no label across or down the earlier texts stay.
    if (kind == RangeKind::Selection && across > 0 && down > 0) {
        w.start->setText(QStringLiteral("1"));
        w.last->setText(QStringLiteral("1"));
    }
    w.materialInXInY->setText(GetLanguageText(kTextAcross) + QString::number(across) + QStringLiteral(" / ") +
                              GetLanguageText(kTextDown) + QString::number(down));
    // One factor is widened before the multiplication, so a large grid cannot overflow 32 bits:
    // 100000 across and 50000 down give 5000000000. A grid of 4 by 10 shows 40.
    w.matMax->setText(GetLanguageText(kTextLabels) + QString::number(int64_t(across) * down));
    w.pageMax->setText(GetLanguageText(kTextLabels) + QString::number(f.pageLabels));
    // Before anything was measured the page the print would use, never 0 x 0.
    const QSize page = OutputPageSize(*CurrentJob);
    w.pageSize->setText(mmText(page.width()) + QStringLiteral(" mm x ") + mmText(page.height()) +
                        QStringLiteral(" mm"));
    return f;
}

// Returns a reference to one function shared by all panels, so assigning to the result replaces
// the dialog that chooseJobPrinter opens. The default is created on the first call. True means the
// user accepted.
std::function<bool(QPrinter&, QWidget*)>& TPrintPanel::printDialog() {
    static std::function<bool(QPrinter&, QWidget*)> dialog = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog d(&printer, parent);
        return d.exec() == QDialog::Accepted;
    };
    return dialog;
}

// Creates and connects the controls but reads no job and no options; numbers, checks and the
// device name appear with the first UpdatePrintPanel. It can therefore run before a job exists.
TPrintPanel::TPrintPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PrintTabSheet"));
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto* devices = texts_.title(kTextDevice, new QGroupBox(this));
    auto* deviceLayout = new QVBoxLayout(devices);
    // Holds the addresses of the member pointers, so the loop below can fill the members. The
    // order is the device number: the index also picks caption and object name, and is handed to
    // OutputDeviceButtonClick.
    QRadioButton** deviceButtons[] = {&EngraverButton, &LaserButton, &LabelprinterButton,
                                      &PrintValentinButton, &MarkerButton};
    const char* deviceNames[] = {"EngraverButton", "LaserButton", "LabelprinterButton", "PrintValentinButton",
                                 "MarkerButton"};
    auto* deviceGroup = new QButtonGroup(this);
    for (int d = 0; d < printing::kOutputDeviceCount; ++d) {
        auto* b = texts_.text(kTextDeviceTab[d], new QRadioButton(devices));
        named(b, deviceNames[d]);
        // A device whose route is not built yet is shown but cannot be chosen.
        b->setEnabled(printing::outputDeviceOffered(uint8_t(d)));
        deviceGroup->addButton(b, d);
        deviceLayout->addWidget(b);
        *deviceButtons[d] = b;
        // The number is captured by value, because the loop variable is gone when the click
        // arrives.
        connect(b, &QRadioButton::clicked, this, [this, d] { OutputDeviceButtonClick(uint8_t(d)); });
    }

    auto* range = texts_.title(kTextRange, new QGroupBox(this));
    auto* rangeLayout = new QGridLayout(range);
    AllRangeButton = texts_.text(kTextRangeAll, new QRadioButton(range));
    PagesRangeButton = texts_.text(kTextRangePages, new QRadioButton(range));
    AreaRangeButton = texts_.text(kTextRangeArea, new QRadioButton(range));
    SelectionRangeButton = texts_.text(kTextRangeSelection, new QRadioButton(range));
    const std::pair<QRadioButton*, RangeKind> ranges[] = {{AllRangeButton, RangeKind::All},
                                                          {PagesRangeButton, RangeKind::Pages},
                                                          {AreaRangeButton, RangeKind::Area},
                                                          {SelectionRangeButton, RangeKind::Selection}};
    int column = 0;
    for (const auto& [button, kind] : ranges) {
        rangeLayout->addWidget(button, 0, column++);
        // The init capture copies the range kind; before C++20 a lambda cannot capture a
        // structured binding by its plain name.
        connect(button, &QRadioButton::clicked, this, [this, kind = kind] {
            printing::printPanelValues().range = kind;
            afterEdit();
        });
    }
    named(AllRangeButton, "AllRangeButton");
    named(PagesRangeButton, "PagesRangeButton");
    named(AreaRangeButton, "AreaRangeButton");
    named(SelectionRangeButton, "SelectionRangeButton");
    // A radio button has no signal for losing the focus, so the panel watches its events and
    // eventFilter picks out the focus loss.
    SelectionRangeButton->installEventFilter(this);
    // Makes a whole-number field whose exit method runs on editingFinished, not on each keystroke,
    // so half-typed numbers are not stored. The fields placed in rangeLayout later become children
    // of the group box.
    auto edit = [this](const char* name, void (TPrintPanel::*exit)()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setValidator(new QIntValidator(e));
        connect(e, &QLineEdit::editingFinished, this, exit);
        return e;
    };
    StartPrintValueEdit = edit("StartPrintValueEdit", &TPrintPanel::StartPrintValueEditExit);
    LastPrintValueEdit = edit("LastPrintValueEdit", &TPrintPanel::LastPrintValueEditExit);
    NoOfCopiesEdit = edit("NoOfCopiesEdit", &TPrintPanel::NoOfCopiesEditExit);
    StartWithLabelEdit = edit("StartWithLabelEdit", &TPrintPanel::StartWithLabelEditExit);
    PrintedEdit = edit("PrintedEdit", &TPrintPanel::PrintedEditExit);
    rangeLayout->addWidget(texts_.text(kTextFrom, new QLabel(range)), 1, 0);
    rangeLayout->addWidget(StartPrintValueEdit, 1, 1);
    rangeLayout->addWidget(texts_.text(kTextTo, new QLabel(range)), 1, 2);
    rangeLayout->addWidget(LastPrintValueEdit, 1, 3);
    rangeLayout->addWidget(texts_.text(kTextCopies, new QLabel(range)), 2, 0);
    rangeLayout->addWidget(NoOfCopiesEdit, 2, 1);
    rangeLayout->addWidget(texts_.text(kTextStartLabel, new QLabel(range)), 2, 2);
    rangeLayout->addWidget(StartWithLabelEdit, 2, 3);
    // Gets no caption here, unlike the check box beside it, because showOutputFigures chooses
    // between two texts by the state of the option.
    SortPrintOutputCheck = new QCheckBox(range);
    named(SortPrintOutputCheck, "SortPrintOutputCheck");
    ChangePrintOrderCheckBox = texts_.text(kTextReverseOrder, new QCheckBox(range));
    named(ChangePrintOrderCheckBox, "ChangePrintOrderCheckBox");
    rangeLayout->addWidget(SortPrintOutputCheck, 3, 0, 1, 2);
    rangeLayout->addWidget(ChangePrintOrderCheckBox, 3, 2, 1, 2);
    connect(SortPrintOutputCheck, &QCheckBox::clicked, this, &TPrintPanel::SortPrintOutputCheckClick);
    connect(ChangePrintOrderCheckBox, &QCheckBox::clicked, this, &TPrintPanel::ChangePrintOrderCheckBoxClick);

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    PrintedLabel = label("PrintedLabel");
    PrinterNameLabel = label("PrinterNameLabel");
    PrinterNameLabel2 = label("PrinterNameLabel2");
    MaterialInXInYLabel = label("MaterialInXInYLabel");
    MatMaxLabel = label("MatMaxLabel");
    PageInXInYLabel = label("PageInXInYLabel");
    PageMaxLabel = label("PageMaxLabel");
    PageSizeOutputLabel = label("PageSizeOutputLabel");
    MaxNoLabel = label("MaxNoLabel");
    LB_IniValueLabel = label("LB_IniValueLabel");
    OutPutProgress = new QProgressBar(this);
    OutPutProgress->setObjectName(QStringLiteral("OutPutProgress"));
    // A range of 0 to 1 at value 0 shows an empty bar; a range of 0 to 0 would make Qt show a
    // moving busy indicator.
    OutPutProgress->setRange(0, 1);
    OutPutProgress->setValue(0);
    PrintOutputButton = texts_.text(kTextPrintButton, new QPushButton(this));
    PrintOutputButton->setObjectName(QStringLiteral("PrintOutputButton"));
    PrinterSetupButton = texts_.text(kTextPrinterSetup, new QPushButton(this));
    PrinterSetupButton->setObjectName(QStringLiteral("PrinterSetupButton"));
    connect(PrintOutputButton, &QPushButton::clicked, this, &TPrintPanel::PrintOutputButtonClick);
    connect(PrinterSetupButton, &QPushButton::clicked, this, &TPrintPanel::PrinterSetupButtonClick);
    EditMaterialButton = texts_.text(kTextMaterialLayout, new QPushButton(this));
    EditMaterialButton->setObjectName(QStringLiteral("EditMaterialButton"));
    connect(EditMaterialButton, &QPushButton::clicked, this, [this] { EditMaterialLayout(window()); });
    XYOffsetCorrButton = texts_.text(kTextShiftPrintArea, new QPushButton(this));
    XYOffsetCorrButton->setObjectName(QStringLiteral("XYOffsetCorrButton"));
    connect(XYOffsetCorrButton, &QPushButton::clicked, this, &TPrintPanel::XYOffsetCorrButtonClick);

    auto* figures = new QGridLayout;
    figures->addWidget(PrinterNameLabel, 0, 0);
    figures->addWidget(OutPutProgress, 0, 1);
    figures->addWidget(PrinterNameLabel2, 1, 0, 1, 2);
    figures->addWidget(MaterialInXInYLabel, 2, 0);
    figures->addWidget(MatMaxLabel, 2, 1);
    figures->addWidget(PageInXInYLabel, 3, 0);
    figures->addWidget(PageMaxLabel, 3, 1);
    figures->addWidget(PageSizeOutputLabel, 4, 0);
    figures->addWidget(LB_IniValueLabel, 4, 1);
    figures->addWidget(MaxNoLabel, 5, 0, 1, 2);
    figures->addWidget(texts_.text(kTextPrinted, new QLabel(this)), 6, 0);
    auto* printed = new QHBoxLayout;
    printed->addWidget(PrintedEdit);
    printed->addWidget(PrintedLabel);
    figures->addLayout(printed, 6, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(PrintOutputButton);
    buttons->addWidget(PrinterSetupButton);
    buttons->addWidget(EditMaterialButton);
    buttons->addWidget(XYOffsetCorrButton);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(devices);
    layout->addWidget(range);
    layout->addLayout(figures, 1);
    layout->addLayout(buttons);
    texts_.hint(kTextPrintHint, PrintOutputButton);
    texts_.hint(kTextPrinterSetupHint, PrinterSetupButton);
    // Stays at the end, after the captions, titles and hints have been registered with texts_.
    texts_.apply();
}

void TPrintPanel::ApplyLanguageTexts() {
    texts_.apply();
    // The figures and the tab's device name are built from texts too; a hidden panel takes them when shown.
    if (isVisible()) UpdatePrintPanel();
}

// Refills the whole panel from the stored state and is the common end of edits, device changes and
// setup. It does nothing while the program closes or before options and job exist. Anything typed
// but not yet stored is overwritten.
void TPrintPanel::UpdatePrintPanel() {
    if (ProgramClosing || !ProgramOptions || !CurrentJob) return;
    PanelUpdating = true;
    TProgramOption& o = *ProgramOptions;
    const int32_t across = LabelsAcross(), down = LabelsDown();
    const QString device = OutputDeviceName();
    PrinterNameLabel->setText(device);
    PrinterNameLabel2->setText(GetLanguageText(kTextDevicePrefix) + u' ' + device);

    // The fields are matched by position. Neighbours have the same type, so two swapped entries
    // would still compile and show their values in the wrong place.
    const printing::PanelFigures f = showOutputFigures(
        {AllRangeButton, PagesRangeButton, AreaRangeButton, SelectionRangeButton, StartPrintValueEdit,
         LastPrintValueEdit, NoOfCopiesEdit, PrintedEdit, SortPrintOutputCheck, ChangePrintOrderCheckBox,
         MaterialInXInYLabel, MatMaxLabel, PageMaxLabel, PageSizeOutputLabel},
        across, down);
    StartWithLabelEdit->setText(QString::number(printing::printPanelValues().startLabel));
    PrintedLabel->setText(QString::number(CurrentJob->PrintedCounter));
    // The printed counter can be edited just while the job is not locked; PrintedLabel beside it
    // still shows the number.
    PrintedEdit->setEnabled(!jobLocked());
    // Copies the finished text of the material label, so it must follow showOutputFigures.
    PageInXInYLabel->setText(MaterialInXInYLabel->text());
    MaxNoLabel->setText(QString::number(f.labels) + GetLanguageText(kTextPagesInfix) +
                        QString::number(f.pages) + QStringLiteral(") / ") + GetLanguageText(kTextComingPages) +
                        u' ' +
                        QString::number(f.comingPages));
    // -1 stands for a value not yet read. It is fetched on demand and then kept; if it is still -1
    // afterwards, the label shows dashes and the next refresh tries again.
    if (o.MaterialLightBarrier == -1) ReadMaterialLightBarrier();
    LB_IniValueLabel->setText(o.MaterialLightBarrier == -1
                                  ? QStringLiteral("(---)")
                                  : u'(' + QString::number(o.MaterialLightBarrier) + u')');

    const uint8_t d = CurrentJob->OutputDevice;
    QRadioButton* deviceButtons[] = {EngraverButton, LaserButton, LabelprinterButton, PrintValentinButton,
                                     MarkerButton};
    // The job's device number is used as an index, so one beyond the known devices leaves the
    // buttons and the tab caption as they were.
    if (d < printing::kOutputDeviceCount) {
        deviceButtons[d]->setChecked(true);
        // The tab carries the name of the chosen device. The panel may also stand without a tab
        // widget, hence the test.
        if (tabs_) tabs_->setTabText(tabs_->indexOf(this), GetLanguageText(kTextDeviceTab[d]));
    }
    PanelUpdating = false;
}

// Reacts to the focus loss and then passes the event on; the base class result lets the button
// handle it as usual.
bool TPrintPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SelectionRangeButton && event->type() == QEvent::FocusOut) SelectionRangeButtonExit();
    return QWidget::eventFilter(watched, event);
}

// Ends the marked rows view when the focus leaves the selection button. The steps are skipped if
// that range is not chosen or no such view is open.
void TPrintPanel::SelectionRangeButtonExit() {
    // A print of the selection needs its view until it ends.
    if (OutputBusy || !SelectionRangeButton->isChecked() || !MarkedRowsView) return;
    texttable::leaveMarkedRowsView();
    // The row count is read after the view has been left. Row 0 is left out: a table of 5 rows
    // gives the range 1 to 4.
    if (TextList) ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
    if (const auto& f = printing::outputHooks().invalidateSurface) f();
}

// Called by the edit handlers after they have stored their value, so during an output the value is
// kept and just the redrawing is skipped.
void TPrintPanel::afterEdit() {
    if (OutputBusy) return;
    UpdatePrintPanel();
    // Lets the refreshed panel paint before the surface is redrawn. Other handlers may run in
    // here, so afterEdit should stay the last step of its callers.
    QApplication::processEvents();
    if (const auto& f = printing::outputHooks().invalidateSurface) f();
}

void TPrintPanel::PrintedEditExit() {
    // This counter belongs to the job, while copies, first and last value belong to the program
    // options.
    if (CurrentJob) CurrentJob->PrintedCounter = editNumber(PrintedEdit, CurrentJob->PrintedCounter);
    afterEdit();
}

void TPrintPanel::NoOfCopiesEditExit() {
    if (ProgramOptions) ProgramOptions->Copies = editNumber(NoOfCopiesEdit, ProgramOptions->Copies);
    afterEdit();
}

void TPrintPanel::StartPrintValueEditExit() {
    if (ProgramOptions)
        ProgramOptions->StartPrintValue = editNumber(StartPrintValueEdit, ProgramOptions->StartPrintValue);
    afterEdit();
}

void TPrintPanel::LastPrintValueEditExit() {
    if (ProgramOptions)
        ProgramOptions->LastPrintValue = editNumber(LastPrintValueEdit, ProgramOptions->LastPrintValue);
    afterEdit();
}

void TPrintPanel::StartWithLabelEditExit() {
    // A reference into the shared panel values, so the assignment below stores the number there;
    // neither the job nor the options hold it.
    int32_t& start = printing::printPanelValues().startLabel;
    start = editNumber(StartWithLabelEdit, start);
    afterEdit();
}

void TPrintPanel::SortPrintOutputCheckClick() {
    // clicked arrives after the box has changed, so isChecked already gives the new state. The
    // refresh then sets the matching caption.
    if (ProgramOptions) ProgramOptions->SortedPrintOutput = SortPrintOutputCheck->isChecked();
    afterEdit();
}

void TPrintPanel::ChangePrintOrderCheckBoxClick() {
    if (ProgramOptions) ProgramOptions->ChangePrintOrder = ChangePrintOrderCheckBox->isChecked();
    afterEdit();
}

// Makes a device the job's own and adapts the page to it. A device not offered is refused before
// anything changes, which also covers calls that do not come from the disabled button.
void TPrintPanel::OutputDeviceButtonClick(uint8_t device) {
    if (!CurrentJob || !printing::outputDeviceOffered(device)) return;
    // The printer prints no plate outline.
    if (device == uint8_t(printing::OutputDevice::Printer) && CurrentJob->PlateObject())
        CurrentJob->PlateObject()->EngraveBorder = 0;
    // Stored before ApplyOutputDevicePage, which is given no device as an argument. The outline
    // switched off above for the printer is not switched on again here when another device
    // follows.
    CurrentJob->OutputDevice = device;
    ApplyOutputDevicePage();
    if (!PanelUpdating) UpdatePrintPanel();
}

// Lets the user pick the printer, starting from the current one, and makes it both the program's
// and the job's printer. False without a job or after a cancel, and then nothing has changed.
// PrinterSetupButtonClick turns this result into PrintAbort.
bool chooseJobPrinter(QWidget* parent) {
    if (!CurrentJob) return false;
    QPrinter printer(QPrinter::HighResolution);
    platform::PrinterObject& printers = platform::printerObject();
    printer.setPrinterName(printers.printerName());
    if (!TPrintPanel::printDialog()(printer, parent)) return false;
    // The list is refreshed before the search, so the index fits the printers as they are now. If
    // the chosen name is not found, the current printer stays selected.
    printers.refresh();
    const int index = printers.indexOf(printer.printerName());
    if (index >= 0) printers.setPrinterIndex(index);
    // The name is read back from the printer object, not from the dialog, so the job names the
    // printer really in use. It is cut to 255 characters.
    CurrentJob->PrinterName = printers.printerName().left(255);
    ApplyOutputDevicePage();
    return true;
}

// Opens the settings of the job's device. The printer and marker branches set PrintAbort to true
// on a cancel and to false otherwise, which PrintOutputButtonClick reads when it calls this before
// a print. An unknown device opens nothing, but the panel is still refreshed.
void TPrintPanel::PrinterSetupButtonClick() {
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (OutputBusy || !CurrentJob) return;
    switch (CurrentJob->OutputDevice) {
    case uint8_t(printing::OutputDevice::Engraver):
    case uint8_t(printing::OutputDevice::Laser):
        OutputSetupClick();
        break;
    case uint8_t(printing::OutputDevice::Printer):
        PrintAbort = !chooseJobPrinter(this);
        break;
    case uint8_t(printing::OutputDevice::LabelPrinter):
        labels::showValentinProperties(window());
        break;
    case uint8_t(printing::OutputDevice::Marker):
        PrintAbort = !runMarkerSetup(window());
        break;
    default:
        break;
    }
    UpdatePrintPanel();
}

// Hands the marker setup a picture of the plate cut out of the drawing surface. Without a canvas
// the picture stays null and the setup opens all the same.
bool runMarkerSetup(QWidget* parent) {
    QImage picture;
    const QImage canvas = callHook(mainWindowHooks().surfaceCanvas);
    if (!canvas.isNull()) {
        const qreal ratio = canvas.devicePixelRatio();
        const QRect plate = plateRectOnScreen();
        // The canvas is addressed in device pixels, the plate in screen units, so position and
        // size are scaled: at a ratio of 1.5 a plate at x 100 starts at pixel 150. Fractions are
        // cut off.
        picture = canvas.copy(QRect(int(plate.x() * ratio), int(plate.y() * ratio),
                                    int(plate.width() * ratio), int(plate.height() * ratio)));
    }
    return labels::showMarkerSetup(parent, picture);
}

void TPrintPanel::XYOffsetCorrButtonClick() {
    if (EditJobPrinterOffsets(window())) UpdatePrintPanel();
}

// Runs one print from the click to the end. It does nothing while another output is busy or
// without a job.
void TPrintPanel::PrintOutputButtonClick() {
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (OutputBusy || !CurrentJob) return;
    // Cleared before the setup, so that a cancel left over from an earlier use of the setup button
    // does not stop this print.
    PrintAbort = false;
    CurrentJob->ClearAllPoints();
    if (ProgramOptions && ProgramOptions->ShowPrinterSettings) PrinterSetupButtonClick();
    QWidget* window = this->window();
    // The main window takes no input while the output runs, so the job cannot be edited from it
    // meanwhile. Both branches below reach the line that enables it again.
    window->setEnabled(false);
    // A cancelled setup skips the output, and the flag is reset so that the cancel counts for this
    // click alone.
    if (PrintAbort)
        PrintAbort = false;
    else
        printing::RunOutput(true);
    window->setEnabled(true);
}

} // namespace ui
