#include "import/DxfImport.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/CodePage.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "platform/PromptService.h"
#include "render/Engrave.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace import {
namespace {

constexpr double pi = std::numbers::pi;
constexpr uint32_t kTextLeftOut = 42140;
constexpr uint32_t kTextDamaged = 36700;
constexpr double kValueLimit = 1e10;
// A radius read from a damaged file could ask for billions of points; no
// arc or circle of a plate needs more than this many.
constexpr double kMostArcPoints = 100000.0;
constexpr size_t kMostBlockPoints = 10000000;

QByteArrayView trimmed(QByteArrayView v) {
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.chop(1);
    return v;
}

std::optional<int> wholeNumber(QByteArrayView line) {
    const QByteArrayView v = trimmed(line);
    int n = 0;
    const char* end = v.data() + v.size();
    const auto r = std::from_chars(v.data(), end, n);
    if (v.isEmpty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return n;
}

// Always with "." as separator, whatever the locale.
double realNumber(QByteArrayView line) {
    QByteArrayView v = trimmed(line);
    if (!v.isEmpty() && v.front() == '+') v = v.sliced(1);
    double d = 0.0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    if (r.ec != std::errc() || !std::isfinite(d)) return 0.0;
    return std::clamp(d, -kValueLimit, kValueLimit);
}

// Lengths and angles (codes 40 to 48 and 50 to 58) are held as Real48.
double heldReal(QByteArrayView line) {
    return core::roundToReal48(realNumber(line));
}

QString textValue(QByteArrayView v) {
    return core::isValidUtf8(v) ? QString::fromUtf8(v) : core::fromCp1252(v);
}

struct Pt {
    double x = 0.0, y = 0.0;
};

struct Vertex {
    Pt p;
    double bulge = 0.0;
};

struct BlockPoint {
    int32_t x, y;
    uint8_t pen;
};

struct Block {
    QByteArray name;
    std::vector<BlockPoint> points;
};

// The cosines and sines of the angles a circle or an arc is drawn through, kept
// for the next one drawn through the same angles: drawings repeat the same
// circles and arcs many times, and the trigonometry is most of their cost. The
// angles are worked out by the same expressions as without the tables, so the
// points are the same to the bit.
class AngleTables {
  public:
    struct CosSin {
        double c, s;
    };
    using Table = std::vector<CosSin>;

    // -pi + i * 2 pi / n for i = 0 to n.
    const Table& circle(int n) {
        if (const auto found = circles_.find(n); found != circles_.end()) return found->second;
        scratch_.clear();
        scratch_.reserve(size_t(n) + 1);
        for (int i = 0; i <= n; ++i)
            add(-pi + i * 2.0 * pi / n);
        return keep(circles_, n);
    }

    // start, start + step, ... while below end less a step, then end.
    const Table& arc(double start, double end, double step) {
        const ArcKey key{bits(start), bits(end), bits(step)};
        if (const auto found = arcs_.find(key); found != arcs_.end()) return found->second;
        scratch_.clear();
        add(start);
        double a = start;
        while (a + step < end) {
            a += step;
            add(a);
        }
        add(end);
        return keep(arcs_, key);
    }

  private:
    struct ArcKey {
        uint64_t start, end, step;
        bool operator==(const ArcKey&) const = default;
    };
    struct ArcKeyHash {
        size_t operator()(const ArcKey& k) const {
            return std::hash<uint64_t>()(k.start ^ (k.end * 0x9E3779B97F4A7C15ull) ^ (k.step << 1));
        }
    };
    // A drawing of many different arcs keeps no more than this many angles.
    static constexpr size_t kMostKept = size_t(1) << 18;

    static uint64_t bits(double d) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    }
    void add(double a) { scratch_.push_back({std::cos(a), std::sin(a)}); }
    template <typename Map, typename Key> const Table& keep(Map& map, const Key& key) {
        if (kept_ + scratch_.size() > kMostKept) return scratch_;
        kept_ += scratch_.size();
        return map.emplace(key, scratch_).first->second;
    }

    std::unordered_map<int, Table> circles_;
    std::unordered_map<ArcKey, Table, ArcKeyHash> arcs_;
    Table scratch_;
    size_t kept_ = 0;
};

// One group: a code with its value; codes 10 to 18 come with their y as a point.
struct Group {
    int code = -1;
    QByteArrayView value;
    bool isPoint = false;
    Pt point;
};

class DxfReader {
  public:
    DxfReader(const QByteArray& data, const DxfImportOptions& options) : data_(data), options_(options) {}

