#include "model/QVJob.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "core/CodePage.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/WrittenPicture.h"
#include "model/IdTable.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"

namespace {

QString languageText(uint32_t id, const char* germanDefault) {
    QString text = GetLanguageText(id);
    return text.isEmpty() ? QString::fromUtf8(germanDefault) : text;
}

// The material line of a job that names none.
QString noMaterialChosenText() {
    return languageText(56456, "Kein Material gew\u00E4hlt");
}

} // namespace

QStringList model::standardJobInformation(bool full) {
    const QString none = languageText(169, "keine Angaben");
    QStringList lines{none,
                      QLocale().toString(QDate::currentDate(), QLocale::ShortFormat),
                      languageText(170, "Normal"),
                      languageText(171, "0,- \u20AC"),
                      none,
                      noMaterialChosenText()};
    if (full) lines << QString() << QString() << QStringLiteral(" ---------- ");
    return lines;
}

// Per group id the text blocks and the other objects carrying it, each in job
// order. The others come in runs (a text's letters one after another), filed
// as runs of job indices and listed only when asked for; the runs hold while
// objects come and go at the end only.
struct TQVJob::GroupIndex {
    struct Range {
        size_t begin, end; // job indices, end excluded
    };
    // A list whose first item is held in place: most ids have one block and
    // one run of letters, which then are read without a look elsewhere.
    template <typename T> class FirstHeld {
      public:
        bool empty() const { return n_ == 0; }
        size_t size() const { return n_; }
        const T& front() const { return first_; }
        T& back() { return n_ == 1 ? first_ : more_.back(); }
        const T& operator[](size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
        void push_back(const T& v) {
            if (n_++ == 0)
                first_ = v;
            else
                more_.push_back(v);
        }
        void pop_back() {
            if (--n_ != 0) more_.pop_back();
        }
        void clear() {
            n_ = 0;
            more_.clear();
        }

      private:
        T first_{};
        size_t n_ = 0;
        std::vector<T> more_; // items 1 ..
    };
    struct Lists {
        bool membersListed = true;
        FirstHeld<TQVObject*> blocks;
        FirstHeld<Range> memberRuns;
        std::vector<TQVObject*> members; // listed from the runs when asked
        bool empty() const { return blocks.empty() && memberRuns.empty(); }
        void clear() {
            blocks.clear();
            memberRuns.clear();
            members.clear();
            membersListed = true;
        }
    };
    model::IdTable<Lists> byId;
    // What was filed, in job order: a block alone or a run of others of one id.
    struct Filed {
        int32_t id;
        bool block;
        Range at;
    };
    std::vector<Filed> log;
    // Objects 0 .. filed - 1 are in the lists; those added since are filed at
    // the next lookup, with the ids and kinds they were given meanwhile.
    size_t filed = 0;
    Lists* lastLists = nullptr; // the table's lists stay where they are until their id leaves
    int32_t lastId = 0;
    // Block lookups' answers (null for none) by id, a few at hand next to the
    // index's own fields: the table's slot, lists and block list of an id are
    // three loads apart, each likely out of the cache again when the drawing
    // or the writer asks. Filing an id's first block gives its answer at once;
    // an answer stands until a block of its id leaves.
    struct Known {
        int32_t id = 0;
        bool valid = false;
        TQVObject* block = nullptr;
    };
    static constexpr size_t kKnown = 16;
    std::array<Known, kKnown> known{};
    Known& knownOf(int32_t id) { return known[uint32_t(id) % kKnown]; }
    const Known* answerOf(int32_t id) const {
        const Known& k = known[uint32_t(id) % kKnown];
        return k.valid && k.id == id ? &k : nullptr;
    }
    void forget(int32_t id) {
        Known& k = knownOf(id);
        if (k.id == id) k.valid = false;
    }

    // Letters come in runs of one id: the lists of the last id are at hand.
    Lists& listsOf(int32_t id) {
        if (lastLists && lastId == id) [[likely]]
            return *lastLists;
        return newListsOf(id);
    }
    Lists& newListsOf(int32_t id) {
        lastLists = &byId.get(id);
        lastId = id;
        return *lastLists;
    }
    Lists* findLists(int32_t id) {
        if (lastLists && lastId == id) return lastLists;
        return byId.find(id);
    }
    // Files the objects from job index filed on; the object at index 0 (the
    // plate) counts among the blocks only, as the scans have it.
    void addFrom(const std::vector<std::unique_ptr<TQVObject>>& objects) {
        const size_t n = objects.size();
        size_t i = filed;
        if (i == 0 && n > 0) {
            if (objects[0]->Kind == qokTextBlock) addBlock(objects[0].get(), 0);
            i = 1;
        }
        while (i < n) {
            TQVObject* o = objects[i].get();
            const int32_t id = o->GroupId;
            if (o->Kind == qokTextBlock) {
                addBlock(o, i++);
                continue;
            }
            size_t end = i + 1;
            while (end < n && objects[end]->Kind != qokTextBlock && objects[end]->GroupId == id)
                ++end;
            addRun(id, i, end);
            i = end;
        }
        filed = n;
    }
    void addBlock(TQVObject* o, size_t i) {
        const int32_t id = o->GroupId;
        Lists& lists = listsOf(id);
        // Filed in job order: the first block filed is the answer.
        if (lists.blocks.empty()) knownOf(id) = {id, true, o};
        lists.blocks.push_back(o);
        note(id, true, i, i + 1);
    }
    void addRun(int32_t id, size_t begin, size_t end) {
        Lists& lists = listsOf(id);
        lists.membersListed = false;
        if (!log.empty()) {
            Filed& last = log.back();
            if (!last.block && last.id == id && last.at.end == begin) {
                // Goes on the id's last run.
                last.at.end = end;
                lists.memberRuns.back().end = end;
                return;
            }
        }
        lists.memberRuns.push_back({begin, end});
        note(id, false, begin, end);
    }
    // Written in place: a whole entry read back from the stack would wait for its parts.
    void note(int32_t id, bool block, size_t begin, size_t end) {
        Filed& f = log.emplace_back();
        f.id = id;
        f.block = block;
        f.at = {begin, end};
    }
    // Takes out what was filed from job index tail on, run by run; false when
    // the lists do not hold what the log says (then nothing is to be trusted).
    bool truncate(size_t tail) {
        // A block and the run of its letters come one after the other: their id is found once.
        Lists* lists = nullptr;
        int32_t listsId = 0;
        while (!log.empty() && log.back().at.end > tail) {
            Filed& last = log.back();
            if (!lists || listsId != last.id) {
                lists = findLists(last.id);
                listsId = last.id;
            }
            if (!lists) return false;
            if (last.block) {
                if (lists->blocks.empty()) return false;
                lists->blocks.pop_back();
                forget(last.id);
            } else {
                if (lists->memberRuns.empty() || lists->memberRuns.back().end != last.at.end) return false;
                lists->membersListed = false;
                if (last.at.begin < tail) {
                    lists->memberRuns.back().end = tail;
                    last.at.end = tail;
                    break;
                }
                lists->memberRuns.pop_back();
            }
            log.pop_back();
            if (lists->empty()) {
                // The id leaves the table; its lists stay as room.
                if (lastLists == lists) lastLists = nullptr;
                byId.erase(listsId);
                lists = nullptr;
            }
        }
        filed = std::min(filed, tail);
        return true;
    }
    // Files nothing, keeping the nodes' room.
    void clear() {
        byId.clear();
        log.clear();
        filed = 0;
        lastLists = nullptr;
        for (Known& k : known)
            k.valid = false;
    }
};

TQVJob::TQVJob() = default;

TQVJob::~TQVJob() {
    groupIndex_.reset();
    // Last first, as the objects were made.
    while (!objects_.empty())
        objects_.pop_back();
}

TQVJob::GroupIndex& TQVJob::groupIndex() const {
    if (groupIndex_ && groupIndex_->filed == objects_.size()) [[likely]]
        return *groupIndex_;
    if (!groupIndex_) groupIndex_ = std::make_unique<GroupIndex>();
    GroupIndex& index = *groupIndex_;
    if (index.filed < objects_.size()) index.addFrom(objects_);
    return index;
}

void TQVJob::GroupKeysChanged() const {
    if (groupIndex_) groupIndex_->clear();
}

void TQVJob::FileGroupRun(int from, int32_t groupId) const {
    if (!groupIndex_ || from < 1 || groupIndex_->filed != size_t(from) || size_t(from) >= objects_.size()) return;
    groupIndex_->addRun(groupId, size_t(from), objects_.size());
    groupIndex_->filed = objects_.size();
}

TQVObject* TQVJob::GroupBlock(int32_t groupId) const {
    // Asked for every letter drawn or written: the answers at hand serve most.
    const GroupIndex* index = groupIndex_.get();
    if (index && index->filed == objects_.size())
        if (const GroupIndex::Known* k = index->answerOf(groupId)) {
            TQVObject* o = k->block;
            if (!o || (o->Kind == qokTextBlock && o->GroupId == groupId)) return o;
        }
    return lookUpGroupBlock(groupId);
}

TQVObject* TQVJob::lookUpGroupBlock(int32_t groupId) const {
    GroupIndex& index = groupIndex();
    TQVObject* o = nullptr;
    if (const GroupIndex::Known* k = index.answerOf(groupId)) {
        o = k->block;
    } else {
        const GroupIndex::Lists* lists = index.findLists(groupId);
        o = lists && !lists->blocks.empty() ? lists->blocks.front() : nullptr;
        index.knownOf(groupId) = {groupId, true, o};
    }
    if (!o || (o->Kind == qokTextBlock && o->GroupId == groupId)) return o;
    // Changed without notice: look again from scratch.
    GroupKeysChanged();
    return lookUpGroupBlock(groupId);
}

const std::vector<TQVObject*>& TQVJob::GroupMembers(int32_t groupId) const {
    static const std::vector<TQVObject*> none;
    GroupIndex& index = groupIndex();
    GroupIndex::Lists* lists = index.findLists(groupId);
    if (!lists) return none;
    if (!lists->membersListed) {
        lists->members.clear();
        for (size_t r = 0; r < lists->memberRuns.size(); ++r)
            for (size_t i = lists->memberRuns[r].begin; i < lists->memberRuns[r].end; ++i)
                lists->members.push_back(objects_[i].get());
        lists->membersListed = true;
    }
    for (const TQVObject* o : lists->members)
        if (o->GroupId != groupId || o->Kind == qokTextBlock) {
            GroupKeysChanged(); // changed without notice
            return GroupMembers(groupId);
        }
    return lists->members;
}

bool TQVJob::CarriesGroupAlone(const TQVObject& block) const {
    const int32_t id = block.GroupId;
    // The index as it stands answers at once when it holds block alone under the id.
    const GroupIndex::Lists* lists = groupIndex().findLists(id);
    if (lists && lists->blocks.size() == 1 && lists->blocks.front() == &block && lists->memberRuns.empty() &&
        block.Kind == qokTextBlock)
        return true;
    return GroupBlock(id) == &block && GroupMembers(id).empty();
}

void TQVJob::throwBadIndex() {
    throw std::out_of_range("object index out of range");
}

int TQVJob::IndexOf(const TQVObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (objects_[static_cast<size_t>(i)].get() == object) return i;
    return -1;
}

TQVObject* TQVJob::InsertObject(int index, std::unique_ptr<TQVObject> object) {
    if (index < 1 || index > Count()) throw std::out_of_range("insert index out of range");
    TQVObject* o = object.get();
    objects_.insert(objects_.begin() + index, std::move(object));
    if (groupIndex_ && size_t(index) < groupIndex_->filed)
        GroupKeysChanged(); // job order within the lists would no longer hold
    return o;
}

void TQVJob::Swap(TQVJob& other) {
    std::swap(static_cast<model::JobFields&>(*this), static_cast<model::JobFields&>(other));
    objects_.swap(other.objects_);
    GroupKeysChanged();
    other.GroupKeysChanged();
}

void TQVJob::DeleteObject(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range("object index out of range");
    if (groupIndex_ && size_t(index) < groupIndex_->filed) {
        // The last one filed leaves as it came; any other moves the job
        // indices the runs are filed by.
        if (index == 0 || size_t(index) + 1 != groupIndex_->filed || !groupIndex_->truncate(size_t(index)))
            GroupKeysChanged();
    }
    objects_.erase(objects_.begin() + index);
}

void TQVJob::DeleteGeneratedCopies() {
    removeGeneratedCopies(nullptr);
}

void TQVJob::TakeGeneratedCopies(std::vector<std::unique_ptr<TQVObject>>& into) {
    removeGeneratedCopies(&into);
}

void TQVJob::removeGeneratedCopies(std::vector<std::unique_ptr<TQVObject>>* into) {
    const size_t n = objects_.size();
    if (n <= 1) return;
    size_t tail = n; // copies at the end: tail .. n - 1
    while (tail > 1 && objects_[tail - 1]->GeneratedCopy)
        --tail;
    const bool tailOnly = std::none_of(objects_.begin() + 1, objects_.begin() + ptrdiff_t(tail),
                                       [](const std::unique_ptr<TQVObject>& o) { return o->GeneratedCopy != 0; });
    if (!tailOnly) {
        size_t kept = n;
        for (size_t i = n; i-- > 1;)
            if (objects_[i]->GeneratedCopy) {
                if (into)
                    into->push_back(std::move(objects_[i]));
                else
                    objects_[i].reset();
                kept = i;
            }
        objects_.erase(std::remove(objects_.begin() + 1, objects_.end(), nullptr), objects_.end());
        if (kept != n) GroupKeysChanged();
        return;
    }
    if (tail == n) return;
    // The copies filed are the last of their lists: they leave the index run by run.
    if (groupIndex_ && groupIndex_->filed > tail && !groupIndex_->truncate(tail)) GroupKeysChanged();
    if (into) {
        into->insert(into->end(), std::make_move_iterator(objects_.rbegin()),
                     std::make_move_iterator(objects_.rbegin() + ptrdiff_t(n - tail)));
    } else {
        for (size_t i = n; i-- > tail;)
            objects_[i].reset();
    }
    objects_.resize(tail);
}

void TQVJob::ReorderObjects(const std::vector<int>& order) {
    if (order.size() != objects_.size()) throw std::invalid_argument("object order of the wrong length");
    std::vector<std::unique_ptr<TQVObject>> reordered(objects_.size());
    std::vector<bool> taken(objects_.size(), false);
    for (size_t k = 0; k < order.size(); ++k) {
        const int from = order[k];
        if (from < 0 || from >= Count() || taken[size_t(from)])
            throw std::invalid_argument("not an object order");
        taken[size_t(from)] = true;
    }
    for (size_t k = 0; k < order.size(); ++k)
        reordered[k] = std::move(objects_[size_t(order[k])]);
    objects_ = std::move(reordered);
    GroupKeysChanged();
}

void TQVJob::Clear() {
    for (int i = Count() - 1; i >= 1; --i)
        DeleteObject(i);
    FileName.clear();
    UndoStepHeld = false;
    JobInformation = StandardJobInformation(false);
    model::forgetWrittenPictures(*this);
}

namespace {

// The fields a copy keeps of its own target.
struct OwnFields {
    int32_t workLineCount, layoutColumn, layoutRow;
    double layoutFactor;
    int32_t marginSumX, marginSumY;
    uint8_t engraveBorder, borderType, driverObject, outputPage;
    int32_t outerLeft, outerRight, outerTop, outerBottom;
    uint8_t pictureChanged;
    double spacingReserve;
    uint8_t generatedCopy;
    int32_t fillMark;
    uint8_t temporary, zintWorkByte, borderToolCorrection;

