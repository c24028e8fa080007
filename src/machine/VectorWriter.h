#pragma once
// The vector side of the machine output: writes the objects of one page of
// the current job into the command file, in the order the machine needs (all
// normal engraving first, then frames and cut-outs) and with the tool changes,
// pass blocks and operator stops of the engraver language.
//
// Protocol 0 ("BXF") is written object by object; the machine repeats a path
// for its passes itself. Protocol 5 ("BXF2") is written ordered by pass and
// tool, each pass of a path written out. The objects must carry their points
// (rendered for output) before they are written.
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "core/Rounding.h"
#include "machine/EngraverLanguage.h"
#include "machine/Ggis.h"
#include "machine/HpglGCode.h"
#include "machine/OutputState.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/letters/EngravingGlyph.h"
#include "settings/MachineConfigBlock.h"

namespace machine {

class CommandWriter;
class TTessorBinaryFile;

// What the writers read of the options, the job and the matrix for one output.
struct WriterSetup {
    uint8_t protocol = 0; // TMachineProtocol
    EngraverSetup engraver;
    bool toolChanger = false;            // TOOLCHANGER
    bool useColorForToolChanger = false; // USECOLORFORTOOLCHANGER
    bool sortCutterWidth = false;        // SORTCUTTERWIDTH
    TMachineTools tools{};               // slots 1..8 of the active machine
    int32_t sheetWidth = 0;              // the sheet that carries the plate matrix
    int32_t sheetHeight = 0;
    uint8_t layoutType = 0;    // output orientation 0..5
    int unitDecimals = 2;      // decimals of the job's unit (tool prompt)
    double unitFactor = 100.0; // world units per unit of the job (G-code tool width)
    GCodeSetup gcode;
};

// Steps of other parts of the output that the writers call on.
struct WriterHooks {
    // Picture and barcode rasters in place of the built-in raster.
    std::function<void(TQVObject& object)> rasterPicture;
    // The object writer of a protocol written by a writer of its own, in place of OutputObjectVectors.
    std::function<void(TQVJob& job, TQVObject& object)> objectVectors;
};

// The per-object transform of a written point.
struct PointTransform {
    struct Turn {
        // Set only where a turn applies (the flags below say so): cheap to leave unset per object.
        int32_t cx, cy;
        double sinSlant, oneMinusCosSlant, cosRot, sinRot;
        Turn() = default;
        Turn(int32_t x, int32_t y, double slant, double rotation);
        void apply(int32_t& x, int32_t& y) const;
    };
    bool scaled = false; // engraving-font character: scaled about the box's left and top
    double scaleX = 1.0, scaleY = 1.0;
    int32_t left = 0, top = 0;
    bool ownTurn = false;
    Turn own;
    std::vector<Turn> chain; // enclosing groups (ordered writer only)
    bool groupTurn = false;
    Turn group;
    int32_t splitShift = 0; // start of the object's split step
    // Nothing but the scale and a shift: no turn, no orientation (the common case).
    bool plain = false;
    int32_t shiftX = 0, shiftY = 0; // origin and split step, with plain
};

class VectorWriter {
  public:
    VectorWriter(CommandWriter& out, const WriterSetup& setup, const EngraverTexts& texts,
                 WriterHooks hooks = {});

    // OutputJobVectors: the objects first..last of job (one page or one plate copy).
    void OutputJobVectors(TQVJob& job, int first);
    // SetProcessingType: announces frame (2) or cut-out (3) work; returns newType.
    uint8_t SetProcessingType(uint8_t newType, uint8_t lastType);
    // OutputObjectVectors, protocol 0: one object of the job.
    void OutputObjectVectors(TQVJob& job, TQVObject& object);
    // OutputJobOrdered, protocols 5 and 7.
    void OutputJobOrdered(TQVJob& job, int first);

