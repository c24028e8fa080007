/*
 * Runs the modal grid editor for the text blocks of the current job. openTextGridEditor saves a
 * copy of the job for Cancel, then prepare and FormShow fill logic and the widgets. The cell
 * values live in logic.Cells: an edit or a choice goes to logic first, and loadGrids then writes
 * the cells back into the tables. filling_ is set while code changes tables or tabs, so that their
 * signals are not taken for the user's actions. Rows count from 1 in logic, where row 0 holds the
 * headers, and from 0 in the tables.
 */
#include "ui/text/TextEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Numbers.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/GridEditing.h"
#include "platform/PromptService.h"
#include "render/letters/EngravingFontServices.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "ui/common/FontPreviews.h"
#include "ui/common/Globals.h"
#include "ui/surface/SpellCheck.h"
#include "ui/text/TextEntryDialog.h"

namespace ui {

// Null until openTextGridEditor makes the form at its first use; later calls show the same object
// again.
TTextEdit* TextEdit = nullptr;

namespace {

// Texts of this form that have no number of their own elsewhere.
constexpr uint32_t kTextBadNumber = 42400;
constexpr uint32_t kTextUnknownReference = 42401;
constexpr uint32_t kTextErrorCaption = 42402;
constexpr uint32_t kTextCleanSeparators = 42403;
constexpr uint32_t kTextSpellCheck = 42404;
constexpr uint32_t kTextClipboardImport = 42405;
constexpr uint32_t kTextVariableValues = 42406;
constexpr uint32_t kTextEngravingFonts = 42407;
constexpr uint32_t kTextTrueTypeFonts = 42408;
constexpr uint32_t kTextChangesStay = 42409;
constexpr uint32_t kTextEngravingShort = 51305;
constexpr uint32_t kTextTrueTypeShort = 51306;
constexpr uint32_t kTextSpellCheckShort = 51307;
constexpr uint32_t kTextTextFileShort = 51308;
constexpr uint32_t kTextClipboardShort = 51309;
constexpr uint32_t kTextConstantShort = 51313;
constexpr uint32_t kTextProportionalShort = 51314;
constexpr uint32_t kTextTypographicShort = 51315;
constexpr uint32_t kTextNextPlate = 42411;

TextEditServices& services() {
    // Built at the first call, so the services can be set before or after any other global is
    // ready. FormShow disables the buttons whose service is empty.
    static TextEditServices s;
    return s;
}

QToolButton* toolButton(QWidget* parent, const QString& text, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(checkable);
    return b;
}

// Marked cells get a dotted frame inside the cell.
class MarkDelegate : public QStyledItemDelegate {
  public:
    // The form is the delegate's parent and so deletes it; a table does not own the delegate it is
    // given.
    MarkDelegate(TTextEdit* form, int grid) : QStyledItemDelegate(form), form_(form), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // isMarked takes the column before the row, and its rows count from 1.
        if (!form_->logic.isMarked(grid_, index.column(), index.row() + 1)) return;
        painter->save();
        painter->setPen(QPen(option.palette.text().color(), 1, Qt::DotLine));
        // A one pixel pen draws the right and bottom lines one pixel beyond the rectangle, so 3
        // there and 2 at the left and top leave the same gap on all sides.
        painter->drawRect(option.rect.adjusted(2, 2, -3, -3));
        painter->restore();
    }

  private:
    TTextEdit* form_;
    int grid_;
};

// Grids -1 and -2 stand for the two fields outside the tables, IdealWidthEdit and
// EasyLayFactorEdit; the texts are those of their labels.
QString cellName(const TextEditCell& c) {
    if (c.grid == -1) return GetLanguageText(1027);
    if (c.grid == -2) return GetLanguageText(1042);
    return textEditHeader(c.grid, c.column);
}

} // namespace

// Replaces the whole set, so to change one service a caller has to start from a copy of
// textEditServices().
void setTextEditServices(TextEditServices s) {
    services() = std::move(s);
}

const TextEditServices& textEditServices() {
    return services();
}

