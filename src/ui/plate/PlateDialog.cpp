/*
 * Builds the plate settings dialog with its three tabs and moves values between the widgets and
 * logic_, which does the checking and calculating. Showing the dialog loads logic_ from CurrentJob
 * and ProgramOptions and then push fills the widgets. The handlers for material, colour and code
 * search go the other way first: pull, let logic_ work, then refresh the material part. OK pulls
 * everything and hands the job to logic_.ok; a refusal pushes the fields again and keeps the
 * dialog open. The colour picker, the rotate notice and the steps after OK are callable members
 * that can be exchanged from outside.
 */
#include "ui/plate/PlateDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/NumericChecks.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/dialogs/OptionDialogColors.h"
#include "ui/common/LineEditField.h"

TPlateDialog* PlateDialog = nullptr;
// May be null; the default rotate notice then only beeps.
TRotatePlateWin* RotatePlateWin = nullptr;

namespace {

// The form's texts, in the order of its controls.
enum : uint32_t {
    kCaption = 5501,
    kPageFormat = 5502,
    kWidth = 5503,
    kHeight = 5504,
    kMarginGroup = 5505,
    kAbsolute = 5506,
    kEqual = 5507,
    kPercent = 5508,
    kLeft = 5509,
    kRight = 5510,
    kTop = 5511,
    kBottom = 5512,
    kEqualMargin = 5513,
    kWidthPercent = 5514,
    kHeightPercent = 5515,
    kPageFrame = 5516,
    kShapeGroup = 5517,
    kRectangle = 5518,
    kEllipse = 5519,
    kBorderGroup = 5520,
    kEngraveBorder = 5521,
    kColour = 5522,
    kChangeColour = 5523,
    kToolSize = 5524,
    kToolCorrection = 5525,
    kCornerRadius = 5526,
    kAllowance = 5527,
    kPageComments = 5528,
    kCustomer = 5529,
    kDate = 5530,
    kComment = 5531,
    kMaterial = 5532,
    kMaterialColour = 5533,
    kMaterialCode = 5534,
    kLayoutCode = 5535,
    kShowHint = 5536,
    kHintChangeColour = 5537,
    kHintMaterialCode = 5538,
    kHintLoadPicture = 5539,
    kBackgroundGroup = 27900,
    kOpacity = 27903,
    kLoadPicture = 27904,
    // The template dialog uses 178 and 179 for its buttons too, so a change to these texts shows
    // in both.
    kOk = 178,
    kCancel = 179,
    kRotateCaption = 15001,
    kRotateText = 15002,
    kTooTall = 17,
    kMessageCaption = 51,
};

// Label and pattern alternate between the bars. LoadBackgroundPicButtonClick turns this into a
// list and joins it with ";;", the separator Qt uses between file filters.
const QString kPictureFilter = QStringLiteral("Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg");

// No validator is set, so the field accepts any text; the checks happen in logic_, on leaving a
// field or on OK.
QLineEdit* numberEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaximumWidth(110);
    return e;
}

} // namespace

TRotatePlateWin::TRotatePlateWin(QWidget* parent)
    : QDialog(parent), text_(new QLabel(this)), okButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("RotatePlateWin"));
    auto* layout = new QVBoxLayout(this);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    layout->addWidget(okButton_, 0, Qt::AlignHCenter);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageTexts();
}

// Sets every text of the window and can be called again after a language change.
void TRotatePlateWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kRotateCaption));
    text_->setText(GetLanguageText(kRotateText));
    okButton_->setText(GetLanguageText(178));
}

