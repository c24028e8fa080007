/*
 * Reads the cells of a BIFF8 ".xls" file as text. CompoundFile pulls the "Workbook" stream out of
 * the container, readGlobals takes the sheet list, shared strings and date formats from its start,
 * and SheetReader later walks the records of one sheet from the offset noted there. XlsBook ties
 * these together: open must succeed before cells gives anything, and it keeps the stream so that
 * sheets can be read on demand. Damage inside the container ends in an empty stream, while
 * BinaryReadError from the records is caught in XlsBook and becomes a failed result.
 */
#include "texttable/XlsCells.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "core/BinaryStream.h"
#include "texttable/Workbook.h"

namespace texttable {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
// Higher ids are markers, such as the end of a chain or a free sector, and name no sector. The
// walks over sectors stop at them.
constexpr uint32_t kMaxSector = 0xFFFFFFFAu;

// The streams of a compound file (the container of ".xls").
class CompoundFile {
  public:
    // Keeps a reference, so the bytes must outlive this object. XlsBook::open uses it as a
    // temporary within one statement.
    explicit CompoundFile(const QByteArray& file) : file_(file) {}

    // The named stream of the root storage; empty when it is missing or the file is damaged.
    QByteArray stream(const QString& name) {
        try {
            if (!readHeader()) return {};
            // The directory is itself a chain of sectors, made up of 128-byte entries. An
            // incomplete entry at its end is not read.
            const QByteArray directory = chain(fat_, directoryStart_, sectorSize_, regularSector());
            QByteArray miniStream;
            for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
                core::BinaryReader entry(directory.constData() + at, 128);
                // An entry starts with 64 bytes for the name. The name's length and the entry type
                // follow at 0x40, and the first sector and the size stand at 0x74.
                entry.seek(0x40);
                const uint16_t nameBytes = entry.readUInt16();
                const uint8_t type = entry.readUInt8();
                entry.seek(0x74);
                const uint32_t start = entry.readUInt32();
                const uint32_t size = entry.readUInt32();
                // The first entry is the root. Its chain holds the mini stream, from which small
                // streams are cut, so it has to be loaded before any other entry is looked at.
                if (type == 5 && at == 0) {
                    miniStream = chain(fat_, start, sectorSize_, regularSector());
                    miniStream.truncate(size);
                    continue;
                }
                // Type 2 is a stream; storages and unused entries are passed over. The length is
                // in bytes and includes the closing zero: "Workbook" has 18, which gives 18 / 2 -
                // 1 = 8 characters.
                if (type != 2 || nameBytes < 2 || nameBytes > 64) continue;
                const QString entryName = QString::fromUtf16(
                    reinterpret_cast<const char16_t*>(directory.constData() + at), nameBytes / 2 - 1);
                if (entryName.compare(name, Qt::CaseInsensitive) != 0) continue;
                QByteArray data;
                // Streams below the cutoff lie in 64-byte pieces of the mini stream and are
                // chained by a table of their own. The same start number read against the normal
                // FAT would lead to unrelated sectors.
                if (size < miniCutoff_) {
                    const std::vector<uint32_t> miniFat = readChainAsTable(miniFatStart_);
                    data = chain(miniFat, start, 64, [&](uint32_t s) {
                        const qsizetype from = qsizetype(s) * 64;
                        return from + 64 <= miniStream.size() ? miniStream.mid(from, 64) : QByteArray();
                    });
                } else {
                    data = chain(fat_, start, sectorSize_, regularSector());
                }
                // Chains come in whole sectors: 5000 bytes in 512-byte sectors arrive as 5120 and
                // are cut back. Fewer bytes than the size mean a broken chain, and then nothing is
                // returned rather than part of a stream.
                if (data.size() < qsizetype(size)) return {};
                data.truncate(size);
                return data;
            }
        } catch (const core::BinaryReadError&) {
        }
        return {};
    }