    DxfImportResult run();

  private:
    // --- Lines and groups ---
    bool nextLine(QByteArrayView& line) {
        if (pos_ >= data_.size()) return false;
        const qsizetype end = data_.indexOf('\n', pos_);
        const qsizetype stop = end < 0 ? data_.size() : end;
        line = QByteArrayView(data_.constData() + pos_, stop - pos_);
        if (!line.isEmpty() && line.back() == '\r') line.chop(1);
        pos_ = end < 0 ? data_.size() : end + 1;
        return true;
    }
    // A code line that is no whole number is skipped with its value line.
    bool nextPair(int& code, QByteArrayView& value) {
        QByteArrayView line;
        while (nextLine(line)) {
            const std::optional<int> c = wholeNumber(line);
            if (!nextLine(value)) value = {};
            if (c) {
                code = *c;
                return true;
            }
        }
        return false;
    }
    bool nextGroup(Group& g, bool displacement = false);
    // At the end of the data nothing was read: nothing goes back, or the
    // group before the end would be read again for ever.
    void pushBack(const Group& g) {
        if (ended_) return;
        pushed_ = g;
        havePushed_ = true;
    }
    Pt convert(double x, double y, bool displacement) const {
        if (displacement) return {x * options_.factor, -y * options_.factor};
        return {x * options_.factor - offsetX_, -y * options_.factor - offsetY_};
    }
    // Writers mark extents never worked out with 1e20: such a corner places nothing.
    bool extentsUnset(const Pt& p) const {
        const double limit = kValueLimit * options_.factor;
        return std::fabs(p.x) >= limit || std::fabs(p.y) >= limit;
    }
    static bool isName(const Group& g, const char* name) { return g.code == 0 && trimmed(g.value) == name; }

    // --- Sections ---
    void header();
    void skipSection();
    void sectionClosed() { inSection_ = false; }
    void blocks();
    void entities();
    // One entity whose code-0 group was just read; false at the section's end.
    void entity(QByteArrayView name);

    // --- Entities ---
    void line();
    void lwPolyline();
    void polyline();
    void hatch();
    void solid();
    void circle();
    void arc();
    void text();
    void insert();
    void skipEntity();

    // The id NewGroupId would give, without looking at the whole job for every text.
    int32_t newGroupId() {
        if (!idsTaken_) {
            idsTaken_ = true;
            for (int i = 1; i < CurrentJob->Count(); ++i)
                usedIds_.push_back(CurrentJob->Items(i)->GroupId);
            std::sort(usedIds_.begin(), usedIds_.end());
        }
        for (;;) {
            ++lastId_;
            const auto at = std::lower_bound(usedIds_.begin(), usedIds_.end(), lastId_);
            if (at == usedIds_.end() || *at != lastId_) return lastId_;
        }
    }

    // --- Points ---
    void startObject();
    void finishObject();
    // Inline: arcs and circles add their points by the million.
    [[gnu::always_inline]] void addPoint(double x, double y, uint8_t pen) {
        // What a plate's coordinates cannot hold is left out, never wrapped:
        // beyond these bounds (and NaN) the nearest whole number is past INT32_MAX.
        constexpr double kHeld = 2147483647.5;
        if (!(std::fabs(x) < kHeld) || !(std::fabs(y) < kHeld)) {
            tooFar_ = true;
            return;
        }
        const int32_t ix = core::roundHalfEven(x), iy = core::roundHalfEven(y);
        if (pen) drawn_ = true;
        if (recording_) return recordPoint(ix, iy, pen);
        // The box holds the points drawn and the moves that start them.
        left_ = std::min<int64_t>(left_, ix);
        right_ = std::max<int64_t>(right_, ix);
        top_ = std::min<int64_t>(top_, iy);
        bottom_ = std::max<int64_t>(bottom_, iy);
        object_->AddPoint(ix, iy, pen);
    }
    void recordPoint(int32_t x, int32_t y, uint8_t pen);
    // Room for n more points, so that long arcs do not grow their list step by
    // step. A block gathers the points of all its entities: its room at least
    // doubles, or each arc would copy every point recorded before it.
    void reserve(size_t n) {
        if (recording_) {
            std::vector<BlockPoint>& points = recording_->points;
            if (points.capacity() < points.size() + n)
                points.reserve(
                    std::max(points.size() + n, std::min(2 * points.capacity(), kMostBlockPoints)));
        } else if (object_) {
            object_->Points.reserve(object_->Points.size() + n);
        }
    }
    void circlePoints(double r, double cx, double cy);
    void arcPoints(double cx, double cy, double r, double start, double end);
    void bulgeArc(double bulge, const Pt& from, const Pt& to);
    void vertexRun(const std::vector<Vertex>& vertices, bool closed);
    void createText(const Pt& at, int justify, int32_t rotation, QString text, int32_t height);

