// The walk over the job: geometry and drawing of every object, text blocks,
// dimensioning, automatic kerning, and the end of every walk.
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <numbers>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "render/Engrave.h"
#include "render/letters/EngravingCharacters.h"
#include "render/RenderHooks.h"
#include "render/RenderOptions.h"
#include "render/RoomLinks.h"
#include "render/ScreenBitmap.h"

namespace {

// A picture of only black and white pixels as a 1-bit picture; otherwise as it is.
QImage oneBitIfBlackAndWhite(const QImage& image) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return image;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) != 0 && (row[x] & 0xFFFFFF) != 0xFFFFFF) return image;
    }
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

constexpr double kTenthDegree = std::numbers::pi / 1800.0;
constexpr uint32_t kStretchAndLimitFlags = 0x3Cu; // bits 2 to 5
constexpr uint32_t kWalkStoppedText = 38100;

bool isTextBlock(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & (VariableTextFlag | TextFlag));
}

double angleOf(int32_t tenths) {
    return tenths == 0 ? 0.0 : core::roundToReal48(tenths * kTenthDegree);
}

void takeObjectState(const TQVObject& o) {
    ObjectRotation = angleOf(o.Rotation);
    ObjectSlant = angleOf(o.Slant);
    ObjectScaleX = o.ScaleX;
    ObjectScaleY = o.ScaleY;
}

void copyBoxToOuter(TQVObject& o) {
    o.OuterLeft = o.BoxLeft;
    o.OuterTop = o.BoxTop;
    o.OuterRight = o.BoxRight;
    o.OuterBottom = o.BoxBottom;
}

void correctAndFill(TQVObject& o) {
    if (const auto& step = render::renderHooks().correctAndFill) step(o);
}

// A nested group keeps its box. The walk knows its nested groups already,
// which a scan of every object's history would otherwise find again.
void updateGroupBox(int32_t groupId, bool nested) {
    if (nested) return;
    if (const auto& step = render::renderHooks().updateGroupBox) step(groupId);
}

// Sums of plate values from a file may leave 32 bits; they stop at its ends.
int32_t saturated(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

QPoint screenPoint(int32_t x, int32_t y) {
    const int32_t ox = ScreenFactors ? ScreenFactors->OffsetX : 0;
    const int32_t oy = ScreenFactors ? ScreenFactors->OffsetY : 0;
    return QPoint(saturated(int64_t(WorldToScreen(x)) + ox), saturated(int64_t(WorldToScreen(y)) + oy));
}

// Restores the kerning option on every way out.
class KerningOff {
  public:
    KerningOff() : previous_(render::kerningOn()) { render::setKerning(false); }
    ~KerningOff() { render::setKerning(previous_); }
    KerningOff(const KerningOff&) = delete;
    KerningOff& operator=(const KerningOff&) = delete;

  private:
    bool previous_;
};

} // namespace

