// The ordered output of protocols 5, 6 and 7: the page written pass by pass
// (normal, cut-out, frame), optionally grouped by tool width, with the tool
// changes, and every pass of a path written out with its own depth.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "core/Rounding.h"
#include "machine/CommandWriter.h"
#include "machine/OutputState.h"
#include "machine/UsbJob.h"
#include "machine/VectorWriter.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace machine {

namespace {

// The marks of the last page, kept as room for the next: a page holds one per object.
struct MarksRoom {
    std::mutex mutex;
    std::vector<VectorWriter::ProgressMark> marks;
};
MarksRoom& marksRoom() {
    static MarksRoom* room = new MarksRoom; // used by writers that may outlive statics
    return *room;
}

bool isBarcode(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & (VariableTextFlag | TextFlag)) && o.Part->FontKind == 2;
}

bool hasPath(const TQVObject& o) {
    return o.PointCount() > 0 || o.Kind == qokBitmap || isBarcode(o);
}

} // namespace

void VectorWriter::OutputJobOrdered(TQVJob& job, int first) {
    if (orderedPlates_) { // the rest of a page written as it was built
        writeOrdered(job, first);
        finishOrderedPlates();
        return;
    }
    startOrdered();
    writeOrdered(job, first);
}

void VectorWriter::startOrdered() {
    // A later page of one program finds the tool and type the page before left.
    if (!continuesProgram_) {
        lastType_ = 1;
        lastSent_ = DefaultObject ? DefaultObject->EngravingParameters : TEngraveParameters();
        if (setup_.toolChanger) lastSent_.ToolWidth = 0; // the first object always takes its tool
    }
    objectsWritten_ = 0;
    objectsToWrite_ = 0;
    lastPercent_ = 0;
    previousPenDown_ = false;
}

bool VectorWriter::beginOrderedPlates(const TQVJob& job, int32_t plates) {
    dropOrderedPlates();
    if ((setup_.protocol != 5 && setup_.protocol != 7) || !writeOrderedPlatesAsBuilt() ||
        setup_.sortCutterWidth || LaserJobActive || LaserVectorPass || SplitPlateActive || !out_.isOpen() ||
        out_.failed() || out_.holding())
        return false;
    // The plates' copies are written in the normal pass, page order; the frames
    // and cut-outs of the page come after all of them.
    for (int i = 1; i < job.Count(); ++i)
        if (job.Items(i)->EngravingType > 1) return false;
    startOrdered();
    marks_.clear();
    marksHigh_.clear();
    markHigh_ = 0;
    marksPasses_.clear();
    firstObjectPasses_.clear();
    {
        MarksRoom& room = marksRoom();
        const std::lock_guard lock(room.mutex);
        if (room.marks.capacity() > marks_.capacity()) std::swap(room.marks, marks_);
    }
    orderedPlates_ = true;
    pagePlates_ = plates;
    platesWritten_ = 0;
    out_.hold();
    return true;
}

void VectorWriter::OutputPlateVectors(TQVJob& job, int first, bool continuesPage) {
    if (orderedPlates_) {
        writeOrdered(job, first);
        // Room for the page's marks once the first plate shows how many a plate
        // takes: marks moved to ever larger room would touch twice the memory.
        if (++platesWritten_ == 1 && pagePlates_ > 1) {
            const size_t most = size_t(1) << 26;
            const size_t plate = marks_.size() + 16;
            marks_.reserve(std::min(most, plate + plate * size_t(pagePlates_ - 1) * 5 / 4));
        }
    } else {
        // The engraver language and HPGL carry the tool on; the GGIS and DML2
        // writers open each plate with their tool label, which also lifts the pen.
        const bool carries = setup_.protocol == 0 || setup_.protocol == 1;
        const bool before = std::exchange(continuesPage_, continuesPage && carries);
        OutputJobVectors(job, first);
        continuesPage_ = before;
    }
}

void VectorWriter::dropOrderedPlates() {
    if (!orderedPlates_) return;
    orderedPlates_ = false;
    keepMarksRoom();
    out_.dropHeld();
}

void VectorWriter::keepMarksRoom() {
    marks_.clear();
    MarksRoom& room = marksRoom();
    const std::lock_guard lock(room.mutex);
    if (marks_.capacity() > room.marks.capacity()) std::swap(room.marks, marks_);
}

