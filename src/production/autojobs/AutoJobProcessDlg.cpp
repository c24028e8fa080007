/*
 * Builds the auto-job window and its options window, and moves values between their widgets and
 * the logic objects that hold the rules. In the first window, clicks go to logic_ or the shared
 * archive pages, while status text, serial text and preview come back through hooks that repaint
 * single widgets. Each fresh opening refills the fields from ProgramOptions, and a change in a
 * serial list writes all six back at once. The options window works on a copy instead: Execute
 * loads logic_, copyIn fills the widgets, and copyOut must run before logic_ acts on what the user
 * entered. Both constructors create widgets mostly without text and register them in texts_, so
 * ApplyLanguageTexts has to run last.
 */
#include "production/autojobs/AutoJobProcessDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/PlateHold.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "production/autojobs/AutoJobStatusTexts.h"
#include "language/LanguageText.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace labels {

// Neither constructor sets these; the code that creates the windows assigns them. Each destructor
// resets its pointer, so a null check is needed after the window is gone as well.
TAutoJobProcessDlg* AutoJobProcessDlg = nullptr;
TAutoJobPropDlg* AutoJobPropDlg = nullptr;

namespace {

// An empty preset leaves the first item chosen, as Qt selects it when items enter an empty list. A
// preset missing from the items gives indexOf -1, which leaves nothing selected.
QComboBox* comboBox(const QStringList& items, const QString& preset = QString()) {
    auto* box = new QComboBox;
    box->addItems(items);
    if (!preset.isEmpty()) box->setCurrentIndex(int(items.indexOf(preset)));
    return box;
}

// Selects the item of that text; a text that matches no item leaves the list as it is.
void selectText(QComboBox* box, const QString& text) {
    // findText compares the whole text and its case by default, so "com1" does not find "COM1".
    const int at = box->findText(text);
    if (at >= 0) box->setCurrentIndex(at);
}

// Numbers of the language texts. One number may serve several places: kTextAutoPage names both a
// tab of the first window and a mode button of the second.
enum : uint32_t {
    kTextCaption = 55110,
    kTextStartStop = 55112,
    kTextPreview = 55113,
    kTextAutoPage = 55114,
    kTextFromFolder = 55115,
    kTextSerialPort = 55116,
    kTextSourcePage = 55118,
    kTextPrintedPage = 55108,
    kTextSettingsPage = 55023,
    kTextClose = 55001,
    kTextWatchedFolder = 55105,
    kTextPort = 55017,
    kTextBaud = 55018,
    kTextDataBits = 55019,
    kTextParity = 55020,
    kTextHandshake = 55021,
    kTextStopBits = 55022,
    kTextPropCaption = 55130,
    kTextAutoStartOn = 55131,
    kTextManualEntry = 55133,
    kTextScannerEntry = 55134,
    kTextSaveOptions = 55135,
    kTextModeGroup = 55136,
    kTextControlGroup = 55137,
    kTextManualJob = 55138,
    kTextProtocolFiles = 55103,
    kTextSaveJobs = 55104,
    kTextOk = 178,
    kTextCancel = 179,
};

} // namespace