TTextEdit::TTextEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TextEdit"));
    texts_.add(language::caption(1001, this));
    // CustomizeWindowHint with the title alone leaves the title bar without a close button; the
    // form is left by its two buttons or by Escape.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    resize(760, 500);
    auto* main = new QVBoxLayout(this);

    // Tool bar.
    auto* bar = new QHBoxLayout;
    NewText = texts_.hint(1018, toolButton(this, QStringLiteral("+")));
    TextDelete = texts_.hint(1019, toolButton(this, QStringLiteral("−")));
    ASCIIButton = texts_.text(kTextTextFileShort, texts_.hint(1020, toolButton(this, QStringLiteral("TXT"))));
    SpeedButton1 = texts_.text(kTextSpellCheckShort,
                               texts_.hint(kTextSpellCheck, toolButton(this, QStringLiteral("ABC✓"))));
    ClipboardSpeedButton = texts_.text(
        kTextClipboardShort, texts_.hint(kTextClipboardImport, toolButton(this, QStringLiteral("Clip"))));
    DelimiterSpeedButton = texts_.hint(kTextCleanSeparators, toolButton(this, QStringLiteral("|✗")));
    for (QToolButton* b :
         {NewText, TextDelete, ASCIIButton, SpeedButton1, ClipboardSpeedButton, DelimiterSpeedButton})
        bar->addWidget(b);
    bar->addSpacing(12);
    PreviousPlateButton = texts_.hint(1006, toolButton(this, QStringLiteral("<")));
    SchildNrEdit = new QLineEdit(this);
    SchildNrEdit->setMaximumWidth(50);
    NextPlateButton = texts_.hint(kTextNextPlate, toolButton(this, QStringLiteral(">")));
    bar->addWidget(texts_.text(1026, new QLabel(this)));
    bar->addWidget(PreviousPlateButton);
    bar->addWidget(SchildNrEdit);
    bar->addWidget(NextPlateButton);
    bar->addSpacing(12);
    bar->addWidget(texts_.text(1027, new QLabel(this)));
    IdealWidthEdit = new QLineEdit(this);
    IdealWidthEdit->setFixedWidth(70);
    bar->addWidget(IdealWidthEdit);
    AllEqSpeedButton = texts_.hint(1028, toolButton(this, QStringLiteral("="), true));
    SizeEqSpeedButton = texts_.hint(1029, toolButton(this, QStringLiteral("≈"), true));
    IndSpeedButton = texts_.hint(1030, toolButton(this, QStringLiteral("≠"), true));
    // One of the three is checked at a time. gridsToLogic turns that into CondensingMode 1, 2 or
    // 0, in the order of the buttons.
    auto* condensing = new QButtonGroup(this);
    for (QToolButton* b : {AllEqSpeedButton, SizeEqSpeedButton, IndSpeedButton}) {
        condensing->addButton(b);
        bar->addWidget(b);
    }
    bar->addSpacing(12);
    EngraveFontButton = texts_.text(
        kTextEngravingShort, texts_.hint(kTextEngravingFonts, toolButton(this, QStringLiteral("EF"), true)));
    TrueTypeFontButton = texts_.text(
        kTextTrueTypeShort, texts_.hint(kTextTrueTypeFonts, toolButton(this, QStringLiteral("TT"), true)));
    auto* fonts = new QButtonGroup(this);
    fonts->addButton(EngraveFontButton);
    fonts->addButton(TrueTypeFontButton);
    bar->addWidget(EngraveFontButton);
    bar->addWidget(TrueTypeFontButton);
    bar->addStretch();
    main->addLayout(bar);

    // Pages and grids.
    ObjNotebook = new QTabWidget(this);
    // Makes the table for one grid number. That number is the index in Grids and in logic.Cells,
    // and the lambdas below carry it to the handlers. The count of widths sets the number of
    // columns.
    auto makeGrid = [this](int grid, QWidget* page, const QList<int>& widths) {
        auto* t = new QTableWidget(page);
        t->verticalHeader()->hide();
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setItemDelegate(new MarkDelegate(this, grid));
        // Any click or key may open an editor; which cells accept one is decided by the item flags
        // set in loadGrids.
        t->setEditTriggers(QAbstractItemView::AllEditTriggers);
        t->setColumnCount(int(widths.size()));
        for (int c = 0; c < widths.size(); ++c)
            t->setColumnWidth(c, widths[c]);
        platform::storeEditsOnEnter(t);
        t->installEventFilter(this);
        // Keys arrive at the table and mouse events at its viewport, so both are watched and
        // gridOf accepts either.
        t->viewport()->installEventFilter(this);
        Grids[size_t(grid)] = t;
        connect(t, &QTableWidget::cellChanged, this,
                [this, grid](int row, int column) { cellChanged(grid, row, column); });
        connect(t, &QTableWidget::currentCellChanged, this, [this, grid](int row, int column) {
            // The signal does not carry the modifier keys, so their state is asked for at this
            // moment to tell a plain selection from one with Shift or Ctrl.
            const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
            selectCell(grid, row, column, m & Qt::ShiftModifier, m & Qt::ControlModifier);
        });
        connect(t->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, grid](int value) { syncScroll(grid, value); });
        return t;
    };
    auto* textPage = new QWidget;
    auto* textLayout = new QVBoxLayout(textPage);
    TextTab2 = makeGrid(TextGridTexts, textPage, {64, 287, 93, 75, 61});
    textLayout->addWidget(TextTab2, 1);
    auto* textButtons = new QHBoxLayout;
    YPosButton2 = texts_.hint(1009, toolButton(textPage, QStringLiteral("⇕")));
    VarTextButton = texts_.text(kTextVariableValues, new QPushButton(textPage));
    textButtons->addWidget(YPosButton2);
    textButtons->addWidget(VarTextButton);
    textButtons->addStretch();
    textLayout->addLayout(textButtons);
    ObjNotebook->addTab(textPage, QString());
    texts_.add(language::page(1002, ObjNotebook, ObjNotebook->count() - 1));

    auto* layoutPage = new QWidget;
    auto* layoutLayout = new QVBoxLayout(layoutPage);
    LayoutTab = makeGrid(TextGridLayout, layoutPage, {64, 64, 64, 64, 64, 95, 97, 85});
    layoutLayout->addWidget(LayoutTab, 1);
    auto* easyRow = new QHBoxLayout;
    UseEasyLayCheckBox = texts_.text(1038, new QCheckBox(layoutPage));
    easyRow->addWidget(UseEasyLayCheckBox);
    Notebook1 = new QStackedWidget(layoutPage);
    auto* arrange = new QWidget;
    auto* arrangeLayout = new QHBoxLayout(arrange);
    AlleLinks = texts_.hint(1010, toolButton(arrange, QStringLiteral("⇤")));
    AlleMitte = texts_.hint(1011, toolButton(arrange, QStringLiteral("↔")));
    AlleRechts = texts_.hint(1012, toolButton(arrange, QStringLiteral("⇥")));
    YPosButton = texts_.hint(1009, toolButton(arrange, QStringLiteral("⇕")));
    for (QToolButton* b : {AlleLinks, AlleMitte, AlleRechts, YPosButton})
        arrangeLayout->addWidget(b);
    arrangeLayout->addStretch();
    auto* easy = new QWidget;
    auto* easyLayout = new QHBoxLayout(easy);
    PropLayOptBtn =
        texts_.text(kTextProportionalShort, texts_.hint(1040, toolButton(easy, QStringLiteral("P"), true)));
    ConstLayOptBtn =
        texts_.text(kTextConstantShort, texts_.hint(1039, toolButton(easy, QStringLiteral("K"), true)));
    TypoLayOptBtn =
        texts_.text(kTextTypographicShort, texts_.hint(1041, toolButton(easy, QStringLiteral("T"), true)));
    auto* spacing = new QButtonGroup(this);
    for (QToolButton* b : {PropLayOptBtn, ConstLayOptBtn, TypoLayOptBtn}) {
        spacing->addButton(b);
        easyLayout->addWidget(b);
    }
    easyLayout->addWidget(texts_.text(1042, new QLabel(easy)));
    EasyLayFactorEdit = new QLineEdit(easy);
    EasyLayFactorEdit->setMaximumWidth(60);
    easyLayout->addWidget(EasyLayFactorEdit);
    easyLayout->addWidget(new QLabel(QStringLiteral("%"), easy));
    easyLayout->addStretch();
    Notebook1->addWidget(arrange);
    Notebook1->addWidget(easy);
    easyRow->addWidget(Notebook1, 1);
    layoutLayout->addLayout(easyRow);
    ObjNotebook->addTab(layoutPage, QString());
    texts_.add(language::page(1003, ObjNotebook, ObjNotebook->count() - 1));

    auto* parameterPage = new QWidget;
    auto* parameterLayout = new QVBoxLayout(parameterPage);
    ParameterTab = makeGrid(TextGridParameters, parameterPage, {64, 101, 105, 70, 110, 118});
    parameterLayout->addWidget(ParameterTab, 1);
    ObjNotebook->addTab(parameterPage, QString());
    texts_.add(language::page(1004, ObjNotebook, ObjNotebook->count() - 1));

    auto* effectPage = new QWidget;
    auto* effectLayout = new QHBoxLayout(effectPage);
    EffekteTab = makeGrid(TextGridEffects, effectPage, {50, 56, 63, 60});
    KreisTab = makeGrid(TextGridCircle, effectPage, {50, 50, 50, 50, 50, 64});
    effectLayout->addWidget(EffekteTab, 1);
    effectLayout->addWidget(KreisTab, 1);
    ObjNotebook->addTab(effectPage, QString());
    texts_.add(language::page(1005, ObjNotebook, ObjNotebook->count() - 1));
    main->addWidget(ObjNotebook, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ApplyButton = texts_.text(1036, new QPushButton(this));
    CancelButton = texts_.text(1037, new QPushButton(this));
    ApplyButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CancelButton);
    main->addLayout(buttons);

    // The panels are children of the tab pages, which buildPanels finds by the indexes 0 to 3, so
    // all pages must have been added before.
    buildPanels();

    connect(NewText, &QToolButton::clicked, this, &TTextEdit::NewTextClick);
    connect(TextDelete, &QToolButton::clicked, this, &TTextEdit::TextDeleteClick);
    connect(ASCIIButton, &QToolButton::clicked, this, &TTextEdit::ASCIIButtonClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TTextEdit::SpeedButton1Click);
    connect(ClipboardSpeedButton, &QToolButton::clicked, this, &TTextEdit::ClipboardSpeedButtonClick);
    connect(DelimiterSpeedButton, &QToolButton::clicked, this, &TTextEdit::DelimiterSpeedButtonClick);
    connect(PreviousPlateButton, &QToolButton::clicked, this, &TTextEdit::PreviousPlateButtonClick);
    connect(NextPlateButton, &QToolButton::clicked, this, &TTextEdit::NextPlateButtonClick);
    // editingFinished comes on Enter and also when the field loses the focus, so leaving the field
    // is enough to change the plate.
    connect(SchildNrEdit, &QLineEdit::editingFinished, this, &TTextEdit::SchildNrEditChange);
    connect(AlleLinks, &QToolButton::clicked, this, [this] { AlignAllClick(1); });
    connect(AlleMitte, &QToolButton::clicked, this, [this] { AlignAllClick(2); });
    connect(AlleRechts, &QToolButton::clicked, this, [this] { AlignAllClick(3); });
    connect(YPosButton, &QToolButton::clicked, this, &TTextEdit::YPosButtonClick);
    connect(YPosButton2, &QToolButton::clicked, this, &TTextEdit::YPosButtonClick);
    connect(VarTextButton, &QPushButton::clicked, this, &TTextEdit::VarTextButtonClick);
    connect(ApplyButton, &QPushButton::clicked, this, &TTextEdit::EndeButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TTextEdit::CancelButtonClick);
    // toggled also comes when FormShow sets the box, which keeps the stacked page in step: page 0
    // holds the arranging buttons, page 1 the easy layout.
    connect(UseEasyLayCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        logic.UseEasyLayout = on;
        Notebook1->setCurrentIndex(on ? 1 : 0);
    });
    connect(ObjNotebook, &QTabWidget::currentChanged, this, &TTextEdit::notebookChanged);
    // A click here only closes open panels; the new mode reaches logic with gridsToLogic when the
    // changes are applied.
    for (QToolButton* b : {AllEqSpeedButton, SizeEqSpeedButton, IndSpeedButton})
        connect(b, &QToolButton::clicked, this, &TTextEdit::HideChoicePanels);
    // The kind of font takes effect at once and refills the list, even while the list is hidden.
    connect(EngraveFontButton, &QToolButton::clicked, this, [this] {
        logic.TrueTypeFonts = false;
        fillFontList();
    });
    connect(TrueTypeFontButton, &QToolButton::clicked, this, [this] {
        logic.TrueTypeFonts = true;
        fillFontList();
    });
    AddictSpell.UILanguage = ui::spellUiLanguage();
    ApplyLanguageTexts();
}

