/*
 * Builds the output dialog with its print and layout pages and shows in it the state of
 * CurrentJob, ProgramOptions and the shared print panel values. The widgets hold no lasting state
 * of their own: a click or a finished edit writes to the job, the options or the panel values, and
 * RefreshOutputDialog then fills the display again from there. The print button takes over the
 * last typed values, lets the panel adopt the checked device and starts the output unless
 * PrintAbort was set on the way. One dialog object is kept and shown again by showOutputDialog.
 */
#include "ui/OutputDlg.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/FormatFloat.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "printing/OutputDispatch.h"
#include "printing/SheetLayoutRules.h"
#include "render/EngineState.h"
#include "settings/EngraverSetupDialog.h"
#include "settings/Globals.h"
#include "settings/Laserparameter.h"
#include "settings/ProgramOption.h"
#include "ui/Globals.h"
#include "ui/OptionsDialogs.h"
#include "ui/PrintPanel.h"
#include "ui/PrinterLayoutDef.h"

namespace ui {

namespace {

using printing::OutputDevice;
using printing::RangeKind;

// Language text set between the label count and the page count in MaxNoLabel.
constexpr uint32_t kTextPagesInfix = 759;

// Turns null by itself when the parent deletes the dialog, so showOutputDialog then makes a new
// one instead of using a dangling pointer.
QPointer<TOutputDlg> gDialog;

} // namespace

// Creates the widgets first and lays them out afterwards, page by page. Qt's parent chain owns
// them all, so the dialog needs no deletes. The dialog is not modal: the job can change while it
// stands open, which is why the handlers test CurrentJob again each time.
TOutputDlg::TOutputDlg(TPrintPanel* panel, QWidget* parent) : QDialog(parent), panel_(panel) {
    setObjectName(QStringLiteral("OutputDlg"));
    setWindowTitle(QStringLiteral("Ausgabe"));
    setModal(false);
    // Sets the object name and returns the pointer in its own type, so that a widget is made,
    // named and assigned in one expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    PrintOutputControl = named(new QTabWidget(this), "PrintOutputControl");
    auto* printPage = named(new QWidget(PrintOutputControl), "PrintTabSheet");
    auto* layoutPage = named(new QWidget(PrintOutputControl), "PrinterLayoutPage");
    PrintOutputControl->addTab(printPage, QStringLiteral("D&rucken"));
    PrintOutputControl->addTab(layoutPage, QStringLiteral("Druck&layout"));

    // Makes a number field whose end of editing goes to editExit with the field itself as
    // argument. The validator holds back editingFinished on Return while the text is no integer,
    // for instance when the field is empty.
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
    PrintAllButton = named(new QRadioButton(QStringLiteral("&Alles"), printPage), "PrintAllButton");
    PrintPagesButton = named(new QRadioButton(QStringLiteral("&Seiten"), printPage), "PrintPagesButton");
    PrintAreaButton = named(new QRadioButton(QStringLiteral("&Bereich"), printPage), "PrintAreaButton");
    PrintSelectionButton =
        named(new QRadioButton(QStringLiteral("Auswahl"), printPage), "PrintSelectionButton");
    auto* ranges = new QButtonGroup(this);
    QRadioButton* rangeButtons[] = {PrintAllButton, PrintPagesButton, PrintAreaButton, PrintSelectionButton};
    // The loop index becomes the button's id and is cast to RangeKind in rangeClicked, so the
    // order of rangeButtons has to follow that enum.
    for (int k = 0; k < 4; ++k) {
        ranges->addButton(rangeButtons[k], k);
        connect(rangeButtons[k], &QRadioButton::clicked, this, [this, k] { rangeClicked(k); });
    }
    SortPrintOutputCheck =
        named(new QCheckBox(QStringLiteral("Sortierte Druckausgabe (Beispiel: 1,2,3,1,2,3 ...)"), printPage),
              "SortPrintOutputCheck");
    ChangePrintOrderCheckBox = named(new QCheckBox(QStringLiteral("Druckreihenfolge umkehren"), printPage),
                                     "ChangePrintOrderCheckBox");
    // clicked comes from the user only, not from setChecked, so a refresh that sets the box does
    // not run this handler again. The same holds for the check box below.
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
    // A range of 0 to 1 with value 0 shows an empty bar; a range of 0 to 0 would make Qt show a
    // moving busy bar.
    OutPutProgress->setRange(0, 1);
    OutPutProgress->setValue(0);

    auto* p = new QGridLayout(printPage);
    p->addWidget(new QLabel(QStringLiteral("Bisher gedruckt:"), printPage), 0, 0);
    p->addWidget(PrintedEdit, 0, 1);
    p->addWidget(new QLabel(QStringLiteral("Anzahl Etiketten:"), printPage), 1, 0);
    p->addWidget(MaxNoLabel, 1, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("Seitenabmessungen:"), printPage), 2, 0);
    p->addWidget(PageSizeOutputLabel, 2, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("Kopien:"), printPage), 3, 0);
    p->addWidget(NoOfCopiesEdit, 3, 1);
    // The four range buttons fill columns 0 to 3 of row 4; the wide check boxes below span the
    // same four columns.
    for (int k = 0; k < 4; ++k)
        p->addWidget(rangeButtons[k], 4, k);
    p->addWidget(new QLabel(QStringLiteral("Von:"), printPage), 5, 0);
    p->addWidget(StartPrintValueEdit, 5, 1);
    p->addWidget(new QLabel(QStringLiteral("Bis:"), printPage), 5, 2);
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
        named(new QPushButton(QStringLiteral("Drucker&einstellungen"), layoutPage), "PrinterSetupButton");
    PrinterSetupButton->setToolTip(QStringLiteral("Druckereinstellungen ändern"));
    EditMaterialButton =
        named(new QPushButton(QStringLiteral("Materiallayout einrichten"), layoutPage), "EditMaterialButton");
    connect(PrinterSetupButton, &QPushButton::clicked, this, &TOutputDlg::PrinterSetupButtonClick);
    connect(EditMaterialButton, &QPushButton::clicked, this, &TOutputDlg::EditMaterialButtonClick);
    LabelprinterButton =
        named(new QRadioButton(QStringLiteral("&Drucken"), layoutPage), "LabelprinterButton");
    EngraverButton = named(new QRadioButton(QStringLiteral("&Gravieren"), layoutPage), "EngraverButton");
    LaserButton = named(new QRadioButton(QStringLiteral("&Lasern"), layoutPage), "LaserButton");
    MarkerButton = named(new QRadioButton(GetLanguageText(31504), layoutPage), "MarkerButton");
    // Kept as a member because RefreshOutputDialog must lift the group's exclusivity for a while.
    // The ids are the OutputDevice numbers.
    devices_ = new QButtonGroup(this);
    for (uint8_t d : {uint8_t(OutputDevice::Printer), uint8_t(OutputDevice::Engraver),
                      uint8_t(OutputDevice::Laser), uint8_t(OutputDevice::Marker)}) {
        // Finds the button through the members, so the loop may run only after all four device
        // buttons have been created.
        QRadioButton* b = deviceButton(d);
        devices_->addButton(b, d);
        connect(b, &QRadioButton::clicked, this, [this, d] { deviceClicked(d); });
    }
    auto* l = new QGridLayout(layoutPage);
    l->addWidget(new QLabel(QStringLiteral("Etiketten pro Material"), layoutPage), 0, 0);
    l->addWidget(MaterialInXInYLabel, 1, 0);
    l->addWidget(MatMaxLabel, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Etiketten pro Seite:"), layoutPage), 2, 0);
    l->addWidget(PageInXInYLabel, 3, 0);
    l->addWidget(PageMaxLabel, 3, 1);
    l->addWidget(PrinterNameLabel2, 4, 0, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Ausgabe ab Nr.:"), layoutPage), 5, 0);
    l->addWidget(StartWithLabelEdit, 5, 1);
    l->addWidget(PrinterSetupButton, 6, 0);
    l->addWidget(EditMaterialButton, 6, 1);
    auto* deviceRow = new QHBoxLayout;
    for (QRadioButton* b : {LabelprinterButton, EngraverButton, LaserButton, MarkerButton})
        deviceRow->addWidget(b);
    l->addLayout(deviceRow, 7, 0, 1, 2);

    PrintOutputButton = named(new QPushButton(QStringLiteral("&Drucken"), this), "PrintOutputButton");
    PrintOutputButton->setToolTip(QStringLiteral("Etiketten drucken"));
    CancelButton = named(new QPushButton(QStringLiteral("&Abbrechen"), this), "CancelButton");
    connect(PrintOutputButton, &QPushButton::clicked, this, &TOutputDlg::PrintOutputButtonClick);
    // Closing only hides the dialog, as it is not set to delete itself; its widgets stay for the
    // next showing.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintOutputButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PrintOutputControl);
    layout->addLayout(buttons);
}

// Gives the radio button of a device number, or null for a device without one, such as the label
// printer. Callers that pass a job's device must test the result; those that pass one of the four
// devices named here need not.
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

// Rewrites the display from the job and the options and does nothing while either is missing.
// Handlers therefore store their value first and call this last; a value not stored by then would
// be missing from the figures.
void TOutputDlg::RefreshOutputDialog() {
    if (!ProgramOptions || !CurrentJob) return;
    const TQVJob& job = *CurrentJob;
    // Both pages show at most the first 32 characters of the printer name.
    PrinterNameLabel->setText(job.PrinterName.left(32));
    PrinterNameLabel2->setText(PrinterNameLabel->text());
    const int32_t across = LabelsAcross(), down = LabelsDown();
    // Hands over the range buttons, number fields, check boxes and figure labels in one list and
    // gets back the label and page counts used for MaxNoLabel below.
    const printing::PanelFigures f = showOutputFigures(
        {PrintAllButton, PrintPagesButton, PrintAreaButton, PrintSelectionButton, StartPrintValueEdit,
         LastPrintValueEdit, NoOfCopiesEdit, PrintedEdit, SortPrintOutputCheck, ChangePrintOrderCheckBox,
         MaterialInXInYLabel, MatMaxLabel, PageMaxLabel, PageSizeOutputLabel},
        across, down);
    // Without MultiMatrix the page line repeats the material line. It copies a label handed to
    // showOutputFigures, so it has to come after that call.
    if (!job.PrintLayout.MultiMatrix) PageInXInYLabel->setText(MaterialInXInYLabel->text());
    // Twelve labels on three pages give "12", the language text and "3)"; the closing bracket is
    // added here.
    MaxNoLabel->setText(QString::number(f.labels) + GetLanguageText(kTextPagesInfix) +
                        QString::number(f.pages) + u')');

    // Indexed by the device number, in the same order as the button table in
    // PrintOutputButtonClick. The null entry is never read, because the caption is looked up only
    // when deviceButton has found a button. A device that gets a button needs a caption here too.
    static const char* const kTabCaptions[] = {"Gra&vieren", "Lasern", "Dru&cken", nullptr,
                                               "Markierer herstellen"};
    if (QRadioButton* b = deviceButton(job.OutputDevice)) {
        b->setChecked(true);
        PrintOutputControl->setTabText(0, QString::fromUtf8(kTabCaptions[job.OutputDevice]));
    } else {
        // No button for this device: none stays checked.
        devices_->setExclusive(false);
        // An exclusive group refuses to uncheck its checked button, so this loop works only while
        // exclusivity is off; it is switched on again right after.
        for (QRadioButton* r : {LabelprinterButton, EngraverButton, LaserButton, MarkerButton})
            r->setChecked(false);
        devices_->setExclusive(true);
    }
}

// Asks anew at every showing which devices are offered, since the dialog object outlives a single
// use, and refreshes the figures before the base class handles the event. The result of
// deviceButton is used untested because each of the four listed devices has a button.
void TOutputDlg::showEvent(QShowEvent* event) {
    for (uint8_t d : {uint8_t(OutputDevice::Printer), uint8_t(OutputDevice::Engraver),
                      uint8_t(OutputDevice::Laser), uint8_t(OutputDevice::Marker)})
        deviceButton(d)->setEnabled(printing::outputDeviceOffered(d));
    RefreshOutputDialog();
    QDialog::showEvent(event);
}

// Stores the range in the values shared with the print panel, then refreshes. Choosing everything
// also asks for a repaint of the drawing surface.
void TOutputDlg::rangeClicked(int kind) {
    // During an output, a click on the first range button leaves the stored range as it is; the
    // other three ranges are stored even then.
    if (kind == int(RangeKind::All) && OutputBusy) return;
    printing::printPanelValues().range = RangeKind(kind);
    RefreshOutputDialog();
    if (kind == int(RangeKind::All)) {
        // Pending events are handled before the surface is invalidated. The hook may be empty,
        // hence the test before the call.
        QApplication::processEvents();
        if (const auto& f = printing::outputHooks().invalidateSurface) f();
    }
}

// Compares the pointer to find which value the field stands for. The first three belong to the
// program options, the printed counter to the job. editNumber also receives the value stored so
// far.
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

// Makes the clicked device the job's device. The job is changed before the page is applied and the
// figures are refreshed, because the refresh picks the checked button and the tab caption from the
// job.
void TOutputDlg::deviceClicked(uint8_t device) {
    if (!CurrentJob) return;
    // The printer prints no plate outline.
    if (device == uint8_t(OutputDevice::Printer) && CurrentJob->PlateObject())
        CurrentJob->PlateObject()->EngraveBorder = 0;
    CurrentJob->OutputDevice = device;
    ApplyOutputDevicePage();
    RefreshOutputDialog();
}

// The figures are refreshed after the layout editor returns, since labels per page and page count
// depend on the layout.
void TOutputDlg::EditMaterialButtonClick() {
    EditMaterialLayout(this);
    RefreshOutputDialog();
}

// Opens the settings that belong to the job's device and refreshes afterwards. The selection is
// dropped before the busy test, so it is cleared even when an output is running and no settings
// open.
void TOutputDlg::PrinterSetupButtonClick() {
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
        // A false result raises the global PrintAbort. It does not reach a later output started
        // from this dialog, because PrintOutputButtonClick clears the flag first.
        PrintAbort = !runMarkerSetup(this);
        break;
    default: // the label printer has none here
        break;
    }
    RefreshOutputDialog();
}