// Only builds and connects the widgets. Their values come with push each time the dialog is shown,
// so nothing here depends on a job.
TPlateDialog::TPlateDialog(QWidget* parent) : QDialog(parent), pages_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("PlateDialog"));
    // A cancelled colour dialog returns an invalid colour, which becomes nullopt so that the
    // caller can tell it from a real choice.
    chooseColor = [this](const QColor& start) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(start, this);
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    // exec is modal, so OKButtonClick goes on only after the notice has been closed.
    showRotateNotice = [this] {
        QApplication::beep();
        if (RotatePlateWin) RotatePlateWin->exec();
    };
    // Created under the dialog and moved to their pages by the layouts. Entries 0 and 1 belong to
    // width and height, 2 to 5 to the absolute margins and 6 to the equal margin. push sets them
    // all to the current unit; percent, tool size and radius have fixed units instead.
    for (auto& l : unitLabels_)
        l = new QLabel(this);

    // --- Format ---
    auto* format = new QWidget(pages_);
    auto* formatLayout = new QVBoxLayout(format);
    auto* sizeGrid = new QGridLayout;
    widthLabel_ = new QLabel(format);
    heightLabel_ = new QLabel(format);
    BreiteEdit = numberEdit(format);
    HoeheEdit = numberEdit(format);
    sizeGrid->addWidget(widthLabel_, 0, 0);
    sizeGrid->addWidget(BreiteEdit, 0, 1);
    sizeGrid->addWidget(unitLabels_[0], 0, 2);
    sizeGrid->addWidget(heightLabel_, 1, 0);
    sizeGrid->addWidget(HoeheEdit, 1, 1);
    sizeGrid->addWidget(unitLabels_[1], 1, 2);
    // Column 3 is empty and takes the spare width, which keeps the fields together on the left.
    sizeGrid->setColumnStretch(3, 1);
    formatLayout->addLayout(sizeGrid);
    marginGroup_ = new QGroupBox(format);
    auto* marginLayout = new QVBoxLayout(marginGroup_);
    auto* modes = new QHBoxLayout;
    // Qt makes radio buttons with the same parent exclude each other. These three share
    // marginGroup_ and the two shape buttons share shapeGroup_, so the choices stay independent;
    // another parent would break that.
    AbsoluteRadioButton = new QRadioButton(marginGroup_);
    EqualRadioButton = new QRadioButton(marginGroup_);
    PercentRadioButton = new QRadioButton(marginGroup_);
    for (QRadioButton* b : {AbsoluteRadioButton, EqualRadioButton, PercentRadioButton})
        modes->addWidget(b);
    modes->addStretch();
    marginLayout->addLayout(modes);
    MarginNotebook = new QStackedWidget(marginGroup_);
    auto* absolute = new QWidget(MarginNotebook);
    absolute->setObjectName(QStringLiteral("AbsoluteSettings"));
    auto* absGrid = new QGridLayout(absolute);
    leftLabel_ = new QLabel(absolute);
    rightLabel_ = new QLabel(absolute);
    topLabel_ = new QLabel(absolute);
    bottomLabel_ = new QLabel(absolute);
    LeftEdit = numberEdit(absolute);
    RightEdit = numberEdit(absolute);
    Topedit = numberEdit(absolute);
    Bottomedit = numberEdit(absolute);
    absGrid->addWidget(leftLabel_, 0, 0);
    absGrid->addWidget(LeftEdit, 0, 1);
    absGrid->addWidget(unitLabels_[2], 0, 2);
    absGrid->addWidget(rightLabel_, 0, 3);
    absGrid->addWidget(RightEdit, 0, 4);
    absGrid->addWidget(unitLabels_[3], 0, 5);
    absGrid->addWidget(topLabel_, 1, 0);
    absGrid->addWidget(Topedit, 1, 1);
    absGrid->addWidget(unitLabels_[4], 1, 2);
    absGrid->addWidget(bottomLabel_, 1, 3);
    absGrid->addWidget(Bottomedit, 1, 4);
    absGrid->addWidget(unitLabels_[5], 1, 5);
    absGrid->setRowStretch(2, 1);
    auto* equal = new QWidget(MarginNotebook);
    equal->setObjectName(QStringLiteral("EqualSettings"));
    auto* eqGrid = new QGridLayout(equal);
    equalLabel_ = new QLabel(equal);
    EqualMarginEdit = numberEdit(equal);
    eqGrid->addWidget(equalLabel_, 0, 0);
    eqGrid->addWidget(EqualMarginEdit, 0, 1);
    eqGrid->addWidget(unitLabels_[6], 0, 2);
    eqGrid->setColumnStretch(3, 1);
    eqGrid->setRowStretch(1, 1);
    auto* percent = new QWidget(MarginNotebook);
    percent->setObjectName(QStringLiteral("PercentSettings"));
    auto* pcGrid = new QGridLayout(percent);
    widthPercentLabel_ = new QLabel(percent);
    heightPercentLabel_ = new QLabel(percent);
    WidthPercentEdit = numberEdit(percent);
    HeightPercentEdit = numberEdit(percent);
    pcGrid->addWidget(widthPercentLabel_, 0, 0);
    pcGrid->addWidget(WidthPercentEdit, 0, 1);
    pcGrid->addWidget(new QLabel(QStringLiteral("%"), percent), 0, 2);
    pcGrid->addWidget(heightPercentLabel_, 1, 0);
    pcGrid->addWidget(HeightPercentEdit, 1, 1);
    pcGrid->addWidget(new QLabel(QStringLiteral("%"), percent), 1, 2);
    pcGrid->setColumnStretch(3, 1);
    pcGrid->setRowStretch(2, 1);
    // The pages are selected by margin mode minus one, so the order in which they are added has to
    // agree with the numbers of the ui::Margin values.
    MarginNotebook->addWidget(absolute);
    MarginNotebook->addWidget(equal);
    MarginNotebook->addWidget(percent);
    marginLayout->addWidget(MarginNotebook);
    formatLayout->addWidget(marginGroup_);
    formatLayout->addStretch();

    // --- Rahmen ---
    auto* frame = new QWidget(pages_);
    auto* frameLayout = new QGridLayout(frame);
    shapeGroup_ = new QGroupBox(frame);
    auto* shapeLayout = new QVBoxLayout(shapeGroup_);
    RectRadioButton = new QRadioButton(shapeGroup_);
    ElliRadioButton = new QRadioButton(shapeGroup_);
    shapeLayout->addWidget(RectRadioButton);
    shapeLayout->addWidget(ElliRadioButton);
    shapeLayout->addStretch();
    borderGroup_ = new QGroupBox(frame);
    auto* borderLayout = new QGridLayout(borderGroup_);
    UmrandungCheck = new QCheckBox(borderGroup_);
    colorLabel_ = new QLabel(borderGroup_);
    BorderLineColorPreview = new QLabel(borderGroup_);
    BorderLineColorPreview->setFixedSize(40, 20);
    // Without this the label would not paint the palette colour that showBorderColor sets.
    BorderLineColorPreview->setAutoFillBackground(true);
    BorderLineColorPreview->setFrameShape(QFrame::Box);
    ChangeBorderLineColorButton = new QPushButton(borderGroup_);
    ChangeBorderLineColorButton->setMaximumWidth(40);
    toolSizeLabel_ = new QLabel(borderGroup_);
    radiusLabel_ = new QLabel(borderGroup_);
    allowanceLabel_ = new QLabel(borderGroup_);
    BorderCutToolSizeEdit = numberEdit(borderGroup_);
    UmrandungsRadiusEdit = numberEdit(borderGroup_);
    BorderAllowanceEdit = numberEdit(borderGroup_);
    // Kept apart from unitLabels_, so push has to set its unit separately.
    allowanceUnit_ = new QLabel(borderGroup_);
    UseBorderToolCorrCheckBox = new QCheckBox(borderGroup_);
    borderLayout->addWidget(UmrandungCheck, 0, 0, 1, 4);
    borderLayout->addWidget(colorLabel_, 1, 0);
    borderLayout->addWidget(BorderLineColorPreview, 1, 1);
    borderLayout->addWidget(ChangeBorderLineColorButton, 1, 2);
    borderLayout->addWidget(toolSizeLabel_, 2, 0);
    borderLayout->addWidget(BorderCutToolSizeEdit, 2, 1);
    borderLayout->addWidget(new QLabel(QStringLiteral("mm"), borderGroup_), 2, 2);
    borderLayout->addWidget(UseBorderToolCorrCheckBox, 3, 0, 1, 4);
    borderLayout->addWidget(radiusLabel_, 4, 0);
    borderLayout->addWidget(UmrandungsRadiusEdit, 4, 1);
    borderLayout->addWidget(new QLabel(QStringLiteral("mm"), borderGroup_), 4, 2);
    borderLayout->addWidget(allowanceLabel_, 5, 0);
    borderLayout->addWidget(BorderAllowanceEdit, 5, 1);
    borderLayout->addWidget(allowanceUnit_, 5, 2);
    borderLayout->setColumnStretch(3, 1);
    backgroundGroup_ = new QGroupBox(frame);
    auto* backgroundLayout = new QGridLayout(backgroundGroup_);
    UseBackgroundPicCheck = new QCheckBox(backgroundGroup_);
    LoadBackgroundPicButton = new QPushButton(backgroundGroup_);
    alphaLabel_ = new QLabel(backgroundGroup_);
    AlphaTrackBar = new QSlider(Qt::Horizontal, backgroundGroup_);
    // The slider clamps to this range, so an opacity outside 0 to 255 would come back from pull as
    // the nearest end.
    AlphaTrackBar->setRange(0, 255);
    backgroundLayout->addWidget(UseBackgroundPicCheck, 0, 0, 1, 2);
    backgroundLayout->addWidget(LoadBackgroundPicButton, 0, 2);
    backgroundLayout->addWidget(alphaLabel_, 1, 0);
    backgroundLayout->addWidget(AlphaTrackBar, 1, 1, 1, 2);
    frameLayout->addWidget(shapeGroup_, 0, 0);
    frameLayout->addWidget(borderGroup_, 0, 1);
    frameLayout->addWidget(backgroundGroup_, 1, 0, 1, 2);
    frameLayout->setRowStretch(2, 1);

    // --- Kommentare ---
    auto* comments = new QWidget(pages_);
    auto* commentsLayout = new QGridLayout(comments);
    customerLabel_ = new QLabel(comments);
    dateLabel_ = new QLabel(comments);
    commentLabel_ = new QLabel(comments);
    materialLabel_ = new QLabel(comments);
    colourLabel_ = new QLabel(comments);
    codeLabel_ = new QLabel(comments);
    layoutLabel_ = new QLabel(comments);
    CustomNameEdit = new QLineEdit(comments);
    DateEdit = new QLineEdit(comments);
    MaterialEdit = new QLineEdit(comments);
    PriceEdit = new QLineEdit(comments);
    // Hidden and in no layout, yet push and pull still carry material and price through these two
    // fields; without them pull would have nothing to hand back to logic_.
    MaterialEdit->hide();
    PriceEdit->hide();
    CommentMemo = new QPlainTextEdit(comments);
    MaterialTypeComboBox = new QComboBox(comments);
    MaterialColorComboBox = new QComboBox(comments);
    SearchForMaterialCodeEdit = new QLineEdit(comments);
    MaterialCommentLabel = new QLabel(comments);
    MaterialCommentLabel->setWordWrap(true);
    LayoutCodeLabel = new QLabel(comments);
    LayoutCode2Label = new QLabel(comments);
    commentsLayout->addWidget(customerLabel_, 0, 0);
    commentsLayout->addWidget(CustomNameEdit, 0, 1, 1, 3);
    commentsLayout->addWidget(dateLabel_, 1, 0);
    commentsLayout->addWidget(DateEdit, 1, 1, 1, 3);
    commentsLayout->addWidget(commentLabel_, 2, 0, Qt::AlignTop);
    commentsLayout->addWidget(CommentMemo, 2, 1, 1, 3);
    commentsLayout->addWidget(materialLabel_, 3, 0);
    commentsLayout->addWidget(MaterialTypeComboBox, 3, 1, 1, 3);
    commentsLayout->addWidget(colourLabel_, 4, 0);
    commentsLayout->addWidget(MaterialColorComboBox, 4, 1, 1, 3);
    commentsLayout->addWidget(codeLabel_, 5, 0);
    commentsLayout->addWidget(SearchForMaterialCodeEdit, 5, 1, 1, 3);
    commentsLayout->addWidget(MaterialCommentLabel, 6, 1, 1, 3);
    commentsLayout->addWidget(layoutLabel_, 7, 0);
    commentsLayout->addWidget(LayoutCodeLabel, 7, 1);
    commentsLayout->addWidget(LayoutCode2Label, 7, 2);
    commentsLayout->setColumnStretch(3, 1);

    // ApplyLanguageTexts gives the titles by index 0, 1 and 2, so the order here must stay the
    // same. Execute relies on it too when it opens the first tab.
    pages_->addTab(format, QString());
    pages_->addTab(frame, QString());
    pages_->addTab(comments, QString());

    ShowCommentHintCheckBox = new QCheckBox(this);
    okButton_ = new QPushButton(this);
    cancelButton_ = new QPushButton(this);
    // Stops Qt from choosing one of these buttons for Enter by itself; keyPressEvent decides what
    // Enter does.
    okButton_->setAutoDefault(false);
    cancelButton_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ShowCommentHintCheckBox);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    connect(okButton_, &QPushButton::clicked, this, &TPlateDialog::OKButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TPlateDialog::CancelButtonClick);
    connect(ChangeBorderLineColorButton, &QPushButton::clicked, this,
            &TPlateDialog::ChangeBorderLineColorButtonClick);
    connect(LoadBackgroundPicButton, &QPushButton::clicked, this,
            &TPlateDialog::LoadBackgroundPicButtonClick);
    // toggled comes from the button switched off as well as from the one switched on; only the
    // latter may choose the page.
    const auto modeButton = [this](QRadioButton* b, int mode) {
        connect(b, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on) MarginNotebook->setCurrentIndex(mode - 1);
        });
    };
    modeButton(AbsoluteRadioButton, ui::MarginAbsolute);
    modeButton(EqualRadioButton, ui::MarginEqual);
    modeButton(PercentRadioButton, ui::MarginPercent);
    // activated comes only from a choice by the user, so refilling the box in pushMaterialLists
    // does not call this again. The pull matters because pushMaterialLists also sets the hint
    // check box from logic_: without it, a tick changed just before would fall back.
    connect(MaterialTypeComboBox, &QComboBox::activated, this, [this](int i) {
        pull();
        logic_.materialChosen(i, catalogue());
        pushMaterialLists();
    });
    connect(MaterialColorComboBox, &QComboBox::activated, this, [this](int i) {
        pull();
        logic_.colourChosen(i, catalogue());
        pushMaterialLists();
    });
    // editingFinished comes on Enter as well as on leaving the field, so both start the search.
    connect(SearchForMaterialCodeEdit, &QLineEdit::editingFinished, this,
            &TPlateDialog::SearchForMaterialCodeEditExit);
    // exitCheck tells these six apart and treats what is left over as a top or bottom margin. A
    // further field added here needs its own case there.
    for (QLineEdit* e : {BreiteEdit, HoeheEdit, LeftEdit, RightEdit, Topedit, Bottomedit})
        e->installEventFilter(this);
    // The captions carry their fields' keyboard shortcuts.
    widthLabel_->setBuddy(BreiteEdit);
    heightLabel_->setBuddy(HoeheEdit);
    toolSizeLabel_->setBuddy(BorderCutToolSizeEdit);
    // Has to come last, since it writes to nearly every label and button created above.
    ApplyLanguageTexts();
}

