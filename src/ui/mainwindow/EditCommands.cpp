/*
 * Carries out the edit commands on the current job: undo, clipboard, grouping, splitting and
 * merging text, conversion to curves, ordering and aligning. The commands share the global job,
 * selection and internal clipboard. A typical command first leaves if the job may not be edited,
 * then changes the objects, updates boxes, handles or group keys where needed, and has the host
 * repaint. Objects are found by index, so loops that delete or insert must allow for shifting
 * indexes, and the selection's current pick is cleared before objects are deleted directly. Walks
 * over the job start at index 1 and leave item 0 alone.
 */
#include "ui/mainwindow/EditCommands.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "core/Rounding.h"
#include "import/WmfReader.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/JobUndo.h"
#include "model/MarkObj.h"
#include "model/ObjectTransforms.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "model/TextBlockLayout.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "ui/common/JobLock.h"

namespace ui {

namespace {

enum : uint32_t {
    kTextNoSelection = 7,
    kTextOneSelected = 8,
    kTextCaption = 51,
    kTextSplitOnlyTexts = 208,
    kTextMergeOnlyTexts = 209,
    kTextFileNotWritten = 42201,
};

void showMessage(const QString& text) {
    platform::prompts().message(text, GetLanguageText(kTextCaption), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

void showError(uint32_t text) {
    showMessage(GetLanguageText(text));
}

bool busy() {
    return OutputBusy != 0;
}

int selectedCount() {
    return CurrentSelection ? CurrentSelection->SelectedCount() : 0;
}

// Letters of a block count here, though they are no items of their own.
bool requireSelection() {
    if (CurrentSelection && CurrentSelection->SelectedObjectCount() > 0) return true;
    showError(kTextNoSelection);
    return false;
}

// The clipboard formats that carry a Windows metafile.
const QString kMetafileFormats[] = {QStringLiteral("image/x-wmf"), QStringLiteral("image/wmf"),
                                    QStringLiteral("application/x-msmetafile"),
                                    QStringLiteral("windows/x-wmf")};

// The metafile is kept in the data folder, as the import of a file would
// find it, and its drawing comes in at the plate's top-left margin. Without
// the placeable header nothing comes in.
void pasteMetafile(const QByteArray& metafile) {
    const QString folder = ProgramOptions ? ProgramOptions->DirProgram : QString();
    const QString path = QDir(platform::nativePath(folder)).filePath(QStringLiteral("TEMP.WMF"));
    // With no folder set, nothing is written and a default result goes into the message. A failed
    // write ends the paste before the import, so the job gets no new objects.
    const platform::FileWriteResult written =
        folder.isEmpty() ? platform::FileWriteResult{} : platform::writeFileDurably(path, metafile);
    if (folder.isEmpty() || !written) {
        showMessage(language::withFileWriteReason(GetLanguageText(kTextFileNotWritten).arg(path), written));
        return;
    }
    const TQVObject* plate = CurrentJob->PlateObject();
    import::WmfImportOptions options;
    options.posX = plate ? plate->OuterLeft : 0;
    options.posY = plate ? plate->OuterTop : 0;
    import::ImportWMF(metafile, options);
}

// The object with its outer box and group history, which the job's copy
// leaves to each object of its own.
std::unique_ptr<TQVObject> wholeCopy(const TQVObject& source) {
    auto copy = std::make_unique<TQVObject>();
    TQVJob::CopyObject(&source, copy.get());
    copy->OuterLeft = source.OuterLeft;
    copy->OuterRight = source.OuterRight;
    copy->OuterTop = source.OuterTop;
    copy->OuterBottom = source.OuterBottom;
    copy->GroupHistory = source.GroupHistory;
    return copy;
}

std::unique_ptr<TQVObject> defaultCopy() {
    auto o = std::make_unique<TQVObject>();
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, o.get());
    return o;
}

bool isLetter(const TQVObject& o) {
    return o.Kind == qokCharacter || o.Kind == qokArc;
}

// Every selected object is a fixed text block, a letter or an arc.
bool onlyTextsSelected() {
    // An empty selection passes this test too, so SplitText and MergeTexts call requireSelection
    // first. A selected block without TextFlag fails it.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (!o.Selected) continue;
        const bool block = o.Kind == qokTextBlock && (o.FlagSet & TextFlag);
        if (!block && !isLetter(o)) return false;
    }
    return true;
}

// Gives 0 when nothing matches, which ends the callers' while loops; since the walk begins at 1, 0
// cannot be a hit. The search restarts on each call, so callers may insert or delete in between,
// but each pass must remove or deselect its hit or the loop will not end.
int firstSelected(bool (*test)(const TQVObject&)) {
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.Selected && test(o)) return i;
    }
    return 0;
}

