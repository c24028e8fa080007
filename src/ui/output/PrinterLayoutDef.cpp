/*
 * Shows and edits the sheet layout of the current job in a dialog with two tabs and a preview. The
 * values travel in a circle: toLogic copies the widgets into the logic object, one of its rules
 * works on the job, and fromLogic writes the outcome back. The run method binds these steps
 * together, and busy_ keeps signals raised meanwhile from starting another round. Execute fills
 * the fields before it takes the snapshot that later tells OK whether the user changed something.
 * EditMaterialLayout wraps the shared dialog and puts the job's fields back when nothing was
 * changed.
 */
#include "ui/output/PrinterLayoutDef.h"

#include <QButtonGroup>
#include <QHideEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "platform/GridEditing.h"
#include "platform/PrinterObject.h"
#include "platform/PromptService.h"
#include "printing/JobPrinter.h"
#include "printing/PrintLayoutPreview.h"
#include "printing/SheetLayoutRules.h"
#include "printing/dialogs/CABExtras.h"
#include "printing/dialogs/Printer_Test.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"
#include "ui/common/JobLock.h"
#include "ui/common/MaterialCatalogue.h"
#include "ui/output/PlateDefErrorList.h"
#include "ui/output/PrintPanel.h"
#include "ui/surface/DrawingSurface.h"

namespace ui {

namespace {

// Ids handed to GetLanguageText, so a number may only change together with the language texts.
// Most stand for a single text; kTextFirstHint is the start of a run that ApplyLanguageTexts
// counts through.
enum : uint32_t {
    kTextMaterial = 27000,
    kTextDimensions = 27001,
    kTextWidth = 27002,
    kTextLength = 27003,
    kTextMargins = 27004,
    kTextLeft = 27005,
    kTextRight = 27006,
    kTextTop = 27007,
    kTextBottom = 27008,
    kTextGaps = 27009,
    kTextRow = 27010,
    kTextColumn = 27011,
    kTextCaption = 27012,
    kTextPositionX = 51302,
    kTextPositionY = 51303,
    kTextOffsetX = 27013,
    kTextOffsetY = 27014,
    kTextInformation = 27020,
    kTextSameSize = 27031,
    kTextPageWidth = 27033,
    kTextPageLength = 27034,
    kTextPositions = 27035,
    kTextCurrentPrinter = 27036,
    kTextPrinterSettings = 27039,
    kTextTakePageSize = 27040,
    kTextOk = 27041,
    kTextSaveMatrix = 27043,
    kTextExtras = 27121,
    kTextFirstHint = 27100,
    kTextSaveMatrixHint = 27122,
    kTextPrinter = 750,
    kTextPerPage = 781,
    kTextPerMaterial = 782,
    kTextPageTab = 42162,
    kTextPrinterInfo = 42163,
    kTextOrder = 42164,
    kTextRectangle = 51004,
    kTextEllipse = 51005,
    kTextCornerRadius = 51006,
    kTextAutoRaster = 51007,
    kTextManualRaster = 51008,
    kTextAutoCalc = 51009,
    kTextTemplateFilter = 51010,
};

// Paints the preview of the current job on every paint.
class PreviewBox : public QWidget {
  public:
    explicit PreviewBox(QWidget* parent) : QWidget(parent) { setMinimumSize(360, 360); }

  protected:
    // The box keeps no picture of its own. The current size goes along with each paint, so the
    // preview follows a resized dialog.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        printing::paintJobLayoutPreview(p, size());
    }
};

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(90);
    return e;
}

// Checkable only makes the button stay down; that just one of the six is down at a time comes from
// the button group orientations_.
QToolButton* orientationButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setCheckable(true);
    b->setMinimumWidth(44);
    return b;
}

QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would then take the Enter key. Switching it off keeps Enter with OkButton, which the
    // constructor makes the default.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Dereferences the global without a test. The calls all stand inside rules passed to run, which
// returns early while ProgramOptions is null; a call from elsewhere needs its own check.
TProgramOption& options() {
    return *ProgramOptions;
}

} // namespace

// Holds the action behind the order button. It is returned by reference so that another part of
// the program can assign it; until then it is empty, ShowLayout keeps the button disabled and a
// click does nothing.
std::function<void(QWidget*)>& TPrinterLayoutDef::orderSheet() {
    static std::function<void(QWidget*)> open;
    return open;
}

