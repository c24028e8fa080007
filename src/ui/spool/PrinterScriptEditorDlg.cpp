/*
 * Builds script lines from a catalogue of commands and inserts them at the caret of a text editor.
 * Showing the window loads the catalogue into a tree; picking a command there runs
 * ShowCommandParameters, which keeps the command's template and opens the panels it asks for. The
 * copy button gathers the inputs with panelState, has labels::buildScriptLine make the line and
 * inserts it. Catalogue texts exist twice, as the file's text for the script and as a caption for
 * the screen. While code itself changes the tree or the boxes, selecting_ keeps their signals from
 * starting another pass.
 */
#include "ui/spool/PrinterScriptEditorDlg.h"
#include "ui/spool/PrinterScriptPages.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"

namespace ui {

TPrinterScriptEditorDlg* PrinterScriptEditorDlg = nullptr;

void createPrinterScriptEditor(QWidget* mainWindow) {
    // The main window owns the dialog as its Qt parent. Call this only while the pointer is null;
    // ensurePrinterScriptEditor makes that check.
    PrinterScriptEditorDlg = new TPrinterScriptEditorDlg(mainWindow);
    // Resets the pointer when the dialog dies, for example together with its parent, so that the
    // next ensurePrinterScriptEditor builds a new one instead of using a dead address.
    QObject::connect(PrinterScriptEditorDlg, &QObject::destroyed, [] { PrinterScriptEditorDlg = nullptr; });
}

void ensurePrinterScriptEditor(QWidget* mainWindow) {
    if (!PrinterScriptEditorDlg) createPrinterScriptEditor(mainWindow);
}

namespace {

enum : uint32_t {
    kTextCaption = 54400,
    kTextEditorPage = 54401,
    kTextSetsPage = 54402,
    kTextJobPage = 54403,
    kTextToolsPage = 54404,
    kTextClose = 54405,
    kTextOption = 54406,
    kTextValue = 54407,
    kTextUnit = 54408,
    kTextFontSet = 54409,
    kTextFont = 54410,
    kTextIndex = 54411,
    kTextAddElement = 54412,
    kTextAddText = 54413,
    kTextClearChain = 54414,
    kTextFieldIndex = 54415,
    kTextElementIndex = 54416,
    kTextFixedText = 54417,
    kTextChain = 54418,
    kTextCounterType = 54419,
    kTextPort = 54420,
    kTextTakeCommand = 54421,
    kTextCommands = 54422,
};

// Holds a tree node's name as the file has it, or the key of an option row in its title cell.
// Lookups go by this and not by the visible text, which changes with the language.
constexpr int kKeyRole = Qt::UserRole + 1;
// A catalogue text keeps the file's text beside the caption it shows, so that
// the script gets the file's text and a new language recaptions it.
constexpr int kStoredRole = Qt::UserRole + 2;
// The caption exactly as setShippedCell wrote it. storedCell compares the cell with it to find out
// whether the user typed something else.
constexpr int kShownRole = Qt::UserRole + 3;
// Labels have no item data, so dynamic properties do for them what the roles do for cells.
constexpr const char* kStoredProperty = "shippedText";
constexpr const char* kSuffixProperty = "shippedSuffix";

// A label that never went through showShipped lacks the property and is left alone. That lets
// ApplyLanguageTexts run this over every label in the dialog, fixed titles included.
void captionLabel(QLabel* l) {
    const QVariant stored = l->property(kStoredProperty);
    if (stored.isValid())
        l->setText(language::shippedCaption(stored.toString()) + l->property(kSuffixProperty).toString());
}

// Stores first and then draws from the stored values, so the first display and a later change of
// language take the same path. The suffix, such as ":", is kept apart because it must be added
// after the caption has been looked up.
void showShipped(QLabel* l, const QString& stored, const QString& suffix = QString()) {
    l->setProperty(kStoredProperty, stored);
    l->setProperty(kSuffixProperty, suffix);
    captionLabel(l);
}

// Each item shows the caption and carries the file's text as its data. Clearing and adding emit
// currentIndexChanged, so for a box connected to ShowCommandParameters the caller must hold
// selecting_.
void fillShipped(QComboBox* box, const QStringList& stored) {
    box->clear();
    for (const QString& s : stored)
        box->addItem(language::shippedCaption(s), s);
    // An empty list leaves the index at -1, and storedChoice then gives an empty string.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// Renames the items in place: the current index and the stored texts stay, so the user's choice
// survives a change of language.
void captionCombo(QComboBox* box) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).isValid())
            box->setItemText(i, language::shippedCaption(box->itemData(i).toString()));
}

QString storedChoice(const QComboBox* box) {
    return box->currentData().toString();
}

// A fixed cell shows the caption; a value cell, until typed over, too.
void setShippedCell(QTableWidgetItem* item, const QString& stored) {
    const QString shown = language::shippedCaption(stored);
    item->setText(shown);
    item->setData(kStoredRole, stored);
    // Must be the same string as the cell's text; otherwise storedCell would take an untouched
    // caption for typed input.
    item->setData(kShownRole, shown);
}

// Turns a cell back into script text. If the stored text is "left" and the caption "links", the
// untouched cell gives "left"; once the user types "5", it gives "5". A missing cell gives an
// empty string.
QString storedCell(const QTableWidgetItem* item) {
    if (!item) return QString();
    return item->text() == item->data(kShownRole).toString() ? item->data(kStoredRole).toString()
                                                             : item->text();
}

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