// Both boxes, the reference point and the circle centre shift together, since a field left behind
// would put the object at odds with itself. Polylines and drill points own their points, so these
// are offset too; for other kinds the points are cleared, as a later drawing supplies them.
void moveObject(TQVObject& o, bool xAxis, int32_t d) {
    if (xAxis) {
        o.BoxLeft += d;
        o.BoxRight += d;
        o.OuterLeft += d;
        o.OuterRight += d;
        o.ReferenceX += d;
        o.CircleCenterX += d;
    } else {
        o.BoxTop += d;
        o.BoxBottom += d;
        o.OuterTop += d;
        o.OuterBottom += d;
        o.ReferenceY += d;
        o.CircleCenterY += d;
    }
    if (o.Kind == qokPolyline || o.Kind == qokDrillPoint)
        OffsetPoints(o, xAxis ? d : 0, xAxis ? 0 : d);
    else
        o.ClearPoints();
}

// The shift that puts an item where the target wants it.
int32_t quickAlignShift(const TQVObject& plate, const TQVObject& item, QuickAlignTarget target) {
    // On the plate the outer fields are margin widths, not positions. Middle centres the item
    // between the margins: with width 10000, margins 200 and 400 and an item from 1000 to 3000,
    // the shift is 4700 + 200 - 1000 - 1000 = 2900. The item then spans 3900 to 5900, and its
    // centre 4900 is halfway between 200 and 9600.
    const int32_t mL = plate.OuterLeft, mR = plate.OuterRight, mT = plate.OuterTop, mB = plate.OuterBottom;
    const int32_t width = item.BoxRight - item.BoxLeft, height = item.BoxBottom - item.BoxTop;
    switch (target) {
    case QuickAlignTarget::Left:
        return mL - item.BoxLeft;
    case QuickAlignTarget::Right:
        return plate.Width - mR - item.BoxRight;
    case QuickAlignTarget::Middle:
        return (plate.Width - mR - mL) / 2 + mL - width / 2 - item.BoxLeft;
    case QuickAlignTarget::Top:
        return mT - item.BoxTop;
    case QuickAlignTarget::Bottom:
        return plate.Height - mB - item.BoxBottom;
    case QuickAlignTarget::Center:
        return (plate.Height - mB - mT) / 2 + mT - height / 2 - item.BoxTop;
    }
    return 0;
}

// Every group id the job's objects carry or remember.
std::set<int32_t> usedGroupIds() {
    // Starting with 0, which marks an ungrouped object, keeps it from being handed out. Remembered
    // ids count too, because ungrouping can bring them back into use.
    std::set<int32_t> used{0};
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        used.insert(o.GroupId);
        for (const TGroupData& entry : o.GroupHistory)
            used.insert(entry.GroupId);
    }
    return used;
}

// The smallest id above 0 not yet used; it counts as used from then on.
int32_t takeFreshGroupId(std::set<int32_t>& used) {
    // Gaps are filled first: with 0, 1, 2 and 5 in use, three calls give 3, 4 and 6.
    int32_t id = 1;
    while (used.count(id))
        ++id;
    used.insert(id);
    return id;
}

} // namespace

void Undo(MenuCommandHost& host) {
    if (!CurrentJob || !requireEditableJob() || !model::hasUndoStep()) return;
    if (CurrentSelection) CurrentSelection->CurrentPick = nullptr; // its object goes now
    if (!model::restoreUndoStep()) return;
    if (CurrentSelection) {
        CurrentSelection->FitBoxToSelection();
        CurrentSelection->PlaceHandles();
    }
    model::selectionServices().refreshObjectSettings();
    host.repaintJob();
}

void SelectAll(MenuCommandHost& host) {
    if (jobLocked() || !CurrentSelection) return;
    CurrentSelection->SelectAll();
    host.repaintJob();
}

void DeleteSelection(MenuCommandHost& host) {
    if (busy() || !CurrentJob || !requireEditableJob()) return;
    if (selectedCount() > 0) CurrentSelection->DeleteSelected();
    CurrentJob->LayoutWizardJob = 0;
    host.repaintJob();
}