// Sets the fixed texts only. Units and the names in the material boxes depend on logic_ and come
// from push.
void TPlateDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    const std::pair<QLabel*, uint32_t> labels[] = {
        {widthLabel_, kWidth},
        {heightLabel_, kHeight},
        {leftLabel_, kLeft},
        {rightLabel_, kRight},
        {topLabel_, kTop},
        {bottomLabel_, kBottom},
        {equalLabel_, kEqualMargin},
        {widthPercentLabel_, kWidthPercent},
        {heightPercentLabel_, kHeightPercent},
        {colorLabel_, kColour},
        {toolSizeLabel_, kToolSize},
        {radiusLabel_, kCornerRadius},
        {allowanceLabel_, kAllowance},
        {alphaLabel_, kOpacity},
        {customerLabel_, kCustomer},
        {dateLabel_, kDate},
        {commentLabel_, kComment},
        {materialLabel_, kMaterial},
        {colourLabel_, kMaterialColour},
        {codeLabel_, kMaterialCode},
        {layoutLabel_, kLayoutCode},
    };
    for (const auto& [label, id] : labels)
        label->setText(GetLanguageText(id));
    pages_->setTabText(0, GetLanguageText(kPageFormat));
    pages_->setTabText(1, GetLanguageText(kPageFrame));
    pages_->setTabText(2, GetLanguageText(kPageComments));
    marginGroup_->setTitle(GetLanguageText(kMarginGroup));
    AbsoluteRadioButton->setText(GetLanguageText(kAbsolute));
    EqualRadioButton->setText(GetLanguageText(kEqual));
    PercentRadioButton->setText(GetLanguageText(kPercent));
    shapeGroup_->setTitle(GetLanguageText(kShapeGroup));
    RectRadioButton->setText(GetLanguageText(kRectangle));
    ElliRadioButton->setText(GetLanguageText(kEllipse));
    borderGroup_->setTitle(GetLanguageText(kBorderGroup));
    UmrandungCheck->setText(GetLanguageText(kEngraveBorder));
    ChangeBorderLineColorButton->setText(GetLanguageText(kChangeColour));
    ChangeBorderLineColorButton->setToolTip(GetLanguageText(kHintChangeColour));
    UseBorderToolCorrCheckBox->setText(GetLanguageText(kToolCorrection));
    backgroundGroup_->setTitle(GetLanguageText(kBackgroundGroup));
    // Asked from logic_ and not read by a fixed number, because loading a picture can change this
    // caption.
    UseBackgroundPicCheck->setText(logic_.backgroundCaption());
    LoadBackgroundPicButton->setText(GetLanguageText(kLoadPicture));
    LoadBackgroundPicButton->setToolTip(GetLanguageText(kHintLoadPicture));
    SearchForMaterialCodeEdit->setToolTip(GetLanguageText(kHintMaterialCode));
    ShowCommentHintCheckBox->setText(GetLanguageText(kShowHint));
    okButton_->setText(GetLanguageText(kOk));
    cancelButton_->setText(GetLanguageText(kCancel));
}