  private:
    std::function<QByteArray(uint32_t)> regularSector() {
        return [this](uint32_t s) {
            // The header takes up the first sector's space, so sector 0 starts one sector into the
            // file. A sector that is not wholly inside the file gives an empty array, which
            // callers take as the end or as damage.
            const qsizetype from = (qsizetype(s) + 1) * sectorSize_;
            return from + sectorSize_ <= file_.size() ? file_.mid(from, sectorSize_) : QByteArray();
        };
    }

    // Fills the sector size, the start sectors and the FAT. stream calls it before anything else,
    // since the chain walks depend on all of them.
    bool readHeader() {
        static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (file_.size() < 512 || std::memcmp(file_.constData(), kSignature, 8) != 0) return false;
        core::BinaryReader header(file_);
        header.seek(0x1E);
        const uint16_t shift = header.readUInt16();
        // The size is stored as a power of two, and only 512 (shift 9) and 4096 (shift 12) are
        // accepted. This also rules out a shift that would overflow.
        if (shift != 9 && shift != 12) return false;
        sectorSize_ = qsizetype(1) << shift;
        header.seek(0x2C);
        const uint32_t fatSectors = header.readUInt32();
        directoryStart_ = header.readUInt32();
        header.skip(4);
        miniCutoff_ = header.readUInt32();
        miniFatStart_ = header.readUInt32();
        header.skip(4);
        uint32_t difatSector = header.readUInt32();
        const uint32_t difatSectors = header.readUInt32();
        // No count can be more than the sectors there are.
        const qsizetype sectors = file_.size() / sectorSize_;
        if (difatSectors > sectors || fatSectors > sectors) return false;
        // The FAT's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
        std::vector<uint32_t> fatSectorIds;
        for (int i = 0; i < 109; ++i)
            fatSectorIds.push_back(header.readUInt32());
        // The last number in a DIFAT sector points to the next one. A 512-byte sector thus holds
        // 512 / 4 - 1 = 127 FAT sector ids and one link.
        const qsizetype perDifat = sectorSize_ / 4 - 1;
        for (uint32_t n = 0; n < difatSectors && difatSector <= kMaxSector; ++n) {
            const QByteArray sector = regularSector()(difatSector);
            if (sector.isEmpty()) return false;
            core::BinaryReader r(sector);
            for (qsizetype i = 0; i < perDifat; ++i)
                fatSectorIds.push_back(r.readUInt32());
            difatSector = r.readUInt32();
        }
        if (fatSectors > fatSectorIds.size()) return false;
        fat_.clear();
        for (uint32_t i = 0; i < fatSectors; ++i) {
            // The sectors are joined in the listed order, because an entry's position in fat_ is
            // the number of the sector it describes. A gap would shift the entries after it, so
            // one bad sector fails the header.
            const QByteArray sector = regularSector()(fatSectorIds[i]);
            if (sector.isEmpty()) return false;
            core::BinaryReader r(sector);
            while (!r.atEnd())
                fat_.push_back(r.readUInt32());
        }
        return true;
    }

    // The sectors of a chain joined; a chain that loops, leaves the table or
    // points past the file ends where it goes wrong.
    QByteArray chain(const std::vector<uint32_t>& table, uint32_t start, qsizetype sectorSize,
                     const std::function<QByteArray(uint32_t)>& sector) {
        QByteArray data;
        uint32_t s = start;
        // A chain visits each sector once at most: a longer one loops.
        const size_t limit =
            std::min(table.size(), size_t(file_.size() / std::max<qsizetype>(sectorSize, 1)) + 1);
        for (size_t steps = 0; s <= kMaxSector && s < table.size() && steps < limit; ++steps) {
            const QByteArray bytes = sector(s);
            // An empty result means the sector lies outside its source. What was collected so far
            // is returned, and callers that need the full length compare it themselves.
            if (bytes.size() != sectorSize) break;
            data += bytes;
            s = table[s];
        }
        return data;
    }

    // The mini FAT is stored as a normal chain. If there is none, the start is an end marker, the
    // table stays empty, and small streams come out too short to be accepted.
    std::vector<uint32_t> readChainAsTable(uint32_t start) {
        std::vector<uint32_t> table;
        const QByteArray bytes = chain(fat_, start, sectorSize_, regularSector());
        core::BinaryReader r(bytes);
        while (r.remaining() >= 4)
            table.push_back(r.readUInt32());
        return table;
    }

