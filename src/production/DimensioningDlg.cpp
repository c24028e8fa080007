/*
 * Runs the modal dialog in which the user sets how plates are dimensioned and starts the two
 * dimensioned printouts. One instance is kept between openings: it fills its controls from
 * ProgramOptions, runs, and stores them again on OK. In between, the controls of the layout page
 * write straight into ProgramOptions, so a repaint through the registered hook can already use the
 * new values. Printing takes a snapshot of the controls and one legend table and hands both to the
 * drawing functions. Translated captions are collected in texts_, and ApplyLanguageTexts()
 * refreshes them together with the texts the dialog manages itself.
 */
#include "production/DimensioningDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "production/DimensionDrawings.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

// Ids under which the language module finds the captions. The values are written out because the
// run has gaps, after 54129 and after 54137.
enum : uint32_t {
    kTextCaption = 54100,
    kTextShow = 54101,
    kTextGraphics = 54102,
    kTextTextFrames = 54103,
    kTextTexts = 54104,
    kTextRadius = 54105,
    kTextCentres = 54106,
    kTextCentresSize = 54107,
    kTextCorners = 54108,
    kTextCornersSize = 54109,
    kTextScaleToPage = 54110,
    kTextUseFrame = 54111,
    kTextLabelFields = 54112,
    kTextMaterialFields = 54113,
    kTextPrintLabel = 54114,
    kTextPrintMaterial = 54115,
    kTextRefresh = 54116,
    kTextPortrait = 54117,
    kTextLandscape = 54118,
    kTextObjects = 54119,
    kTextKind = 54120,
    kTextTextSize = 54121,
    kTextLineDistance = 54122,
    kTextObjectDistance = 54123,
    kTextArrowSize = 54124,
    kTextPaper = 54125,
    kTextOrientation = 54126,
    kTextLayoutPage = 54127,
    kTextFramePage = 54128,
    kTextPdfResolution = 54129,
    kTextA4 = 54136,
    kTextA3 = 54137,
    kTextOk = 54241,
};

// The hook lives in a function-local static, which is built at first use, so it can be set during
// start-up whatever the order in which other globals are initialised. Returning a reference lets
// the setter and the caller share the same object.
std::function<void()>& repaintHook() {
    static std::function<void()> hook;
    return hook;
}

// The unit format comes from a model hook that may be unset; two decimals are the fallback.
QString numberFormat() {
    const auto& format = model::modelHooks().unitFormat;
    return format ? format() : QStringLiteral("0.00");
}

// ProgramOptions may still be null here, in which case the folder part stays empty.
QString templateFile(const char* name) {
    const QString folder = ProgramOptions ? ProgramOptions->DirTemplate : QString();
    return QDir(folder).filePath(QLatin1String(name));
}

} // namespace

namespace labels {

// Replaces the hook set before; passing an empty function switches the repaint off.
void setDimensioningRepaint(std::function<void()> repaint) {
    repaintHook() = std::move(repaint);
}

// Without a hook this does nothing. The test is needed because calling an empty std::function
// throws.
void repaintForDimensioning() {
    if (repaintHook()) repaintHook()();
}

// QPointer turns null when the dialog is destroyed, for example together with its parent, and the
// next call then builds a new one. While the dialog lives, the parent given in later calls is
// ignored, and the contents of its controls survive from one opening to the next.
void editDimensioning(QWidget* parent) {
    static QPointer<TDimensioningDlg> dialog;
    if (!dialog) dialog = new TDimensioningDlg(parent);
    dialog->EditDimensioning();
}

} // namespace labels