// The fields are filled by showEvent while exec shows the dialog, so a caller needs no preparing
// call.
bool TPlateDialog::Execute() {
    pages_->setCurrentIndex(0);
    return exec() == QDialog::Accepted;
}

void TPlateDialog::showEvent(QShowEvent* event) {
    // The fields are filled before the base class handles the event, so old values are not seen
    // first.
    FormShow();
    QDialog::showEvent(event);
    // The dialog takes the keyboard once it shows (Enter is OK), also where no
    // window manager hands it over from the menu that opened it.
    QTimer::singleShot(0, this, [this] {
        // The zero timer runs after the current event is done, and the dialog may have been closed
        // by then. With this as its context the call is dropped if the dialog is destroyed.
        if (isVisible()) activateWindow();
    });
}

// Without a job or options logic_ keeps its state, and push still shows it.
void TPlateDialog::FormShow() {
    if (CurrentJob && ProgramOptions) logic_.show(*CurrentJob, *ProgramOptions, catalogue());
    push();
}

// Copies logic_ to the widgets and is the counterpart of pull; a new field needs a line in both.
// filling_ tells eventFilter not to check fields while they are being written.
void TPlateDialog::push() {
    filling_ = true;
    for (int i = 0; i < int(unitLabels_.size()); ++i)
        unitLabels_[size_t(i)]->setText(logic_.unitName);
    allowanceUnit_->setText(logic_.unitName);
    BreiteEdit->setText(logic_.width);
    HoeheEdit->setText(logic_.height);
    LeftEdit->setText(logic_.left);
    RightEdit->setText(logic_.right);
    Topedit->setText(logic_.top);
    Bottomedit->setText(logic_.bottom);
    EqualMarginEdit->setText(logic_.equalMargin);
    WidthPercentEdit->setText(logic_.widthPercent);
    HeightPercentEdit->setText(logic_.heightPercent);
    (logic_.marginMode == ui::MarginAbsolute  ? AbsoluteRadioButton
     : logic_.marginMode == ui::MarginPercent ? PercentRadioButton
                                              : EqualRadioButton)
        ->setChecked(true);
    // Set here as well because a radio button that is already checked emits no toggled signal, and
    // the page would then depend on its last state.
    MarginNotebook->setCurrentIndex(logic_.marginMode - 1);
    (logic_.ellipse ? ElliRadioButton : RectRadioButton)->setChecked(true);
    UmrandungCheck->setChecked(logic_.engraveBorder);
    showBorderColor();
    BorderCutToolSizeEdit->setText(logic_.toolSize);
    UseBorderToolCorrCheckBox->setChecked(logic_.toolCorrection);
    UmrandungsRadiusEdit->setText(logic_.cornerRadius);
    BorderAllowanceEdit->setText(logic_.allowance);
    UseBackgroundPicCheck->setChecked(logic_.useBackground);
    UseBackgroundPicCheck->setText(logic_.backgroundCaption());
    AlphaTrackBar->setValue(logic_.opacity);
    CustomNameEdit->setText(logic_.customer);
    DateEdit->setText(logic_.date);
    MaterialEdit->setText(logic_.material);
    PriceEdit->setText(logic_.price);
    CommentMemo->setPlainText(logic_.memo.join(QLatin1Char('\n')));
    pushMaterialLists();
    filling_ = false;
}