void Copy() {
    // Paste prefers a system picture or metafile to the internal clipboard, so one left over from
    // earlier would hide the objects copied here.
    if (QGuiApplication::clipboard()) QGuiApplication::clipboard()->clear();
    if (!InternalClipboard || !CurrentJob) return;
    InternalClipboard->Clear();
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.Selected) InternalClipboard->Add(wholeCopy(o));
    }
}

void Cut(MenuCommandHost& host) {
    if (!CurrentJob || !requireEditableJob()) return;
    Copy();
    // The pick may point at an object deleted below.
    if (CurrentSelection) CurrentSelection->CurrentPick = nullptr;
    // Backwards, because each deletion moves the later objects down by one; going forwards would
    // skip the neighbour of a deleted object.
    for (int i = CurrentJob->Count() - 1; i >= 1; --i)
        if (CurrentJob->Items(i)->Selected) CurrentJob->DeleteObject(i);
    CurrentJob->LayoutWizardJob = 0;
    host.repaintJob();
}

QImage systemClipboardPicture() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage()) return QImage();
    return clipboard->image();
}

QByteArray systemClipboardMetafile() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return {};
    for (const QString& format : kMetafileFormats)
        if (data->hasFormat(format)) return data->data(format);
    return {};
}

// Takes one source: a metafile wins over a picture, and the internal clipboard serves when both
// are absent. Pasting from the system empties the internal clipboard, so its older objects do not
// return at a later paste.
void Paste(MenuCommandHost& host, const QImage& systemPicture, const QByteArray& systemMetafile) {
    if (!CurrentJob || !CurrentSelection || !InternalClipboard || !requireEditableJob()) return;
    CurrentSelection->DeselectAll();
    if (systemPicture.isNull() && systemMetafile.isEmpty() && InternalClipboard->Count() > 0) {
        // Every pasted group gets a fresh id, and so does every group its
        // members remember: ungrouping a copy must never join the original.
        std::map<int32_t, int32_t> fresh;
        // The set grows with each id taken, so two groups on the clipboard cannot share one.
        // Groups 3 and 7 pasted into a job using just 3 and 7 become 1 and 2.
        std::set<int32_t> used = usedGroupIds();
        for (int i = 0; i < InternalClipboard->Count(); ++i) {
            const TQVObject& o = *InternalClipboard->Items(i);
            if (o.Kind == qokTextBlock && o.GroupId != 0 && !fresh.count(o.GroupId))
                fresh[o.GroupId] = takeFreshGroupId(used);
        }
        auto pasted = [&](const TQVObject& source) {
            std::unique_ptr<TQVObject> copy = wholeCopy(source);
            // Remembered groups follow the same mapping as live ones. An id whose block is not on
            // the clipboard turns into 0, so the copy keeps no tie to a group of the job.
            for (TGroupData& entry : copy->GroupHistory) {
                const auto it = fresh.find(entry.GroupId);
                entry.GroupId = it != fresh.end() ? it->second : 0;
            }
            return copy;
        };
        // Ungrouped objects go in first, then group by group, members ahead of their block. Within
        // each pass the clipboard's order is kept.
        for (int i = 0; i < InternalClipboard->Count(); ++i) {
            const TQVObject& o = *InternalClipboard->Items(i);
            if (o.GroupId == 0) CurrentJob->AddObject(pasted(o));
        }
        for (int i = 0; i < InternalClipboard->Count(); ++i) {
            const TQVObject& g = *InternalClipboard->Items(i);
            if (g.GroupId == 0 || g.Kind != qokTextBlock) continue;
            const int32_t id = fresh[g.GroupId];
            for (int k = 0; k < InternalClipboard->Count(); ++k) {
                const TQVObject& m = *InternalClipboard->Items(k);
                if (m.GroupId != g.GroupId || m.Kind == qokTextBlock) continue;
                std::unique_ptr<TQVObject> copy = pasted(m);
                copy->GroupId = id;
                CurrentJob->AddObject(std::move(copy));
            }
            std::unique_ptr<TQVObject> group = pasted(g);
            group->GroupId = id;
            group->OuterLeft = group->BoxLeft;
            group->OuterRight = group->BoxRight;
            group->OuterTop = group->BoxTop;
            group->OuterBottom = group->BoxBottom;
            CurrentJob->AddObject(std::move(group));
        }
        CurrentJob->GroupKeysChanged();
    }
    if (!systemPicture.isNull() && systemMetafile.isEmpty()) {
        InternalClipboard->Clear();
        const TQVObject* plate = CurrentJob->PlateObject();
        std::unique_ptr<TQVObject> picture = defaultCopy();
        TQVObject& p = *picture;
        p.Kind = qokBitmap;
        p.ClearPoints();
        // The plate's outer fields serve as margins, so the picture starts at their corner. Sizes
        // are in hundredths of a millimetre: 250 pixels / 5.0 * 100 = 5000 units, or 50 mm.
        p.BoxLeft = plate ? plate->OuterLeft : 0;
        p.BoxTop = plate ? plate->OuterTop : 0;
        // One pixel is 0.2 mm.
        p.BoxRight = p.BoxLeft + core::roundHalfEven(systemPicture.width() / 5.0 * 100.0);
        p.BoxBottom = p.BoxTop + core::roundHalfEven(systemPicture.height() / 5.0 * 100.0);
        p.Width = p.BoxRight - p.BoxLeft;
        p.Height = p.BoxBottom - p.BoxTop;
        p.Part.edit().Picture = systemPicture;
        p.PictureChanged = 1;
        p.UpdateAnchor();
        CurrentJob->AddObject(std::move(picture));
    }
    if (!systemMetafile.isEmpty()) {
        InternalClipboard->Clear();
        pasteMetafile(systemMetafile);
    }
    host.repaintJob();
}