// Takes ownership of the timer and passes it on to logic_. The pages are added in a fixed order,
// because language::page and FormShow address them by index: 0 automatic, 1 printed jobs, 2
// settings, 3 data source. Inserting a page means renumbering those after it.
TAutoJobProcessDlg::TAutoJobProcessDlg(QWidget* parent, std::unique_ptr<AutoJobStepTimer> timer)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AutoJobProcessDlg"));
    setProperty(model::kRouteWindowProperty, true); // the route's own: it holds no job back
    // Watched while it runs: the object-properties roll-up keeps clear of the whole window.
    setProperty("rollUpKeepsClear", true);
    texts_.add(language::caption(kTextCaption, this));
    logic_ = new AutoJobWindowLogic(std::move(timer), this);

    PageControl1 = new QTabWidget;
    CloseButton = texts_.text(kTextClose, new QPushButton);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    // Automatic processing.
    auto* autoJobSheet = new QWidget;
    Statuslabel = new QLabel;
    Statuslabel->setObjectName(QStringLiteral("Statuslabel"));
    StatusMemo = new QPlainTextEdit;
    StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
    StatusMemo->setReadOnly(true);
    ProcessStartStopButton = texts_.text(kTextStartStop, new QPushButton);
    ProcessStartStopButton->setObjectName(QStringLiteral("ProcessStartStopButton"));
    PreviewImage = new QLabel;
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    // The label neither grows nor scales its pixmap, so a picture larger than 70 x 70 shows only
    // its top left part.
    PreviewImage->setFixedSize(70, 70);
    PreviewImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* previewPanel = new QWidget;
    // Without this a plain child widget does not paint its own Window colour, and the white set
    // below would not appear.
    previewPanel->setAutoFillBackground(true);
    QPalette white = previewPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    previewPanel->setPalette(white);
    auto* previewLayout = new QVBoxLayout(previewPanel);
    previewLayout->addWidget(PreviewImage, 0, Qt::AlignCenter);
    auto* side = new QVBoxLayout;
    side->addWidget(texts_.text(kTextPreview, new QLabel));
    side->addWidget(previewPanel);
    side->addStretch();
    side->addWidget(ProcessStartStopButton);
    auto* autoTop = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Statuslabel);
    left->addWidget(StatusMemo, 1);
    autoTop->addLayout(left, 1);
    autoTop->addLayout(side);
    autoJobSheet->setLayout(autoTop);
    PageControl1->addTab(autoJobSheet, QString());
    texts_.add(language::page(kTextAutoPage, PageControl1, 0));

    // Printed jobs and settings, as the manual window shows them.
    pages_ = new AutoJobArchivePages(this, false);
    // Opening a printed job goes through logic_, and opened then leaves this window. close()
    // reaches reject() and so CloseButtonClick, which means that opening a job also runs the
    // logic's closing step before the main window is brought up.
    pages_->open = [this](const QString& name) { return logic_->OpenPrintedJob(name); };
    pages_->opened = [this] {
        close();
        if (logic_->hooks().showMainWindowMaximized) logic_->hooks().showMainWindowMaximized();
    };
    // These members are second names for widgets that pages_ built, not copies. A change through
    // either pointer shows in both, and they stay null until this point.
    FileListBox = pages_->FileListBox;
    OpenInVanorButton = pages_->OpenInVanorButton;
    UpdateFileListBoxButton = pages_->UpdateFileListBoxButton;
    OpenExplorerButton = pages_->OpenExplorerButton;
    JobDirLabel = pages_->JobDirLabel;
    OutputJobDirLabel = pages_->OutputJobDirLabel;
    CreateProctolfilesCheckBox = pages_->CreateProctolfilesCheckBox;
    SaveJobFileCheckBox = pages_->SaveJobFileCheckBox;
    PageControl1->addTab(pages_->PrintJobsSheet, QString());
    PageControl1->addTab(pages_->SettingsSheet, QString());
    texts_.add(language::page(kTextPrintedPage, PageControl1, 1));
    texts_.add(language::page(kTextSettingsPage, PageControl1, 2));
    texts_.add(pages_->texts.table());

    // Data source.
    auto* tabSheet1 = new QWidget;
    AutoJobDirLabel = new QLabel;
    File_Source_RadioButton = texts_.text(kTextFromFolder, new QRadioButton);
    ComPort_Source_RadioButton = texts_.text(kTextSerialPort, new QRadioButton);
    // The two source buttons share tabSheet1 as parent, so Qt lets only one of them be checked.
    File_Source_RadioButton->setChecked(true);
    PortComboBox = comboBox(AutoJobSerialChoices::ports());
    BaudRateComboBox = comboBox(AutoJobSerialChoices::bauds());
    DatabitsComboBox = comboBox(AutoJobSerialChoices::dataBits(), QStringLiteral("8"));
    ParityComboBox = comboBox(AutoJobSerialChoices::parities());
    // Parity and handshake are chosen by code, such as "N", through a lookup of the item's
    // position, because the item texts are registered with texts_ just below and are not the
    // stored value.
    ParityComboBox->setCurrentIndex(AutoJobSerialChoices::parityItem(QStringLiteral("N")));
    HandShakeComboBox = comboBox(AutoJobSerialChoices::handshakes());
    HandShakeComboBox->setCurrentIndex(AutoJobSerialChoices::handshakeItem(QStringLiteral("NONE")));
    addSerialChoiceTexts(texts_, ParityComboBox, HandShakeComboBox);
    StopBitsComboBox = comboBox(AutoJobSerialChoices::stopBits());
    SerialStatusMemo = new QPlainTextEdit;
    SerialStatusMemo->setReadOnly(true);
    auto* sourceLayout = new QVBoxLayout(tabSheet1);
    auto* dirRow = new QFormLayout;
    addFolderRow(*dirRow, texts_.text(kTextWatchedFolder, new QLabel), AutoJobDirLabel);
    sourceLayout->addLayout(dirRow);
    sourceLayout->addWidget(File_Source_RadioButton);
    sourceLayout->addWidget(ComPort_Source_RadioButton);
    auto* serialForm = new QFormLayout;
    serialForm->addRow(texts_.text(kTextPort, new QLabel), PortComboBox);
    serialForm->addRow(texts_.text(kTextBaud, new QLabel), BaudRateComboBox);
    serialForm->addRow(texts_.text(kTextDataBits, new QLabel), DatabitsComboBox);
    serialForm->addRow(texts_.text(kTextParity, new QLabel), ParityComboBox);
    serialForm->addRow(texts_.text(kTextHandshake, new QLabel), HandShakeComboBox);
    serialForm->addRow(texts_.text(kTextStopBits, new QLabel), StopBitsComboBox);
    auto* serialRow = new QHBoxLayout;
    serialRow->addLayout(serialForm);
    serialRow->addWidget(SerialStatusMemo, 1);
    sourceLayout->addLayout(serialRow, 1);
    PageControl1->addTab(tabSheet1, QString());
    texts_.add(language::page(kTextSourcePage, PageControl1, 3));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);
    resize(640, 420);

    connect(ProcessStartStopButton, &QPushButton::clicked, this, [this] { ProcessStartStopButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    // clicked comes from the user's click and not from setChecked, so FormShow can set these
    // buttons without calling SetSource.
    connect(File_Source_RadioButton, &QRadioButton::clicked, this, [this] { logic_->SetSource(1); });
    connect(ComPort_Source_RadioButton, &QRadioButton::clicked, this, [this] { logic_->SetSource(2); });
    // currentIndexChanged fires for changes made by code too, hence the filling_ test. The lists
    // got their first choices before this connection, so building the window stores nothing.
    for (QComboBox* box : {PortComboBox, BaudRateComboBox, DatabitsComboBox, ParityComboBox,
                           HandShakeComboBox, StopBitsComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_) StoreSerialSettings();
        });

    logic_->hooks().statusLabelChanged = [this] { showStatusLabel(); };
    logic_->hooks().serialMemoChanged = [this] { SerialStatusMemo->setPlainText(logic_->SerialMemo()); };
    // The processor must exist before this window is built; otherwise the status lines are
    // refreshed only on opening and on a language switch, and the preview not at all.
    if (AutoJobProcessor) {
        AutoJobProcessor->hooks().statusChanged = [this] { showStatusLines(); };
        AutoJobProcessor->hooks().previewChanged = [this] { showPreview(); };
    }
    // Comes last because it fills every text registered above and also needs logic_ and both
    // status widgets.
    ApplyLanguageTexts();
}