    const QByteArray& data_;
    const DxfImportOptions& options_;
    qsizetype pos_ = 0;
    Group pushed_;
    bool havePushed_ = false;
    bool ended_ = false; // a read found no group left
    double offsetX_ = 0.0, offsetY_ = 0.0;

    std::vector<Block> blocks_;
    QHash<QByteArray, size_t> blockIndex_; // the first block of each name
    Block* recording_ = nullptr;
    size_t recordedBefore_ = 0; // the block's points before the entity being read

    bool idsTaken_ = false;
    std::vector<int32_t> usedIds_;
    int32_t lastId_ = 0;

    AngleTables angles_;
    // The parts of the letters made so far, by height and UTF-16 units: drawings
    // repeat a few letters by the thousand, and a part of their own for each
    // took more memory than the letter's object.
    std::unordered_map<uint64_t, core::SharedPart<model::ObjectPart>> letterParts_;
    std::unique_ptr<TQVObject> object_;
    bool drawn_ = false;
    int64_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool tooFar_ = false;
    bool inSection_ = false; // the data ending now ends inside a section
    DxfImportResult result_;
};

bool DxfReader::nextGroup(Group& g, bool displacement) {
    if (havePushed_) {
        havePushed_ = false;
        g = pushed_;
        return true;
    }
    if (!nextPair(g.code, g.value)) {
        // No group is left: the one read before must not stand in for a group
        // read now, or a loop that looks at it (a VERTEX) would never end.
        ended_ = true;
        g = Group();
        return false;
    }
    g.isPoint = false;
    if (g.code >= 20 && g.code <= 28) {
        result_.missingX = true;
        return true;
    }
    if (g.code < 10 || g.code > 18) return true;
    const double x = realNumber(g.value);
    const qsizetype at = pos_;
    int code = 0;
    QByteArrayView value;
    if (nextPair(code, value) && code == g.code + 10) {
        g.isPoint = true;
        g.point = convert(x, realNumber(value), displacement);
    } else {
        // The group after a lone x is read again as a group of its own.
        result_.missingY = true;
        pos_ = at;
    }
    return true;
}

// --- Sections ----------------------------------------------------------------

void DxfReader::header() {
    Group g;
    QByteArrayView variable;
    while (nextGroup(g)) {
        if (isName(g, "ENDSEC")) return sectionClosed();
        if (g.code == 9) {
            variable = trimmed(g.value);
        } else if (g.isPoint && g.code == 10 && variable == "$EXTMIN" && !extentsUnset(g.point)) {
            // The drawing's lower left corner lands on the plate's lower left corner.
            offsetX_ = g.point.x;
            offsetY_ = g.point.y - options_.plateHeight;
            result_.placed = true;
        }
    }
}

void DxfReader::skipSection() {
    Group g;
    while (nextGroup(g))
        if (isName(g, "ENDSEC")) return sectionClosed();
}

void DxfReader::blocks() {
    Group g;
    while (nextGroup(g)) {
        if (g.code != 0) continue;
        const QByteArrayView name = trimmed(g.value);
        if (name == "ENDSEC") return sectionClosed();
        if (name == "BLOCK") {
            // Only blocks named with "A$" are kept to be drawn at their inserts.
            QByteArray blockName;
            while (nextGroup(g) && g.code != 0)
                if (g.code == 2 && blockName.isEmpty()) blockName = trimmed(g.value).toByteArray();
            pushBack(g);
            if (blockName.contains("A$")) {
                blocks_.push_back({blockName, {}});
                // An insert finds the first block of its name.
                if (!blockIndex_.contains(blockName)) blockIndex_.insert(blockName, blocks_.size() - 1);
                recording_ = &blocks_.back();
            }
            continue;
        }
        if (name == "ENDBLK") {
            recording_ = nullptr;
            skipEntity();
            continue;
        }
        if (recording_)
            entity(name);
        else
            skipEntity();
    }
}

void DxfReader::entities() {
    recording_ = nullptr;
    Group g;
    while (nextGroup(g)) {
        if (g.code != 0) continue;
        const QByteArrayView name = trimmed(g.value);
        if (name == "ENDSEC" || name == "EOF") return sectionClosed();
        entity(name);
    }
}

void DxfReader::entity(QByteArrayView name) {
    startObject();
    if (name == "LINE")
        line();
    else if (name == "LWPOLYLINE")
        lwPolyline();
    else if (name == "POLYLINE")
        polyline();
    else if (name == "HATCH")
        hatch();
    else if (name == "SOLID")
        solid();
    else if (name == "CIRCLE")
        circle();
    else if (name == "ARC")
        arc();
    else if (name == "TEXT")
        text();
    else if (name == "INSERT")
        insert();
    else
        skipEntity();
    finishObject();
}

// --- Entities --------------------------------------------------------------------

void DxfReader::skipEntity() {
    Group g;
    while (nextGroup(g))
        if (g.code == 0) {
            pushBack(g);
            return;
        }
}

void DxfReader::line() {
    std::optional<Pt> from, to;
    Group g;
    while (nextGroup(g) && g.code != 0) {
        if (g.isPoint && g.code == 10) from = g.point;
        if (g.isPoint && g.code == 11) to = g.point;
    }
    pushBack(g);
    if (!from || !to) return;
    addPoint(from->x, from->y, 0);
    addPoint(to->x, to->y, 1);
}

void DxfReader::lwPolyline() {
    std::vector<Vertex> vertices;
    bool closed = false;
    Group g;
    while (nextGroup(g) && g.code != 0) {
        if (g.isPoint && g.code == 10)
            vertices.push_back({g.point, 0.0});
        else if (g.code == 42 && !vertices.empty())
            vertices.back().bulge = heldReal(g.value);
        else if (g.code == 70)
            closed = (wholeNumber(g.value).value_or(0) & 1) != 0;
    }
    pushBack(g);
    vertexRun(vertices, closed);
}

void DxfReader::polyline() {
    bool closed = false;
    Group g;
    while (nextGroup(g) && g.code != 0)
        if (g.code == 70) closed = (wholeNumber(g.value).value_or(0) & 1) != 0;
    // Its vertices follow as entities of their own, up to SEQEND; their own flags close nothing.
    std::vector<Vertex> vertices;
    while (g.code == 0 && trimmed(g.value) == "VERTEX") {
        Vertex v;
        bool placed = false;
        while (nextGroup(g) && g.code != 0) {
            if (g.isPoint && g.code == 10) {
                v.p = g.point;
                placed = true;
            } else if (g.code == 42) {
                v.bulge = heldReal(g.value);
            }
        }
        if (placed) vertices.push_back(v);
    }
    if (g.code == 0 && trimmed(g.value) == "SEQEND")
        skipEntity();
    else
        pushBack(g);
    vertexRun(vertices, closed);
}

void DxfReader::hatch() {
    // Boundary paths by their counts, so that the seed points after them are not taken as vertices.
    std::vector<std::vector<Vertex>> paths;
    int pathsLeft = 0, vertexesLeft = 0;
    bool polylinePath = false;
    int edgeType = 0;
    Group g;
    while (nextGroup(g) && g.code != 0) {
        switch (g.code) {
        case 91:
            pathsLeft = std::max(0, wholeNumber(g.value).value_or(0));
            break;
        case 92:
            if (pathsLeft > 0) {
                --pathsLeft;
                paths.emplace_back();
                polylinePath = (wholeNumber(g.value).value_or(0) & 2) != 0;
                vertexesLeft = 0;
            }
            break;
        case 93:
            if (!paths.empty()) vertexesLeft = std::max(0, wholeNumber(g.value).value_or(0));
            break;
        case 72:
            if (!paths.empty() && !polylinePath) edgeType = wholeNumber(g.value).value_or(0);
            break;
        case 42:
            if (!paths.empty() && polylinePath && !paths.back().empty())
                paths.back().back().bulge = heldReal(g.value);
            break;
        case 10:
            // A vertex of a polyline path, or the start of a straight edge.
            if (g.isPoint && vertexesLeft > 0 && (polylinePath || edgeType == 1)) {
                paths.back().push_back({g.point, 0.0});
                --vertexesLeft;
            } else if (g.isPoint && vertexesLeft > 0 && !polylinePath) {
                --vertexesLeft; // edges other than lines are not read
            }
            break;
        default:
            break;
        }
    }
    pushBack(g);
    for (const std::vector<Vertex>& path : paths)
        vertexRun(path, true);
}

void DxfReader::solid() {
    std::optional<Pt> c[4];
    Group g;
    while (nextGroup(g) && g.code != 0)
        if (g.isPoint && g.code >= 10 && g.code <= 13) c[g.code - 10] = g.point;
    pushBack(g);
    if (!c[0] || !c[1] || !c[2]) return;
    if (!c[3]) c[3] = c[2]; // a triangle repeats its third corner
    for (int k : {0, 1, 3, 2, 0})
        addPoint(c[k]->x, c[k]->y, 1);
}

void DxfReader::circle() {
    std::optional<Pt> centre;
    double r = 0.0;
    Group g;
    while (nextGroup(g) && g.code != 0) {
        if (g.isPoint && g.code == 10) centre = g.point;
        if (g.code == 40) r = heldReal(g.value) * options_.factor;
    }
    pushBack(g);
    if (centre) circlePoints(r, centre->x, centre->y);
}

void DxfReader::arc() {
    std::optional<Pt> centre;
    double r = 0.0, start = 0.0, end = 0.0;
    Group g;
    while (nextGroup(g) && g.code != 0) {
        if (g.isPoint && g.code == 10) centre = g.point;
        if (g.code == 40) r = heldReal(g.value) * options_.factor;
        if (g.code == 50) start = heldReal(g.value) * 10.0;
        if (g.code == 51) end = heldReal(g.value) * 10.0;
    }
    pushBack(g);
    if (centre && start != end) arcPoints(centre->x, centre->y, r, start, end);
}

void DxfReader::text() {
    std::optional<Pt> first, second;
    double height = 0.0, angle = 0.0;
    int justify = 0;
    QString content;
    Group g;
    while (nextGroup(g) && g.code != 0) {
        if (g.isPoint && g.code == 10) first = g.point;
        if (g.isPoint && g.code == 11) second = g.point;
        if (g.code == 1) content = textValue(g.value);
        if (g.code == 40) height = heldReal(g.value);
        if (g.code == 50) angle = heldReal(g.value);
        if (g.code == 72) justify = wholeNumber(g.value).value_or(0);
    }
    pushBack(g);
    // A justified text is placed by its alignment point.
    const std::optional<Pt> at = justify != 0 && second ? second : first;
    if (!at || content.isEmpty()) return;
    createText(*at, justify, int32_t(std::trunc(angle * 10.0)), content,
               core::roundHalfEven(std::clamp(height * options_.factor, 0.0, double(INT32_MAX))));
}

void DxfReader::insert() {
    QByteArray name;
    std::optional<Pt> at;
    Group g;
    // The insertion point is a displacement: no offsets.
    while (nextGroup(g, true) && g.code != 0) {
        if (g.code == 2 && name.isEmpty()) name = trimmed(g.value).toByteArray();
        if (g.isPoint && g.code == 10) at = g.point;
    }
    pushBack(g);
    if (!at || !name.contains("A$")) return;
    const auto found = blockIndex_.constFind(name);
    if (found == blockIndex_.cend()) return;
    // A block being recorded may insert itself: its points are copied first.
    const std::vector<BlockPoint> points = blocks_[*found].points;
    for (const BlockPoint& p : points)
        addPoint(double(p.x) + at->x, double(p.y) + at->y, p.pen);
}

// --- Points --------------------------------------------------------------------

void DxfReader::startObject() {
    drawn_ = false;
    left_ = top_ = INT64_MAX;
    right_ = bottom_ = INT64_MIN;
    if (recording_) {
        recordedBefore_ = recording_->points.size();
        return;
    }
    if (!object_) object_ = std::make_unique<TQVObject>();
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, object_.get());
    object_->Kind = qokPolyline;
    object_->Selected = 0;
    // The moves of an entity that drew nothing are not kept for the next one.
    object_->Points.clear();
    object_->ClearPoints();
    object_->GroupId = 0;
}