// Refreshes only what a material choice can change, so the other fields keep what the user typed.
// The boxes are emptied first, as addItems would append to the old names.
void TPlateDialog::pushMaterialLists() {
    MaterialTypeComboBox->clear();
    MaterialTypeComboBox->addItems(logic_.materialNames);
    // logic_ counts from 1 and the box from 0: MaterialIndex 3 selects row 2, and 0 becomes -1,
    // which Qt shows as no selection.
    MaterialTypeComboBox->setCurrentIndex(logic_.MaterialIndex - 1);
    MaterialColorComboBox->clear();
    // The captions are for display only. A choice comes back as a row number, so logic_ keeps
    // working with its own names.
    MaterialColorComboBox->addItems(language::shippedCaptions(logic_.colourNames));
    MaterialColorComboBox->setCurrentIndex(logic_.ColorIndex - 1);
    MaterialCommentLabel->setText(language::shippedCaption(logic_.materialComment));
    LayoutCodeLabel->setText(logic_.layoutCode);
    LayoutCode2Label->setText(logic_.layoutCode2);
    ShowCommentHintCheckBox->setChecked(logic_.showHint);
}

// Reads the widgets into logic_ without checking them. Border colour, material and colour indices
// and the background picture are not read here, as their handlers change logic_ directly.
void TPlateDialog::pull() {
    logic_.width = BreiteEdit->text();
    logic_.height = HoeheEdit->text();
    logic_.left = LeftEdit->text();
    logic_.right = RightEdit->text();
    logic_.top = Topedit->text();
    logic_.bottom = Bottomedit->text();
    logic_.equalMargin = EqualMarginEdit->text();
    logic_.widthPercent = WidthPercentEdit->text();
    logic_.heightPercent = HeightPercentEdit->text();
    // Equal is the fallback when neither of the other two buttons is checked, the same rule push
    // uses.
    logic_.marginMode = AbsoluteRadioButton->isChecked()  ? ui::MarginAbsolute
                        : PercentRadioButton->isChecked() ? ui::MarginPercent
                                                          : ui::MarginEqual;
    logic_.ellipse = ElliRadioButton->isChecked();
    logic_.engraveBorder = UmrandungCheck->isChecked();
    logic_.toolSize = BorderCutToolSizeEdit->text();
    logic_.toolCorrection = UseBorderToolCorrCheckBox->isChecked();
    logic_.cornerRadius = UmrandungsRadiusEdit->text();
    logic_.allowance = BorderAllowanceEdit->text();
    logic_.useBackground = UseBackgroundPicCheck->isChecked();
    logic_.opacity = AlphaTrackBar->value();
    logic_.customer = CustomNameEdit->text();
    logic_.date = DateEdit->text();
    logic_.material = MaterialEdit->text();
    logic_.price = PriceEdit->text();
    const QString memo = CommentMemo->toPlainText();
    // Splitting an empty text would give a list with one empty line, so an empty memo is turned
    // into an empty list. A text of two lines gives two entries, which push joins again.
    logic_.memo = memo.isEmpty() ? QStringList() : memo.split(QLatin1Char('\n'));
    logic_.showHint = ShowCommentHintCheckBox->isChecked();
}