QToolButton* toolButton(const QString& name, const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

QTableWidget* optionGrid(const QString& name, QWidget* parent, language::FormTextList& texts) {
    auto* grid = new QTableWidget(0, 3, parent);
    grid->setObjectName(name);
    // Creates the three header items that the title setters below write to; without them
    // horizontalHeaderItem would return null.
    grid->setHorizontalHeaderLabels({QString(), QString(), QString()});
    const uint32_t titles[] = {kTextOption, kTextValue, kTextUnit};
    // The setters run long after this loop has ended, so they capture the column by value.
    for (int column = 0; column < 3; ++column)
        texts.add({titles[column],
                   [grid, column](const QString& s) { grid->horizontalHeaderItem(column)->setText(s); }});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A key press is enough to start editing. Cells that offer a pop-up list are exempt because
    // fillOptionGrid takes away their editable flag.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    return grid;
}

} // namespace

// The order matters here: the memo comes first because the three page objects take it as their
// target, and buildEditorPage must have run before ApplyLanguageTexts, which walks the tree, boxes
// and grids made there.
TPrinterScriptEditorDlg::TPrinterScriptEditorDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrinterScriptEditorDlg"));
    texts_.add(language::caption(kTextCaption, this));
    setModal(false);

    // The script on the left, the pages whose "<<<" buttons fill it on the right.
    auto* memoSide = new QWidget(this);
    auto* memoLayout = new QVBoxLayout(memoSide);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    PrintDataMemo = new QPlainTextEdit(memoSide);
    PrintDataMemo->setObjectName(QStringLiteral("PrintDataMemo"));
    PrintDataMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    // Lets Qt pick another typewriter font where none of this name is installed.
    mono.setStyleHint(QFont::TypeWriter);
    PrintDataMemo->setFont(mono);
    memoLayout->addWidget(PrintDataMemo, 1);
    // The memo's line buttons go into this row.
    memoButtons_ = new QHBoxLayout;
    memoButtons_->addStretch(1);
    memoLayout->addLayout(memoButtons_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    auto* editorPage = new QWidget(pages_);
    editorPage->setObjectName(QStringLiteral("EditorPage"));
    buildEditorPage(editorPage);
    pages_->addTab(editorPage, QString());
    auto* setsPage = new PrinterScriptSetsPage(PrintDataMemo, pages_);
    auto* jobPage = new PrinterScriptJobPage(PrintDataMemo, pages_);
    auto* toolsPage = new PrinterScriptToolsPage(PrintDataMemo, pages_);
    pages_->addTab(setsPage, QString());
    pages_->addTab(jobPage, QString());
    pages_->addTab(toolsPage, QString());
    // Titles go to tabs by index, so this order must match the order of the addTab calls above.
    const uint32_t pageTitles[] = {kTextEditorPage, kTextSetsPage, kTextJobPage, kTextToolsPage};
    for (int i = 0; i < 4; ++i)
        texts_.add(language::page(pageTitles[i], pages_, i));
    pageTexts_ = {[setsPage] { setsPage->ApplyLanguageTexts(); },
                  [jobPage] { jobPage->ApplyLanguageTexts(); },
                  [toolsPage] { toolsPage->ApplyLanguageTexts(); }};
    // The hooks run each time the program shows the window, after the tree has been rebuilt. The
    // captured pages belong to pages_ and so live as long as the dialog's tabs.
    showHooks.push_back([setsPage] { setsPage->reload(); });
    showHooks.push_back([jobPage] { jobPage->reload(); });
    showHooks.push_back([toolsPage] { toolsPage->reload(); });
    memoButtons_->addWidget(new PrinterScriptLineButtons(PrintDataMemo, memoSide));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(memoSide);
    splitter->addWidget(pages_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({380, 620});

    Button1 = texts_.text(kTextClose, new QPushButton(this));
    Button1->setObjectName(QStringLiteral("Button1"));
    // Otherwise Enter in an input field could press this button and close the window.
    Button1->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(1000, 600);

    // The pop-up lists of the option cells.
    OptionPopup = new QFrame(this, Qt::Popup);
    // As a Qt::Popup window the frame closes by itself on a click outside. One frame serves both
    // option grids; openOptionPopup decides whether it shows the list or the nine buttons.
    OptionPopup->setObjectName(QStringLiteral("OptionPopup"));
    OptionPopup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(OptionPopup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    PopupList = new QListWidget(OptionPopup);
    PopupList->setObjectName(QStringLiteral("PopupList"));
    popupLayout->addWidget(PopupList);
    RefPointPanel = new QWidget(OptionPopup);
    auto* points = new QGridLayout(RefPointPanel);
    points->setSpacing(2);
    // The buttons form a 3 by 3 square. For i = 5 the button is named RefPoint_6, shows 6 and sits
    // in row 1, column 2, counted from 0. The click passes on i itself, which indexes the choices
    // from 0, while openOptionPopup finds the button again by its name.
    for (int i = 0; i < 9; ++i) {
        auto* b = toolButton(QStringLiteral("RefPoint_%1").arg(i + 1), QString::number(i + 1), QString(),
                             RefPointPanel);
        b->setCheckable(true);
        // Among buttons of the same parent at most one stays checked, so checking the current
        // point unchecks the one before.
        b->setAutoExclusive(true);
        b->setFixedSize(28, 28);
        points->addWidget(b, i / 3, i % 3);
        connect(b, &QToolButton::clicked, this, [this, i] { chooseOptionPopupItem(i); });
    }
    popupLayout->addWidget(RefPointPanel);
    connect(PopupList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseOptionPopupItem(PopupList->row(item)); });

    connect(Button1, &QPushButton::clicked, this, [this] {
        // Nothing is lost for the next opening, since showEvent loads the catalogue again through
        // rebuildTree.
        catalogue_.clear();
        close();
    });
    // The tree is still empty at this point, so this first pass sets the fixed texts; the
    // catalogue's captions come with rebuildTree.
    ApplyLanguageTexts();
}

// Changes the captions in place without reading the catalogue again, so the selected command, the
// box choices and typed values are kept.
void TPrinterScriptEditorDlg::ApplyLanguageTexts() {
    texts_.apply();
    for (const auto& page : pageTexts_)
        page();
    // The catalogue's entries keep the file's names as keys and show the language's captions.
    if (QTreeWidgetItem* root = CMDTree->topLevelItem(0)) {
        root->setText(0, GetLanguageText(kTextCommands));
        // The root is skipped because it has no key; its caption comes from the language texts, as
        // set just above.
        for (QTreeWidgetItemIterator it(root); *it; ++it)
            if (*it != root) (*it)->setText(0, language::shippedCaption((*it)->data(0, kKeyRole).toString()));
    }
    // The search is recursive and also finds the labels of the other pages. captionLabel changes
    // just those that carry a stored text.
    for (QLabel* l : findChildren<QLabel*>())
        captionLabel(l);
    for (QComboBox* box : {FontSet_ComboBox, FontType_ComboBox, CType_ComboBox, TextBlock_ComboBox,
                           Choice_ComboBox, PortFunction_ComboBox})
        captionCombo(box);
    // storedCell is evaluated before setShippedCell overwrites the cell. An untouched cell thus
    // gets the new language's caption for the same stored text, while typed text becomes the
    // stored text itself.
    for (QTableWidget* grid : {Option_Edit_Grid, COption_Edit_Grid})
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                if (QTableWidgetItem* item = grid->item(row, column);
                    item && item->data(kStoredRole).isValid())
                    setShippedCell(item, storedCell(item));
}

TPrinterScriptEditorDlg::~TPrinterScriptEditorDlg() = default;

// Creates the eight parameter panels once; afterwards they are only shown and hidden. The tree,
// box and grid signals are connected at the very end because their handlers use widgets from all
// over the page.
void TPrinterScriptEditorDlg::buildEditorPage(QWidget* page) {
    CMDTree = new QTreeWidget(page);
    CMDTree->setObjectName(QStringLiteral("CMDTree"));
    CMDTree->setHeaderHidden(true);

    CommentLabel = new QLabel(page);
    CommentLabel->setObjectName(QStringLiteral("CommentLabel"));
    CommentLabel->setWordWrap(true);
    CommentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CommentLabel->setFrameShape(QFrame::StyledPanel);
    // Keeps room for the comment, so that the panels below move less between commands with short
    // and long comments.
    CommentLabel->setMinimumHeight(48);

    // Text-field layout.
    FontPanel = new QWidget(page);
    auto* font = new QGridLayout(FontPanel);
    font->setContentsMargins(0, 0, 0, 0);
    FontSet_ComboBox = new QComboBox(FontPanel);
    FontSet_ComboBox->setObjectName(QStringLiteral("FontSet_ComboBox"));
    FontType_ComboBox = new QComboBox(FontPanel);
    FontType_ComboBox->setObjectName(QStringLiteral("FontType_ComboBox"));
    Index_Edit = new QLineEdit(FontPanel);
    Index_Edit->setObjectName(QStringLiteral("Index_Edit"));
    IndexDimLabel = label(QString(), FontPanel);
    Option_Edit_Grid = optionGrid(QStringLiteral("Option_Edit_Grid"), FontPanel, texts_);
    font->addWidget(texts_.text(kTextFontSet, new QLabel(FontPanel)), 0, 0);
    font->addWidget(FontSet_ComboBox, 0, 1, 1, 2);
    font->addWidget(texts_.text(kTextFont, new QLabel(FontPanel)), 1, 0);
    font->addWidget(FontType_ComboBox, 1, 1, 1, 2);
    font->addWidget(texts_.text(kTextIndex, new QLabel(FontPanel)), 2, 0);
    font->addWidget(Index_Edit, 2, 1);
    font->addWidget(IndexDimLabel, 2, 2);
    font->addWidget(Option_Edit_Grid, 3, 0, 1, 3);
    font->setColumnStretch(2, 1);

    // Chain.
    ChainPanel = new QWidget(page);
    auto* chain = new QGridLayout(ChainPanel);
    chain->setContentsMargins(0, 0, 0, 0);
    ChainIndex_Edit = new QLineEdit(QStringLiteral("1"), ChainPanel);
    ChainIndex_Edit->setObjectName(QStringLiteral("ChainIndex_Edit"));
    ChainElement_Edit = new QLineEdit(QStringLiteral("1"), ChainPanel);
    ChainElement_Edit->setObjectName(QStringLiteral("ChainElement_Edit"));
    ChainFixText_Edit = new QLineEdit(ChainPanel);
    ChainFixText_Edit->setObjectName(QStringLiteral("ChainFixText_Edit"));
    Chain_Edit = new QLineEdit(ChainPanel);
    Chain_Edit->setObjectName(QStringLiteral("Chain_Edit"));
    // Typing is blocked, so the chain grows only through the two add buttons and is emptied by
    // SpeedButton4. setText still works on a read-only field.
    Chain_Edit->setReadOnly(true);
    Add_ChainVarElement_Button = texts_.text(kTextAddElement, new QPushButton(ChainPanel));
    Add_ChainVarElement_Button->setObjectName(QStringLiteral("Add_ChainVarElement_Button"));
    Add_ChainFixElement_Button = texts_.text(kTextAddText, new QPushButton(ChainPanel));
    Add_ChainFixElement_Button->setObjectName(QStringLiteral("Add_ChainFixElement_Button"));
    SpeedButton4 = texts_.hint(kTextClearChain, toolButton(QStringLiteral("SpeedButton4"),
                                                           QStringLiteral("X"), QString(), ChainPanel));
    chain->addWidget(texts_.text(kTextFieldIndex, new QLabel(ChainPanel)), 0, 0);
    chain->addWidget(ChainIndex_Edit, 0, 1);
    chain->addWidget(texts_.text(kTextElementIndex, new QLabel(ChainPanel)), 1, 0);
    chain->addWidget(ChainElement_Edit, 1, 1);
    chain->addWidget(Add_ChainVarElement_Button, 1, 2);
    chain->addWidget(texts_.text(kTextFixedText, new QLabel(ChainPanel)), 2, 0);
    chain->addWidget(ChainFixText_Edit, 2, 1);
    chain->addWidget(Add_ChainFixElement_Button, 2, 2);
    chain->addWidget(texts_.text(kTextChain, new QLabel(ChainPanel)), 3, 0);
    chain->addWidget(Chain_Edit, 3, 1);
    chain->addWidget(SpeedButton4, 3, 2, Qt::AlignLeft);
    chain->setRowStretch(4, 1);
    // The piece is appended to what is already there, so the order of the clicks is the order of
    // the elements. The same holds for the fixed-text button.
    connect(Add_ChainVarElement_Button, &QPushButton::clicked, this, [this] {
        Chain_Edit->setText(Chain_Edit->text() + labels::chainVariableElement(ChainElement_Edit->text()));
    });
    connect(Add_ChainFixElement_Button, &QPushButton::clicked, this, [this] {
        Chain_Edit->setText(Chain_Edit->text() + labels::chainFixedElement(ChainFixText_Edit->text()));
    });
    connect(SpeedButton4, &QToolButton::clicked, Chain_Edit, &QLineEdit::clear);

    // Counter.
    CounterPanel = new QWidget(page);
    auto* counter = new QGridLayout(CounterPanel);
    counter->setContentsMargins(0, 0, 0, 0);
    CType_ComboBox = new QComboBox(CounterPanel);
    CType_ComboBox->setObjectName(QStringLiteral("CType_ComboBox"));
    Counter_Index_Edit = new QLineEdit(CounterPanel);
    Counter_Index_Edit->setObjectName(QStringLiteral("Counter_Index_Edit"));
    CounterIndexDimLabel = label(QString(), CounterPanel);
    COption_Edit_Grid = optionGrid(QStringLiteral("COption_Edit_Grid"), CounterPanel, texts_);
    counter->addWidget(texts_.text(kTextCounterType, new QLabel(CounterPanel)), 0, 0);
    counter->addWidget(CType_ComboBox, 0, 1, 1, 2);
    counter->addWidget(texts_.text(kTextIndex, new QLabel(CounterPanel)), 1, 0);
    counter->addWidget(Counter_Index_Edit, 1, 1);
    counter->addWidget(CounterIndexDimLabel, 1, 2);
    counter->addWidget(COption_Edit_Grid, 2, 0, 1, 3);
    counter->setColumnStretch(2, 1);

    // Text-block value.
    TextBlockPanel = new QWidget(page);
    auto* block = new QGridLayout(TextBlockPanel);
    block->setContentsMargins(0, 0, 0, 0);
    TextBlock_ComboBox = new QComboBox(TextBlockPanel);
    TextBlock_ComboBox->setObjectName(QStringLiteral("TextBlock_ComboBox"));
    ValueTitleLabel = label(QString(), TextBlockPanel);
    Value_Edit = new QLineEdit(TextBlockPanel);
    Value_Edit->setObjectName(QStringLiteral("Value_Edit"));
    ValueDimLabel = label(QString(), TextBlockPanel);
    block->addWidget(TextBlock_ComboBox, 0, 0, 1, 3);
    block->addWidget(ValueTitleLabel, 1, 0);
    block->addWidget(Value_Edit, 1, 1);
    block->addWidget(ValueDimLabel, 1, 2);
    block->setRowStretch(2, 1);

    // Two fields.
    FieldsPanel = new QWidget(page);
    auto* fields = new QGridLayout(FieldsPanel);
    fields->setContentsMargins(0, 0, 0, 0);
    Option1TitleLabel = label(QString(), FieldsPanel);
    Option1_Edit = new QLineEdit(FieldsPanel);
    Option1_Edit->setObjectName(QStringLiteral("Option1_Edit"));
    Option1DimLabel = label(QString(), FieldsPanel);
    Option2TitleLabel = label(QString(), FieldsPanel);
    Option2_Edit = new QLineEdit(FieldsPanel);
    Option2_Edit->setObjectName(QStringLiteral("Option2_Edit"));
    Option2DimLabel = label(QString(), FieldsPanel);
    fields->addWidget(Option1TitleLabel, 0, 0);
    fields->addWidget(Option1_Edit, 0, 1);
    fields->addWidget(Option1DimLabel, 0, 2);
    fields->addWidget(Option2TitleLabel, 1, 0);
    fields->addWidget(Option2_Edit, 1, 1);
    fields->addWidget(Option2DimLabel, 1, 2);
    fields->setRowStretch(2, 1);

    // Device command: number, choice and port, each shown when the template asks.
    NumberPanel = new QWidget(page);
    auto* number = new QHBoxLayout(NumberPanel);
    number->setContentsMargins(0, 0, 0, 0);
    NumberTitleLabel = label(QString(), NumberPanel);
    Number_Edit = new QLineEdit(NumberPanel);
    Number_Edit->setObjectName(QStringLiteral("Number_Edit"));
    NumberDimLabel = label(QString(), NumberPanel);
    number->addWidget(NumberTitleLabel);
    number->addWidget(Number_Edit, 1);
    number->addWidget(NumberDimLabel);
    ChoicePanel = new QWidget(page);
    auto* choice = new QHBoxLayout(ChoicePanel);
    choice->setContentsMargins(0, 0, 0, 0);
    ChoiceTitleLabel = label(QString(), ChoicePanel);
    Choice_ComboBox = new QComboBox(ChoicePanel);
    Choice_ComboBox->setObjectName(QStringLiteral("Choice_ComboBox"));
    choice->addWidget(ChoiceTitleLabel);
    choice->addWidget(Choice_ComboBox, 1);
    PortPanel = new QWidget(page);
    auto* port = new QGridLayout(PortPanel);
    port->setContentsMargins(0, 0, 0, 0);
    PortTitleLabel = label(QString(), PortPanel);
    PortFunction_ComboBox = new QComboBox(PortPanel);
    PortFunction_ComboBox->setObjectName(QStringLiteral("PortFunction_ComboBox"));
    PortNo_ComboBox = new QComboBox(PortPanel);
    PortNo_ComboBox->setObjectName(QStringLiteral("PortNo_ComboBox"));
    // Item 0 is port 1, which is why panelState adds 1 to the index.
    for (int i = 1; i <= 8; ++i)
        PortNo_ComboBox->addItem(QString::number(i));
    port->addWidget(PortTitleLabel, 0, 0);
    port->addWidget(PortFunction_ComboBox, 0, 1);
    port->addWidget(texts_.text(kTextPort, new QLabel(PortPanel)), 1, 0);
    port->addWidget(PortNo_ComboBox, 1, 1);
    port->setColumnStretch(1, 1);

    CopyCMDToScriptMemoButton = texts_.text(kTextTakeCommand, new QPushButton(page));
    CopyCMDToScriptMemoButton->setObjectName(QStringLiteral("CopyCMDToScriptMemoButton"));
    CopyCMDToScriptMemoButton->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addWidget(CommentLabel);
    // The two panels with a grid get stretch 1 and fill the free height. The others keep their own
    // height, and the spacer after them takes up the rest while no grid is visible.
    for (QWidget* panel : {FontPanel, ChainPanel, CounterPanel, TextBlockPanel, FieldsPanel, NumberPanel,
                           ChoicePanel, PortPanel})
        right->addWidget(panel, panel == FontPanel || panel == CounterPanel ? 1 : 0);
    right->addStretch(0);
    right->addWidget(CopyCMDToScriptMemoButton, 0, Qt::AlignLeft);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(CMDTree, 2);
    layout->addLayout(right, 3);
    hidePanels();

    // currentItemChanged also covers the keyboard. itemClicked is needed besides, because a click
    // on the command that is already current changes nothing in the selection; it fills the panel
    // again with the catalogue's defaults.
    connect(CMDTree, &QTreeWidget::itemClicked, this, [this] { ShowCommandParameters(); });
    connect(CMDTree, &QTreeWidget::currentItemChanged, this, [this] { ShowCommandParameters(); });
    // Another font set has its own fonts, options and index default, so the whole panel is filled
    // anew and values typed into the grid are replaced.
    connect(FontSet_ComboBox, &QComboBox::currentIndexChanged, this, [this] { ShowCommandParameters(); });
    // The counter's grid belongs to its type; a new type brings its own.
    connect(CType_ComboBox, &QComboBox::currentIndexChanged, this, [this] { ShowCommandParameters(); });
    connect(CopyCMDToScriptMemoButton, &QPushButton::clicked, this, [this] { CopyCommandToScript(); });
    // Only column 1, the value, can have a pop-up. Both grids share the handler, and
    // openOptionPopup tells them apart by the pointer.
    for (QTableWidget* grid : {Option_Edit_Grid, COption_Edit_Grid})
        connect(grid, &QTableWidget::cellClicked, this, [this, grid](int row, int column) {
            if (column == 1)
                openOptionPopup(grid, row);
            else
                hideOptionPopup();
        });
}

void TPrinterScriptEditorDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Rebuilding then would throw away the selected command and the inputs in the middle
    // of work.
    if (event->spontaneous()) return;
    rebuildTree();
    // Runs after rebuildTree, and an empty hook is skipped.
    for (const auto& hook : showHooks)
        if (hook) hook();
}