QColor render::windowsColor(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

TEngrave::TEngrave() = default;

// --- Entries ---

bool TEngrave::DrawJobOnCanvas(QPainter* canvas, TCanvasRole role) {
    if (walkRunning_) {
        repaintWanted_ = true;
        return false;
    }
    MachineOutputMode = 0;
    CurrentObject = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    // The canvas lives only as long as its paint; nobody may draw on it later.
    render::FlagGuard canvasGuard(CurrentCanvas, canvas);
    render::FlagGuard roleGuard(CurrentCanvasRole, role);
    return RenderJob();
}

bool render::renderJob(TQVJob& job, const RenderTarget& target) {
    if (!Engrave) return false;
    TScreenFactors factors;
    factors.Scale = target.scale;
    factors.OffsetX = target.originX;
    factors.OffsetY = target.originY;
    if (ScreenFactors) factors.PrintFitFactor = ScreenFactors->PrintFitFactor;
    FlagGuard jobGuard(CurrentJob, &job);
    FlagGuard factorsGuard(ScreenFactors, &factors);
    return Engrave->DrawJobOnCanvas(target.painter, target.role);
}

bool TEngrave::RenderJob() {
    if (walkRunning_) {
        repaintWanted_ = true;
        return false;
    }
    if (!CurrentJob) return false;
    bool ok = true;
    {
        render::FlagGuard running(walkRunning_, true);
        render::FlagGuard busy(OutputBusy, OutputBusy);
        // The text table's expansion switch is put back as the walk found it.
        bool unlinked = false;
        const auto& expansionSwitch = render::textTableLink().expansionSwitch;
        bool& expanding = expansionSwitch ? expansionSwitch() : unlinked;
        render::FlagGuard expansion(expanding, expanding);
        overrun_ = false;
        markToolWanted_ = false;
        try {
            walkBody();
        } catch (const std::exception& e) {
            ok = false;
            const QString what = QString::fromUtf8(e.what());
            reportOnce(QStringLiteral("walk:") + what, GetLanguageText(kWalkStoppedText) + what);
        } catch (...) {
            ok = false;
            reportOnce(QStringLiteral("walk"), GetLanguageText(kWalkStoppedText).trimmed());
        }
        settleCanvasPen(); // the canvas goes back with the black pen
        try {
            DeleteTemporaryObjects();
        } catch (...) {
            ok = false;
        }
        barcodeTexts_.clear();
        ++seenWalk_;
        nestedGroupsKnown_ = objectsGoneOver_ = false;
        CurrentObject = CurrentJob->PlateObject();
    }
    flushUi();
    return ok;
}

bool TEngrave::RenderWrittenObjects(int firstWritten) {
    if (walkRunning_) return RenderJob();
    render::FlagGuard written(firstWritten_, firstWritten);
    return RenderJob();
}

void TEngrave::walkBody() {
    printerMapping();

    const bool kerning = render::kerningOn() && !MachineOutputMode && render::renderHooks().applyAutoKerning;
    if (!kerning) {
        renderPass(true);
        return;
    }
    // Kerning moves characters by the geometry of a first pass, which
    // therefore draws nothing; the second pass draws the kerned job once.
    {
        render::FlagGuard noCanvas(CurrentCanvas, static_cast<QPainter*>(nullptr));
        renderPass(true);
    }
    runAutoKerning();
    for (int i = 1; i < CurrentJob->Count(); ++i)
        CurrentJob->Items(i)->ClearPoints();
    KerningOff kerningOff;
    render::FlagGuard notBusy(OutputBusy, uint8_t(0));
    overrun_ = false;
    markToolWanted_ = false;
    renderPass(false);
}

void TEngrave::printerMapping() {
    if (!PrintingToPrinter || DimensionPrintActive || !ScreenFactors) return;
    const TSheetLayout& layout = CurrentJob->PrintLayout;
    ScreenFactors->OffsetX = 0;
    ScreenFactors->OffsetY = 0;
    const double dpi = std::max(layout.PrinterResolutionX, layout.PrinterResolutionY);
    ScreenFactors->Scale = core::roundToReal48(dpi / 2540.0);
}

int TEngrave::firstObjectIndex(bool withLaser) const {
    if (MatrixPreviewOnScreen || RenderToMetafile || RenderToValentinBitmap || RenderToMarkerBitmap ||
        (withLaser && LaserJobActive)) {
        if (const auto& first = render::renderHooks().matrixFirstCopyIndex) return std::max(1, first());
    }
    return firstWalked_;
}

// The objects a machine output does not write are left out where each is an
// engraving-font letter or a plain text block: their drawing there builds and
// keeps only their own points and outer box, which every walk makes again and
// nothing of the written objects reads (a group's block gives them its place
// and angles alone, and kept glyphs move exactly). Any other object before
// them, a temporary one, a glyph step other than the built-in one or a
// dimensioning step drawing on a canvas keeps the whole walk.
bool TEngrave::unwrittenLeftOut() {
    leftOutGroupLow_ = 1;
    leftOutGroupHigh_ = 0;
    const int first = firstWritten_;
    // Dimensioning reads every object, but only onto a canvas.
    if (!MachineOutputMode || first <= 1 || first > CurrentJob->Count() || !defaultCharacterStep_ ||
        (render::renderHooks().drawDimensioning && CurrentCanvas))
        return false;
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (int i = 1; i < first; ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.Temporary) return false;
        if (o.Kind == qokCharacter) {
            if (o.TrueType != 0) return false;
        } else if (isTextBlock(o) && o.Part->Radius == 0 && o.Part->FontKind != 2) {
            low = std::min(low, o.GroupId);
            high = std::max(high, o.GroupId);
        } else {
            return false;
        }
    }
    if (low <= high) {
        leftOutGroupLow_ = low;
        leftOutGroupHigh_ = high;
    }
    return true;
}