    // Protocols 5 and 7, a matrix page written as its build makes it: every
    // plate's copies through OutputPlateVectors, the rest of the page through
    // OutputJobVectors after the build. Protocol 5's progress of each object
    // needs the page's object count: the page is held (CommandWriter::hold)
    // until that last call places it. Begun before the build, with the job holding the plate's own
    // objects; false where the page's order needs it whole (a pass after the
    // normal one, tools sorted by width, a laser, a split plate).
    // plates: the page's number of plates.
    bool beginOrderedPlates(const TQVJob& job, int32_t plates);
    // One plate's copies, the objects of job from first on. continuesPage: a
    // copy after the page's first, which finds the tool the one before left in.
    void OutputPlateVectors(TQVJob& job, int first, bool continuesPage = false);
    // A page so begun that was stopped or failed: nothing of it is written.
    void dropOrderedPlates();
    // RasterPicture: a picture or barcode line by line, written at once (protocols 0
    // and 1) or, for the ordered protocols, appended to the object as points.
    void RasterPicture(TQVObject& object);
    // A page starts with the pen up at its origin. continuesProgram: a page of
    // a buffered program after its first, which finds the tool the page before left in.
    void startPage(bool continuesProgram = false) {
        previousPenDown_ = false;
        continuesProgram_ = continuesProgram;
    }
    // G-code: the lift of the last plunge as a numbered line, when the tool is in the material;
    // before a pause within the page, the tool-path correction is cancelled first, as at every pen-up.
    void liftGCodeTool(bool cancelCorrection = false);
    // Protocol 6 ("TESSORUSB"): the binary job the ordered output writes into.
    void setUsbJob(TTessorBinaryFile* job) { usb_ = job; }
    // GGIS: the program whose pen state the objects carry on; its text goes to the command file.
    void setGgisProgram(GGISProgram* program) { ggis_ = program; }

    // Tool slots 1..8 of the active machine.
    int ToolSlotFor(int32_t width, uint32_t colour);
    int ToolSlotForUsage(int32_t width, uint8_t engravingType) const;

    // The machine position of point i (1-based) of object under transform t.
    void machinePosition(const TQVObject& object, const PointTransform& t, int i, int32_t& x,
                         int32_t& y) const {
        mapPoint(object.Points[size_t(i - 1)], t, x, y);
    }
    // The same for a point of the object, through the plain path where it applies.
    void mapPoint(const TPolyPoint& p, const PointTransform& t, int32_t& x, int32_t& y) const {
        if (t.plain) {
            x = t.scaled && t.scaleX != 1.0 ? scaleAbout(p.X, t.scaleX, t.left) : p.X;
            y = t.scaled && t.scaleY != 1.0 ? scaleAbout(p.Y, t.scaleY, t.top) : p.Y;
            x += t.shiftX;
            y += t.shiftY;
        } else {
            mapSlow(p, t, x, y);
        }
    }

  private:
    static int32_t scaleAbout(int32_t v, double scale, int32_t base) {
        return core::roundHalfEven(scale * (double(v) - base) + base);
    }
    void mapSlow(const TPolyPoint& p, const PointTransform& t, int32_t& x, int32_t& y) const;
    // The object's own scale and turns and those of its groups, before orientation and origin.
    void turnPoint(const TPolyPoint& p, const PointTransform& t, int32_t& x, int32_t& y) const;

    struct PassValues {
        uint8_t multiPass = 0;
        uint8_t pauseMode = 0;
        uint8_t cleaningPass = 0;
        int32_t cleaningDepth = 0;
    };