// The status texts are not in texts_; they are converted each time they are shown, so a language
// switch has to draw them again.
void TAutoJobProcessDlg::ApplyLanguageTexts() {
    texts_.apply();
    showStatusLabel();
    showStatusLines();
}

// The hooks capture this window, and the processor may outlive it. Left in place, the next status
// or preview change would call into a destroyed object.
TAutoJobProcessDlg::~TAutoJobProcessDlg() {
    if (AutoJobProcessor) {
        AutoJobProcessor->hooks().statusChanged = nullptr;
        AutoJobProcessor->hooks().previewChanged = nullptr;
    }
    // Compared first, so that destroying another instance leaves the program's window registered.
    if (AutoJobProcessDlg == this) AutoJobProcessDlg = nullptr;
}

void TAutoJobProcessDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A restore, a desktop switch or an uncovering is no new opening: what runs goes on.
    if (event->spontaneous()) return;
    FormShow();
}

// Runs on each opening made by the program, not only the first. The logic is told even when there
// are no options; in that case the fields below keep what they showed before.
void TAutoJobProcessDlg::FormShow() {
    PageControl1->setCurrentIndex(0);
    logic_->FormShow();
    if (!ProgramOptions) return;
    const TProgramOption& o = *ProgramOptions;
    AutoJobDirLabel->setText(QDir::toNativeSeparators(TAutoJobProcess::watchedFolder()));
    pages_->FormShow();
    // s refers to the live options, not to a copy. Without this flag, setting the port would at
    // once store all six lists: with 19200 saved and 9600 still shown, 9600 would overwrite the
    // saved baud before the next line reads it.
    filling_ = true;
    const TAutoJobSerialPort& s = o.AutoJobSerialPort;
    selectText(PortComboBox, s.Port);
    selectText(BaudRateComboBox, s.Baud);
    selectText(DatabitsComboBox, s.DataBits);
    selectText(StopBitsComboBox, s.StopBits);
    // An unknown code gives a negative position and is skipped, since setCurrentIndex(-1) would
    // clear the selection.
    if (const int parity = AutoJobSerialChoices::parityItem(s.Parity); parity >= 0)
        ParityComboBox->setCurrentIndex(parity);
    if (const int handshake = AutoJobSerialChoices::handshakeItem(s.Handshake); handshake >= 0)
        HandShakeComboBox->setCurrentIndex(handshake);
    // Every value other than 2 shows the folder as source. With 2, Qt ignores the first call,
    // because the checked button of an exclusive group cannot be unchecked directly; checking the
    // second button makes the switch.
    File_Source_RadioButton->setChecked(o.AutoJobSource != 2);
    ComPort_Source_RadioButton->setChecked(o.AutoJobSource == 2);
    filling_ = false;
    showStatusLines();
}