inline void TEngrave::noteWalkedBlock(const TQVObject& block) {
    const int32_t id = block.GroupId;
    if (!walkedBlocksWhole_ || id == 0) return;
    // A block left out may head this id's group.
    if (id >= leftOutGroupLow_ && id <= leftOutGroupHigh_) {
        walkedBlocksWhole_ = false;
        return;
    }
    SeenGroupBlock& seen = seenGroupBlocks_[uint32_t(id) % kSeenGroupBlocks];
    // An entry of the walk: this id's, from a block before this one, or
    // another id's, which may have pushed this id's out.
    if (seen.walk == seenWalk_ || CurrentJob->Count() != walkedCount_) {
        walkedBlocksWhole_ =
            seen.walk == seenWalk_ && seen.groupId == id && CurrentJob->Count() == walkedCount_;
        return;
    }
    seen = {CurrentJob, walkedCount_, id, &block, seenWalk_};
}

void TEngrave::renderPass(bool expandVariables) {
    defaultCharacterStep_ = render::isDefaultEngravingCharacterStep(render::renderHooks());
    firstWalked_ = 1;
    if (unwrittenLeftOut()) firstWalked_ = firstWritten_;
    const int first = firstObjectIndex(true);
    const int last = CurrentJob->Count() - 1;
    if (expandVariables && !(MachineOutputMode || RenderToMetafile || RenderToValentinBitmap ||
                             RenderToMarkerBitmap || LaserJobActive))
        expandVariableContent(first, last);

    // Objects come and go only between walks: the objects this pass goes over
    // are those whose group histories would be looked at now.
    nestedGroupsKnown_ = objectsGoneOver_ = anyGroupHistory_ = false;
    for (int i = 1; i < first && i < CurrentJob->Count(); ++i)
        anyGroupHistory_ = anyGroupHistory_ || !CurrentJob->Items(i)->GroupHistory.empty();
    ++seenWalk_;
    glyphContext_ = render::glyphContextFor(*CurrentJob, MachineOutputMode != 0, PrintingToPrinter != 0);
    lettersAlone_ = lettersAloneInPass();
    lettersInRuns_ = letterRunsInPass();
    // A job of only the plate keeps the extent of the last walk.
    if (CurrentJob->Count() - 1 >= first) CharacterExtent = TCharacterExtent();
    // Blocks left out before the first walked are told apart by their ids.
    const bool fromStart = first == 1 || first == firstWalked_;
    walkedBlocksWhole_ = fromStart;
    walkedCount_ = CurrentJob->Count();

    cleanWalk_ = 0;
    walkedBlockAt_.clear();
    bool temporaryMet = false;
    for (int i = first; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        // The letters of a run have no group history and are not temporary.
        // Only an engraving-font letter starts one: the other objects are not
        // offered.
        if (lettersInRuns_ && o.Kind == qokCharacter && o.TrueType == 0)
            if (const int next = keepPlainLetters(i); next != i) {
                i = next - 1;
                continue;
            }
        temporaryMet = temporaryMet || o.Temporary;
        anyGroupHistory_ = anyGroupHistory_ || !o.GroupHistory.empty();
        // Text blocks are drawn after the other objects, which take their own
        // state: in runs of letters this walk leaves them to that.
        if (lettersInRuns_ && o.Kind == qokTextBlock) {
            noteWalkedBlock(o);
            walkedBlockAt_.push_back(i);
            continue;
        }
        buildAndDrawObject(o);
    }
    objectsGoneOver_ = true;
    if (fromStart && !temporaryMet && CurrentJob->Count() == walkedCount_) cleanWalk_ = seenWalk_;

    // A block's drawing may add objects: the count is read again after each.
    // The blocks the loop above went over all are drawn from its list while
    // no object comes or goes; the job is looked through for them otherwise.
    int from = firstObjectIndex(false);
    if (lettersInRuns_ && from == first) {
        for (size_t k = 0; k < walkedBlockAt_.size(); ++k) {
            if (CurrentJob->Count() != walkedCount_) break;
            if (const size_t next = keepPlainFrames(k); next != k) {
                from = walkedBlockAt_[next - 1] + 1;
                if (next == walkedBlockAt_.size()) break;
                k = next;
            }
            const int at = walkedBlockAt_[k];
            TQVObject& o = *CurrentJob->Items(at);
            takeObjectState(o);
            drawTextBlock(o);
            from = at + 1;
        }
        if (CurrentJob->Count() == walkedCount_) from = walkedCount_;
    }
    for (int i = from; i < CurrentJob->Count(); ++i) {
        const TQVJob& job = *CurrentJob;
        for (const int count = job.Count(); i < count && job.Items(i)->Kind != qokTextBlock;)
            ++i;
        if (i >= job.Count()) break;
        TQVObject& o = *job.Items(i);
        takeObjectState(o);
        drawTextBlock(o);
    }

    if (const auto& dimensioning = render::renderHooks().drawDimensioning) {
        settleCanvasPen();
        dimensioning();
    }
}

