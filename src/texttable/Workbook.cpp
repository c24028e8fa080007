/*
 * Turns a workbook file into grids of display text, one sheet at a time. openWorkbook picks a
 * reader by the file's suffix and hands it out only once its open has succeeded; open loads what
 * the sheets share (names, shared strings, date formats), and readSheet then parses a single sheet
 * on demand. Both readers pass their cells through CellCollector, which makes the grid
 * rectangular. The cellText functions near the end turn stored numbers and day serials into text
 * for both formats. Large .xlsx parts are parsed while they inflate, with a second, whole read
 * where the plain XML reader gives up.
 */
#include "texttable/Workbook.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <minizip/unzip.h>

#include "texttable/PlainXmlReader.h"
#include "texttable/XlsCells.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace texttable {

namespace {

const QString kDateFormat = QStringLiteral("dd.mm.yyyy");
const QString kDateTimeFormat = QStringLiteral("dd.mm.yyyy hh:mm:ss");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

// Entries of a damaged archive may claim any size; nothing bigger is inflated.
constexpr uLong kMaxEntrySize = 256u * 1024u * 1024u;

QString pad2(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

// Keeps one grid of texts and its used range while a reader fills it.
class CellCollector {
  public:
    // Cells may come in any order, and the grid grows to fit them. A later text for the same place
    // replaces the earlier one, but an empty text returns before it touches anything, so it
    // neither clears a cell nor widens the used range.
    void set(int32_t row, int32_t column, QString text) {
        if (text.isEmpty() || row < 0 || column < 0) return;
        if (size_t(row) >= rows_.size()) rows_.resize(size_t(row) + 1);
        QStringList& cells = rows_[size_t(row)];
        // Rows are mostly as wide as the ones before.
        if (cells.isEmpty()) cells.reserve(std::max(columns_, column + 1));
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = std::move(text);
        columns_ = std::max(columns_, column + 1);
    }
    // Pads each row to the widest column seen, which is what gives SheetCells its equal row
    // lengths; rows that were skipped over become rows of empty cells. The rows are moved out, so
    // the collector is spent afterwards.
    void finish(SheetCells& out) {
        for (QStringList& cells : rows_)
            while (cells.size() < columns_)
                cells.append(QString());
        out.columns = columns_;
        out.rows = std::move(rows_);
    }

  private:
    std::vector<QStringList> rows_;
    int32_t columns_ = 0;
};

// --- .xls ---

class XlsWorkbook : public Workbook {
  public:
    // The file's bytes are dropped on return. That works because XlsBook keeps its own copy of the
    // workbook stream, from which readSheet later reads.
    bool open(const QString& fileName, QString& error) {
        platform::NamedFileError why;
        const std::optional<QByteArray> bytes =
            platform::readNamedFile(fileName, platform::limits::kTable, &why);
        if (!bytes) {
            error = language::namedFileCause(why);
            return false;
        }
        if (!book_.open(*bytes)) {
            error = QStringLiteral("no BIFF8 workbook");
            return false;
        }
        sheetNames = book_.sheetNames();
        return true;
    }

    // An index outside the sheet list comes back from XlsBook as no value and ends in the same
    // error as a damaged sheet. A sheet without cells is a success with zero columns and no rows.
    // On failure the grid passed in stays as it was.
    bool readSheet(int index, SheetCells& out, QString& error) override {
        const std::optional<std::vector<XlsCell>> read = book_.cells(index, QLocale());
        if (!read) {
            error = QStringLiteral("sheet %1 unreadable").arg(index + 1);
            return false;
        }
        CellCollector cells;
        for (const XlsCell& cell : *read)
            cells.set(cell.row, cell.column, cell.text);
        cells.finish(out);
        return true;
    }

  private:
    XlsBook book_;
};

// --- .xlsx ---

// The archive is opened through the named-file reader: a FIFO or device under the name is never opened as
// one.
voidpf ZCALLBACK openNamedArchive(voidpf, const void* name, int) {
    // minizip hands over the name in the form QFile::encodeName gave it, so decodeName restores
    // the original. A null result makes the archive open fail, which ZipArchive reports through
    // isOpen.
    platform::NamedFileError why;
    const int fd = platform::openNamedFile(QFile::decodeName(static_cast<const char*>(name)),
                                           platform::Links::Follow, why);
    if (fd < 0) return nullptr;
    // Once fdopen succeeds, the FILE owns the descriptor and closing the FILE closes both. Only
    // when it fails must the descriptor be closed here.
    FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

// Only the open step is replaced. The read, seek and close functions filled in by
// fill_fopen64_filefunc work on a stdio FILE, which is why openNamedArchive has to return one.
zlib_filefunc64_def namedArchiveFunctions() {
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openNamedArchive;
    return functions;
}

// Owns the minizip handle, which has just one current entry at a time. Locating, opening and
// reading all act on that shared position, so an entry opened with openEntry must be closed before
// read is called for another.
class ZipArchive {
  public:
    explicit ZipArchive(const QString& fileName) {
        zlib_filefunc64_def functions = namedArchiveFunctions();
        zip_ = unzOpen2_64(QFile::encodeName(fileName).constData(), &functions);
    }
    ~ZipArchive() {
        if (zip_) unzClose(zip_);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    bool isOpen() const { return zip_ != nullptr; }

    // The whole entry; false when it is missing, too big or damaged.
    bool read(const QString& name, QByteArray& data) {
        if (!zip_ || unzLocateFile(zip_, name.toUtf8().constData(), 0) != UNZ_OK) return false;
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > kMaxEntrySize)
            return false;
        if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
        // The size stated in the archive sets the buffer, after the check against kMaxEntrySize.
        // The loop must fill it exactly: a result of zero or less before that means the entry is
        // shorter than stated or cannot be inflated. On failure the buffer may hold part of the
        // data, so callers must look at the result first.
        data.resize(qsizetype(info.uncompressed_size));
        qsizetype done = 0;
        bool ok = true;
        while (done < data.size()) {
            const int n = unzReadCurrentFile(zip_, data.data() + done, unsigned(data.size() - done));
            if (n <= 0) {
                ok = false;
                break;
            }
            done += n;
        }
        // The CRC is checked on close.
        if (unzCloseCurrentFile(zip_) != UNZ_OK) ok = false;
        return ok;
    }

    // Opens the entry for reading in steps (ZipEntry); false when it is missing or too big.
    bool openEntry(const QString& name) {
        if (!zip_ || unzLocateFile(zip_, name.toUtf8().constData(), 0) != UNZ_OK) return false;
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > kMaxEntrySize)
            return false;
        if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
        // Remembered for the ZipEntry constructor, which takes its byte count from here. It is set
        // only after the entry has really been opened.
        entrySize_ = info.uncompressed_size;
        return true;
    }

  private:
    friend class ZipEntry;
    unzFile zip_;
    uLong entrySize_ = 0;
};

// The entry opened last, inflated as it is read: a big part never lies in memory whole.
class ZipEntry {
  public:
    // Must be created right after a successful openEntry, and must not outlive the archive, whose
    // handle it borrows.
    explicit ZipEntry(ZipArchive& zip) : zip_(zip.zip_), left_(zip.entrySize_) {}
    ~ZipEntry() {
        if (!closed_) unzCloseCurrentFile(zip_);
    }
    ZipEntry(const ZipEntry&) = delete;
    ZipEntry& operator=(const ZipEntry&) = delete;

    // Up to max bytes; 0 at the end or on a failure.
    qint64 read(char* to, qint64 max) {
        // A failure sticks: once ok_ is false, later calls return 0 without touching minizip. The
        // request is cut to the bytes still expected, so a caller asking for 16384 with 100 left
        // gets at most 100.
        if (!ok_ || left_ == 0 || max <= 0) return 0;
        const int n = unzReadCurrentFile(zip_, to, unsigned(std::min<qint64>(max, qint64(left_))));
        if (n <= 0) {
            ok_ = false;
            return 0;
        }
        left_ -= uLong(n);
        return n;
    }

    // Reads what is left and closes the entry: true when every byte came and
    // the CRC matched, as a whole read would have found.
    bool finish() {
        // A parser may stop before the last byte, for example at the closing root tag. minizip can
        // compare the CRC only when the entry has been read to its end, so the rest is inflated
        // and thrown away.
        char rest[16384];
        while (read(rest, sizeof rest) > 0) {
        }
        if (left_ != 0) ok_ = false;
        if (unzCloseCurrentFile(zip_) != UNZ_OK) ok_ = false;
        // Keeps the destructor from closing the entry a second time. When finish is not called,
        // the destructor closes it and the CRC result is ignored.
        closed_ = true;
        return ok_;
    }

  private:
    unzFile zip_;
    uLong left_;
    bool ok_ = true;
    bool closed_ = false;
};

// Text of the current element's <t> children (rich runs joined, phonetic runs
// skipped); endName is the current element's name.
template <typename Xml> QString readStringItem(Xml& xml, QStringView endName) {
    // For an item with the runs "ab" and "c" and a phonetic run "x" between them, the result is
    // "abc". readElementText consumes the end tag of <t>, so the loop sees only the other end tags
    // and leaves at endName with the reader standing on it.
    QString text;
    int skipDepth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == Xml::StartElement) {
            if (xml.name() == u"rPh" || xml.name() == u"phoneticPr")
                ++skipDepth;
            else if (xml.name() == u"t" && skipDepth == 0)
                text += xml.readElementText();
        } else if (token == Xml::EndElement) {
            if (xml.name() == u"rPh" || xml.name() == u"phoneticPr")
                --skipDepth;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

// "B12" into column 1 and row 11; false when it is not a cell reference.
bool parseCellRef(QStringView ref, int32_t& column, int32_t& row) {
    // The letters are a base-26 number without a zero digit: "A" is 1, "Z" is 26 and "AA" is 1 *
    // 26 + 1 = 27, so column 26 after the shift to zero-based. The outputs are written only on
    // success, so a caller's defaults survive a failed parse.
    qsizetype i = 0;
    int64_t c = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z') {
        c = c * 26 + (ref[i].unicode() - u'A' + 1);
        // "XFD" gives 24 * 676 + 6 * 26 + 4 = 16384 and is the last column accepted. Checking
        // inside the loop also keeps a long run of letters from overflowing the sum.
        if (c > 16384) return false;
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > 1048576) return false;
    column = int32_t(c - 1);
    row = r - 1;
    return true;
}

// sheetNames and sheetParts_ run in parallel, so one index serves both. sharedStrings_ and
// cellDateFormats_ are filled in open and only looked up by readSheet, by the index a cell
// carries.
class XlsxWorkbook : public Workbook {
  public:
    bool open(const QString& fileName, QString& error) {
        zip_ = std::make_unique<ZipArchive>(fileName);
        QByteArray workbook, rels;
        if (!zip_->isOpen() || !zip_->read(QStringLiteral("xl/workbook.xml"), workbook) ||
            !zip_->read(QStringLiteral("xl/_rels/workbook.xml.rels"), rels)) {
            error = QStringLiteral("no workbook part");
            return false;
        }
        // The workbook part lists sheets by relationship id only. The relationships are therefore
        // read first, into a map from id to part name.
        QHash<QString, QString> targets;
        QXmlStreamReader relXml(rels);
        while (!relXml.atEnd()) {
            if (relXml.readNext() == QXmlStreamReader::StartElement && relXml.name() == u"Relationship") {
                QString target = relXml.attributes().value(QLatin1String("Target")).toString();
                // Targets are relative to "xl/" unless they start with a slash:
                // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
                // "xl/worksheets/sheet1.xml", the form in which the archive is searched.
                target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(relXml.attributes().value(QLatin1String("Id")).toString(), target);
            }
        }
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
                QString id;
                // The relationship id is a namespaced attribute whose prefix may differ between
                // files, so it is matched by its local name. "sheetId" has another local name and
                // is not picked up.
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"id") id = a.value().toString();
                sheetNames << xml.attributes().value(QLatin1String("name")).toString();
                // A sheet whose id has no target still gets an entry, an empty one. Without it,
                // the names and parts of the sheets after it would no longer line up.
                sheetParts_ << targets.value(id);
            }
        }
        if (xml.hasError() || relXml.hasError()) {
            error = xml.hasError() ? xml.errorString() : relXml.errorString();
            return false;
        }
        switch (readPart(QStringLiteral("xl/sharedStrings.xml"),
                         [&](auto& xml) { return readSharedStrings(xml, error); })) {
        // A workbook without shared texts has no such part, so this is no error. The list is
        // cleared because a damaged entry may have filled it before its CRC was known; cells that
        // refer to a shared string then come out empty.
        case Part::Missing:
            sharedStrings_.clear();
            break;
        case Part::Failed:
            return false;
        case Part::Read:
            break;
        }
        QByteArray part;
        // The styles are optional: without them no cell counts as a date, and date cells show
        // their serial number. A part that is there but is not well-formed XML fails the whole
        // open.
        if (zip_->read(QStringLiteral("xl/styles.xml"), part) && !readStyles(part, error)) return false;
        return true;
    }

    bool readSheet(int index, SheetCells& out, QString& error) override {
        const Part read = index < 0 || index >= sheetParts_.size()
                              ? Part::Missing
                              : readPart(sheetParts_[index], [&](auto& xml) { return readSheetXml(xml, out, error); });
        if (read == Part::Missing) {
            // The XML may have parsed and filled the grid before the end of the entry proved
            // damaged. Resetting it here keeps such rows from the caller. For Part::Failed the
            // message was already set while parsing.
            out = SheetCells();
            error = QStringLiteral("sheet %1 unreadable").arg(index + 1);
        }
        return read == Part::Read;
    }

  private:
    enum class CellType { Number, Shared, Inline, AsStored };

    // A cell without a type attribute is a number, and so is one with a type not listed here;
    // cellValue still passes on the raw text if it does not parse as one.
    static CellType cellType(QStringView type) {
        if (type == u"s") return CellType::Shared;
        if (type == u"inlineStr") return CellType::Inline;
        if (type == u"str" || type == u"b" || type == u"e" || type == u"d") return CellType::AsStored;
        return CellType::Number;
    }

    // Missing: the part is not there, too big or damaged.
    enum class Part { Missing, Read, Failed };

    // Reads a part with the plain reader as it is inflated, or whole with
    // QXmlStreamReader where the plain one leaves it (which also reports what
    // is wrong with it).
    template <typename Read> Part readPart(const QString& name, Read&& read) {
        // The callable can run twice, first on the plain reader and again from the start on
        // QXmlStreamReader. It must therefore replace its results rather than add to them:
        // readSharedStrings clears its list and readSheetXml fills a fresh collector.
        if (zip_->openEntry(name)) {
            ZipEntry entry(*zip_);
            PlainXmlReader plain([&](char* to, qint64 max) { return entry.read(to, max); });
            const bool ok = read(plain);
            // Whether the plain reader coped is known only after parsing, so its result counts
            // only if unsupported() is false. Otherwise the entry is closed as this block ends,
            // before the same name is opened again below.
            if (!plain.unsupported()) {
                // A damaged entry counts as missing, whatever its XML gave.
                if (!entry.finish()) return Part::Missing;
                return ok ? Part::Read : Part::Failed;
            }
        }
        QByteArray data;
        if (!zip_->read(name, data)) return Part::Missing;
        // Decoded in steps through a device, never as one copy of the whole part.
        QBuffer device;
        device.setData(data);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&device);
        return read(xml) ? Part::Read : Part::Failed;
    }

    // Written against the calls QXmlStreamReader and PlainXmlReader share, so both instantiations
    // follow the same rules. The grid is handed over only at the end, and a failed parse leaves
    // the caller's grid alone.
    template <typename Xml> bool readSheetXml(Xml& xml, SheetCells& out, QString& error) const {
        const QLocale locale;
        CellCollector cells;
        int32_t row = -1, nextColumn = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != Xml::StartElement) continue;
            if (xml.name() == u"row") {
                bool ok = false;
                const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                // Row numbers in the file start at 1 and may be left out. A row marked 5 becomes
                // index 4, and an unmarked row after it becomes 5; starting from -1 makes a first
                // unmarked row index 0.
                row = ok && r >= 1 ? r - 1 : row + 1;
                nextColumn = 0;
            } else if (xml.name() == u"c") {
                int32_t column = nextColumn, cellRow = row;
                const auto attrs = xml.attributes();
                // A cell without a reference goes right after the previous one in its row. With a
                // reference, both row and column come from it, so it wins over the number on the
                // enclosing row element.
                if (!attrs.value(QLatin1String("r")).isEmpty() &&
                    !parseCellRef(attrs.value(QLatin1String("r")), column, cellRow)) {
                    error = QStringLiteral("bad cell reference");
                    return false;
                }
                nextColumn = column + 1;
                const CellType type = cellType(attrs.value(QLatin1String("t")));
                // A missing style attribute converts to 0, which selects the first cell format.
                const int style = attrs.value(QLatin1String("s")).toInt();
                QString value, inlineText;
                // Both helpers below consume the end tags of the elements they read, so the loop
                // runs on to the cell's own end tag. The formula element is not handled, which
                // leaves the cached value as the cell's text.
                while (!xml.atEnd()) {
                    const auto token = xml.readNext();
                    if (token == Xml::StartElement) {
                        if (xml.name() == u"v")
                            value = xml.readElementText();
                        else if (xml.name() == u"is")
                            inlineText = readStringItem(xml, u"is");
                    } else if (token == Xml::EndElement && xml.name() == u"c") {
                        break;
                    }
                }
                cells.set(cellRow, column, cellValue(type, style, value, inlineText, locale));
            }
        }
        // atEnd is also true after a parse error, so leaving the loop does not mean that the sheet
        // was complete.
        if (xml.hasError()) {
            error = xml.errorString();
            return false;
        }
        cells.finish(out);
        return true;
    }

    QString cellValue(CellType type, int style, const QString& value, const QString& inlineText,
                      const QLocale& locale) const {
        if (type == CellType::Shared) {
            bool ok = false;
            // The stored value of a shared cell is an index into sharedStrings_. One that is not a
            // number or lies outside the list gives an empty text, not an error.
            const int i = value.toInt(&ok);
            return ok && i >= 0 && i < sharedStrings_.size() ? sharedStrings_[i] : QString();
        }
        if (type == CellType::Inline) return inlineText;
        if (type == CellType::AsStored) return value;
        if (value.isEmpty()) return {};
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) return value;
        // Null, not merely empty, marks a format that is no date. Styles past the end of the list
        // are treated as plain numbers.
        if (style >= 0 && style < cellDateFormats_.size() && !cellDateFormats_[style].isNull())
            return cellText::dateTime(number, cellDateFormats_[style]);
        return cellText::number(number, locale);
    }

    template <typename Xml> bool readSharedStrings(Xml& xml, QString& error) {
        sharedStrings_.clear();
        while (!xml.atEnd())
            if (xml.readNext() == Xml::StartElement && xml.name() == u"si")
                sharedStrings_ << readStringItem(xml, u"si");
        if (xml.hasError()) error = xml.errorString();
        return !xml.hasError();
    }

    // For each cell format: its date format code, a null string for no date.
    bool readStyles(const QByteArray& part, QString& error) {
        QHash<int, QString> custom;
        QXmlStreamReader xml(part);
        // Other lists in the styles part hold <xf> elements too, but a cell's style number counts
        // only those inside <cellXfs>. Taking in the others would shift each lookup.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == u"numFmt")
                    custom.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                  xml.attributes().value(QLatin1String("formatCode")).toString());
                else if (xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == u"xf") {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    QString code = cellText::builtinDateFormat(id);
                    // A built-in id wins over a custom code of the same number. The custom codes
                    // must already have been read here, which holds because the format places
                    // <numFmts> ahead of <cellXfs>.
                    if (code.isNull() && custom.contains(id) && cellText::isDateFormat(custom.value(id)))
                        code = custom.value(id);
                    // One entry per <xf>, null ones included, so that the position in the list
                    // equals the style number.
                    cellDateFormats_ << code;
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        if (xml.hasError()) error = xml.errorString();
        return !xml.hasError();
    }

    std::unique_ptr<ZipArchive> zip_;
    QStringList sheetParts_;
    QStringList sharedStrings_;
    QStringList cellDateFormats_;
};