void Group(MenuCommandHost& host) {
    if (busy() || !CurrentJob || !CurrentSelection || !requireEditableJob()) return;
    const int count = selectedCount();
    if (count < 2) {
        showError(count == 0 ? kTextNoSelection : kTextOneSelected);
        return;
    }
    CurrentSelection->GroupSelection(CurrentJob->NewGroupId(), 1);
    host.repaintJob();
    model::selectionServices().refreshObjectSettings();
}

void Ungroup(MenuCommandHost& host) {
    if (busy() || !CurrentSelection || !requireEditableJob()) return;
    CurrentSelection->UngroupSelection();
    CurrentSelection->DeselectAll();
    host.repaintJob();
}

void SplitText(MenuCommandHost& host) {
    if (!CurrentJob || !requireEditableJob() || !requireSelection()) return;
    if (!onlyTextsSelected()) {
        showError(kTextSplitOnlyTexts);
        host.repaintJob();
        return;
    }
    // Each pass turns one letter into a group of its own and deselects it, so the next search
    // finds the following one and the loop ends. A block with the letters ABC ends as three blocks
    // with one letter each.
    while (const int index = firstSelected([](const TQVObject& o) { return isLetter(o); })) {
        TQVObject& letter = *CurrentJob->Items(index);
        letter.GroupId = CurrentJob->NewGroupId();
        letter.GroupIndex = 1;
        letter.Selected = 0;
        letter.Width = letter.BoxRight - letter.BoxLeft;
        letter.Height = letter.BoxBottom - letter.BoxTop;
        // Copied once the letter has its new group id, size and cleared selection, so the block
        // shares them. Being unselected, it escapes the deletion of the old blocks below.
        std::unique_ptr<TQVObject> block = wholeCopy(letter);
        block->GroupHistory.clear();
        block->ClearPoints();
        block->Kind = qokTextBlock;
        block->GroupIndex = 0;
        block->UserGroup = 0;
        block->ScaleX = block->ScaleY = 1.0;
        block->FlagSet |= letter.Kind == qokCharacter ? TextFlag : VariableTextFlag;
        block->UpdateAnchor();
        // Inserted at the letter's index, the block lands right before it. The letter moves up by
        // one, and the next search begins anew, so no stale index is used.
        CurrentJob->InsertObject(index, std::move(block));
    }
    CurrentSelection->CurrentPick = nullptr;
    // The blocks still selected here are the old ones, whose selected letters have moved to new
    // groups.
    while (const int index = firstSelected([](const TQVObject& o) {
               return o.Kind == qokTextBlock && (o.FlagSet & (TextFlag | VariableTextFlag));
           }))
        CurrentJob->DeleteObject(index);
    CurrentJob->GroupKeysChanged();
    host.repaintJob();
}