void TAutoJobProcessDlg::showStatusLabel() {
    // Text and colour come from separate values of the logic, so rewording a status cannot change
    // its colour.
    Statuslabel->setText(shownStatusLine(logic_->StatusText()));
    Statuslabel->setStyleSheet(logic_->StatusRunning() ? QStringLiteral("color: green; font-weight: bold;")
                                                       : QStringLiteral("color: red; font-weight: bold;"));
}

// Rewrites the whole memo on each call. The waiting line goes through the same conversion as the
// real ones, so it is added before shownStatusLines; a missing processor counts as an empty list.
void TAutoJobProcessDlg::showStatusLines() {
    // The list as it stands: a line whose state ended goes, even the last one. An empty
    // list says it waits, as at the first start.
    QStringList lines = AutoJobProcessor ? AutoJobProcessor->StatusLines() : QStringList();
    if (lines.isEmpty()) lines << QStringLiteral("Warte auf Jobdateien ....");
    StatusMemo->setPlainText(shownStatusLines(lines).join(u'\n'));
}

void TAutoJobProcessDlg::showPreview() {
    if (AutoJobProcessor) PreviewImage->setPixmap(QPixmap::fromImage(AutoJobProcessor->Preview()));
}

void TAutoJobProcessDlg::ProcessStartStopButtonClick() {
    logic_->ProcessStartStopButtonClick();
}

