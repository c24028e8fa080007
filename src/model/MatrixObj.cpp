#include "model/MatrixObj.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Rounding.h"
#include "core/SharedPart.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"

namespace {

constexpr int32_t kVariablePlateCount = 1000000;
constexpr int kProgressCaptionText = 261;

// Protocols 5 (BXF2), 6 (TESSORUSB) and 7 (GCODE) write the copies of a page
// themselves; the others are written plate by plate.
bool driverWritesCopies(uint8_t protocol) {
    return protocol == 5 || protocol == 6 || protocol == 7;
}

// An entry of a page-offset list; anything but a whole number counts 0.
int32_t offsetEntry(const QStringList& list, int64_t k) {
    const int64_t n = list.size();
    const QString& text = list.at(qsizetype(((k % n) + n) % n));
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

void shiftBox(TQVObject& o, int32_t dx, int32_t dy) {
    o.BoxLeft += dx;
    o.BoxRight += dx;
    o.BoxTop += dy;
    o.BoxBottom += dy;
}

// The fields of a plate copy that follow its place. The points of a copied
// text are the source's (the renderer builds its own), and a reference point
// that no anchor kind derives from the box stays where the source had it.
// The move is taken modulo 2^32, as the fields keep their low 32 bits. Those
// of from moved into o (which may be from). Inlined: it runs for every letter
// of every plate.
__attribute__((always_inline)) inline void placeMoved(TQVObject& o, const TQVObject& from, uint32_t dx, uint32_t dy,
                                                      bool moveReference) {
    const auto moved = [](int32_t v, uint32_t d) { return int32_t(uint32_t(v) + d); };
    o.BoxLeft = moved(from.BoxLeft, dx);
    o.BoxRight = moved(from.BoxRight, dx);
    o.BoxTop = moved(from.BoxTop, dy);
    o.BoxBottom = moved(from.BoxBottom, dy);
    o.CircleCenterX = moved(from.CircleCenterX, dx);
    o.CircleCenterY = moved(from.CircleCenterY, dy);
    if (moveReference) {
        o.ReferenceX = moved(from.ReferenceX, dx);
        o.ReferenceY = moved(from.ReferenceY, dy);
    }
}
// Whether o's reference point moves with its box.
inline bool referenceMoves(const TQVObject& o) {
    return o.ReferenceKind >= 1 && o.ReferenceKind <= 9;
}

// Copies kept[0 .. n - 1], carrying groupId and moved, into the objects of
// rooms[n - 1] down to rooms[0]. Apart from the caller, whose many values
// would leave the loop few registers.
[[gnu::noinline]] void copyMoved(const TQVObject* kept, size_t n, std::unique_ptr<TQVObject>* rooms,
                                 int32_t groupId, uint32_t dx, uint32_t dy) {
    for (std::unique_ptr<TQVObject>* room = rooms + n; room != rooms; ++kept) {
        TQVObject& o = **--room;
        o = *kept;
        o.GroupId = groupId;
        placeMoved(o, *kept, dx, dy, referenceMoves(*kept));
    }
}

// Whether o holds the four shared parts of kept, looked at together: they lie
// one after the other, as the size check of TQVObject has it.
inline bool sharesEveryPart(const TQVObject& o, const TQVObject& kept) {
    static_assert(sizeof(o.EngravingParameters) == sizeof(void*) && sizeof(o.Barcode) == sizeof(void*) &&
                  sizeof(o.Zint) == sizeof(void*) && sizeof(o.Part) == sizeof(void*));
    const char* const a = reinterpret_cast<const char*>(&o.EngravingParameters);
    const char* const b = reinterpret_cast<const char*>(&kept.EngravingParameters);
    if (reinterpret_cast<const char*>(&o.Part) != a + 3 * sizeof(void*)) return false; // folded away
#if defined(__SSE2__)
    const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16)));
    return _mm_movemask_epi8(_mm_and_si128(low, high)) == 0xFFFF;
#else
    return std::memcmp(a, b, 4 * sizeof(void*)) == 0;
#endif
}

// Completes o, holding the plain fields of kept, as copyMoved would, for
// letters that hold no points and no group history and whose reference points
// all move (moveReference) or all stay: what the assignment would look at first
// is known. sharesParts: sharesEveryPart(o, kept).
template <bool moveReference>
[[gnu::always_inline]] inline void finishBareLetter(TQVObject& o, const TQVObject& kept, int32_t groupId,
                                                    uint32_t dx, uint32_t dy, bool sharesParts) {
    o.GroupId = groupId;
    placeMoved(o, kept, dx, dy, moveReference);
    o.Points.clear();
    o.GroupHistory.clear();
    if (sharesParts) [[likely]]
        return;
    if (!o.EngravingParameters.sharesWith(kept.EngravingParameters)) o.EngravingParameters = kept.EngravingParameters;
    if (!o.Barcode.sharesWith(kept.Barcode)) o.Barcode = kept.Barcode;
    if (!o.Zint.sharesWith(kept.Zint)) o.Zint = kept.Zint;
    if (!o.Part.sharesWith(kept.Part)) o.Part = kept.Part;
}