void TPrinterScriptEditorDlg::rebuildTree() {
    const QString path =
        platform::findFileNoCase(platform::programFolder(), QStringLiteral("SYSTEM\\KT2_Script.ini"));
    // Clearing the tree and filling the boxes emit signals that lead to ShowCommandParameters.
    // With the flag set it returns at once instead of reading a half-loaded catalogue. The earlier
    // value is put back at the end, so a call from a guarded stretch would not lift that guard.
    const bool wasSelecting = std::exchange(selecting_, true);
    CMDTree->clear();
    hidePanels();
    // No command is selected any more, so the copy button must not go on with the template of the
    // old one.
    template_.clear();
    catalogue_.load(path);
    // The only top-level node; ApplyLanguageTexts relies on finding it as item 0. It gets no key.
    auto* root = new QTreeWidgetItem(CMDTree, {GetLanguageText(kTextCommands)});
    auto item = [](QTreeWidgetItem* parent, const QString& name) {
        auto* node = new QTreeWidgetItem(parent, {language::shippedCaption(name)});
        node->setData(0, kKeyRole, name);
        return node;
    };
    // Gives three levels: root, section, command. ShowCommandParameters finds a command by the key
    // of its parent and its own, so a command must hang directly below its section.
    for (const labels::ScriptCatalogue::Section& section : catalogue_.sections()) {
        QTreeWidgetItem* node = item(root, section.title);
        for (const QString& command : section.commands)
            item(node, command);
    }
    root->setExpanded(true);
    fillShipped(FontSet_ComboBox, catalogue_.fontSets());
    fillShipped(CType_ComboBox, catalogue_.counterTypes());
    selecting_ = wasSelecting;
}