    // Characters take the pass values of their text block.
    PassValues passValues(TQVJob& job, const TQVObject& object) const {
        const TQVObject* source = &object;
        if (object.Kind == qokCharacter)
            if (const TQVObject* text = textObject(job, object.GroupId)) source = text;
        return {source->MultiPass, source->PauseMode, source->CleaningPass, source->CleaningDepth};
    }
    // The first text block (kind 2) with that group id, through the job's index.
    TQVObject* textObject(TQVJob& job, int32_t groupId) const {
        // Characters come in runs of one text block: the last answer is asked for again and again.
        if (lastLookupId_ == groupId && textBlocksJob_ == &job && textBlocksCount_ == job.Count())
            return lastLookup_;
        return findTextObject(job, groupId);
    }
    TQVObject* findTextObject(TQVJob& job, int32_t groupId) const;
    void forgetTextBlocks();
    // The writer touches a few fields of each object far apart in memory: ask for
    // those of the next objects while this one is written.
    void prefetchObjects(size_t k) const {
        if (k + 8 < entries_.size()) {
            // The fields the writer reads lead the object, from its kind to its engraving parameters.
            const TQVObject* n = entries_[k + 8].object;
            const char* from = reinterpret_cast<const char*>(&n->Kind);
            const char* to = reinterpret_cast<const char*>(&n->EngravingParameters + 1);
            for (const char* at = from; at < to; at += 64)
                __builtin_prefetch(at);
            __builtin_prefetch(to - 1);
        }
        if (k + 4 < entries_.size()) {
            const TQVObject* n = entries_[k + 4].object;
            const char* points = reinterpret_cast<const char*>(n->Points.data());
            const size_t bytes = n->Points.size() * sizeof(TPolyPoint);
            for (size_t at = 0; at < bytes && at < 256; at += 64)
                __builtin_prefetch(points + at);
        }
    }
    // How far ahead a walk over the objects asks for the fields it reads.
    static constexpr int kWalkAhead = 64;
    PointTransform transformFor(TQVJob& job, const TQVObject& object, bool ordered) const;
    // The same in a transform the writer keeps: a letter that turns by nothing of
    // its own nor by its group (most of a page) is placed without building one.
    __attribute__((always_inline)) const PointTransform& objectTransform(TQVJob& job, const TQVObject& object,
                                                                         bool ordered) {
        if (placePlainLetter(job, object, ordered, objectTransform_)) return objectTransform_;
        return builtTransform(job, object, ordered);
    }
    // transformFor's answer in t for an engraving-font letter with no turn, slant
    // or italic of its own and no enclosing groups: its scale, its group's turn
    // (mostly none) and the shift; false, t untouched, for every other object.
    // Inline: once per letter.
    __attribute__((always_inline)) bool placePlainLetter(TQVJob& job, const TQVObject& o, bool ordered,
                                                         PointTransform& t) const {
        if (o.Kind != qokCharacter || o.TrueType != 0 || o.Rotation != 0 || o.Slant != 0 ||
            setup_.layoutType != 0 || (ordered ? !o.GroupHistory.empty() : (o.FontStyle & fsItalic) != 0))
            return false;
        if (const TQVObject* g = o.GroupId != 0 ? textObject(job, o.GroupId) : nullptr)
            if (groupTurnOf(*g)) return false;
        takeCharacterScale(o, t);
        t.ownTurn = false;
        t.chain.clear();
        t.groupTurn = false;
        t.plain = true;
        takeShift(o, t);
        return true;
    }
    // An engraving-font letter's scale: the renderer has already applied the one
    // along the writing direction's cross axis.
    static void takeCharacterScale(const TQVObject& o, PointTransform& t) {
        t.scaled = true;
        t.scaleX = JobTurnedForSplit ? 1.0 : o.ScaleX;
        t.scaleY = JobTurnedForSplit ? o.ScaleY : 1.0;
        t.left = o.BoxLeft;
        t.top = o.BoxTop;
    }
    // The page's origin, less the start of o's step where the plate is split.
    static void takeShift(const TQVObject& o, PointTransform& t) {
        t.splitShift =
            SplitPlateActive && o.OutputPage < SplitStepTable.size() ? SplitStepTable[o.OutputPage].Start : 0;
        t.shiftX = OutputOriginX;
        t.shiftY = OutputOriginY - t.splitShift;
    }
    const PointTransform& builtTransform(TQVJob& job, const TQVObject& object, bool ordered);
    // The turn of group object g, or nullptr where it turns nothing.
    const PointTransform::Turn* groupTurnOf(const TQVObject& g) const {
        // Characters come in runs of one group: its turn is worked out once.
        if (&g != turnGroup_) findGroupTurn(g);
        return turnGroupTurns_ ? &turnGroupTurn_ : nullptr;
    }
    void findGroupTurn(const TQVObject& g) const;
    // Relative step to (x, y) with the pen bookkeeping; returns (dx, dy).
    void stepTo(int32_t x, int32_t y, int32_t& dx, int32_t& dy);
    void writePoint(bool penDown, int32_t dx, int32_t dy);
    // Points from..to from the pen's place and state, which move on with them;
    // firstUp: the first of them is reached with the pen up.
    void writePoints(const TQVObject& o, const PointTransform& t, int from, int to, bool firstUp);
    // Point i alone, reached with the pen up: writePoints(o, t, i, i, true) without its run machinery.
    void moveToPoint(const TQVObject& o, const PointTransform& t, int i);
    enum class RunMapping { Shift, ScaleX, ScaleY, ScaleXY, Full };
    // Calls run with the RunMapping of t as a compile-time constant, so that
    // a point loop tests nothing but the points.
    template <typename Run> static void withMapping(const PointTransform& t, Run&& run) {
        const bool scaleX = t.scaled && t.scaleX != 1.0, scaleY = t.scaled && t.scaleY != 1.0;
        if (!t.plain)
            run(std::integral_constant<RunMapping, RunMapping::Full>());
        else if (scaleX && scaleY)
            run(std::integral_constant<RunMapping, RunMapping::ScaleXY>());
        else if (scaleX)
            run(std::integral_constant<RunMapping, RunMapping::ScaleX>());
        else if (scaleY)
            run(std::integral_constant<RunMapping, RunMapping::ScaleY>());
        else
            run(std::integral_constant<RunMapping, RunMapping::Shift>());
    }
    // The values of the plain mapping, held in a run's locals (the text the
    // run writes could otherwise alias them and force a reload per point).
    struct PlainMapping {
        double sx, sy;
        int32_t left, top, shiftX, shiftY;
        explicit PlainMapping(const PointTransform& t)
            : sx(t.scaleX), sy(t.scaleY), left(t.left), top(t.top), shiftX(t.shiftX), shiftY(t.shiftY) {}
    };
    // The step (dx, dy) to a point at p: drawn where down, and where a tiny pen-up
    // step follows a drawn point (the machine would lift for nothing); the zero
    // move is never written. Returns the end.
    __attribute__((always_inline)) static char* putStep(char* p, int32_t dx, int32_t dy, bool down,
                                                        bool afterDrawn) {
        const bool draw = down || (afterDrawn && uint32_t(dx) + 1u <= 2u && uint32_t(dy) + 1u <= 2u);
        if (!draw && dx == 0 && dy == 0) return p;
        *p = 'M';
        p += !draw;
        p = CommandWriter::putField(p, dx);
        return CommandWriter::putField(p, dy);
    }
    template <RunMapping Mapping>
    __attribute__((always_inline)) void placeAs(const TPolyPoint& pt, const PointTransform& t,
                                                const PlainMapping& m, int32_t& x, int32_t& y) const {
        if constexpr (Mapping == RunMapping::Full) {
            mapSlow(pt, t, x, y);
        } else {
            constexpr bool scaleX = Mapping == RunMapping::ScaleX || Mapping == RunMapping::ScaleXY;
            constexpr bool scaleY = Mapping == RunMapping::ScaleY || Mapping == RunMapping::ScaleXY;
            x = (scaleX ? scaleAbout(pt.X, m.sx, m.left) : pt.X) + m.shiftX;
            y = (scaleY ? scaleAbout(pt.Y, m.sy, m.top) : pt.Y) + m.shiftY;
        }
    }
    // Points from..to after the pen stood at (lastX, lastY); both and the pen state move on.
    template <RunMapping Mapping>
    void writeRunAs(const TQVObject& o, const PointTransform& t, int from, int to, int32_t& lastX,
                    int32_t& lastY, bool& previousDown, bool firstUp);
    // Letters of one text block follow each other and differ in nothing but their
    // places and points: those after entries_[k] (just written) that share its
    // text block, scale, record and every per-object choice of the writer are
    // written in one loop; returns the last entry written (k where none).
    // ordered: protocol 5's writer, else protocol 0's. withFirst: entries_[k]
    // is not written yet and is written too, where the object writer would
    // write nothing for it but its points (no record, tool or type change);
    // returns SIZE_MAX where it is not.
    size_t writeLetterRun(TQVJob& job, size_t k, bool ordered, bool withFirst = false);
    // A letter with more points is left to the object writer: the loop makes
    // room for a whole letter at once.
    static constexpr int kMostLetterPoints = 256;
    template <RunMapping Mapping, bool Ordered>
    size_t writeLetterRunAs(size_t k, PointTransform& t, bool withFirst);
    // The commands between an object's first point and its second.
    QByteArray leadInCommands(const TQVObject& object, const PassValues& pv);
    QByteArrayView processingTypeCommand(uint8_t newType, uint8_t lastType) const;
    static int firstWrittenPoint(const TQVObject& o) {
        if (o.CorrectionMark >= 0) return o.CorrectionMark + 2;
        if (o.FillMark >= 0) return o.FillMark + 2;
        return 1;
    }

