/*
 * Builds the modal dialog that edits a marker's settings and draws a scaled picture of it. The
 * record f_ sits between the widgets and logic_: showing the dialog lets the logic fill f_ and
 * toWidgets display it, and a connected change runs fromWidgets, one logic step, then toWidgets.
 * The flag filling_ breaks the loop that programmatic widget changes would otherwise start, and
 * closing_ keeps a cancel from running twice. Captions come from a table of text ids and setters
 * that is filled while the controls are made and replayed on a language change. The preview reads
 * the marker directly, so it shows what the logic has put there and not what is merely typed.
 */
#include "production/MarkerSetupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "core/Rounding.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "production/MarkerHardwareDialog.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"

// The form's (text id, target) table, filled while the controls are made.
struct TMarkerSetupDialog::Texts {
    // Each setter holds a raw pointer to its widget, so the table must not be replayed after a
    // control has been deleted. One id may occur in several rows, as the left and right captions
    // do.
    std::vector<std::pair<uint32_t, std::function<void(const QString&)>>> table;
    // Returns the widget it was given so that a registration can wrap the new expression. The
    // design text passed to the constructor is overwritten when the table is replayed.
    template <typename W> W* text(uint32_t id, W* w) {
        table.emplace_back(id, [w](const QString& t) { w->setText(t); });
        return w;
    }
    // Group boxes need their own variant because they have setTitle and no setText.
    template <typename W> W* title(uint32_t id, W* w) {
        table.emplace_back(id, [w](const QString& t) { w->setTitle(t); });
        return w;
    }
    // Used where the widget's own text is not a caption: number edits, whose text is user input,
    // and tool buttons that show only an icon.
    template <typename W> W* hint(uint32_t id, W* w) {
        table.emplace_back(id, [w](const QString& t) { w->setToolTip(t); });
        return w;
    }
};

namespace {

// A paint box that draws the marker preview.
class PreviewBox : public QWidget {
  public:
    // Keeps references, not copies. The picture is the dialog's Preview member, so assigning it
    // after construction still reaches the next paint. At the minimum size of 160 x 240, the 40
    // pixels of margin in drawMarkerPreview leave 120 x 200 for the marker.
    PreviewBox(TMarker& marker, const QImage& picture, QWidget* parent)
        : QWidget(parent), marker_(marker), picture_(picture) {
        setMinimumSize(160, 240);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        labels::drawMarkerPreview(p, size(), marker_, picture_);
    }

  private:
    TMarker& marker_;
    const QImage& picture_;
};

QIcon signIcon(const QString& sign) {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so it must be cleared before the sign is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    // The painter has to let go of the pixmap before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

QLineEdit* smallEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaximumWidth(90);
    return e;
}

} // namespace

// The label starts as a child of the dialog, and adding it to a page's layout moves it under that
// page. Its design text lasts only until the table is replayed.
QLabel* TMarkerSetupDialog::label(uint32_t id, const QString& design) {
    return texts_->text(id, new QLabel(design, this));
}

