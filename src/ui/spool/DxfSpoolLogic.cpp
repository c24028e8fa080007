/*
 * Takes DXF drawings from a folder through engraving one at a time. choose imports a file into the
 * current job, merges it into a single polyline and centres it on the plate; the drawing can then
 * be moved or turned, and engrave sends it out and deletes the file once it is done. The methods
 * share the global job and selection, where item 0 is the plate and the drawing starts at item 1.
 * Bounds are read from the selection, so measure and SelectAll have to come before any calculation
 * with them.
 */
#include "ui/spool/DxfSpoolLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "core/Numbers.h"
#include "core/Rounding.h"
#include "import/DxfImport.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "render/Engrave.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace ui {

namespace {

enum : uint32_t {
    kTextCaption = 55600,
    kTextChooseDrawing = 55601,
    kTextNotEngraved = 55602,
    kTextEngraveAgain = 55603,
};

// World units are hundredths here: 1234 gives 12.34 and is shown with one decimal as 12.3.
QString millimetres(int32_t v) {
    return core::formatFixed(v / 100.0, 1);
}

// The plate keeps its top left corner; the right and bottom edges follow from the new size. The
// index goes straight into the size tables, so callers pass 0 or 1.
void plateSize(int index) {
    TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate) return;
    plate->Width = DxfSpoolLogic::kClicheWidth[index];
    plate->Height = DxfSpoolLogic::kClicheHeight[index];
    plate->BoxRight = plate->BoxLeft + plate->Width;
    plate->BoxBottom = plate->BoxTop + plate->Height;
}

// Outer boxes follow the points; the selection's box is made from them.
void measure() {
    if (Engrave) Engrave->DrawJobOnCanvas(nullptr);
}

} // namespace

// A hook may be left empty: repainting is then skipped, and engraving ends as failed.
DxfSpoolLogic::DxfSpoolLogic(Hooks hooks) : hooks_(std::move(hooks)) {}

QString DxfSpoolLogic::folder() const {
    return ProgramOptions ? ProgramOptions->DirGraphic : QString();
}