// copyMoved for such letters.
template <bool moveReference>
[[gnu::noinline]] void copyBareMoved(const TQVObject* __restrict kept, size_t n, std::unique_ptr<TQVObject>* rooms,
                                     int32_t groupId, uint32_t dx, uint32_t dy) {
    for (std::unique_ptr<TQVObject>* room = rooms + n; room != rooms; ++kept) {
        TQVObject& o = **--room;
        static_cast<model::ObjectFields&>(o) = *kept;
        finishBareLetter<moveReference>(o, *kept, groupId, dx, dy, sharesEveryPart(o, *kept));
    }
}

// What TQVJob::CopyOf makes of source, in the room of an unused copy where there is one.
std::unique_ptr<TQVObject> copyOf(const TQVObject& source, std::vector<std::unique_ptr<TQVObject>>& unused) {
    if (unused.empty()) return TQVJob::CopyOf(source);
    std::unique_ptr<TQVObject> room = std::move(unused.back());
    unused.pop_back();
    return TQVJob::CopyOf(source, std::move(room));
}

// Whether a plate text stays one line: no line break of the source's splits it.
bool oneLine(const QString& text, const TQVObject& source) {
    const QString& separator = source.Part->LineBreakString;
    // Most plate texts are one line: a one-letter separator is looked for as a letter.
    if (separator.size() == 1) return !source.Part->UseLineBreak || !text.contains(separator.front());
    return !source.Part->UseLineBreak || separator.isEmpty() || !text.contains(separator);
}

// The lines of a plate text: split at the source's line break where it uses one.
QStringList plateLines(QString rest, const TQVObject& source) {
    QStringList lines;
    if (oneLine(rest, source)) {
        lines.append(rest);
        return lines;
    }
    const QString& separator = source.Part->LineBreakString;
    for (qsizetype at = rest.indexOf(separator); at >= 0; at = rest.indexOf(separator)) {
        lines.append(rest.left(at));
        rest = rest.mid(at + separator.size());
    }
    lines.append(rest);
    return lines;
}

// Whether a and b hold the same text: a copy shares the buffer until either is written.
bool sameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The first place from j on where a and b, both of size code units, differ;
// size where none does. Four code units are compared at a time.
qsizetype firstDifference(const char16_t* a, const char16_t* b, qsizetype j, qsizetype size) {
    for (; j + 4 <= size; j += 4) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a + j, sizeof x);
        std::memcpy(&y, b + j, sizeof y);
        if (x != y) break;
    }
    while (j < size && a[j] == b[j])
        ++j;
    return j;
}

// The code a letter (one code point) is measured with.
uint16_t measuredCode(const QString& letter) {
    const std::vector<char32_t> points = model::letters(letter);
    return points.empty() ? 0 : model::letterCode(points.front());
}

// Parts of the line separated by the divider, the most over the lines.
int mostParts(const QStringList& lines, const QString& divider) {
    int most = 0;
    for (const QString& line : lines)
        most = std::max(most, divider.isEmpty() ? 1 : int(line.count(divider)) + 1);
    return most;
}

// The global counters and the expansion are the text table's: it hands them in.
void beginPlateCounters() {
    if (const auto& begin = model::upperRoomHooks().beginPlateCounters) begin();
}

bool plateCountersStopped() {
    const auto& stopped = model::upperRoomHooks().plateCountersStopped;
    return stopped && stopped();
}

QString expandTextVariables(QString& text, int32_t n) {
    const auto& expand = model::upperRoomHooks().expandTextVariables;
    return expand ? expand(text, n) : text;
}

bool tokenFreeTextStays() {
    const auto& stays = model::upperRoomHooks().tokenFreeTextStays;
    return stays && stays();
}

// What the expansions of a page report is shown once, after the page is built.
class MessagesAfterBuild {
  public:
    MessagesAfterBuild() { collector_.emplace(); }
    ~MessagesAfterBuild() {
        std::vector<platform::MessageCollector::Message> found = collector_->take();
        collector_.reset();
        platform::showMessages(found);
    }

  private:
    std::optional<platform::MessageCollector> collector_;
};

// Puts the saved layout flag and margins back on every way out of a build.
class BuildRestore {
  public:
    BuildRestore(TMatrixObj& matrix, TQVJob& job)
        : matrix_(matrix), job_(job), layoutFlag_(job.LayoutFlag), marginLeft_(matrix.MarginLeft),
          marginTop_(matrix.MarginTop) {}
    ~BuildRestore() {
        matrix_.MarginLeft = marginLeft_;
        matrix_.MarginTop = marginTop_;
        job_.LayoutFlag = layoutFlag_;
    }
    BuildRestore(const BuildRestore&) = delete;
    BuildRestore& operator=(const BuildRestore&) = delete;

  private:
    TMatrixObj& matrix_;
    TQVJob& job_;
    uint8_t layoutFlag_;
    int32_t marginLeft_;
    int32_t marginTop_;
};

} // namespace

namespace model {

MatrixOptions MatrixOptions::current() {
    MatrixOptions o;
    o.programFolder = platform::programFolder();
    if (const auto& fill = upperRoomHooks().matrixOptions) fill(o);
    return o;
}

} // namespace model

