/*
 * Builds a four-page window for serial label jobs and passes values between its widgets and an
 * AutoJobSerialLogic, which holds the state and does the work. Settings travel in through
 * copyPageIn and out through copyPageOut; received, answered and sent lines come back through the
 * memosChanged hook, label visibility through labelsChanged. Handlers that work on memo text read
 * the memo first, because the user may have edited it. Every showing except a restore runs the
 * logic's FormShow, and each way of closing ends in one handler that releases the port.
 */
#include "production/autojobs/AutoJobSerialDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/PlateHold.h"
#include "production/autojobs/AutoJobStatusTexts.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "language/LanguageText.h"

namespace labels {

TAutoJobSerialDlg* AutoJobSerialDlg = nullptr;

namespace {

// Made without parent or caption: the layout it is put into hands it to its page, and the text
// list sets the caption.
QPushButton* button(const char* name) {
    auto* b = new QPushButton;
    b->setObjectName(QLatin1String(name));
    return b;
}

QComboBox* comboBox(const QStringList& items, const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

// Without wrapping, one job line stays one visible row, however long it is.
QPlainTextEdit* memo(const char* name) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(QLatin1String(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

// A text the list does not hold leaves the current choice standing instead of emptying the box.
void selectText(QComboBox* box, const QString& text) {
    const int at = box->findText(text);
    if (at >= 0) box->setCurrentIndex(at);
}

// Ids of the language texts. Some serve several widgets: 55006 captions three buttons on three
// pages, 55010 two, so a changed text shows up in each place.
enum : uint32_t {
    kTextCaption = 55000,
    kTextClose = 55001,
    kTextWaiting = 55002,
    kTextClear = 55003,
    kTextSimulate = 55004,
    kTextSimulatePrint = 55005,
    kTextOpenPort = 55006,
    kTextStartSerial = 55007,
    kTextStopSerial = 55008,
    kTextReceivePage = 55009,
    kTextTestLabel = 55010,
    kTextPrintText = 55011,
    kTextSaveOutput = 55012,
    kTextConvert = 55013,
    kTextSendPage = 55014,
    kTextAutoStart = 55015,
    kTextSaveSettings = 55016,
    kTextPort = 55017,
    kTextBaud = 55018,
    kTextDataBits = 55019,
    kTextParity = 55020,
    kTextHandshake = 55021,
    kTextStopBits = 55022,
    kTextSettingsPage = 55023,
    kTextPortActive = 55024,
    kTextRequest = 55025,
    kTextDisplay = 55026,
    kTextExternalStartOff = 55027,
    kTextSendConfig = 55028,
    kTextDownload = 55029,
    kTextBarcodeV1 = 55030,
    kTextBarcodeV2 = 55031,
    kTextPrinterPage = 55032,
};

} // namespace

// Position i in an id list belongs to item i of its box, so the choice lists and the id lists must
// keep the same order. An id of 0 marks an item without a language text; it keeps the string the
// box was filled with.
void addSerialChoiceTexts(language::FormTextList& texts, QComboBox* parity, QComboBox* handshake) {
    for (const auto& [box, ids] : {std::pair{parity, AutoJobSerialChoices::parityTextIds()},
                                   std::pair{handshake, AutoJobSerialChoices::handshakeTextIds()}})
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i]) texts.add(language::entry(ids[i], box, int(i)));
}

TAutoJobSerialDlg::TAutoJobSerialDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AutoJobSerialDlg"));
    setProperty(model::kRouteWindowProperty, true); // the route's own: it holds no job back
    texts_.add(language::caption(kTextCaption, this));
    // The window is the QObject parent and so deletes the logic. It must exist before copyPageIn
    // and the connections below, which all go through logic_.
    logic_ = new AutoJobSerialLogic(this);

    PageControl1 = new QTabWidget;
    CloseButton = texts_.text(kTextClose, button("CloseButton"));