// The initialisers already call texts_, so the class must declare it ahead of the controls, since
// members are built in declaration order. Controls start with the dialog as parent and are moved
// to their page or group box when a layout takes them in; Qt's parent chain deletes them.
TDimensioningDlg::TDimensioningDlg(QWidget* parent)
    : QDialog(parent), DrawDimensioningCheck(texts_.text(kTextShow, new QCheckBox(this))),
      DimGraphicObjCheckBox(texts_.text(kTextGraphics, new QCheckBox(this))),
      DimTextFrameObjCheckBox(texts_.text(kTextTextFrames, new QCheckBox(this))),
      DimTextObjCheckBox(texts_.text(kTextTexts, new QCheckBox(this))),
      DimPlateRadiusCheckBox(texts_.text(kTextRadius, new QCheckBox(this))),
      Dim_Pos_RadioButton(texts_.text(kTextCentres, new QRadioButton(this))),
      Dim_Pos_Size_RadioButton(texts_.text(kTextCentresSize, new QRadioButton(this))),
      Dim_OuterPos_RadioButton(texts_.text(kTextCorners, new QRadioButton(this))),
      Dim_OuterPos_Size_RadioButton(texts_.text(kTextCornersSize, new QRadioButton(this))),
      DIMTextHeightEdit(new QLineEdit(this)), DIMLinePosEdit(new QLineEdit(this)),
      DIMObjLinePosEdit(new QLineEdit(this)), DIMArrowSizeEdit(new QLineEdit(this)),
      MaixmizeLabelSizeCheckbox(texts_.text(kTextScaleToPage, new QCheckBox(this))),
      MaximizeScaleComboBox(new QComboBox(this)), PaperSizeComboBox(new QComboBox(this)),
      PaperOrientationComboBox(new QComboBox(this)),
      PDFBorderLabel(new QLabel(labels::noFrameChosenText(), this)),
      UseBorderPDFCheck(texts_.text(kTextUseFrame, new QCheckBox(this))),
      UseLabelTextValuesCheckbox(texts_.text(kTextLabelFields, new QCheckBox(this))),
      UseMaterialTextValuesCheckbox(texts_.text(kTextMaterialFields, new QCheckBox(this))),
      PpdfDpiEdit(new QLineEdit(QStringLiteral("72"), this)), LabelTextValueGrid(new QTableWidget(this)),
      MaterialTextValueGrid(new QTableWidget(this)),
      PrintDrawingButton(texts_.text(kTextPrintLabel, new QPushButton(this))),
      PrintLayoutButton(texts_.text(kTextPrintMaterial, new QPushButton(this))),
      RefreshDimensioningButton(texts_.text(kTextRefresh, new QPushButton(this))),
      OKButton(texts_.text(kTextOk, new QPushButton(this))),
      SelectPDFButton(new QPushButton(QStringLiteral("...."), this)),
      ClearFileNameButton(new QPushButton(QStringLiteral("X"), this)), tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("DimensioningDlg"));
    texts_.add(language::caption(kTextCaption, this));
    DIMTextHeightEdit->setObjectName(QStringLiteral("DIMTextHeightEdit"));
    DIMLinePosEdit->setObjectName(QStringLiteral("DIMLinePosEdit"));
    DIMObjLinePosEdit->setObjectName(QStringLiteral("DIMObjLinePosEdit"));
    DIMArrowSizeEdit->setObjectName(QStringLiteral("DIMArrowSizeEdit"));
    // The setting holds the index and not the percentage: 0 is 50%, 3 is 80%, 5 is 100%.
    // Reordering the entries would change the meaning of stored values.
    MaximizeScaleComboBox->addItems({"50%", "60%", "70%", "80%", "90%", "100%"});
    // Here too the position is what gets stored: A4 is 0 and A3 is 1, and below portrait is 0 and
    // landscape is 1. Translation may change the words but not the order.
    texts_.add(language::rebuild(PaperSizeComboBox, {kTextA4, kTextA3}));
    texts_.add(language::rebuild(PaperOrientationComboBox, {kTextPortrait, kTextLandscape}));
    // Checked before the handlers are connected, so this default does not overwrite DimMode.
    Dim_Pos_RadioButton->setChecked(true);

    // --- Tab "Layout" ---
    auto* layoutPage = new QWidget(tabs_);
    auto* page = new QVBoxLayout(layoutPage);
    page->addWidget(DrawDimensioningCheck);
    auto* objects = texts_.title(kTextObjects, new QGroupBox(layoutPage));
    auto* objectRows = new QVBoxLayout(objects);
    for (QCheckBox* c :
         {DimGraphicObjCheckBox, DimTextFrameObjCheckBox, DimTextObjCheckBox, DimPlateRadiusCheckBox})
        objectRows->addWidget(c);
    page->addWidget(objects);
    auto* kinds = texts_.title(kTextKind, new QGroupBox(layoutPage));
    auto* kindRows = new QVBoxLayout(kinds);
    // All four buttons end up under the same group box, which is what makes them exclude one
    // another.
    for (QRadioButton* r : {Dim_Pos_RadioButton, Dim_Pos_Size_RadioButton, Dim_OuterPos_RadioButton,
                            Dim_OuterPos_Size_RadioButton})
        kindRows->addWidget(r);
    page->addWidget(kinds);
    auto* sizes = new QGridLayout;
    const std::pair<uint32_t, QLineEdit*> sizeRows[] = {
        {kTextTextSize, DIMTextHeightEdit},
        {kTextLineDistance, DIMLinePosEdit},
        {kTextObjectDistance, DIMObjLinePosEdit},
        {kTextArrowSize, DIMArrowSizeEdit},
    };
    int row = 0;
    for (const auto& [caption, edit] : sizeRows) {
        sizes->addWidget(texts_.text(caption, new QLabel(layoutPage)), row, 0);
        sizes->addWidget(edit, row, 1);
        // The row number advances in this last call, so caption, edit and unit share a row.
        sizes->addWidget(new QLabel(QStringLiteral("mm"), layoutPage), row++, 2);
    }
    page->addLayout(sizes);
    auto* paper = new QGridLayout;
    paper->addWidget(MaixmizeLabelSizeCheckbox, 0, 0);
    paper->addWidget(MaximizeScaleComboBox, 0, 1);
    paper->addWidget(texts_.text(kTextPaper, new QLabel(layoutPage)), 1, 0);
    paper->addWidget(PaperSizeComboBox, 1, 1);
    paper->addWidget(texts_.text(kTextOrientation, new QLabel(layoutPage)), 2, 0);
    paper->addWidget(PaperOrientationComboBox, 2, 1);
    page->addLayout(paper);
    page->addStretch();
    tabs_->addTab(layoutPage, QString());
    // The title is bound to the tab by index, so 0 here and 1 for the second page must match the
    // order of the addTab() calls.
    texts_.add(language::page(kTextLayoutPage, tabs_, 0));

    // --- Tab "Rahmen/Legende " ---
    auto* framePage = new QWidget(tabs_);
    auto* frame = new QVBoxLayout(framePage);
    frame->addWidget(UseBorderPDFCheck);
    auto* file = new QHBoxLayout;
    file->addWidget(PDFBorderLabel, 1);
    file->addWidget(SelectPDFButton);
    file->addWidget(ClearFileNameButton);
    frame->addLayout(file);
    auto* dpi = new QHBoxLayout;
    dpi->addWidget(texts_.text(kTextPdfResolution, new QLabel(framePage)));
    dpi->addWidget(PpdfDpiEdit);
    dpi->addWidget(new QLabel(QStringLiteral("dpi"), framePage));
    dpi->addStretch();
    frame->addLayout(dpi);
    frame->addWidget(UseLabelTextValuesCheckbox);
    frame->addWidget(LabelTextValueGrid);
    frame->addWidget(UseMaterialTextValuesCheckbox);
    frame->addWidget(MaterialTextValueGrid);
    tabs_->addTab(framePage, QString());
    texts_.add(language::page(kTextFramePage, tabs_, 1));
    // Row 0 of each table serves as its heading, so Qt's own headers are hidden.
    for (QTableWidget* grid : {LabelTextValueGrid, MaterialTextValueGrid}) {
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
    }
    // Both tables start with just their heading row, which gives ApplyLanguageTexts() and the
    // first load something to work on.
    showGrid(LabelTextValueGrid, {{labels::legendHeader(labels::labelLegendTitle())}});
    showGrid(MaterialTextValueGrid, {{labels::legendHeader(labels::materialLegendTitle())}});

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {PrintDrawingButton, PrintLayoutButton, RefreshDimensioningButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* main = new QVBoxLayout(this);
    main->addWidget(tabs_);
    main->addLayout(buttons);

    // Immediate handlers: each control writes its setting as it changes.
    const auto option = [] { return ProgramOptions; };
    // option() reads the global at each event instead of keeping a pointer, so options that are
    // missing or replaced later are handled. The clicked signal is not raised by setChecked(), so
    // filling the box from code writes nothing back.
    connect(DrawDimensioningCheck, &QCheckBox::clicked, this, [option](bool on) {
        if (TProgramOption* o = option()) o->ShowDimensioning = on;
    });
    const std::pair<QCheckBox*, bool TProgramOption::*> switches[] = {
        {DimGraphicObjCheckBox, &TProgramOption::DimGraphObj},
        {DimTextFrameObjCheckBox, &TProgramOption::DimTextFrameObj},
        {DimTextObjCheckBox, &TProgramOption::DimTextObj},
        {DimPlateRadiusCheckBox, &TProgramOption::DimPlateRadius},
    };
    // The member pointer is copied into the handler because the array is local and gone once the
    // constructor returns.
    for (const auto& [box, member] : switches)
        connect(box, &QCheckBox::clicked, this, [option, m = member](bool on) {
            if (TProgramOption* o = option()) o->*m = on;
        });
    const QRadioButton* modes[] = {Dim_Pos_RadioButton, Dim_Pos_Size_RadioButton, Dim_OuterPos_RadioButton,
                                   Dim_OuterPos_Size_RadioButton};
    // Modes count from 1, so the third button (i = 2) stores DimMode 3. A change of button raises
    // toggled twice, once for the button going off and once for the one going on; testing checked
    // lets just the latter write.
    for (int i = 0; i < 4; ++i)
        connect(modes[i], &QRadioButton::toggled, this, [option, i](bool checked) {
            if (TProgramOption* o = option(); o && checked) o->DimMode = uint8_t(i + 1);
        });
    const std::pair<QLineEdit*, int32_t TProgramOption::*> lengths[] = {
        {DIMTextHeightEdit, &TProgramOption::DimTextSize},
        {DIMLinePosEdit, &TProgramOption::DimLinePos},
        {DIMArrowSizeEdit, &TProgramOption::DimArrowSize},
        {DIMObjLinePosEdit, &TProgramOption::DimObjLinePos},
    };
    // editingFinished comes on Return or when the focus leaves the edit, not at each keystroke and
    // not from setText(), so half-typed numbers are not stored.
    for (const auto& [edit, member] : lengths)
        connect(edit, &QLineEdit::editingFinished, this, [this, option, e = edit, m = member] {
            if (TProgramOption* o = option()) lengthExit(e, o->*m);
        });
    const std::pair<QComboBox*, uint8_t TProgramOption::*> lists[] = {
        {MaximizeScaleComboBox, &TProgramOption::DimScaleSize},
        {PaperSizeComboBox, &TProgramOption::DimPaperSize},
        {PaperOrientationComboBox, &TProgramOption::DimPaperOrientation},
    };
    // activated reports choices by the user, not setCurrentIndex(). The index is stored in a byte,
    // and the test for a negative one matters because -1 would become 255.
    for (const auto& [combo, member] : lists)
        connect(combo, &QComboBox::activated, this, [option, m = member](int index) {
            if (TProgramOption* o = option(); o && index >= 0) o->*m = uint8_t(index);
        });
    connect(MaixmizeLabelSizeCheckbox, &QCheckBox::clicked, this, [option](bool on) {
        if (TProgramOption* o = option()) o->DimMaximizePrint = on;
    });

    // The frame path, the three switches of the second page and the PDF resolution have no
    // immediate handler; they leave the dialog through fields().
    connect(SelectPDFButton, &QPushButton::clicked, this, &TDimensioningDlg::SelectPDFButtonClick);
    connect(ClearFileNameButton, &QPushButton::clicked, this, &TDimensioningDlg::ClearFileNameButtonClick);
    connect(PrintDrawingButton, &QPushButton::clicked, this, &TDimensioningDlg::PrintDrawingButtonClick);
    connect(PrintLayoutButton, &QPushButton::clicked, this, &TDimensioningDlg::PrintLayoutButtonClick);
    connect(RefreshDimensioningButton, &QPushButton::clicked, this,
            &TDimensioningDlg::RefreshDimensioningButtonClick);
    // accept() makes exec() return Accepted, the one result on which EditDimensioning() stores the
    // fields.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // Must be remembered before ApplyLanguageTexts() runs, because that compares the label with
    // it.
    noFrameShown_ = PDFBorderLabel->text();
    ApplyLanguageTexts();
}