// Paints the preview from logic_.borderColor, so it has to be called after each change of that
// value.
void TPlateDialog::showBorderColor() {
    QPalette palette = BorderLineColorPreview->palette();
    palette.setColor(QPalette::Window, settings::screenColor(int32_t(logic_.borderColor)));
    BorderLineColorPreview->setPalette(palette);
}

using ui::LineEditField;

// Picks the check by the field being left. Width and height are read first whichever field it is,
// so logic_ holds the size as typed. An object that is no line edit passes as true.
bool TPlateDialog::exitCheck(QObject* watched) {
    logic_.width = BreiteEdit->text();
    logic_.height = HoeheEdit->text();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return true;
    LineEditField field(edit);
    if (edit == BreiteEdit) return logic_.widthExit(field);
    if (edit == HoeheEdit) return logic_.heightExit(field);
    if (edit == LeftEdit || edit == RightEdit) return logic_.horizontalMarginExit(field);
    return logic_.verticalMarginExit(field);
}

// Qt moves the focus before it sends FocusOut, so hasFocus already tells whether OK or Cancel is
// the target. The result of exitCheck is not used and the event is passed on, so a failed check
// does not hold the event back from the field.
bool TPlateDialog::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a size or margin field checks it; Cancel leaves without checks and OK checks all.
    if (event->type() == QEvent::FocusOut && isVisible() && !filling_ && !okButton_->hasFocus() &&
        !cancelButton_->hasFocus())
        exitCheck(watched);
    return QDialog::eventFilter(watched, event);
}