// The starting point for each selection: with everything hidden, ShowCommandParameters has to show
// only what the new command needs, and no panel of the previous one stays behind.
void TPrinterScriptEditorDlg::hidePanels() {
    for (QWidget* panel : {FontPanel, ChainPanel, CounterPanel, TextBlockPanel, FieldsPanel, NumberPanel,
                           ChoicePanel, PortPanel})
        panel->hide();
    showShipped(CommentLabel, QString());
}

void TPrinterScriptEditorDlg::fillOptionGrid(QTableWidget* grid,
                                             const std::vector<labels::ScriptOption>& options) {
    // Going through 0 rows deletes all old cells, so no text, key or flag of the previous set can
    // remain.
    grid->setRowCount(0);
    grid->setRowCount(int(options.size()));
    for (int row = 0; row < int(options.size()); ++row) {
        const labels::ScriptOption& o = options[size_t(row)];
        auto* title = new QTableWidgetItem;
        setShippedCell(title, o.title);
        // Enabled but neither selectable nor editable: the title is for reading only, and so is
        // the unit further down.
        title->setFlags(Qt::ItemIsEnabled);
        // The key is not visible anywhere. It selects the pop-up choices for the row and lets
        // CopyCommandToScript find the "c" row.
        title->setData(kKeyRole, o.key);
        auto* value = new QTableWidgetItem;
        setShippedCell(value, o.value);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A cell with a pop-up list takes only the list's values.
        const bool listed = grid == COption_Edit_Grid ? labels::counterOptionChoices(o.key).has_value()
                                                      : labels::fontOptionChoices(o.key).has_value();
        // Without the editable flag no key press opens an editor, but the cell still reports
        // clicks, and these open the list.
        if (listed) value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* dim = new QTableWidgetItem;
        setShippedCell(dim, o.dim);
        dim->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, 0, title);
        grid->setItem(row, 1, value);
        grid->setItem(row, 2, dim);
    }
}