void VectorWriter::finishOrderedPlates() {
    orderedPlates_ = false;
    // The progress as the page written whole gives it (progressAt), now that its count is known.
    const double perObject = percentPerObject();
    const auto percentOf = [&](int64_t object) { return core::truncToInt(perObject * double(object - 1)); };
    // The first object whose percentage rises past p: the objects before it are passed over.
    const auto firstPast = [&](int32_t p) {
        if (!(perObject > 0.0)) return INT64_MAX;
        int64_t object = std::max<int64_t>(1, int64_t(double(p + 1) / perObject) + 1);
        while (object > 1 && percentOf(object - 1) > p)
            --object;
        while (percentOf(object) <= p)
            ++object;
        return object;
    };
    std::vector<CommandWriter::Insert> inserts;
    int32_t last = 0;
    int64_t rises = firstPast(last);
    // The marks follow the objects in order, a page's tens of thousands of them:
    // those whose percentage is the last one are passed over at once.
    const auto byObject = [](const ProgressMark& m, int64_t object) { return m.object < object; };
    // The high halves of the places and the passes, found on as the marks are.
    size_t high = 0, multiPass = 0;
    uint64_t highBits = 0;
    for (auto it = marks_.begin(); it != marks_.end(); ++it) {
        if (it->object < rises && it->object != 1) { // its percentage is the last one
            it = std::lower_bound(it, marks_.end(), rises, byObject);
            if (it == marks_.end()) break;
        }
        const ProgressMark& m = *it;
        const size_t i = size_t(it - marks_.begin());
        for (; high < marksHigh_.size() && marksHigh_[high].first <= i; ++high)
            highBits = uint64_t(marksHigh_[high].second) << 32;
        while (multiPass < marksPasses_.size() && marksPasses_[multiPass].first < i)
            ++multiPass;
        const int32_t passes = multiPass < marksPasses_.size() && marksPasses_[multiPass].first == i
                                   ? marksPasses_[multiPass].second
                                   : 1;
        const double value = perObject * (m.object - 1);
        const int32_t percent = core::truncToInt(value);
        if ((percent != last && percent == core::roundHalfEven(value)) || m.object == 1)
            inserts.push_back({int64_t(highBits | m.at), progressMessage(percent, 1, passes, texts_)});
        if (m.object == 1)
            for (size_t k = 0; k < firstObjectPasses_.size(); ++k)
                inserts.push_back(
                    {firstObjectPasses_[k], progressMessage(percent, int32_t(k) + 2, passes, texts_)});
        if (percent != last) rises = firstPast(percent);
        last = percent;
    }
    lastPercent_ = last;
    keepMarksRoom();
    out_.release(inserts);
}

void VectorWriter::writeOrdered(TQVJob& job, int first) {
    forgetTextBlocks();
    std::vector<int32_t> normalWidths, cutOutWidths;
    if (setup_.sortCutterWidth) {
        normalWidths = CollectToolWidths(job, first, 1);
        cutOutWidths = CollectToolWidths(job, first, 3);
    }
    // One walk over the objects: the passes then visit only those they write.
    // Written through a pointer of its own into room made at once (a page of
    // many thousand objects), with the counts and the step's page in locals:
    // the entries written could otherwise stand for them and have them read
    // again for every object.
    const int count = job.Count();
    entries_.resize(size_t(std::max(0, count - first)));
    Entry* const into = entries_.data();
    Entry* out = into;
    const bool split = SplitPlateActive;
    const int32_t page = OutputPage;
    int32_t toWrite = 0;
    size_t ofType[4] = {};
    // A plate written as it is built is in cache: the walk asks for nothing ahead.
    const bool ahead = !orderedPlates_;
    for (int i = first; i < count; ++i) {
        if (ahead && i + kWalkAhead < count) {
            const TQVObject* ahead = job.Items(i + kWalkAhead);
            __builtin_prefetch(&ahead->Kind);
            __builtin_prefetch(&ahead->Points);
        }
        TQVObject* o = job.Items(i);
        const uint8_t type = o->EngravingType;
        if (type == 0 || !hasPath(*o) || !inStep(*o, split, page)) continue;
        toWrite += o->Kind != qokTextBlock;
        if (type <= 3) ++ofType[type];
        *out++ = {o, type, false};
    }
    entries_.resize(size_t(out - into));
    objectsToWrite_ += toWrite;

    const bool laserJob = LaserJobActive != 0;
    for (uint8_t type : {uint8_t(1), uint8_t(3), uint8_t(2)}) {
        if (type == 1 && laserJob) continue; // the laser raster engraves the normal objects
        if (ofType[type] == 0) continue;
        const bool byWidth = type != 2 && setup_.sortCutterWidth;
        static const std::vector<int32_t> kAnyWidth{0}; // a page written as built comes here per plate
        for (int32_t width : byWidth ? (type == 1 ? normalWidths : cutOutWidths) : kAnyWidth)
            for (size_t k = 0; k < entries_.size(); ++k) {
                const Entry& e = entries_[k];
                if (e.type != type) continue;
                if (ahead) prefetchObjects(k);
                if (!byWidth || e.object->EngravingParameters->ToolWidth == width) {
                    if (const size_t last = writeLetterRun(job, k, true, true); last != SIZE_MAX) {
                        k = last;
                        continue;
                    }
                    outputOrderedObject(job, *e.object);
                    k = writeLetterRun(job, k, true);
                }
            }
    }
}