    // GGIS: every pass of one object into the program set with setGgisProgram.
    void outputObjectGgis(TQVJob& job, TQVObject& object);
    void writeGgisPasses(const TQVObject& object, const PointTransform& t);
    GGISProgram* ggis_ = nullptr;

    // HPGL: one object, absolute positions.
    void outputObjectHpgl(TQVJob& job, TQVObject& object);
    // G-code: one point, reached with the pen down or up.
    void writeGCodePoint(const TQVObject& object, bool penDown, int32_t dx, int32_t dy);
    // The lines of one point at p (room for kMostGCodePoint bytes): the lift or
    // the plunge where the pen changes, then the move. line moves on.
    char* putGCodePoint(char* p, GCodeLineText& line, const TQVObject& object, bool penDown,
                        bool previousDown, int32_t dx, int32_t dy, const GCodeAxes& axes, int32_t penX,
                        int32_t penY);
    static constexpr size_t kMostGCodePoint = 5 * 60 + kMostGCodeMoveLine;
    void writeGCodeToolChange(int slot, int32_t width);
    // Points from..to of the object, as OutputPoint writes them one by one.
    void writeGCodeRun(const TQVObject& object, const PointTransform& t, int from, int to);
    template <RunMapping Mapping>
    void writeGCodeRunAs(const TQVObject& object, const PointTransform& t, int from, int to);
    // HPGL: points from..to at their absolute positions, the first reached with
    // the pen up and followed by the first betweenLength bytes of between.
    static constexpr size_t kMostBetween = 16; // "SP" slot ";", copied as a block
    template <RunMapping Mapping>
    void writeHpglRunAs(const TQVObject& object, const PointTransform& t, int from, int to,
                        const char (&between)[kMostBetween], size_t betweenLength);
    // The same, inline where it is called.
    template <RunMapping Mapping>
    void writeHpglRun(const TQVObject& object, const PointTransform& t, int from, int to,
                      const char (&between)[kMostBetween], size_t betweenLength);
    // HPGL: the text of a Y of the plate (its digits and ";") met before, kept
    // by the position's low bits: the points of a text line come back to a
    // few heights again and again.
    struct HpglYText {
        int32_t position = -1; // none: no Y of the plate
        uint32_t length = 0;
        uint64_t text = 0;
    };
    static constexpr size_t kHpglYTexts = 256;
    std::array<HpglYText, kHpglYTexts> hpglYTexts_{};
    // HPGL: the points from pt on, up to stop, at p while they lie on the plate
    // (no rounding out of range either); returns the first that does not, or
    // stop. p moves on; yTexts keeps the texts of the Y met.
    template <RunMapping Mapping>
    static const TPolyPoint* putHpglPlatePoints(char*& p, const TPolyPoint* pt, const TPolyPoint* stop,
                                                const PlainMapping& m, HpglYText* yTexts);
    // HPGL: the points from pt on, up to stop, at p (room for kMostHpglPoint
    // bytes each), each with its own pen; returns the end.
    static constexpr size_t kMostHpglPoint = 32;
    template <RunMapping Mapping>
    char* putHpglPoints(char* p, const TPolyPoint* pt, const TPolyPoint* stop, const PointTransform& t,
                        const PlainMapping& m);
    // HPGL: the point at p reached with the pen up, whatever its own pen says; returns the end.
    template <RunMapping Mapping>
    char* putHpglMove(char* p, const TPolyPoint& pt, const PointTransform& t, const PlainMapping& m);
    // HPGL: writeLetterRun's letters, each written as outputObjectHpgl would
    // write it (its points alone: no record, no pen choice); the letters stop
    // at the first that would write more.
    size_t writeHpglLetterRun(TQVJob& job, size_t k, bool withFirst);
    template <RunMapping Mapping>
    size_t writeHpglLetterRunAs(size_t k, const PointTransform& t, bool withFirst);
    // The text of the last G-code line number written here, counted on from line to line.
    GCodeLineText lineText_;
    // The words of the plunge lines after the lift, for the values they were made for.
    struct PlungeWords {
        bool made = false;
        int32_t depth = 0, plungeSpeed = 0, delay = 0, feed = 0;
        GCodeWords lines[3]; // plunge with its feed, dwell, feed
    };
    PlungeWords plunge_;
    // The plunge words for the pass values now sent.
    const PlungeWords& plungeWords();
    // The lift words for the lift height now sent.
    void followLiftHeight();

