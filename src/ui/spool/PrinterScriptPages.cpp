/*
 * Fills, edits and evaluates the script memo that the pages stand beside. One page asks the script
 * builders for ready-made lines and puts them in through insertLinesAtCaret(); another reads the
 * whole memo back with script::memoLines() and hands it to script::createScriptJobs(). The hex
 * page works without the memo: it opens a file into its dump, which a self-painted grid reads cell
 * by cell. The line buttons act on the caret's line through the free functions. Pages and buttons
 * keep a bare pointer to the one memo, so it has to outlive their use. Captions are registered in
 * texts_ while a page is built and written by ApplyLanguageTexts().
 */
#include "ui/spool/PrinterScriptPages.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "devices/PrinterScript.h"
#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "platform/Folders.h"
#include "platform/PrinterObject.h"
#include "platform/PromptService.h"
#include "printing/dialogs/PrintingDialog.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace ui {

namespace {

// Numbers under which the captions are registered with texts_. They are keys into the language
// texts, so changing one changes the caption shown. The entry registered with 0 further down
// ignores the text it is given.
enum : uint32_t {
    kTextEditor = 54401,
    kTextDemoFiles = 54430,
    kTextFromJob = 54431,
    kTextLayout = 54432,
    kTextTextFields = 54433,
    kTextMaterialLayout = 54434,
    kTextIoSets = 54435,
    kTextDemos = 54436,
    kTextFromTable = 54438,
    kTextAlwaysEditor = 54439,
    kTextSingleJobs = 54440,
    kTextToFile = 54441,
    kTextToPrinter = 54442,
    kTextPrinterSettings = 54443,
    kTextCreate = 54444,
    kTextSource = 54445,
    kTextOutput = 54446,
    kTextControlCodes = 54447,
    kTextLoadFile = 54448,
    kTextHexView = 54449,
};

// Falls back to the platform's folder as long as ProgramOptions does not exist, so the demo
// catalogue can be looked up even then.
QString programFolder() {
    return ProgramOptions ? ProgramOptions->DirProgram : platform::programFolder();
}

// Hands back the same pointer with its own type, so that a widget can be made, named and stored
// within one member initialiser.
template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* arrowButton(QWidget* parent, const char* name) {
    auto* b = named(new QPushButton(QStringLiteral("<<<"), parent), name);
    // Push buttons in a QDialog are auto-default; without this, Enter pressed elsewhere in the
    // dialog could trigger an insert button.
    b->setAutoDefault(false);
    return b;
}

// The memo's line k as a line of its list (see script::memoLines).
int caretLine(const QPlainTextEdit& memo) {
    // Block numbers count from 0 and ignore word wrap: a long line shown in three rows is still
    // one line.
    return memo.textCursor().blockNumber();
}

// Swaps the texts of line upper and the one after it, which must both exist; the callers make sure
// of that through script::moveLineUp() and moveLineDown().
void swapBlocks(QPlainTextEdit& memo, int upper) {
    QTextDocument& doc = *memo.document();
    const QTextBlock a = doc.findBlockByNumber(upper);
    const QTextBlock b = a.next();
    const QString textA = a.text();
    const QString textB = b.text();
    QTextCursor c(&doc);
    // The edit block joins both replacements into one undo step.
    c.beginEditBlock();
    // The lower line is replaced first: its new text may differ in length, but that cannot shift
    // the upper line in front of it. A block's length counts its separator, so position + length -
    // 1 is the end of the text and the line break stays in place.
    c.setPosition(b.position());
    c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    c.insertText(textA);
    c.setPosition(a.position());
    c.setPosition(a.position() + a.length() - 1, QTextCursor::KeepAnchor);
    c.insertText(textB);
    c.endEditBlock();
}

// Puts the caret at column 0 of the line and drops any selection.
void placeCaret(QPlainTextEdit& memo, int line) {
    QTextCursor c(memo.document()->findBlockByNumber(line));
    memo.setTextCursor(c);
}

} // namespace