// --- Texts per plate ---

// The running sums of an object's copy counts, read once for all the plates of a page:
// a table of thousands of rows would otherwise read every count again for each plate.
struct TMatrixObj::LineCopySums {
    std::vector<int64_t> sums; // sums[i]: the counts of lines 1 .. i + 1
    bool rising = true;        // no count below 0: the first line reaching n is found by halving
    // The first line last asked about and whether it holds a variable token.
    mutable QString firstLine;
    mutable std::optional<bool> firstLineVariable;
    // Per line, the text it last held when that held no "@#" (null else), a copy
    // of its own: most lines repeat plate after plate and expand to themselves.
    mutable std::vector<QString> tokenFreeLines;

    explicit LineCopySums(const TQVObject& object) {
        sums.reserve(size_t(object.Part->LineCopies.size()));
        int64_t total = 0;
        for (int i = 1; i <= object.Part->LineCopies.size(); ++i) {
            const int32_t copies = object.GetLineCopies(i);
            rising = rising && copies >= 0;
            sums.push_back(total += copies);
        }
    }
    int64_t total() const { return sums.empty() ? 0 : sums.back(); }
    // The first line whose sum reaches n, 0 for none.
    int lineReaching(int64_t n) const {
        if (rising) {
            const auto at = std::lower_bound(sums.begin(), sums.end(), n);
            return at == sums.end() ? 0 : int(at - sums.begin()) + 1;
        }
        for (size_t i = 0; i < sums.size(); ++i)
            if (sums[i] >= n) return int(i) + 1;
        return 0;
    }
};

// A variable text block's copy and its letters as the layout left them for the
// last plate that laid the text out. A later plate of the same text, laid out
// straight, takes them moved to its place: such a layout puts every letter at
// whole units from the block's box, so a move by an even amount (a centred
// anchor rounds to even) moves every result by exactly that amount. A text
// whose lines have as many letters, each as wide in the engraving font as the
// kept one (a counter's digits), is laid out the same but for the letters. Between
// plates a source changes only in its lines (a counter's state) and its points
// (the renderer draws its frame), which the copy takes afresh.
struct TMatrixObj::LaidOutBlock {
    QString text;           // the plate text, before it is split at the line breaks
    int32_t fontHeight = 0; // of the copy before the layout
    uint32_t flags = 0;     // of the copy before the layout
    int32_t dx = 0, dy = 0; // the place of the plate
    // The extent of every moved field, so that no move leaves 32 bits.
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    std::optional<TQVObject> block;
    std::vector<TQVObject> letters;
    // Per kept letter, its advance with the codes plates asked about (its own
    // and a counter's digits, say), each measured once.
    mutable std::vector<std::vector<std::pair<uint16_t, int32_t>>> advances;
    // Per kept letter, its text when that is one code unit outside the surrogates
    // in the engraving font (kNoUnit else), and its advance once measured.
    static constexpr uint32_t kNoUnit = 0x10000;
    std::vector<uint32_t> units;
    bool linesPlain = false; // no kept line holds a surrogate: one letter a code unit
    // No kept letter holds points or a group history, and their reference points
    // all move with the box (1) or all stay (0); -1 else.
    int bareLetters = -1;
    mutable std::vector<std::optional<int32_t>> ownAdvances;
    // Room for the letters that differ, reused plate after plate: views into
    // the plate's lines, or into otherTexts for letters of more than one code unit.
    mutable std::vector<std::pair<size_t, QStringView>> otherLetters;
    mutable QStringList otherTexts;
    // Per kept letter, its shared part holding another text: a counter's
    // digits come back plate after plate, and their copies share one part each.
    struct OtherPart {
        char16_t first; // of text, at hand without a look into the text
        QString text;
        core::SharedPart<model::ObjectPart> part;
    };
    mutable std::vector<std::vector<OtherPart>> otherParts;
    static constexpr size_t kRememberedPerLetter = 16; // other texts and advances a kept letter keeps