// Can be run repeatedly, since typed entries and a chosen path are left alone. The label is
// compared with the wording shown last, so noFrameShown_ may be renewed only after that
// comparison; the other way round, the old wording would be taken for a file name and stay.
void TDimensioningDlg::ApplyLanguageTexts() {
    texts_.apply();
    // No frame chosen reads in the new language; a chosen file stays as it is.
    if (PDFBorderLabel->text() == noFrameShown_) PDFBorderLabel->setText(labels::noFrameChosenText());
    noFrameShown_ = labels::noFrameChosenText();
    // The legends' header rows are the dialog's; the entries below are the user's.
    const std::pair<QTableWidget*, QString> legends[] = {
        {LabelTextValueGrid, labels::labelLegendTitle()},
        {MaterialTextValueGrid, labels::materialLegendTitle()}};
    for (const auto& [grid, title] : legends) {
        const QStringList header = labels::legendHeader(title);
        // Bounded by both the heading and the table, so a table with fewer columns or no rows is
        // passed over without access beyond its end.
        for (int c = 0; c < std::min(int(header.size()), grid->columnCount()) && grid->rowCount() > 0; ++c)
            if (QTableWidgetItem* item = grid->item(0, c)) item->setText(header[c]);
    }
}

// value refers directly to the member in ProgramOptions, so a successful parse takes effect at
// once. On failure the typed text also stays in the edit.
void TDimensioningDlg::lengthExit(QLineEdit* edit, int32_t& value) {
    // A text that is no number leaves the setting as it was.
    if (const std::optional<int32_t> v = labels::parseMillimetres(edit->text())) value = *v;
}