// The order matters: controls first, then the connections that use them, then the texts, which
// need the complete table. No marker values are loaded here; that waits for FormShow. The marker
// is held by reference and must outlive the dialog.
TMarkerSetupDialog::TMarkerSetupDialog(TMarker& marker, QWidget* parent)
    : QDialog(parent), marker_(marker), logic_(marker), texts_(std::make_unique<Texts>()) {
    Texts& t = *texts_;
    setModal(true);
    t.table.emplace_back(labels::kTextMarkerSetupCaption, [this](const QString& s) { setWindowTitle(s); });
    Pages = new QTabWidget(this);
    // A tab's caption belongs to the tab widget and not to the page, so the setter remembers the
    // index. Inserting, removing or moving tabs later would send captions to the wrong tab.
    auto page = [&](uint32_t id, const QString& design) {
        auto* w = new QWidget(Pages);
        const int index = Pages->addTab(w, design);
        t.table.emplace_back(id, [this, index](const QString& s) { Pages->setTabText(index, s); });
        return w;
    };

    // Definition
    QWidget* definition = page(31000, QStringLiteral("Definition"));
    auto* def = new QGridLayout(definition);
    DiameterComboBox = new QComboBox(definition);
    // Entry i stands for i + 3 mm, so index 0 is 3 mm and index 27 is 30 mm. The logic receives
    // the index and not the millimetres, so a new start value here has to be matched there.
    for (int mm = 3; mm <= 30; ++mm)
        DiameterComboBox->addItem(QStringLiteral("%1 mm").arg(mm));
    def->addWidget(label(31004, QStringLiteral("Kabeldurchmesser:")), 0, 0);
    def->addWidget(DiameterComboBox, 0, 1, 1, 2);
    def->addWidget(label(31005, QStringLiteral("Faktor Ummantelung:")), 1, 0);
    coverGroup_ = new QButtonGroup(this);
    auto* covers = new QHBoxLayout;
    const char* coverTexts[] = {"keine", "1 x", "1.5 x", "2 x"};
    // Button i takes text id 31006 + i, that is 31006 to 31009, and the same i as its group id.
    // That group id is what idClicked later hands to coverChosen.
    for (int i = 0; i < 4; ++i) {
        CoverRB[i] =
            t.text(31006 + uint32_t(i), new QRadioButton(QString::fromUtf8(coverTexts[i]), definition));
        coverGroup_->addButton(CoverRB[i], i);
        covers->addWidget(CoverRB[i]);
    }
    def->addLayout(covers, 1, 1, 1, 2);
    // Takes the member pointers by reference so that one call creates both the slider and its
    // edit. The range is set before any signal is connected, so it triggers no logic step.
    auto track = [&](QSlider*& s, QLineEdit*& e) {
        s = new QSlider(Qt::Horizontal, definition);
        s->setRange(0, 1000);
        s->setTickInterval(100);
        s->setTickPosition(QSlider::TicksBelow);
        e = smallEdit(definition);
    };
    track(ExtraCoverLengthFactorTrackBar, ExtraCoverLengthFactorEdit);
    track(PrinterOffSetTrackBar, PrinterOffSetEdit);
    def->addWidget(label(31010, QStringLiteral("Überlappung:")), 2, 0);
    def->addWidget(ExtraCoverLengthFactorTrackBar, 2, 1);
    def->addWidget(ExtraCoverLengthFactorEdit, 2, 2);
    def->addWidget(label(31011, QStringLiteral("Druckeroffset:")), 3, 0);
    def->addWidget(PrinterOffSetTrackBar, 3, 1);
    def->addWidget(PrinterOffSetEdit, 3, 2);
    // These four labels hold computed values and have no text id; toWidgets fills them from f_.
    CompleteLengthLabel = new QLabel(definition);
    CoverLengthLabel = new QLabel(definition);
    ExtraCoverLengthLabel = new QLabel(definition);
    PrinterOffSetLabel = new QLabel(definition);
    def->addWidget(label(31012, QStringLiteral("Gesamte Markiererlänge:")), 4, 0);
    def->addWidget(CompleteLengthLabel, 4, 1);
    def->addWidget(label(31013, QStringLiteral("... davon Ummantelung:")), 5, 0);
    def->addWidget(CoverLengthLabel, 5, 1);
    def->addWidget(label(31014, QStringLiteral("... davon Überlappung:")), 6, 0);
    def->addWidget(ExtraCoverLengthLabel, 6, 1);
    def->addWidget(label(31015, QStringLiteral("... davon Druckeroffset:")), 7, 0);
    def->addWidget(PrinterOffSetLabel, 7, 1);
    def->setRowStretch(8, 1);

    // Options
    QWidget* options = page(31001, QStringLiteral("Optionen"));
    auto* opt = new QGridLayout(options);
    NoOfTextCopiesEdit = t.hint(31042, smallEdit(options));
    MaxCopiesLabel = new QLabel(options);
    opt->addWidget(label(31016, QStringLiteral("Anzahl Textkopien:")), 0, 0);
    opt->addWidget(NoOfTextCopiesEdit, 0, 1);
    opt->addWidget(MaxCopiesLabel, 0, 2);
    VariableLabelLengthCheckBox =
        t.text(31017, new QCheckBox(QStringLiteral("Variable Etikettenlänge"), options));
    UseRotateMarkerCheckBox = t.text(31018, new QCheckBox(QStringLiteral("Ausgabe drehen (180°)"), options));
    UseTLColAsDiameterCheckBox =
        t.text(31020, new QCheckBox(QStringLiteral("Kabeldurchmesser aus Tabelle übernehmen:"), options));
    DiameterColEdit = t.hint(31041, smallEdit(options));
    opt->addWidget(VariableLabelLengthCheckBox, 1, 0, 1, 3);
    opt->addWidget(UseRotateMarkerCheckBox, 2, 0, 1, 3);
    opt->addWidget(UseTLColAsDiameterCheckBox, 3, 0, 1, 2);
    opt->addWidget(DiameterColEdit, 3, 2);
    opt->setRowStretch(4, 1);

    // Printer mode
    QWidget* modes = page(31002, QStringLiteral("Druckermode"));
    auto* mod = new QVBoxLayout(modes);
    PrinterModeRadioGroup = t.title(31023, new QGroupBox(QStringLiteral("Druckermode"), modes));
    auto* modeBox = new QVBoxLayout(PrinterModeRadioGroup);
    modeGroup_ = new QButtonGroup(this);
    const char* modeTexts[] = {"Fortlaufender Druck (Rolle auf Rolle)", "Etiketten/Kabelmarkierer Spenden",
                               "Etiketten Wickeln"};
    // Text ids run from 31024 to 31026, and the group id i is the mode number passed to modeChosen
    // and compared with f_.mode.
    for (int i = 0; i < 3; ++i) {
        // The choice is rebuilt from its three texts.
        ModeButtons[i] = t.text(31024 + uint32_t(i),
                                new QRadioButton(QString::fromUtf8(modeTexts[i]), PrinterModeRadioGroup));
        modeGroup_->addButton(ModeButtons[i], i);
        modeBox->addWidget(ModeButtons[i]);
    }
    mod->addWidget(PrinterModeRadioGroup);
    CutLabelCheck = t.text(31021, new QCheckBox(QStringLiteral("Schneiden"), modes));
    ExtendedSpendpositionCheck =
        t.text(31022, new QCheckBox(QStringLiteral("Erweiterte Spendeposition:"), modes));
    ExtendedMeasureEdit = smallEdit(modes);
    UseDiameterControlCheckBox =
        t.text(31027, new QCheckBox(QStringLiteral("&Durchmessererkennung verwenden"), modes));
    UseQuickStartCheckBox =
        t.text(31028, new QCheckBox(QStringLiteral("Automatischer Start bei Kabel in Position"), modes));
    UseLabelPreviewCheck = t.text(31029, new QCheckBox(QStringLiteral("Etikettenvorschau"), modes));
    UseDelayStopAtSpendCheckBox = t.text(
        31030, new QCheckBox(QStringLiteral("Etikettenabnahme mit automatischer Verzögerung:"), modes));
    SpendDelayEdit = smallEdit(modes);
    UseDiameterControlResultCheckBox =
        t.text(31031, new QCheckBox(QStringLiteral("Durchmesserabweichungen automatisch übernehmen"), modes));
    UseRotatePreviewCheckBox = t.text(31032, new QCheckBox(QStringLiteral("Vorschau um 180° drehen"), modes));
    // The unit is a plain label outside the text table, so "mm" and "sec" stay the same in every
    // language.
    auto row = [&](QWidget* a, QWidget* b, const QString& unit) {
        auto* h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b);
        h->addWidget(new QLabel(unit, modes));
        h->addStretch();
        mod->addLayout(h);
    };
    mod->addWidget(CutLabelCheck);
    row(ExtendedSpendpositionCheck, ExtendedMeasureEdit, QStringLiteral("mm"));
    mod->addWidget(UseDiameterControlCheckBox);
    mod->addWidget(UseQuickStartCheckBox);
    mod->addWidget(UseLabelPreviewCheck);
    row(UseDelayStopAtSpendCheckBox, SpendDelayEdit, QStringLiteral("sec"));
    mod->addWidget(UseDiameterControlResultCheckBox);
    mod->addWidget(UseRotatePreviewCheckBox);
    mod->addStretch();

    // Print parameters
    QWidget* params = page(31003, QStringLiteral("Druckparameter"));
    auto* par = new QGridLayout(params);
    SpeedComboBox = new QComboBox(params);
    // Entry i is 75 + 25 * i, so the eight entries run from 75 to 250 mm/sec. Only the index is
    // kept in f_.speedIndex.
    for (int i = 0; i < 8; ++i)
        SpeedComboBox->addItem(QStringLiteral("%1 mm/sec").arg(75 + 25 * i));
    par->addWidget(label(31033, QStringLiteral("Druckgeschwindigkeit:")), 0, 0);
    par->addWidget(SpeedComboBox, 0, 1, 1, 4);
    par->addWidget(label(31034, QStringLiteral("Drucktemperatur:")), 1, 0);
    // The four heat boxes lie in one flat array at side * 2 + k, with k = 0 for left and 1 for
    // right. The right box of the second side is therefore index 3. toWidgets, fromWidgets and the
    // connections rely on this layout.
    for (int side = 0; side < 2; ++side) {
        const int r = 2 + side;
        par->addWidget(
            label(31035 + uint32_t(side), side == 0 ? QStringLiteral("weiß:") : QStringLiteral("schwarz:")),
            r, 0);
        for (int k = 0; k < 2; ++k) {
            auto* box = new QComboBox(params);
            // Index and value differ by ten: index 0 is -10, index 10 is 0 and index 20 is +10.
            // f_.heat holds the index.
            for (int v = -10; v <= 10; ++v)
                box->addItem(QString::number(v));
            TemperatureComboBox[side * 2 + k] = box;
            SideLabels[side][k] =
                t.text(k == 0 ? labels::kTextLeftSide : labels::kTextRightSide, new QLabel(params));
        }
        LinkEnableButton[side] = t.hint(31039, new QToolButton(params));
        LinkDisableButton[side] = t.hint(31040, new QToolButton(params));
        // Drawn signs, not words.
        LinkEnableButton[side]->setIcon(signIcon(QStringLiteral("=")));
        LinkDisableButton[side]->setIcon(signIcon(QStringLiteral("≠")));
        // A button group is exclusive by default, so checking one of the two signs releases the
        // other.
        auto* pair = new QButtonGroup(this);
        for (QToolButton* b : {LinkEnableButton[side], LinkDisableButton[side]}) {
            b->setCheckable(true);
            pair->addButton(b);
        }
        par->addWidget(SideLabels[side][0], r, 1);
        par->addWidget(TemperatureComboBox[side * 2], r, 2);
        par->addWidget(LinkEnableButton[side], r, 3);
        par->addWidget(LinkDisableButton[side], r, 4);
        par->addWidget(SideLabels[side][1], r, 5);
        par->addWidget(TemperatureComboBox[side * 2 + 1], r, 6);
    }
    par->setRowStretch(4, 1);

    PreviewGroup = t.title(31037, new QGroupBox(QStringLiteral("Markiervorschau"), this));
    auto* pv = new QVBoxLayout(PreviewGroup);
    PrevPaintBox = new PreviewBox(marker_, Preview, PreviewGroup);
    pv->addWidget(PrevPaintBox);

    OKButton = t.text(178, new QPushButton(QStringLiteral("&OK"), this));
    CancelButton = t.text(179, new QPushButton(QStringLiteral("&Abbrechen"), this));
    PrintSettingsButton = t.text(31038, new QPushButton(QStringLiteral("&Druckparameter"), this));
    OKButton->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(Pages, 3);
    top->addWidget(PreviewGroup, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PrintSettingsButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    // Immediate changes.
    auto changed = [this](auto step) {
        // Wraps a logic step as a slot. The widgets are read first so that text typed elsewhere is
        // not lost when toWidgets rewrites the whole form. While toWidgets is itself writing, the
        // slot returns at once, or half-written widgets would be read back into f_. The arguments
        // of the signal are passed on to the step, so the step's parameters must match them.
        return [this, step](auto... args) {
            if (filling_) return;
            fromWidgets();
            step(args...);
            toWidgets();
        };
    };
    // The signal activated comes only from a user's choice, not from setCurrentIndex, so
    // refreshing the form does not choose a diameter again.
    connect(DiameterComboBox, &QComboBox::activated, this,
            changed([this](int i) { logic_.diameterChosen(f_, i); }));
    connect(coverGroup_, &QButtonGroup::idClicked, this,
            changed([this](int i) { logic_.coverChosen(f_, i); }));
    // Unlike the click signals, valueChanged is also emitted when toWidgets calls setValue. This
    // is the case that filling_ has to stop.
    connect(PrinterOffSetTrackBar, &QSlider::valueChanged, this,
            changed([this](int v) { logic_.offsetTrackMoved(f_, v); }));
    connect(ExtraCoverLengthFactorTrackBar, &QSlider::valueChanged, this,
            changed([this](int v) { logic_.extraTrackMoved(f_, v); }));
    // Runs when the edit loses focus or Return is pressed, not on each keystroke. After a rejected
    // number toWidgets still runs, so the edit then shows whatever f_.offsetEdit holds.
    connect(PrinterOffSetEdit, &QLineEdit::editingFinished, this, changed([this] {
                if (!logic_.offsetEdited(f_)) badNumber(PrinterOffSetEdit);
            }));
    connect(ExtraCoverLengthFactorEdit, &QLineEdit::editingFinished, this, changed([this] {
                if (!logic_.extraEdited(f_)) badNumber(ExtraCoverLengthFactorEdit);
            }));
    connect(NoOfTextCopiesEdit, &QLineEdit::editingFinished, this, changed([this] {
                if (!logic_.copiesEdited(f_)) badNumber(NoOfTextCopiesEdit);
            }));
    // Uses clicked rather than toggled because setChecked in toWidgets would emit toggled.
    connect(VariableLabelLengthCheckBox, &QCheckBox::clicked, this,
            changed([this](bool on) { logic_.variableLengthChanged(f_, on); }));
    connect(UseTLColAsDiameterCheckBox, &QCheckBox::clicked, this,
            changed([this](bool on) { logic_.useColumnChanged(f_, on); }));
    connect(UseRotateMarkerCheckBox, &QCheckBox::clicked, this,
            changed([this](bool on) { logic_.rotateMarkerChanged(f_, on); }));
    connect(modeGroup_, &QButtonGroup::idClicked, this, changed([this](int i) { logic_.modeChosen(f_, i); }));
    for (int side = 0; side < 2; ++side) {
        // Only the left box has a step of its own. A choice in the right box is picked up by the
        // next fromWidgets.
        connect(TemperatureComboBox[side * 2], &QComboBox::activated, this,
                changed([this, side](int i) { logic_.heatLeftChanged(f_, side, i); }));
        // The button's checked state is passed along but ignored; which button was clicked already
        // tells whether to link.
        connect(LinkEnableButton[side], &QToolButton::clicked, this,
                changed([this, side](bool) { logic_.linkChanged(f_, side, true); }));
        connect(LinkDisableButton[side], &QToolButton::clicked, this,
                changed([this, side](bool) { logic_.linkChanged(f_, side, false); }));
    }
    connect(PrintSettingsButton, &QPushButton::clicked, this, [this] {
        TMarkerPrintSettingsDialog dialog(this);
        dialog.exec();
    });
    connect(OKButton, &QPushButton::clicked, this, &TMarkerSetupDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TMarkerSetupDialog::CancelButtonClick);
    // CancelButtonClick has already cancelled the logic and set closing_ by the time this signal
    // arrives, so the test prevents a second cancel.
    connect(this, &QDialog::rejected, this, [this] {
        // Escape and the window's close button cancel as Cancel does.
        if (!closing_) logic_.cancel();
    });
    ApplyLanguageTexts();
}

