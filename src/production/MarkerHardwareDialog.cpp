/*
 * Provides three windows for a marker printer: the hardware settings, a calibration window and a
 * small print settings form. In the hardware window f_ carries the shown values: logic_ fills it,
 * toWidgets copies it into the widgets, and a finished edit is written back to f_ and checked by
 * logic_. The grid positions are the exception, as they are read back only on OK. The calibration
 * window passes its clicks to its own logic and then refreshes itself from it. The functions at
 * the end keep a single hardware window, which refers to MarkerDevice for as long as it lives.
 */
#include "production/MarkerHardwareDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "devices/Globals.h"
#include "devices/Marker.h"
#include "devices/MarkerLink.h"
#include "production/MarkerSetupLogic.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "platform/WindowClose.h"

namespace labels {

void applyTextTable(const FormTextTable& table) {
    // Each entry pairs a text number with a function that puts the text in place. The functions
    // hold plain widget pointers, so a table may be applied only while its widgets exist, and they
    // run again at each language switch.
    for (const auto& [id, store] : table)
        store(GetLanguageText(id));
}

} // namespace labels

namespace {

constexpr uint32_t kTextBadNumber = 1;

// Registers the widget and hands it back, so it can be created, registered and placed in one
// expression. The wording given at creation stays until the table is applied.
template <typename W> W* text(labels::FormTextTable& t, uint32_t id, W* w) {
    t.emplace_back(id, [w](const QString& s) { w->setText(s); });
    return w;
}

QLineEdit* numberEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaximumWidth(100);
    return e;
}

QTableWidget* positionGrid(QWidget* parent) {
    // Two such grids of 14 rows hold the 28 wrap positions, with the number in column 0 and the
    // position in column 1. The 14 is repeated in toWidgets and OKButtonClick, and the three
    // places must change together.
    auto* g = new QTableWidget(14, 2, parent);
    g->verticalHeader()->hide();
    g->setMinimumHeight(200);
    return g;
}

} // namespace