void insertLinesAtCaret(QPlainTextEdit& memo, const QStringList& lines) {
    if (lines.isEmpty()) return;
    const QTextCursor caret = memo.textCursor();
    const int line = caret.blockNumber();
    const int column = caret.positionInBlock();
    QTextCursor at(caret.block());
    at.movePosition(QTextCursor::StartOfBlock);
    at.insertText(lines.join(u'\n') + u'\n');
    // The caret stays on the line it was on, now below the inserted ones.
    const QTextBlock block = memo.document()->findBlockByNumber(line + int(lines.size()));
    // The line is found by counting list entries, so each entry is expected to be a single line
    // without a break of its own.
    if (block.isValid()) {
        QTextCursor back(block);
        // Keeps the column but never goes past the line's text; length() - 1 leaves out the block
        // separator.
        back.setPosition(block.position() + std::min(column, block.length() - 1));
        memo.setTextCursor(back);
    }
}

// The list is only a working copy: script::moveLineUp() decides on it whether line k can move, and
// its changed content is dropped. The document itself is changed by swapBlocks(), which keeps the
// move undoable, whereas setting the whole text anew would clear the undo history. The caret
// follows the moved line.
void moveCaretLineUp(QPlainTextEdit& memo) {
    QStringList lines = script::memoLines(memo.toPlainText());
    const int k = caretLine(memo);
    if (!script::moveLineUp(lines, k)) return;
    swapBlocks(memo, k - 1);
    placeCaret(memo, k - 1);
}

// Mirror of moveCaretLineUp(): here the caret's line is the upper one of the pair, so k itself
// goes to swapBlocks() and the caret moves on to k + 1.
void moveCaretLineDown(QPlainTextEdit& memo) {
    QStringList lines = script::memoLines(memo.toPlainText());
    const int k = caretLine(memo);
    if (!script::moveLineDown(lines, k)) return;
    swapBlocks(memo, k);
    placeCaret(memo, k + 1);
}