// The initialiser list creates the widgets as children of the dialog, and the body then arranges
// them, connects them and captions them. The job's values are not read here; the fields get them
// from ShowLayout.
TPrinterLayoutDef::TPrinterLayoutDef(QWidget* parent)
    : QDialog(parent), MaterialWidthEdit(edit(this, "MaterialWidthEdit")),
      MaterialLengthEdit(edit(this, "MaterialLengthEdit")), BorderLeftEdit(edit(this, "BorderLeftEdit")),
      BorderTopEdit(edit(this, "BorderTopEdit")), BorderRightEdit(edit(this, "BorderRightEdit")),
      BorderBottomEdit(edit(this, "BorderBottomEdit")), RowDistanceEdit(edit(this, "RowDistanceEdit")),
      ColDistanceEdit(edit(this, "ColDistanceEdit")), PrinterXOffSetEdit(edit(this, "PrinterXOffSetEdit")),
      PrinterYOffSetEdit(edit(this, "PrinterYOffSetEdit")),
      SMNormalButton(orientationButton(this, "SMNormalButton", QStringLiteral("0°"))),
      SM90Button(orientationButton(this, "SM90Button", QStringLiteral("90°"))),
      SM180Button(orientationButton(this, "SM180Button", QStringLiteral("180°"))),
      SM270Button(orientationButton(this, "SM270Button", QStringLiteral("270°"))),
      SMXMirrorButton(orientationButton(this, "SMXMirrorButton", QStringLiteral("|X|"))),
      SMYMirrorButton(orientationButton(this, "SMYMirrorButton", QStringLiteral("|Y|"))),
      MaterialTypeComboBox(new QComboBox(this)), MaterialColorComboBox(new QComboBox(this)),
      RectRadioButton(new QRadioButton(this)), ElliRadioButton(new QRadioButton(this)),
      UmrandungsRadiusEdit(edit(this, "UmrandungsRadiusEdit")), UseMultiMatrixCheck(new QCheckBox(this)),
      MultiMatrixWidthEdit(edit(this, "MultiMatrixWidthEdit")),
      MultiMatrixLengthEdit(edit(this, "MultiMatrixLengthEdit")),
      AutoRasterRadioButton(new QRadioButton(this)), ManualRasterRadioButton(new QRadioButton(this)),
      AutoCalcMultiCheck(new QCheckBox(this)), MatrixPerPageXEdit(edit(this, "MatrixPerPageXEdit")),
      MatrixPerPageYEdit(edit(this, "MatrixPerPageYEdit")), GapXEdit(edit(this, "GapXEdit")),
      GapYEdit(edit(this, "GapYEdit")), CountMultiMatrixPosEdit(edit(this, "CountMultiMatrixPosEdit")),
      MultiMatrixPosGrid(new QTableWidget(this)), MaterialInXInYLabel(label(this, "MaterialInXInYLabel")),
      MatMaxLabel(label(this, "MatMaxLabel")), PageInXInYLabel(label(this, "PageInXInYLabel")),
      PageMaxLabel(label(this, "PageMaxLabel")), MaterialInXInYLabel2(label(this, "MaterialInXInYLabel2")),
      MatMaxLabel2(label(this, "MatMaxLabel2")), PageInXInYLabel2(label(this, "PageInXInYLabel2")),
      PageMaxLabel2(label(this, "PageMaxLabel2")), PrinterNameLabel(label(this, "PrinterNameLabel")),
      PrinterBorderLabel(label(this, "PrinterBorderLabel")),
      PresentPrinterPageSizeLabel(label(this, "PresentPrinterPageSizeLabel")),
      LabelSizeLabel(label(this, "LabelSizeLabel")), MaterialCodeLabel(label(this, "MaterialCodeLabel")),
      LabelShapeLabel(label(this, "LabelShapeLabel")),
      MaterialCommentLabel(label(this, "MaterialCommentLabel")), PrevPaintBox(new PreviewBox(this)),
      PrinterSettingsButton(button(this, "PrinterSettingsButton")),
      SendPageSizeToPrinterButton(button(this, "SendPageSizeToPrinterButton")),
      ExtrasButton(button(this, "ExtrasButton")), PrinterInfoButton(button(this, "PrinterInfoButton")),
      SavePageMatrixButton(button(this, "SavePageMatrixButton")), OrderButton(button(this, "OrderButton")),
      OkButton(button(this, "OkButton")), orientations_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("PrinterLayoutDef"));
    MaterialTypeComboBox->setObjectName(QStringLiteral("MaterialTypeComboBox"));
    MaterialColorComboBox->setObjectName(QStringLiteral("MaterialColorComboBox"));
    UseMultiMatrixCheck->setObjectName(QStringLiteral("UseMultiMatrixCheck"));
    AutoCalcMultiCheck->setChecked(true);
    PageInXInYLabel->hide();
    PrevPaintBox->setObjectName(QStringLiteral("PrevPaintBox"));
    // The orientation codes in the order of the buttons below, used as their ids in the group.
    // They do not follow the visible order: SM90Button has id 3 and SMXMirrorButton id 1. The ids
    // go straight into logic.orientation and back, so both arrays must be changed together.
    const uint8_t codes[] = {0, 3, 4, 5, 1, 2};
    QToolButton* buttons[] = {SMNormalButton, SM90Button,      SM180Button,
                              SM270Button,    SMXMirrorButton, SMYMirrorButton};
    for (int i = 0; i < 6; ++i)
        orientations_->addButton(buttons[i], codes[i]);
    MultiMatrixPosGrid->setObjectName(QStringLiteral("MultiMatrixPosGrid"));
    MultiMatrixPosGrid->setColumnCount(2);
    MultiMatrixPosGrid->setFixedHeight(130);

    // --- First tab: the material ---
    auto* materialTab = new QWidget(this);
    auto* sizes = new QGridLayout;
    int row = 0;
    // Places a caption, its edit and a unit label in three neighbouring columns, so two such
    // groups at columns 0 and 3 fill a row of six. The "mm" is a first value only: the labels are
    // collected in unitLabels_, and fromLogic writes the logic's unit name into them.
    auto unitRow = [&](QGridLayout* g, int r, int c, QLabel* caption, QLineEdit* e) {
        caption->setBuddy(e);
        g->addWidget(caption, r, c);
        g->addWidget(e, r, c + 1);
        unitLabels_.push_back(new QLabel(QStringLiteral("mm"), this));
        g->addWidget(unitLabels_.back(), r, c + 2);
    };
    // Makes a label without text and notes it with its text id. ApplyLanguageTexts walks
    // captions_, so a caption made this way follows a language change without further code.
    auto cap = [&](uint32_t id) {
        auto* l = new QLabel(this);
        captions_.push_back({l, id});
        return l;
    };
    sizes->addWidget(cap(kTextDimensions), row++, 0, 1, 6);
    unitRow(sizes, row, 0, cap(kTextWidth), MaterialWidthEdit);
    unitRow(sizes, row++, 3, cap(kTextLength), MaterialLengthEdit);
    sizes->addWidget(cap(kTextMargins), row++, 0, 1, 6);
    unitRow(sizes, row, 0, cap(kTextLeft), BorderLeftEdit);
    unitRow(sizes, row++, 3, cap(kTextTop), BorderTopEdit);
    unitRow(sizes, row, 0, cap(kTextRight), BorderRightEdit);
    unitRow(sizes, row++, 3, cap(kTextBottom), BorderBottomEdit);
    sizes->addWidget(cap(kTextGaps), row++, 0, 1, 6);
    unitRow(sizes, row, 0, cap(kTextRow), RowDistanceEdit);
    unitRow(sizes, row++, 3, cap(kTextColumn), ColDistanceEdit);
    auto* turns = new QHBoxLayout;
    for (QToolButton* b : buttons)
        turns->addWidget(b);
    turns->addStretch();
    sizes->addLayout(turns, row++, 0, 1, 6);
    sizes->addWidget(MaterialTypeComboBox, row, 0, 1, 3);
    sizes->addWidget(MaterialColorComboBox, row++, 3, 1, 3);
    // The two shapes have a row of their own and the corner radius the next, so that
    // their captions show whole in every language.
    auto* shapes = new QHBoxLayout;
    shapes->addWidget(RectRadioButton);
    shapes->addWidget(ElliRadioButton);
    shapes->addStretch();
    sizes->addLayout(shapes, row++, 0, 1, 6);
    unitRow(sizes, row++, 0, cap(kTextCornerRadius), UmrandungsRadiusEdit);
    materialGroup_ = new QGroupBox(this);
    // Setting the layout makes the group box the parent of the widgets in it. Radio buttons
    // exclude each other within one parent, so the rectangle and ellipse buttons form a pair here,
    // apart from the two raster buttons on the page tab.
    materialGroup_->setLayout(sizes);

    auto* printer = new QGridLayout;
    unitRow(printer, 0, 0, cap(kTextOffsetX), PrinterXOffSetEdit);
    unitRow(printer, 0, 3, cap(kTextOffsetY), PrinterYOffSetEdit);
    printer->addWidget(PrinterNameLabel, 1, 0, 1, 6);
    printer->addWidget(PrinterBorderLabel, 2, 0, 1, 6);
    printer->addWidget(PresentPrinterPageSizeLabel, 3, 0, 1, 6);
    auto* printerButtons = new QHBoxLayout;
    for (QPushButton* b :
         {PrinterSettingsButton, SendPageSizeToPrinterButton, ExtrasButton, PrinterInfoButton})
        printerButtons->addWidget(b);
    printer->addLayout(printerButtons, 4, 0, 1, 6);
    printerGroup_ = new QGroupBox(this);
    printerGroup_->setLayout(printer);

    auto* info = new QVBoxLayout;
    for (QLabel* l : {LabelSizeLabel, LabelShapeLabel, MaterialCodeLabel, MaterialCommentLabel})
        info->addWidget(l);
    auto* counts = new QGridLayout;
    counts->addWidget(cap(kTextPerMaterial), 0, 0);
    counts->addWidget(MaterialInXInYLabel, 0, 1);
    counts->addWidget(MatMaxLabel, 0, 2);
    counts->addWidget(cap(kTextPerPage), 1, 0);
    counts->addWidget(PageInXInYLabel, 1, 1);
    counts->addWidget(PageMaxLabel, 1, 2);
    info->addLayout(counts);
    infoGroup_ = new QGroupBox(this);
    infoGroup_->setLayout(info);

    auto* first = new QVBoxLayout(materialTab);
    first->addWidget(materialGroup_);
    first->addWidget(printerGroup_);
    first->addWidget(infoGroup_);
    first->addStretch();

    // --- Second tab: the multi-matrix page ---
    auto* pageTab = new QWidget(this);
    auto* page = new QGridLayout(pageTab);
    row = 0;
    page->addWidget(UseMultiMatrixCheck, row++, 0, 1, 6);
    unitRow(page, row, 0, cap(kTextPageWidth), MultiMatrixWidthEdit);
    unitRow(page, row++, 3, cap(kTextPageLength), MultiMatrixLengthEdit);
    page->addWidget(AutoRasterRadioButton, row, 0, 1, 3);
    page->addWidget(AutoCalcMultiCheck, row++, 3, 1, 3);
    // Axis letters are the same in every language, so these labels bypass cap and are not entered
    // in captions_.
    page->addWidget(new QLabel(QStringLiteral("X:"), this), row, 0);
    page->addWidget(MatrixPerPageXEdit, row, 1);
    page->addWidget(new QLabel(QStringLiteral("Y:"), this), row, 3);
    page->addWidget(MatrixPerPageYEdit, row++, 4);
    unitRow(page, row, 0, new QLabel(QStringLiteral("X:"), this), GapXEdit);
    unitRow(page, row++, 3, new QLabel(QStringLiteral("Y:"), this), GapYEdit);
    page->addWidget(ManualRasterRadioButton, row++, 0, 1, 6);
    page->addWidget(cap(kTextPositions), row, 0);
    page->addWidget(CountMultiMatrixPosEdit, row++, 1);
    page->addWidget(MultiMatrixPosGrid, row++, 0, 1, 6);
    page->addWidget(MaterialInXInYLabel2, row, 0, 1, 3);
    page->addWidget(MatMaxLabel2, row++, 3, 1, 3);
    page->addWidget(PageInXInYLabel2, row, 0, 1, 3);
    page->addWidget(PageMaxLabel2, row++, 3, 1, 3);
    // After the last increment row is the index of the first unused row. Giving that empty row the
    // stretch pushes the rows above it together at the top.
    page->setRowStretch(row, 1);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(materialTab, QString());
    tabs_->addTab(pageTab, QString());

    auto* body = new QHBoxLayout;
    body->addWidget(tabs_);
    body->addWidget(PrevPaintBox, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SavePageMatrixButton);
    bottom->addWidget(OrderButton);
    bottom->addStretch();
    bottom->addWidget(OkButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    // --- Events ---
    for (QLineEdit* e : {MaterialWidthEdit, MaterialLengthEdit, BorderLeftEdit, BorderTopEdit,
                         BorderRightEdit, BorderBottomEdit, RowDistanceEdit, ColDistanceEdit,
                         PrinterXOffSetEdit, PrinterYOffSetEdit, MultiMatrixWidthEdit, MultiMatrixLengthEdit,
                         MatrixPerPageXEdit, MatrixPerPageYEdit, GapXEdit, GapYEdit, CountMultiMatrixPosEdit})
        connect(e, &QLineEdit::editingFinished, this, [this] { Apply(); });
    // The signal also fires when fromLogic puts new items into the grid, not only when the user
    // types. Without the busy_ test each filled cell would ask for another Apply.
    connect(MultiMatrixPosGrid, &QTableWidget::itemChanged, this, [this] {
        if (!busy_) Apply();
    });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             AutoCalcMultiCheck, AutoRasterRadioButton, ManualRasterRadioButton})
        connect(b, &QAbstractButton::clicked, this, [this] { Apply(); });
    // The idClicked signal comes from a user's click and not from setChecked, so fromLogic can
    // press the right button without starting the rule again.
    connect(orientations_, &QButtonGroup::idClicked, this, [this](int id) {
        run([this, id] { return logic.orientationClicked(uint8_t(id), *CurrentJob, options(), catalogue_); });
    });
    connect(UseMultiMatrixCheck, &QCheckBox::clicked, this, [this](bool checked) {
        run([this, checked] { return logic.sameSizeClicked(checked, *CurrentJob, options(), catalogue_); });
    });
    // The activated signal is raised by the user's choice only. Clearing and refilling the list in
    // fromLogic would raise currentIndexChanged, which is why that signal would not do here. The
    // index passed on counts from 0.
    connect(MaterialTypeComboBox, &QComboBox::activated, this, [this](int i) {
        run([this, i] { return logic.materialChosen(i, *CurrentJob, options(), catalogue_); });
    });
    connect(MaterialColorComboBox, &QComboBox::activated, this, [this](int i) {
        run([this, i] { return logic.colourChosen(i, *CurrentJob, options(), catalogue_); });
    });
    connect(RectRadioButton, &QRadioButton::clicked, this, [this] {
        run([this] { return logic.shapeClicked(false, *CurrentJob, options(), catalogue_); });
    });
    connect(ElliRadioButton, &QRadioButton::clicked, this,
            [this] { run([this] { return logic.shapeClicked(true, *CurrentJob, options(), catalogue_); }); });
    connect(UmrandungsRadiusEdit, &QLineEdit::editingFinished, this,
            [this] { run([this] { return logic.cornerRadiusExit(*CurrentJob, options(), catalogue_); }); });
    connect(OkButton, &QPushButton::clicked, this, &TPrinterLayoutDef::OkButtonClick);
    // Enter in any field takes the values and closes, as OK does.
    OkButton->setDefault(true);
    // The printer setup may leave the job with other printer data, so Apply runs afterwards to
    // work out the layout again and refresh the fields.
    connect(PrinterSettingsButton, &QPushButton::clicked, this, [this] {
        callHook(mainWindowHooks().printerSetup);
        Apply();
    });
    connect(SendPageSizeToPrinterButton, &QPushButton::clicked, this,
            &TPrinterLayoutDef::SendPageSizeToPrinterButtonClick);
    // The window is opened without waiting for it and deletes itself when closed. It is a direct
    // child of the dialog, which lets hideEvent find and close it when the dialog goes.
    connect(ExtrasButton, &QPushButton::clicked, this, [this] {
        auto* extras = new TCABExtras(this);
        extras->setAttribute(Qt::WA_DeleteOnClose);
        extras->show();
    });
    connect(PrinterInfoButton, &QPushButton::clicked, this, [this] {
        auto* test = new TPrinter_Test(this);
        test->setAttribute(Qt::WA_DeleteOnClose);
        test->show();
    });
    connect(SavePageMatrixButton, &QPushButton::clicked, this, &TPrinterLayoutDef::SavePageMatrixButtonClick);
    connect(OrderButton, &QPushButton::clicked, this, [this] {
        if (orderSheet()) orderSheet()(this);
    });
    ApplyLanguageTexts();
}