// Reads a grid back into options, the reverse of fillOptionGrid, with the file's texts in place of
// untouched captions. One entry is made per row, in row order; CopyCommandToScript depends on this
// when it uses a vector index as a grid row.
std::vector<labels::ScriptOption> TPrinterScriptEditorDlg::gridOptions(const QTableWidget* grid) const {
    std::vector<labels::ScriptOption> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const auto text = [&](int column) { return storedCell(grid->item(row, column)); };
        const QTableWidgetItem* title = grid->item(row, 0);
        rows.push_back({text(0), text(1), text(2), title ? title->data(kKeyRole).toString() : QString()});
    }
    return rows;
}

// Going through setShippedCell makes a value set by code count as untouched: storedCell returns
// the text given here, and a new language recaptions it. A row without a value cell is ignored.
void TPrinterScriptEditorDlg::setGridValue(QTableWidget* grid, int row, const QString& value) {
    if (QTableWidgetItem* item = grid->item(row, 1)) setShippedCell(item, value);
}

// Brings the panels in line with the current tree node. It first hides and forgets everything,
// then looks up the command and fills the panels from it. It also runs when another font set or
// counter type is picked, with the node unchanged.
void TPrinterScriptEditorDlg::ShowCommandParameters() {
    // Filling the boxes below emits the signals that call this method; the flag ends such nested
    // calls here.
    if (selecting_) return;
    selecting_ = true;
    hideOptionPopup();
    hidePanels();
    template_.clear();
    const QTreeWidgetItem* node = CMDTree->currentItem();
    const QTreeWidgetItem* parent = node ? node->parent() : nullptr;
    // The root has no parent and is not looked up. For a command node the parent is its section,
    // and both keys are the file's names, so the language plays no part.
    const auto at =
        parent ? catalogue_.find(parent->data(0, kKeyRole).toString(), node->data(0, kKeyRole).toString())
               : std::nullopt;
    // Leaves the panels hidden and the template empty. The flag must be cleared on this way out
    // too, or later selections would be ignored.
    if (!at) {
        selecting_ = false;
        return;
    }
    const labels::ScriptCommand c = catalogue_.command(*at);
    showShipped(CommentLabel, c.comment);
    template_ = c.templ;
    // The template alone decides which panel opens; the command's title has no say in it.
    switch (labels::scriptPanelFor(c.templ)) {
    case labels::ScriptPanel::FontLayout: {
        // The set follows from the stored text of the box, not its caption. The box itself is not
        // refilled here, so the chosen set carries over to the next command that uses this panel.
        const labels::ScriptOptionSet set =
            catalogue_.fontSet(labels::catalogueSetNumber(storedChoice(FontSet_ComboBox)));
        fillShipped(FontType_ComboBox, set.fontTypes);
        fillOptionGrid(Option_Edit_Grid, set.options);
        Index_Edit->setText(set.indexDefault);
        showShipped(IndexDimLabel, set.indexDim);
        // The counter panel writes to the same member. Each case sets it while filling its own
        // panel, so it belongs to the panel that was filled last.
        setTemplate_ = set.templ;
        FontPanel->show();
        break;
    }
    case labels::ScriptPanel::Chain:
        // Nothing is reset here, unlike in the other panels: a chain put together earlier is still
        // there when the user comes back to it.
        ChainPanel->show();
        break;
    case labels::ScriptPanel::Counter: {
        // Sets count from 1, box items from 0: the first type asks for set 1. With no type in the
        // box the index is -1 and the number is 0.
        const labels::ScriptOptionSet set = catalogue_.counterSet(CType_ComboBox->currentIndex() + 1);
        fillOptionGrid(COption_Edit_Grid, set.options);
        Counter_Index_Edit->setText(set.indexDefault);
        showShipped(CounterIndexDimLabel, set.indexDim);
        setTemplate_ = set.templ;
        CounterPanel->show();
        break;
    }
    case labels::ScriptPanel::TextBlockValue:
        fillShipped(TextBlock_ComboBox, c.optionsS);
        // Kept for panelState, which passes the codes on together with the index chosen in the
        // box. The device choice uses the same member.
        sCodes_ = c.parametersS;
        showShipped(ValueTitleLabel, c.valueTitle);
        Value_Edit->setText(c.valueText);
        showShipped(ValueDimLabel, c.valueDim);
        TextBlockPanel->show();
        break;
    case labels::ScriptPanel::TwoFields: {
        showShipped(Option1TitleLabel, c.option1Title);
        showShipped(Option1DimLabel, c.option1Dim);
        Option1_Edit->setText(QStringLiteral("1"));
        showShipped(Option2TitleLabel, c.option2Title);
        showShipped(Option2DimLabel, c.option2Dim);
        // Emptied even when the field is hidden below, because panelState reads it either way and
        // would pass on text from an earlier command.
        Option2_Edit->clear();
        // A command without a second title has one field only, so title, input and unit of the
        // second are hidden together.
        const bool second = !c.option2Title.isEmpty();
        for (QWidget* w : std::initializer_list<QWidget*>{Option2TitleLabel, Option2_Edit, Option2DimLabel})
            w->setVisible(second);
        FieldsPanel->show();
        break;
    }
    case labels::ScriptPanel::Device: {
        // One template may ask for several parts, so the tests below are independent and number,
        // choice and port can be visible at once.
        const labels::DeviceTemplate d = labels::splitDeviceTemplate(c.templ);
        if (d.hasN) {
            showShipped(NumberTitleLabel, c.title, QStringLiteral(":"));
            showShipped(NumberDimLabel, c.dimN);
            Number_Edit->setText(c.defaultN);
            NumberPanel->show();
        }
        // Shares the number panel with the test above. If a template had both parts, this one
        // would win, as it writes the unit and the default last.
        if (d.hasn) {
            showShipped(NumberTitleLabel, c.title, QStringLiteral(":"));
            showShipped(NumberDimLabel, c.commentn);
            Number_Edit->setText(c.defaultn);
            NumberPanel->show();
        }
        if (d.hasS) {
            showShipped(ChoiceTitleLabel, c.commentS);
            fillShipped(Choice_ComboBox, c.optionsS);
            sCodes_ = c.parametersS;
            ChoicePanel->show();
        }
        if (d.hasP) {
            showShipped(PortTitleLabel, c.commentP);
            fillShipped(PortFunction_ComboBox, c.optionsP);
            // Back to port 1 for each device command, so a port picked for an earlier one does not
            // slip into this line.
            PortNo_ComboBox->setCurrentIndex(0);
            pCodes_ = c.parametersP;
            PortPanel->show();
        }
        break;
    }
    case labels::ScriptPanel::None:
        break;
    }
    selecting_ = false;
}