// Only keys that the focused widget leaves unhandled arrive here, so Enter in the comment memo
// still starts a new line. Escape and Enter return without the base class, which would otherwise
// apply its own handling to them.
void TPlateDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CancelButtonClick();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter confirms the dialog from every page and field, as in any dialog;
        // only the material-code search takes its own Enter.
        if (focusWidget() != SearchForMaterialCodeEdit) OKButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Without a job, options or a plate nothing happens and the dialog stays open. Otherwise pull has
// to come before logic_.ok, which works on the values held in logic_.
void TPlateDialog::OKButtonClick() {
    if (!CurrentJob || !ProgramOptions || !CurrentJob->PlateObject()) return;
    pull();
    const auto check = logic_.ok(*CurrentJob, *ProgramOptions, PlateMatrix, catalogue());
    if (!check) {
        // A refusal writes the state of logic_ back to the fields and leaves the dialog open for
        // another try.
        push();
        return;
    }
    // Too wide and too tall are notices and not refusals: both can appear one after the other, and
    // the dialog still closes.
    if (check->tooWide && showRotateNotice) showRotateNotice();
    if (check->tooTall)
        platform::prompts().message(GetLanguageText(kTooTall), GetLanguageText(kMessageCaption),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
    if (afterOk) afterOk();
    // accept hides the dialog at once, but exec returns only when this handler has ended. The
    // caller of Execute therefore goes on after materialLayout has finished too.
    accept();
    // A new plate size needs its material: the layout is offered at once.
    if (ProgramOptions->ShowMaterialLayoutSetup && materialLayout) materialLayout();
}

void TPlateDialog::CancelButtonClick() {
    // Changes held in logic_ need no undoing here, because FormShow loads it again from the job
    // the next time the dialog is shown.
    reject();
}

// The new colour goes to logic_ and the preview alone; no push is made, so texts typed in other
// fields stay as they are.
void TPlateDialog::ChangeBorderLineColorButtonClick() {
    if (!chooseColor) return;
    // A cancelled pick keeps the colour shown.
    if (const auto c = chooseColor(settings::screenColor(int32_t(logic_.borderColor)))) {
        // storedColor turns the picked colour into the stored form and screenColor turns that back
        // for display, so a raw colour value must not be put in here.
        logic_.borderColor = uint32_t(settings::storedColor(*c));
        showBorderColor();
    }
}

void TPlateDialog::LoadBackgroundPicButtonClick() {
    const QString path =
        platform::prompts().openFileName(GetLanguageText(kLoadPicture), QString(),
                                         platform::fileFilterList(kPictureFilter).join(QStringLiteral(";;")));
    // An empty path means that no file was chosen.
    if (path.isEmpty()) return;
    // The caption changes only after a successful load; a failed one leaves it as it was.
    if (logic_.loadBackgroundPicture(path)) UseBackgroundPicCheck->setText(logic_.backgroundCaption());
}

// Pulls first for the same reason as the material boxes: pushMaterialLists would otherwise reset
// the hint check box. The search text itself is not part of pull and is passed directly.
void TPlateDialog::SearchForMaterialCodeEditExit() {
    pull();
    logic_.searchMaterialCode(SearchForMaterialCodeEdit->text(), catalogue());
    pushMaterialLists();
}

// Works with the dialog's own MaterialIndex and ColorIndex, not with those in logic_, and ignores
// its argument. Without a job or options it does nothing.
void TPlateDialog::ApplyMaterial(uint8_t) {
    if (!CurrentJob || !ProgramOptions) return;
    // An index of 0 stands for no choice yet and is raised to the first material; the member keeps
    // the new value. ColorIndex is passed on unchanged.
    if (MaterialIndex == 0) MaterialIndex = 1;
    ui::ApplyMaterialTo(*CurrentJob, *ProgramOptions, catalogue(), MaterialIndex, ColorIndex);
}
