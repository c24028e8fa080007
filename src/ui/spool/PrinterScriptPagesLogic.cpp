/*
 * Turns the choices of the printer-script editor into command lines, builds and outputs script
 * jobs, and serves a file as hex rows. The line functions take an item number; an unknown one
 * gives no lines. Text is Unicode on the editor's side and code page 1252 bytes in TPrinterScript,
 * so lines are converted at that border. createScriptJobs replaces the script's lines, appends the
 * table's rows if asked, frames the job and outputs it. HexDump stands apart from this and keeps
 * its file from open() to close().
 */
#include "ui/spool/PrinterScriptPagesLogic.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/CodePage.h"
#include "core/IniFile.h"
#include "devices/PrinterScript.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "printing/SheetLayoutRules.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace ui::script {

// A value is refused rather than cut, since a dropped digit would make another number: 42 in width
// 7 gives "0000042", 1000 in width 3 gives nothing.
std::optional<QString> padDigits(int64_t value, int width) {
    if (value < 0) return std::nullopt;
    const QString digits = QString::number(value);
    if (digits.size() > width) return std::nullopt;
    return QString(width - digits.size(), u'0') + digits;
}

// The order matches LayoutItem. A new entry also needs its enum value and a case in layoutLines,
// whose default gives no lines.
std::vector<uint32_t> layoutItems() {
    return {54450, 54451, 54452, 54453, 54454};
}

std::vector<uint32_t> textFieldItems() {
    return {54455, 54456};
}

std::vector<uint32_t> ioSetItems() {
    return {54457, 54458};
}

std::vector<uint32_t> printJobItems() {
    return {54459, 54460};
}

namespace {

// Collects lines; the first number that does not fit its field spoils them all.
struct LineBuilder {
    InsertLines result;
    // A misfit yields an empty string so that the caller can complete its line; finish() then
    // discards all lines. Later misfits do not replace the first message.
    QString digits(int64_t value, int width) {
        const std::optional<QString> d = padDigits(value, width);
        if (!d && result.error.isEmpty())
            result.error = GetLanguageText(kTextValueTooWide).arg(value).arg(width);
        return d.value_or(QString());
    }
    void offsetLine(const char* command, int32_t offset) {
        const QString sign = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
        // The sign is written apart because padDigits refuses negatives. The last digit is
        // dropped: -125 gives "-" and 125 / 10 = 12, padded to "012". Widening to 64 bits first
        // keeps std::abs from overflowing on the lowest int32_t.
        result.lines << QLatin1String(command) + sign + digits(std::abs(int64_t(offset)) / 10, 3) +
                            QStringLiteral("---");
    }
    InsertLines finish() {
        if (!result.error.isEmpty()) result.lines.clear();
        return result;
    }
};

} // namespace

// Without a plate the result has neither lines nor a message. The lambdas share one builder, so a
// single number that does not fit also removes the lines already built.
InsertLines layoutLines(int item, const TQVJob& job, int32_t labelsAcross) {
    const TQVObject* plate = job.PlateObject();
    if (!plate) return {};
    const TSheetLayout& sheet = job.PrintLayout;
    LineBuilder b;
    auto height = [&] { b.result.lines << QStringLiteral("FCCL--r") + b.digits(plate->Height, 7) + u'-'; };
    auto width = [&] { b.result.lines << QStringLiteral("FCCO--r") + b.digits(plate->Width, 7) + u'-'; };
    auto offsets = [&] {
        b.offsetLine("FCCD--r", sheet.PrinterOffsetY);
        b.offsetLine("FCCE--r", sheet.PrinterOffsetX);
    };
    switch (item) {
    case LayoutHeight:
        height();
        break;
    case LayoutWidth:
        width();
        break;
    case LayoutHeightAndWidth:
        width();
        height();
        break;
    case LayoutOffsets:
        offsets();
        break;
    case LayoutMatrix:
        height();
        width();
        offsets();
        b.result.lines << QStringLiteral("FCCHA-r") + b.digits(labelsAcross, 1) + QStringLiteral("-------");
        // The step between columns is plate width plus gap without its last digit: 500 + 25 = 525
        // gives "052". The 64-bit sum cannot overflow; from 10000 on it no longer fits three
        // digits and gives the message.
        b.result.lines << QStringLiteral("FCCHB-r") +
                              b.digits((int64_t(plate->Width) + sheet.ColumnGap) / 10, 3) +
                              QStringLiteral("-----");
        b.result.lines << QStringLiteral("FCCM--r") + b.digits(sheet.RowGap, 5) + QStringLiteral("---");
        break;
    default:
        break;
    }
    return b.finish();
}

InsertLines layoutLines(int item) {
    if (!CurrentJob) return {};
    return layoutLines(item, *CurrentJob, LabelsAcross());
}