    const QByteArray& file_;
    qsizetype sectorSize_ = 512;
    uint32_t directoryStart_ = kEndOfChain;
    uint32_t miniCutoff_ = 4096;
    uint32_t miniFatStart_ = kEndOfChain;
    std::vector<uint32_t> fat_;
};

// Only the records that are used are listed. The rest are stepped over by their stated length, so
// unknown types do no harm to the reading.
enum RecordType : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kDateMode = 0x0022,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kBof = 0x0809,
    kFormat = 0x041E,
};

// The grid of a BIFF8 sheet; cells claimed beyond it are left out.
constexpr uint32_t kMaxRows = 65536;
// Row and column fields are 16 bits wide, so a column can be stated as high as 65535; the check in
// SheetReader::add relies on this limit to keep the grid from growing that wide.
constexpr uint32_t kMaxColumns = 256;

// Holds the content without the four-byte head of type and length. The data is the record's own
// array, so it stays valid when the reader moves on.
struct Record {
    uint16_t type = 0;
    QByteArray data;
};

// Record by record from a stream position; CONTINUE records stay separate.
class RecordReader {
  public:
    explicit RecordReader(const QByteArray& stream) : stream_(stream) {}
    void seek(qsizetype at) { at_ = at; }
    // A record whose stated length runs past the stream counts as the end, and the position then
    // stays where it was. The type has already been overwritten in that case, so the record may be
    // used only after a true result.
    bool next(Record& record) {
        if (at_ < 0 || at_ + 4 > stream_.size()) return false;
        core::BinaryReader r(stream_.constData() + at_, 4);
        record.type = r.readUInt16();
        const uint16_t length = r.readUInt16();
        if (at_ + 4 + length > stream_.size()) return false;
        record.data = stream_.mid(at_ + 4, length);
        at_ += 4 + length;
        return true;
    }
    // Looks at the next type without moving on. ContinuedReader uses it to stop in front of the
    // first record that is not its own.
    bool peekType(uint16_t& type) const {
        if (at_ < 0 || at_ + 4 > stream_.size()) return false;
        type = uint16_t(uint8_t(stream_[at_]) | uint8_t(stream_[at_ + 1]) << 8);
        return true;
    }

  private:
    const QByteArray& stream_;
    qsizetype at_ = 0;
};

// A record and the CONTINUE records after it read as one run of bytes. The
// characters of a string that go on into the next record start again with
// an option byte there; everything else simply runs on. Reading past the
// last record throws BinaryReadError.
class ContinuedReader {
  public:
    // Takes the CONTINUE records out of the caller's reader, so the caller's next record is the
    // one after them. The reader must stand right behind the first record. The offset skips fields
    // of that record which were already read or are not needed.
    ContinuedReader(const Record& first, qsizetype offset, RecordReader& more) {
        parts_.push_back(first.data);
        at_ = offset;
        Record next;
        uint16_t type = 0;
        while (more.peekType(type) && type == kContinue && more.next(next))
            parts_.push_back(std::move(next.data));
    }