// The base class is named on purpose: a plain reject() would run the override below, which calls
// this method again without end.
void TAutoJobProcessDlg::CloseButtonClick() {
    logic_->CloseButtonClick();
    // Hides without a second close: inside the window manager's close, close() would do nothing.
    QDialog::reject();
}

void TAutoJobProcessDlg::reject() {
    // Escape and the window manager's close stop the watching as "Beenden" does.
    CloseButtonClick();
}

// This and the next two only pass the call on to pages_, so callers of this window get the same
// action as on the shared pages.
void TAutoJobProcessDlg::OpenInVanorButtonClick() {
    pages_->OpenInVanorButtonClick();
}

void TAutoJobProcessDlg::UpdateFileListBoxButtonClick() {
    pages_->UpdateFileListBoxButtonClick();
}

void TAutoJobProcessDlg::OpenExplorerButtonClick() {
    pages_->OpenExplorerButtonClick();
}

// Any single change stores all six values, in memory only. Port, baud, data bits and stop bits are
// kept as the text shown, parity and handshake as codes. An empty code leaves the stored one
// untouched.
void TAutoJobProcessDlg::StoreSerialSettings() {
    if (!ProgramOptions) return;
    TAutoJobSerialPort& s = ProgramOptions->AutoJobSerialPort;
    s.Port = PortComboBox->currentText();
    s.Baud = BaudRateComboBox->currentText();
    s.DataBits = DatabitsComboBox->currentText();
    s.StopBits = StopBitsComboBox->currentText();
    if (const QString parity = AutoJobSerialChoices::parityCode(ParityComboBox->currentIndex());
        !parity.isEmpty())
        s.Parity = parity;
    if (const QString hs = AutoJobSerialChoices::handshakeCode(HandShakeComboBox->currentIndex());
        !hs.isEmpty())
        s.Handshake = hs;
}

TAutoJobPropDlg::TAutoJobPropDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AutoJobPropDlg"));
    setProperty(model::kRouteWindowProperty, true); // the route's own: it holds no job back
    texts_.add(language::caption(kTextPropCaption, this));
    AutoStartCheck = texts_.text(kTextAutoStartOn, new QCheckBox);
    AutoJobModeButton = texts_.text(kTextAutoPage, new QRadioButton);
    ManualTextEntryButton = texts_.text(kTextManualEntry, new QRadioButton);
    ManualTextScanEntryButton = texts_.text(kTextScannerEntry, new QRadioButton);
    // One button is checked from the start, and the shared group box makes the three exclude each
    // other.
    AutoJobModeButton->setChecked(true);
    StandardJobName = new QLineEdit;
    // The name cannot be typed; it changes only through the ">>" button or a reload.
    StandardJobName->setReadOnly(true);
    GetStandardJobFileNameButton = new QPushButton(QStringLiteral(">>"));
    SaveProtocolFileCheckbox = texts_.text(kTextProtocolFiles, new QCheckBox);
    SaveJobCheckbox = new QCheckBox;
    // This text carries a placeholder for the product name, so it needs its own setter, which
    // fills it in again at each language switch.
    texts_.add({kTextSaveJobs, [this](const QString& text) {
                    SaveJobCheckbox->setText(text.arg(QLatin1String(kProductName)));
                }});
    OKButton = texts_.text(kTextOk, new QPushButton);
    CancelButton = texts_.text(kTextCancel, new QPushButton);
    SaveOptionsButton = texts_.text(kTextSaveOptions, new QPushButton);

    auto* modeBox = texts_.title(kTextModeGroup, new QGroupBox);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modeLayout->addWidget(AutoJobModeButton);
    modeLayout->addWidget(ManualTextEntryButton);
    modeLayout->addWidget(ManualTextScanEntryButton);
    auto* controlBox = texts_.title(kTextControlGroup, new QGroupBox);
    auto* controlLayout = new QVBoxLayout(controlBox);
    auto* jobRow = new QHBoxLayout;
    jobRow->addWidget(texts_.text(kTextManualJob, new QLabel));
    jobRow->addWidget(StandardJobName, 1);
    jobRow->addWidget(GetStandardJobFileNameButton);
    controlLayout->addLayout(jobRow);
    controlLayout->addWidget(SaveProtocolFileCheckbox);
    controlLayout->addWidget(SaveJobCheckbox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveOptionsButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AutoStartCheck);
    layout->addWidget(modeBox);
    layout->addWidget(controlBox);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    // Cancel skips copyOut, and the next Execute reloads logic_, so unsaved edits are lost. What
    // SaveOptionsButton has already handed over is not taken back.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SaveOptionsButton, &QPushButton::clicked, this, [this] { SaveOptionsButtonClick(); });
    connect(GetStandardJobFileNameButton, &QPushButton::clicked, this,
            [this] { GetStandardJobFileNameButtonClick(); });
    ApplyLanguageTexts();
}