// The connections made in the constructor name this dialog as receiver or context, lambdas
// included, so disconnecting each child from it silences them. This has to happen here, while the
// children still exist; the base class destroys them later.
TPrinterLayoutDef::~TPrinterLayoutDef() {
    // Hiding a dialog that is going away moves the focus out of its edit; nothing may apply then.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// Runs once at the end of the constructor and can be run again after a language change. It only
// sets texts, so the values typed into the fields stay as they are.
void TPrinterLayoutDef::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kTextCaption));
    for (const auto& [target, id] : captions_)
        target->setText(GetLanguageText(id));
    const struct {
        QAbstractButton* target;
        uint32_t id;
    } buttons[] = {
        {UseMultiMatrixCheck, kTextSameSize},
        {PrinterSettingsButton, kTextPrinterSettings},
        {SendPageSizeToPrinterButton, kTextTakePageSize},
        {OkButton, kTextOk},
        {SavePageMatrixButton, kTextSaveMatrix},
        {ExtrasButton, kTextExtras},
        {PrinterInfoButton, kTextPrinterInfo},
        {OrderButton, kTextOrder},
        {RectRadioButton, kTextRectangle},
        {ElliRadioButton, kTextEllipse},
        {AutoRasterRadioButton, kTextAutoRaster},
        {ManualRasterRadioButton, kTextManualRaster},
        {AutoCalcMultiCheck, kTextAutoCalc},
    };
    for (const auto& b : buttons)
        b.target->setText(GetLanguageText(b.id));
    materialGroup_->setTitle(GetLanguageText(kTextMaterial));
    printerGroup_->setTitle(GetLanguageText(kTextPrinter));
    infoGroup_->setTitle(GetLanguageText(kTextInformation));
    tabs_->setTabText(0, GetLanguageText(kTextMaterial));
    tabs_->setTabText(1, GetLanguageText(kTextPageTab));
    // The hints of the edits and buttons, 27100 onward (27121 is the Extras button's caption).
    QWidget* const hinted[] = {MaterialWidthEdit,     MaterialLengthEdit,    BorderLeftEdit,
                               BorderTopEdit,         BorderRightEdit,       BorderBottomEdit,
                               RowDistanceEdit,       ColDistanceEdit,       PrinterXOffSetEdit,
                               PrinterYOffSetEdit,    SMNormalButton,        SM90Button,
                               SM180Button,           SM270Button,           SMXMirrorButton,
                               SMYMirrorButton,       UmrandungsRadiusEdit,  MultiMatrixWidthEdit,
                               MultiMatrixLengthEdit, PrinterSettingsButton, SendPageSizeToPrinterButton};
    // The ids are handed out by position: MaterialWidthEdit gets 27100 and
    // SendPageSizeToPrinterButton, the 21st entry, gets 27120. Inserting or moving a widget in the
    // list shifts the hints of those after it, and one entry more would show the Extras caption as
    // a hint.
    uint32_t id = kTextFirstHint;
    for (QWidget* w : hinted)
        w->setToolTip(GetLanguageText(id++));
    SavePageMatrixButton->setToolTip(GetLanguageText(kTextSaveMatrixHint));
    MultiMatrixPosGrid->setHorizontalHeaderLabels(
        {GetLanguageText(kTextPositionX), GetLanguageText(kTextPositionY)});
    // The dialog is kept between showings: the figures it shows change language too.
    if (shownJob_ && CurrentJob) {
        // The test above is false during construction, when logic has not yet been given a job.
        // Only the information labels are rewritten, not the whole form, so an edit in progress is
        // not overwritten.
        logic.recaption(*CurrentJob);
        showInformation();
    }
}