    // Receiving.
    auto* receiveSheet = new QWidget;
    SerialStatusMemo = memo("SerialStatusMemo");
    WaitForDataLabel = texts_.text(kTextWaiting, new QLabel);
    WaitForDataLabel->setObjectName(QStringLiteral("WaitForDataLabel"));
    WaitForDataLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    SerialStatusClearButton = texts_.text(kTextClear, button("SerialStatusClearButton"));
    SerialStatusSimulateButton = texts_.text(kTextSimulate, button("SerialStatusSimulateButton"));
    SerialStatusSimulatePrintButton = texts_.text(kTextSimulatePrint, button("SerialStatusSimulatePrintButton"));
    ReceiveDataButton = texts_.text(kTextOpenPort, button("ReceiveDataButton"));
    StartSerialButton = texts_.text(kTextStartSerial, button("StartSerialButton"));
    StopSerialButton = texts_.text(kTextStopSerial, button("StopSerialButton"));
    auto* receiveButtons = new QVBoxLayout;
    for (QPushButton* b :
         {SerialStatusClearButton, SerialStatusSimulateButton, SerialStatusSimulatePrintButton})
        receiveButtons->addWidget(b);
    receiveButtons->addStretch();
    for (QPushButton* b : {ReceiveDataButton, StartSerialButton, StopSerialButton})
        receiveButtons->addWidget(b);
    auto* receiveLeft = new QVBoxLayout;
    receiveLeft->addWidget(SerialStatusMemo, 1);
    receiveLeft->addWidget(WaitForDataLabel);
    auto* receiveLayout = new QHBoxLayout(receiveSheet);
    receiveLayout->addLayout(receiveLeft, 1);
    receiveLayout->addLayout(receiveButtons);
    PageControl1->addTab(receiveSheet, QString());
    // The last argument is the tab's index and has to follow the order of the addTab calls, from 0
    // here to 3 for the printer page. The tab is added with an empty title, which this entry
    // fills.
    texts_.add(language::page(kTextReceivePage, PageControl1, 0));

    // Sending.
    auto* sendSheet = new QWidget;
    TextSendMemo = memo("TextSendMemo");
    DataSendMemo = memo("DataSendMemo");
    PrintTestLabelButton = texts_.text(kTextTestLabel, button("PrintTestLabelButton"));
    PrintTextAreaButton = texts_.text(kTextPrintText, button("PrintTextAreaButton"));
    OpsenComPortSendButton = texts_.text(kTextOpenPort, button("OpsenComPortSendButton"));
    SaveOutPutButton = texts_.text(kTextSaveOutput, button("SaveOutPutButton"));
    ConvertButton = texts_.text(kTextConvert, button("ConvertButton"));
    auto* sendButtons = new QVBoxLayout;
    for (QPushButton* b :
         {PrintTestLabelButton, PrintTextAreaButton, OpsenComPortSendButton, SaveOutPutButton, ConvertButton})
        sendButtons->addWidget(b);
    sendButtons->addStretch();
    auto* sendMemos = new QVBoxLayout;
    // Stretch 2 to 1: the text to send gets about two thirds of the spare height.
    sendMemos->addWidget(TextSendMemo, 2);
    sendMemos->addWidget(DataSendMemo, 1);
    auto* sendLayout = new QHBoxLayout(sendSheet);
    sendLayout->addLayout(sendMemos, 1);
    sendLayout->addLayout(sendButtons);
    PageControl1->addTab(sendSheet, QString());
    texts_.add(language::page(kTextSendPage, PageControl1, 1));

    // Settings.
    auto* settingsSheet = new QWidget;
    // The items come from the same lists FormShow checks stored values against, so a stored value
    // accepted there is also found here by selectText.
    PortComboBox = comboBox(AutoJobSerialChoices::ports(), "PortComboBox");
    BaudRateComboBox = comboBox(AutoJobSerialChoices::bauds(), "BaudRateComboBox");
    DatabitsComboBox = comboBox(AutoJobSerialChoices::dataBits(), "DatabitsComboBox");
    ParityComboBox = comboBox(AutoJobSerialChoices::parities(), "ParityComboBox");
    HandShakeComboBox = comboBox(AutoJobSerialChoices::handshakes(), "HandShakeComboBox");
    StopBitsComboBox = comboBox(AutoJobSerialChoices::stopBits(), "StopBitsComboBox");
    // Needs the filled boxes, since the entries refer to items by position. Because these items
    // change with the language, parity and handshake are held on the page as indexes and not as
    // text.
    addSerialChoiceTexts(texts_, ParityComboBox, HandShakeComboBox);
    AutoJobStartCheckBox = texts_.text(kTextAutoStart, new QCheckBox);
    AutoJobStartCheckBox->setObjectName(QStringLiteral("AutoJobStartCheckBox"));
    SaveDefaultButton = texts_.text(kTextSaveSettings, button("SaveDefaultButton"));
    auto* settingsForm = new QFormLayout;
    settingsForm->addRow(texts_.text(kTextPort, new QLabel), PortComboBox);
    settingsForm->addRow(texts_.text(kTextBaud, new QLabel), BaudRateComboBox);
    settingsForm->addRow(texts_.text(kTextDataBits, new QLabel), DatabitsComboBox);
    settingsForm->addRow(texts_.text(kTextParity, new QLabel), ParityComboBox);
    settingsForm->addRow(texts_.text(kTextHandshake, new QLabel), HandShakeComboBox);
    settingsForm->addRow(texts_.text(kTextStopBits, new QLabel), StopBitsComboBox);
    auto* settingsLayout = new QVBoxLayout(settingsSheet);
    settingsLayout->addLayout(settingsForm);
    settingsLayout->addWidget(AutoJobStartCheckBox);
    settingsLayout->addStretch();
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(SaveDefaultButton);
    saveRow->addStretch();
    settingsLayout->addLayout(saveRow);
    PageControl1->addTab(settingsSheet, QString());
    texts_.add(language::page(kTextSettingsPage, PageControl1, 2));