// Replaces the whole table. At least five columns are shown, and cells a row does not have become
// empty items: a row of two texts gets three blanks. The table owns its items, and setItem()
// deletes the one it replaces.
void TDimensioningDlg::showGrid(QTableWidget* table, const labels::LegendGrid& grid) {
    table->setColumnCount(std::max(5, grid.columns()));
    table->setRowCount(int(grid.rows.size()));
    for (int r = 0; r < int(grid.rows.size()); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            table->setItem(r, c, new QTableWidgetItem(c < grid.rows[r].size() ? grid.rows[r][c] : QString()));
    table->setColumnWidth(0, 140);
    table->setColumnWidth(1, 140);
}

// Counterpart of showGrid(): row 0, the heading, is included, and a cell without an item reads as
// empty text. Rows come back padded to the table's full width.
labels::LegendGrid TDimensioningDlg::gridOf(const QTableWidget* table) const {
    labels::LegendGrid grid;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            row << (item ? item->text() : QString());
        }
        grid.rows.push_back(row);
    }
    return grid;
}

labels::LegendGrid TDimensioningDlg::labelLegend() const {
    return gridOf(LabelTextValueGrid);
}

labels::LegendGrid TDimensioningDlg::materialLegend() const {
    return gridOf(MaterialTextValueGrid);
}

