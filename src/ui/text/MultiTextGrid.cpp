/*
 * Shows the texts of the current job as a table with one row per plate and one column per text
 * object, and writes the variable ones back on OK. TMultiTextGrid holds the cells and knows the
 * job's objects; TLumetraMultiText shows them in a table widget whose row 0 and column 0 are
 * headings. Data runs from Fill() through showCells() to the widget, and back through takeCells()
 * to WriteBack(). The columns keep plain pointers to job objects, so they are filled on showing
 * and cleared on OK and Cancel.
 */
#include "ui/text/MultiTextGrid.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStringDecoder>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/GridEditing.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Globals.h"
#include "platform/NamedFiles.h"

namespace {
constexpr uint32_t kTextUnreadableFile = 41206;
enum : uint32_t {
    kTextCaption = 52700,
    kTextPlates = 52701,
    kTextAscii = 52702,
    kTextAsciiHint = 52703,
    kTextAutoNo = 52704,
    kTextAutoNoHint = 52705,
    kTextColumn = 52706, // %1: the column's number
    kTextPlateNo = 52707,
    kTextFilter = 52708,
    kTextOk = 178,
    kTextCancel = 179,
};
// 67,108,864 bytes, passed to readNamedFile() as the size limit.
constexpr qint64 kMaxTextFile = 64 * 1024 * 1024;

// Lines of a text file: UTF-8 (with or without a byte-order mark) when it
// decodes cleanly, else Windows-1252.
bool readTextLines(const QString& path, QStringList& lines) {
    // On failure lines is left untouched and the caller gets false.
    const std::optional<QByteArray> read = platform::readNamedFile(path, kMaxTextFile);
    if (!read) return false;
    const QByteArray& data = *read;
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(data);
    // The second attempt starts again from the raw bytes, because text already holds replacement
    // characters where UTF-8 decoding failed.
    if (utf8.hasError()) {
        QStringDecoder latin(QStringConverter::Latin1);
        text = latin.decode(data);
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // CR LF pairs must go first. Replacing single CRs first would turn "a\r\nb" into three lines
    // with an empty one in the middle.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Empty lines inside the text are kept: "a\n\nb\n" gives "a", "" and "b". An empty file splits
    // into one empty string, which is then removed, leaving no lines.
    lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it starts none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return true;
}
} // namespace

namespace ui {

// Rebuilds the columns from the job's objects, starting at index 1. Every column gets exactly one
// cell per plate, which the other methods rely on when they index cells by plate; a negative count
// is taken as 0.
void TMultiTextGrid::Fill(int32_t plates) {
    plates_ = std::max<int32_t>(plates, 0);
    columns_.clear();
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        // A letter is never a column of its own: writing its block back deletes it.
        if (o->Kind == qokCharacter) continue;
        const bool variable = o->FlagSet & VariableTextFlag;
        // Objects with variable text are taken whatever their kind, apart from letters; fixed text
        // must be a text block with TextFlag.
        if (!variable && !(o->Kind == qokTextBlock && (o->FlagSet & TextFlag))) continue;
        Column column;
        column.object = o;
        column.variable = variable;
        column.header = GetLanguageText(kTextColumn).arg(columns_.size() + 1) +
                        (variable ? QStringLiteral("(V)") : QStringLiteral("(F)"));
        // A variable object has one line per plate, while a fixed one repeats its first line. With
        // 3 plates, variable lines "A" and "B" give "A", "B" and an empty cell; a fixed "X" gives
        // "X" three times.
        for (int j = 1; j <= plates_; ++j) {
            if (variable)
                column.cells << (j <= o->LineCount() ? o->GetLine(j) : QString());
            else
                column.cells << (o->LineCount() > 0 ? o->GetLine(1) : QString());
        }
        columns_ << column;
    }
}

// Columns count from 1 here because column 0 of the table holds the plate numbers. Other values,
// such as -1 for no current cell, give false.
bool TMultiTextGrid::Editable(int c) const {
    return c >= 1 && c <= columns_.size() && columns_[c - 1].variable;
}

// Replaces the lines of each variable object with its column's cells; fixed columns are skipped.
// Afterwards, of the objects handled here, only the grouped blocks found by their key are
// selected.
void TMultiTextGrid::WriteBack() {
    TMarkObj& selection = *CurrentSelection;
    selection.DeselectAll();
    for (const Column& column : columns_) {
        if (!column.variable) continue;
        // Deleting the letters moves objects, never the block itself.
        const int32_t groupId = column.object->GroupId;
        TQVObject* block = column.object;
        if (groupId != 0) {
            selection.DeleteGroupCharacters(groupId);
            // The block is looked up again by its key once its letters are gone; if the lookup
            // finds nothing, the stored pointer is used.
            if (TQVObject* g = selection.GroupObjectByKey(groupId)) {
                g->Selected = 1;
                block = g;
            }
        }
        if (block->LineCount() > 0) {
            block->ClearLines();
            block->ClearLineCopies();
        }
        // Empty cells are written as well, since line j belongs to plate j: leaving one out would
        // move the texts of all later plates up by one. Each line gets its own copy count of 1,
        // keeping both lists equally long.
        for (const QString& cell : column.cells) {
            block->AddLine(cell);
            block->AddLineCopies(1);
        }
    }
}

// Puts the lines in order into the empty cells and leaves filled cells alone. Cells "A", "", "C",
// "" with lines "x", "y", "z" become "A", "x", "C", "y"; the surplus "z" is dropped. With too few
// lines the remaining cells stay empty.
void TMultiTextGrid::FillEmptyCells(QStringList& cells, const QStringList& lines) {
    int next = 0;
    for (QString& cell : cells) {
        if (next >= lines.size()) break;
        if (!cell.isEmpty()) continue;
        cell = lines[next++];
    }
}

bool TMultiTextGrid::FillFromFile(int c, const QString& path) {
    if (c < 1 || c > columns_.size()) return false;
    QStringList lines;
    if (!readTextLines(path, lines)) return false;
    FillEmptyCells(columns_[c - 1].cells, lines);
    return true;
}

} // namespace ui

