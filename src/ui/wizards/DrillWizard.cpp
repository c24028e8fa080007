/*
 * Builds a two-page dialog for placing drill holes and hands its entries on as plain text.
 * Execute() fills the fields from the options through Prepare() and then runs the dialog modally.
 * The radio and layout buttons choose which stacked sub-page is visible, and page_ tracks the main
 * page that ShowPage() selects. On finishing, CreateButtonClick() collects the fields with
 * input(), has planDrillHoles() check and convert them, and creates objects only from a plan
 * without an error. Lengths stay in the job's unit until that conversion.
 */
#include "ui/wizards/DrillWizard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"

namespace {

enum : uint32_t {
    kTextCaption = 23000,
    kTextMark = 23001,
    kTextCutOut = 23002,
    kTextPoint = 23003,
    kTextCircle = 23004,
    kTextDiameter = 23005,
    kTextCutter = 23006,
    kTextAutomatic = 23007,
    kTextManual = 23008,
    kTextDistance = 23009,
    kTextHoleCount = 23010,
    kTextRadius = 23011,
    kTextRows = 23012,
    kTextCancel = 23013,
    kTextPrevious = 23014,
    kTextNext = 23015,
    kTextFinish = 23016,
    kTextKindHeading = 23017,
    kTextLayoutHeading = 23018,
    kTextColumnNumber = 23026,
    kTextColumnX = 23027,
    kTextColumnY = 23028,
};

// A plate with the holes of one layout.
QIcon layoutIcon(int layout) {
    QPixmap pixmap(48, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(2, 2, 44, 28);
    p.setBrush(Qt::black);
    // The circle is drawn by hand: six holes 60 degrees apart, 9 pixels from the centre (24, 16).
    // The call below passes a hole count of 0, which would give no centres for it.
    if (layout == 6) {
        for (int k = 0; k < 6; ++k)
            p.drawEllipse(QPointF(24 + 9 * std::cos(k * M_PI / 3), 16 + 9 * std::sin(k * M_PI / 3)), 1.8,
                          1.8);
        return QIcon(pixmap);
    }
    // The holes are computed for a 44 by 28 plate with a distance of 5 and moved by 2, where the
    // outline starts. The first corner hole at (5, 5) is drawn at (7, 7), the opposite one at (39,
    // 23) lands at (41, 25).
    for (const auto& [x, y] : ui::drillCentres(ui::DrillLayout(layout), 44, 28, 5, 0, 0))
        p.drawEllipse(QPointF(x + 2, y + 2), 1.8, 1.8);
    return QIcon(pixmap);
}

} // namespace

TDrillWizard::TDrillWizard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DrillWizard"));
    // Widgets registered in texts_ get their wording from ApplyLanguageTexts(), which the
    // constructor calls at the end and which can run again after a language change.
    texts_.add(language::caption(kTextCaption, this));
    auto* root = new QVBoxLayout(this);
    auto* heading = texts_.text(kTextCaption, new QLabel(this));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading->setFont(big);
    root->addWidget(heading);
    Pages = new QStackedWidget(this);
    root->addWidget(Pages, 1);

    // The labels start blank and are collected, so that Prepare() can write the unit of the
    // current job into all of them.
    auto unitLabel = [this](QWidget* parent) {
        auto* l = new QLabel(parent);
        unitLabels_.push_back(l);
        return l;
    };
    // Adds one row of caption, edit field and unit label. The edit is passed by reference to the
    // pointer, so the member itself is set here; the start value matters only until Prepare()
    // overwrites it, which it does not do for the radius.
    auto field = [&](QGridLayout* grid, int row, uint32_t caption, QLineEdit*& edit, const char* value,
                     QWidget* parent) {
        grid->addWidget(texts_.text(caption, new QLabel(parent)), row, 0);
        edit = new QLineEdit(QString::fromLatin1(value), parent);
        edit->setMaximumWidth(90);
        grid->addWidget(edit, row, 1);
        grid->addWidget(unitLabel(parent), row, 2);
    };