    // Not a plain query: it moves on to the next part when the current one is used up, and over
    // empty parts as well. The single-byte read relies on that, so a number may be split between
    // two records.
    bool atEnd() {
        while (at_ >= parts_[part_].size() && part_ + 1 < parts_.size()) {
            ++part_;
            at_ = 0;
        }
        return at_ >= parts_[part_].size();
    }
    uint8_t readUInt8() {
        if (atEnd()) throw core::BinaryReadError("BIFF record ends early");
        return uint8_t(parts_[part_][at_++]);
    }
    uint16_t readUInt16() {
        const uint16_t low = readUInt8();
        return uint16_t(low | readUInt8() << 8);
    }
    uint32_t readUInt32() {
        const uint32_t low = readUInt16();
        return low | uint32_t(readUInt16()) << 16;
    }
    void skip(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            readUInt8();
    }
    // Characters after an option byte: 8-bit (the low bytes of UTF-16) or
    // UTF-16LE; fewer when the records end first.
    QString readChars(uint32_t count, bool wide) {
        QString text;
        for (uint32_t i = 0; i < count; ++i) {
            // Tests the position directly instead of calling atEnd, which would cross into the
            // next record unnoticed. The crossing has to be seen here, because the option byte
            // there must be read and may switch the width: a string can begin with 8-bit
            // characters and go on in UTF-16.
            if (at_ >= parts_[part_].size()) {
                if (part_ + 1 >= parts_.size()) break;
                ++part_;
                at_ = 0;
                if (atEnd()) break;
                wide = readUInt8() & 1;
                if (atEnd()) break;
            }
            text += QChar(wide ? readUInt16() : readUInt8());
        }
        return text;
    }
    // A string with a 16-bit length and an option byte, its rich-text runs
    // and extended data stepped over when the option byte has them.
    QString readString() {
        // The counts of runs and extended bytes stand before the characters, but the data they
        // describe comes after. Both have to be stepped over exactly, since the next shared string
        // begins right behind them.
        const uint16_t count = readUInt16();
        const uint8_t options = readUInt8();
        const uint16_t runs = options & 0x08 ? readUInt16() : 0;
        const uint32_t extended = options & 0x04 ? readUInt32() : 0;
        QString text = readChars(count, options & 1);
        // Each formatting run takes four bytes. If the records end here, the skip throws and the
        // string is lost as well, even though its characters were read.
        skip(uint32_t(runs) * 4);
        skip(extended);
        return text;
    }

  private:
    std::vector<QByteArray> parts_;
    size_t part_ = 0;
    qsizetype at_ = 0;
};

// Characters of a string whose option byte was just read (one record only).
QString readChars(core::BinaryReader& r, uint32_t count, bool wide) {
    QString text;
    for (uint32_t i = 0; i < count && r.remaining() >= (wide ? 2 : 1); ++i)
        text += QChar(wide ? r.readUInt16() : r.readUInt8());
    return text;
}

// A code not listed gives an empty text, which CellCollector then leaves out of the grid.
QString errorText(uint8_t code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return {};
    }
}

QString booleanText(uint8_t value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// An RK number: a 30-bit integer or the high bits of a double, either perhaps
// a hundredth of what is stored.
double rkValue(uint32_t rk) {
    double value = 0;
    // Bit 1 selects the integer form, bit 0 the division by 100. The stored number 49383 is 12345
    // * 4 + 3, so it is the integer 12345 divided by 100, or 123.45.
    if (rk & 2) {
        // The conversion to a signed type comes before the shift, so that negative numbers keep
        // their sign.
        value = double(int32_t(rk) >> 2);
    } else {
        // The two flag bits are masked off and the remaining bits become the top half of a double,
        // whose lower half is zero.
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, 8);
    }
    return rk & 1 ? value / 100 : value;
}

// A number cell in a date format reads in one of the three default forms,
// whatever the format's own code: the date, the date and time, or the time,
// by the parts the code shows ("m" is the minute beside an hour or a second).
// A formula's cached result follows the code itself.
QString defaultDateForm(const QString& code) {
    bool date = false, hour = false, second = false, month = false, quoted = false;
    int bracket = 0;
    // Goes by the same skipping rules as cellText::isDateFormat: quoted text, escaped characters
    // and bracketed parts do not count, and the first semicolon ends the scan.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket > 0)
            continue;
        else if (c == u';')
            break;
        else if (c == u'y' || c == u'd')
            date = true;
        else if (c == u'h')
            hour = true;
        else if (c == u's')
            second = true;
        else if (c == u'm')
            month = true;
    }
    const bool time = hour || second;
    // A month letter alone decides nothing until the whole code has been seen. "mm:ss" has a
    // second, so it gets the time form, while "mmm" has neither hour nor second and gets the date
    // form. In "d/m/yy h:mm" the other letters already call for both.
    if (month && !time) date = true;
    if (date && time) return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    return time ? QStringLiteral("hh:mm:ss") : QStringLiteral("dd.mm.yyyy");
}