// --- Objects ---

void TEngrave::buildAndDrawObject(TQVObject& o) {
    if ((RenderToMetafile || RenderToMarkerBitmap) && o.EngravingType == 0) return;
    takeObjectState(o);
    if (LaserJobActive) {
        const bool wanted = (LaserRenderMode && o.EngravingType == 1) ||
                            (LaserVectorPass && (o.EngravingType == 2 || o.EngravingType == 3));
        if (!wanted) return;
    }
    CurrentObject = &o;
    switch (o.Kind) {
    case qokTextBlock:
        break;
    case qokPolyline:
    case qokDrillPoint:
        correctAndFill(o);
        DrawPolyObject();
        break;
    case qokEllipse:
    case qokDrillHole:
        if (o.Points.empty()) BuildEllipsePoints(o.BoxLeft, o.BoxTop, o.Width, o.Height);
        correctAndFill(o);
        DrawPolyObject();
        break;
    case qokRectangle:
        if (o.Points.empty()) BuildRectanglePoints(o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom);
        correctAndFill(o);
        DrawPolyObject();
        break;
    case qokArc:
        // Built once like every other outline, not appended again at each walk.
        if (o.Points.empty()) BuildRectanglePoints(o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom);
        break;
    case qokCharacter:
        buildCharacter(o);
        break;
    case qokBitmap:
        drawBitmapObject(o);
        break;
    default:
        reportOnce(QStringLiteral("kind"), MessageText238);
        break;
    }
}