    // Ordered output.
    void outputOrderedObject(TQVJob& job, TQVObject& object);
    void OutputObjectPasses(TQVJob& job, TQVObject& object, const PointTransform& t);
    void SendPassParameters(const TQVObject& object, int32_t depth);
    void OutputGeneratedPoints(const TQVObject& object, const PointTransform& t);
    void OutputPoint(const TQVObject& object, const PointTransform& t, int i);

    CommandWriter& out_;
    TTessorBinaryFile* usb_ = nullptr;
    WriterSetup setup_;
    EngraverTexts texts_;
    WriterHooks hooks_;

    // Frame announcement of the object writer (per OutputJobVectors call).
    uint8_t objectLastType_ = 0;
    bool previousPenDown_ = false;
    bool continuesPage_ = false;    // the machine holds the tool and values last written
    bool continuesProgram_ = false; // the page's start finds the tool the page before left in

    // Ordered output.
    uint8_t lastType_ = 1;
    TEngraveParameters lastSent_;
    ParameterCommandText parameterText_;
    QByteArray gcodeLift_;        // " G00 Z" lift CR LF of the last plunge
    int32_t gcodeLiftHeight_ = 0; // the lift height gcodeLift_ was made for
    GCodeWords liftWords_;        // the words of gcodeLift_
    QByteArray line_;             // scratch for one G-code or HPGL command
    int32_t objectsWritten_ = 0;
    int32_t objectsToWrite_ = 0;
    int32_t lastPercent_ = 0;
    // A page written as it is built: where each pass of an object would take
    // its progress, known to be due or not once the page's count is.
    bool orderedPlates_ = false;
    int32_t pagePlates_ = 0, platesWritten_ = 0;