// Removes the caret's line together with one line break, so that no empty line stays behind. Which
// break goes depends on whether a line follows, one only precedes, or the line stands alone.
void deleteCaretLine(QPlainTextEdit& memo) {
    QTextDocument& doc = *memo.document();
    const int k = caretLine(memo);
    // The document can have a block that the memo's list does not count as a line; with the caret
    // there, nothing is deleted.
    if (k >= script::memoLines(memo.toPlainText()).size()) return;
    const QTextBlock block = doc.findBlockByNumber(k);
    QTextCursor c(&doc);
    if (block.next().isValid()) {
        // From the start of this line to the start of the next, which takes in the break after it.
        c.setPosition(block.position());
        c.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (k > 0) {
        // The last line has no break after it, so the selection starts at the end of the previous
        // line's text and takes in the break between the two.
        c.setPosition(block.previous().position() + block.previous().length() - 1);
        c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        // Only one block is left and the new cursor stands at position 0 inside it, so its text is
        // selected. The document keeps one empty block.
        c.select(QTextCursor::BlockUnderCursor);
    }
    c.removeSelectedText();
    placeCaret(memo, std::min(k, doc.blockCount() - 1));
}

// --- "Befehlssätze" ---

PrinterScriptSetsPage::PrinterScriptSetsPage(QPlainTextEdit* memo, QWidget* parent)
    : QWidget(parent), Vanor_SetLayout_ComboBox(named(new QComboBox(this), "Vanor_SetLayout_ComboBox")),
      Vanor_SetTextfield_ComboBox(named(new QComboBox(this), "Vanor_SetTextfield_ComboBox")),
      Vanor_PrintJob_ComboBox(named(new QComboBox(this), "Vanor_PrintJob_ComboBox")),
      IO_Set_ComboBox(named(new QComboBox(this), "IO_Set_ComboBox")),
      Demo_Set_ComboBox(named(new QComboBox(this), "Demo_Set_ComboBox")),
      Create_VanorSetLayout_Button(arrowButton(this, "Create_VanorSetLayout_Button")),
      Create_VanorSetTextField_Button(arrowButton(this, "Create_VanorSetTextField_Button")),
      Create_VanorPrintTextJob_Button(arrowButton(this, "Create_VanorPrintTextJob_Button")),
      Create_IOSet_Button(arrowButton(this, "Create_IOSet_Button")), Button3(arrowButton(this, "Button3")),
      memo_(memo) {
    setObjectName(QStringLiteral("PrinterScriptSetsPage"));
    // The click handlers pass the current index of these lists straight to the matching line
    // builder, so the order of the items is part of the contract with script::.
    texts_.add(language::rebuild(Vanor_SetLayout_ComboBox, script::layoutItems()));
    texts_.add(language::rebuild(Vanor_SetTextfield_ComboBox, script::textFieldItems()));
    texts_.add(language::rebuild(Vanor_PrintJob_ComboBox, script::printJobItems()));
    texts_.add(language::rebuild(IO_Set_ComboBox, script::ioSetItems()));
    Demo_Set_ComboBox->addItem(QString());
    // The list reads so until the demo catalogue fills it.
    texts_.add({kTextDemoFiles, [this](const QString& s) {
                    // One item and no demos means the placeholder is still there. After a
                    // catalogue was read, item 0 belongs to a demo, or the list is empty, and must
                    // not be overwritten.
                    if (demos_.isEmpty() && Demo_Set_ComboBox->count() == 1)
                        Demo_Set_ComboBox->setItemText(0, s);
                }});
    // The demos keep the catalogue's titles and show the language's captions.
    texts_.add({0, [this](const QString&) {
                    // Item i shows demos_[i]. With no demos the loop does nothing and leaves the
                    // placeholder alone.
                    for (int i = 0; i < demos_.size() && i < Demo_Set_ComboBox->count(); ++i)
                        Demo_Set_ComboBox->setItemText(i, language::shippedCaption(demos_[i].title));
                }});

    auto* fromJob = texts_.title(kTextFromJob, new QGroupBox(this));
    auto* grid = new QGridLayout(fromJob);
    const struct {
        uint32_t label;
        QPushButton* button;
        QComboBox* list;
    } rows[] = {{kTextLayout, Create_VanorSetLayout_Button, Vanor_SetLayout_ComboBox},
                {kTextTextFields, Create_VanorSetTextField_Button, Vanor_SetTextfield_ComboBox},
                {kTextMaterialLayout, Create_VanorPrintTextJob_Button, Vanor_PrintJob_ComboBox}};
    // Each entry takes two grid rows: the label across both columns, then button and list below
    // it. The entries therefore start at rows 0, 2 and 4.
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(texts_.text(row.label, new QLabel(fromJob)), r, 0, 1, 2);
        grid->addWidget(row.button, r + 1, 0);
        grid->addWidget(row.list, r + 1, 1);
        r += 2;
    }
    grid->setColumnStretch(1, 1);
    // Builds a captioned box with one button and its list. Adding them to the box's layout also
    // makes the box their parent in place of the page.
    auto oneList = [this](uint32_t caption, QPushButton* button, QComboBox* list) {
        auto* box = texts_.title(caption, new QGroupBox(this));
        auto* row = new QHBoxLayout(box);
        row->addWidget(button);
        row->addWidget(list, 1);
        return box;
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fromJob);
    layout->addWidget(oneList(kTextIoSets, Create_IOSet_Button, IO_Set_ComboBox));
    layout->addWidget(oneList(kTextDemos, Button3, Demo_Set_ComboBox));
    layout->addStretch(1);
    // Holds the buttons at their natural width, so that extra space goes to the lists.
    for (QPushButton* b : {Create_VanorSetLayout_Button, Create_VanorSetTextField_Button,
                           Create_VanorPrintTextJob_Button, Create_IOSet_Button, Button3})
        b->setFixedWidth(b->sizeHint().width());

    connect(Create_VanorSetLayout_Button, &QPushButton::clicked, this,
            &PrinterScriptSetsPage::Create_VanorSetLayout_ButtonClick);
    connect(Create_VanorSetTextField_Button, &QPushButton::clicked, this,
            &PrinterScriptSetsPage::Create_VanorSetTextField_ButtonClick);
    connect(Create_VanorPrintTextJob_Button, &QPushButton::clicked, this,
            &PrinterScriptSetsPage::Create_VanorPrintTextJob_ButtonClick);
    connect(Create_IOSet_Button, &QPushButton::clicked, this,
            &PrinterScriptSetsPage::Create_IOSet_ButtonClick);
    connect(Button3, &QPushButton::clicked, this, &PrinterScriptSetsPage::Button3Click);
    // Comes last, so that it reaches every text registered above.
    ApplyLanguageTexts();
}