TLumetraMultiText::TLumetraMultiText(QWidget* parent) : QDialog(parent) {
    texts_.add(language::caption(kTextCaption, this));
    VTextGrid = new QTableWidget(this);
    VTextGrid->horizontalHeader()->hide();
    VTextGrid->verticalHeader()->hide();
    platform::storeEditsOnEnter(VTextGrid);
    NoOfPlates = new QLabel(this);
    PlatesLabel = texts_.text(kTextPlates, new QLabel(this));
    ASCIISpeedButton = texts_.text(kTextAscii, new QToolButton(this));
    texts_.hint(kTextAsciiHint, ASCIISpeedButton);
    AutoNoSpeedButton = texts_.text(kTextAutoNo, new QToolButton(this));
    texts_.hint(kTextAutoNoHint, AutoNoSpeedButton);
    // The automatic numbering arrives with its own dialog.
    AutoNoSpeedButton->setEnabled(false);
    OkButton = texts_.text(kTextOk, new QPushButton(this));
    CancelButton = texts_.text(kTextCancel, new QPushButton(this));

    auto* bar = new QHBoxLayout;
    bar->addWidget(NoOfPlates);
    bar->addWidget(PlatesLabel);
    bar->addWidget(ASCIISpeedButton);
    bar->addWidget(AutoNoSpeedButton);
    bar->addStretch(1);
    bar->addWidget(OkButton);
    bar->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(VTextGrid, 1);
    layout->addLayout(bar);
    resize(700, 420);

    connect(OkButton, &QPushButton::clicked, this, &TLumetraMultiText::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TLumetraMultiText::CancelButtonClick);
    connect(ASCIISpeedButton, &QToolButton::clicked, this, &TLumetraMultiText::ASCIISpeedButtonClick);
    connect(VTextGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { VTextGridSelectCell(row, column); });
    ApplyLanguageTexts();
}

void TLumetraMultiText::ApplyLanguageTexts() {
    texts_.apply();
}