// What the sheets share, filled once by readGlobals and only read afterwards. Cells refer to
// shared strings and formats by position, so no entry may be dropped from those lists.
struct Globals {
    struct Sheet {
        QString name;
        // Position in the workbook stream at which the sheet's own records begin; SheetReader
        // expects a BOF record there.
        uint32_t offset = 0;
    };
    std::vector<Sheet> sheets;
    QStringList sharedStrings;
    QStringList xfDateFormats; // per cell format: its date format code, null for none
    QStringList xfValueForms;  // per cell format: the default form of its date code, null for none
    bool date1904 = false;
};

bool readGlobals(const QByteArray& stream, Globals& globals) {
    RecordReader records(stream);
    Record record;
    // The stream must open with a BOF record whose version field is 0x0600, the mark of BIFF8.
    // Older versions store strings differently and are turned away here.
    if (!records.next(record) || record.type != kBof || record.data.size() < 2 ||
        core::BinaryReader(record.data).readUInt16() != 0x0600)
        return false;
    // Formats and the cell formats that use them are only collected in the loop and matched after
    // it, so their order in the stream does not matter.
    QHash<int, QString> customFormats;
    std::vector<uint16_t> xfFormats;
    while (records.next(record) && record.type != kEof) {
        core::BinaryReader r(record.data);
        switch (record.type) {
        case kFilePass:
            return false; // encrypted: the records are not readable
        case kDateMode:
            globals.date1904 = r.readUInt16() != 0;
            break;
        case kBoundSheet: {
            Globals::Sheet sheet;
            // The record holds the offset, two bytes that are not used, the character count in one
            // byte, the option byte and then the name. Bit 0 of the option byte says whether the
            // characters take two bytes.
            sheet.offset = r.readUInt32();
            r.skip(2);
            const uint8_t count = r.readUInt8();
            const bool wide = r.readUInt8() & 1;
            sheet.name = readChars(r, count, wide);
            globals.sheets.push_back(std::move(sheet));
            break;
        }
        case kFormat: {
            const uint16_t id = r.readUInt16();
            // The string starts behind the two-byte id. Unlike a broken shared string, one that
            // ends too early here is not caught in this function and makes the whole open fail.
            customFormats.insert(id, ContinuedReader(record, 2, records).readString());
            break;
        }
        case kXf:
            r.skip(2);
            xfFormats.push_back(r.readUInt16());
            break;
        case kSst: {
            // The counts it states are not trusted: the strings end with the records.
            // A string cut short ends the table; the cells that name later ones stay empty.
            ContinuedReader strings(record, 8, records);
            try {
                while (!strings.atEnd())
                    globals.sharedStrings << strings.readString();
            } catch (const core::BinaryReadError&) {
            }
            break;
        }
        default:
            break;
        }
    }
    for (const uint16_t id : xfFormats) {
        QString code = cellText::builtinDateFormat(id);
        if (code.isNull() && customFormats.contains(id) && cellText::isDateFormat(customFormats.value(id)))
            code = customFormats.value(id);
        // Both lists get one entry per cell format, null for no date, because a cell's format
        // number is used directly as the index.
        globals.xfDateFormats << code;
        globals.xfValueForms << (code.isNull() ? QString() : defaultDateForm(code));
    }
    return true;
}

class SheetReader {
  public:
    SheetReader(const Globals& globals, const QLocale& locale, std::vector<XlsCell>& cells)
        : globals_(globals), locale_(locale), cells_(cells) {}