// Fills the form from the job without opening it. Without a job it returns at once and leaves the
// fields as they were.
void TPrinterLayoutDef::ShowLayout() {
    if (!CurrentJob) return;
    const uint8_t device = CurrentJob->OutputDevice;
    if (device <= 1) {
        SendPageSizeToPrinterButton->setEnabled(false);
        ExtrasButton->setEnabled(false);
    } else if (device == 2) {
        SendPageSizeToPrinterButton->setEnabled(true);
        ExtrasButton->setEnabled(true);
    }
    OrderButton->setEnabled(bool(orderSheet()));
    // Fetched anew at each showing, because the dialog object outlives a showing. The rules
    // started from the form work with this catalogue until the next one, and it must be set before
    // logic.show uses it.
    catalogue_ = MaterialCatalogue();
    logic.show(*CurrentJob, catalogue_);
    shownJob_ = true;
    fromLogic();
}

// The order matters: the snapshot in shown_ must be taken after ShowLayout has filled the widgets,
// otherwise OK would compare with the previous showing and report a change nobody made. The call
// returns when the dialog is closed.
void TPrinterLayoutDef::Execute() {
    ShowLayout();
    shown_ = formState();
    changedByUser_ = false;
    exec();
}

// Turns the whole form into one string, so that two states can be compared with a single test.
// Buttons that cannot be checked add a constant 0 and do no harm, and empty grid cells without an
// item are left out.
QString TPrinterLayoutDef::formState() const {
    QStringList state;
    for (const QLineEdit* e : findChildren<QLineEdit*>())
        state << e->text();
    for (const QAbstractButton* b : findChildren<QAbstractButton*>())
        state << QString::number(b->isChecked());
    for (const QComboBox* c : findChildren<QComboBox*>())
        state << QString::number(c->currentIndex());
    for (int r = 0; r < MultiMatrixPosGrid->rowCount(); ++r)
        for (int c = 0; c < MultiMatrixPosGrid->columnCount(); ++c)
            if (const QTableWidgetItem* item = MultiMatrixPosGrid->item(r, c)) state << item->text();
    // The separator is a control character that is not normally typed, so neighbouring values
    // cannot run together: fields "1" and "23" would otherwise give the same text as "12" and "3".
    return state.join(u'\x1f');
}

