/*
 * Splits text lines into letters and ties each letter to a character object of the current job
 * through a running group index. Splitting for measuring and splitting for new objects share one
 * length rule, so the numbers given to new objects match those BlockLetters looks up later.
 */
#include "model/TextLetters.h"

#include <memory>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace model {
namespace {

// Length in UTF-16 units of the letter at i.
qsizetype letterLength(const QString& line, qsizetype i) {
    // A surrogate without its partner counts as a letter of its own, so each step moves on by at
    // least one unit.
    return (line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

} // namespace

std::vector<char32_t> letters(const QString& line) {
    std::vector<char32_t> out;
    out.reserve(size_t(line.size()));
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype n = letterLength(line, i);
        out.push_back(n == 2 ? QChar::surrogateToUcs4(line.at(i), line.at(i + 1))
                             : char32_t(line.at(i).unicode()));
        i += n;
    }
    return out;
}

QStringList letterTexts(const QString& line) {
    QStringList out;
    out.reserve(line.size()); // at most one letter a code unit
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype n = letterLength(line, i);
        out.append(line.mid(i, n));
        i += n;
    }
    return out;
}

uint16_t letterCode(char32_t letter) {
    return letter <= 0xFFFF ? uint16_t(letter) : uint16_t(0xFFFD);
}

BlockLetters::BlockLetters(TQVObject& b, int32_t groupId) : block(&b) {
    int total = 0;
    for (const QString& line : b.Part->Lines) {
        // Numbering runs across lines: "AB", an empty line and "C" start at 1, 3 and 3.
        first_.push_back(total + 1);
        lines_.push_back(letters(line));
        total += int(lines_.back().size());
    }
    // Sized before the early return, so letterTotal is right and character() gives null even
    // without a job.
    characters_.assign(size_t(total), nullptr);
    // Ungrouped objects belong to no block.
    if (!CurrentJob || total == 0 || groupId == 0) return;
    int found = 0;
    // The pointers are borrowed from the job and reflect this one scan; build the object again
    // after characters are added or deleted.
    for (TQVObject* o : CurrentJob->GroupMembers(groupId)) {
        if (found == total) break;
        if (o->GroupIndex < 1 || o->GroupIndex > total) continue;
        TQVObject*& slot = characters_[size_t(o->GroupIndex - 1)];
        if (slot) continue;
        slot = o;
        ++found;
    }
}

TQVObject* BlockLetters::character(int k) const {
    if (k < 1 || k > int(characters_.size())) return nullptr;
    return characters_[size_t(k - 1)];
}

int32_t appendLetterObjects(const TQVObject& block, const QStringList& lines, int32_t firstIndex) {
    int32_t index = firstIndex;
    // Without a job the index comes back unchanged.
    if (!CurrentJob) return index;
    for (const QString& line : lines) {
        for (const QString& letter : letterTexts(line)) {
            auto ch = std::make_unique<TQVObject>();
            TQVJob::CopyObject(&block, ch.get());
            // The copy brings the block's lines along; they must go before AddLine, so that the
            // object holds just its one letter.
            ch->Part.edit().Lines.clear();
            ch->Part.edit().LineCopies.clear();
            ch->Kind = qokCharacter;
            ch->Selected = 1;
            ch->GroupId = block.GroupId;
            ch->GroupIndex = index++;
            ch->UserGroup = 0;
            ch->Slant = 0;
            ch->Rotation = 0;
            ch->AddLine(letter);
            ch->ClearPoints();
            CurrentJob->AddObject(std::move(ch));
        }
    }
    return index;
}

} // namespace model