void TAutoJobPropDlg::ApplyLanguageTexts() {
    texts_.apply();
}

TAutoJobPropDlg::~TAutoJobPropDlg() {
    if (AutoJobPropDlg == this) AutoJobPropDlg = nullptr;
}

// A JobMode outside 1 to 3 leaves the earlier button checked, because Qt does not uncheck the
// chosen button of an exclusive group.
void TAutoJobPropDlg::copyIn() {
    AutoStartCheck->setChecked(logic_.AutoStart);
    StandardJobName->setText(logic_.StandardJobName);
    AutoJobModeButton->setChecked(logic_.JobMode == 1);
    ManualTextEntryButton->setChecked(logic_.JobMode == 2);
    ManualTextScanEntryButton->setChecked(logic_.JobMode == 3);
    SaveProtocolFileCheckbox->setChecked(logic_.SaveProtocolFile);
    SaveJobCheckbox->setChecked(logic_.SaveJob);
}

// Counterpart of copyIn, with the same mode numbers; a new field or mode has to be added to both.
void TAutoJobPropDlg::copyOut() {
    logic_.AutoStart = AutoStartCheck->isChecked();
    logic_.StandardJobName = StandardJobName->text();
    logic_.JobMode = AutoJobModeButton->isChecked()           ? 1
                     : ManualTextEntryButton->isChecked()     ? 2
                     : ManualTextScanEntryButton->isChecked() ? 3
                                                              : 0;
    logic_.SaveProtocolFile = SaveProtocolFileCheckbox->isChecked();
    logic_.SaveJob = SaveJobCheckbox->isChecked();
}

// Loads afresh each time, so edits from a cancelled run do not reappear. exec() blocks until the
// window closes, and its result is dropped: OKButtonClick has already done the work by then.
void TAutoJobPropDlg::Execute() {
    logic_.load();
    copyIn();
    exec();
}

// The logic sees only its own fields, so they are filled before ok().
void TAutoJobPropDlg::OKButtonClick() {
    copyOut();
    logic_.ok();
    accept();
}

// Passes on the current entries but leaves the window open, unlike OK.
void TAutoJobPropDlg::SaveOptionsButtonClick() {
    copyOut();
    logic_.saveOptions();
}

// Brings logic_ up to date before the choice. Afterwards only the name is shown anew, as nothing
// else is expected back from the choice.
void TAutoJobPropDlg::GetStandardJobFileNameButtonClick() {
    copyOut();
    logic_.chooseStandardJob();
    StandardJobName->setText(logic_.StandardJobName);
}

} // namespace labels