void TTextEdit::ApplyLanguageTexts() {
    texts_.apply();
    // These captions come from functions instead of a text number, so they are asked for again
    // here; a fixed sign simply returns itself.
    for (const auto& [button, caption] : choiceCaptions_)
        button->setText(caption());
}

// Makes the hidden panels from which a cell of a choice column gets its value. Each button carries
// its value in the property "choice", which showChoicePanel reads to tick the present state, and a
// click ends in choose.
void TTextEdit::buildPanels() {
    // An entry's caption is its language text when it names one (id), else the caption given.
    struct Entry {
        std::function<QString()> caption;
        int value;
        uint32_t id = 0;
    };
    auto panel = [this](TextEditChoice choice, QWidget* page, const QList<Entry>& entries,
                        bool toggles = false) {
        auto* f = new QFrame(page);
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Raised);
        f->setAutoFillBackground(true);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(4, 4, 4, 4);
        auto* group = new QButtonGroup(f);
        // Toggle panels let several buttons be on together, because the fitting flags can be
        // combined.
        group->setExclusive(!toggles);
        for (const auto& [caption, value, id] : entries) {
            QAbstractButton* b = toggles ? static_cast<QAbstractButton*>(new QToolButton(f))
                                         : static_cast<QAbstractButton*>(new QRadioButton(f));
            if (id)
                texts_.text(id, b);
            else
                choiceCaptions_.emplace_back(b, caption);
            // Entries with an id have no caption function and are empty at first;
            // ApplyLanguageTexts gives them their text at the end of the constructor.
            b->setText(caption ? caption() : QString());
            b->setCheckable(true);
            b->setProperty("choice", value);
            group->addButton(b);
            l->addWidget(b);
            // value is copied under its own name because C++17 does not allow a lambda to capture
            // a structured binding directly.
            connect(b, &QAbstractButton::clicked, this, [this, choice, value = value, b, toggles] {
                // A toggle sends its flag as a positive number when switched on and as a negative
                // one when switched off. The values must therefore be above zero; choose takes the
                // sign apart again.
                choose(choice, toggles ? (b->isChecked() ? value : -value) : value);
            });
        }
        f->hide();
        Panels[size_t(choice)] = f;
    };
    QWidget* texts = ObjNotebook->widget(0);
    QWidget* layout = ObjNotebook->widget(1);
    QWidget* parameters = ObjNotebook->widget(2);
    QWidget* effects = ObjNotebook->widget(3);
    // Wraps a sign in a function, since Entry takes its caption as one.
    auto fixed = [](const QString& sign) { return [sign] { return sign; }; };
    panel(TextEditChoice::Kind, texts,
          {{[] { return kindText(0); }, 0}, {[] { return kindText(VariableTextFlag); }, 1}});
    QList<Entry> refs;
    // The values are the ReferenceKind numbers themselves, 1 to 9, the range showChoicePanel
    // checks for.
    for (int k = 1; k <= 9; ++k)
        refs.append({[k] { return referencePointText(k); }, k});
    panel(TextEditChoice::Reference, layout, refs);
    panel(TextEditChoice::Alignment, layout,
          {{[] { return alignmentText(TWXLEFT); }, 1},
           {[] { return alignmentText(TWXCENTER); }, 2},
           {[] { return alignmentText(TWXRIGHT); }, 3}});
    panel(TextEditChoice::Fitting, layout,
          {{fixed(QStringLiteral("↔")), int(TWHORSTRETCH)},
           {fixed(QStringLiteral("→|")), int(TWHORLIMIT)},
           {fixed(QStringLiteral("↕")), int(TWVERSTRETCH)},
           {fixed(QStringLiteral("↓_")), int(TWVERLIMIT)}},
          true);
    panel(TextEditChoice::Cleaning, parameters, {{{}, 0, 1031}, {{}, 1, 1032}});
    panel(TextEditChoice::Pause, parameters, {{{}, 0, 1033}, {{}, 1, 1034}, {{}, 2, 1035}});
    panel(TextEditChoice::Mirror, effects, {{{}, 0, 1022}, {{}, 1, 1023}, {{}, 2, 1024}, {{}, 3, 1025}});
    panel(TextEditChoice::Placement, effects, {{{}, 0, 1016}, {{}, 1, 1015}});
    // The font list is not part of Panels, so HideChoicePanels and showChoicePanel treat it
    // separately.
    FontListBox = new QListWidget(texts);
    FontListBox->setSortingEnabled(true);
    FontListBox->resize(200, 220);
    FontListBox->hide();
    connect(FontListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        logic.chooseFont(item->text());
        FontListBox->hide();
        loadGrids();
    });
}