void PrinterScriptSetsPage::ApplyLanguageTexts() {
    texts_.apply();
}

// Reads the demo catalogue anew and rebuilds list and demos_ together, since Button3Click() uses
// the list index as an index into demos_. The choice goes back to the first demo.
void PrinterScriptSetsPage::reload() {
    const QList<script::Demo> demos = script::readDemoCatalogue(programFolder());
    // Without a catalogue file the list stays as it was: the placeholder, or the demos of an
    // earlier reading. A file that exists but yields no demos empties the list instead.
    if (!QFileInfo(script::demoCataloguePath(programFolder())).isFile()) return;
    demos_ = demos;
    Demo_Set_ComboBox->clear();
    for (const script::Demo& d : demos_)
        Demo_Set_ComboBox->addItem(language::shippedCaption(d.title));
    Demo_Set_ComboBox->setCurrentIndex(demos_.isEmpty() ? -1 : 0);
}

// Common end of the insert buttons: an error text from the builder is shown and the memo stays
// unchanged, otherwise the lines go in at the caret.
void PrinterScriptSetsPage::insert(const script::InsertLines& lines) {
    if (!lines.error.isEmpty()) {
        platform::showMessage(lines.error, QString(), platform::PromptIcon::Error);
        return;
    }
    insertLinesAtCaret(*memo_, lines.lines);
}

void PrinterScriptSetsPage::Create_VanorSetLayout_ButtonClick() {
    insert(script::layoutLines(Vanor_SetLayout_ComboBox->currentIndex()));
}

void PrinterScriptSetsPage::Create_VanorSetTextField_ButtonClick() {
    insert(script::textFieldLines(Vanor_SetTextfield_ComboBox->currentIndex()));
}

void PrinterScriptSetsPage::Create_VanorPrintTextJob_ButtonClick() {
    insert(script::printJobLines(Vanor_PrintJob_ComboBox->currentIndex()));
}

void PrinterScriptSetsPage::Create_IOSet_ButtonClick() {
    // ioSetLines() yields plain lines, so they are paired with an empty error to fit insert().
    insert({script::ioSetLines(IO_Set_ComboBox->currentIndex()), {}});
}

void PrinterScriptSetsPage::Button3Click() {
    const int i = Demo_Set_ComboBox->currentIndex();
    // The placeholder counts as index 0 while demos_ is empty, so the upper bound check is what
    // stops a click on it.
    if (i < 0 || i >= demos_.size()) return;
    insert(script::demoLines(programFolder(), demos_[i].name));
}

// --- "Job erstellen" ---

