/*
 * Holds the value rows of a variable text while they are edited and writes them into the job.
 * PrepareNew or PrepareEdit comes first and sets EditedGroupId, which decides whether FormShow
 * clears the grid and whether Ok builds a new block or rewrites an existing one. ValueCount, not
 * the size of rows, tells whether there are values, because an empty grid still holds one
 * placeholder row. Loaded texts are turned from visual order, and Ok turns them back.
 */
#include "ui/text/VTextEingabeLogic.h"

#include <memory>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/letters/IntlTextSupport.h"

namespace ui {

namespace {

constexpr uint32_t kTextNoText = 138;
constexpr uint32_t kTextNoColumns = 990;

// Surrounding blanks are ignored, and zero and negative numbers pass. On failure, which includes a
// number too large for 32 bits, value receives 0.
bool wholeNumber(const QString& text, int32_t* value = nullptr) {
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok);
    if (value) *value = n;
    return ok;
}

} // namespace

QString VTextEingabeLogic::noTextMessage() {
    // written() compares row texts with this result, so the message shown by FormShow has to be
    // cut at the same length.
    return GetLanguageText(kTextNoText).left(30);
}

void VTextEingabeLogic::ResetGrid() {
    // One blank row stays although ValueCount is 0; InsertValue and FormShow write to rows[0] and
    // rely on it.
    rows = {ValueRow{}};
    editable = false;
    countLabel = noTextMessage();
    ValueCount = 0;
}

void VTextEingabeLogic::RenumberRows() {
    // The placeholder keeps an empty number, since it is no value.
    if (emptyState()) return;
    for (int r = 0; r < rows.size(); ++r)
        rows[r].number = QString::number(r + 1);
}

void VTextEingabeLogic::InsertValue(int position, const QString& text, const QString& copies) {
    editable = true;
    // With 3 values, position 7 becomes 3 and appends, and -1 becomes 0.
    position = std::clamp(position, 0, int(ValueCount));
    const ValueRow row{QString(), text, copies};
    // The first value replaces the placeholder; inserting it would leave one row more than
    // ValueCount.
    if (ValueCount > 0)
        rows.insert(position, row);
    else
        rows[0] = row;
    ++ValueCount;
    countLabel = QString::number(rows.size());
    RenumberRows();
}

void VTextEingabeLogic::DeleteValue(int position) {
    // Removing the last value goes through ResetGrid, so rows keeps its placeholder.
    if (ValueCount < 2) {
        ResetGrid();
        return;
    }
    if (position < 0 || position >= rows.size()) return;
    rows.removeAt(position);
    --ValueCount;
    countLabel = QString::number(rows.size());
    RenumberRows();
}

void VTextEingabeLogic::LoadValues(const QStringList& lines, const QStringList& copies) {
    if (lines.isEmpty()) {
        ResetGrid();
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        // A fixed text has no copy counts: each line once.
        const QString count = i < copies.size() ? copies.at(i) : QStringLiteral("1");
        InsertValue(ValueCount, TextFromVisualOrder(lines.at(i)), count);
    }
}

void VTextEingabeLogic::AppendValues(const QStringList& lines) {
    for (const QString& line : lines)
        InsertValue(ValueCount, line, QStringLiteral("1"));
}

void VTextEingabeLogic::PrepareNew(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    FrameLeft = left;
    FrameTop = top;
    FrameRight = right;
    FrameBottom = bottom;
    EditedGroupId = 0;
}

void VTextEingabeLogic::PrepareEdit(const TQVObject& block) {
    EditedGroupId = block.GroupId;
    // LoadValues appends, so without the reset the values of an earlier edit would stay in front.
    ResetGrid();
    LoadValues(block.Part->Lines, block.Part->LineCopies);
    GraphicVariable = block.Part->GraphicVariable != 0;
}

void VTextEingabeLogic::FormShow() {
    // When editing, PrepareEdit has already filled the rows, and a reset here would drop them.
    if (EditedGroupId != 0) return;
    ResetGrid();
    // The message is for display only: ValueCount stays 0, so InsertValue overwrites it and
    // written() rejects it.
    rows[0].text = noTextMessage();
    GraphicVariable = false;
    NewUseLineBreak = 1;
    NewLineBreakString = QStringLiteral("\t");
    NewColumnAssignment = GetLanguageText(kTextNoColumns);
    // The separator settings of a new text start from the defaults each time.
    if (DefaultObject) {
        NewUseSeparator = DefaultObject->Part->UseSeparator;
        NewSeparatorString = DefaultObject->Part->SeparatorString;
    }
}

bool VTextEingabeLogic::written(const ValueRow& row) const {
    if (emptyState()) return false;
    // In an edited text a row counts by the number RenumberRows gave it, so a value that reads
    // like the message is kept there.
    return EditedGroupId == 0 ? row.text != noTextMessage() : !row.number.isEmpty();
}