void DxfReader::finishObject() {
    // An entity that drew nothing leaves no move in its block to widen an insert's box.
    if (recording_ && !drawn_ && recordedBefore_ <= recording_->points.size())
        recording_->points.resize(recordedBefore_);
    if (recording_ || !drawn_ || !object_) return;
    // Points that each fit may still span more than a width can hold: left out.
    if (right_ - left_ > INT32_MAX || bottom_ - top_ > INT32_MAX) {
        tooFar_ = true;
        return;
    }
    TQVObject& o = *object_;
    o.BoxLeft = int32_t(left_);
    o.BoxTop = int32_t(top_);
    o.BoxRight = int32_t(right_);
    o.BoxBottom = int32_t(bottom_);
    o.Width = o.BoxRight - o.BoxLeft;
    o.Height = o.BoxBottom - o.BoxTop;
    o.UpdateAnchor();
    CurrentJob->AddObject(std::move(object_));
    ++result_.objectsAdded;
}

void DxfReader::recordPoint(int32_t x, int32_t y, uint8_t pen) {
    // Blocks that insert each other over and over would grow without end.
    if (recording_->points.size() >= kMostBlockPoints) {
        tooFar_ = true;
        return;
    }
    recording_->points.push_back({x, y, pen});
}

void DxfReader::circlePoints(double r, double cx, double cy) {
    if (!(r > 0.0)) return;
    const int n = int(std::min(std::trunc(r / 15.0 + 10.0), kMostArcPoints));
    const AngleTables::Table& angles = angles_.circle(n);
    reserve(angles.size() + 1);
    addPoint(cx + std::trunc(r), cy, 0);
    for (const AngleTables::CosSin& a : angles)
        addPoint(cx - r * a.c, cy - r * a.s, 1);
}