QStringList ioSetLines(int item) {
    if (item == 0) return {QStringLiteral("FBC---rS-------")};
    if (item == 1) return {QStringLiteral("FCMDF-rP-------"), QStringLiteral("FCMDC-rs-------")};
    return {};
}

namespace {

QStringList decoded(const QList<QByteArray>& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (const QByteArray& line : lines)
        out << core::fromCp1252(line);
    return out;
}

QList<QByteArray> encoded(const QStringList& lines) {
    QList<QByteArray> out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out << core::toCp1252(line);
    return out;
}

} // namespace

InsertLines textFieldLines(int item) {
    const TPrinterScript& script = labels::printerScript();
    if (item == 0) return {decoded(script.FixedTextFieldLines()), {}};
    if (item == 1) return {decoded(script.VariableTextFieldLines()), {}};
    return {};
}

InsertLines printJobLines(int item) {
    // Refused before ApplyPrintLayout below works on the shared PlateMatrix.
    if (item != 0 && item != 1) return {};
    // The matrix of the job as the outputs lay it out.
    if (PlateMatrix) PlateMatrix->ApplyPrintLayout();
    QString error;
    const QList<QByteArray> lines = labels::printerScript().MatrixFieldLines(item == 1, &error);
    return {decoded(lines), error};
}

QString demoCataloguePath(const QString& programFolder) {
    return platform::findFileNoCase(programFolder, QStringLiteral("SYSTEM/KT2_Demo_Files.ini"));
}

QList<Demo> readDemoCatalogue(const QString& programFolder) {
    const QString path = demoCataloguePath(programFolder);
    if (!QFileInfo(path).isFile()) return {};
    const core::IniFile ini(path);
    // The count is the file's word, bounded by the sections the file holds.
    const int count = std::min(ini.readInteger(QStringLiteral("GENERAL"), QStringLiteral("NoOfDemos"), 0),
                               int(ini.sections().size()));
    QList<Demo> demos;
    for (int i = 1; i <= count; ++i) {
        // Sections count from 1 and gaps are skipped: with NoOfDemos=3 and no DEMO2 the list holds
        // DEMO1 and DEMO3, so a list index does not give the section number.
        const QString section = QStringLiteral("DEMO") + QString::number(i);
        if (!ini.sectionExists(section)) continue;
        demos.append({ini.readString(section, QStringLiteral("title")),
                      ini.readString(section, QStringLiteral("name"))});
    }
    return demos;
}

InsertLines demoLines(const QString& programFolder, const QString& name) {
    if (name.isEmpty()) return {};
    // A demo is a file of the SYSTEM folder, never one elsewhere.
    const QString path = platform::isBareFileName(name)
                             ? platform::findFileNoCase(programFolder, QStringLiteral("SYSTEM/") + name)
                             : QString();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        const QString reason =
            path.isEmpty() ? name : QDir::toNativeSeparators(path) + u'\n' + file.errorString();
        return {{}, GetLanguageText(kTextFileUnreadable) + u'\n' + reason};
    }
    QString text = core::fromCp1252(file.readAll());
    // memoLines splits at line feeds only and would otherwise keep a carriage return at the end of
    // such lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return {memoLines(text), {}};
}

QStringList memoLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(u'\n');
    // The split leaves an empty piece after a final line feed: "a\nb\n" gives "a", "b" and "".
    // Just one piece is dropped, so "a\n\n" keeps its blank second line.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool moveLineUp(QStringList& lines, int k) {
    if (k <= 0 || k >= lines.size()) return false;
    lines.swapItemsAt(k, k - 1);
    return true;
}

bool moveLineDown(QStringList& lines, int k) {
    if (k < 0 || k >= lines.size() - 1) return false;
    lines.swapItemsAt(k, k + 1);
    return true;
}

// The row goes before the file name, not before the whole path: "out/job.txt" with row 3 gives
// "out/3_job.txt".
QString singleJobPath(const QString& filePath, int32_t row) {
    const QFileInfo info(filePath);
    return info.dir().filePath(QString::number(row) + u'_' + info.fileName());
}

namespace {

// Only a failed file write is reported here; the result of SendToPrinter is passed on as it is,
// and path then plays no part.
bool output(const TPrinterScript& script, const JobRequest& request, const QString& path) {
    if (!request.toFile) return script.SendToPrinter();
    QString error;
    if (script.SaveToFile(path, &error)) return true;
    platform::showMessage(GetLanguageText(kTextFileNotWritten) + u'\n' + QDir::toNativeSeparators(path) +
                              u'\n' + error,
                          QString(), platform::PromptIcon::Error);
    return false;
}

} // namespace

bool refuseEmptyEditorJob(const JobRequest& request, const QStringList& memo) {
    // any_of is false for an empty list, so a memo without lines is refused like one of blanks
    // only.
    if (request.fromTable ||
        std::any_of(memo.begin(), memo.end(), [](const QString& line) { return !line.trimmed().isEmpty(); }))
        return false;
    platform::showMessage(GetLanguageText(kTextEditorJobEmpty), QString(), platform::PromptIcon::Warning);
    return true;
}