// Defined here because destroying the unique_ptr needs the complete Texts type, which only this
// source file has.
TMarkerSetupDialog::~TMarkerSetupDialog() = default;

// Replays every setter. The copies text goes to the logic instead of a label, because the label
// shows the finished string f_.maxCopies.
void TMarkerSetupDialog::ApplyLanguageTexts() {
    for (const auto& [id, store] : texts_->table)
        store(GetLanguageText(id));
    logic_.maxCopiesText = GetLanguageText(labels::kTextMaxCopies);
    // In the constructor the dialog is still hidden and f_ has not been loaded, so writing it to
    // the widgets would show nothing useful; FormShow does that later.
    if (isVisible()) toWidgets();
}

void TMarkerSetupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Resets closing_ so that an earlier close does not suppress a later cancel. The number format and
// the copies text are set before show() fills f_, so they are in place when it runs.
void TMarkerSetupDialog::FormShow() {
    closing_ = false;
    logic_.unitFormat = labels::jobNumberFormat();
    logic_.maxCopiesText = GetLanguageText(labels::kTextMaxCopies);
    logic_.show(f_);
    toWidgets();
}

// Writes all of f_ to the form. Everything has to stay between the two assignments of filling_,
// because setting the sliders emits signals.
void TMarkerSetupDialog::toWidgets() {
    filling_ = true;
    DiameterComboBox->setCurrentIndex(f_.diameterIndex);
    // An exclusive group refuses to uncheck its checked button. Switching that off lets an index
    // outside 0 to 3 leave all four buttons empty instead of keeping the old choice.
    coverGroup_->setExclusive(false);
    for (int i = 0; i < 4; ++i)
        CoverRB[i]->setChecked(i == f_.coverIndex);
    coverGroup_->setExclusive(true);
    PrinterOffSetTrackBar->setValue(f_.offsetTrack);
    PrinterOffSetEdit->setText(f_.offsetEdit);
    ExtraCoverLengthFactorTrackBar->setValue(f_.extraTrack);
    ExtraCoverLengthFactorEdit->setText(f_.extraEdit);
    UseTLColAsDiameterCheckBox->setChecked(f_.useColumn);
    DiameterColEdit->setText(f_.columnEdit);
    DiameterColEdit->setEnabled(f_.columnEnabled);
    UseRotateMarkerCheckBox->setChecked(f_.rotateMarker);
    UseRotatePreviewCheckBox->setChecked(f_.rotatePreview);
    VariableLabelLengthCheckBox->setChecked(f_.variableLength);
    NoOfTextCopiesEdit->setText(f_.copiesEdit);
    // A mode outside the range picks the nearest button instead of reading past the array: -1
    // gives 0 and 5 gives 2. The group clears the other buttons.
    ModeButtons[std::clamp(f_.mode, 0, 2)]->setChecked(true);
    // The enabled flag travels only in this direction; fromWidgets reads back the check mark
    // alone.
    auto check = [](QCheckBox* box, const labels::CheckState& s) {
        box->setChecked(s.checked);
        box->setEnabled(s.enabled);
    };
    check(CutLabelCheck, f_.cut);
    check(ExtendedSpendpositionCheck, f_.extended);
    check(UseDiameterControlCheckBox, f_.diameterControl);
    check(UseQuickStartCheckBox, f_.quickStart);
    check(UseDelayStopAtSpendCheckBox, f_.delayStop);
    ExtendedMeasureEdit->setEnabled(f_.extendedEditEnabled);
    SpendDelayEdit->setEnabled(f_.spendDelayEditEnabled);
    UseDiameterControlResultCheckBox->setEnabled(f_.diameterResultEnabled);
    ExtendedMeasureEdit->setText(f_.extendedEdit);
    SpendDelayEdit->setText(f_.spendDelayEdit);
    UseLabelPreviewCheck->setChecked(f_.labelPreview);
    SpeedComboBox->setCurrentIndex(f_.speedIndex);
    for (int i = 0; i < 4; ++i)
        TemperatureComboBox[i]->setCurrentIndex(f_.heat[size_t(i)]);
    for (int side = 0; side < 2; ++side) {
        // With the sides linked, the right box stays visible but locked, and both side captions
        // disappear because the left box then stands alone.
        const bool linked = f_.linked[size_t(side)];
        LinkEnableButton[side]->setChecked(linked);
        LinkDisableButton[side]->setChecked(!linked);
        TemperatureComboBox[side * 2 + 1]->setEnabled(!linked);
        SideLabels[side][0]->setVisible(!linked);
        SideLabels[side][1]->setVisible(!linked);
    }
    CompleteLengthLabel->setText(f_.completeLength);
    CoverLengthLabel->setText(f_.coverLength);
    ExtraCoverLengthLabel->setText(f_.extraLength);
    PrinterOffSetLabel->setText(f_.offsetLength);
    MaxCopiesLabel->setText(f_.maxCopies);
    // Only schedules a repaint; the marker is read later, when the paint event arrives.
    PrevPaintBox->update();
    filling_ = false;
}