// The name filter ignores case, so a file ending in .DXF is listed too.
void DxfSpoolLogic::refresh() {
    files_ = QDir(folder()).entryList({QStringLiteral("*.dxf")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// Starts afresh with the first plate size and no chosen drawing, so engrave asks for one until
// choose has succeeded.
void DxfSpoolLogic::show() {
    refresh();
    fileSelected_ = false;
    leftText_ = topText_ = QStringLiteral("0.0");
    cliche_ = 0;
    plateSize(0);
    if (hooks_.repaint) hooks_.repaint();
}

// Without a name, a job or a selection it returns false before anything is changed. fileSelected_
// is set last, when the drawing is merged and centred.
bool DxfSpoolLogic::choose(const QString& fileName) {
    if (fileName.isEmpty() || !CurrentJob || !CurrentSelection) return false;
    CurrentJob->Clear();
    plateSize(cliche_);
    if (hooks_.repaint) hooks_.repaint();
    // Only a name of the list: nothing outside the folder is read or later deleted.
    chosen_ = QDir(folder()).filePath(QFileInfo(fileName).fileName());
    import::ImportDXF(chosen_);
    measure();
    // ConvertToCurves takes only selected objects, so each round selects first. The first round
    // merges the imported objects, the second rebuilds the curve that came out of it.
    for (int k = 0; k < 2; ++k) {
        CurrentSelection->SelectAll();
        ConvertToCurves();
    }
    centreHorizontally();
    centreVertically();
    fileSelected_ = true;
    return true;
}

// Any index other than 1 counts as 0, which keeps cliche_ valid for the size tables. The drawing
// stays where it is and is not centred again.
void DxfSpoolLogic::setCliche(int index) {
    cliche_ = index == 1 ? 1 : 0;
    plateSize(cliche_);
    if (hooks_.repaint) hooks_.repaint();
}

// Brings the two edge texts in line with the drawing after a change. It uses CurrentSelection
// unchecked, so callers test it first.
void DxfSpoolLogic::selectAllAndShow() {
    measure();
    CurrentSelection->SelectAll();
    leftText_ = millimetres(CurrentSelection->MinX);
    topText_ = millimetres(CurrentSelection->MinY);
    if (hooks_.repaint) hooks_.repaint();
}

void DxfSpoolLogic::centreHorizontally() {
    if (!CurrentSelection) return;
    measure();
    CurrentSelection->SelectAll();
    // The wanted left edge minus the present one: on a plate 5000 wide, a drawing 3000 wide with
    // its left edge at 200 moves by 1000 - 200 = 800.
    const int32_t dx = (kClicheWidth[cliche_] - CurrentSelection->BoxWidth()) / 2 - CurrentSelection->MinX;
    MoveDXF(dx, 0);
    CurrentSelection->SelectAll();
    ConvertToCurves();
    selectAllAndShow();
}

void DxfSpoolLogic::centreVertically() {
    if (!CurrentSelection) return;
    measure();
    CurrentSelection->SelectAll();
    const int32_t height = CurrentSelection->MaxY - CurrentSelection->MinY;
    // On a plate 2000 high, a drawing from 500 to 1100 moves by 700 - 500 = 200, which leaves 700
    // above and below.
    const int32_t dy = (kClicheHeight[cliche_] - height) / 2 - CurrentSelection->MinY;
    MoveDXF(0, dy);
    CurrentSelection->SelectAll();
    ConvertToCurves();
    selectAllAndShow();
}

// The angle is in tenths of a degree. The second measure is needed because turning changes the
// outer boxes, from which ConvertToCurves makes the new curve. The curve holds the turned points
// and has rotation 0 itself, so the next turn starts from there.
void DxfSpoolLogic::rotate(int32_t tenths) {
    if (!fileSelected_ || !CurrentSelection) return;
    measure();
    CurrentSelection->SelectAll();
    CurrentSelection->SetRotation(0, tenths, 1);
    measure();
    CurrentSelection->SelectAll();
    ConvertToCurves();
    // Only a half turn centres the drawing again.
    if (tenths == 1800) {
        centreHorizontally();
        centreVertically();
    }
    selectAllAndShow();
}

void DxfSpoolLogic::moveBy(int32_t dx, int32_t dy) {
    if (!CurrentSelection) return;
    MoveDXF(dx, dy);
    selectAllAndShow();
}

// Empty text is accepted and moves nothing. Text that is no number brings a message, clears the
// stored edge text and returns false.
bool DxfSpoolLogic::moveEdgeTo(const QString& text, bool left) {
    if (text.trimmed().isEmpty()) return true;
    const std::optional<double> value = core::parseLocaleDouble(text);
    if (!value || !CurrentSelection) {
        platform::prompts().message(GetLanguageText(1), GetLanguageText(51), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        (left ? leftText_ : topText_).clear();
        return false;
    }
    measure();
    CurrentSelection->SelectAll();
    // An input of 12.5 mm becomes 1250; with the edge at 1000 the drawing moves by 250.
    const int32_t target = core::roundHalfEven(*value * 100.0);
    if (left)
        MoveDXF(target - CurrentSelection->MinX, 0);
    else
        MoveDXF(0, target - CurrentSelection->MinY);
    selectAllAndShow();
    return true;
}

bool DxfSpoolLogic::moveLeftTo(const QString& text) {
    return moveEdgeTo(text, true);
}

bool DxfSpoolLogic::moveTopTo(const QString& text) {
    return moveEdgeTo(text, false);
}

// Every failure leaves the job, the file and the selection in place, so the same drawing can be
// sent again.
DxfSpoolLogic::Outcome DxfSpoolLogic::engrave() {
    platform::PromptService& prompts = platform::prompts();
    if (!fileSelected_) {
        prompts.message(GetLanguageText(kTextChooseDrawing), GetLanguageText(kTextCaption), platform::PromptIcon::None,
                        platform::PromptButtons::Ok);
        return Outcome::NoDrawing;
    }
    for (;;) {
        // A job that did not go out has nothing for the machine to answer.
        if (!hooks_.engrave || !hooks_.engrave()) return Outcome::Failed;
        const std::optional<char> reply = hooks_.waitForReply ? hooks_.waitForReply() : std::nullopt;
        if (!reply) return Outcome::Failed;
        if (*reply == 'B') {
            prompts.message(GetLanguageText(kTextNotEngraved), GetLanguageText(kTextCaption),
                            platform::PromptIcon::Error, platform::PromptButtons::Ok);
            return Outcome::Failed;
        }
        if (*reply == 'D') {
            const platform::PromptResult again =
                prompts.message(GetLanguageText(kTextEngraveAgain), GetLanguageText(kTextCaption),
                                platform::PromptIcon::Error, platform::PromptButtons::YesNo);
            // Yes sends the job once more; any other answer leaves the loop and goes on to the
            // clearing up.
            if (again != platform::PromptResult::Yes) break;
        }
    }
    CurrentJob->Clear();
    plateSize(cliche_);
    // The file goes before the list is read again, so the finished drawing no longer appears in
    // it.
    QFile::remove(chosen_);
    refresh();
    fileSelected_ = false;
    if (hooks_.repaint) hooks_.repaint();
    return Outcome::Finished;
}

// Moves everything except the plate, whether selected or not. The points of a polyline are moved
// along with its boxes, as they would otherwise stay behind. The anchor is updated last, from the
// moved object.
void DxfSpoolLogic::MoveDXF(int32_t dx, int32_t dy) {
    if (!CurrentJob) return;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        o.BoxLeft += dx;
        o.BoxRight += dx;
        o.BoxTop += dy;
        o.BoxBottom += dy;
        o.OuterLeft += dx;
        o.OuterRight += dx;
        o.OuterTop += dy;
        o.OuterBottom += dy;
        if (o.Kind == qokPolyline)
            for (TPolyPoint& p : o.Points) {
                p.X += dx;
                p.Y += dy;
            }
        o.UpdateAnchor();
    }
}

// Merges the selected objects into one new polyline and deletes the originals. Their outer boxes
// have to be measured beforehand, because the new box is the union of them.
void DxfSpoolLogic::ConvertToCurves() {
    if (!CurrentJob || !CurrentSelection) return;
    auto made = std::make_unique<TQVObject>();
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, made.get());
    made->Kind = qokPolyline;
    // The new curve stays unselected until the originals are gone, so that deleting the selection
    // spares it.
    made->Selected = 0;
    made->ClearPoints();
    made->GroupId = 0;
    made->Rotation = made->Slant = 0;
    TQVObject* curve = CurrentJob->AddObject(std::move(made));
    // The first object sets the box outright; otherwise the box copied from the default object
    // would be counted in.
    bool first = true;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (&o == curve || !o.Selected) continue;
        if (first) {
            curve->OuterLeft = o.OuterLeft;
            curve->OuterTop = o.OuterTop;
            curve->OuterRight = o.OuterRight;
            curve->OuterBottom = o.OuterBottom;
            first = false;
        } else {
            curve->OuterLeft = std::min(curve->OuterLeft, o.OuterLeft);
            curve->OuterTop = std::min(curve->OuterTop, o.OuterTop);
            curve->OuterRight = std::max(curve->OuterRight, o.OuterRight);
            curve->OuterBottom = std::max(curve->OuterBottom, o.OuterBottom);
        }
        // A text block widens the box but adds no points.
        if (o.Kind == qokTextBlock) continue;
        for (int k = 1; k <= o.PointCount(); ++k) {
            int32_t x = 0, y = 0;
            uint8_t pen = 0;
            o.GetWorldPoint(k, x, y, pen);
            // Each object's first point gets pen 0 whatever its own value, which marks where the
            // next object begins in the joined list.
            curve->AddPoint(x, y, k == 1 ? 0 : pen);
        }
    }
    CurrentSelection->DeleteSelected();
    curve->Selected = 1;
    curve->BoxLeft = curve->OuterLeft;
    curve->BoxTop = curve->OuterTop;
    curve->BoxRight = curve->OuterRight;
    curve->BoxBottom = curve->OuterBottom;
    curve->Width = curve->BoxRight - curve->BoxLeft;
    curve->Height = curve->BoxBottom - curve->BoxTop;
    curve->UpdateAnchor();
    // The curve is the only selected object by now, so just the empty curve is removed.
    if (curve->Points.empty()) CurrentSelection->DeleteSelected(); // nothing was selected to merge
}

} // namespace ui