PrinterScriptJobPage::PrinterScriptJobPage(QPlainTextEdit* memo, QWidget* parent)
    : QWidget(parent),
      ReadFromEditor_RB(texts_.text(kTextEditor, named(new QRadioButton(this), "ReadFromEditor_RB"))),
      ReadFromTable_RB(texts_.text(kTextFromTable, named(new QRadioButton(this), "ReadFromTable_RB"))),
      AlwaysUseEditorContent_CB(
          texts_.text(kTextAlwaysEditor, named(new QCheckBox(this), "AlwaysUseEditorContent_CB"))),
      CreateFilePerLabelCheckbox(
          texts_.text(kTextSingleJobs, named(new QCheckBox(this), "CreateFilePerLabelCheckbox"))),
      SendScriptToFileRadioButton(
          texts_.text(kTextToFile, named(new QRadioButton(this), "SendScriptToFileRadioButton"))),
      SendScriptToPrinterRadioButton(
          texts_.text(kTextToPrinter, named(new QRadioButton(this), "SendScriptToPrinterRadioButton"))),
      PrinterSettingsButton(
          texts_.text(kTextPrinterSettings, named(new QPushButton(this), "PrinterSettingsButton"))),
      ComboBox1(named(new QComboBox(this), "ComboBox1")),
      OutputScriptButton(texts_.text(kTextCreate, named(new QPushButton(this), "OutputScriptButton"))),
      memo_(memo) {
    // The initialisers above already use texts_, so the class has to declare it before these
    // widget members: members are constructed in order of declaration.
    setObjectName(QStringLiteral("PrinterScriptJobPage"));
    ComboBox1->addItems({QStringLiteral("KT2  (SOB:01 - ETB: 17)"), QStringLiteral("KT2  (SOB:5E - ETB: 5F)"),
                         QStringLiteral("CAB (")});
    ComboBox1->setCurrentIndex(0);

    auto* source = texts_.title(kTextSource, new QGroupBox(this));
    auto* sourceLayout = new QVBoxLayout(source);
    auto* sources = new QButtonGroup(source);
    for (QRadioButton* b : {ReadFromEditor_RB, ReadFromTable_RB}) {
        sources->addButton(b);
        sourceLayout->addWidget(b);
    }
    sourceLayout->addWidget(AlwaysUseEditorContent_CB);
    sourceLayout->addWidget(CreateFilePerLabelCheckbox);

    auto* out = texts_.title(kTextOutput, new QGroupBox(this));
    auto* outLayout = new QGridLayout(out);
    // A second group, so that choosing an output does not uncheck the source.
    auto* outputs = new QButtonGroup(out);
    outputs->addButton(SendScriptToFileRadioButton);
    outputs->addButton(SendScriptToPrinterRadioButton);
    outLayout->addWidget(SendScriptToFileRadioButton, 0, 0, 1, 2);
    outLayout->addWidget(SendScriptToPrinterRadioButton, 1, 0);
    outLayout->addWidget(PrinterSettingsButton, 1, 1);
    outLayout->addWidget(texts_.text(kTextControlCodes, new QLabel(out)), 2, 0);
    outLayout->addWidget(ComboBox1, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addWidget(out);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(OutputScriptButton);
    layout->addLayout(buttonRow);
    layout->addStretch(1);
    // Checked only once each group holds its buttons: before, all four were exclusive together.
    ReadFromEditor_RB->setChecked(true);
    SendScriptToPrinterRadioButton->setChecked(true);

    connect(PrinterSettingsButton, &QPushButton::clicked, this,
            &PrinterScriptJobPage::PrinterSettingsButtonClick);
    // The lambda drops the result, which only matters to a direct caller.
    connect(OutputScriptButton, &QPushButton::clicked, this, [this] { OutputScriptButtonClick(); });
    ApplyLanguageTexts();
}

void PrinterScriptJobPage::reload() {}

void PrinterScriptJobPage::ApplyLanguageTexts() {
    texts_.apply();
}

// Lets the user pick the printer in the print dialog, preset to the program's current one. Only
// the printer's name is taken over from the local QPrinter here; cancelling returns before
// anything is changed.
void PrinterScriptJobPage::PrinterSettingsButtonClick() {
    platform::PrinterObject& printers = platform::printerObject();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printers.printerName());
    if (!TPrintingDialog::printDialog()(printer, this)) return;
    // Refreshed before the lookup, so that the index fits the list as it now stands. If the chosen
    // name is not in it, no index is set.
    printers.refresh();
    const int index = printers.indexOf(printer.printerName());
    if (index >= 0) printers.setPrinterIndex(index);
}