// Reads the complete form, whichever widget started the round, so a rule sees the current state of
// every value and not just of the one left last.
void TPrinterLayoutDef::toLogic() {
    // A position cell still open (a tool button takes no focus from it) counts.
    platform::commitOpenEdit(MultiMatrixPosGrid);
    // The order is the index order of logic.edits. The same list stands in fromLogic; if the two
    // differed, a value read from one field would come back in another.
    QLineEdit* edits[] = {MaterialWidthEdit,  MaterialLengthEdit, BorderLeftEdit,  BorderTopEdit,
                          BorderRightEdit,    BorderBottomEdit,   RowDistanceEdit, ColDistanceEdit,
                          PrinterXOffSetEdit, PrinterYOffSetEdit};
    for (int e = 0; e < leCount; ++e)
        logic.edits[e] = edits[e]->text();
    // The group answers -1 while no button is pressed. The orientation already in logic is then
    // kept, since a cast would turn -1 into 255.
    if (const int id = orientations_->checkedId(); id >= 0) logic.orientation = uint8_t(id);
    logic.sameSize = UseMultiMatrixCheck->isChecked();
    logic.multiWidth = MultiMatrixWidthEdit->text();
    logic.multiLength = MultiMatrixLengthEdit->text();
    logic.autoRaster = AutoRasterRadioButton->isChecked();
    logic.autoCalc = AutoCalcMultiCheck->isChecked();
    logic.perPageX = MatrixPerPageXEdit->text();
    logic.perPageY = MatrixPerPageYEdit->text();
    logic.gapX = GapXEdit->text();
    logic.gapY = GapYEdit->text();
    logic.positionCount = CountMultiMatrixPosEdit->text();
    // Bounded by both the grid and the logic's list, so neither is read past its end. A cell
    // without an item leaves the stored text untouched.
    for (int r = 0; r < MultiMatrixPosGrid->rowCount() && r < int(logic.positions.size()); ++r) {
        const QTableWidgetItem* x = MultiMatrixPosGrid->item(r, 0);
        const QTableWidgetItem* y = MultiMatrixPosGrid->item(r, 1);
        if (x) logic.positions[r].x = x->text();
        if (y) logic.positions[r].y = y->text();
    }
    logic.ellipse = ElliRadioButton->isChecked();
    logic.cornerRadius = UmrandungsRadiusEdit->text();
}