void MergeTexts(MenuCommandHost& host) {
    if (!CurrentJob || !requireEditableJob() || !requireSelection()) return;
    if (!onlyTextsSelected()) {
        showError(kTextMergeOnlyTexts);
    } else {
        CurrentSelection->CurrentPick = nullptr;
        while (const int index = firstSelected([](const TQVObject& o) { return o.Kind == qokTextBlock; }))
            CurrentJob->DeleteObject(index);
        std::unique_ptr<TQVObject> made = defaultCopy();
        TQVObject& block = *made;
        block.Kind = qokTextBlock;
        block.GroupId = CurrentJob->NewGroupId();
        block.GroupIndex = 0;
        block.UserGroup = 0;
        block.FlagSet |= TextFlag;
        block.ClearLines();
        block.AddLine(QString());
        int number = 0;
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            TQVObject& o = *CurrentJob->Items(i);
            if (!o.Selected || !isLetter(o)) continue;
            ++number;
            // The first letter sets the box whole, even a raised one; starting from the default
            // object's box would stretch the union to an unrelated place.
            if (number == 1) {
                block.BoxLeft = o.BoxLeft;
                block.BoxTop = o.BoxTop;
                block.BoxRight = o.BoxRight;
                block.BoxBottom = o.BoxBottom;
            } else {
                block.BoxLeft = std::min(block.BoxLeft, o.BoxLeft);
                block.BoxRight = std::max(block.BoxRight, o.BoxRight);
                // Raised and lowered letters do not make the line taller.
                if (!(o.FlagSet & (SuperscriptFlag | SubscriptFlag))) {
                    block.BoxTop = std::min(block.BoxTop, o.BoxTop);
                    block.BoxBottom = std::max(block.BoxBottom, o.BoxBottom);
                }
            }
            if (o.LineCount() > 0) block.SetLine(1, block.GetLine(1) + o.GetLine(1));
            o.GroupId = block.GroupId;
            o.GroupIndex = number;
            o.ClearPoints();
        }
        block.Width = block.BoxRight - block.BoxLeft;
        block.Height = block.BoxBottom - block.BoxTop;
        block.UpdateAnchor();
        const int32_t id = block.GroupId;
        // The letters carry the size of the whole block, which is known once all of them have been
        // measured. The block itself is not in the job yet, so this walk does not meet it.
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            TQVObject& o = *CurrentJob->Items(i);
            if (o.GroupId != id) continue;
            o.Width = block.Width;
            o.Height = block.Height;
        }
        // The block goes in ahead of its letters and before LayoutTextBlock, which receives just
        // the id and so needs the block to be in the job.
        CurrentJob->InsertObject(1, std::move(made));
        CurrentJob->GroupKeysChanged();
        LayoutTextBlock(id);
    }
    model::selectionServices().refreshToolPanel();
    host.repaintJob();
}

void ConvertToCurve(MenuCommandHost& host) {
    if (busy() || !CurrentJob || !CurrentSelection || !requireEditableJob() || !requireSelection()) return;
    // The letters and shapes get their points from a drawing.
    host.repaintNow();
    std::unique_ptr<TQVObject> made = defaultCopy();
    TQVObject& curve = *made;
    curve.Kind = qokPolyline;
    curve.Selected = 0;
    curve.Points.clear();
    curve.CorrectionMark = curve.FillMark = -1;
    curve.GroupId = 0;
    curve.GroupHistory.clear();
    bool first = true;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (!o.Selected) continue;
        if (first) {
            curve.OuterLeft = o.OuterLeft;
            curve.OuterTop = o.OuterTop;
            curve.OuterRight = o.OuterRight;
            curve.OuterBottom = o.OuterBottom;
            first = false;
        } else {
            curve.OuterLeft = std::min(curve.OuterLeft, o.OuterLeft);
            curve.OuterTop = std::min(curve.OuterTop, o.OuterTop);
            curve.OuterRight = std::max(curve.OuterRight, o.OuterRight);
            curve.OuterBottom = std::max(curve.OuterBottom, o.OuterBottom);
        }
        // A text block widens the box above but adds no points; the outlines come from its
        // letters.
        if (o.Kind == qokTextBlock) continue;
        for (int p = 1; p <= o.PointCount(); ++p) {
            int32_t x = 0, y = 0;
            uint8_t pen = 0;
            o.GetWorldPoint(p, x, y, pen);
            // Pen 0 on each object's first point keeps its run apart from the one before, whatever
            // pen the source holds there.
            curve.AddPoint(x, y, p == 1 ? 0 : pen);
        }
    }
    // The sources may go now that their points are gathered; the curve joins the job afterwards,
    // so the deletion cannot take it.
    CurrentSelection->DeleteSelected();
    TQVObject* added = CurrentJob->AddObject(std::move(made));
    added->Selected = 1;
    added->BoxLeft = added->OuterLeft;
    added->BoxTop = added->OuterTop;
    added->BoxRight = added->OuterRight;
    added->BoxBottom = added->OuterBottom;
    added->Width = added->BoxRight - added->BoxLeft;
    added->Height = added->BoxBottom - added->BoxTop;
    added->UpdateAnchor();
    CurrentSelection->FitBoxToSelection();
    CurrentSelection->PlaceHandles();
    host.repaintJob();
}