// Names are in English whatever the user's locale, so the same workbook gives the same text on
// each machine.
QString monthName(int month, bool full) {
    static const QLocale c(QLocale::English);
    return c.monthName(month, full ? QLocale::LongFormat : QLocale::ShortFormat);
}

QString dayName(int day, bool full) {
    static const QLocale c(QLocale::English);
    return c.dayName(day, full ? QLocale::LongFormat : QLocale::ShortFormat);
}

} // namespace

namespace cellText {

// Infinite and NaN values are sent off first, because the conversion to qint64 below is defined
// only for values that fit. The limit of 1e15 keeps whole numbers well inside that range.
QString number(double value, const QLocale& locale) {
    if (!std::isfinite(value)) return QString::number(value);
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    // Fifteen significant digits, as the workbook shows them, then nothing needless.
    const double shown = QString::number(value, 'g', 15).toDouble();
    QLocale l(locale);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(shown, 'f', QLocale::FloatingPointShortest);
}

// The result for other ids is a null string, and callers test it with isNull before they try a
// custom code.
QString builtinDateFormat(int id) {
    if (id == 14 || id == 15 || id == 16 || id == 17 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58))
        return kDateFormat;
    if (id == 22) return kDateTimeFormat;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47)) return kTimeFormat;
    return {};
}