bool createScriptJobs(const JobRequest& request, const QStringList& memo, TPrinterScript& script) {
    if (refuseEmptyEditorJob(request, memo)) return false;
    // The layout box adds the editor's lines to a table's job; a job from the editor is its lines.
    const QList<QByteArray> memoBytes =
        request.alwaysUseEditor || !request.fromTable ? encoded(memo) : QList<QByteArray>();
    // Replaces whatever the script held before, so a table job without the editor's lines starts
    // empty.
    script.ScriptLines = memoBytes;
    if (!request.fromTable) {
        script.Convert(1);
        return output(script, request, request.filePath);
    }
    const int32_t rows = TextList->labelCount();
    // Columns are addressed from 1, so a columnCount() of 4 sends columns 1 to 3. Two such rows
    // append 2 * (3 + 1) = 8 lines, the extra one per row being the print command.
    const int32_t columns = TextList->columnCount() - 1;
    for (int32_t r = 1; r <= rows; ++r) {
        for (int32_t c = 1; c <= columns; ++c)
            script.ScriptLines << labels::bmLine(c, GetTextTableValue(c, r));
        script.ScriptLines << labels::kPrintRowCommand;
        if (request.singleJobs) {
            script.Convert(1);
            if (!output(script, request, singleJobPath(request.filePath, r))) return false;
            // Back to the editor's lines alone; otherwise the next row's job would also carry the
            // lines of this one.
            script.ScriptLines = memoBytes;
        }
    }
    if (request.singleJobs) return true;
    script.Convert(1);
    return output(script, request, request.filePath);
}

// --- Hex rows ---

HexDump::~HexDump() {
    close();
}

void HexDump::close() {
    // data_ points into a mapping or into copy_; a non-null copy_ marks the second case, where
    // there is nothing to unmap. Unmapping comes before file_.reset() because it needs the QFile
    // that made the mapping.
    if (file_ && data_ && copy_.isNull()) file_->unmap(const_cast<uchar*>(data_));
    file_.reset();
    copy_ = QByteArray();
    data_ = nullptr;
    size_ = 0;
}

bool HexDump::open(const QString& path, QString* error) {
    // The old file goes first, and file_ and size_ are set only on success, so a failure leaves
    // the dump empty.
    close();
    auto file = std::make_unique<QFile>();
    platform::NamedFileError why;
    if (!platform::openNamedFile(*file, path, &why)) {
        if (error) {
            const QString reason = language::namedFileReason(why);
            *error = reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(why.error)) : reason;
        }
        return false;
    }
    const qint64 size = file->size();
    if (size > 0) {
        data_ = file->map(0, size);
        if (!data_) {
            // Pipes and special files cannot be mapped.
            copy_ = file->readAll();
            if (file->error() != QFileDevice::NoError) {
                if (error) *error = file->errorString();
                copy_ = QByteArray();
                return false;
            }
            data_ = reinterpret_cast<const uchar*>(copy_.constData());
            // The bytes really read count, not the size reported before, so cell() stays within
            // copy_.
            size_ = copy_.size();
            file_ = std::move(file);
            return true;
        }
    }
    size_ = size;
    // Moving the pointer leaves the QFile object in place, so the mapping behind data_ stays
    // valid. An empty file also ends here, with data_ null and size_ 0, which cell() answers
    // without reading.
    file_ = std::move(file);
    return true;
}

QString HexDump::cell(qint64 row, int column) const {
    const qint64 start = row * 8;
    if (row < 0 || start >= size_ || column < 0 || column > 8) return {};
    // The last row may be short: in a file of 20 bytes row 2 starts at byte 16 and count is 4, so
    // columns 4 to 7 are empty and column 8 has four characters.
    const qint64 count = std::min<qint64>(8, size_ - start);
    if (column < 8) {
        if (column >= count) return {};
        static const char digits[] = "0123456789ABCDEF";
        const uchar b = data_[start + column];
        const QChar text[3] = {QLatin1Char(digits[b >> 4]), QLatin1Char(digits[b & 15]), u' '};
        return QString(text, 3);
    }
    QString chars;
    chars.reserve(int(count));
    for (qint64 i = 0; i < count; ++i) {
        const uchar b = data_[start + i];
        // Control bytes would break the cell; they show as dots.
        chars += (b < 0x20 || b == 0x7F) ? u'.' : QChar(core::decode8BitChar(b));
    }
    return chars;
}

// Gives nine cells even for a row outside the file; they are then all empty strings.
QStringList HexDump::row(qint64 r) const {
    QStringList cells;
    for (int c = 0; c < 9; ++c)
        cells << cell(r, c);
    return cells;
}

} // namespace ui::script
