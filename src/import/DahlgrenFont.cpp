/*
 * Decodes an engraving font into patterns and outline programs by index. A reader hands out data
 * bytes one at a time, drops block headers where the file has them and counts what it delivers, so
 * the parsing code uses the same positions for both forms. The header gives the ends of the two
 * chains, patterns first and outlines after them. Running out of bytes throws EndOfData, which
 * unwinds the parsing from any depth.
 */
#include "import/DahlgrenFont.h"

#include <optional>

namespace {

// The data bytes of the file, block headers left out; positions count data bytes.
class DahlgrenReader {
  public:
    // Keeps a reference to data, which must outlive the reader.
    DahlgrenReader(const QByteArray& data, bool blocks) : d_(data), blocks_(blocks) {}

    // The next data byte; none at the end of the file or at a block header
    // that cannot be read.
    std::optional<uint8_t> next() {
        if (blocks_) {
            // A loop, since a header may announce zero bytes and another header then follows.
            // Marker 0x71 is followed by a count byte; from 0x80 on the marker holds the count
            // itself, so 0x85 announces 5 bytes.
            while (blockLeft_ == 0) {
                if (at_ + 2 > d_.size()) return std::nullopt;
                const uint8_t marker = uint8_t(d_[at_ + 1]); // the byte before it is skipped
                at_ += 2;
                if (marker == 0x71) {
                    if (at_ >= d_.size()) return std::nullopt;
                    blockLeft_ = uint8_t(d_[at_++]);
                } else if (marker >= 0x80) {
                    blockLeft_ = marker - 0x80;
                } else {
                    return std::nullopt;
                }
                lastBlock_ = blockLeft_;
            }
            --blockLeft_;
        }
        if (at_ >= d_.size()) return std::nullopt;
        ++position_;
        last_ = uint8_t(d_[at_++]);
        return last_;
    }
    // The data count of the block the last byte came from.
    int lastBlockCount() const { return lastBlock_; }
    int64_t position() const { return position_; }
    uint8_t last() const { return last_; }

  private:
    const QByteArray& d_;
    bool blocks_;
    qsizetype at_ = 0;
    int blockLeft_ = 0;
    int lastBlock_ = 0;
    int64_t position_ = 0;
    uint8_t last_ = 0;
};

struct EndOfData {};

uint8_t byteOf(DahlgrenReader& r) {
    const std::optional<uint8_t> b = r.next();
    if (!b) throw EndOfData{};
    return *b;
}

int wordLE(DahlgrenReader& r) {
    // The low byte is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    const int lo = byteOf(r);
    return lo | byteOf(r) << 8;
}

int wordBE(DahlgrenReader& r) {
    const int hi = byteOf(r);
    return hi << 8 | byteOf(r);
}

void skipTo(DahlgrenReader& r, int64_t position) {
    while (r.position() < position)
        byteOf(r);
}

void readPatterns(DahlgrenReader& r, int64_t end, TDahlgrenFont& font) {
    if (r.position() >= end) return;
    int index = byteOf(r);
    while (index != 255 && r.position() < end) {
        const int64_t lengthAt = r.position();
        const int length = wordLE(r);
        QByteArray pattern;
        uint8_t b = 0;
        do {
            b = byteOf(r);
            pattern.append(char(b));
        } while (b != 0);
        // The next index stands at lengthAt + length; a record whose pattern
        // runs over it is damaged and ends the chain.
        if (r.position() > lengthAt + length) return;
        if (index != 0) font.Patterns[index] = pattern;
        // Reads up to and including the next index, which last() then returns. With lengthAt 20
        // and length 5, the length word is at 20 and 21, the pattern at 22 to 24 and the next
        // index at 25, so reading stops at position 26.
        skipTo(r, lengthAt + length + 1);
        index = r.last();
    }
}

void readOutlines(DahlgrenReader& r, int index, int64_t end, TDahlgrenFont& font) {
    while (index != 255) {
        const int length = wordLE(r);
        if (length < 4) return; // damaged: the chain cannot go on
        byteOf(r);
        byteOf(r);
        QByteArray program;
        program.reserve(length - 4);
        // The length counts its own two bytes and the two skipped ones: a length of 10 leaves 6
        // program bytes.
        for (int i = 0; i < length - 4; ++i)
            program.append(char(byteOf(r)));
        if (index != 0) font.Outlines[index] = program;
        if (r.position() >= end) return;
        index = byteOf(r);
    }
}

} // namespace

bool ReadDahlgrenFont(const QByteArray& data, const QString& extension, TDahlgrenFont& font) {
    font = TDahlgrenFont{};
    const bool blocks = extension.compare(QLatin1String("ft9"), Qt::CaseInsensitive) == 0;
    DahlgrenReader r(data, blocks);
    try {
        int64_t h = 0;
        if (blocks) {
            QByteArray name;
            name.append(char(byteOf(r)));
            // The count is known once the block's first byte has been read, so that byte comes
            // before the loop. The block's last byte is dropped from the name.
            const int count = r.lastBlockCount();
            for (int i = 1; i < count; ++i)
                name.append(char(byteOf(r)));
            name.chop(1);
            font.name = QString::fromLatin1(name);
            h = r.position();
        } else {
            font.name = QStringLiteral("Font File");
        }
        wordLE(r);
        const int64_t outlineEnd = h + wordBE(r) + 4;
        const int64_t patternEnd = h + wordLE(r) + 4;
        font.HeaderWord = wordLE(r);
        for (int32_t& b : font.HeaderBytes)
            b = byteOf(r);
        skipTo(r, h + 19);
        readPatterns(r, patternEnd, font);
        int first = 0;
        // readPatterns() may already have consumed the byte at patternEnd as the index after its
        // last record. Reading another one would lose the first outline's index, so last()
        // supplies it.
        if (r.position() > patternEnd) {
            first = r.last();
        } else {
            skipTo(r, patternEnd);
            first = byteOf(r);
        }
        readOutlines(r, first, outlineEnd, font);
    } catch (const EndOfData&) {
        return false;
    }
    return true;
}

const QByteArray& DahlgrenCharacterSet() {
    static const QByteArray set = [] {
        QByteArray s;
        for (int c = 33; c <= 126; ++c) {
            // Leaves out 39, 96 and 123 and puts 94 in the place of 42, which gives 91 entries
            // with 94 among them twice.
            if (c == 39 || c == 96 || c == 123) continue;
            s.append(char(c == 42 ? 94 : c));
        }
        return s;
    }();
    return set;
}