void TEngrave::buildCharacter(TQVObject& o) {
    if (o.Part->FontKind == 2) {
        copyBoxToOuter(o);
    } else if (o.TrueType) {
        const render::RenderHooks& hooks = render::renderHooks();
        if (o.Points.empty() && hooks.buildTrueTypeText) hooks.buildTrueTypeText(o);
        ObjectScaleX = ObjectScaleY = 1.0;
        correctAndFill(o);
        DrawPolyObject();
    } else {
        // A space has no glyph; asked letter by letter, so no string comparison.
        const bool space = o.LineCount() >= 1 && o.Part->Lines.constFirst().size() == 1 &&
                           o.Part->Lines.constFirst().front() == u' ';
        std::optional<render::PointBox> box;
        if (o.Points.empty() && !space) {
            if (defaultCharacterStep_)
                box = render::buildEngravingCharacterFor(o, glyphContext_);
            else if (const auto& step = render::renderHooks().buildEngravingCharacter)
                box = step(o);
        }
        // The glyph builder applied one scale; the drawing applies the other.
        if (JobTurnedForOutput)
            ObjectScaleX = 1.0;
        else
            ObjectScaleY = 1.0;
        if (!keepLetterExtent(o, box ? &*box : nullptr)) drawPolyObject(box ? &*box : nullptr);
    }
    CharacterExtent.Left = std::min(CharacterExtent.Left, o.OuterLeft);
    CharacterExtent.Top = std::min(CharacterExtent.Top, o.OuterTop);
    CharacterExtent.Right = std::max(CharacterExtent.Right, o.OuterRight);
    CharacterExtent.Bottom = std::max(CharacterExtent.Bottom, o.OuterBottom);
}