void VectorWriter::outputOrderedObject(TQVJob& job, TQVObject& o) {
    switch (o.Kind) {
    case qokPolyline:
    case qokEllipse:
    case qokCharacter:
    case qokRectangle:
    case qokDrillHole:
    case qokDrillPoint:
        break;
    case qokTextBlock:
        if (!isBarcode(o)) return;
        [[fallthrough]];
    case qokBitmap: {
        // The raster turns the picture into points of its own, after a move to its corner.
        o.Points.clear();
        o.CorrectionMark = o.FillMark = -1;
        o.AddPoint(o.BoxLeft, o.BoxTop, 0);
        RasterPicture(o);
        const PointTransform t = transformFor(job, o, true);
        for (int i = 1; i <= o.PointCount(); ++i)
            OutputPoint(o, t, i);
        return;
    }
    default:
        return;
    }

    const PointTransform& t = objectTransform(job, o, true);
    const bool gcode = setup_.protocol == 7;
    const bool binary = setup_.protocol == 6;
    // The binary job reaches the first point with the move that starts the pass.
    if (o.PointCount() > 0 && !binary) {
        if (gcode)
            OutputPoint(o, t, 1);
        else
            moveToPoint(o, t, 1);
    }

    const int32_t width = o.EngravingParameters->ToolWidth;
    if (o.EngravingType != lastType_ || width != lastSent_.ToolWidth || o.BorderColor != CurrentToolColour) {
        if (gcode) {
            if (setup_.toolChanger || setup_.gcode.toolChangeMode != 0)
                writeGCodeToolChange(ToolSlotFor(width, o.BorderColor), width);
        } else if (binary) {
            if (!setup_.toolChanger) {
                usb_->AddToolChange(o.EngravingType == 1 ? 1 : o.EngravingType == 3 ? 2 : 3, width);
                usb_->AddStop();
            }
        } else if (setup_.toolChanger)
            out_.write(QByteArray("c") + QByteArray::number(ToolSlotForUsage(width, o.EngravingType)) + ',');
        else
            out_.write(toolChangeStop(o.EngravingType, width, texts_));
        lastType_ = o.EngravingType;
        lastSent_.ToolWidth = width;
        CurrentToolColour = o.BorderColor;
    }
    OutputObjectPasses(job, o, t);
}

void VectorWriter::OutputObjectPasses(TQVJob& job, TQVObject& o, const PointTransform& t) {
    ++objectsWritten_;
    const PassValues pv = passValues(job, o);
    const TEngraveParameters& p = o.EngravingParameters;
    const bool laserVector = LaserVectorPass != 0;

    int32_t passes = 1, step = 0, lastDepth = p.Depth;
    uint8_t pauseMode = 0;
    if (o.EngravingType == 1) {
        if (pv.multiPass && p.CutOutDepth > 0) {
            pauseMode = pv.pauseMode;
            step = p.CutOutDepth;
            passes = p.Depth / step;
            const int32_t r = p.Depth % step + (pv.cleaningPass ? pv.cleaningDepth : 0);
            if (r != 0) {
                ++passes;
                lastDepth = r;
            } else {
                lastDepth = step;
            }
        }
    } else if (laserVector) {
        step = p.CutOutDepth;
        passes = job.LaserSettings.Repeats;
        lastDepth = 0;
        o.EngravingParameters.edit().CutOutSpeed = job.LaserSettings.VectorSpeed * 100;
    } else if (p.CutOutDepth > 0) { // the driver refuses a pass depth of 0 before anything is written
        step = p.CutOutDepth;
        passes = p.MaterialThickness / step;
        const int32_t r = p.MaterialThickness % step;
        if (r != 0) {
            ++passes;
            lastDepth = r;
        } else {
            lastDepth = step;
        }
    } else {
        return;
    }

    int32_t depth = laserVector ? p.CutOutDepth : 0;
    for (int32_t k = 1; k <= passes; ++k) {
        const bool last = k == passes;
        if (pauseMode == 2 ? last : pauseMode == 1) {
            if (setup_.protocol == 7) {
                // The operator works at a stopped machine, not beside a tool in the material.
                liftGCodeTool(true);
                line_.clear();
                appendGCodeLine(line_, GCodeLineNumber, " M00");
                out_.write(line_);
            } else if (setup_.protocol == 6) {
                if (last)
                    usb_->AddMessage(1);
                else
                    usb_->AddPassInfo(int16_t(std::min(k, int32_t(INT16_MAX))),
                                      int16_t(std::min(passes, int32_t(INT16_MAX))));
                usb_->AddStop();
            } else {
                out_.write(orderedPassPause(k, passes, last, texts_));
            }
        }
        if (!laserVector) depth += last ? lastDepth : step;

        if (orderedPlates_) {
            if (setup_.protocol == 5 && k == 1) {
                if (passes != 1) marksPasses_.emplace_back(marks_.size(), passes);
                marks_.push_back(markAt(out_.size(), objectsWritten_, marks_.size()));
            } else if (setup_.protocol == 5 && objectsWritten_ == 1)
                firstObjectPasses_.push_back(out_.size());
        } else {
            const Progress progress = progressAt(percentPerObject());
            if ((setup_.protocol == 5 || setup_.protocol == 6) && progress.due) {
                if (setup_.protocol == 6)
                    usb_->AddProgress(uint8_t(std::clamp(progress.percent, 0, 100)));
                else
                    out_.write(progressMessage(progress.percent, k, passes, texts_));
            }
            lastPercent_ = progress.percent;
        }

        SendPassParameters(o, depth);
        OutputGeneratedPoints(o, t);
    }
}