// The marker is kept by reference, once for the logic and once to pass on to the calibration
// window, so it has to outlive this dialog.
TMarkerHardwareDialog::TMarkerHardwareDialog(TMarker& marker, QWidget* parent)
    : QDialog(parent), logic_(marker), marker_(marker) {
    labels::FormTextTable& t = texts_;
    setModal(false);
    t.emplace_back(labels::kTextHardwareCaption, [this](const QString& s) { setWindowTitle(s); });
    // Captures the constructor's locals by reference, so it must not be kept beyond the
    // constructor. The stored setter made by text holds only the label pointer.
    auto label = [&](uint32_t id, const QString& design, QWidget* parent) {
        return text(t, id, new QLabel(design, parent));
    };

    MarkerNameComboBox = new QComboBox(this);
    BackwardsCorrEdit = numberEdit(this);
    auto* head = new QGridLayout;
    head->addWidget(label(32501, QStringLiteral("Drucker:"), this), 0, 0);
    head->addWidget(MarkerNameComboBox, 0, 1);
    head->addWidget(label(32502, QStringLiteral("Druckköpfe:"), this), 1, 0);
    head->addWidget(new QLabel(this), 1, 1); // never filled
    head->addWidget(label(32503, QStringLiteral("Schlupffaktor:"), this), 2, 0);
    head->addWidget(BackwardsCorrEdit, 2, 1, Qt::AlignLeft);
    head->setColumnStretch(1, 1);

    Pages = new QTabWidget(this);
    auto page = [&](uint32_t id, const QString& design) {
        auto* w = new QWidget(Pages);
        const int index = Pages->addTab(w, design);
        // Registers the title by tab index, which is captured by value. Inserting or moving tabs
        // later would put the texts on the wrong pages. An id of 0 would leave the design title
        // untranslated.
        if (id) t.emplace_back(id, [this, index](const QString& s) { Pages->setTabText(index, s); });
        return w;
    };
    const QString mm = QStringLiteral("mm");

    QWidget* calibration = page(32506, QStringLiteral("&Kalibrierung"));
    auto* cal = new QGridLayout(calibration);
    TransportSensorCorrEdit = numberEdit(calibration);
    HeadDifferenceEdit = numberEdit(calibration);
    CutterPositionEdit = numberEdit(calibration);
    SpendPositionEdit = numberEdit(calibration);
    TapeFixEdit = numberEdit(calibration);
    cal->addWidget(label(32507, QStringLiteral("1. Transportsensor:"), calibration), 0, 0);
    cal->addWidget(label(32508, QStringLiteral("Bandspannung:"), calibration), 0, 1);
    cal->addWidget(TransportSensorCorrEdit, 0, 2);
    cal->addWidget(label(32509, QStringLiteral("2. Kopfabstand:"), calibration), 1, 0);
    cal->addWidget(HeadDifferenceEdit, 1, 2);
    cal->addWidget(new QLabel(mm, calibration), 1, 3);
    cal->addWidget(label(32510, QStringLiteral("3. Messerposition:"), calibration), 2, 0);
    cal->addWidget(CutterPositionEdit, 2, 2);
    cal->addWidget(new QLabel(mm, calibration), 2, 3);
    cal->addWidget(label(32511, QStringLiteral("4. Spendeposition:"), calibration), 3, 0);
    cal->addWidget(SpendPositionEdit, 3, 2);
    cal->addWidget(new QLabel(mm, calibration), 3, 3);
    cal->addWidget(TapeFixEdit, 4, 2);
    cal->setRowStretch(5, 1);

    QWidget* options = page(32512, QStringLiteral("&Optionen"));
    auto* opt = new QGridLayout(options);
    WrapUnitPositionEdit = numberEdit(options);
    AirTransportPositionEdit = numberEdit(options);
    AirIntervalEdit = numberEdit(options);
    opt->addWidget(label(32513, QStringLiteral("Abstand Wickelkopf:"), options), 0, 0);
    opt->addWidget(WrapUnitPositionEdit, 0, 1);
    opt->addWidget(new QLabel(mm, options), 0, 2);
    opt->addWidget(label(32514, QStringLiteral("Luftstart vor/nach Spendekante:"), options), 1, 0);
    opt->addWidget(AirTransportPositionEdit, 1, 1);
    opt->addWidget(new QLabel(mm, options), 1, 2);
    opt->addWidget(label(32515, QStringLiteral("Lufteinblasung - Zeitintervall:"), options), 2, 0);
    opt->addWidget(AirIntervalEdit, 2, 1);
    auto* closing = new QGroupBox(QStringLiteral("Schliessvorgang "), options);
    t.emplace_back(32516, [closing](const QString& s) { closing->setTitle(s); });
    auto* clo = new QGridLayout(closing);
    WrapCloseStepsEdit = numberEdit(closing);
    WrapOpenStepsEdit = numberEdit(closing);
    AirTransportLengthEdit = numberEdit(closing);
    DiameterCorrEdit = numberEdit(closing);
    clo->addWidget(label(32517, QStringLiteral("Wickler schliessen:"), closing), 0, 0);
    clo->addWidget(WrapCloseStepsEdit, 0, 1);
    clo->addWidget(label(32518, QStringLiteral("Wickler öffnen:"), closing), 1, 0);
    clo->addWidget(WrapOpenStepsEdit, 1, 1);
    clo->addWidget(label(32519, QStringLiteral("Luftstop im Wickler:"), closing), 2, 0);
    clo->addWidget(AirTransportLengthEdit, 2, 1);
    clo->addWidget(new QLabel(mm, closing), 2, 2);
    clo->addWidget(label(32520, QStringLiteral("Wickler Korrektur:"), closing), 3, 0);
    clo->addWidget(DiameterCorrEdit, 3, 1);
    clo->addWidget(new QLabel(QStringLiteral("%"), closing), 3, 2);
    opt->addWidget(closing, 3, 0, 1, 3);
    opt->setRowStretch(4, 1);

    QWidget* connection = page(32521, QStringLiteral("&Anschluss"));
    auto* con = new QVBoxLayout(connection);
    PortComboBox = new QComboBox(connection);
    // The fifth entry starts empty and gets its wording from the setter below, which addresses it
    // by index 4. A further port placed before it would need that index moved.
    PortComboBox->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                            QStringLiteral("COM4"), QString()});
    t.emplace_back(55466, [this](const QString& s) { PortComboBox->setItemText(4, s); });
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(label(32524, QStringLiteral("Schnittstelle:"), connection));
    portRow->addWidget(PortComboBox);
    portRow->addStretch();
    con->addLayout(portRow);
    // The serial and the network panel share this page, and toWidgets shows one of them according
    // to f_.networkShown.
    SerialPanel = new QWidget(connection);
    auto* ser = new QHBoxLayout(SerialPanel);
    BaudComboBox = new QComboBox(SerialPanel);
    // The logic gets the position in this list and not the text, so the order of the rates is an
    // agreement with baudChosen and f_.baudIndex.
    BaudComboBox->addItems({QStringLiteral("9.600"), QStringLiteral("19.200"), QStringLiteral("38.400"),
                            QStringLiteral("57.600"), QStringLiteral("115.200")});
    ser->addWidget(label(42990, QStringLiteral("Übertragungsrate (BAUD):"), SerialPanel));
    ser->addWidget(BaudComboBox);
    ser->addStretch();
    NetworkPanel = new QWidget(connection);
    auto* net = new QHBoxLayout(NetworkPanel);
    net->addWidget(label(42994, QStringLiteral("IP - Adresse:"), NetworkPanel));
    // The number of edits follows the size of the array, and the same array is walked when the
    // address is shown and read back.
    for (size_t i = 0; i < IPAdrEdit.size(); ++i) {
        IPAdrEdit[i] = new QLineEdit(NetworkPanel);
        IPAdrEdit[i]->setMaximumWidth(50);
        net->addWidget(IPAdrEdit[i]);
    }
    net->addStretch();
    con->addWidget(SerialPanel);
    con->addWidget(NetworkPanel);
    con->addStretch();

    QWidget* wrap = page(42995, QStringLiteral("Option Wickler"));
    auto* wra = new QVBoxLayout(wrap);
    auto* positions = new QGroupBox(QStringLiteral("Spendeposition Wickler "), wrap);
    t.emplace_back(42996, [positions](const QString& s) { positions->setTitle(s); });
    auto* grids = new QHBoxLayout(positions);
    DiameterGrid1 = positionGrid(positions);
    DiameterGrid2 = positionGrid(positions);
    grids->addWidget(DiameterGrid1);
    grids->addWidget(DiameterGrid2);
    wra->addWidget(positions);

    OKButton = text(t, 178, new QPushButton(QStringLiteral("&OK"), this));
    CancelButton = text(t, 179, new QPushButton(QStringLiteral("&Abbrechen"), this));
    CalibrateButton = text(t, 32504, new QPushButton(QStringLiteral("&Drucker kalibrieren"), this));
    UpdateFirmwareButton = text(t, 32505, new QPushButton(QStringLiteral("Firmwareupdate"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CalibrateButton);
    buttons->addWidget(UpdateFirmwareButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addWidget(Pages);
    all->addLayout(buttons);

    using E = labels::MarkerHardwareEdit;
    // Ties each edit to the value that tells edited which field of f_ it belongs to, so that one
    // loop can connect them. A wrong pair would store one edit's text in another's field.
    const std::pair<QLineEdit*, E> edits[] = {
        {AirTransportPositionEdit, E::AirPosition},  {SpendPositionEdit, E::SpendPosition},
        {AirTransportLengthEdit, E::AirLength},      {CutterPositionEdit, E::CutterPosition},
        {HeadDifferenceEdit, E::HeadDifference},     {BackwardsCorrEdit, E::BackwardCorr},
        {TransportSensorCorrEdit, E::TransportCorr}, {DiameterCorrEdit, E::DiameterCorr},
        {WrapCloseStepsEdit, E::WrapClose},          {WrapOpenStepsEdit, E::WrapOpen},
        {AirIntervalEdit, E::AirInterval},           {TapeFixEdit, E::TapeFix},
    };
    // The pair's parts are copied into the lambda under their own names, so each connection keeps
    // its own edit after the loop and the array are gone.
    for (const auto& [edit, which] : edits)
        connect(edit, &QLineEdit::editingFinished, this, [this, edit = edit, which = which] {
            if (!filling_) edited(edit, which);
        });
    for (QLineEdit* ip : IPAdrEdit)
        connect(ip, &QLineEdit::editingFinished, this, [this] {
            // Hiding a panel in toWidgets can take the focus from one of these edits, and losing
            // the focus emits editingFinished. The flag keeps a half-filled window from being
            // written back into f_.
            if (filling_) return;
            // The whole address is gathered whichever part was edited, because the logic gets it
            // through f_ as one.
            for (size_t i = 0; i < IPAdrEdit.size(); ++i)
                f_.ip[i] = IPAdrEdit[i]->text();
            logic_.ipEdited(f_);
        });
    // activated comes only from a choice by the user, not from setCurrentIndex, so the refill by
    // toWidgets does not lead back here. The refill is needed because the port decides which panel
    // is visible.
    connect(PortComboBox, &QComboBox::activated, this, [this](int i) {
        logic_.portChosen(f_, i);
        toWidgets();
    });
    connect(BaudComboBox, &QComboBox::activated, this, [this](int i) { logic_.baudChosen(i); });
    // Another printer can change any of the shown values, so the whole window is filled again from
    // f_, including the list the choice was made in.
    connect(MarkerNameComboBox, &QComboBox::activated, this, [this](int i) {
        logic_.deviceChosen(f_, i);
        toWidgets();
    });
    connect(CalibrateButton, &QPushButton::clicked, this, [this] {
        // Lives on the stack and works on the same marker as this window; exec returns once it is
        // closed.
        TMarkerCalibrateDialog dialog(marker_, this);
        dialog.exec();
    });
    connect(UpdateFirmwareButton, &QPushButton::clicked, this, [this] {
        // A function set from outside takes the place of the built-in update.
        if (updateFirmware)
            updateFirmware();
        else
            labels::UpdateFirmwareFromDialog();
    });
    connect(OKButton, &QPushButton::clicked, this, &TMarkerHardwareDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TMarkerHardwareDialog::CancelButtonClick);
    // Runs after the last registration. The grids hold no items yet, so their headings are left
    // for the first toWidgets.
    ApplyLanguageTexts();
}

void TMarkerHardwareDialog::ApplyLanguageTexts() {
    labels::applyTextTable(texts_);
    // Headings of grids already filled follow a live switch too.
    if (DiameterGrid1->rowCount() && DiameterGrid1->item(0, 0)) showGridHeadings();
}

void TMarkerHardwareDialog::showGridHeadings() {
    for (QTableWidget* g : {DiameterGrid1, DiameterGrid2})
        g->setHorizontalHeaderLabels(
            {GetLanguageText(labels::kTextGridNumber), GetLanguageText(labels::kTextGridPosition)});
}

void TMarkerHardwareDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs at each show, so a window that is reused asks the logic for its values again and drops
    // texts left from before.
    FormShow();
}

void TMarkerHardwareDialog::FormShow() {
    // The factor is kept at 1 or more: one that converts to 0 becomes 1. Without a current job the
    // factor set before stays. Factor and format are both set before show, so they are in place
    // when the logic fills f_.
    if (CurrentJob) logic_.unitFactor = std::max(1, int(CurrentJob->UnitFactor));
    logic_.unitFormat = labels::jobNumberFormat();
    logic_.show(f_);
    toWidgets();
}

void TMarkerHardwareDialog::toWidgets() {
    // Stays set until the last widget is filled; the handlers of the edits return at once
    // meanwhile. A return added in between would leave the edits cut off from f_.
    filling_ = true;
    // The list is rebuilt before the index is set, because clear drops the current selection and
    // f_.device refers to the new names.
    MarkerNameComboBox->clear();
    MarkerNameComboBox->addItems(f_.names);
    MarkerNameComboBox->setCurrentIndex(f_.device);
    PortComboBox->setCurrentIndex(f_.port);
    NetworkPanel->setVisible(f_.networkShown);
    SerialPanel->setVisible(!f_.networkShown);
    for (size_t i = 0; i < IPAdrEdit.size(); ++i)
        IPAdrEdit[i]->setText(f_.ip[i]);
    BaudComboBox->setCurrentIndex(f_.baudIndex);
    AirTransportPositionEdit->setText(f_.airPosition);
    AirTransportLengthEdit->setText(f_.airLength);
    SpendPositionEdit->setText(f_.spendPosition);
    CutterPositionEdit->setText(f_.cutterPosition);
    HeadDifferenceEdit->setText(f_.headDifference);
    BackwardsCorrEdit->setText(f_.backwardCorr);
    TransportSensorCorrEdit->setText(f_.transportCorr);
    DiameterCorrEdit->setText(f_.diameterCorr);
    WrapCloseStepsEdit->setText(f_.wrapClose);
    WrapOpenStepsEdit->setText(f_.wrapOpen);
    AirIntervalEdit->setText(f_.airInterval);
    TapeFixEdit->setText(f_.tapeFix);
    // The headings are looked up here, as the grids are filled.
    showGridHeadings();
    // The left grid shows positions 1 to 14 and the right one 15 to 28. For r = 3 the left row
    // reads 4 with wrapPositions[3], the right one 18 with wrapPositions[17]. setItem takes
    // ownership of the new item and deletes the one it replaces, so refilling does not pile up
    // items.
    for (int r = 0; r < 14; ++r) {
        DiameterGrid1->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        DiameterGrid1->setItem(r, 1, new QTableWidgetItem(f_.wrapPositions[size_t(r)]));
        DiameterGrid2->setItem(r, 0, new QTableWidgetItem(QString::number(r + 15)));
        DiameterGrid2->setItem(r, 1, new QTableWidgetItem(f_.wrapPositions[size_t(r + 14)]));
    }
    filling_ = false;
}

void TMarkerHardwareDialog::edited(QLineEdit* edit, labels::MarkerHardwareEdit which) {
    using E = labels::MarkerHardwareEdit;
    const QString value = edit->text();
    // A new field needs a case here as well as a pair in the constructor's table and a line in
    // toWidgets; without the case its text would never reach f_.
    switch (which) {
    case E::AirPosition:
        f_.airPosition = value;
        break;
    case E::AirLength:
        f_.airLength = value;
        break;
    case E::SpendPosition:
        f_.spendPosition = value;
        break;
    case E::CutterPosition:
        f_.cutterPosition = value;
        break;
    case E::HeadDifference:
        f_.headDifference = value;
        break;
    case E::BackwardCorr:
        f_.backwardCorr = value;
        break;
    case E::TransportCorr:
        f_.transportCorr = value;
        break;
    case E::DiameterCorr:
        f_.diameterCorr = value;
        break;
    case E::WrapClose:
        f_.wrapClose = value;
        break;
    case E::WrapOpen:
        f_.wrapOpen = value;
        break;
    case E::AirInterval:
        f_.airInterval = value;
        break;
    case E::TapeFix:
        f_.tapeFix = value;
        break;
    }
    // The text is stored before the check, since the logic reads it from f_. When it is refused,
    // f_ and the edit both still hold the typed text and the user is sent back to the edit to
    // correct it.
    if (!logic_.edited(f_, which)) badNumber(edit);
}

void TMarkerHardwareDialog::badNumber(QWidget* focus) {
    platform::showMessage(GetLanguageText(kTextBadNumber), QString(), platform::PromptIcon::Error);
    // The focus moves only after the message call, so the message cannot take it away again. A
    // null focus leaves it where it is.
    if (focus) focus->setFocus();
}

void TMarkerHardwareDialog::OKButtonClick() {
    for (int r = 0; r < 14; ++r) {
        // Edits in the grids are not connected to anything, so their texts are collected here,
        // before the logic checks them. A cell without an item counts as empty.
        const QTableWidgetItem* a = DiameterGrid1->item(r, 1);
        const QTableWidgetItem* b = DiameterGrid2->item(r, 1);
        f_.wrapPositions[size_t(r)] = a ? a->text() : QString();
        f_.wrapPositions[size_t(r + 14)] = b ? b->text() : QString();
    }
    // A negative answer means everything was accepted. Otherwise it is the index of the refused
    // wrap position, and the window stays open.
    const int bad = logic_.ok(f_);
    if (bad >= 0) {
        // The reverse of the split above: index 17 is in the right grid, row 17 % 14 = 3, which is
        // the row numbered 18.
        QTableWidget* grid = bad < 14 ? DiameterGrid1 : DiameterGrid2;
        grid->setCurrentCell(bad % 14, 1);
        badNumber(grid);
        return;
    }
    accept();
}

void TMarkerHardwareDialog::CancelButtonClick() {
    platform::dropFocusedEdit(this);
    logic_.cancel();
    // The base class is named on purpose: a plain reject() would call the override below, which
    // leads back here without end.
    QDialog::reject();
}

void TMarkerHardwareDialog::reject() {
    // Escape and the window frame's close button arrive here through QDialog, so they cancel in
    // the logic just as the Cancel button does.
    CancelButtonClick();
}

TMarkerCalibrateDialog::TMarkerCalibrateDialog(TMarker& marker, QWidget* parent)
    : QDialog(parent), logic_(marker) {
    texts_.add(language::caption(55450, this));
    HeadDifferenceRadio = texts_.text(55451, new QRadioButton(this));
    CutterPositionRadio = texts_.text(55452, new QRadioButton(this));
    auto* grid = new QGridLayout;
    // Row 0 belongs to the head distance and row 1 to the cutter position. update compares these
    // row numbers with logic_.position(), so the order of the rows matters.
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(i == 0 ? HeadDifferenceRadio : CutterPositionRadio, i, 0);
        MinusButton[size_t(i)] = new QPushButton(QStringLiteral("-"), this);
        PlusButton[size_t(i)] = new QPushButton(QStringLiteral("+"), this);
        ConfirmButton[size_t(i)] = texts_.text(178, new QPushButton(this)); // bound to nothing
        grid->addWidget(MinusButton[size_t(i)], i, 1);
        grid->addWidget(PlusButton[size_t(i)], i, 2);
        grid->addWidget(ConfirmButton[size_t(i)], i, 3);
        // The handlers carry no row number: only the chosen row's buttons are visible, and the
        // logic knows which value is chosen.
        connect(MinusButton[size_t(i)], &QPushButton::clicked, this, [this] {
            logic_.minus();
            update();
        });
        connect(PlusButton[size_t(i)], &QPushButton::clicked, this, [this] {
            logic_.plus();
            update();
        });
    }
    CurrentLabel = new QLabel(this);
    StartLabel = new QLabel(this);
    auto* memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    // Needs a setter of its own because the text goes in through setPlainText.
    texts_.add({55453, [memo](const QString& s) { memo->setPlainText(s); }});
    memo->setMaximumHeight(70);
    auto* test = texts_.text(55454, new QPushButton(this));
    auto* ok = texts_.text(178, new QPushButton(this));
    auto* cancel = texts_.text(179, new QPushButton(this));
    // These two texts go into strings and not straight into the labels, because update puts a
    // number behind each of them.
    texts_.add(language::field(55455, &currentText_));
    texts_.add(language::field(55456, &startText_));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(CurrentLabel);
    all->addWidget(StartLabel);
    all->addWidget(memo);
    all->addLayout(buttons);
    // Choosing goes through the logic first; update then moves the row of buttons to the new
    // choice.
    connect(HeadDifferenceRadio, &QRadioButton::clicked, this, [this] {
        logic_.choose(labels::MarkerCalibrateLogic::HeadDifference);
        update();
    });
    connect(CutterPositionRadio, &QRadioButton::clicked, this, [this] {
        logic_.choose(labels::MarkerCalibrateLogic::CutterPosition);
        update();
    });
    connect(test, &QPushButton::clicked, this, [this] { logic_.testPrint(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // The logic is told before the window closes with an accepted result.
        logic_.ok();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must run before ApplyLanguageTexts, whose update already reads the position and the numbers
    // from the logic.
    logic_.show();
    // setChecked does not emit clicked, so this marks the radio button without calling choose. The
    // row that appears follows the position the logic has after show.
    HeadDifferenceRadio->setChecked(true);
    ApplyLanguageTexts();
}

void TMarkerCalibrateDialog::ApplyLanguageTexts() {
    texts_.apply();
    // The labels are composed from the stored texts, so a new language reaches them only through
    // another update.
    update();
}

// Hides QWidget::update inside this class; a call for a plain repaint has to name the base class.
// It reads everything from the logic, so it can be called after any change.
void TMarkerCalibrateDialog::update() {
    const int chosen = logic_.position();
    for (int i = 0; i < 2; ++i) {
        const bool on = i == chosen;
        // Hides the other row's buttons and disables them too, so that one value at a time can be
        // stepped.
        for (QPushButton* b : {MinusButton[size_t(i)], PlusButton[size_t(i)], ConfirmButton[size_t(i)]}) {
            b->setVisible(on);
            b->setEnabled(on);
        }
    }
    // The number follows the text without a separator, so any space between them has to be part of
    // the translated text.
    CurrentLabel->setText(currentText_ + QString::number(logic_.current()));
    StartLabel->setText(startText_ + QString::number(logic_.start()));
}

TMarkerPrintSettingsDialog::TMarkerPrintSettingsDialog(QWidget* parent) : QDialog(parent) {
    texts_.add(language::caption(55460, this));
    auto* group = texts_.title(55461, new QGroupBox(this));
    auto* row = new QHBoxLayout(group);
    row->addWidget(texts_.text(31035, new QLabel(group)));
    row->addWidget(texts_.text(labels::kTextLeftSide, new QLabel(group)));
    for (int k = 0; k < 2; ++k) {
        auto* box = new QComboBox(group);
        // Makes 21 entries from -10 to 10, so the index of a value is the value plus 10.
        for (int v = -10; v <= 10; ++v)
            box->addItem(QString::number(v));
        // Index 10 is the entry 0, the middle of the range.
        box->setCurrentIndex(10);
        // Only the first box can be changed; the second stays at 0.
        box->setEnabled(k == 0);
        row->addWidget(box);
        if (k == 0) row->addWidget(new QPushButton(QStringLiteral("="), group)); // does nothing
    }
    row->addWidget(texts_.text(labels::kTextRightSide, new QLabel(group)));
    auto* ok = texts_.text(178, new QPushButton(this));
    auto* cancel = texts_.text(179, new QPushButton(this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(group);
    all->addLayout(buttons);
    // OK and Cancel differ only in the dialog's result; neither handler reads the boxes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TMarkerPrintSettingsDialog::ApplyLanguageTexts() {
    texts_.apply();
}

namespace labels {

namespace {
QPointer<TMarkerHardwareDialog>& hardwareDialog() {
    // One pointer shared by the functions below. It turns null when the window is destroyed with
    // its parent, so none of them meets a dangling one.
    static QPointer<TMarkerHardwareDialog> dialog;
    return dialog;
}
} // namespace

void showMarkerHardware(QWidget* parent) {
    if (!MarkerDevice) return;
    QPointer<TMarkerHardwareDialog>& dialog = hardwareDialog();
    // The window keeps a reference to this very object. Before MarkerDevice is deleted or
    // replaced, forgetMarkerDialogs has to be called, or a reused window would go on working with
    // the old one.
    if (!dialog) dialog = new TMarkerHardwareDialog(*MarkerDevice, parent);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void applyMarkerDialogsLanguage() {
    // A window not created yet needs nothing, as its constructor applies the current language.
    if (TMarkerHardwareDialog* d = hardwareDialog()) d->ApplyLanguageTexts();
}

void forgetMarkerDialogs() {
    // Deleting a null pointer does nothing, so this may be called when no window was ever opened.
    // The next showMarkerHardware builds a new window on the MarkerDevice of that moment.
    delete hardwareDialog().data();
    hardwareDialog() = nullptr;
}

} // namespace labels