// Snapshot of the controls, not of ProgramOptions. Lengths and the resolution are passed as typed,
// so whoever receives them has to parse them and cope with text that is no number.
labels::DimensioningFields TDimensioningDlg::fields() const {
    labels::DimensioningFields f;
    f.show = DrawDimensioningCheck->isChecked();
    f.graphObjects = DimGraphicObjCheckBox->isChecked();
    f.textFrames = DimTextFrameObjCheckBox->isChecked();
    f.texts = DimTextObjCheckBox->isChecked();
    f.plateRadius = DimPlateRadiusCheckBox->isChecked();
    // Same order as the buttons in the constructor and in LoadFromSettings(); index 2 stands for
    // mode 3 in all three places.
    f.modeChecked = {Dim_Pos_RadioButton->isChecked(), Dim_Pos_Size_RadioButton->isChecked(),
                     Dim_OuterPos_RadioButton->isChecked(), Dim_OuterPos_Size_RadioButton->isChecked()};
    f.textSize = DIMTextHeightEdit->text();
    f.linePos = DIMLinePosEdit->text();
    f.arrowSize = DIMArrowSizeEdit->text();
    f.objLinePos = DIMObjLinePosEdit->text();
    f.maximize = MaixmizeLabelSizeCheckbox->isChecked();
    f.scaleIndex = MaximizeScaleComboBox->currentIndex();
    f.paperIndex = PaperSizeComboBox->currentIndex();
    f.orientationIndex = PaperOrientationComboBox->currentIndex();
    f.frameCaption = PDFBorderLabel->text();
    f.useBackground = UseBorderPDFCheck->isChecked();
    f.useLabelValues = UseLabelTextValuesCheckbox->isChecked();
    f.useMaterialValues = UseMaterialTextValuesCheckbox->isChecked();
    f.pdfDpi = PpdfDpiEdit->text();
    return f;
}