// Collects the inputs of all panels, hidden ones included, together with the template that tells
// which panel they belong to. Texts from boxes and grids are the file's, not the captions.
labels::ScriptPanelState TPrinterScriptEditorDlg::panelState() const {
    labels::ScriptPanelState s;
    s.templ = template_;
    s.field1 = Option1_Edit->text();
    s.field2 = Option2_Edit->text();
    s.valueField = Value_Edit->text();
    s.number = Number_Edit->text();
    // Two boxes can supply the index for sCodes_. Taking the wrong one would pair the codes with a
    // choice from a hidden panel.
    const bool textBlock = labels::scriptPanelFor(template_) == labels::ScriptPanel::TextBlockValue;
    s.sIndex = textBlock ? TextBlock_ComboBox->currentIndex() : Choice_ComboBox->currentIndex();
    s.sCodes = sCodes_;
    // Item 2 of the box gives port 3. The port function stays a plain index from 0 and is -1 while
    // its box is empty.
    s.portNumber = PortNo_ComboBox->currentIndex() + 1;
    s.portFunction = PortFunction_ComboBox->currentIndex();
    s.pCodes = pCodes_;
    s.fontSetName = storedChoice(FontSet_ComboBox);
    s.fontTypeName = storedChoice(FontType_ComboBox);
    s.index = Index_Edit->text();
    s.setTemplate = setTemplate_;
    s.fontOptions = gridOptions(Option_Edit_Grid);
    s.chainIndex = ChainIndex_Edit->text();
    s.chain = Chain_Edit->text();
    s.counterIndex = Counter_Index_Edit->text();
    s.counterOptions = gridOptions(COption_Edit_Grid);
    return s;
}