// Collects the choices, then creates the jobs from the memo's lines. Returns false when an empty
// editor job is refused or the file prompt is cancelled; otherwise the result is that of
// createScriptJobs().
bool PrinterScriptJobPage::OutputScriptButtonClick() {
    script::JobRequest request;
    request.fromTable = ReadFromTable_RB->isChecked();
    request.alwaysUseEditor = AlwaysUseEditorContent_CB->isChecked();
    request.singleJobs = CreateFilePerLabelCheckbox->isChecked();
    request.toFile = SendScriptToFileRadioButton->isChecked();
    const QStringList lines = script::memoLines(memo_->toPlainText());
    if (script::refuseEmptyEditorJob(request, lines)) return false; // before a file is asked for
    if (request.toFile) {
        request.filePath = platform::prompts().saveFileName(QString(), QString(), QString());
        // An empty name means the prompt was cancelled, so no job is made.
        if (request.filePath.isEmpty()) return false;
    }
    // The jobs are framed for the KT2 whatever "Steuerungscodes" shows.
    return script::createScriptJobs(request, lines, labels::printerScript());
}

// --- "Tools" ---

HexGridView::HexGridView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Row height and column widths are measured once, from the font at construction. Eight equal
    // columns fit a two-character cell, with the wide letter W as the measure; the ninth starts at
    // 100 pixels.
    rowHeight_ = fontMetrics().height() + 4;
    const int pairWidth = fontMetrics().horizontalAdvance(QStringLiteral("WW ")) + 8;
    for (int c = 0; c < 8; ++c)
        widths_[c] = pairWidth;
    widths_[8] = 100;
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

// Keeps only the address. The dump must stay alive while the view can paint, and whoever changes
// its content has to call reset() afterwards, as loadFile() does.
void HexGridView::setDump(const script::HexDump* dump) {
    dump_ = dump;
    reset();
}

// Columns run from 0 to 8; any other number gives 0 here and is ignored by setColumnWidth().
int HexGridView::columnWidth(int column) const {
    return column >= 0 && column < 9 ? widths_[column] : 0;
}

void HexGridView::setColumnWidth(int column, int width) {
    if (column < 0 || column >= 9) return;
    widths_[column] = width;
    // The total width has changed, and with it the horizontal scroll range.
    updateScrollBars();
    viewport()->update();
}

qint64 HexGridView::topRow() const {
    // The vertical bar counts rows, not pixels, so its value is directly the first row shown.
    return verticalScrollBar()->value();
}

void HexGridView::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

void HexGridView::scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int HexGridView::visibleRows() const {
    // Counts whole rows only, but at least 1, so that the page step stays usable in a very low
    // window. A height of 205 with rows of 20 gives 10.
    return std::max(1, viewport()->height() / rowHeight_);
}

void HexGridView::reset() {
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

// Needed after each change of the dump, the column widths or the viewport size, as both ranges
// derive from them.
void HexGridView::updateScrollBars() {
    const qint64 rows = dump_ ? dump_->rowCount() : 0;
    // The largest first row is the one that still fills the view: 100 rows with 10 visible give
    // 90. Fewer rows than fit give 0, and the 64-bit count is capped because scroll bars work with
    // int.
    const int maxRow =
        int(std::min<qint64>(std::max<qint64>(0, rows - visibleRows()), std::numeric_limits<int>::max()));
    verticalScrollBar()->setRange(0, maxRow);
    verticalScrollBar()->setPageStep(visibleRows());
    int total = 0;
    for (int w : widths_)
        total += w;
    // Horizontally the bar counts pixels: columns of 340 in a viewport of 300 give a range of 0 to
    // 40.
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void HexGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Draws only the rows in view and asks the dump for each cell while painting, so the cost depends
// on the window's height and not on the file's size.
void HexGridView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!dump_) return;
    const qint64 first = topRow();
    // One row more than fits whole, for the part row at the bottom edge. With 100 rows and 10
    // visible, first = 0 draws rows 0 to 10, while first = 90 stops at the dump's end, row 99.
    const qint64 last = std::min(dump_->rowCount(), first + visibleRows() + 1);
    painter.setPen(palette().color(QPalette::Mid));
    const int dx = -horizontalScrollBar()->value();
    for (qint64 r = first; r < last; ++r) {
        // Taken relative to the first row, so that the pixel value stays small even for high row
        // numbers.
        const int y = int(r - first) * rowHeight_;
        int x = dx;
        for (int c = 0; c < 9; ++c) {
            const QRect cell(x, y, widths_[c], rowHeight_);
            painter.setPen(palette().color(QPalette::Mid));
            // drawRect() with a thin pen reaches one pixel beyond the given width and height; the
            // adjustment keeps the frame inside its own cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(cell.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, dump_->cell(r, c));
            x += widths_[c];
        }
    }
}