// Reads only what has no complete path of its own. Diameter, cover, sliders, mode, link, variable
// length, column use and marker rotation are left out because their new values reach the logic as
// step arguments. A new control without a step must be added here, or its input is lost at the
// next toWidgets.
void TMarkerSetupDialog::fromWidgets() {
    f_.offsetEdit = PrinterOffSetEdit->text();
    f_.extraEdit = ExtraCoverLengthFactorEdit->text();
    f_.copiesEdit = NoOfTextCopiesEdit->text();
    f_.columnEdit = DiameterColEdit->text();
    f_.rotatePreview = UseRotatePreviewCheckBox->isChecked();
    f_.cut.checked = CutLabelCheck->isChecked();
    f_.extended.checked = ExtendedSpendpositionCheck->isChecked();
    f_.diameterControl.checked = UseDiameterControlCheckBox->isChecked();
    f_.quickStart.checked = UseQuickStartCheckBox->isChecked();
    f_.delayStop.checked = UseDelayStopAtSpendCheckBox->isChecked();
    f_.labelPreview = UseLabelPreviewCheck->isChecked();
    f_.extendedEdit = ExtendedMeasureEdit->text();
    f_.spendDelayEdit = SpendDelayEdit->text();
    f_.speedIndex = SpeedComboBox->currentIndex();
    for (int i = 0; i < 4; ++i)
        f_.heat[size_t(i)] = TemperatureComboBox[i]->currentIndex();
}