  public:
    // Where the first pass of an object would take its progress: no later
    // pass takes one, but those of the page's first object. A page holds one
    // per object, so a mark is small: the low half of its place (the high
    // half is in marksHigh_) and its object; its passes are in marksPasses_
    // where they are not 1.
    struct ProgressMark {
        uint32_t at;
        int32_t object;
    };

  private:
    std::vector<ProgressMark> marks_;
    // From the mark of each index on, the high half of the places (every 4 GB of a page).
    std::vector<std::pair<size_t, uint32_t>> marksHigh_;
    uint32_t markHigh_ = 0; // the last one
    std::vector<std::pair<size_t, int32_t>> marksPasses_;
    std::vector<int64_t> firstObjectPasses_; // the places of its passes after the first
    // The mark of index i at that place.
    ProgressMark markAt(int64_t at, int32_t object, size_t i) {
        const uint32_t high = uint32_t(uint64_t(at) >> 32);
        if (high != markHigh_) [[unlikely]] {
            marksHigh_.emplace_back(i, high);
            markHigh_ = high;
        }
        return {uint32_t(uint64_t(at)), object};
    }
    void keepMarksRoom();
    void startOrdered();
    void writeOrdered(TQVJob& job, int first);
    void finishOrderedPlates();
    // The ordered writers' progress at the object just counted: its whole
    // percentage, and whether a progress message goes before it (the first
    // object, and a whole percentage reached for the first time).
    struct Progress {
        int32_t percent;
        bool due;
    };
    double percentPerObject() const { return objectsToWrite_ > 0 ? 100.0 / objectsToWrite_ : 0.0; }
    Progress progressAt(double perObject) const {
        const double value = perObject * (objectsWritten_ - 1);
        const int32_t percent = core::truncToInt(value);
        return {percent,
                (percent == core::roundHalfEven(value) && percent != lastPercent_) || objectsWritten_ == 1};
    }