PrinterScriptToolsPage::PrinterScriptToolsPage(QPlainTextEdit*, QWidget* parent)
    : QWidget(parent), Button2(texts_.text(kTextLoadFile, named(new QPushButton(this), "Button2"))),
      HexGrid(named(new HexGridView(this), "HexGrid")) {
    setObjectName(QStringLiteral("PrinterScriptToolsPage"));
    // The grid reads the page's own dump_ from here on; loading a file refills that object, so the
    // pointer is set just once.
    HexGrid->setDump(&dump_);

    auto* box = texts_.title(kTextHexView, new QGroupBox(this));
    auto* boxLayout = new QVBoxLayout(box);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(Button2);
    buttonRow->addStretch(1);
    boxLayout->addLayout(buttonRow);
    boxLayout->addWidget(HexGrid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    connect(Button2, &QPushButton::clicked, this, &PrinterScriptToolsPage::Button2Click);
    ApplyLanguageTexts();
}

void PrinterScriptToolsPage::ApplyLanguageTexts() {
    texts_.apply();
}

void PrinterScriptToolsPage::reload() {
    // Sets the last column back to its starting width; a loaded file stays in view.
    HexGrid->setColumnWidth(8, 100);
}

void PrinterScriptToolsPage::Button2Click() {
    const QString path = platform::prompts().openFileName(QString(), QString(), QString());
    // An empty path means the prompt was cancelled; the dump shown so far stays. loadFile()
    // reports its own errors, so its result is not needed here.
    if (!path.isEmpty()) loadFile(path);
}

bool PrinterScriptToolsPage::loadFile(const QString& path) {
    QString error;
    const bool ok = dump_.open(path, &error);
    // Also done after a failed open, so that scroll range and picture match whatever dump_ holds
    // then.
    HexGrid->reset();
    if (ok) return true;
    // The message has three lines: the language text, the path in the platform's notation and the
    // reason given by open().
    platform::showMessage(GetLanguageText(script::kTextFileUnreadable) + u'\n' +
                              QDir::toNativeSeparators(path) + u'\n' + error,
                          QString(), platform::PromptIcon::Error);
    return false;
}

// --- Line buttons ---

PrinterScriptLineButtons::PrinterScriptLineButtons(QPlainTextEdit* memo, QWidget* parent)
    : QWidget(parent), SpeedButton1(named(new QToolButton(this), "SpeedButton1")),
      SpeedButton2(named(new QToolButton(this), "SpeedButton2")),
      SpeedButton3(named(new QToolButton(this), "SpeedButton3")) {
    SpeedButton1->setArrowType(Qt::UpArrow);
    SpeedButton2->setArrowType(Qt::DownArrow);
    SpeedButton3->setText(QStringLiteral("X"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        layout->addWidget(b);
    layout->addStretch(1);
    // The memo is the context object of all three connections, so they end with it and the
    // captured pointer is not used after its destruction.
    connect(SpeedButton1, &QToolButton::clicked, memo, [memo] { moveCaretLineUp(*memo); });
    connect(SpeedButton2, &QToolButton::clicked, memo, [memo] { moveCaretLineDown(*memo); });
    connect(SpeedButton3, &QToolButton::clicked, memo, [memo] { deleteCaretLine(*memo); });
}

} // namespace ui