    // Walks one sheet's records up to its EOF and appends the cells in stream order. An offset
    // that does not lead to a BOF record adds no cells and is not reported as an error.
    void read(const QByteArray& stream, uint32_t offset) {
        RecordReader records(stream);
        records.seek(offset);
        Record record;
        if (!records.next(record) || record.type != kBof) return;
        // A formula with a string result: its text is in the STRING record that follows.
        std::optional<XlsCell> awaitingString;
        while (records.next(record) && record.type != kEof) {
            if (record.type == kBof) return; // a nested substream (chart) without its end
            core::BinaryReader r(record.data);
            const qsizetype size = record.data.size();
            switch (record.type) {
            case kNumber:
                // Each size check covers the fields read below it, here three 16-bit numbers and
                // an eight-byte double. A shorter record is passed over and the rest of the sheet
                // is still read.
                if (size >= 14) {
                    const uint16_t row = r.readUInt16(), column = r.readUInt16(), xf = r.readUInt16();
                    add(row, column, numberText(r.readDouble(), xf));
                }
                break;
            case kRk:
                if (size >= 10) {
                    const uint16_t row = r.readUInt16(), column = r.readUInt16(), xf = r.readUInt16();
                    add(row, column, numberText(rkValue(r.readUInt32()), xf));
                }
                break;
            case kMulRk:
                if (size >= 6) {
                    const uint16_t row = r.readUInt16();
                    uint32_t column = r.readUInt16();
                    // Each cell takes six bytes, a format and an RK number, and the record closes
                    // with two bytes for the last column. With 24 bytes, 20 are left after row and
                    // column: three cells are read and the last two bytes remain.
                    for (; r.remaining() >= 2 + 6; ++column) {
                        const uint16_t xf = r.readUInt16();
                        add(row, column, numberText(rkValue(r.readUInt32()), xf));
                    }
                }
                break;
            case kLabelSst:
                if (size >= 10) {
                    const uint16_t row = r.readUInt16(), column = r.readUInt16();
                    r.skip(2);
                    const uint32_t index = r.readUInt32();
                    if (index < uint32_t(globals_.sharedStrings.size()))
                        add(row, column, globals_.sharedStrings[qsizetype(index)]);
                }
                break;
            case kLabel:
            case kRString:
                if (size >= 9) {
                    const uint16_t row = r.readUInt16(), column = r.readUInt16();
                    r.skip(2);
                    const uint16_t count = r.readUInt16();
                    const bool wide = r.readUInt8() & 1;
                    add(row, column, readChars(r, count, wide));
                }
                break;
            case kBoolErr:
                if (size >= 8) {
                    const uint16_t row = r.readUInt16(), column = r.readUInt16();
                    r.skip(2);
                    // The value comes first and the byte after it tells whether it is an error
                    // code or a boolean. It has to be read into a variable before the flag.
                    const uint8_t value = r.readUInt8();
                    add(row, column, r.readUInt8() ? errorText(value) : booleanText(value));
                }
                break;
            case kFormula:
                // A new formula drops one that is still waiting for its text, so a late STRING
                // record cannot land in the wrong cell.
                awaitingString.reset();
                if (size >= 20) {
                    const uint16_t row = r.readUInt16(), column = r.readUInt16(), xf = r.readUInt16();
                    const QByteArray value = record.data.mid(6, 8);
                    // The result field takes eight bytes. Both top bytes at 0xFF mean that it is
                    // not a number, and then byte 0 gives the kind and byte 2 the boolean or error
                    // code.
                    if (uint8_t(value[6]) != 0xFF || uint8_t(value[7]) != 0xFF) {
                        double number = 0;
                        std::memcpy(&number, value.constData(), 8);
                        add(row, column, resultText(number, xf));
                    } else if (uint8_t(value[0]) == 0) {
                        // Only the place is noted. Other records may stand between the formula and
                        // its STRING record, as just a new formula or the string itself ends the
                        // wait.
                        awaitingString = XlsCell{row, column, {}};
                    } else if (uint8_t(value[0]) == 1) {
                        add(row, column, booleanText(uint8_t(value[2])));
                    } else if (uint8_t(value[0]) == 2) {
                        add(row, column, errorText(uint8_t(value[2])));
                    } // else an empty text
                }
                break;
            case kString:
                // The text may run on into CONTINUE records, so it is read through
                // ContinuedReader, which also takes those records out of the loop. A STRING record
                // without a waiting formula is ignored.
                if (awaitingString) {
                    // A string record too short for its own head leaves the cell empty.
                    try {
                        add(uint32_t(awaitingString->row), uint32_t(awaitingString->column),
                            ContinuedReader(record, 0, records).readString());
                    } catch (const core::BinaryReadError&) {
                    }
                    awaitingString.reset();
                }
                break;
            default:
                break;
            }
        }
    }