// openTextGridEditor saves the job under this path and CancelButtonClick restores it from there,
// so both have to ask this method.
QString TTextEdit::savedJobPath() const {
    const QString folder = ProgramOptions ? ProgramOptions->UserDataFolder() : QString();
    return QDir(folder).filePath(QStringLiteral("plate.tmp"));
}

bool TTextEdit::prepare(int page) {
    const int allowed = TextEditLogic::entryPage(page);
    // A negative page means that there is none to open; the caller then does not show the form.
    if (allowed < 0) return false;
    const QStringList* listed = rollUpEngravingFonts();
    // The font names come from the roll-up's list when there is one, otherwise the font folder is
    // read.
    logic.EngravingFonts = listed ? *listed : engravingFontFiles(render::engravingFontFolder());
    logic.LastAllowedPage = allowed;
    // entryPage has chosen the page already, so notebookChanged must not check it again or act on
    // this change.
    filling_ = true;
    ObjNotebook->setCurrentIndex(allowed);
    filling_ = false;
    // FormShow does not write this field, so every place that sets PlateNumber in code has to
    // update it as well.
    SchildNrEdit->setText(QString::number(logic.PlateNumber));
    FormShow();
    return true;
}

// Fills the whole form again from logic, tables included. It follows actions that reach beyond
// single cells, such as another plate, an import or a deleted row.
void TTextEdit::FormShow() {
    HideChoicePanels();
    logic.FormShow();
    // The tool buttons among these may be switched off again below when the right is missing;
    // ApplyButton stays enabled.
    for (QWidget* w : {static_cast<QWidget*>(ApplyButton), static_cast<QWidget*>(NewText),
                       static_cast<QWidget*>(ASCIIButton), static_cast<QWidget*>(TextDelete)})
        w->setEnabled(true);
    IdealWidthEdit->setText(logic.IdealWidth);
    // Shows the beginning of the text when it is longer than the field.
    IdealWidthEdit->setCursorPosition(0);
    (logic.CondensingMode == 1   ? AllEqSpeedButton
     : logic.CondensingMode == 2 ? SizeEqSpeedButton
                                 : IndSpeedButton)
        ->setChecked(true);
    UseEasyLayCheckBox->setChecked(logic.UseEasyLayout);
    Notebook1->setCurrentIndex(logic.UseEasyLayout ? 1 : 0);
    (logic.EasyLayoutButton == 2   ? ConstLayOptBtn
     : logic.EasyLayoutButton == 3 ? TypoLayOptBtn
                                   : PropLayOptBtn)
        ->setChecked(true);
    EasyLayFactorEdit->setText(logic.EasyLayoutFactor);
    (logic.TrueTypeFonts ? TrueTypeFontButton : EngraveFontButton)->setChecked(true);
    const bool right = TextEditLogic::toolbarAllowed();
    for (QToolButton* b :
         {NewText, TextDelete, ASCIIButton, SpeedButton1, ClipboardSpeedButton, DelimiterSpeedButton})
        b->setEnabled(right);
    // The two imports need the right and also a service to call.
    ASCIIButton->setEnabled(right && bool(services().importTextFile));
    ClipboardSpeedButton->setEnabled(right && bool(services().importClipboard));
    VarTextButton->setEnabled(bool(services().editVariableValues));
    loadGrids();
    // Without a text there is nothing to edit in the first table; NewTextClick enables it again
    // with the first row.
    TextTab2->setEnabled(logic.TextRowCount > 0);
    syncRows();
    // Brings the last selected row into view as the fourteenth from the top: for row 20, table row
    // 6, which is row 7 in logic, goes to the top.
    if (logic.LastSelectedRow > 14)
        for (QTableWidget* t : Grids)
            t->scrollToItem(t->item(logic.LastSelectedRow - 14, 0), QAbstractItemView::PositionAtTop);
}