    void widen(const TQVObject& o) {
        const auto take = [this](int64_t x, int64_t y) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        };
        take(o.BoxLeft, o.BoxTop);
        take(o.BoxRight, o.BoxBottom);
        take(o.CircleCenterX, o.CircleCenterY);
        take(o.ReferenceX, o.ReferenceY);
    }

    // Keeps the block laid out with the letters from job index firstLetter on,
    // when the layout saw exactly these: no other object carried the id.
    void keep(const TQVJob& job, TQVObject& laidOut, int firstLetter, const QString& plateText,
              int32_t heightBefore, uint32_t flagsBefore, int32_t plateX, int32_t plateY) {
        block.reset();
        letters.clear();
        advances.clear();
        otherParts.clear();
        units.clear();
        ownAdvances.clear();
        const int32_t id = laidOut.GroupId;
        if (laidOut.Part->Radius != 0 || laidOut.Part->FontKind == 2 || job.GroupBlock(id) != &laidOut ||
            job.GroupMembers(id).size() != size_t(job.Count() - firstLetter))
            return;
        text = plateText;
        fontHeight = heightBefore;
        flags = flagsBefore;
        dx = plateX;
        dy = plateY;
        left = top = std::numeric_limits<int64_t>::max();
        right = bottom = std::numeric_limits<int64_t>::min();
        widen(laidOut);
        for (int i = firstLetter; i < job.Count(); ++i)
            if (job.Items(i)->Kind == qokTextBlock || job.Items(i)->GroupId != id) return;
        letters.reserve(size_t(job.Count() - firstLetter));
        for (int i = firstLetter; i < job.Count(); ++i) {
            letters.push_back(*job.Items(i));
            widen(letters.back());
        }
        advances.resize(letters.size());
        otherParts.resize(letters.size());
        ownAdvances.resize(letters.size());
        units.reserve(letters.size());
        const auto bare = [](const TQVObject& o) { return o.Points.empty() && o.GroupHistory.empty(); };
        bareLetters = -1;
        if (std::all_of(letters.begin(), letters.end(), bare)) {
            if (std::all_of(letters.begin(), letters.end(), referenceMoves))
                bareLetters = 1;
            else if (std::none_of(letters.begin(), letters.end(), referenceMoves))
                bareLetters = 0;
        }
        for (const TQVObject& letter : letters) {
            const bool unit = letter.TrueType == 0 && letter.LineCount() == 1 &&
                              letter.Part->Lines.front().size() == 1 && !letter.Part->Lines.front()[0].isSurrogate();
            units.push_back(unit ? letter.Part->Lines.front()[0].unicode() : kNoUnit);
        }
        block.emplace(laidOut);
        const auto holdsSurrogate = [](const QString& line) {
            return std::any_of(line.begin(), line.end(), [](QChar c) { return c.isSurrogate(); });
        };
        linesPlain = std::none_of(block->Part->Lines.begin(), block->Part->Lines.end(), holdsSurrogate);
        block->Points = {}; // a taken copy gets the source's points instead
    }

    // Gives the copy and its letters what the layout of plateText at (plateX,
    // plateY) would give, when it can say so; false when it cannot.
    bool take(TQVJob& job, const TQVObject& source, TQVObject& copy, const QString& plateText,
              int32_t heightBefore, uint32_t flagsBefore, int32_t plateX, int32_t plateY,
              UnusedCopies& unused) const {
        if (!block || fontHeight != heightBefore || flags != flagsBefore) return false;
        const int64_t mx = int64_t(plateX) - dx, my = int64_t(plateY) - dy;
        if ((mx & 1) || (my & 1)) return false;
        if (left + mx < std::numeric_limits<int32_t>::min() ||
            right + mx > std::numeric_limits<int32_t>::max() ||
            top + my < std::numeric_limits<int32_t>::min() ||
            bottom + my > std::numeric_limits<int32_t>::max())
            return false;
        const int32_t id = copy.GroupId;
        if (!job.CarriesGroupAlone(copy)) return false;
        const bool sameText = text == plateText;
        QStringList lines;
        otherLetters.clear(); // index into letters, its new text
        otherTexts.clear();
        if (!sameText && !sameWidths(source, plateText, lines)) return false;
        // The part the room held for its last plate's text; once the room lets go of it, it
        // is this copy's own and takes the new text without a new part being made. Moved
        // out and back: each count of its owners is a locked write.
        std::optional<core::SharedPart<model::ObjectPart>> ownPart;
        if (!sameText) ownPart.emplace(std::move(copy.Part));
        copy = *block;
        copy.GroupId = id;
        if (source.Points.empty())
            copy.Points.clear(); // no call, and the room stays
        else
            copy.Points = source.Points;
        if (!sameText) {
            model::ObjectPart& part = ownPart->edit();
            QStringList roomLines = std::move(part.Lines); // written in place when no one else reads it
            part = *block->Part;
            if (lines.isEmpty()) {
                if (roomLines.size() == 1)
                    roomLines.front() = plateText;
                else
                    roomLines = QStringList{plateText};
                lines = std::move(roomLines);
            }
            part.Lines = std::move(lines);
            copy.Part = std::move(*ownPart);
        }
        // Read from the kept block, not from the fields just written into copy,
        // which would wait for those writes.
        placeMoved(copy, *block, uint32_t(mx), uint32_t(my), referenceMoves(*block));
        // The letters are made in the rooms at the back of unused, the last first
        // as one at a time would take them, and join the job at once.
        const size_t n = letters.size();
        if (unused.size() < n) {
            std::vector<std::unique_ptr<TQVObject>> more(n - unused.size());
            for (std::unique_ptr<TQVObject>& o : more)
                o = std::make_unique<TQVObject>();
            unused.insert(unused.begin(), std::make_move_iterator(more.begin()),
                          std::make_move_iterator(more.end()));
        }
        // Letter k is made in rooms[n - 1 - k].
        std::unique_ptr<TQVObject>* const rooms = unused.data() + (unused.size() - n);
        if (bareLetters == 1)
            copyBareMoved<true>(letters.data(), n, rooms, id, uint32_t(mx), uint32_t(my));
        else if (bareLetters == 0)
            copyBareMoved<false>(letters.data(), n, rooms, id, uint32_t(mx), uint32_t(my));
        else
            copyMoved(letters.data(), n, rooms, id, uint32_t(mx), uint32_t(my));
        for (const auto& [k, letter] : otherLetters)
            setLetterText(*rooms[n - 1 - k], k, letter);
        const int firstLetter = job.Count();
        job.AddObjectsFrom(unused, n);
        // The letters kept were members of the block's id, and so are their copies.
        job.FileGroupRun(firstLetter, id);
        return true;
    }

    // Gives ch, a copy of kept letter k, the text letter instead.
    void setLetterText(TQVObject& ch, size_t k, QStringView letter) const {
        std::vector<OtherPart>& parts = otherParts[k];
        for (const OtherPart& other : parts)
            if (other.first == letter.front().unicode() && other.text.size() == letter.size() &&
                (letter.size() == 1 || other.text == letter)) {
                ch.Part = other.part;
                return;
            }
        const QString text = letter.toString();
        ch.Part.edit().Lines = QStringList{text};
        if (parts.size() < kRememberedPerLetter) parts.push_back({letter.front().unicode(), text, ch.Part});
    }

    // The advance of kept letter k, whose text is one code unit.
    int32_t ownAdvance(size_t k) const {
        std::optional<int32_t>& a = ownAdvances[k];
        if (!a) a = advance(k, uint16_t(units[k]));
        return *a;
    }

    // The advance of kept letter k with code in its place.
    int32_t advance(size_t k, uint16_t code) const {
        std::vector<std::pair<uint16_t, int32_t>>& known = advances[k];
        for (const auto& [c, a] : known)
            if (c == code) return a;
        const int32_t a = EngravingCharAdvance(code, letters[k]);
        if (known.size() < kRememberedPerLetter) known.emplace_back(code, a);
        return a;
    }

    // Whether plateText has the kept text's lines and letter counts, and every
    // letter that differs the kept one's advance; its lines (none for a text of
    // one line, which is plateText itself) and those letters (otherLetters).
    bool sameWidths(const TQVObject& source, const QString& plateText, QStringList& lines) const {
        if (block->TrueType != 0) return false;
        size_t k = 0;
        if (oneLine(plateText, source))
            return block->Part->Lines.size() == 1 && sameLine(plateText, block->Part->Lines.front(), k) &&
                   k == letters.size();
        lines = plateLines(plateText, source);
        if (lines.size() != block->Part->Lines.size()) return false;
        for (qsizetype n = 0; n < lines.size(); ++n)
            if (!sameLine(lines[n], block->Part->Lines[n], k)) return false;
        return k == letters.size();
    }

    // Whether line, in the place of the kept line before whose first letter is kept
    // letter k, has as many letters, each as wide; k moves past the line, and the
    // letters that differ join otherLetters.
    bool sameLine(const QString& line, const QString& before, size_t& k) const {
        if (line == before) {
            k += model::letters(line).size();
            return true;
        }
        if (line.size() == before.size()) {
            // One letter a code unit: only the letters that differ are looked at.
            // Where the two agree, the line holds a surrogate only where the kept one does.
            const char16_t* now = QStringView(line).utf16();
            const char16_t* kept = QStringView(before).utf16();
            const size_t firstOther = otherLetters.size();
            const qsizetype size = line.size();
            qsizetype j = 0;
            for (;; ++j) {
                if (linesPlain) j = firstDifference(now, kept, j, size);
                if (j == size) break;
                if (now[j] == kept[j]) {
                    if (!QChar::isSurrogate(now[j])) continue;
                    break;
                }
                if (QChar::isSurrogate(now[j]) || QChar::isSurrogate(kept[j])) break;
                const size_t at = k + size_t(j);
                if (at >= letters.size() || units[at] != kept[j] || advance(at, now[j]) != ownAdvance(at))
                    return false;
                otherLetters.emplace_back(at, QStringView(line).sliced(j, 1));
            }
            if (j == size) {
                k += size_t(j);
                return true;
            }
            // Letters outside the basic plane: the line is compared letter by letter.
            otherLetters.resize(firstOther);
        }
        const QStringList now = model::letterTexts(line);
        if (size_t(now.size()) != model::letters(before).size()) return false;
        otherTexts.append(now); // shares the letters' text, so that the views stay good
        for (const QString& letter : now) {
            if (k >= letters.size()) return false;
            const TQVObject& kept = letters[k];
            if (kept.LineCount() != 1 || kept.Part->Lines.front() != letter) {
                if (kept.TrueType != 0 || kept.LineCount() != 1 ||
                    EngravingCharAdvance(measuredCode(letter), kept) !=
                        EngravingCharAdvance(measuredCode(kept.Part->Lines.front()), kept))
                    return false;
                otherLetters.emplace_back(k, letter);
            }
            ++k;
        }
        return true;
    }
};

