/*
 * Divides a job into steps along Y and assigns each object its step in OutputPage.
 * ComputeSplitSteps fills the shared SplitStepTable with equal steps, cuts the objects chosen for
 * cutting through SplitObjectAtY, and then places the uncut ones, pulling step starts up where an
 * object would straddle one. The cutting has to come first: it marks originals with step 0 and
 * parts with DriverObject 1, and the placing pass skips both.
 */
#include "machine/SplitPlate.h"

#include <algorithm>
#include <memory>

#include "machine/OutputState.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace machine {

namespace {

// Steps are stored in OutputPage as one byte and 0 marks an object replaced by its parts, so 255
// is the highest step.
constexpr int32_t kMaxSteps = 255;

// The static inside the function is built on first use, so a dialog can be installed at any point
// of program start.
SplitPlateDialog& installedDialog() {
    static SplitPlateDialog dialog;
    return dialog;
}

// Screen colours of the steps (stored colour values, blue in the high byte).
void colourForStep(TQVObject& o, int32_t step) {
    switch (step) {
    case 2:
    case 6:
        o.DisplayColor = 0x0000FF;
        break;
    case 3:
        o.DisplayColor = 0xFF0000;
        break;
    case 4:
        o.DisplayColor = 0x008000;
        break;
    case 5:
        o.DisplayColor = 0x800080;
        break;
    // Steps above 6 leave the colour alone: an object climbing to step 7 keeps the one it got at
    // step 6.
    default:
        break;
    }
}

// Copies the object first so that its other settings carry over, then empties it for the cut
// points. DriverObject 1 keeps the part from being cut or placed again.
std::unique_ptr<TQVObject> emptyPart(const TQVObject& o, int32_t step, uint32_t colour) {
    auto part = std::make_unique<TQVObject>();
    TQVJob::CopyObject(&o, part.get());
    part->Kind = qokPolyline;
    part->Points.clear();
    part->CorrectionMark = -1;
    part->FillMark = -1;
    part->DriverObject = 1;
    part->OutputPage = uint8_t(std::clamp(step, 0, kMaxSteps));
    part->DisplayColor = colour;
    return part;
}

} // namespace

QPoint CutPointAtY(QPoint p1, QPoint p2, int32_t y) {
    // A horizontal segment has no single crossing and would divide by zero; it yields the x of p1.
    if (p2.y() == p1.y()) return QPoint(p1.x(), y);
    const double x = p1.x() + double(y - p1.y()) / double(p2.y() - p1.y()) * double(p2.x() - p1.x());
    return QPoint(int32_t(x), y);
}

void SplitObjectAtY(TQVJob& job, TQVObject& o, int32_t step, int32_t y) {
    std::unique_ptr<TQVObject> upper = emptyPart(o, step - 1, 0xFF0000);
    std::unique_ptr<TQVObject> lower = emptyPart(o, step, 0x0000FF);
    QPoint previous(0, 0);
    for (int i = 1; i <= o.PointCount(); ++i) {
        int32_t x = 0, py = 0;
        uint8_t pen = 0;
        if (o.Kind == qokCharacter)
            o.GetWorldPoint(i, x, py, pen);
        else
            o.GetPoint(i, x, py, pen);
        const QPoint point(x, py);
        const bool below = py > y; // a point on the line belongs to the upper part
        const bool previousBelow = previous.y() > y;
        // The segment changes sides: the part being left ends at the cut point, the other enters
        // there with pen 0 and goes on with the segment's pen. With y = 100, going from (0,50) to
        // (100,150) cuts at (50,100).
        if (below != previousBelow) {
            const QPoint c = CutPointAtY(previous, point, y);
            TQVObject& from = below ? *upper : *lower;
            TQVObject& to = below ? *lower : *upper;
            from.AddPoint(c.x(), c.y(), pen);
            to.AddPoint(c.x(), c.y(), 0);
            to.AddPoint(x, py, pen);
        } else {
            (below ? *lower : *upper).AddPoint(x, py, pen);
        }
        previous = point;
    }
    o.OutputPage = 0;
    job.AddObject(std::move(upper));
    job.AddObject(std::move(lower));
}