    // The objects of the range with their engraving types, walked by the passes.
    struct Entry {
        TQVObject* object;
        uint8_t type;
        bool first; // the first object of the range
    };
    std::vector<Entry> entries_;
    // The plates of a page repeat their glyphs column by column.
    render::GlyphReuseScope glyphReuse_;

    // The last text block looked up by group id, for the pass values of
    // characters, and the job and object count it was found in.
    mutable const TQVJob* textBlocksJob_ = nullptr;
    mutable int textBlocksCount_ = -1;
    mutable int32_t lastLookupId_ = INT32_MIN;
    mutable TQVObject* lastLookup_ = nullptr;
    // What objectTransform gave last.
    PointTransform objectTransform_;
    // The turn of the last group object met.
    mutable const TQVObject* turnGroup_ = nullptr;
    mutable bool turnGroupTurns_ = false;
    mutable PointTransform::Turn turnGroupTurn_;
};

// Whether a matrix page of protocol 5 may be written as it is built; tests
// turn it off to hold that output to the page written whole.
inline bool& writeOrderedPlatesAsBuilt() {
    static bool on = true;
    return on;
}

// Whether the object belongs to the page being written (always, unless the plate
// is split: then a split plate's page writes the objects of its step alone; cut
// objects, step 0, never). Inline: asked for every object of a page; a walk
// over a page may read split and page once.
inline bool inStep(const TQVObject& object, bool split, int32_t page) {
    return !split || object.OutputPage == page;
}
inline bool inThisStep(const TQVObject& object) {
    return inStep(object, SplitPlateActive, OutputPage);
}

// The distinct tool widths of the objects first..last with that engraving type, ascending.
std::vector<int32_t> CollectToolWidths(const TQVJob& job, int first, uint8_t engravingType);
// Reorders the current job by cutter width: normal objects, then cut-outs,
// each grouped by ascending width, then all others. Returns the number of groups.
int SortByCutterWidth(TQVJob& job);

} // namespace machine