// Spontaneous show events come from the window system, for example on restoring a minimized
// window. Filling again then would discard what has been typed.
void TLumetraMultiText::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TLumetraMultiText::FormShow() {
    Grid.Fill(PlateMatrix ? PlateMatrix->PlateCount : 0);
    NoOfPlates->setText(QString::number(Grid.Plates()));
    showCells();
    CurrentColumn = 1;
    // Cell (1, 1) exists only with at least one plate and one text object. The direct call below
    // sets CurrentColumn and the edit triggers even when no cell change is signalled.
    if (VTextGrid->columnCount() > 1 && VTextGrid->rowCount() > 1) VTextGrid->setCurrentCell(1, 1);
    VTextGridSelectCell(1, 1);
}

// Rebuilds the whole table from Grid, so edits not yet fetched by takeCells() are lost. Signals
// are blocked meanwhile, so that clearing and resizing don't reach VTextGridSelectCell() with
// passing positions.
void TLumetraMultiText::showCells() {
    const QList<ui::TMultiTextGrid::Column>& columns = Grid.Columns();
    VTextGrid->blockSignals(true);
    VTextGrid->clear();
    VTextGrid->setRowCount(Grid.Plates() + 1);
    VTextGrid->setColumnCount(int(columns.size()) + 1);
    VTextGrid->setColumnWidth(0, 60);
    VTextGrid->setItem(0, 0, new QTableWidgetItem(GetLanguageText(kTextPlateNo)));
    for (int j = 1; j <= Grid.Plates(); ++j)
        VTextGrid->setItem(j, 0, new QTableWidgetItem(QString::number(j)));
    for (int c = 1; c <= columns.size(); ++c) {
        VTextGrid->setColumnWidth(c, 125);
        VTextGrid->setItem(0, c, new QTableWidgetItem(columns[c - 1].header));
        for (int j = 1; j <= Grid.Plates(); ++j)
            VTextGrid->setItem(j, c, new QTableWidgetItem(columns[c - 1].cells.value(j - 1)));
    }
    // The plate numbers and headers are never edited.
    for (int r = 0; r < VTextGrid->rowCount(); ++r)
        for (int c = 0; c < VTextGrid->columnCount(); ++c)
            if (r == 0 || c == 0)
                if (QTableWidgetItem* item = VTextGrid->item(r, c))
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    VTextGrid->blockSignals(false);
}

void TLumetraMultiText::takeCells() {
    // Text in an open cell editor isn't in its item yet, so it must be committed before the items
    // are read.
    platform::commitOpenEdit(VTextGrid);
    QList<ui::TMultiTextGrid::Column>& columns = Grid.Columns();
    for (int c = 1; c <= columns.size(); ++c)
        for (int j = 1; j <= Grid.Plates(); ++j)
            if (QTableWidgetItem* item = VTextGrid->item(j, c)) columns[c - 1].cells[j - 1] = item->text();
}

void TLumetraMultiText::VTextGridSelectCell(int, int column) {
    CurrentColumn = column;
    // Edit triggers apply to the table as a whole, so they are switched with the current column to
    // keep fixed texts from being edited.
    VTextGrid->setEditTriggers(Grid.Editable(column) ? QAbstractItemView::AllEditTriggers
                                                     : QAbstractItemView::NoEditTriggers);
}

// The order matters: fetch the cells, write them into the job, then repaint with the new texts.
// The columns are cleared only after that, as WriteBack() needs them.
void TLumetraMultiText::OkButtonClick() {
    takeCells();
    Grid.WriteBack();
    ui::callHook(ui::mainWindowHooks().repaintSurface);
    Grid.Columns().clear();
    accept();
}

void TLumetraMultiText::CancelButtonClick() {
    Grid.Columns().clear();
    reject();
}

void TLumetraMultiText::ASCIISpeedButtonClick() {
    const QString folder = ProgramOptions ? ProgramOptions->DirText : QString();
    const QString path = platform::prompts().openFileName(QString(), folder, GetLanguageText(kTextFilter));
    if (path.isEmpty()) return;
    // Fetched before filling, so that cells typed in by hand count as filled and survive the
    // rebuild in showCells(). A cancelled file prompt has already returned by then.
    takeCells();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = Grid.FillFromFile(CurrentColumn, path);
    // The wait cursor is taken back before the message box can appear.
    QApplication::restoreOverrideCursor();
    if (!read) {
        platform::showMessage(GetLanguageText(kTextUnreadableFile).arg(path), windowTitle(),
                              platform::PromptIcon::Error);
        return;
    }
    showCells();
}