int32_t ComputeSplitSteps(TQVJob& job, int32_t ySize, const SplitPlateChoice& choice) {
    if (ySize <= 0) return 0;
    // The products are formed in 64 bits and capped: with ySize 10000000, k * ySize passes
    // INT32_MAX from step 215 on.
    for (int32_t k = 1; k <= kMaxSteps; ++k)
        SplitStepTable[size_t(k)] = {int32_t(std::min<int64_t>(int64_t(k - 1) * ySize, INT32_MAX)),
                                     int32_t(std::min<int64_t>(int64_t(k) * ySize, INT32_MAX))};
    int32_t pages = 1;

    // An object that fits a step exactly stays in it: the tests are "beyond", not "at".
    const int count = job.Count();
    // The count was taken before any cut, so parts appended during the loop are not visited.
    for (int i = 1; i < count; ++i) {
        TQVObject& o = *job.Items(i);
        o.OutputPage = 1;
        if (o.EngravingType == 0 || o.Kind == qokTextBlock) continue;
        const bool candidate = (choice.cutCharacters && o.Kind == qokCharacter) ||
                               (choice.cutGraphics && o.Kind != qokCharacter) ||
                               int64_t(o.OuterBottom) - o.OuterTop > ySize;
        if (!candidate) continue;
        for (int32_t step = 1; o.OutputPage != 0 && o.DriverObject == 0;) {
            // The last step has no successor in the table, so its own End is the limit.
            const int32_t next = step < kMaxSteps ? SplitStepTable[size_t(step + 1)].Start
                                                  : SplitStepTable[size_t(kMaxSteps)].End;
            if (o.OuterBottom <= next) break;
            if (step == kMaxSteps) return 0;
            ++step;
            o.OutputPage = uint8_t(step);
            pages = std::max(pages, step);
            const int32_t start = SplitStepTable[size_t(step)].Start;
            // With ySize 1000, an object from 800 to 1500 is cut at 1000, while one from 1200 to
            // 1500 moves whole to step 2. A cut sets OutputPage to 0, which ends the loop.
            if (o.OuterTop < start) SplitObjectAtY(job, o, step, start);
        }
    }

    // Moving a step start can change where objects already placed belong, so each round places
    // them again from step 1 against the table as it now stands.
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i < job.Count(); ++i) {
            TQVObject& o = *job.Items(i);
            if (o.DriverObject != 0 || o.OutputPage == 0 || o.Kind == qokTextBlock) continue;
            if (o.EngravingType != 1 && o.EngravingType != 3) continue;
            int32_t step = 1;
            o.OutputPage = 1;
            while (int64_t(o.OuterBottom) > int64_t(SplitStepTable[size_t(step)].Start) + ySize) {
                if (step >= kMaxSteps) return 0;
                ++step;
                o.OutputPage = uint8_t(step);
                pages = std::max(pages, step);
                colourForStep(o, step);
                const int32_t start = SplitStepTable[size_t(step)].Start;
                if (o.OuterTop < start) {
                    // The step begins at the object's top, and every later step with it.
                    const int32_t d = start - o.OuterTop;
                    // With ySize 1000, an object from 800 to 1500 pulls step 2 from 1000 to 800
                    // and step 3 from 2000 to 1800. It then ends before 1800 and stays in step 2.
                    for (int32_t k = step; k <= kMaxSteps; ++k) {
                        SplitStepTable[size_t(k)].Start -= d;
                        SplitStepTable[size_t(k)].End -= d;
                    }
                }
            }
        }
    }
    return pages;
}

void setSplitPlateDialog(SplitPlateDialog dialog) {
    installedDialog() = std::move(dialog);
}

bool showSplitPlateDialog(SplitPlateChoice& choice) {
    // With no dialog installed the caller's choice stays as passed in and counts as confirmed.
    if (installedDialog()) return installedDialog()(choice);
    return true;
}

} // namespace machine