  private:
    void add(uint32_t row, uint32_t column, QString text) {
        if (row < kMaxRows && column < kMaxColumns)
            cells_.push_back(XlsCell{int32_t(row), int32_t(column), std::move(text)});
    }

    // Stored numbers take the default date forms and formula results the format's own code. Both
    // lists are null at the same places, so the two differ only in how a date looks, not in what
    // counts as one.
    QString numberText(double number, uint16_t xf) const {
        return formatted(number, xf, globals_.xfValueForms);
    }
    QString resultText(double number, uint16_t xf) const {
        return formatted(number, xf, globals_.xfDateFormats);
    }
    QString formatted(double number, uint16_t xf, const QStringList& dateCodes) const {
        // The 1904 system starts 1462 days later: its day 0 is 1 January 1904, which is serial
        // 1462 in the 1900 system that dateTime expects. The shift applies to date cells only, and
        // plain numbers stay as they are.
        if (xf < dateCodes.size() && !dateCodes[xf].isNull())
            return cellText::dateTime(number + (globals_.date1904 ? 1462 : 0), dateCodes[xf]);
        return cellText::number(number, locale_);
    }

    const Globals& globals_;
    const QLocale& locale_;
    std::vector<XlsCell>& cells_;
};

} // namespace

// The stream is kept beside the globals because the sheet offsets point into it and cells reads
// from it on each call.
struct XlsBook::Data {
    QByteArray stream;
    Globals globals;
};

// Defined here and not in the class, since Data is a complete type only from this point on.
XlsBook::XlsBook() = default;
XlsBook::~XlsBook() = default;

bool XlsBook::open(const QByteArray& file) {
    // The old workbook is dropped first and the new one is put in place only when all of it was
    // read. After a failed open the book is therefore empty, not half filled.
    d_.reset();
    auto d = std::make_unique<Data>();
    d->stream = CompoundFile(file).stream(QStringLiteral("Workbook"));
    if (d->stream.isEmpty()) return false;
    try {
        if (!readGlobals(d->stream, d->globals)) return false;
    } catch (const core::BinaryReadError&) {
        return false;
    }
    d_ = std::move(d);
    return true;
}

QStringList XlsBook::sheetNames() const {
    QStringList names;
    if (d_)
        for (const Globals::Sheet& sheet : d_->globals.sheets)
            names << sheet.name;
    return names;
}

// No value means a closed book, an index outside the list or records that broke off inside a
// field. A sheet without cells gives an empty list instead. Nothing is cached, so each call parses
// the sheet again.
std::optional<std::vector<XlsCell>> XlsBook::cells(int sheet, const QLocale& locale) const {
    if (!d_ || sheet < 0 || size_t(sheet) >= d_->globals.sheets.size()) return std::nullopt;
    std::vector<XlsCell> cells;
    try {
        SheetReader(d_->globals, locale, cells).read(d_->stream, d_->globals.sheets[size_t(sheet)].offset);
    } catch (const core::BinaryReadError&) {
        return std::nullopt;
    }
    return cells;
}

// All or nothing: one sheet that cannot be read discards those already collected. The sheets come
// in the order of the workbook's own list.
std::optional<std::vector<XlsSheet>> readXlsSheets(const QByteArray& file, const QLocale& locale) {
    XlsBook book;
    if (!book.open(file)) return std::nullopt;
    std::vector<XlsSheet> sheets;
    const QStringList names = book.sheetNames();
    for (int i = 0; i < names.size(); ++i) {
        std::optional<std::vector<XlsCell>> cells = book.cells(i, locale);
        if (!cells) return std::nullopt;
        sheets.push_back({names[i], std::move(*cells)});
    }
    return sheets;
}

} // namespace texttable