void DxfReader::arcPoints(double cx, double cy, double r, double start, double end) {
    if (!(r > 0.0)) return;
    start = start * pi / 1800.0;
    end = end * pi / 1800.0;
    if (start > end) end += 2.0 * pi;
    const double sweep = end - start;
    // About one point per plate unit of radius.
    const double step = std::max(sweep / r, sweep / kMostArcPoints);
    const AngleTables::Table& angles = angles_.arc(start, end, step);
    reserve(angles.size());
    uint8_t pen = 0;
    for (const AngleTables::CosSin& a : angles) {
        addPoint(cx + r * a.c, cy - r * a.s, pen);
        pen = 1;
    }
}

void DxfReader::bulgeArc(double bulge, const Pt& from, const Pt& to) {
    // In the drawing's own axes (y up), where a positive bulge turns counter-clockwise.
    const double x1 = from.x, y1 = -from.y, x2 = to.x, y2 = -to.y;
    const double dx = x2 - x1, dy = y2 - y1;
    const double chord = std::hypot(dx, dy);
    if (chord == 0.0 || bulge == 0.0) return;
    const double theta = 4.0 * std::atan(bulge);
    const double radius = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    const double along = (1.0 - bulge * bulge) / (4.0 * bulge);
    const double mx = (x1 + x2) / 2.0 - dy * along, my = (y1 + y2) / 2.0 + dx * along;
    const double a0 = std::atan2(y1 - my, x1 - mx);
    const double direction = theta > 0.0 ? 1.0 : -1.0;
    for (double travelled = 0.0; travelled <= std::fabs(theta); travelled += 0.1) {
        const double a = a0 + direction * travelled;
        addPoint(mx + radius * std::cos(a), -(my + radius * std::sin(a)), 1);
    }
}