void TEngrave::drawBitmapObject(TQVObject& o) {
    int32_t pageWidth = 0, pageHeight = 0;
    if (const auto& page = render::renderHooks().matrixPageSize) {
        const QSize s = page();
        pageWidth = s.width();
        pageHeight = s.height();
    } else if (const TQVObject* plate = CurrentJob->PlateObject()) {
        pageWidth = plate->Width;
        pageHeight = plate->Height;
    }
    TScreenBitmap bitmap(o.Part->Picture);
    int64_t outerLeft = o.BoxLeft, outerTop = o.BoxTop;
    int64_t drawnWidth = o.Width, drawnHeight = o.Height;
    auto turnPicture = [&](double degrees) {
        bitmap.Resize(WorldToScreen(saturated(drawnWidth)), WorldToScreen(saturated(drawnHeight)));
        bitmap.Rotate(degrees);
        drawnWidth = ScreenToWorld(bitmap.Picture.width());
        drawnHeight = ScreenToWorld(bitmap.Picture.height());
    };

    if (o.Rotation != 0) {
        turnPicture(o.Rotation / 10.0);
        int32_t cx = saturated(o.BoxLeft + core::half(o.Width));
        int32_t cy = saturated(o.BoxTop + core::half(o.Height));
        RotatePoint(cx, cy, 0.0, ObjectRotation, o.ReferenceX, o.ReferenceY);
        outerLeft = cx - core::half(drawnWidth);
        outerTop = cy - core::half(drawnHeight);
    }
    if (o.Slant != 0) bitmap.Shear(o.Slant / 10.0);

    const uint8_t layoutType = CurrentJob->LayoutType;
    const bool pageTurn = MatrixPreviewOnScreen || CurrentCanvasRole == TCanvasRole::PreviewMetafile;
    if (pageTurn) {
        const int64_t oldLeft = outerLeft, oldTop = outerTop;
        switch (layoutType) {
        case 1:
            outerLeft = pageWidth - drawnWidth - o.BoxLeft;
            break;
        case 2:
            outerTop = pageHeight - drawnHeight - o.BoxTop;
            break;
        case 3:
            turnPicture(90);
            outerLeft = oldTop;
            outerTop = pageHeight - drawnHeight - oldLeft;
            break;
        case 4:
            turnPicture(180);
            outerLeft = pageWidth - drawnWidth - oldLeft;
            outerTop = pageHeight - drawnHeight - oldTop;
            break;
        case 5:
            turnPicture(270);
            outerTop = oldLeft;
            outerLeft = pageWidth - drawnWidth - oldTop;
            break;
        default:
            break;
        }
    }
    o.OuterLeft = saturated(outerLeft);
    o.OuterTop = saturated(outerTop);
    o.OuterRight = saturated(outerLeft + drawnWidth);
    o.OuterBottom = saturated(outerTop + drawnHeight);

    QPainter* p = MachineOutputMode ? nullptr : CurrentCanvas;
    if (!p || bitmap.Picture.isNull()) return;
    settleCanvasPen();
    // A picture far off the canvas or beyond every canvas's size is not drawn.
    const QPoint at = screenPoint(o.OuterLeft, o.OuterTop);
    const int64_t w = WorldToScreen(saturated(drawnWidth)), h = WorldToScreen(saturated(drawnHeight));
    constexpr int64_t kFarthest = 1 << 24;
    if (w <= 0 || h <= 0 || w > kFarthest || h > kFarthest || std::abs(int64_t(at.x())) > kFarthest ||
        std::abs(int64_t(at.y())) > kFarthest)
        return;
    QImage image = bitmap.Picture;
    if (pageTurn && layoutType == 1) image = image.mirrored(true, false);
    if (pageTurn && layoutType == 2) image = image.mirrored(false, true);
    const bool smooth = p->testRenderHint(QPainter::SmoothPixmapTransform);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(QRect(at.x(), at.y(), int(w), int(h)), image);
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

// --- Text blocks ---

void TEngrave::drawTextBlock(TQVObject& block) {
    settleCanvasPen(); // barcodes, names and guides use the canvas too
    CurrentObject = &block;
    const bool textBlock = isTextBlock(block);
    QPainter* p = MachineOutputMode ? nullptr : CurrentCanvas;

    if (block.Part->FontKind == 2 && textBlock && render::renderHooks().drawBarcode) {
        const render::RenderHooks& hooks = render::renderHooks();
        QString working;
        for (const auto& [object, text] : barcodeTexts_)
            if (object == &block) working = text;
        if (std::optional<render::BarcodePicture> picture = hooks.drawBarcode(block, working)) {
            if (p && !picture->bars.empty()) {
                const QPoint at = screenPoint(picture->x, picture->y);
                p->save();
                p->translate(at);
                p->fillRect(QRect(QPoint(0, 0), picture->pixelSize), picture->background);
                p->setPen(Qt::NoPen);
                p->setBrush(picture->barColour);
                p->drawRects(picture->bars.data(), int(picture->bars.size()));
                p->restore();
            } else if (p && !picture->image.isNull()) {
                const QPoint at = screenPoint(picture->x, picture->y);
                // A printed symbol is mostly a page's worth of pixels: at 1 bit each it is a
                // fraction of the data the printer (or PDF) has to take.
                p->drawImage(QRect(at, picture->pixelSize),
                             PrintingToPrinter ? oneBitIfBlackAndWhite(picture->image) : picture->image);
            }
            block.Rotation = picture->savedRotation;
        }
        CurrentObject = &block;
        takeObjectState(block);
    }

    if (textBlock && block.Part->Radius == 0) {
        setFramePoints(block);
        if (!keepFrameExtent(block)) DrawPolyObject();
    }

    // A text block's frame options act only on a canvas or on a circle: every
    // block of every plate of a machine output comes here.
    if (textBlock && block.Part->Radius == 0 && (!p || block.Part->FieldText.isEmpty())) return;
    if (!render::renderOptions().showTextFrames) return;
    if (!block.Part->FieldText.isEmpty() && block.Part->Radius == 0) drawFieldName(block);
    if (textBlock && block.Part->Radius != 0)
        drawCircleGuides(block);
    else if (!textBlock)
        updateGroupBox(block.GroupId, isNestedGroup(block.GroupId));
}

void TEngrave::drawFieldName(TQVObject& block) {
    QPainter* p = MachineOutputMode ? nullptr : CurrentCanvas;
    if (!p) return;
    int32_t x = block.BoxLeft, y = block.BoxTop;
    RotatePoint(x, y, block.Slant * kTenthDegree, block.Rotation * kTenthDegree, block.ReferenceX,
                block.ReferenceY);
    const QPoint at = screenPoint(x, y) + QPoint(2, 2);
    p->save();
    QFont font = p->font();
    font.setPointSize(8);
    p->setFont(font);
    p->setPen(render::windowsColor(render::renderOptions().programColor));
    p->drawText(QPointF(at.x(), at.y() + QFontMetrics(font, p->device()).ascent()), block.Part->FieldText);
    p->restore();
}

void TEngrave::drawCircleGuides(TQVObject& block) {
    const uint32_t programColour = render::renderOptions().programColor;
    ObjectSlant = 0.0;
    ObjectRotation = 0.0;
    if (!(block.FlagSet & kStretchAndLimitFlags)) updateGroupBox(block.GroupId, isNestedGroup(block.GroupId));
    block.ClearPoints();
    if (block.Part->FixedFrame ||
        ((block.FlagSet & VariableTextFlag) && CurrentCanvasRole == TCanvasRole::DrawingSurface)) {
        const int32_t cx = block.CircleCenterX, cy = block.CircleCenterY;
        auto onCircle = [&](int32_t angle, int32_t radius) {
            const double a = angle * kTenthDegree + std::numbers::pi / 2;
            block.AddPoint(core::roundHalfEven(cx - std::sin(a) * radius),
                           core::roundHalfEven(std::cos(a) * radius + cy), 0);
        };
        onCircle(block.Part->StartAngle, block.Part->Radius);
        BuildAngleArc(block, cx, cy, block.Part->Radius + block.Part->FontHeight, block.Part->StartAngle,
                      block.Part->EndAngle);
        onCircle(block.Part->EndAngle, block.Part->Radius);
        BuildAngleArc(block, cx, cy, block.Part->Radius, block.Part->StartAngle, block.Part->EndAngle);
        block.BorderColor = programColour;
        CurrentObject = &block;
        DrawPolyObject();
    } else {
        updateGroupBox(block.GroupId, isNestedGroup(block.GroupId));
    }
    block.BorderColor = programColour;
}

void TEngrave::runAutoKerning() {
    const auto& kern = render::renderHooks().applyAutoKerning;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (isTextBlock(o) && o.Part->Radius == 0 && o.Rotation == 0 && o.Slant == 0) kern(o);
    }
}