// A null edit is allowed and gives the message alone. The focus is set after the message so that
// the user lands in the field to correct.
void TMarkerSetupDialog::badNumber(QLineEdit* edit) {
    platform::showMessage(GetLanguageText(labels::kTextBadNumber), QString(), platform::PromptIcon::Error);
    if (edit) edit->setFocus();
}

// Maps the field reported by ok() to its edit. None gives null, which badNumber accepts. A new
// field value needs its own case here, or the focus will not move to its edit.
QLineEdit* TMarkerSetupDialog::editOf(labels::MarkerSetupField field) const {
    using F = labels::MarkerSetupField;
    switch (field) {
    case F::Copies:
        return NoOfTextCopiesEdit;
    case F::Column:
        return DiameterColEdit;
    case F::SpendDelay:
        return SpendDelayEdit;
    case F::Extended:
        return ExtendedMeasureEdit;
    case F::Offset:
        return PrinterOffSetEdit;
    case F::Extra:
        return ExtraCoverLengthFactorEdit;
    case F::None:
        break;
    }
    return nullptr;
}

void TMarkerSetupDialog::OKButtonClick() {
    // Fetches input that no step has handled yet, such as the spend delay, the speed or the right
    // heat boxes.
    fromWidgets();
    const labels::MarkerSetupField bad = logic_.ok(f_);
    // With a rejected field the dialog stays open and closing_ stays false, so a later Escape
    // still cancels the logic.
    if (bad != labels::MarkerSetupField::None) {
        badNumber(editOf(bad));
        return;
    }
    closing_ = true;
    accept();
}