int32_t TMatrixObj::TextLinePlateCount(const TQVObject& object) {
    return textLinePlateCount(object, LineCopySums(object));
}

int32_t TMatrixObj::textLinePlateCount(const TQVObject& object, const LineCopySums& sums) {
    if (object.LineCount() > 0) {
        // Asked for every plate: a line seen before is not searched again.
        const QString& first = object.Part->Lines.front();
        if (!sums.firstLineVariable || !sameText(sums.firstLine, first)) {
            sums.firstLine = first;
            sums.firstLineVariable = first.contains(QLatin1String("@#")) && first.contains(QLatin1String("#@"));
        }
        if (*sums.firstLineVariable) return kVariablePlateCount;
    }
    return int32_t(std::clamp<int64_t>(sums.total(), std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

QString TMatrixObj::GetPlateText(TQVObject& object, int32_t n) const {
    if (object.LineCount() == 0) return QString();
    return plateText(object, n, LineCopySums(object));
}

QString TMatrixObj::plateText(TQVObject& object, int32_t n, const LineCopySums& sums) const {
    const int lines = object.LineCount();
    if (lines == 0) return QString();
    int line = sums.total() >= n ? sums.lineReaching(n) : n;
    if (line < 1 || line > lines) line = 1;

    const QString& now = object.Part->Lines[line - 1];
    if (sums.tokenFreeLines.size() != size_t(lines)) sums.tokenFreeLines.assign(size_t(lines), QString());
    QString& tokenFree = sums.tokenFreeLines[size_t(line - 1)];
    if (!now.isNull() && !tokenFree.isNull() && now.size() == tokenFree.size() &&
        std::memcmp(now.constData(), tokenFree.constData(), size_t(now.size()) * sizeof(QChar)) == 0 &&
        tokenFreeTextStays())
        return now;

    QString raw = now;
    const QString stored = raw; // the expansion may write into the job
    QString text = expandTextVariables(raw, n);
    if (!sameText(raw, stored)) {
        object.SetLine(line, raw);
    } else if (!stored.isNull() && sameText(text, stored) && !stored.contains(QLatin1String("@#"))) {
        tokenFree = QString(stored.constData(), stored.size());
    }
    return text;
}

// --- Layouts ---

void TMatrixObj::ApplyPrintLayout() {
    applyLayout(false, 0);
}

void TMatrixObj::ApplyPageOffsets() {
    if (!CurrentJob) return;
    TQVJob& job = *CurrentJob;
    const TSheetLayout& l = job.PrintLayout;
    job.PageOffsetsOn = l.MultiMatrix;
    // Copies: the print-layout dialog edits its own lists.
    job.PageOffsetsX = QStringList(job.PositionListX);
    job.PageOffsetsY = QStringList(job.PositionListY);
    job.ValueN = l.MaterialsAcross;
    job.ValueO = l.MaterialsDown;
}

void TMatrixObj::ApplyModuleLayout() {
    const model::ModulePrintState module = model::matrixHost().modulePrinting();
    applyLayout(true, module.lastRow - module.firstRow);
}

void TMatrixObj::applyLayout(bool module, int32_t modules) {
    if (!CurrentJob) return;
    TQVJob& job = *CurrentJob;
    const TSheetLayout& l = job.PrintLayout;
    const model::MatrixHost& host = model::matrixHost();
    const uint8_t type = l.Orientation;
    job.LayoutType = type;
    if (type == 3 || type == 5) {
        MaterialHeight = l.PageWidth;
        MaterialWidth = l.PageHeight;
        if (!module) {
            Rows = host.labelsAcross();
            Columns = host.labelsDown();
        } else if (type == 3) {
            Rows = 1;
            Columns = modules;
        } else {
            Rows = modules;
            Columns = 1;
        }
        PrintOffsetY = l.PrinterOffsetX;
        PrintOffsetX = l.PrinterOffsetY;
    } else if (type <= 4) {
        MaterialWidth = l.PageWidth;
        MaterialHeight = l.PageHeight;
        Columns = module ? modules : host.labelsAcross();
        Rows = module ? 1 : host.labelsDown();
        PrintOffsetX = l.PrinterOffsetX;
        PrintOffsetY = l.PrinterOffsetY;
    }
    if (type <= 5) {
        GapY = l.RowGap;
        GapX = l.ColumnGap;
        MarginLeft = l.MarginLeft;
        MarginRight = l.MarginRight;
        MarginTop = l.MarginTop;
        MarginBottom = l.MarginBottom;
    }
    ApplyPageOffsets();
    job.Columns = Columns;
    job.Rows = Rows;
    job.PlateCount = PlateCount;
}

// --- Page build ---

TMatrixObj::CopyRoom::CopyRoom() = default;
TMatrixObj::CopyRoom::CopyRoom(const CopyRoom&) {}
TMatrixObj::CopyRoom::~CopyRoom() = default;

void TMatrixObj::RemoveMatrixCopies() {
    if (CurrentJob) CurrentJob->TakeGeneratedCopies(room_.objects);
}

void TMatrixObj::removeCopies(UnusedCopies& unused) {
    if (CurrentJob) CurrentJob->TakeGeneratedCopies(unused);
}

bool TMatrixObj::addPageOffsets(const TQVJob& job) {
    const int64_t perPage = int64_t(LastPlate) - FirstPlate + 1;
    if (perPage <= 0) return false;
    const int64_t k = FirstPlate / perPage;
    bool added = false;
    if (!job.PageOffsetsX.isEmpty()) {
        MarginLeft += offsetEntry(job.PageOffsetsX, k);
        added = true;
    }
    if (!job.PageOffsetsY.isEmpty()) {
        MarginTop += offsetEntry(job.PageOffsetsY, k);
        added = true;
    }
    return added;
}

void TMatrixObj::BuildMatrixPage() {
    if (!CurrentJob || !CurrentJob->PlateObject()) return;
    TQVJob& job = *CurrentJob;
    model::MatrixHost& host = model::matrixHost();
    const model::MatrixOptions options = model::MatrixOptions::current();

    if (const auto& clear = model::upperRoomHooks().clearPlateCounterRequests) clear();
    host.clearStopRequest();
    const MessagesAfterBuild messages;
    const BuildRestore restore(*this, job);
    job.LayoutFlag = 0;
    SourceObjectCount = job.Count();
    const int32_t maxGroupId = job.MaxGroupId();
    const int32_t w = job.PlateObject()->Width;
    const int32_t h = job.PlateObject()->Height;

    const bool machine = host.machineOutputMode();
    if (machine) {
        host.showProgress(GetLanguageText(kProgressCaptionText), FirstPlate, LastPlate, FirstPlate);
        if (job.PageOffsetsOn) addPageOffsets(job);
    }
    // A driver that writes a page's copies itself finds a group by the first
    // copy with its id: the ids of the plates, each written alone, must differ.
    const bool idsApart = int64_t(std::max(maxGroupId, 0)) * (int64_t(std::max(LastPlate, 0)) + 1) <= INT32_MAX;
    const bool plateByPlate =
        machine && (!driverWritesCopies(options.protocol) || (idsApart && host.writesCopiesAsBuilt()));
    const int32_t startLabel = host.startLabel();

    std::vector<std::optional<LineCopySums>> sums(size_t(std::max(SourceObjectCount, 0)));
    std::vector<LaidOutBlock> laidOut(sums.size());
    UnusedCopies& unused = room_.objects;
    int32_t col = 0, row = 0;
    for (int32_t p = FirstPlate; p <= LastPlate; ++p) {
        beginPlateCounters();
        if (machine) host.stepProgress();
        if (p >= startLabel) {
            const int32_t dx = MarginLeft + (w + GapX) * col;
            const int32_t dy = MarginTop + (h + GapY) * row;
            copySources(job, p, dx, dy, maxGroupId, startLabel, options, sums, laidOut, unused);
        }
        if (plateCountersStopped()) {
            // A plate without its global counter number is neither written nor sent.
            if (machine) host.closeProgress();
            return;
        }
        if (plateByPlate) {
            host.drawJob();
            job.ClearAllPoints();
            host.renderAndWriteVectors();
            removeCopies(unused);
        }
        if (host.stopRequested()) {
            // The caller removes what is left; the progress window must not stay open.
            if (machine) host.closeProgress();
            return;
        }
        if (++col == Columns) {
            col = 0;
            ++row;
        }
    }

    if (!machine) {
        host.drawJob();
        if (options.kerning && ScreenFactors)
            host.redrawOnSheet(QRect(ScreenFactors->OffsetX, ScreenFactors->OffsetY,
                                     WorldToScreen(MaterialWidth), WorldToScreen(MaterialHeight)),
                               job.SurfaceColor);
        host.processMessages();
        RemoveMatrixCopies();
    }

    const model::ModulePrintState module = host.modulePrinting();
    if (module.running) addSeparatorLines(job, options);
    addPlateBorders(job, module.running, module.lastModule, options);

    if (!machine) {
        host.drawJob();
        host.processMessages();
        RemoveMatrixCopies();
    } else if (!driverWritesCopies(options.protocol)) {
        host.renderAndWriteVectors();
        RemoveMatrixCopies();
        host.closeProgress();
    }
}

namespace {

// The font height of a plate copy: a vertically condensed text fits its most
// divided line into the source's height. A text without the divider keeps its
// font height: a letter's own height is no font height.
std::optional<int32_t> condensedFontHeight(const TQVObject& source, const model::MatrixOptions& options) {
    if (!options.vertCondensing || source.LineCount() == 0) return std::nullopt;
    const int m = mostParts(source.Part->Lines, options.divString);
    if (m <= 1) return std::nullopt;
    const double lines = source.Part->LineSpacing * (m - 1) + 1.0;
    if (lines == 0.0) return std::nullopt;
    return core::roundHalfEven(source.Height / lines);
}

// Makes copy what TQVJob::CopyOf makes of source, given the plate's id and place.
void placeCopy(TQVObject& copy, const TQVObject& source, int32_t groupId, std::optional<int32_t> fontHeight,
               int32_t dx, int32_t dy) {
    TQVJob::CopyOver(source, copy);
    copy.GeneratedCopy = 1;
    copy.OutputPage = source.OutputPage; // a split plate's copies keep their step
    if (fontHeight) copy.Part.edit().FontHeight = *fontHeight;
    copy.GroupId = groupId;
    shiftBox(copy, dx, dy);
    copy.CircleCenterX += dx;
    copy.CircleCenterY += dy;
    copy.UpdateAnchor();
}

// An object no longer used, else a new one.
std::unique_ptr<TQVObject> room(std::vector<std::unique_ptr<TQVObject>>& unused) {
    if (unused.empty()) return std::make_unique<TQVObject>();
    std::unique_ptr<TQVObject> o = std::move(unused.back());
    unused.pop_back();
    return o;
}

} // namespace

void TMatrixObj::copySources(TQVJob& job, int32_t plate, int32_t dx, int32_t dy, int32_t maxGroupId,
                             int32_t startLabel, const model::MatrixOptions& options,
                             std::vector<std::optional<LineCopySums>>& sums,
                             std::vector<LaidOutBlock>& laidOut, UnusedCopies& unused) {
    for (int i = 1; i < SourceObjectCount && i < job.Count(); ++i) {
        TQVObject& source = *job.Items(i);
        if (source.Part->PictureList) {
            addPictureListCopy(job, source, plate, dx, dy, startLabel, options);
            continue;
        }
        const int32_t groupId = source.GroupId != 0 ? int32_t(source.GroupId + int64_t(maxGroupId) * plate) : 0;
        const std::optional<int32_t> fontHeight = condensedFontHeight(source, options);
        const bool variable = source.Kind == qokTextBlock && (source.FlagSet & VariableTextFlag);
        // A page build changes no copy counts: the source's sums serve every plate of the page.
        std::optional<LineCopySums>& sourceSums = sums[size_t(i)];
        if (variable && !sourceSums) sourceSums.emplace(source);
        const bool expand = variable && textLinePlateCount(source, *sourceSums) >= plate;
        LaidOutBlock& kept = laidOut[size_t(i)];
        if (expand && groupId != 0 && kept.block) {
            // Most plates take the kept layout, which gives the copy every field: it is
            // made from the source only when the layout cannot be taken.
            const QString text = plateText(source, plate, *sourceSums);
            TQVObject& copy = *job.AddObject(room(unused));
            copy.Kind = qokTextBlock; // what the job files it by
            copy.GroupId = groupId;
            const int32_t height = fontHeight.value_or(source.Part->FontHeight);
            if (kept.take(job, source, copy, text, height, source.FlagSet, dx, dy, unused)) continue;
            placeCopy(copy, source, groupId, fontHeight, dx, dy);
            layOutCopy(job, source, copy, text, true, height, source.FlagSet, dx, dy, kept, unused);
            continue;
        }
        TQVObject& copy = *job.AddObject(room(unused));
        placeCopy(copy, source, groupId, fontHeight, dx, dy);
        if (expand) {
            expandVariableCopy(job, source, copy, plate, *sourceSums, dx, dy, kept, unused);
        } else {
            for (int k = 1; k <= source.PointCount() && k <= copy.PointCount(); ++k)
                copy.MovePoint(k, dx, dy, true);
        }
    }
}

void TMatrixObj::expandVariableCopy(TQVJob& job, TQVObject& source, TQVObject& block, int32_t plate,
                                    const LineCopySums& sums, int32_t dx, int32_t dy, LaidOutBlock& laidOut,
                                    UnusedCopies& unused) {
    // The layout finds a block and its letters by group id; a block made without one gets its own,
    // which depends on the job as it stands: such a block is laid out every time.
    const bool ownId = block.GroupId != 0;
    if (!ownId) {
        block.GroupId = job.NewGroupId();
        job.GroupKeysChanged();
    }
    const int32_t heightBefore = block.Part->FontHeight;
    const uint32_t flagsBefore = block.FlagSet;
    const QString text = plateText(source, plate, sums);
    if (ownId && laidOut.take(job, source, block, text, heightBefore, flagsBefore, dx, dy, unused)) return;
    layOutCopy(job, source, block, text, ownId, heightBefore, flagsBefore, dx, dy, laidOut, unused);
}

void TMatrixObj::layOutCopy(TQVJob& job, const TQVObject& source, TQVObject& block, const QString& text,
                            bool ownId, int32_t heightBefore, uint32_t flagsBefore, int32_t dx, int32_t dy,
                            LaidOutBlock& laidOut, UnusedCopies& unused) {
    block.ClearLines();
    for (const QString& line : plateLines(text, source))
        block.AddLine(line);

    const int firstLetter = job.Count();
    int32_t index = 0;
    const QStringList lines = block.Part->Lines;
    for (const QString& line : lines) {
        for (const QString& letter : model::letterTexts(line)) {
            std::unique_ptr<TQVObject> ch = copyOf(block, unused);
            ch->GeneratedCopy = 1;
            ch->ClearLines();
            ch->AddLine(letter);
            ch->Kind = qokCharacter;
            ch->UserGroup = 0;
            ch->GroupIndex = ++index;
            job.AddObject(std::move(ch));
        }
    }
    block.FlagSet = (block.FlagSet & ~VariableTextFlag) | TextFlag;
    LayoutTextBlock(block.GroupId);
    if (ownId) laidOut.keep(job, block, firstLetter, text, heightBefore, flagsBefore, dx, dy);
}