void DxfReader::vertexRun(const std::vector<Vertex>& vertices, bool closed) {
    if (vertices.empty()) return;
    // At least a point per vertex: room grown point by point took four lists for a square.
    reserve(vertices.size() + (closed ? 1 : 0));
    addPoint(vertices[0].p.x, vertices[0].p.y, 0);
    const auto segment = [&](const Vertex& from, const Vertex& to) {
        if (from.bulge != 0.0) bulgeArc(from.bulge, from.p, to.p);
        addPoint(to.p.x, to.p.y, 1);
    };
    for (size_t i = 1; i < vertices.size(); ++i)
        segment(vertices[i - 1], vertices[i]);
    if (closed && vertices.size() > 1) segment(vertices.back(), vertices.front());
}

void DxfReader::createText(const Pt& at, int justify, int32_t rotation, QString content, int32_t height) {
    // The first "%%" with three digits stands for the character of that code.
    for (qsizetype i = content.indexOf(QLatin1String("%%")); i >= 0;
         i = content.indexOf(QLatin1String("%%"), i + 1)) {
        const QString digits = content.mid(i + 2, 3);
        const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
        if (digits.size() == 3 && digit(digits[0]) && digit(digits[1]) && digit(digits[2])) {
            const int code = digits.toInt();
            const QChar c = code < 256 ? QChar(core::decode8BitChar(uint8_t(code))) : QChar(char16_t(code));
            content.replace(i, 5, c);
            break;
        }
    }
    const int32_t x = core::roundHalfEven(std::clamp(at.x, double(INT32_MIN), double(INT32_MAX)));
    const int32_t y = core::roundHalfEven(std::clamp(at.y, double(INT32_MIN), double(INT32_MAX)));

    auto made = std::make_unique<TQVObject>();
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, made.get());
    TQVObject& block = *made;
    block.Kind = qokTextBlock;
    block.GroupId = newGroupId();
    block.GroupIndex = 0;
    block.Selected = 0;
    block.FlagSet |= TextFlag | TWHORLIMIT | TWVERLIMIT | TWXCENTER | TWYCENTER;
    block.Part.edit().FixedFrame = 0;
    block.Width = block.Height = 0;
    block.Part.edit().FontHeight = height;
    if (height > 400) {
        block.Part.edit().FontName = options_.largeTextFont;
        block.TrueType = 0;
    }
    switch (justify) {
    case 0:
        block.ReferenceKind = apBottomLeft;
        break;
    case 1:
    case 4:
        block.ReferenceKind = apBottomCenter;
        break;
    case 2:
    case 3:
    case 5:
        block.ReferenceKind = apBottomRight;
        break;
    default:
        break;
    }
    block.BoxLeft = block.BoxRight = x;
    block.BoxTop = block.BoxBottom = y;
    block.Rotation = rotation;
    block.ClearLines();
    block.AddLine(content);
    const int first = CurrentJob->Count();
    const int32_t addedBefore = result_.objectsAdded;
    TQVObject* placed = CurrentJob->AddObject(std::move(made));
    placed->UpdateAnchor();
    placed->UpdateBoxFromAnchor();
    ++result_.objectsAdded;

    int32_t index = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const qsizetype n = content[i].isHighSurrogate() && i + 1 < content.size() ? 2 : 1;
        auto c = std::make_unique<TQVObject>();
        TQVJob::CopyObject(placed, c.get());
        c->Kind = qokCharacter;
        c->Selected = 0;
        c->GroupIndex = ++index;
        c->UserGroup = 0;
        c->Slant = 0;
        c->Rotation = 0;
        // A letter's part is its block's with the letter as its only line: the
        // same for every letter of that height, whichever text it stands in.
        const uint64_t key = uint64_t(uint32_t(height)) << 33 | uint64_t(n - 1) << 32 |
                             uint64_t(content[i].unicode()) << 16 | (n == 2 ? content[i + 1].unicode() : 0u);
        if (const auto found = letterParts_.find(key); found != letterParts_.end()) {
            c->Part = found->second;
        } else {
            c->ClearLines();
            c->AddLine(content.mid(i, n));
            letterParts_.emplace(key, c->Part);
        }
        CurrentJob->AddObject(std::move(c))->ClearPoints();
        ++result_.objectsAdded;
        i += n - 1;
    }
    placed->Width = TextBlockWidth(placed->GroupId);
    placed->Height = placed->Part->FontHeight;
    // A text standing so near the end of the plate's numbers that its box would
    // pass it is left out with its letters.
    if (std::abs(int64_t(placed->ReferenceX)) + std::abs(int64_t(placed->Width)) > INT32_MAX ||
        std::abs(int64_t(placed->ReferenceY)) + std::abs(int64_t(placed->Height)) > INT32_MAX) {
        while (CurrentJob->Count() > first)
            CurrentJob->DeleteObject(CurrentJob->Count() - 1);
        result_.objectsAdded = addedBefore;
        tooFar_ = true;
        return;
    }
    // The insertion point stays where the drawing put it.
    placed->UpdateBoxFromAnchor();
    LayoutTextBlock(placed->GroupId);
}