    explicit OwnFields(const TQVObject& t)
        : workLineCount(t.WorkLineCount), layoutColumn(t.LayoutColumn), layoutRow(t.LayoutRow),
          layoutFactor(t.LayoutFactor), marginSumX(t.MarginSumX), marginSumY(t.MarginSumY),
          engraveBorder(t.EngraveBorder), borderType(t.BorderType), driverObject(t.DriverObject),
          outputPage(t.OutputPage), outerLeft(t.OuterLeft), outerRight(t.OuterRight), outerTop(t.OuterTop),
          outerBottom(t.OuterBottom), pictureChanged(t.PictureChanged), spacingReserve(t.SpacingReserve),
          generatedCopy(t.GeneratedCopy), fillMark(t.FillMark), temporary(t.Temporary),
          zintWorkByte(std::as_const(t.Zint)->WorkByte), borderToolCorrection(t.BorderToolCorrection) {}

    void restore(TQVObject& t) const {
        t.WorkLineCount = workLineCount;
        t.LayoutColumn = layoutColumn;
        t.LayoutRow = layoutRow;
        t.LayoutFactor = layoutFactor;
        t.MarginSumX = marginSumX;
        t.MarginSumY = marginSumY;
        t.EngraveBorder = engraveBorder;
        t.BorderType = borderType;
        t.DriverObject = driverObject;
        t.OutputPage = outputPage;
        t.OuterLeft = outerLeft;
        t.OuterRight = outerRight;
        t.OuterTop = outerTop;
        t.OuterBottom = outerBottom;
        t.PictureChanged = pictureChanged;
        t.SpacingReserve = spacingReserve;
        t.GeneratedCopy = generatedCopy;
        t.FillMark = fillMark;
        t.Temporary = temporary;
        // Written only when it differs, so that the copy keeps sharing the settings.
        if (t.Zint->WorkByte != zintWorkByte) t.Zint.edit().WorkByte = zintWorkByte;
        t.BorderToolCorrection = borderToolCorrection;
    }
};

} // namespace

void TQVJob::CopyObject(const TQVObject* source, TQVObject* target) {
    if (!source || !target || source == target) return;
    const TQVObject& s = *source;
    TQVObject& t = *target;

    // Everything else follows the source; these stay the target's own.
    const OwnFields own(t);
    TGroupHistory history = std::move(t.GroupHistory);
    std::vector<TPolyPoint> points = std::move(t.Points);

    t = s;

    own.restore(t);
    t.GroupHistory = std::move(history);
    // Points are appended to whatever the target already holds.
    points.insert(points.end(), s.Points.begin(), s.Points.end());
    t.Points = std::move(points);
}

namespace {

const OwnFields& freshOwnFields() {
    static const OwnFields fresh{TQVObject()};
    return fresh;
}

} // namespace

std::unique_ptr<TQVObject> TQVJob::CopyOf(const TQVObject& source) {
    auto t = std::make_unique<TQVObject>(source);
    freshOwnFields().restore(*t);
    t->GroupHistory = {}; // a new object belongs to no group before, and holds no room for one
    return t;
}

std::unique_ptr<TQVObject> TQVJob::CopyOf(const TQVObject& source, std::unique_ptr<TQVObject> unused) {
    if (!unused || unused.get() == &source) return CopyOf(source);
    CopyOver(source, *unused);
    return unused;
}

void TQVJob::CopyOver(const TQVObject& source, TQVObject& target) {
    target = source;
    freshOwnFields().restore(target);
    target.GroupHistory = {};
}

void TQVJob::SetPlateOutputFlag(uint8_t flag) {
    if (TQVObject* plate = PlateObject()) plate->EngravingParameters.edit().MatrixFlag = flag;
}

int32_t TQVJob::NewGroupId() const {
    // The n - 1 objects after the plate carry at most n - 1 of the ids 1..n, so
    // the answer lies among those and only they need marking (no sort).
    const size_t n = objects_.size();
    std::vector<bool> used(n + 1, false);
    for (size_t i = 1; i < n; ++i) {
        const int32_t id = objects_[i]->GroupId;
        if (id >= 1 && size_t(id) <= n) used[size_t(id)] = true;
    }
    size_t id = 1;
    while (id <= n && used[id])
        ++id;
    return int32_t(id);
}

int32_t TQVJob::MaxGroupId() const {
    int32_t m = 0;
    for (int i = 1; i < Count(); ++i)
        m = std::max(m, objects_[static_cast<size_t>(i)]->GroupId);
    return m;
}

int TQVJob::TextBlockCount() const {
    int n = 0;
    for (int i = 1; i < Count(); ++i)
        if (objects_[static_cast<size_t>(i)]->Kind == qokTextBlock) ++n;
    return n;
}

void TQVJob::MoveGroup(int32_t groupId, int32_t dx, int32_t dy) {
    std::vector<int32_t> visited;
    moveGroup(groupId, dx, dy, visited);
}

void TQVJob::moveGroup(int32_t groupId, int32_t dx, int32_t dy, std::vector<int32_t>& visited) {
    // A damaged history may lead back to a group already moved.
    if (std::find(visited.begin(), visited.end(), groupId) != visited.end()) return;
    visited.push_back(groupId);
    for (int i = 1; i < Count(); ++i) {
        TQVObject& o = *objects_[static_cast<size_t>(i)];
        if (o.GroupId != groupId) continue;
        o.OuterLeft += dx;
        o.OuterRight += dx;
        o.OuterTop += dy;
        o.OuterBottom += dy;
        o.BoxLeft += dx;
        o.BoxRight += dx;
        o.BoxTop += dy;
        o.BoxBottom += dy;
        if (o.Kind == qokPolyline || o.Kind == qokDrillPoint) {
            for (TPolyPoint& p : o.Points) {
                p.X += dx;
                p.Y += dy;
            }
        } else {
            o.ClearPoints();
        }
        if (o.Kind == qokCharacter && !o.GroupHistory.empty() && o.GroupHistory.front().GroupIndex == 1)
            moveGroup(o.GroupHistory.front().GroupId, dx, dy, visited);
    }
}

void TQVJob::ClearAllPoints() {
    for (auto o = objects_.begin() + (objects_.empty() ? 0 : 1); o != objects_.end(); ++o)
        (*o)->ClearPoints();
}

bool TQVJob::SaveTexts() const {
    QStringList lines;
    for (const auto& o : objects_)
        if (o->Kind == qokTextBlock && (o->FlagSet & TextFlag)) lines << o->Part->Lines;

    bool fits = true;
    for (const QString& line : lines)
        if (core::fromCp1252(core::toCp1252(line)) != line) fits = false;

    QByteArray bytes;
    if (!fits) bytes = QByteArray("\xEF\xBB\xBF", 3);
    for (const QString& line : lines) {
        bytes += fits ? core::toCp1252(line) : line.toUtf8();
        bytes += "\r\n";
    }
    const QString path = platform::nativePath(FileName);
    const platform::FileWriteResult written = platform::writeFileDurably(path, bytes);
    // Said as every other save says it: the file and the writer's reason.
    if (!written)
        platform::prompts().message(language::saveFailedMessage(path, written), GetLanguageText(51),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
    return bool(written);
}

// --- TInternalClipboard ---

TQVObject* TInternalClipboard::Items(int i) const {
    if (i < 0 || i >= Count()) throw std::out_of_range("clipboard index out of range");
    return objects_[static_cast<size_t>(i)].get();
}

TQVObject* TInternalClipboard::Add(std::unique_ptr<TQVObject> object) {
    TQVObject* o = object.get();
    objects_.push_back(std::move(object));
    return o;
}

void TInternalClipboard::Clear() {
    while (!objects_.empty())
        objects_.pop_back();
}