// The selection is dropped even when there are no options; in that case the controls keep what
// they showed before.
void TDimensioningDlg::LoadFromSettings() {
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (!ProgramOptions) return;
    // The current control contents go in as the third argument, so fields() must be read before
    // any control is changed below.
    const labels::DimensioningFields f =
        labels::loadDimensioningFields(*ProgramOptions, numberFormat(), fields());
    // Loading shows the settings; it writes none of them back.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(Dim_Pos_RadioButton), QSignalBlocker(Dim_Pos_Size_RadioButton),
        QSignalBlocker(Dim_OuterPos_RadioButton), QSignalBlocker(Dim_OuterPos_Size_RadioButton)};
    DimGraphicObjCheckBox->setChecked(f.graphObjects);
    DimTextFrameObjCheckBox->setChecked(f.textFrames);
    DimTextObjCheckBox->setChecked(f.texts);
    DimPlateRadiusCheckBox->setChecked(f.plateRadius);
    MaixmizeLabelSizeCheckbox->setChecked(f.maximize);
    PaperSizeComboBox->setCurrentIndex(f.paperIndex);
    PaperOrientationComboBox->setCurrentIndex(f.orientationIndex);
    MaximizeScaleComboBox->setCurrentIndex(f.scaleIndex);
    QRadioButton* modes[] = {Dim_Pos_RadioButton, Dim_Pos_Size_RadioButton, Dim_OuterPos_RadioButton,
                             Dim_OuterPos_Size_RadioButton};
    // Checking one button releases its neighbours. If no mode is marked, the button checked before
    // stays on.
    for (int i = 0; i < 4; ++i)
        if (f.modeChecked[size_t(i)]) modes[i]->setChecked(true);
    DIMTextHeightEdit->setText(f.textSize);
    DIMLinePosEdit->setText(f.linePos);
    DIMArrowSizeEdit->setText(f.arrowSize);
    DIMObjLinePosEdit->setText(f.objLinePos);
    // The legends are read from the tables, passed through fillLegendGrid() with their template
    // workbook and shown again, so the existing grid is the starting point and not an empty one.
    labels::LegendGrid label = labelLegend(), material = materialLegend();
    labels::fillLegendGrid(label, labels::labelLegendTitle(), templateFile("DrawingTextValE.xlsx"));
    labels::fillLegendGrid(material, labels::materialLegendTitle(), templateFile("DrawingTextValM.xlsx"));
    showGrid(LabelTextValueGrid, label);
    showGrid(MaterialTextValueGrid, material);
    // The caption doubles as storage for the frame's path: fields() reads it back from the label.
    PDFBorderLabel->setText(f.frameCaption);
    UseBorderPDFCheck->setChecked(f.useBackground);
    UseLabelTextValuesCheckbox->setChecked(f.useLabelValues);
    UseMaterialTextValuesCheckbox->setChecked(f.useMaterialValues);
}

void TDimensioningDlg::StoreSettings() {
    if (ProgramOptions) labels::storeDimensioningFields(fields(), *ProgramOptions);
}

// Loading comes first because the dialog object is reused. Leaving without OK skips
// StoreSettings(), but whatever the immediate handlers wrote while it was open remains in
// ProgramOptions.
void TDimensioningDlg::EditDimensioning() {
    LoadFromSettings();
    if (exec() == QDialog::Accepted) StoreSettings();
}

// The file dialog opens in the folder of the present frame. When the label holds the "no frame"
// wording, that is resolved like a relative file name, which leads to the working directory.
void TDimensioningDlg::SelectPDFButtonClick() {
    const QString path = platform::prompts().openFileName(
        QString(), QFileInfo(PDFBorderLabel->text()).absolutePath(), labels::frameFileFilter());
    // Cancel keeps the frame chosen before.
    if (!path.isEmpty()) PDFBorderLabel->setText(path);
}

// noFrameShown_ is set along with the label so that the next language change recognises the
// wording and translates it.
void TDimensioningDlg::ClearFileNameButtonClick() {
    PDFBorderLabel->setText(labels::noFrameChosenText());
    noFrameShown_ = PDFBorderLabel->text();
}

// Nothing has to be stored first, as the layout page's handlers have already put their values into
// ProgramOptions.
void TDimensioningDlg::RefreshDimensioningButtonClick() {
    labels::repaintForDimensioning();
}

// Prints what the controls show now, without waiting for OK. The result is ignored because a false
// return needs no further action here: errors have been shown by then.
void TDimensioningDlg::PrintDrawingButtonClick() {
    labels::PrintLabelDrawing({fields(), labelLegend()}, this);
}

// Same route as the label drawing, but with the material legend.
void TDimensioningDlg::PrintLayoutButtonClick() {
    labels::PrintMaterialLayout({fields(), materialLegend()}, this);
}