void TMarkerSetupDialog::CancelButtonClick() {
    logic_.cancel();
    // Must be set before reject(), which emits rejected at once and would otherwise run the cancel
    // again.
    closing_ = true;
    reject();
}

namespace labels {

// Stacks four bands from top to bottom: extra cover, cover, label and printer offset. The text
// copies are then drawn on the label band. The marker is not const because its scale is switched
// while its lengths are read.
void drawMarkerPreview(QPainter& painter, QSize box, TMarker& marker, const QImage& preview) {
    painter.fillRect(QRect(QPoint(0, 0), box), QColor(128, 128, 128));
    const double scale = marker.Scale;
    marker.UseUnitScale();
    const int32_t width = marker.GetLabelWidth();
    const int32_t total = marker.GetTotalLength();
    // Guards the divisions below. Without a usable size only the grey background is drawn, and the
    // scale is still put back.
    if (width > 0 && total > 0) {
        // One factor for both directions keeps the proportions, with 20 pixels free on each side.
        // A box of 160 x 240 with width 100 and total 400 gives min(1.2, 0.5) = 0.5, so w is 50,
        // left is 55 and top is 20. A box under 40 pixels gives 0 instead of a negative factor.
        const double f =
            std::max(0.0, std::min(double(box.width() - 40) / width, double(box.height() - 40) / total));
        const int w = int(core::roundHalfEven(f * width));
        const int left = (box.width() - w) / 2;
        int top = (box.height() - int(core::roundHalfEven(f * total))) / 2;
        // Draws one band, moves top below it and returns where the band began. Each height is
        // rounded on its own, so the bands join without gaps, but their sum can differ slightly
        // from the rounded total. At factor 0.5 two lengths of 5 give 2 + 2 pixels, while their
        // total of 10 gives 5.
        auto band = [&](int32_t length, QColor colour) {
            const int h = int(core::roundHalfEven(f * length));
            painter.fillRect(QRect(left, top, w, h), colour);
            const int bandTop = top;
            top += h;
            return bandTop;
        };
        band(marker.GetExtraCoverLength(), QColor(160, 160, 164));
        band(marker.GetCoverLength(), QColor(192, 192, 192));
        // The only band whose start is kept, because the copy rectangles are placed relative to
        // the label's top edge.
        const int labelTop = band(marker.GetLabelLength(), Qt::white);
        band(marker.GetPrinterOffset(), QColor(192, 192, 192));
        // The stored number of copies counts only if both flags are set; otherwise one copy is
        // drawn. Copies are numbered from 1.
        const int copies = marker.VariableLabelLength && marker.VariableLengthGate ? marker.TextCopies : 1;
        // Mirroring in both directions equals a turn by 180°. Only the picture turns; the frames
        // keep their places.
        const QImage picture = marker.Data().UseRotateMarker ? preview.mirrored(true, true) : preview;
        for (int n = 1; n <= copies; ++n) {
            const TMarkerRect r = marker.GetTextCopyRect(n);
            const QRect frame(left + int(core::roundHalfEven(f * r.Left)),
                              labelTop + int(core::roundHalfEven(f * r.Top)),
                              int(core::roundHalfEven(f * (r.Right - r.Left))),
                              int(core::roundHalfEven(f * (r.Bottom - r.Top))));
            painter.fillRect(frame, Qt::white);
            painter.setPen(Qt::red);
            // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width
            // and height, so it is shrunk by one to stay inside the filled frame.
            painter.drawRect(frame.adjusted(0, 0, -1, -1));
            // The inset of 2 leaves the red line and one white pixel around the picture, which is
            // stretched to fill the rest. Without a picture the frame stays empty.
            if (!picture.isNull()) painter.drawImage(frame.adjusted(2, 2, -2, -2), picture);
        }
    }
    // Other users of the marker rely on its previous scale, so no early return may be added above
    // this line.
    marker.Scale = scale;
}

// Returns true only after OK. A missing marker device gives false, just as Cancel does, so the
// caller cannot tell the two apart.
bool showMarkerSetup(QWidget* parent, const QImage& platePicture) {
    if (!MarkerDevice) return false;
    // Made for each showing, so it always speaks the current language.
    TMarkerSetupDialog dialog(*MarkerDevice, parent);
    // Must happen before exec(), which blocks until the dialog closes. The preview box refers to
    // this member and so paints the new picture.
    dialog.Preview = platePicture;
    return dialog.exec() == QDialog::Accepted;
}

} // namespace labels