    // Page 1: the kind of hole.
    auto* kindPage = new QWidget(Pages);
    auto* kindLayout = new QVBoxLayout(kindPage);
    kindLayout->addWidget(texts_.text(kTextKindHeading, new QLabel(kindPage)));
    MarkDrillRadioButton = texts_.text(kTextMark, new QRadioButton(kindPage));
    CutOutDrillRadioButton = texts_.text(kTextCutOut, new QRadioButton(kindPage));
    MarkDrillRadioButton->setChecked(true);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(MarkDrillRadioButton);
    kindRow->addWidget(CutOutDrillRadioButton);
    kindRow->addStretch();
    kindLayout->addLayout(kindRow);
    kindPages_ = new QStackedWidget(kindPage);
    auto* markPage = new QWidget(kindPages_);
    auto* markGrid = new QGridLayout(markPage);
    // Radio buttons with the same parent exclude each other. This pair has markPage as parent,
    // which keeps it independent of the mark and cut-out pair on kindPage.
    PointMarkRadioButton = texts_.text(kTextPoint, new QRadioButton(markPage));
    CircleMarkRadioButton = texts_.text(kTextCircle, new QRadioButton(markPage));
    PointMarkRadioButton->setChecked(true);
    markGrid->addWidget(PointMarkRadioButton, 0, 0);
    markGrid->addWidget(CircleMarkRadioButton, 1, 0);
    // Caption, field and unit share one container, so ShowCircleFields() can hide them together.
    circleFields_ = new QWidget(markPage);
    auto* circleGrid = new QGridLayout(circleFields_);
    circleGrid->setContentsMargins(0, 0, 0, 0);
    field(circleGrid, 0, kTextDiameter, CircleMarkEdit, "5", circleFields_);
    markGrid->addWidget(circleFields_, 2, 0, 1, 3);
    markGrid->setRowStretch(3, 1);
    auto* cutPage = new QWidget(kindPages_);
    auto* cutGrid = new QGridLayout(cutPage);
    field(cutGrid, 0, kTextDiameter, DrillEdit, "5", cutPage);
    field(cutGrid, 1, kTextCutter, DrillToolEdit, "1", cutPage);
    cutGrid->setRowStretch(2, 1);
    // The order fixes the indexes: updateKindPages() shows 0 for marks and 1 for cut-outs.
    kindPages_->addWidget(markPage);
    kindPages_->addWidget(cutPage);
    kindLayout->addWidget(kindPages_, 1);
    Pages->addWidget(kindPage);

