#pragma once
// The letters of text lines as the text layout and the plate matrix count
// them: one letter per Unicode code point, so that a character outside the
// basic plane (a surrogate pair) is one character object, not two.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TQVObject;

namespace model {

std::vector<char32_t> letters(const QString& line);
// Each letter of the line as its own text.
QStringList letterTexts(const QString& line);
// The 16-bit code the fonts are measured with; a letter outside the basic
// plane has none and measures as the replacement character.
uint16_t letterCode(char32_t letter);

// One selected character object per letter of the lines, appended to the
// current job: copies of the block without lines, in its group, numbered from
// firstIndex on across the lines. Returns the index after the last.
int32_t appendLetterObjects(const TQVObject& block, const QStringList& lines, int32_t firstIndex);

// A text block's lines split into letters, and its character objects by group
// index: for index k the first object in job order (kind other than 2) with the
// block's group id and index k, as FindCharacterObject finds it, in one scan.
// A block without a group id has no character objects.
class BlockLetters {
  public:
    BlockLetters(TQVObject& block, int32_t groupId);

    TQVObject* block;
    int lineCount() const { return int(lines_.size()); }
    int letterTotal() const { return int(characters_.size()); }
    // Line n counts from 1.
    int letterCount(int n) const { return int(lines_[size_t(n - 1)].size()); }
    // Group index of the first letter of line n.
    int firstIndex(int n) const { return first_[size_t(n - 1)]; }
    // Letter j (from 0) of line n.
    uint16_t code(int n, int j) const { return letterCode(lines_[size_t(n - 1)][size_t(j)]); }
    // The character object with group index k; null when the job has none.
    TQVObject* character(int k) const;

  private:
    std::vector<std::vector<char32_t>> lines_;
    std::vector<int> first_;
    std::vector<TQVObject*> characters_; // index k - 1
};

} // namespace model