// Writes logic.Cells into every table and sets which cells can be edited. Handlers call it after a
// change to logic, so the tables show what logic has kept and not what was typed.
void TTextEdit::loadGrids() {
    if (repaintJob) repaintJob();
    // setText and setFlags send cellChanged. Without the guard each cell would return to logic as
    // an edit, and that would load the tables again without end.
    filling_ = true;
    for (int g = 0; g < kTextEditGridCount; ++g) {
        QTableWidget* t = Grids[size_t(g)];
        const auto& cells = logic.Cells[size_t(g)];
        t->setRowCount(int(cells.size()) - 1);
        t->setHorizontalHeaderLabels(cells[0]);
        for (int r = 1; r < int(cells.size()); ++r) {
            const TQVObject* o = logic.rowObject(r);
            for (int c = 0; c < cells[size_t(r)].size(); ++c) {
                // Existing items are reused; new ones are made only for rows that were not there
                // before.
                QTableWidgetItem* item = t->item(r - 1, c);
                if (!item) {
                    item = new QTableWidgetItem;
                    t->setItem(r - 1, c, item);
                }
                item->setText(cells[size_t(r)][c]);
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                // Column 0 holds the row number and is locked, except in the circle table, where
                // the first column is a value.
                const bool number = g != TextGridCircle && c == 0;
                const bool barcodeFont = g == TextGridTexts && c == TcFont && o && o->Part->FontKind == 2;
                // Columns with a choice are changed through their panel and not by typing. With no
                // text in the job no cell takes input.
                if (!number && !barcodeFont && textEditChoice(g, c) == TextEditChoice::None &&
                    logic.TextRowCount > 0)
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
            }
        }
    }
    filling_ = false;
}

// Moves every table to logic.CurrentRow while each keeps its own column, so that all pages show
// the same text block.
void TTextEdit::syncRows() {
    filling_ = true;
    const int row = logic.CurrentRow - 1;
    for (int g = 0; g < kTextEditGridCount; ++g) {
        QTableWidget* t = Grids[size_t(g)];
        // The row may lie outside a table, for example when there are no texts; that table keeps
        // its position.
        if (row < 0 || row >= t->rowCount()) continue;
        int column = t->currentColumn();
        // A table without a current cell starts at its first column after the row number, which is
        // column 0 in the circle table.
        if (column < 0) column = g == TextGridCircle ? 0 : 1;
        t->setCurrentCell(row, column);
    }
    filling_ = false;
    // The marks are drawn by MarkDelegate and are no part of the items, so a change of marks alone
    // would not repaint the cells.
    for (QTableWidget* t : Grids)
        t->viewport()->update();
}

void TTextEdit::syncScroll(int grid, int value) {
    if (filling_) return;
    // Each scroll bar set below sends its own signal back to this method; the guard ends that at
    // once.
    filling_ = true;
    for (int g = 0; g < kTextEditGridCount; ++g)
        if (g != grid) Grids[size_t(g)]->verticalScrollBar()->setValue(value);
    filling_ = false;
    // Scrolling moves the cell, so its panel has to be placed again. This is done only when the
    // scrolled table is on the visible page.
    const TextEditChoice choice = textEditChoice(grid, logic.CurrentColumn);
    if (choice != TextEditChoice::None && ObjNotebook->currentWidget()->isAncestorOf(Grids[size_t(grid)]))
        showChoicePanel(grid, logic.CurrentRow, logic.CurrentColumn);
}

void TTextEdit::selectCell(int grid, int row, int column, bool shift, bool ctrl) {
    if (filling_ || row < 0 || column < 0) return;
    logic.ShiftHeld = shift;
    // With both keys held, Shift wins.
    logic.CtrlHeld = ctrl && !shift;
    // When logic refuses the cell, the other tables stay where they are and no panel opens.
    if (!logic.selectCell(grid, column, row + 1)) return;
    syncRows();
    Grids[size_t(grid)]->setCurrentCell(row, column);
    showChoicePanel(grid, row + 1, column);
}

void TTextEdit::HideChoicePanels() {
    // buildPanels makes no frame for the font choice, so an entry can be null.
    for (QFrame* f : Panels)
        if (f) f->hide();
    if (FontListBox) FontListBox->hide();
}

void TTextEdit::fillFontList() {
    FontListBox->clear();
    const QStringList names = logic.TrueTypeFonts ? QFontDatabase::families() : logic.EngravingFonts;
    FontListBox->addItems(names);
}