// Writes the complete logic state into the widgets. The flag busy_ is raised for the whole time,
// because filling the grid sends itemChanged, and a rule started halfway would read a form that is
// half old and half new.
void TPrinterLayoutDef::fromLogic() {
    busy_ = true;
    QLineEdit* edits[] = {MaterialWidthEdit,  MaterialLengthEdit, BorderLeftEdit,  BorderTopEdit,
                          BorderRightEdit,    BorderBottomEdit,   RowDistanceEdit, ColDistanceEdit,
                          PrinterXOffSetEdit, PrinterYOffSetEdit};
    for (int e = 0; e < leCount; ++e)
        edits[e]->setText(logic.edits[e]);
    // For a code that no button carries the group returns null, and the button pressed so far
    // stays pressed.
    if (QAbstractButton* b = orientations_->button(logic.orientation)) b->setChecked(true);
    UseMultiMatrixCheck->setChecked(logic.sameSize);
    MultiMatrixWidthEdit->setText(logic.multiWidth);
    MultiMatrixLengthEdit->setText(logic.multiLength);
    AutoRasterRadioButton->setChecked(logic.autoRaster);
    // Both lines are needed. A checked radio button ignores setChecked(false) while it belongs to
    // an exclusive pair; it is released only when its partner is checked.
    ManualRasterRadioButton->setChecked(!logic.autoRaster);
    AutoCalcMultiCheck->setChecked(logic.autoCalc);
    MatrixPerPageXEdit->setText(logic.perPageX);
    MatrixPerPageYEdit->setText(logic.perPageY);
    GapXEdit->setText(logic.gapX);
    GapYEdit->setText(logic.gapY);
    CountMultiMatrixPosEdit->setText(logic.positionCount);
    // The count is free text. An empty or unreadable entry converts to 0 and gives one row, and a
    // number above kMaxPositions is cut to that limit, so the grid keeps at least one row.
    const int count = std::clamp(logic.positionCount.toInt(), 1, PrintLayoutLogic::kMaxPositions);
    MultiMatrixPosGrid->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        // The grid takes ownership of the new items and deletes those they replace. Text typed
        // into a cell survives only because toLogic has read it before.
        MultiMatrixPosGrid->setItem(r, 0, new QTableWidgetItem(logic.positions[r].x));
        MultiMatrixPosGrid->setItem(r, 1, new QTableWidgetItem(logic.positions[r].y));
    }
    RectRadioButton->setChecked(!logic.ellipse);
    ElliRadioButton->setChecked(logic.ellipse);
    UmrandungsRadiusEdit->setText(logic.cornerRadius);
    for (QLabel* unit : unitLabels_)
        unit->setText(logic.unitName);
    MaterialTypeComboBox->clear();
    MaterialTypeComboBox->addItems(logic.materialNames);
    // The logic counts materials from 1 and the box from 0: index 1 selects the first entry, and 0
    // becomes -1, which leaves nothing selected. The colour box below works the same way.
    MaterialTypeComboBox->setCurrentIndex(logic.MaterialIndex - 1);
    MaterialColorComboBox->clear();
    // The names are changed for display only. A choice goes back to the logic as an index, so the
    // shown wording has no effect on which colour is taken.
    MaterialColorComboBox->addItems(language::shippedCaptions(logic.colourNames));
    MaterialColorComboBox->setCurrentIndex(logic.ColorIndex - 1);

    showInformation();
    // The preview gets no values from here; it is only asked to paint again, now that the rule has
    // finished with the job.
    PrevPaintBox->update();
    busy_ = false;
}