    // Page 2: the layout.
    auto* layoutPage = new QWidget(Pages);
    auto* layoutLayout = new QVBoxLayout(layoutPage);
    layoutLayout->addWidget(texts_.text(kTextLayoutHeading, new QLabel(layoutPage)));
    AutoDrillLayoutRadioButton = texts_.text(kTextAutomatic, new QRadioButton(layoutPage));
    ManualDrillLayoutRadioButton = texts_.text(kTextManual, new QRadioButton(layoutPage));
    AutoDrillLayoutRadioButton->setChecked(true);
    auto* layoutRow = new QHBoxLayout;
    layoutRow->addWidget(AutoDrillLayoutRadioButton);
    layoutRow->addWidget(ManualDrillLayoutRadioButton);
    layoutRow->addStretch();
    layoutLayout->addLayout(layoutRow);
    layoutPages_ = new QStackedWidget(layoutPage);
    auto* autoPage = new QWidget(layoutPages_);
    auto* autoLayout = new QVBoxLayout(autoPage);
    auto* buttonRow = new QHBoxLayout;
    layoutGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(autoPage);
        b->setObjectName(i < 5 ? QStringLiteral("DrillLayout%1SpeedButton").arg(i + 1)
                               : QStringLiteral("CircleLaySpeedButton"));
        b->setCheckable(true);
        b->setIcon(layoutIcon(i + 1));
        b->setIconSize(QSize(48, 32));
        // The ids 1 to 5 are cast to DrillLayout in input(), and 6 means the circle there and in
        // updateLayoutPages(). Changing the order of the buttons means changing both.
        layoutGroup_->addButton(b, i + 1);
        buttonRow->addWidget(b);
        LayoutButtons[size_t(i)] = b;
    }
    // The group is exclusive, so checkedId() has a valid id from here on.
    LayoutButtons[0]->setChecked(true);
    buttonRow->addStretch();
    autoLayout->addLayout(buttonRow);
    autoPages_ = new QStackedWidget(autoPage);
    auto* distancePage = new QWidget(autoPages_);
    auto* distanceGrid = new QGridLayout(distancePage);
    field(distanceGrid, 0, kTextDistance, DrillDistanceEdit, "5", distancePage);
    distanceGrid->setRowStretch(1, 1);
    auto* circlePage = new QWidget(autoPages_);
    auto* circleLayoutGrid = new QGridLayout(circlePage);
    circleLayoutGrid->addWidget(texts_.text(kTextHoleCount, new QLabel(circlePage)), 0, 0);
    NumDrillsEdit = new QLineEdit(QStringLiteral("1"), circlePage);
    NumDrillsEdit->setMaximumWidth(90);
    circleLayoutGrid->addWidget(NumDrillsEdit, 0, 1);
    field(circleLayoutGrid, 1, kTextRadius, RadiusEdit, "25", circlePage);
    circleLayoutGrid->setRowStretch(2, 1);
    // Index 0 is the edge distance, index 1 the hole count and radius; updateLayoutPages() depends
    // on this order.
    autoPages_->addWidget(distancePage);
    autoPages_->addWidget(circlePage);
    autoLayout->addWidget(autoPages_, 1);
    auto* manualPage = new QWidget(layoutPages_);
    auto* manualLayout = new QVBoxLayout(manualPage);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(texts_.text(kTextRows, new QLabel(manualPage)));
    DrillsEdit = new QLineEdit(QStringLiteral("5"), manualPage);
    DrillsEdit->setMaximumWidth(60);
    countRow->addWidget(DrillsEdit);
    countRow->addWidget(unitLabel(manualPage));
    countRow->addStretch();
    manualLayout->addLayout(countRow);
    DrillStringGrid = new QTableWidget(manualPage);
    DrillStringGrid->setColumnCount(3);
    DrillStringGrid->verticalHeader()->hide();
    manualLayout->addWidget(DrillStringGrid, 1);
    // Index 0 is the automatic layout and index 1 the table of positions, as updateLayoutPages()
    // expects.
    layoutPages_->addWidget(autoPage);
    layoutPages_->addWidget(manualPage);
    layoutLayout->addWidget(layoutPages_, 1);
    Pages->addWidget(layoutPage);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    CancelButton = texts_.text(kTextCancel, new QPushButton(this));
    PreviousButton = texts_.text(kTextPrevious, new QPushButton(this));
    NextButton = texts_.text(kTextNext, new QPushButton(this));
    CreateButton = texts_.text(kTextFinish, new QPushButton(this));
    for (QPushButton* b : {CancelButton, PreviousButton, NextButton, CreateButton}) {
        // In a dialog, push buttons are auto-default, so Enter in an edit field would otherwise
        // press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    // One signal is enough for the pair, because checking either button toggles the other.
    connect(MarkDrillRadioButton, &QRadioButton::toggled, this, &TDrillWizard::updateKindPages);
    connect(PointMarkRadioButton, &QRadioButton::toggled, this,
            [this] { ShowCircleFields(CircleMarkRadioButton->isChecked()); });
    connect(AutoDrillLayoutRadioButton, &QRadioButton::toggled, this, &TDrillWizard::updateLayoutPages);
    // idClicked comes only from the user's clicks, not from setChecked(). Code that checks a
    // layout button itself has to call updateLayoutPages() afterwards, as Prepare() does.
    connect(layoutGroup_, &QButtonGroup::idClicked, this, [this] { updateLayoutPages(); });
    connect(DrillsEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An entry that is no whole number leaves the rows as they are.
        const std::optional<int> n = core::parseInteger(text);
        // Counts outside 0 to 1000 are ignored like unreadable ones, which bounds the size of the
        // table while a number is being typed.
        if (n && *n >= 0 && *n <= 1000) SetGridRows(*n);
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(PreviousButton, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    // The dialog closes only when the holes were made; after an error message it stays open with
    // the entries intact.
    connect(CreateButton, &QPushButton::clicked, this, [this] {
        if (CreateButtonClick()) accept();
    });
    SetGridRows(5);
    ShowCircleFields(false);
    ShowPage(0);
    resize(460, 360);
    ApplyLanguageTexts();
}

void TDrillWizard::ApplyLanguageTexts() {
    texts_.apply();
    // The column titles are set with the rows; a language change sets them again.
    DrillStringGrid->setHorizontalHeaderLabels(
        {GetLanguageText(kTextColumnNumber), GetLanguageText(kTextColumnX), GetLanguageText(kTextColumnY)});
}

void TDrillWizard::updateKindPages() {
    kindPages_->setCurrentIndex(MarkDrillRadioButton->isChecked() ? 0 : 1);
}

void TDrillWizard::updateLayoutPages() {
    layoutPages_->setCurrentIndex(AutoDrillLayoutRadioButton->isChecked() ? 0 : 1);
    // This page is set even while the manual table covers it, so it is right when the user
    // switches back to automatic.
    autoPages_->setCurrentIndex(layoutGroup_->checkedId() == 6 ? 1 : 0);
}

// Accepts an index out of range and clamps it. With two pages, 0 disables Previous and allows
// Next, while 1 or more disables Next and allows Finish. The buttons are first put into the state
// of a middle page, and the two tests then correct it.
void TDrillWizard::ShowPage(int index) {
    PreviousButton->setEnabled(true);
    NextButton->setEnabled(true);
    CreateButton->setEnabled(false);
    const int last = Pages->count() - 1;
    if (index <= 0) {
        index = 0;
        PreviousButton->setEnabled(false);
    }
    if (index >= last) {
        index = last;
        NextButton->setEnabled(false);
        CreateButton->setEnabled(true);
    }
    // The Previous and Next handlers step from page_, so it has to hold the clamped index.
    page_ = index;
    Pages->setCurrentIndex(index);
}

// Rows that remain keep their X and Y entries, added rows start without items in these columns,
// and rows cut off lose theirs.
void TDrillWizard::SetGridRows(int n) {
    DrillStringGrid->setRowCount(n);
    DrillStringGrid->setHorizontalHeaderLabels(
        {GetLanguageText(kTextColumnNumber), GetLanguageText(kTextColumnX), GetLanguageText(kTextColumnY)});
    for (int i = 0; i < n; ++i) {
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        // Enabled without the editable flag: the running number can be seen but not typed over.
        number->setFlags(Qt::ItemIsEnabled);
        // The table owns the item and deletes the one it replaces, so repeated calls do not pile
        // up numbers.
        DrillStringGrid->setItem(i, 0, number);
    }
}

void TDrillWizard::ShowCircleFields(bool visible) {
    circleFields_->setVisible(visible);
}

// Sets the start state for each run, since the dialog object may be executed more than once. The
// hole count and radius are not touched and keep what they hold.
void TDrillWizard::Prepare() {
    // The [Drill Wizard] options and their defaults.
    const int type = ProgramOptions ? ProgramOptions->DrillType : 1;
    const int layoutOption = ProgramOptions ? ProgramOptions->DrillLayout : 1;
    const int32_t measure = ProgramOptions ? ProgramOptions->DrillMeas : 100;
    const int32_t cutter = ProgramOptions ? ProgramOptions->DrillCutter : 32;
    const int32_t distance = ProgramOptions ? ProgramOptions->DrillDistance : 500;
    // Type 2 selects the circle mark, 3 the cut-out, and any other value the point mark.
    // Unchecking the checked button of an exclusive pair has no effect by itself; the call that
    // passes true makes the switch.
    PointMarkRadioButton->setChecked(type != 2);
    CircleMarkRadioButton->setChecked(type == 2);
    MarkDrillRadioButton->setChecked(type != 3);
    CutOutDrillRadioButton->setChecked(type == 3);
    ShowCircleFields(type == 2);
    updateKindPages();
    AutoDrillLayoutRadioButton->setChecked(true);
    // An option outside 1 to 5 falls back to the first layout, so the index below stays between 0
    // and 4.
    const int layout = layoutOption >= 1 && layoutOption <= 5 ? layoutOption : 1;
    LayoutButtons[size_t(layout - 1)]->setChecked(true);
    // Called directly because checking a layout button in code does not emit idClicked.
    updateLayoutPages();
    // The options hold hundredths of a millimetre, and the factor says how many make one unit.
    // With the fallback of 100, the defaults 100, 32 and 500 appear as 1, 0.32 and 5.
    const double f = CurrentJob && CurrentJob->UnitFactor > 0 ? CurrentJob->UnitFactor : 100.0;
    const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
    // The same stored measure fills both diameters, that of the circle mark and that of the
    // cut-out.
    CircleMarkEdit->setText(core::formatFloat(format, measure / f));
    DrillEdit->setText(core::formatFloat(format, measure / f));
    DrillToolEdit->setText(core::formatFloat(format, cutter / f));
    DrillDistanceEdit->setText(core::formatFloat(format, distance / f));
    const QString unit = CurrentJob ? CurrentJob->UnitName : QStringLiteral("mm");
    for (QLabel* l : unitLabels_)
        l->setText(unit);
    ShowPage(0);
    // setText() signals only when the text changes, so the five rows are set explicitly as well.
    SetGridRows(5);
    DrillsEdit->setText(QStringLiteral("5"));
}

bool TDrillWizard::Execute() {
    // Comes before exec(), which blocks until the dialog is closed.
    Prepare();
    return exec() == QDialog::Accepted;
}

// Copies the texts without checking them. Fields of kinds and layouts that were not chosen are
// included too; planDrillHoles() reads only those that its kind and layout call for.
ui::DrillWizardInput TDrillWizard::input() const {
    ui::DrillWizardInput in;
    // The cut-out is tested first, because a circle mark may still be checked on the hidden mark
    // page.
    in.kind = CutOutDrillRadioButton->isChecked()  ? ui::DrillKind::CutOut
              : CircleMarkRadioButton->isChecked() ? ui::DrillKind::CircleMark
                                                   : ui::DrillKind::PointMark;
    in.circleDiameter = CircleMarkEdit->text();
    in.holeDiameter = DrillEdit->text();
    in.cutter = DrillToolEdit->text();
    if (ManualDrillLayoutRadioButton->isChecked()) {
        in.layout = ui::DrillLayout::Manual;
    } else {
        const int id = layoutGroup_->checkedId();
        // checkedId() is -1 when no button is checked, and that falls back to layout 1.
        in.layout = id == 6 ? ui::DrillLayout::Circle : ui::DrillLayout(id >= 1 ? id : 1);
    }
    in.distance = DrillDistanceEdit->text();
    in.holeCount = NumDrillsEdit->text();
    in.radius = RadiusEdit->text();
    for (int row = 0; row < DrillStringGrid->rowCount(); ++row) {
        auto cell = [&](int column) {
            const QTableWidgetItem* item = DrillStringGrid->item(row, column);
            // A cell that was never filled has no item and is passed on as empty text.
            return item ? item->text() : QString();
        };
        in.positions.emplace_back(cell(1), cell(2));
    }
    return in;
}

bool TDrillWizard::CreateButtonClick() {
    const ui::DrillWizardInput in = input();
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    // The same fallback as in Prepare(), so texts are converted back with the factor they were
    // shown with.
    const double f = CurrentJob && CurrentJob->UnitFactor > 0 ? CurrentJob->UnitFactor : 100.0;
    // The whole plan is made before the first object, so an unusable field leaves the job
    // unchanged.
    const ui::DrillPlan plan = ui::planDrillHoles(in, f, plate ? plate->Width : 0, plate ? plate->Height : 0);
    if (!plan.error.isEmpty()) {
        platform::prompts().message(plan.error, GetLanguageText(51), platform::PromptIcon::Warning,
                                    platform::PromptButtons::Ok);
        return false;
    }
    ui::CreateDrillObjects(plan.holes, in.kind, plan.cutter);
    return true;
}
