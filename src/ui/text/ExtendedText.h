#pragma once
// The per-letter model of one text block: its lines, and for every letter
// the character object it came from with font, kind, height, tool width and
// style. The editor changes the model; only ApplyToJob writes it back.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/PolyPoint.h"

class TQVJob;
class TQVObject;
class TEngravingFontV2;

// The engraving font the editor draws letters with: the last one loaded.
class TExtendedTextFont {
  public:
    TExtendedTextFont();
    ~TExtendedTextFont();
    const TEngravingFontV2& font(const QString& fontName);

  private:
    std::unique_ptr<TEngravingFontV2> font_;
    QString name_;
    bool loaded_ = false;
};

class TCharacter {
  public:
    uint16_t code = 32;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool superscript = false;
    bool subscript = false;
    bool engravingFont = false;
    QString fontName;
    int32_t objectIndex = 0;
    int32_t fontHeight = 0; // 1/100 mm
    int32_t toolWidth = 0;  // 1/100 mm
    // The letter's strokes at letter height 1000 (engraving fonts only), and
    // its advance at that height.
    std::vector<TPolyPoint> outline;
    int32_t advance = 0;

    void BuildOutline(TExtendedTextFont& fonts);
    void ClearOutline();
};

class TTextLine : public std::vector<TCharacter> {
  public:
    QString GetText() const;
};

class TTextObject : public std::vector<TTextLine> {
  public:
    int32_t groupId = 0;

    // Fills the model from the block and its character objects: every letter
    // by its number, wherever its object lies in the job. Letters whose object
    // is missing are left out.
    void LoadFromTextBlock(const TQVJob& job, const TQVObject& block, TExtendedTextFont* fonts);
    // Writes the letters back into their character objects and lays the block
    // out again. An index that no longer names a letter of the block is skipped.
    void ApplyToJob(TQVJob& job) const;
};