// Brings options and panel up to date, optionally shows the printer settings, runs the output and
// closes the dialog, whether or not anything was output.
void TOutputDlg::PrintOutputButtonClick() {
    if (ProgramOptions) {
        // Read here once more, so that a number still being typed, for which editingFinished has
        // not come yet, counts for this output.
        ProgramOptions->StartPrintValue = editNumber(StartPrintValueEdit, ProgramOptions->StartPrintValue);
        ProgramOptions->LastPrintValue = editNumber(LastPrintValueEdit, ProgramOptions->LastPrintValue);
    }
    if (panel_) {
        // A device without a button here (the label printer) stays the job's device.
        QRadioButton* mine[] = {EngraverButton, LaserButton, LabelprinterButton, nullptr, MarkerButton};
        // Tells the panel only about a device that differs from the job's. With job device 3 no
        // button is checked, so nothing is called and the device stays. The table above has five
        // entries, so kOutputDeviceCount must not exceed five, and the order must match the device
        // numbers.
        for (uint8_t d = 0; d < printing::kOutputDeviceCount; ++d)
            if (mine[d] && mine[d]->isChecked() && CurrentJob && CurrentJob->OutputDevice != d)
                panel_->OutputDeviceButtonClick(d);
        panel_->UpdatePrintPanel();
    }
    // Cleared before the settings are shown, so that an abort seen below can only stem from this
    // run; cleared again after it, so that none is left for the next.
    PrintAbort = false;
    if (ProgramOptions && ProgramOptions->ShowPrinterSettings && panel_) panel_->PrinterSetupButtonClick();
    if (!PrintAbort) printing::RunOutput(true);
    PrintAbort = false;
    close();
}

// The first call makes the dialog; while it exists, later calls reuse it and ignore their panel
// and parent. Showing a hidden dialog refreshes it through showEvent, whereas one already visible
// is only raised.
void showOutputDialog(TPrintPanel* panel, QWidget* parent) {
    if (!gDialog) gDialog = new TOutputDlg(panel, parent);
    gDialog->show();
    gDialog->raise();
}

} // namespace ui