DxfImportResult DxfReader::run() {
    Group g;
    bool section = false;
    while (nextGroup(g)) {
        if (!isName(g, "SECTION")) {
            if (isName(g, "EOF")) break;
            continue;
        }
        section = true;
        inSection_ = true;
        if (!nextGroup(g)) break;
        const QByteArrayView name = g.code == 2 ? trimmed(g.value) : QByteArrayView();
        if (name == "HEADER")
            header();
        else if (name == "BLOCKS")
            blocks();
        else if (name == "ENTITIES")
            entities();
        else
            skipSection();
    }
    result_.read = section;
    result_.cut = inSection_;
    result_.leftOut = tooFar_;
    return result_;
}

void say(uint32_t id, const QString& detail = {}) {
    QString text = GetLanguageText(id);
    if (!detail.isEmpty()) text += u'\n' + detail;
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

// Moves the objects from index first on so that their outer box starts at the
// plate's top left corner, as a plot file's position fields do; they end unselected.
// True when they moved.
bool placeOnPlate(int first) {
    for (int i = first; i < CurrentJob->Count(); ++i)
        CurrentJob->Items(i)->Selected = 1;
    CurrentSelection->RecalcBoxQuiet();
    const int32_t dx = -CurrentSelection->MinX, dy = -CurrentSelection->MinY;
    if (dx != 0 || dy != 0) CurrentSelection->MoveSelection(dx, dy, false);
    CurrentSelection->DeselectAll();
    return dx != 0 || dy != 0;
}

} // namespace