// --- End of a walk ---

void TEngrave::DeleteTemporaryObjects() {
    if (!CurrentJob) return;
    // Object 0 is the plate; a plate read with the flag set stays. Every walk
    // of a page's plates ends here, mostly with nothing to delete: the scan
    // between deletions changes nothing, and the objects below a deleted one
    // keep their places.
    TQVJob& job = *CurrentJob;
    // A walk whose pass met no temporary object and that added none has none to delete.
    if (walkRunning_ && cleanWalk_ == seenWalk_ && job.Count() == walkedCount_) return;
    for (int i = job.Count() - 1; i >= 1; --i) {
        while (i >= 1 && !job.Items(i)->Temporary)
            --i;
        if (i < 1) break;
        job.DeleteObject(i);
    }
}

void TEngrave::reportOnce(const QString& key, const QString& text) {
    if (CurrentJob != reportedJob_ || (CurrentJob && CurrentJob->FileName != reportedJobName_)) {
        reported_.clear();
        reportedJob_ = CurrentJob;
        reportedJobName_ = CurrentJob ? CurrentJob->FileName : QString();
    }
    if (reported_.contains(key)) return;
    reported_.insert(key);
    problems_.push_back(text);
}

void TEngrave::flushUi() {
    const bool overrun = overrun_, markTool = markToolWanted_, repaint = repaintWanted_;
    std::vector<QString> problems;
    problems.swap(problems_);
    overrun_ = markToolWanted_ = repaintWanted_ = false;
    render::RenderUi& ui = render::renderUi();
    ui.showOverrunStatus(overrun ? MessageText54 : QString());
    if (markTool) ui.selectMarkTool();
    for (const QString& problem : problems)
        ui.reportProblem(problem, MessageText51);
    if (repaint) ui.scheduleRepaint();
    ui.walkFinished();
}