// Both tabs have their own labels for the count figures, so each figure is written twice. It
// touches labels only, which allows ApplyLanguageTexts to call it without raising busy_.
void TPrinterLayoutDef::showInformation() {
    MaterialInXInYLabel->setText(logic.materialInXInY);
    MatMaxLabel->setText(logic.matMax);
    PageInXInYLabel->setText(logic.pageInXInY);
    PageMaxLabel->setText(logic.pageMax);
    MaterialInXInYLabel2->setText(logic.materialInXInY);
    MatMaxLabel2->setText(logic.matMax);
    PageInXInYLabel2->setText(logic.pageInXInY);
    PageMaxLabel2->setText(logic.pageMax);
    PrinterNameLabel->setText(GetLanguageText(kTextCurrentPrinter) + QLatin1Char(' ') + logic.printerName);
    PrinterBorderLabel->setText(logic.printerBorder);
    PresentPrinterPageSizeLabel->setText(logic.pageSize);
    LabelSizeLabel->setText(logic.labelSize);
    LabelShapeLabel->setText(logic.labelShape);
    MaterialCodeLabel->setText(language::shippedCaption(logic.materialCode));
    MaterialCommentLabel->setText(language::shippedCaption(logic.materialComment));
}

// The one way from a user's action to the job. A call that arrives while another is under way is
// dropped, not queued; the running one ends with fromLogic, which brings the form up to date
// anyway.
void TPrinterLayoutDef::run(const std::function<bool()>& rule) {
    // A message shown by a rule moves the focus; the edit left then must not apply again.
    if (busy_ || !CurrentJob || !ProgramOptions) return;
    busy_ = true;
    // Must come after busy_ is raised: committing an open grid cell sends itemChanged, which would
    // otherwise start a second round from inside this one.
    toLogic();
    // A rule that answers false has not accepted the input. The logic is then loaded from the job
    // again, so fromLogic replaces the refused entry with the job's own value.
    if (!rule()) logic.load(*CurrentJob, catalogue_);
    busy_ = false;
    fromLogic();
}