    // Printer functions.
    auto* printerSheet = new QWidget;
    SerialAktiveLabel = texts_.text(kTextPortActive, new QLabel);
    SerialAktiveLabel->setObjectName(QStringLiteral("SerialAktiveLabel"));
    SerialAktiveLabel->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    Button1 = texts_.text(kTextTestLabel, button("Button1"));
    Button2 = texts_.text(kTextOpenPort, button("Button2"));
    Button3 = texts_.text(kTextRequest, button("Button3"));
    Button4 = texts_.text(kTextDisplay, button("Button4"));
    ResponseMemo = memo("ResponseMemo");
    // Nothing reads this memo back; showMemos replaces its text with the logic's response lines.
    ResponseMemo->setReadOnly(true);
    // copyPageIn leaves both barcode fields alone, so "10" and "4" stand until the user edits
    // them. The copyPageOut in showEvent hands them to the logic's config.
    BCV1Edit = new QLineEdit(QStringLiteral("10"));
    BCV1Edit->setObjectName(QStringLiteral("BCV1Edit"));
    BCV2Edit = new QLineEdit(QStringLiteral("4"));
    BCV2Edit->setObjectName(QStringLiteral("BCV2Edit"));
    ExtStartCheckBox = texts_.text(kTextExternalStartOff, new QCheckBox);
    ExtStartCheckBox->setObjectName(QStringLiteral("ExtStartCheckBox"));
    SendConfigButton = texts_.text(kTextSendConfig, button("SendConfigButton"));
    FirmwareDownloadButton = texts_.text(kTextDownload, button("FirmwareDownloadButton"));
    auto* deviceButtons = new QVBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        deviceButtons->addWidget(b);
    deviceButtons->addStretch();
    auto* configGrid = new QGridLayout;
    configGrid->addWidget(texts_.text(kTextBarcodeV1, new QLabel), 0, 0);
    configGrid->addWidget(BCV1Edit, 0, 1);
    configGrid->addWidget(texts_.text(kTextBarcodeV2, new QLabel), 1, 0);
    configGrid->addWidget(BCV2Edit, 1, 1);
    // Row 2, column 0, one row high and two columns wide, so the box runs under both label and
    // field.
    configGrid->addWidget(ExtStartCheckBox, 2, 0, 1, 2);
    configGrid->addWidget(SendConfigButton, 3, 0, 1, 2);
    configGrid->addWidget(FirmwareDownloadButton, 4, 0, 1, 2);
    // Row 5 stays empty and takes the spare height, which keeps rows 0 to 4 together at the top.
    configGrid->setRowStretch(5, 1);
    auto* printerMiddle = new QVBoxLayout;
    printerMiddle->addWidget(SerialAktiveLabel);
    printerMiddle->addWidget(ResponseMemo, 1);
    auto* printerLayout = new QHBoxLayout(printerSheet);
    printerLayout->addLayout(deviceButtons);
    printerLayout->addLayout(printerMiddle, 1);
    printerLayout->addLayout(configGrid);
    PageControl1->addTab(printerSheet, QString());
    texts_.add(language::page(kTextPrinterPage, PageControl1, 3));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);
    resize(720, 460);

    // The logic starts with the same sample as its status lines, so memo and logic agree from the
    // start and the simulate and convert buttons have a job to work on before anything is
    // received.
    const QString sample = AutoJobSerialLogic::sampleJob().join(u'\n');
    SerialStatusMemo->setPlainText(sample);
    TextSendMemo->setPlainText(sample);
    // Both labels stay hidden until the logic reports a change through labelsChanged.
    WaitForDataLabel->hide();
    SerialAktiveLabel->hide();
    // Runs before the change signals are connected; later calls rely on filling_ instead.
    copyPageIn();