// Inline in OutputObjectPasses: once per pass of every path.
__attribute__((always_inline)) inline void VectorWriter::SendPassParameters(const TQVObject& o,
                                                                            int32_t depth) {
    const TEngraveParameters& p = o.EngravingParameters;
    const bool normal = o.EngravingType == 1;
    const int32_t feed = normal ? p.Speed : p.CutOutSpeed;
    const int32_t lift = normal ? p.Height : p.CutOutHeight;
    const int32_t delay = normal ? p.Delay : p.CutOutDelay;
    const int32_t plunge = normal ? p.DownSpeed : p.CutOutDownSpeed;
    lastSent_.Depth = depth;
    lastSent_.Speed = feed;
    lastSent_.Height = lift;
    lastSent_.Delay = delay;
    lastSent_.DownSpeed = plunge;
    // G-code takes the values into its plunge lines.
    if (setup_.protocol == 5)
        out_.endSteps(parameterText_.put(out_.beginSteps(ParameterCommandText::kRoom), lift, depth, plunge,
                                         delay, feed));
    if (setup_.protocol == 6) usb_->AddParameters(feed, plunge, lift, depth, delay);
}

// Inline in OutputObjectPasses: once per pass of every path.
__attribute__((always_inline)) inline void VectorWriter::OutputGeneratedPoints(const TQVObject& o,
                                                                               const PointTransform& t) {
    const int first = firstWrittenPoint(o);
    const int count = o.PointCount();
    if (first > count) return;
    if (setup_.protocol == 7) {
        writeGCodeRun(o, t, first, count);
        return;
    }
    if (setup_.protocol == 6) {
        for (int i = first; i <= count; ++i)
            OutputPoint(o, t, i);
        return;
    }
    // The start of the path and of the generated contours is reached with the pen up.
    const int fillStart = o.FillMark >= 0 ? o.FillMark + 2 : 0;
    if (fillStart > first && fillStart <= count) {
        writePoints(o, t, first, fillStart - 1, true);
        writePoints(o, t, fillStart, count, true);
    } else {
        writePoints(o, t, first, count, true);
    }
}

void VectorWriter::OutputPoint(const TQVObject& o, const PointTransform& t, int i) {
    int32_t x = 0, y = 0;
    machinePosition(o, t, i, x, y);
    // The start of the path and of the generated contours is reached with the pen up.
    const bool penDown = o.Points[size_t(i - 1)].Pen != 0 && i != 1 &&
                         !(o.CorrectionMark >= 0 && i == o.CorrectionMark + 2) &&
                         !(o.FillMark >= 0 && i == o.FillMark + 2);
    int32_t dx = 0, dy = 0;
    stepTo(x, y, dx, dy);
    if (setup_.protocol == 7) {
        writeGCodePoint(o, penDown, dx, dy);
    } else if (setup_.protocol == 6) {
        // A tiny pen-up step right after a drawn point is drawn; no step is left out.
        if (penDown || (previousPenDown_ && std::abs(dx) <= 1 && std::abs(dy) <= 1))
            usb_->AddDraw(dx, dy);
        else
            usb_->AddMove(dx, dy);
    } else {
        writePoint(penDown, dx, dy);
    }
    previousPenDown_ = penDown;
}

} // namespace machine