DxfImportResult ReadDXF(const QByteArray& data, const DxfImportOptions& options) {
    if (!CurrentJob) return {};
    const int first = CurrentJob->Count();
    DxfImportResult result = DxfReader(data, options).run();
    if (result.cut) {
        // Half a drawing is not imported: what the reader made goes again.
        for (int i = CurrentJob->Count() - 1; i >= first; --i)
            CurrentJob->DeleteObject(i);
        result.objectsAdded = 0;
    }
    return result;
}

bool ImportDXF(const QString& fileName) {
    if (!CurrentJob || !CurrentSelection) return false;
    platform::NamedFileError why;
    std::optional<QByteArray> read = platform::readNamedFile(fileName, platform::limits::kDrawing, &why);
    if (!read) {
        const QString reason = language::namedFileReason(why);
        say(9, reason.isEmpty() ? fileName : fileName + u'\n' + reason);
        return false;
    }
    QByteArray data = std::move(*read);

    DxfImportOptions options;
    options.factor = ProgramOptions && ProgramOptions->MSystem == 3 ? 2540.0 : 100.0;
    const TQVObject* plate = CurrentJob->PlateObject();
    options.plateHeight = plate ? plate->Height : 0;
    // What is imported is never grouped with what the user had selected.
    CurrentSelection->DeselectAll();
    const int first = CurrentJob->Count();
    const DxfImportResult result = ReadDXF(data, options);
    // Freed before the outer boxes are drawn: the letters' points, built
    // then, take the room of the file's bytes instead of memory never used.
    data = QByteArray();
    if (!result.read) {
        say(255);
        return false;
    }
    if (result.cut) {
        say(kTextDamaged, fileName);
        return false;
    }
    if (result.missingY) say(253);
    if (result.missingX) say(254);
    if (result.leftOut)
        platform::prompts().message(GetLanguageText(kTextLeftOut).arg(fileName), GetLanguageText(51),
                                    platform::PromptIcon::Warning, platform::PromptButtons::Ok);
    if (result.objectsAdded > 0) {
        if (Engrave) Engrave->DrawJobOnCanvas(nullptr); // every object's outer box
        if (!result.placed && placeOnPlate(first) && Engrave) Engrave->DrawJobOnCanvas(nullptr);
    }
    return true;
}

} // namespace import