// Only the first section counts, and letters that are mere text must not: '#,##0 "days"' is no
// date because of the quotes, and "[Red]0.00" is none because bracketed parts are passed over. A
// backslash, underscore or asterisk takes the next character with it.
bool isDateFormat(const QString& code) {
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == u'\\' || ch == u'_' || ch == u'*')
            ++i;
        else if (ch == u'[')
            ++bracket;
        else if (ch == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0 && QStringLiteral("yYmMdDhHsS").contains(ch))
            return true;
        else if (ch == u';')
            break;
    }
    return false;
}

// Works out the date and time of day first, then walks the code from left to right, each branch
// appending its text and moving i past what it used. The test is written as a negation so that
// NaN, which fails any comparison, leaves here too.
QString dateTime(double serial, const QString& formatCode) {
    // Far beyond any date a workbook can show; the day count below would not hold it.
    if (!(std::fabs(serial) < 1e12)) return QString::number(serial);
    const QString code = formatCode.isEmpty() ? kDateFormat : formatCode.section(u';', 0, 0);
    // The 1900 system counts a 29 February 1900 that never was.
    const int64_t day = int64_t(std::floor(serial));
    // Serial 59 is 28 February 1900, counted from 31 December 1899. From 61, which is 1 March
    // 1900, the base moves back one day to make up for the extra day; 60 itself also comes out as
    // 1 March.
    QDate date = day >= 61 ? QDate(1899, 12, 30).addDays(day) : QDate(1899, 12, 31).addDays(day);
    int64_t seconds = std::llround((serial - double(day)) * 86400.0);
    // Rounding can reach a full day: 1.999999 leaves 86399.9 seconds, which round to 86400. The
    // time then becomes 00:00:00 and the date moves on, where the hour would otherwise read 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        date = date.addDays(1);
    }
    const int hour = int(seconds / 3600), minute = int(seconds / 60 % 60), second = int(seconds % 60);
    // Looked up ahead of the walk, because the marker usually stands after the hour it affects.
    const bool twelveHour = code.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                            code.contains(QLatin1String("A/P"), Qt::CaseInsensitive);

    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar ch = code[i];
        const QChar lower = ch.toLower();
        qsizetype run = 1;
        while (i + run < code.size() && code[i + run].toLower() == lower)
            ++run;
        if (ch == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            out += code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            i = end < 0 ? code.size() : end + 1;
            continue;
        }
        // A backslash copies the next character as it is, an underscore becomes one space, and an
        // asterisk is dropped. All three use up the character after them.
        if (ch == u'\\' || ch == u'_' || ch == u'*') {
            if (i + 1 < code.size() && ch != u'*') out += ch == u'\\' ? code[i + 1] : QChar(u' ');
            i += 2;
            continue;
        }
        // For "[h]" and serial 1.5 the result is 1 * 24 + 12 = 36. Other bracketed parts, such as
        // colours, leave no text.
        if (ch == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
            // Elapsed hours: the whole days count too.
            if (!inner.isEmpty() && inner.front() == u'h' && inner.count(u'h') == inner.size()) {
                out += QString::number(day * 24 + hour);
                lastWasHour = true;
            }
            i = end < 0 ? code.size() : end + 1;
            continue;
        }
        // Must come before the letter branches: the M of the marker would otherwise be printed as
        // a month or a minute.
        if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
            i += 3;
            continue;
        }
        if (lower == u'y') {
            out += run <= 2 ? pad2(date.year() % 100) : QString::number(date.year());
        } else if (lower == u'm') {
            // Minutes after an hour or before seconds, else the month.
            qsizetype next = i + run;
            // Looks past separators to the next date or time letter. In "hh:mm" the hour before
            // decides, in "mm:ss" the second after, and in "dd.mm.yyyy" neither applies, so it is
            // the month. Three or more letters are a month name in any place.
            while (next < code.size() && !QStringLiteral("yYmMdDhHsS").contains(code[next]))
                ++next;
            const bool minutes =
                run <= 2 && (lastWasHour || (next < code.size() && code[next].toLower() == u's'));
            if (minutes)
                out += run == 1 ? QString::number(minute) : pad2(minute);
            else if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += pad2(date.month());
            else if (run == 3)
                out += monthName(date.month(), false);
            else if (run == 5)
                out += monthName(date.month(), true).left(1);
            else
                out += monthName(date.month(), true);
        } else if (lower == u'd') {
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += pad2(date.day());
            else
                out += dayName(date.dayOfWeek(), run > 3);
        } else if (lower == u'h') {
            // On the twelve-hour clock 0 and 12 both show as 12, and 13 shows as 1.
            const int h = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += run == 1 ? QString::number(h) : pad2(h);
        } else if (lower == u's') {
            out += run == 1 ? QString::number(second) : pad2(second);
        } else {
            out += code.mid(i, run);
        }
        // Separators leave the flag alone, which lets the colon in "hh:mm" stand between the hour
        // and its minutes. Any other date or time letter clears it.
        if (QStringLiteral("ymdhs").contains(lower)) lastWasHour = lower == u'h';
        i += run;
    }
    return out;
}

} // namespace cellText

std::unique_ptr<Workbook> openWorkbook(const QString& fileName, QString& error) {
    // isFile is false for a directory as well, so that is reported as missing too.
    if (!QFileInfo(fileName).isFile()) {
        error = QStringLiteral("missing");
        return nullptr;
    }
    // Only the last suffix counts, in any case, so "a.b.XLS" goes to the .xls reader. Whatever
    // else the name ends in is tried as a zip archive and fails in open if it is none.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
        auto book = std::make_unique<XlsWorkbook>();
        if (!book->open(fileName, error)) return nullptr;
        return book;
    }
    auto book = std::make_unique<XlsxWorkbook>();
    if (!book->open(fileName, error)) return nullptr;
    return book;
}

} // namespace texttable