// Opens the panel that belongs to a choice column next to its cell and ticks the block's present
// value. For any other column it only closes what was open. row counts from 1, as in logic.
void TTextEdit::showChoicePanel(int grid, int row, int column) {
    const TextEditChoice choice = textEditChoice(grid, column);
    HideChoicePanels();
    if (choice == TextEditChoice::None || !logic.CurrentBlock) return;
    const TQVObject& b = *logic.CurrentBlock;
    QWidget* panel = nullptr;
    if (choice == TextEditChoice::Font) {
        // Such a block gets no font list, just as loadGrids locks its font cell.
        if (b.Part->FontKind == 2) return;
        fillFontList();
        panel = FontListBox;
    } else {
        QFrame* f = Panels[size_t(choice)];
        if (!f) return;
        panel = f;
        // -1 matches no button's value.
        int current = -1;
        switch (choice) {
        case TextEditChoice::Kind:
            current = (b.FlagSet & VariableTextFlag) ? 1 : 0;
            break;
        case TextEditChoice::Reference:
            current = b.ReferenceKind;
            // The message does not stop the panel from opening, so a valid point can be chosen
            // right away.
            if (current < 1 || current > 9)
                platform::prompts().message(GetLanguageText(kTextUnknownReference),
                                            GetLanguageText(kTextErrorCaption), platform::PromptIcon::Error,
                                            platform::PromptButtons::Ok);
            break;
        case TextEditChoice::Alignment:
            // The flags are tested in this order and the first one set counts.
            current = (b.FlagSet & TWXLEFT)     ? 1
                      : (b.FlagSet & TWXCENTER) ? 2
                      : (b.FlagSet & TWXRIGHT)  ? 3
                                                : -1;
            break;
        case TextEditChoice::Cleaning:
            current = b.CleaningPass ? 1 : 0;
            break;
        case TextEditChoice::Pause:
            // Any mode other than 0 and 1 is shown as the third entry.
            current = b.PauseMode == 0 ? 0 : b.PauseMode == 1 ? 1 : 2;
            break;
        case TextEditChoice::Mirror:
            current = b.MirrorBits <= 3 ? b.MirrorBits : 0;
            break;
        case TextEditChoice::Placement:
            // TextAnKreisLogic stores the mirrored placements as 4 to 7; these belong to entry 1.
            current = b.Part->CirclePosition > 3 ? 1 : 0;
            break;
        default:
            break;
        }
        for (QAbstractButton* button : f->findChildren<QAbstractButton*>()) {
            const int value = button->property("choice").toInt();
            // Each fitting button shows its own flag. setChecked sends no clicked signal, so
            // choose is not called from here.
            if (choice == TextEditChoice::Fitting)
                button->setChecked((b.FlagSet & uint32_t(value)) != 0);
            else {
                button->setAutoExclusive(false);
                button->setChecked(value == current);
                button->setAutoExclusive(true);
            }
        }
    }
    // Right edge at the cell's left edge, top at the next row.
    QTableWidget* t = Grids[size_t(grid)];
    // move takes positions within the parent, so cell and table edges are converted to the
    // coordinates of the page.
    QWidget* page = panel->parentWidget();
    const QRect cellRect = t->visualRect(t->model()->index(row - 1, column));
    int y = cellRect.bottom() + 1;
    // Under the last row there is no next row, so the panel starts level with the cell.
    if (row >= t->rowCount()) y = cellRect.top();
    QPoint topLeft = t->viewport()->mapTo(page, QPoint(cellRect.left(), y));
    // Must come before the width and height are used below.
    panel->adjustSize();
    topLeft.rx() -= panel->width();
    if (topLeft.x() < 0) topLeft.setX(0);
    const int gridBottom = t->mapTo(page, QPoint(0, t->height())).y();
    // With no room below, the panel goes above the row. With y 300, height 120, row height 30 and
    // the table ending at 380, 420 is too low, so the top becomes 150 and the panel ends at 270,
    // where the row begins.
    if (topLeft.y() + panel->height() > gridBottom)
        topLeft.ry() -= panel->height() + t->verticalHeader()->defaultSectionSize();
    if (topLeft.y() < 0) topLeft.setY(0);
    panel->move(topLeft);
    panel->raise();
    panel->show();
}

void TTextEdit::choose(TextEditChoice choice, int value) {
    // An open editor is stored first, because loading the tables again would overwrite its cell.
    commitEdits();
    std::optional<TextEditCell> bad;
    switch (choice) {
    case TextEditChoice::Kind:
        Panels[size_t(choice)]->hide();
        if (value)
            logic.changeToVariable();
        else
            logic.changeToFixed();
        // FormShow loads the tables itself, so this case leaves before the common end.
        FormShow();
        return;
    case TextEditChoice::Reference:
        bad = logic.chooseReference(value);
        break;
    case TextEditChoice::Alignment:
        bad = logic.chooseAlignment(value);
        break;
    case TextEditChoice::Fitting:
        // The sign says on or off, the amount is the flag: -TWHORLIMIT switches TWHORLIMIT off.
        logic.toggleFitting(uint32_t(value < 0 ? -value : value), value > 0);
        loadGrids();
        return; // the panel stays open
    case TextEditChoice::Cleaning:
        logic.chooseCleaning(value == 1);
        break;
    case TextEditChoice::Pause:
        logic.choosePause(value);
        break;
    case TextEditChoice::Mirror:
        logic.chooseMirror(uint8_t(value));
        break;
    case TextEditChoice::Placement:
        logic.choosePlacement(value == 1);
        break;
    default:
        return;
    }
    Panels[size_t(choice)]->hide();
    loadGrids();
    // Reported after the reload, because the jump to the bad cell needs the tables in their new
    // state.
    reportBadCell(bad);
}

void TTextEdit::cellChanged(int grid, int row, int column) {
    if (filling_) return;
    QTableWidgetItem* item = Grids[size_t(grid)]->item(row, column);
    if (!item) return;
    const auto bad = logic.cellEdited(grid, column, row + 1, item->text());
    // Also done when the text was refused, so the table never shows a value that logic does not
    // hold.
    loadGrids();
    reportBadCell(bad);
}