    // Empties the status lines alone; the response and sent lines stay in the logic and are shown
    // again.
    connect(SerialStatusClearButton, &QPushButton::clicked, this, [this] {
        logic_->statusLines.clear();
        showMemos();
    });
    connect(SerialStatusSimulateButton, &QPushButton::clicked, this,
            [this] { SerialStatusSimulateButtonClick(); });
    connect(SerialStatusSimulatePrintButton, &QPushButton::clicked, this,
            [this] { SerialStatusSimulatePrintButtonClick(); });
    // The open button exists on three pages with one action: it opens the port for monitoring,
    // without printing.
    for (QPushButton* b : {ReceiveDataButton, OpsenComPortSendButton, Button2})
        connect(b, &QPushButton::clicked, this, [this] { logic_->ReceiveDataButtonClick(); });
    connect(StartSerialButton, &QPushButton::clicked, this, [this] { logic_->StartSerialProcessing(); });
    connect(StopSerialButton, &QPushButton::clicked, this, [this] { logic_->StopSerialButtonClick(); });
    for (QPushButton* b : {PrintTestLabelButton, Button1})
        connect(b, &QPushButton::clicked, this, [this] { logic_->PrintTestLabel(); });
    connect(PrintTextAreaButton, &QPushButton::clicked, this, [this] { PrintTextAreaButtonClick(); });
    connect(SaveOutPutButton, &QPushButton::clicked, this, [this] { SaveOutPutButtonClick(); });
    connect(ConvertButton, &QPushButton::clicked, this, [this] { ConvertButtonClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { logic_->SendStatusRequest(); });
    connect(Button4, &QPushButton::clicked, this, [this] { logic_->SendDisplayRequest(); });
    // Copying out first makes sure the bytes are built from what the window shows at the click.
    connect(SendConfigButton, &QPushButton::clicked, this, [this] {
        copyPageOut();
        logic_->SendConfig();
    });
    connect(FirmwareDownloadButton, &QPushButton::clicked, this, [this] { logic_->DownloadFile(); });
    connect(SaveDefaultButton, &QPushButton::clicked, this, [this] {
        copyPageOut();
        logic_->SaveDefaults();
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    // copyPageIn sets one box after another, and each change fires this signal. Were the page to
    // hold COM2 and 19200 while the boxes still show COM1 and 9600, setting the port would copy
    // the old 9600 over the 19200 before it is shown. filling_ prevents that.
    for (QComboBox* box : {PortComboBox, BaudRateComboBox, DatabitsComboBox, ParityComboBox,
                           HandShakeComboBox, StopBitsComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_) copyPageOut();
        });
    connect(AutoJobStartCheckBox, &QCheckBox::toggled, this, [this] {
        if (!filling_) copyPageOut();
    });
    // These fields and the external-start box need no filling_ test, since copyPageIn does not set
    // them.
    for (QLineEdit* edit : {BCV1Edit, BCV2Edit})
        connect(edit, &QLineEdit::textChanged, this, [this] { copyPageOut(); });
    connect(ExtStartCheckBox, &QCheckBox::toggled, this, [this] { copyPageOut(); });

    // Set only now, when every widget that showMemos and showLabels touch has been made. Both
    // lambdas hold this window's pointer.
    logic_->hooks().memosChanged = [this] { showMemos(); };
    logic_->hooks().labelsChanged = [this] { showLabels(); };
    // Comes last, after each text has been registered; until then the buttons and tabs have no
    // captions.
    ApplyLanguageTexts();
}

void TAutoJobSerialDlg::ApplyLanguageTexts() {
    texts_.apply();
}

// The global is cleared only when it points to this object, so destroying another instance leaves
// the program's window reachable.
TAutoJobSerialDlg::~TAutoJobSerialDlg() {
    if (AutoJobSerialDlg == this) AutoJobSerialDlg = nullptr;
}

// split on an empty string would give one empty line, so an empty memo is turned into an empty
// list. A trailing line break still counts: "a\n" gives "a" and an empty line.
QStringList TAutoJobSerialDlg::linesOf(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Shows the logic's page in the widgets. p refers to the live page and is no copy, so nothing may
// write to the page until filling_ is false again.
void TAutoJobSerialDlg::copyPageIn() {
    filling_ = true;
    const AutoJobSerialPage& p = logic_->page;
    selectText(PortComboBox, p.port);
    selectText(BaudRateComboBox, p.baud);
    selectText(DatabitsComboBox, p.dataBits);
    selectText(StopBitsComboBox, p.stopBits);
    ParityComboBox->setCurrentIndex(p.parity);
    HandShakeComboBox->setCurrentIndex(p.handshake);
    AutoJobStartCheckBox->setChecked(p.autoStart);
    filling_ = false;
}

// Takes over all settings at once, whichever widget changed, so the page and the config always
// match the window as a whole.
void TAutoJobSerialDlg::copyPageOut() {
    AutoJobSerialPage& p = logic_->page;
    p.port = PortComboBox->currentText();
    p.baud = BaudRateComboBox->currentText();
    p.dataBits = DatabitsComboBox->currentText();
    p.stopBits = StopBitsComboBox->currentText();
    p.parity = ParityComboBox->currentIndex();
    p.handshake = HandShakeComboBox->currentIndex();
    p.autoStart = AutoJobStartCheckBox->isChecked();
    logic_->config.bcv1 = BCV1Edit->text();
    logic_->config.bcv2 = BCV2Edit->text();
    logic_->config.externalStartOff = ExtStartCheckBox->isChecked();
}

// Replaces the text of three memos with the logic's lines. Text typed into the status or data memo
// lasts only if a handler has read it into the logic before this runs. TextSendMemo is left out
// because its text belongs to the user. The status lines pass through shownStatusLines on their
// way.
void TAutoJobSerialDlg::showMemos() {
    SerialStatusMemo->setPlainText(shownStatusLines(logic_->statusLines).join(u'\n'));
    ResponseMemo->setPlainText(logic_->responseLines.join(u'\n'));
    DataSendMemo->setPlainText(logic_->dataSendLines.join(u'\n'));
}

void TAutoJobSerialDlg::showLabels() {
    WaitForDataLabel->setVisible(logic_->WaitingShown());
    SerialAktiveLabel->setVisible(logic_->ActiveShown());
}

void TAutoJobSerialDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a new opening starts over: a restore leaves the line as it runs.
    if (event->spontaneous()) return;
    PageControl1->setCurrentIndex(0);
    // The memos stand as the user left them; the logic reads them from here on.
    logic_->statusLines = linesOf(SerialStatusMemo);
    // Stored options replace the page's values here. With auto start on, the port is opened at
    // once from the page, before the boxes show it.
    logic_->FormShow();
    // The boxes first take the page's values, then the page takes back what they really hold: a
    // text missing from a list has left its box unchanged. Copying out also brings the barcode and
    // external-start fields into the config.
    copyPageIn();
    copyPageOut();
}

// Simulates the memo as it stands now, edits included, and not the lines last received. With false
// the job is imported but not printed.
void TAutoJobSerialDlg::SerialStatusSimulateButtonClick() {
    logic_->statusLines = linesOf(SerialStatusMemo);
    logic_->Simulate(logic_->statusLines, false);
}

// The same path as the plain simulation, with printing after a successful import.
void TAutoJobSerialDlg::SerialStatusSimulatePrintButtonClick() {
    logic_->statusLines = linesOf(SerialStatusMemo);
    logic_->Simulate(logic_->statusLines, true);
}

// PrintTextArea appends to the sent lines and then has the memo rewritten, so edits made in
// DataSendMemo are read in first or they would be lost.
void TAutoJobSerialDlg::PrintTextAreaButtonClick() {
    logic_->dataSendLines = linesOf(DataSendMemo);
    logic_->PrintTextArea(linesOf(TextSendMemo));
}

// SaveOutput works on the list by reference and fills it with the framed lines it saves.
// TextSendMemo takes the new text only on success; after a cancel or a failed write it keeps what
// the user typed.
void TAutoJobSerialDlg::SaveOutPutButtonClick() {
    logic_->dataSendLines = linesOf(DataSendMemo);
    QStringList text = linesOf(TextSendMemo);
    if (logic_->SaveOutput(text)) TextSendMemo->setPlainText(text.join(u'\n'));
}

void TAutoJobSerialDlg::ConvertButtonClick() {
    logic_->Convert(linesOf(TextSendMemo));
}

// The port is released before the dialog closes. QDialog::reject is named in full because this
// class's own reject calls back into this handler and would recurse without end.
void TAutoJobSerialDlg::CloseButtonClick() {
    logic_->CloseButtonClick();
    QDialog::reject();
}

void TAutoJobSerialDlg::reject() {
    // Escape and the window manager's close let the port go as "Beenden" does.
    CloseButtonClick();
}

} // namespace labels