void Mirror(MenuCommandHost& host, bool horizontal) {
    if (busy() || !CurrentJob || !requireEditableJob() || !requireSelection()) return;
    ConvertToCurve(host);
    // The conversion deletes the selected objects and selects the new curve, so the first selected
    // object is that curve and several objects are mirrored as one.
    const int index = firstSelected([](const TQVObject&) { return true; });
    if (index == 0) return;
    TQVObject& o = *CurrentJob->Items(index);
    if (horizontal)
        MirrorPointsHorizontal(o);
    else
        MirrorPointsVertical(o);
    host.repaintJob();
}

void SendToBackground(MenuCommandHost& host) {
    if (!CurrentJob || !CurrentSelection || !requireEditableJob()) return;
    // Each selected object in turn goes to the front of the list, so they end reversed.
    std::vector<int> moved, others;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (o.Selected) {
            o.Selected = 0;
            moved.push_back(i);
        } else {
            others.push_back(i);
        }
    }
    if (!moved.empty()) {
        // Item 0 keeps its place. With items 1 to 5 and 2 and 4 selected, the order is 0, 4, 2, 1,
        // 3, 5, each number being an old index.
        std::vector<int> order{0};
        order.insert(order.end(), moved.rbegin(), moved.rend());
        order.insert(order.end(), others.begin(), others.end());
        CurrentJob->ReorderObjects(order);
    }
    CurrentSelection->DeselectAll();
    host.repaintJob();
}

bool mayOpenAlignmentDialog() {
    if (!settings::requireRight(settings::UserRight::Align)) return false;
    return requireSelection() && requireEditableJob();
}

void QuickAlign(MenuCommandHost& host, QuickAlignTarget target) {
    if (busy() || !CurrentJob || !CurrentJob->PlateObject() || !requireEditableJob()) return;
    const TQVObject& plate = *CurrentJob->PlateObject();
    const bool xAxis = target == QuickAlignTarget::Left || target == QuickAlignTarget::Middle ||
                       target == QuickAlignTarget::Right;
    std::vector<int32_t> nestedGroups;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& item = *CurrentJob->Items(i);
        // Members of a group are passed over, since they move with their block below; treated
        // singly, each letter of a text would be aligned by itself.
        if (!item.Selected || (item.GroupId != 0 && item.Kind != qokTextBlock)) continue;
        // A group inside another moves with the outer one; its box follows afterwards.
        if (item.Kind == qokTextBlock && item.GroupId != 0 && IsNestedGroup(item.GroupId)) {
            nestedGroups.push_back(item.GroupId);
            continue;
        }
        // The shift comes from the block's box and is applied unchanged to its members, so their
        // spacing within the group stays as it was.
        const int32_t d = quickAlignShift(plate, item, target);
        moveObject(item, xAxis, d);
        if (item.Kind != qokTextBlock || item.GroupId == 0) continue;
        for (TQVObject* member : CurrentJob->GroupMembers(item.GroupId))
            if (member->Kind != qokTextBlock) moveObject(*member, xAxis, d);
    }
    // Done after the whole walk, because these boxes depend on members that have moved with the
    // outer group by then.
    for (int32_t id : nestedGroups)
        CurrentSelection->RecalcGroupBox(id);
    host.repaintJob();
}

ObjectPopupState objectPopupState(bool systemHasPicture) {
    ObjectPopupState state;
    state.paste = systemHasPicture || (InternalClipboard && InternalClipboard->Count() > 0);
    if (!CurrentSelection || selectedCount() == 0) return state;
    state.cut = state.copy = state.remove = true;
    uint8_t kind = 0;
    uint32_t flags = 0;
    // The calls fill kind and flags before these are compared, so the order within the condition
    // counts. A selection of mixed kinds gets no text entries.
    if (CurrentSelection->GetCommonKind(kind) && kind == qokTextBlock &&
        CurrentSelection->GetCommonTextFlags(flags) && (flags & TextFlag))
        state.changeText = state.extendedEditor = true;
    // Changing a variable text needs exactly one selected item, unlike the fixed text entries
    // above, which allow several.
    if (selectedCount() == 1 && CurrentSelection->GetCommonKind(kind) && kind == qokTextBlock &&
        CurrentSelection->GetCommonTextFlags(flags) && (flags & VariableTextFlag))
        state.changeVariableText = true;
    return state;
}

} // namespace ui