void TTextEdit::reportBadCell(const std::optional<TextEditCell>& bad) {
    if (!bad) return;
    platform::prompts().message(GetLanguageText(kTextBadNumber).arg(bad->row).arg(cellName(*bad)),
                                GetLanguageText(kTextErrorCaption), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
    // The two fields outside the tables have negative numbers and are only named in the message.
    if (bad->grid >= 0) {
        // The circle table shares page 3 with the effects; for the other tables the grid number is
        // the page number.
        ObjNotebook->setCurrentIndex(bad->grid == TextGridCircle ? 3 : std::min(bad->grid, 3));
        Grids[size_t(bad->grid)]->setCurrentCell(bad->row - 1, bad->column);
    }
}

// Takes over only the fields outside the tables; the cells have reached logic one by one through
// cellChanged.
void TTextEdit::gridsToLogic() {
    logic.IdealWidth = IdealWidthEdit->text();
    logic.CondensingMode = AllEqSpeedButton->isChecked() ? 1 : SizeEqSpeedButton->isChecked() ? 2 : 0;
    logic.UseEasyLayout = UseEasyLayCheckBox->isChecked();
    logic.EasyLayoutButton = ConstLayOptBtn->isChecked() ? 2 : TypoLayOptBtn->isChecked() ? 3 : 1;
    logic.EasyLayoutFactor = EasyLayFactorEdit->text();
}

// Closes a cell editor that is still open in any table, so that its text goes through cellChanged.
// Handlers call this before they read or change logic.
void TTextEdit::commitEdits() {
    for (QTableWidget* t : Grids)
        platform::commitOpenEdit(t);
}

void TTextEdit::EndeButtonClick() {
    commitEdits();
    HideChoicePanels();
    // The order counts: open edits and the outer fields must both be in logic before Apply checks
    // and stores them.
    gridsToLogic();
    TextEditCell bad;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto result = logic.Apply(&bad);
    QApplication::restoreOverrideCursor();
    EasyLayFactorEdit->setText(logic.EasyLayoutFactor);
    loadGrids();
    if (result == TextEditLogic::ApplyResult::BadCell) {
        reportBadCell(bad);
        return;
    }
    // Only Done closes the form. After a bad cell it stays open, with that cell selected, so the
    // value can be corrected.
    if (result == TextEditLogic::ApplyResult::Done) {
        closeRefresh();
        accept();
    }
}

void TTextEdit::CancelButtonClick() {
    HideChoicePanels();
    // Brings the job back from the copy saved when the form was opened. If that fails, the changes
    // remain in the job and the user is told so; the form closes in both cases.
    if (!logic.Cancel(savedJobPath()))
        platform::prompts().message(GetLanguageText(kTextChangesStay), GetLanguageText(kTextErrorCaption),
                                    platform::PromptIcon::Warning, platform::PromptButtons::Ok);
    // Set before reject, which would otherwise run the close-time refresh.
    logic.Cancelled = true;
    reject();
}

void TTextEdit::reject() {
    // Escape closes as every other close does, with the close-time refresh unless Cancel ran.
    if (!logic.Cancelled) closeRefresh();
    QDialog::reject();
}

void TTextEdit::closeEvent(QCloseEvent* event) {
    if (!logic.Cancelled) closeRefresh();
    // QDialog's own handler would call reject and so run the refresh a second time; accepting the
    // event here closes the form without that.
    event->accept();
}

void TTextEdit::closeRefresh() {
    // The text entry starts empty after the grid had the texts.
    if (Texteingabe) {
        Texteingabe->TextEingabeMemo->clear();
        Texteingabe->close();
    }
    logic.SelectRow(logic.CurrentRow, 1);
}

// The common start of the tool bar handlers: stores open edits, closes the panels and checks the
// right. On false the caller must do nothing more; requireRight has then been called for the
// missing right.
bool TTextEdit::toolbarRight() {
    commitEdits();
    HideChoicePanels();
    if (TextEditLogic::toolbarAllowed()) return true;
    settings::requireRight(settings::UserRight::TextTabPage1);
    return false;
}

void TTextEdit::NewTextClick() {
    if (!toolbarRight()) return;
    logic.addRow();
    loadGrids();
    // The table was disabled if there was no text before, and loadGrids does not change that.
    TextTab2->setEnabled(true);
    syncRows();
}

void TTextEdit::TextDeleteClick() {
    if (!toolbarRight()) return;
    logic.deleteRow();
    // A full reload, since the deleted row may have been the last one and the first table then has
    // to be disabled.
    FormShow();
}

void TTextEdit::VarTextButtonClick() {
    commitEdits();
    HideChoicePanels();
    TQVObject* b = logic.rowObject(logic.CurrentRow);
    // Values can be edited only for a variable text and with a service to do it; in any other case
    // a message is shown.
    if (!b || !(b->FlagSet & VariableTextFlag) || !services().editVariableValues) {
        platform::prompts().message(GetLanguageText(207), GetLanguageText(51),
                                    platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return;
    }
    services().editVariableValues(*b, this);
    // The row is kept over the reload, so that the same text is selected again afterwards.
    const int row = logic.CurrentRow;
    FormShow();
    // Keeps the row within the texts that are left: row 5 with 3 texts becomes 3, and with no
    // texts it becomes 1.
    logic.CurrentRow = std::min(row, std::max(1, logic.TextRowCount));
    logic.SelectRow(logic.CurrentRow, 1);
    syncRows();
}

// Joins the texts of all rows into one memo, one line per row, so that a single spelling run
// covers them. The lines are then matched to the rows by position, which holds only while no text
// contains a line break.
void TTextEdit::SpeedButton1Click() {
    if (!toolbarRight()) return;
    QPlainTextEdit memo;
    QStringList texts;
    for (int r = 1; r <= logic.TextRowCount; ++r)
        texts << logic.cellText(TextGridTexts, TcText, r);
    memo.setPlainText(texts.join(QLatin1Char('\n')));
    checkSpelling(&memo, this);
    const QStringList checked = memo.toPlainText().split(QLatin1Char('\n'));
    // Only changed lines are written. Surplus lines are ignored, and rows without a line keep
    // their text.
    for (int r = 1; r <= logic.TextRowCount && r <= checked.size(); ++r)
        if (checked[r - 1] != texts[r - 1]) logic.cell(TextGridTexts, TcText, r) = checked[r - 1];
    loadGrids();
}

void TTextEdit::DelimiterSpeedButtonClick() {
    if (!toolbarRight()) return;
    logic.cleanAllSeparators();
    FormShow();
}

void TTextEdit::ASCIIButtonClick() {
    if (!toolbarRight() || !services().importTextFile) return;
    // The service gets the number of text rows; the reload after it shows whatever it has changed.
    services().importTextFile(this, logic.TextRowCount);
    FormShow();
}

void TTextEdit::ClipboardSpeedButtonClick() {
    if (!toolbarRight() || !services().importClipboard) return;
    services().importClipboard(this, logic.TextRowCount);
    FormShow();
}

// mode is 1 for left, 2 for centre and 3 for right, the same values as in the alignment panel.
void TTextEdit::AlignAllClick(int mode) {
    commitEdits();
    HideChoicePanels();
    const auto bad = logic.alignAll(mode);
    loadGrids();
    reportBadCell(bad);
}

void TTextEdit::YPosButtonClick() {
    commitEdits();
    HideChoicePanels();
    const auto bad = logic.arrangeVertically();
    loadGrids();
    reportBadCell(bad);
}

void TTextEdit::PreviousPlateButtonClick() {
    commitEdits();
    // The texts of this plate must be stored before the number changes, because the reload
    // replaces the cells with those of the next one. A bad cell keeps the plate.
    const auto bad = logic.StoreTexts();
    HideChoicePanels();
    if (bad) {
        reportBadCell(bad);
        return;
    }
    if (logic.PlateNumber > 1) {
        --logic.PlateNumber;
        SchildNrEdit->setText(QString::number(logic.PlateNumber));
        FormShow();
    }
}

void TTextEdit::NextPlateButtonClick() {
    commitEdits();
    const auto bad = logic.StoreTexts();
    HideChoicePanels();
    if (bad) {
        reportBadCell(bad);
        return;
    }
    // This button has no upper limit, while the way back stops at plate 1.
    ++logic.PlateNumber;
    SchildNrEdit->setText(QString::number(logic.PlateNumber));
    FormShow();
}

void TTextEdit::SchildNrEditChange() {
    commitEdits();
    HideChoicePanels();
    const auto n = core::parseInteger(SchildNrEdit->text());
    // Anything but a whole number from 1 up is refused, and the field returns to the plate still
    // shown.
    if (!n || *n < 1) {
        platform::prompts().message(MessageText1, GetLanguageText(kTextErrorCaption),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        SchildNrEdit->setText(QString::number(logic.PlateNumber));
        return;
    }
    // Leaving the field without a change also ends here, and then nothing is reloaded.
    if (*n == logic.PlateNumber) return;
    logic.PlateNumber = *n;
    FormShow();
}

void TTextEdit::notebookChanged(int page) {
    if (filling_) return;
    HideChoicePanels();
    // Marks belong to the page on which they were set and end with it.
    logic.ClearMarks();
    if (!TextEditLogic::pageAllowed(page)) {
        // The rights of the pages must follow each other in the enum: page 2 asks for TextTabPage1
        // + 2.
        settings::requireRight(settings::UserRight(int(settings::UserRight::TextTabPage1) + page));
        filling_ = true;
        // Returns to the last page that was allowed; the guard keeps this from being handled as
        // another change of page.
        ObjNotebook->setCurrentIndex(logic.LastAllowedPage);
        filling_ = false;
        return;
    }
    logic.LastAllowedPage = page;
}

int TTextEdit::gridOf(const QObject* o) const {
    for (int g = 0; g < kTextEditGridCount; ++g)
        if (Grids[size_t(g)] && (o == Grids[size_t(g)] || o == Grids[size_t(g)]->viewport())) return g;
    return -1;
}

bool TTextEdit::eventFilter(QObject* watched, QEvent* event) {
    const int grid = gridOf(watched);
    if (grid < 0) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // logic is told the state of Shift and Ctrl at each key press, and keyReleased tells it
        // when a key is let go.
        logic.keyPressed(k->modifiers() & Qt::ShiftModifier, k->modifiers() & Qt::ControlModifier);
        if (grid == TextGridTexts && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            logic.TextRowCount > 0) {
            // Enter in another column has stored its cell (if one was open) and leaves the text alone.
            if (Grids[size_t(grid)]->currentColumn() != TcText) return true;
            const auto bad = logic.appendSeparator();
            loadGrids();
            reportBadCell(bad);
            // True ends the event here, so the table does not handle Enter a second time.
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        logic.keyReleased();
    }
    return QDialog::eventFilter(watched, event);
}

// Opens the editor on the wanted page and returns true once it has been shown, whether it was
// applied or cancelled. False means that there is no job, no permitted page or no saved copy.
bool openTextGridEditor(QWidget* parent, int page, const std::function<void()>& repaint) {
    using settings::UserRight;
    if (!CurrentJob) return false;
    bool any = false;
    // One permitted page is enough to open the form; only when all four are refused is the missing
    // right reported.
    for (int k = 0; k < 4; ++k)
        any = any || TextEditLogic::pageAllowed(k);
    if (!any) {
        settings::requireRight(UserRight::TextTabPage1);
        return false;
    }
    if (!TextEdit) TextEdit = new TTextEdit(parent);
    // Set at every call, since the form outlives the call that made it, while parent is used only
    // when it is made.
    TextEdit->repaintJob = repaint;
    const QString own = CurrentJob->FileName;
    // SaveJob writes to the job's own file name, so the name is exchanged for the copy and put
    // back afterwards, also when saving failed.
    CurrentJob->FileName = TextEdit->savedJobPath();
    // The folder may not exist yet, and saving needs it.
    QDir().mkpath(QFileInfo(CurrentJob->FileName).absolutePath());
    const QByteArray mark = CurrentJob->SavedMark();
    const bool stored = CurrentJob->SaveJob();
    // Runs while the job still has the name of the copy, and only after the copy was written.
    if (stored && ProgramOptions && ProgramOptions->SaveBackup) CurrentJob->SaveBackup();
    CurrentJob->FileName = own;
    // Saving the copy must not count as saving the job, so the mark taken before is put back.
    CurrentJob->RestoreSavedMark(mark);
    // Without the saved copy Cancel could not restore the job.
    if (!stored) return false;
    if (!TextEdit->prepare(page)) return false;
    TextEdit->exec();
    // The job is drawn again after Cancel too, because it has then been restored from the copy.
    if (repaint) repaint();
    return true;
}

} // namespace ui