int VTextEingabeLogic::invalidCopiesRow() const {
    for (int r = 0; r < rows.size(); ++r)
        if (written(rows.at(r)) && !wholeNumber(rows.at(r).copies)) return r + 1;
    return 0;
}

QStringList VTextEingabeLogic::values() const {
    QStringList out;
    for (const ValueRow& r : rows)
        out << r.text;
    return out;
}

TQVObject* VTextEingabeLogic::Ok() {
    // Checked before anything is touched, so the grid and the selection stay as they were when OK
    // is refused.
    if (!CurrentJob || !CurrentSelection || invalidCopiesRow() != 0) return nullptr;
    TMarkObj& selection = *CurrentSelection;
    TQVObject* target = nullptr;
    if (EditedGroupId == 0) {
        selection.DeselectAll();
        auto block = std::make_unique<TQVObject>();
        TQVJob::CopyObject(DefaultObject, block.get());
        block->ClearLines();
        block->ClearLineCopies();
        block->Kind = qokTextBlock;
        block->Part.edit().GraphicVariable = GraphicVariable ? 1 : 0;
        block->GroupId = CurrentJob->NewGroupId();
        block->GroupIndex = 0;
        block->Selected = 1;
        block->FlagSet |= VariableTextFlag;
        block->BoxLeft = FrameLeft;
        block->BoxTop = FrameTop;
        block->BoxRight = FrameRight;
        block->BoxBottom = FrameBottom;
        block->UpdateAnchor();
        // The 64-bit differences cannot overflow. A side of 100 or less counts as not drawn: 5000
        // by 80 gives Width 5000 and Height 0, while 40 by 60 gives Width 0 and Height FontHeight.
        const int64_t width = int64_t(FrameRight) - FrameLeft, height = int64_t(FrameBottom) - FrameTop;
        block->Width = width > 100 ? int32_t(width) : 0;
        // A click makes no frame: the text takes its natural size, and until it
        // is drawn with its values it stands one line high in its font, not 0.
        // Without a width that height makes no frame either.
        block->Height = height > 100 ? int32_t(height) : width > 100 ? 0 : block->Part->FontHeight;
        for (const ValueRow& r : rows) {
            if (!written(r)) continue;
            int32_t copies = 0;
            // Cannot fail here, because invalidCopiesRow() has passed every written row.
            wholeNumber(r.copies, &copies);
            block->AddLine(TextToVisualOrder(r.text));
            block->AddLineCopies(copies);
        }
        block->Part.edit().FieldText = NewColumnAssignment.left(255);
        block->Part.edit().UseLineBreak = NewUseLineBreak;
        block->Part.edit().LineBreakString = NewLineBreakString.left(255);
        block->Part.edit().UseSeparator = NewUseSeparator;
        block->Part.edit().SeparatorString = NewSeparatorString.left(255);
        target = CurrentJob->AddObject(std::move(block));
        selection.SelectObject(target);
    } else {
        target = selection.GroupObjectByKey(EditedGroupId);
        // The block is looked up before the deselection, so a missing one leaves the selection
        // unchanged.
        if (!target) return nullptr;
        selection.DeselectAll();
        selection.DeleteGroupCharacters(EditedGroupId);
        // Fetched anew because the group has just been altered; the pointer from before the
        // deletion is not used further.
        target = selection.GroupObjectByKey(EditedGroupId);
        if (!target) return nullptr;
        target->Selected = 1;
        target->Part.edit().GraphicVariable = GraphicVariable ? 1 : 0;
        target->ClearLines();
        target->ClearLineCopies();
        for (const ValueRow& r : rows) {
            if (!written(r)) continue;
            int32_t copies = 0;
            wholeNumber(r.copies, &copies);
            target->AddLine(TextToVisualOrder(r.text));
            target->AddLineCopies(copies);
        }
    }
    ResetGrid();
    return target;
}

QString VTextEingabeLogic::systemVariableSeed() const {
    const QString first = rows.isEmpty() ? QString() : rows.first().text;
    return first.contains(QLatin1String("@#")) ? first : QString();
}

void VTextEingabeLogic::ReplaceWithSystemVariable(const QString& variable) {
    ResetGrid();
    InsertValue(0, variable, QStringLiteral("1"));
}

QString VTextEingabeLogic::cleanSeparators(QString value, const QString& d) {
    if (d.isEmpty() || !value.contains(d)) return value;
    // Each pass takes one separator off either end until nothing changes. With ";" the value
    // ";;A;B;" becomes ";A;B", then "A;B"; the inner one stays.
    for (;;) {
        const QString before = value;
        if (value.startsWith(d)) value.remove(0, d.size());
        // The end is judged on the text before this pass. A value of just ";" is already empty
        // here, and the limit makes chop remove nothing.
        if (before.endsWith(d)) value.chop(std::min(d.size(), value.size()));
        if (value == before) return value;
    }
}

void VTextEingabeLogic::CleanSeparators(const QString& separator) {
    if (emptyState()) return;
    for (ValueRow& r : rows)
        r.text = cleanSeparators(r.text, separator);
}

} // namespace ui