// The rule for fields without one of their own. It is not limited to the field just left, as run
// reads the entire form first.
void TPrinterLayoutDef::Apply() {
    run([this] { return logic.apply(*CurrentJob, options(), catalogue_); });
}

// Closes the windows opened from the Extras and printer information buttons, which are not modal
// and would otherwise stay open after the dialog. Closing also deletes them, as they carry
// WA_DeleteOnClose.
void TPrinterLayoutDef::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous()) return; // minimised with its window: they go along
    for (QDialog* opened : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (opened->isVisible()) opened->close();
}

void TPrinterLayoutDef::OkButtonClick() {
    // A cell still open counts as typed.
    platform::commitOpenEdit(MultiMatrixPosGrid);
    // Compared before Apply, because Apply writes the fields again and may show derived or
    // reformatted values that the user never entered. A change that was undone, such as a width
    // set from 100 to 120 and back with all fields as before, does not count. A mark already set
    // by the page size button is kept.
    changedByUser_ = changedByUser_ || formState() != shown_;
    Apply();
    callHook(mainWindowHooks().updatePlateInfo);
    accept();
}

void TPrinterLayoutDef::SendPageSizeToPrinterButtonClick() {
    if (!CurrentJob) return;
    // Set directly instead of through the form comparison, so that EditMaterialLayout keeps the
    // job's new state even when the dialog is then left without OK.
    changedByUser_ = true;
    const TSheetLayout& s = CurrentJob->PrintLayout;
    const bool multi = s.MultiMatrix == 1;
    // With several matrices on a page the sheet to be printed is the multi page, so its size is
    // sent: for a 100 by 50 page on a 210 by 297 multi page the printer gets 210 by 297.
    BuildPrinterDevMode(CurrentJob->PrinterName, multi ? s.MultiPageWidth : s.PageWidth,
                        multi ? s.MultiPageHeight : s.PageHeight);
    ResetPrinterSettings();
    ApplyOutputDevicePage();
    platform::printerObject().refresh();
    // Comes last, so that the layout is worked out and shown only after the printer object has
    // been refreshed with the new page.
    Apply();
}

// What is saved is the job's layout, not the text in the fields, so an entry counts only once a
// rule has taken it into the job. Cancelling the file choice writes nothing.
void TPrinterLayoutDef::SavePageMatrixButtonClick() {
    if (!CurrentJob) return;
    const QString folder = ProgramOptions ? platform::nativePath(ProgramOptions->DirTemplate) : QString();
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Save;
    choice.folder = folder;
    choice.filters = {GetLanguageText(kTextTemplateFilter)};
    choice.proposedName = QStringLiteral("Matrix.vtp");
    choice.defaultSuffix = QStringLiteral("vtp");
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return;
    CurrentJob->WriteLayoutIni(answer.path.left(255));
}

// One dialog serves all calls. It belongs to the parent of the first call, and a later parent is
// ignored while it lives. When that parent is destroyed the dialog goes with it, QPointer turns
// null and the next call builds a new one.
TPrinterLayoutDef* printerLayoutDef(QWidget* parent) {
    static QPointer<TPrinterLayoutDef> dialog;
    if (!dialog) dialog = new TPrinterLayoutDef(parent);
    return dialog;
}

void EditMaterialLayout(QWidget* parent) {
    // Nothing is opened without a job and options, during output or while the job is locked, since
    // the dialog changes the job while it is open and not just on OK.
    if (!CurrentJob || !ProgramOptions || OutputBusy || jobLocked()) return;
    // The dialog shows the printer's page as it is now and derives what follows from the fields;
    // the plate takes that only with a change of the user's: cancelled or confirmed as shown, the
    // dialog leaves the plate as it found it.
    const model::JobFields before = *CurrentJob;
    // Must follow the copy above: this call may already change the job, and restoring has to undo
    // that as well.
    ApplyOutputDevicePage();
    TPrinterLayoutDef* dialog = printerLayoutDef(parent);
    dialog->Execute();
    plateDefErrorList(parent)->Execute();
    // The job is tested again because the dialogs ran their own event loops in between. The cast
    // limits the assignment to the JobFields part, so the rest of the job object is left alone.
    if (CurrentJob && !dialog->changedByUser()) static_cast<model::JobFields&>(*CurrentJob) = before;
    // Both hooks run after the possible restore, so the panel and the drawing surface show the job
    // as it finally stands.
    callHook(mainWindowHooks().updatePrintPanel);
    callHook(mainWindowHooks().repaintSurface);
}

} // namespace ui