void TPrinterScriptEditorDlg::CopyCommandToScript() {
    hideOptionPopup();
    // Not const, because the rows are read again after the line has been built and may then hold a
    // changed counter value.
    labels::ScriptPanelState state = panelState();
    const labels::ScriptBuild built = labels::buildScriptLine(state);
    // The counter builder decides the "c" cell; the grid shows what went into the line.
    for (int row = 0; row < int(state.counterOptions.size()); ++row)
        if (state.counterOptions[size_t(row)].key == QLatin1String("c"))
            setGridValue(COption_Edit_Grid, row, state.counterOptions[size_t(row)].value);
    // An error ends the command after the message, and the script stays as it was.
    if (!built.error.isEmpty()) {
        platform::prompts().message(built.error, GetLanguageText(labels::kTextScriptErrorCaption),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return;
    }
    // No error and no text means there is nothing to insert; the caret's place in the script is
    // left untouched.
    if (built.line.isEmpty()) return;
    insertLinesAtCaret(*PrintDataMemo, {built.line});
}

// Opens the choices for one value cell below that cell. Nothing is written yet: the cell is only
// remembered, and chooseOptionPopupItem writes the value after a click.
void TPrinterScriptEditorDlg::openOptionPopup(QTableWidget* grid, int row) {
    hideOptionPopup();
    const QTableWidgetItem* title = grid->item(row, 0);
    const QTableWidgetItem* value = grid->item(row, 1);
    if (!title || !value) return;
    const QString key = title->data(kKeyRole).toString();
    const auto choices =
        grid == COption_Edit_Grid ? labels::counterOptionChoices(key) : labels::fontOptionChoices(key);
    // An option without a list is typed directly into its cell.
    if (!choices) return;
    // The click in the pop-up brings only an index, so grid, row, key and choices have to be kept
    // until then.
    popupGrid_ = grid;
    popupRow_ = row;
    popupKey_ = key;
    popupChoices_ = *choices;
    // Compares by the file's text, so the current value is found in the list whatever language the
    // cell shows.
    const int chosen = labels::choiceIndexForCell(key, *choices, storedCell(value));
    PopupList->clear();
    PopupList->addItems(language::shippedCaptions(choices->items));
    // For reference points the list is hidden and gets no current row; the chosen button is
    // checked instead.
    PopupList->setCurrentRow(choices->referencePoints ? -1 : chosen);
    PopupList->setVisible(!choices->referencePoints);
    RefPointPanel->setVisible(choices->referencePoints);
    if (choices->referencePoints)
        for (int i = 0; i < 9; ++i)
            if (auto* b = RefPointPanel->findChild<QToolButton*>(QStringLiteral("RefPoint_%1").arg(i + 1)))
                b->setChecked(i == chosen);
    // The rectangle is relative to the grid's viewport, while a pop-up window is placed in screen
    // coordinates, hence the mapping through the viewport and not the grid.
    const QRect cell = grid->visualItemRect(value);
    OptionPopup->move(grid->viewport()->mapToGlobal(cell.bottomLeft()));
    // The list is at least 260 pixels wide: a cell of 90 gives 260, a cell of 300 gives 300. The
    // nine buttons have a fixed size, so there the frame fits itself to them.
    if (!choices->referencePoints)
        OptionPopup->resize(std::max(cell.width(), 260), 180);
    else
        OptionPopup->adjustSize();
    OptionPopup->show();
}

void TPrinterScriptEditorDlg::chooseOptionPopupItem(int index) {
    // The index counts from 0 and must lie within the values: with four of them, 0 to 3 are taken.
    // Anything else, or a click before any cell was remembered, only closes the pop-up.
    if (popupGrid_ && index >= 0 && index < popupChoices_.cellValues.size()) {
        const QTableWidgetItem* title = popupGrid_->item(popupRow_, 0);
        // Writes only if the remembered row still has the same key. Had the grid been refilled in
        // between, the row could belong to another option, and the value would end up in the wrong
        // place.
        if (title && title->data(kKeyRole).toString() == popupKey_)
            setGridValue(popupGrid_, popupRow_, popupChoices_.cellValues.at(index));
    }
    hideOptionPopup();
}

// Only hides the frame. The remembered cell stays until openOptionPopup stores the next one.
void TPrinterScriptEditorDlg::hideOptionPopup() {
    if (OptionPopup) OptionPopup->hide();
}

} // namespace ui
