#include "machine/VectorWriter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "machine/CommandWriter.h"
#include "machine/LetterFields.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"

namespace machine {

namespace {

constexpr double kTenthDegree = M_PI / 1800.0;
constexpr double kItalicSlant = 0.17453292519943295; // pi / 18

bool isText(const TQVObject& o) {
    return (o.FlagSet & (TextFlag | VariableTextFlag)) != 0;
}

// "Output is on": a machine output runs.
bool outputOn() {
    return MachineOutputMode != 0;
}

bool isEngravingCharacter(const TQVObject& o) {
    return o.Kind == qokCharacter && o.TrueType == 0;
}

} // namespace

PointTransform::Turn::Turn(int32_t x, int32_t y, double slant, double rotation)
    : cx(x), cy(y), sinSlant(std::sin(slant)), oneMinusCosSlant(1.0 - std::cos(slant)),
      cosRot(std::cos(rotation)), sinRot(std::sin(rotation)) {}

// The arithmetic of ::RotatePoint with the sines taken once per object.
void PointTransform::Turn::apply(int32_t& x, int32_t& y) const {
    const double h = double(cy) - y;
    const int32_t x1 = x + core::roundHalfEven(sinSlant * h);
    const int32_t y1 = y + core::roundHalfEven(oneMinusCosSlant * h);
    x = core::roundHalfEven(cx + cosRot * (double(x1) - cx) + sinRot * (double(y1) - cy));
    y = core::roundHalfEven(cy - sinRot * (double(x1) - cx) + cosRot * (double(y1) - cy));
}

VectorWriter::VectorWriter(CommandWriter& out, const WriterSetup& setup, const EngraverTexts& texts,
                           WriterHooks hooks)
    : out_(out), setup_(setup), texts_(texts), hooks_(std::move(hooks)) {}

// --- Object values --------------------------------------------------------

TQVObject* VectorWriter::findTextObject(TQVJob& job, int32_t groupId) const {
    textBlocksJob_ = &job;
    textBlocksCount_ = job.Count();
    lastLookupId_ = groupId;
    lastLookup_ = job.GroupBlock(groupId);
    return lastLookup_;
}

PointTransform VectorWriter::transformFor(TQVJob& job, const TQVObject& o, bool ordered) const {
    PointTransform t;
    if (placePlainLetter(job, o, ordered, t)) return t;
    if (isEngravingCharacter(o)) takeCharacterScale(o, t);

    double rotation = o.Rotation * kTenthDegree;
    double slant = o.Slant * kTenthDegree;
    if (!ordered && o.Kind == qokCharacter && (o.FontStyle & fsItalic)) slant += kItalicSlant;
    // Grouped objects that are not texts are turned by their group alone; the
    // object writer counts characters as texts, so that their italic slant holds.
    const bool keepsOwn = isText(o) || (!ordered && o.Kind == qokCharacter);
    if (o.GroupId != 0 && !keepsOwn) rotation = slant = 0.0;
    if (rotation != 0.0 || slant != 0.0) {
        t.ownTurn = true;
        t.own = PointTransform::Turn(o.ReferenceX, o.ReferenceY, slant, rotation);
    }

    if (o.GroupId != 0) {
        if (ordered) {
            const size_t firstEntry = o.Kind == qokCharacter ? 0 : 1;
            for (size_t k = firstEntry; k < o.GroupHistory.size(); ++k)
                if (const TQVObject* g = textObject(job, o.GroupHistory[k].GroupId))
                    t.chain.emplace_back(g->ReferenceX, g->ReferenceY, g->Slant * kTenthDegree,
                                         g->Rotation * kTenthDegree);
        }
        // The group object, as TQVObject::GetGroupTransform finds it.
        if (const TQVObject* g = textObject(job, o.GroupId))
            if (const PointTransform::Turn* turn = groupTurnOf(*g)) {
                t.groupTurn = true;
                t.group = *turn;
            }
    }

    t.plain = !t.ownTurn && t.chain.empty() && !t.groupTurn && setup_.layoutType == 0;
    takeShift(o, t);
    return t;
}

const PointTransform& VectorWriter::builtTransform(TQVJob& job, const TQVObject& o, bool ordered) {
    objectTransform_ = transformFor(job, o, ordered);
    return objectTransform_;
}

void VectorWriter::findGroupTurn(const TQVObject& g) const {
    int32_t gx = 0, gy = 0;
    double gSlant = 0.0, gRotation = 0.0;
    model::groupTransformOf(g, gx, gy, gSlant, gRotation);
    turnGroup_ = &g;
    turnGroupTurns_ = gSlant != 0.0 || gRotation != 0.0;
    if (turnGroupTurns_) turnGroupTurn_ = PointTransform::Turn(gx, gy, gSlant, gRotation);
}

void VectorWriter::turnPoint(const TPolyPoint& p, const PointTransform& t, int32_t& x, int32_t& y) const {
    x = p.X;
    y = p.Y;
    // A scale of exactly 1 leaves the integer coordinate as it is.
    if (t.scaled) {
        if (t.scaleX != 1.0) x = scaleAbout(x, t.scaleX, t.left);
        if (t.scaleY != 1.0) y = scaleAbout(y, t.scaleY, t.top);
    }
    if (t.ownTurn) t.own.apply(x, y);
    for (const PointTransform::Turn& g : t.chain)
        g.apply(x, y);
    if (t.groupTurn) t.group.apply(x, y);
}

void VectorWriter::mapSlow(const TPolyPoint& p, const PointTransform& t, int32_t& x, int32_t& y) const {
    turnPoint(p, t, x, y);

    if (setup_.layoutType != 0) {
        const int32_t w = setup_.sheetWidth, h = setup_.sheetHeight;
        const int32_t ox = x;
        switch (setup_.layoutType) {
        case 1:
            x = w - x;
            break;
        case 2:
            y = h - y;
            break;
        case 3:
            x = y;
            y = h - ox;
            break;
        case 4:
            x = w - x;
            y = h - y;
            break;
        case 5:
            x = w - y;
            y = ox;
            break;
        default:
            break;
        }
    }
    x += OutputOriginX;
    y += OutputOriginY - t.splitShift;
}

void VectorWriter::stepTo(int32_t x, int32_t y, int32_t& dx, int32_t& dy) {
    dx = x - LastPosX;
    dy = y - LastPosY;
    PenPosX += dx;
    PenPosY += dy;
    AbsolutePosX = x;
    AbsolutePosY = y;
    LastPosX = PenPosX;
    LastPosY = PenPosY;
}

void VectorWriter::writePoint(bool penDown, int32_t dx, int32_t dy) {
    // A tiny pen-up step right after a drawn point is drawn: the machine would lift for nothing.
    if (penDown || (previousPenDown_ && std::abs(dx) <= 1 && std::abs(dy) <= 1))
        out_.writeStep(0, dx, dy);
    else
        out_.writeStep('M', dx, dy);
}

// --- Unordered output (protocols 0 to 4) ------------------------------------

QByteArrayView VectorWriter::processingTypeCommand(uint8_t newType, uint8_t lastType) const {
    if ((newType == 2 && lastType != 2) || (newType == 3 && lastType != 3)) {
        if (setup_.protocol == 0 || setup_.protocol == 5)
            return newType == 2 ? texts_.frameCommand : texts_.cutOutCommand;
    }
    return {};
}

uint8_t VectorWriter::SetProcessingType(uint8_t newType, uint8_t lastType) {
    out_.write(processingTypeCommand(newType, lastType));
    return newType;
}

void VectorWriter::forgetTextBlocks() {
    lastLookupId_ = INT32_MIN;
    lastLookup_ = nullptr;
    textBlocksJob_ = nullptr;
    textBlocksCount_ = -1;
    turnGroup_ = nullptr;
}

void VectorWriter::OutputJobVectors(TQVJob& job, int first) {
    // The page's copies are new objects at every call, though their number may be the same.
    forgetTextBlocks();
    if (setup_.protocol == 5 || setup_.protocol == 6 || setup_.protocol == 7) {
        if (setup_.protocol == 6 && !usb_) return; // the binary job has nothing to write into
        OutputJobOrdered(job, first);
        return;
    }
    objectLastType_ = 0;

    // One walk over the objects; the three passes then skip without touching them again.
    // Written through a pointer of its own into room made at once, with the
    // step's page in locals: the entries written could otherwise stand for
    // them and have them read again for every object. A plate's copies come
    // in the same number again and again: no room is filled twice.
    const int count = job.Count();
    entries_.resize(size_t(std::max(0, count - first)));
    Entry* const into = entries_.data();
    Entry* out = into;
    const bool split = SplitPlateActive;
    const int32_t page = OutputPage;
    size_t firstCutOut = SIZE_MAX;
    size_t ofType[4] = {};
    for (int i = first; i < count; ++i) {
        if (i + kWalkAhead < count) __builtin_prefetch(&job.Items(i + kWalkAhead)->EngravingType);
        TQVObject* o = job.Items(i);
        if (!inStep(*o, split, page)) continue;
        const uint8_t type = o->EngravingType;
        if (type == 3 && firstCutOut == SIZE_MAX) firstCutOut = size_t(out - into);
        if (type <= 3) ++ofType[type];
        const bool firstEntry = out == into;
        *out++ = {o, type, firstEntry};
    }
    entries_.resize(size_t(out - into));

    uint8_t lastType = 0;
    for (uint8_t pass = 1; pass <= 3; ++pass) {
        // A pass with nothing to write has nothing to announce either once the first pass is done.
        if (ofType[pass] == 0 && (pass > 1 || firstCutOut == SIZE_MAX)) continue;
        for (size_t k = 0; k < entries_.size(); ++k) {
            const Entry& e = entries_[k];
            // Cut-outs are announced where the first of them is met in list order, in whichever pass.
            if (k == firstCutOut && lastType != 3) lastType = SetProcessingType(3, lastType);
            if (e.type != pass) continue;
            prefetchObjects(k);
            TQVObject& o = *e.object;
            // Only the program's start has the machine in the default object's state;
            // HPGL's trailer takes pen 1 again before every page.
            if (e.first && !continuesPage_ && !(continuesProgram_ && setup_.protocol == 0))
                LastParameters = DefaultObject ? DefaultObject->EngravingParameters : TEngraveParameters();
            switch (o.Kind) {
            case qokCharacter:
                if (const size_t last = writeLetterRun(job, k, false, true); last != SIZE_MAX) {
                    k = last;
                    break;
                }
                OutputObjectVectors(job, o);
                k = writeLetterRun(job, k, false);
                break;
            case qokPolyline:
            case qokEllipse:
            case qokRectangle:
            case qokDrillHole:
            case qokDrillPoint:
                OutputObjectVectors(job, o);
                break;
            case qokTextBlock:
                if ((o.FlagSet & (VariableTextFlag | TextFlag)) && o.Part->FontKind == 2) RasterPicture(o);
                break;
            case qokBitmap: {
                const bool laserVector = LaserJobActive && LaserVectorPass;
                if (!laserVector) {
                    RasterPicture(o);
                    OutputObjectVectors(job, o);
                }
                break;
            }
            case qokArc:
                break; // arcs carry no machine path of their own
            default:
                platform::prompts().message(GetLanguageText(214), GetLanguageText(51),
                                            platform::PromptIcon::Error, platform::PromptButtons::Ok);
                break;
            }
        }
    }
}

template <VectorWriter::RunMapping Mapping>
__attribute__((flatten, noinline)) void
VectorWriter::writeRunAs(const TQVObject& o, const PointTransform& t, int from, int to, int32_t& lastX,
                         int32_t& lastY, bool& previousDown, bool firstUp) {
    // The hot loop of the output: every value in a local, the text straight into the buffer;
    // everything it calls is inlined, the number fields above all.
    constexpr int kChunk = int(CommandWriter::kBufferSize / CommandWriter::kMaxStep / 2);
    const TPolyPoint* points = o.Points.data();
    const PlainMapping m(t);
    int32_t px = lastX, py = lastY;
    bool down0 = previousDown;
    // One point: its machine position, then the step to it at p; returns the end.
    const auto put = [&](char* p, const TPolyPoint& pt, bool down) __attribute__((always_inline)) {
        int32_t x, y;
        placeAs<Mapping>(pt, t, m, x, y);
        p = putStep(p, x - px, y - py, down, down0);
        px = x;
        py = y;
        down0 = down;
        return p;
    };
    if (from == to) { // the move to a path's start, before anything else of it
        char* p = out_.beginSteps(CommandWriter::kMaxStep);
        p = put(p, points[from - 1], !firstUp && points[from - 1].Pen != 0);
        out_.endSteps(p);
        lastX = px;
        lastY = py;
        previousDown = down0;
        return;
    }
    for (int i = from; i <= to;) {
        const int end = std::min(to, i + kChunk - 1);
        char* p = out_.beginSteps(size_t(end - i + 1) * CommandWriter::kMaxStep);
        if (firstUp && i == from) { // reached with the pen up, whatever its own pen says
            p = put(p, points[i - 1], false);
            ++i;
        }
        for (; i <= end; ++i)
            p = put(p, points[i - 1], points[i - 1].Pen != 0);
        out_.endSteps(p);
    }
    lastX = px;
    lastY = py;
    previousDown = down0;
}

// Flattened: the mapping's choice inline; the writer of the run is not.
__attribute__((flatten)) void VectorWriter::writePoints(const TQVObject& o, const PointTransform& t, int from,
                                                        int to, bool firstUp) {
    int32_t lastX = LastPosX, lastY = LastPosY;
    bool previousDown = previousPenDown_;
    withMapping(t, [&](auto mapping) {
        constexpr RunMapping kMapping = decltype(mapping)::value;
        writeRunAs<kMapping>(o, t, from, to, lastX, lastY, previousDown, firstUp);
    });
    PenPosX = LastPosX = AbsolutePosX = lastX;
    PenPosY = LastPosY = AbsolutePosY = lastY;
    previousPenDown_ = previousDown;
}

__attribute__((flatten)) void VectorWriter::moveToPoint(const TQVObject& o, const PointTransform& t, int i) {
    if (!t.plain) return writePoints(o, t, i, i, true);
    const TPolyPoint& pt = o.Points[size_t(i - 1)];
    int32_t x, y;
    mapPoint(pt, t, x, y);
    out_.endSteps(putStep(out_.beginSteps(CommandWriter::kMaxStep), x - LastPosX, y - LastPosY, false,
                          previousPenDown_));
    PenPosX = LastPosX = AbsolutePosX = x;
    PenPosY = LastPosY = AbsolutePosY = y;
    previousPenDown_ = false;
}

size_t VectorWriter::writeLetterRun(TQVJob& job, size_t k, bool ordered, bool withFirst) {
    const size_t none = withFirst ? SIZE_MAX : k;
    const TQVObject& lead = *entries_[k].object;
    if (lead.Kind != qokCharacter || lead.EngravingType != 1 || hooks_.objectVectors) return none;
    if (!ordered && setup_.protocol == 1) return writeHpglLetterRun(job, k, withFirst);
    if (ordered ? setup_.protocol != 5
                : setup_.protocol == 1 || setup_.protocol == uint8_t(TMachineProtocol::GGIS))
        return none;
    if (withFirst) {
        const TEngraveParameters& p = lead.EngravingParameters;
        // Protocol 5: no tool change before it; protocol 0: no record or tool prompt (the object
        // writer then announces no type change either).
        if (ordered ? lastType_ != 1 || p.ToolWidth != lastSent_.ToolWidth ||
                          lead.BorderColor != CurrentToolColour
                    : !sameRecord(p, LastParameters))
            return none;
    }
    // The text block decides the pass values of all its letters; one pass, no pass blocks.
    const TQVObject* block = lead.GroupId != 0 ? textObject(job, lead.GroupId) : nullptr;
    if (!block || block->MultiPass) return none;
    if (firstWrittenPoint(lead) >= lead.PointCount()) return none;
    PointTransform t;
    if (!placePlainLetter(job, lead, ordered, t)) return none;
    size_t last = none;
    withMapping(t, [&](auto mapping) {
        constexpr RunMapping kMapping = decltype(mapping)::value;
        if constexpr (kMapping != RunMapping::Full)
            last = ordered ? writeLetterRunAs<kMapping, true>(k, t, withFirst)
                           : writeLetterRunAs<kMapping, false>(k, t, withFirst);
    });
    return last;
}

// What the object writers do for each letter after the first, with every
// choice they make per object known to come out as for the first: the move
// to the letter (protocol 5: to its first point, with the progress and the
// pass's parameters), then its steps. The loop keeps what it reads in locals
// and writes into the buffer through a pointer of its own, so that the text
// it writes costs it no reloads.
template <VectorWriter::RunMapping Mapping, bool Ordered>
__attribute__((flatten)) size_t VectorWriter::writeLetterRunAs(size_t k, PointTransform& t, bool withFirst) {
    static_assert(CommandWriter::kMaxStep + ParameterCommandText::kRoom +
                          size_t(kMostLetterPoints) * CommandWriter::kMaxStep <=
                      CommandWriter::kBufferSize,
                  "a letter fits the command buffer");
    const Entry* const entries = entries_.data();
    const size_t entryCount = entries_.size();
    const TQVObject& lead = *entries[k].object;
    // The first letter is an engraving-font letter of type 1, unturned (and upright, protocol 0).
    const uint64_t headMask = LetterFields::headMask(!Ordered);
    const LetterFields leadFields(lead);
    const uint32_t toolColour = CurrentToolColour;
    enum class Letter { Write, Skip, Stop };
    // Whether o shares the first letter's fields (and, protocol 5, its group history and tool colour).
    const auto sharesLead = [&](const TQVObject& o) __attribute__((always_inline)) {
        return LetterFields(o).sameAs(leadFields, headMask) &&
               !(Ordered && (!o.GroupHistory.empty() || o.BorderColor != toolColour));
    };
    // Protocol 5: whether o's fill starts within its points first..count, which one pass cannot write.
    const auto fillWithin = [](const TQVObject& o, int first, int count) __attribute__((always_inline)) {
        const int fillStart = o.FillMark >= 0 ? o.FillMark + 2 : 0;
        return fillStart > first && fillStart <= count;
    };
    // Whether o is written as the first letter was, and its points first..count.
    const auto letterOf = [&](const TQVObject& o, int& first, int& count) __attribute__((always_inline)) {
        if (!sharesLead(o)) return Letter::Stop;
        first = firstWrittenPoint(o);
        count = o.PointCount();
        // A letter with no points (a space) writes nothing at all.
        if (first >= count) return count < first && !Ordered ? Letter::Skip : Letter::Stop;
        if (count - first + 1 > kMostLetterPoints || !sameRecordAs(o, lead)) return Letter::Stop;
        if constexpr (Ordered)
            if (fillWithin(o, first, count)) return Letter::Stop;
        return Letter::Write;
    };
    PlainMapping m(t);
    int32_t lastX = LastPosX, lastY = LastPosY;
    bool down = previousPenDown_;
    // Protocol 5: the values of the letters' one pass (as the first letter sent
    // them, or as it sends them), and the progress.
    const double perObject = percentPerObject();
    // A page written as it is built: the progress is placed once its count is
    // known. Its marks, one at most per letter, go into room made at once.
    const bool marked = Ordered && orderedPlates_;
    const size_t marksBefore = marks_.size();
    if (marked) marks_.resize(marksBefore + (entryCount - k));
    ProgressMark* mark = marks_.data() + marksBefore;
    const TEngraveParameters& values = lead.EngravingParameters;
    const int32_t lift = withFirst ? values.Height : lastSent_.Height;
    const int32_t depth = withFirst ? (LaserVectorPass ? values.CutOutDepth : values.Depth) : lastSent_.Depth;
    const int32_t plunge = withFirst ? values.DownSpeed : lastSent_.DownSpeed;
    const int32_t delay = withFirst ? values.Delay : lastSent_.Delay;
    const int32_t feed = withFirst ? values.Speed : lastSent_.Speed;

    // Room in the buffer for several letters at a time.
    constexpr size_t kRoom = size_t(1) << 12;
    char* p = out_.beginSteps(kRoom);
    char* end = p + kRoom;
    const auto makeRoom = [&](size_t bytes) {
        if (size_t(end - p) < bytes) {
            out_.endSteps(p);
            const size_t room = std::max(kRoom, bytes);
            p = out_.beginSteps(room);
            end = p + room;
        }
    };

    const TQVObject* written = nullptr;
    size_t i = withFirst ? k : k + 1;
    for (; i < entryCount; ++i) {
        const TQVObject& o = *entries[i].object;
        int first = 0, count = 0;
        const Letter letter = letterOf(o, first, count);
        if (letter != Letter::Write) {
            if (letter == Letter::Stop) break;
            continue;
        }
        const int n = count - first + 1;
        if constexpr (Ordered)
            if (!marked) prefetchObjects(i); // a page written as built is in cache
        m.left = o.BoxLeft;
        m.top = o.BoxTop;
        const TPolyPoint* points = o.Points.data();
        written = &o;
        const TPolyPoint& start = points[first - 1];
        // Room for the letter: protocol 5's move and pass values, the move to its start and its steps.
        const size_t room = (Ordered ? CommandWriter::kMaxStep + ParameterCommandText::kRoom : 0) +
                            size_t(n) * CommandWriter::kMaxStep;
        makeRoom(room);
        // Protocol 5: the progress, where it is written before the letter's pass.
        Progress progress{0, false};
        if constexpr (Ordered) {
            ++objectsWritten_;
            if (!marked) progress = progressAt(perObject);
        }
        int32_t x = 0, y = 0;
        placeAs<Mapping>(start, t, m, x, y);
        if constexpr (Ordered) {
            // The move to its first point: mostly that start itself.
            int32_t firstX = x, firstY = y;
            if (first != 1) placeAs<Mapping>(points[0], t, m, firstX, firstY);
            p = putStep(p, firstX - lastX, firstY - lastY, false, down);
            lastX = firstX;
            lastY = firstY;
            if (progress.due) {
                out_.endSteps(p);
                out_.write(progressMessage(progress.percent, 1, 1, texts_));
                const size_t rest = std::max(kRoom, room);
                p = out_.beginSteps(rest);
                end = p + rest;
            }
            if (marked) {
                *mark = markAt(out_.positionOf(p), objectsWritten_, size_t(mark - marks_.data()));
                ++mark;
            } else {
                lastPercent_ = progress.percent;
            }
            p = parameterText_.put(p, lift, depth, plunge, delay, feed);
        }
        // Every letter starts with the pen up.
        p = putStep(p, x - lastX, y - lastY, false, false);
        down = false;
        for (int j = first; j < count; ++j) {
            const bool pen = points[j].Pen != 0;
            int32_t px, py;
            placeAs<Mapping>(points[j], t, m, px, py);
            p = putStep(p, px - x, py - y, pen, down);
            x = px;
            y = py;
            down = pen;
        }
        lastX = x;
        lastY = y;
    }
    out_.endSteps(p);
    if (marked) marks_.resize(size_t(mark - marks_.data()));
    if (!written) return withFirst ? SIZE_MAX : k;
    PenPosX = LastPosX = AbsolutePosX = lastX;
    PenPosY = LastPosY = AbsolutePosY = lastY;
    previousPenDown_ = down;
    // As the object writers leave them after each letter.
    if constexpr (Ordered) {
        lastSent_.Depth = depth;
        lastSent_.Speed = feed;
        lastSent_.Height = lift;
        lastSent_.Delay = delay;
        lastSent_.DownSpeed = plunge;
    } else {
        LastParameters = written->EngravingParameters;
        objectLastType_ = 1;
    }
    return i - 1;
}

QByteArray VectorWriter::leadInCommands(const TQVObject& o, const PassValues& pv) {
    const TEngraveParameters& params = o.EngravingParameters;
    QByteArray text;
    if (params.ToolWidth != LastParameters.ToolWidth && o.EngravingType == 1 && outputOn())
        text += toolPrompt(params.ToolWidth, setup_.unitDecimals, texts_);
    LastParameters = params;
    const int32_t step =
        (params.CutOutDepth < params.Depth || o.EngravingType == 3) ? params.CutOutDepth : params.Depth;
    if (o.EngravingType != 3) {
        if (const QByteArrayView c = processingTypeCommand(o.EngravingType, objectLastType_); !c.isEmpty())
            text += c;
        objectLastType_ = o.EngravingType;
    }
    if (step > 0) { // the driver refuses a pass depth of 0 before anything is written
        if (o.EngravingType == 3) {
            const int32_t n = params.MaterialThickness / step;
            for (int32_t k = 1; k <= n; ++k)
                text += cutOutPassCommand(k, step, params, texts_);
            text += "B0,f,";
        } else if (pv.multiPass) {
            const int32_t n = params.Depth / step;
            const int32_t r = params.Depth - n * step;
            for (int32_t k = 1; k <= n; ++k)
                text += multiPassCommand(k, step, k * step, params, pv.pauseMode == 1 && k > 1, texts_);
            if (r > 0) text += multiPassCommand(n + 1, r, n * step + r, params, pv.pauseMode == 1, texts_);
            text += "B0,f,";
        }
    }
    return text;
}

void VectorWriter::OutputObjectVectors(TQVJob& job, TQVObject& o) {
    if (hooks_.objectVectors) {
        hooks_.objectVectors(job, o);
        return;
    }
    if (setup_.protocol == 1) {
        outputObjectHpgl(job, o);
        return;
    }
    if (setup_.protocol == uint8_t(TMachineProtocol::GGIS)) {
        outputObjectGgis(job, o);
        return;
    }
    const int first = firstWrittenPoint(o);
    const int count = o.PointCount();
    if (count < first) return;
    const TEngraveParameters& params = o.EngravingParameters;
    const PassValues pv = passValues(job, o);
    const PointTransform& t = objectTransform(job, o, false);

    if (outputOn() && o.EngravingType == 1 && !sameRecord(params, LastParameters))
        out_.write(parameterCommand(params));
    // Between the first point (reached with the pen up) and the second: tool
    // prompt, type change and the pass blocks the machine runs. Mostly none,
    // and then the object is one run.
    previousPenDown_ = false;
    if (first < count && o.EngravingType == 1 && !pv.multiPass &&
        params.ToolWidth == LastParameters.ToolWidth) {
        // Same tool, no type change, no pass blocks: what leadInCommands would note, without its
        // text; nor a pass block to close after the run.
        LastParameters = params;
        objectLastType_ = 1;
        writePoints(o, t, first, count, true);
        return;
    }
    QByteArray leadIn;
    if (first < count) leadIn = leadInCommands(o, pv);
    if (leadIn.isEmpty()) {
        writePoints(o, t, first, count, true);
    } else {
        writePoints(o, t, first, first, true);
        out_.write(leadIn);
        writePoints(o, t, first + 1, count, false);
    }
    if (outputOn() && (o.EngravingType == 3 || pv.multiPass)) out_.write("l,");
}

} // namespace machine
