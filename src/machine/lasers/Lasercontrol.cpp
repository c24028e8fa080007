/*
 * Builds the byte stream of one laser job and writes it to one or more spool files. OpenSpoolFile
 * comes first, then raster sections, command files and loose bytes in page order, then
 * CloseSpoolFile, which lists the job. Bytes gather in pending_ and flushPending() moves them to
 * file_. A failure sets failed_, which stops further writing and stays set until the next
 * OpenSpoolFile. named_ keeps the finished files until the job is listed, so that a job given up
 * can be removed.
 */
#include "machine/lasers/Lasercontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

#include "core/Rounding.h"
#include "language/FileWriteTexts.h"
#include "language/NamedFileText.h"
#include "language/SystemErrorText.h"
#include "machine/CommandWriter.h"
#include "machine/lasers/LaserSpooler.h"
#include "platform/ByProductFiles.h"
#include "platform/DurableFiles.h"
#include "platform/NamedFiles.h"

namespace machine {

namespace {

// Written in large pieces: a row is a few kilobytes at most.
constexpr qsizetype kFlushAt = qsizetype(1) << 20;

void number(QByteArray& out, int64_t v) {
    appendNumber(out, v);
}

// A letter of 0 writes the values alone. A comma follows the last value too: 'q' with 500 and 20
// gives "q500,20,".
void command(QByteArray& out, char letter, std::initializer_list<int64_t> values) {
    if (letter) out.append(letter);
    for (int64_t v : values) {
        number(out, v);
        out.append(',');
    }
}

bool isWhite(QRgb p) {
    return (p & 0x00FFFFFFu) == 0x00FFFFFFu;
}

// The protocol file's runs of one row: walked from its last byte to its first.
void appendRuns(QByteArray& out, const QByteArray& row, bool forward) {
    // Distances count bytes, not pixels. A forward row ends at its highest x, so walking back from
    // there gives negative moves: the bytes 5, 5, 0 become "PU-1,0;PD-2,0;", and for a backward
    // row "PU1,0;PD2,0;".
    qsizetype i = row.size() - 1;
    while (i >= 0) {
        const bool zero = row[i] == 0;
        qsizetype n = 0;
        while (i >= 0 && (row[i] == 0) == zero) {
            ++n;
            --i;
        }
        out.append(zero ? "PU" : "PD");
        number(out, forward ? -n : n);
        out.append(",0;");
    }
}

} // namespace

QByteArray LaserPowerTable(const TLaserParamSet& set) {
    QByteArray out("p");
    out.reserve(256 * 8);
    for (int i = 0; i < 256; ++i) {
        // With RasterFreq 5000 and RasterPower 80, i = 0 gives 5000, written "19,136,", and i =
        // 255 gives 1000, written "3,232,".
        const double c =
            double(set.RasterFreq) / 100.0 * (100.0 - double(i) / 255.0 * double(set.RasterPower));
        // A power above 100 % or a negative frequency would not fit the entry.
        const int32_t v = std::clamp(core::roundHalfEven(c), 0, 65535);
        command(out, 0, {v / 256, v % 256});
    }
    return out;
}

QByteArray LaserSpoolHeader(const TLaserParamSet& set) {
    QByteArray out(set.DoFocus ? ":a1," : ":a0,");
    command(out, 0, {set.RasterFocusCorr});
    out.append(LaserPowerTable(set));
    return out;
}

bool EncodeRasterRow(const QImage& band, int y, int32_t width, uint8_t colourMode, bool forward, double k,
                     QByteArray& row) {
    const int32_t inside = std::min<int32_t>(width, band.width());
    const QRgb* line =
        y >= 0 && y < band.height() ? reinterpret_cast<const QRgb*>(band.constScanLine(y)) : nullptr;
    auto pixel = [&](int32_t x) -> QRgb { return line && x >= 0 && x < inside ? line[x] : 0xFFFFFFFFu; };
    bool any = false;
    if (colourMode == 0) {
        const int32_t bytes = width > 0 ? (width + 7) / 8 : 0;
        const qsizetype at = row.size();
        row.resize(at + bytes);
        char* out = row.data() + at;
        for (int32_t j = 0; j < bytes; ++j) {
            uint8_t b = 0;
            for (int bit = 0; bit < 8; ++bit) {
                // For width 10 the two forward bytes start at x = 0 and 8, the backward ones at x
                // = 9 and 1. The six bits left over in the second byte fall outside the row and
                // stay 0.
                const int32_t x = forward ? 8 * j + bit : width - 1 - 8 * j - bit;
                if (x >= 0 && x < width && !isWhite(pixel(x))) b |= uint8_t(0x80u >> bit);
            }
            out[j] = char(b);
            any |= b != 0;
        }
        return any;
    }
    const qsizetype at = row.size();
    row.resize(at + std::max<int32_t>(width, 0));
    char* out = row.data() + at;
    for (int32_t j = 0; j < width; ++j) {
        const int32_t x = forward ? j : width - 1 - j;
        int32_t v = x < inside && line ? 255 - qRed(line[x]) : 0;
        // Lowered along the row, never below no power (it would wrap to full power).
        if (k != 0.0 && v > k) v = std::clamp(v - core::roundHalfEven(k * double(x - 1)), 0, 255);
        out[j] = char(uint8_t(v));
        any |= v != 0;
    }
    return any;
}

TLasercontrol::~TLasercontrol() {
    // After a successful CloseSpoolFile neither holds, so nothing is deleted; a job dropped midway
    // loses its files.
    if (file_ || !named_.isEmpty()) DiscardSpoolFile();
}

void TLasercontrol::failWith(const QString& reason) {
    failed_ = true;
    if (reason_.isEmpty()) reason_ = reason;
}

void TLasercontrol::failWith(const platform::FileWriteResult& result) {
    failWith(language::fileWriteReason(result));
}

bool TLasercontrol::startFile(const QString& path) {
    current_ = path;
    file_ = std::make_unique<platform::DurableFile>(path, platform::Naming::NewOnly);
    if (!file_->open()) {
        failWith(file_->finish());
        file_.reset();
        return false;
    }
    return true;
}

bool TLasercontrol::closeFile() {
    // Named only once whole on the disk: the list names no spool file a power loss could cut.
    if (file_ && !failed_) {
        const platform::FileWriteResult written = file_->finish();
        if (written)
            named_ << written.path;
        else
            failWith(written);
    }
    file_.reset(); // a file not named leaves no hidden file behind
    return !failed_;
}

bool TLasercontrol::flushPending() {
    if (pending_.isEmpty()) return !failed_;
    // Bytes with no file to go to count as a failure. The buffer is emptied either way, so a
    // failed job does not keep filling memory.
    if (!file_)
        failed_ = true;
    else if (!failed_ && !file_->write(pending_))
        failWith(file_->finish());
    pending_.clear();
    return !failed_;
}

bool TLasercontrol::OpenSpoolFile(const TLaserSpooler& list, const TLaserParamSet& set) {
    folder_ = list.sendFolder();
    baseName_ = list.NewSpoolName();
    fileNumber_ = 1;
    failed_ = false;
    reason_.clear();
    named_.clear();
    pending_.clear();
    QDir().mkpath(folder_);
    if (!startFile(QDir(folder_).filePath(baseName_ + QStringLiteral(".plt")))) return false;
    pending_ = LaserSpoolHeader(set);
    return flushPending();
}

bool TLasercontrol::WriteSpool(QByteArrayView bytes) {
    pending_.append(bytes);
    // True may mean no more than buffered; a write error then shows at a later flush, at the
    // latest in CloseSpoolFile.
    return pending_.size() < kFlushAt || flushPending();
}

bool TLasercontrol::AppendFileToSpool(const QString& path) {
    QFile in;
    platform::NamedFileError why;
    if (!platform::openNamedFile(in, path, &why)) {
        failWith(language::namedFileCause(why));
        return false;
    }
    // The blocks below bypass pending_, so what waits there must reach the file first or it would
    // land after them.
    if (!flushPending() || !file_) return false;
    QByteArray block(qsizetype(1) << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) failWith(language::systemErrorText(EIO));
        if (n <= 0) break;
        if (!file_->write(block.constData(), n)) {
            failWith(file_->finish());
            break;
        }
    }
    return !failed_;
}

bool TLasercontrol::GenerateLaserRaster(const LaserRasterSetup& s, const LaserBandPainter& paint,
                                        const QString& protocolFile, const QString& bandImageFile,
                                        const LaserProgress& progress) {
    if (!file_) return false;
    // A sheet without an area has no rows, and no row without a width.
    const int32_t width = s.width > 0 && s.height > 0 ? s.width : 0;
    const int32_t height = width > 0 ? s.height : 0;

    // The protocol and the band picture are looks at the job for its maker, never read back: a
    // failure to write them leaves the job as it is.
    std::optional<platform::ByProductFile> protocol;
    QByteArray hpgl;
    if (!protocolFile.isEmpty()) {
        QDir().mkpath(QFileInfo(protocolFile).absolutePath());
        protocol.emplace(protocolFile);
        if (protocol->open())
            hpgl = "IN;PR;";
        else
            protocol.reset();
    }
    const bool withProtocol = protocol.has_value();

    if (progress) progress(0);
    command(pending_, 'q', {s.rasterFrequency, s.rasterSpeed});
    if (s.originMove) command(pending_, 'M', {s.originX, s.originY});
    pending_.append("P0,0,0,0,");
    command(pending_, 0, {int64_t(s.rasterSpeed) * 10});
    command(pending_, 'r', {width, height, 1, s.colourMode, 400});

    // Turns after a row with data; a blank row leaves the direction to the next one.
    bool forward = true;
    int32_t bandOffset = 0;
    int64_t written = 0;
    // A correction of 160 gives k = 0.01: a grey value of 200 at x = 1001 drops by 10 to 190. The
    // drop follows x, not scan order, so rows of both directions match.
    const double k = double(s.powerCorrection) / 16000.0;
    const int32_t bands = std::max<int32_t>(1, (height + kLaserBandRows - 1) / kLaserBandRows);
    // Format_RGB32 fits the QRgb access in EncodeRasterRow. The width is at least 1, as an image
    // of width 0 would be null.
    QImage band(std::clamp<int32_t>(width, 1, kLaserBandWidth), kLaserBandRows, QImage::Format_RGB32);
    QByteArray row;
    int32_t bandNo = 0;
    do {
        band.fill(Qt::white);
        if (paint && !paint(band, bandOffset)) {
            failed_ = true;
            break;
        }
        // bandOffset counts down from 0: a height of 1200 gives offsets 0, -500 and -1000 with
        // 500, 500 and 200 rows, and the loop ends at -1200.
        const int32_t rows = std::min<int32_t>(kLaserBandRows, height + bandOffset);
        for (int32_t y = 0; y < rows; ++y) {
            row.clear();
            if (!EncodeRasterRow(band, y, width, s.colourMode, forward, k, row)) {
                pending_.append('\0');
                written += 1;
            } else {
                if (withProtocol) appendRuns(hpgl, row, forward);
                pending_.append('\x01');
                pending_.append(row);
                forward = !forward;
                written += row.size();
            }
            if (withProtocol) hpgl.append("PU0,-1;");
            // Tested after a whole row, so no row is split between files. At 1000 bytes a row, a
            // size of 10000000 is reached after 10000 rows.
            if (written >= s.spoolSize) {
                const QString next = baseName_ + u'.' + QString::number(++fileNumber_);
                // The old file ends with byte 0xFF and the next file's name, such as "101500.2,".
                // Both must be flushed before closeFile() finishes that file.
                pending_.append('\xFF');
                pending_.append(next.toLatin1());
                pending_.append(',');
                if (!flushPending() || !closeFile()) break;
                if (!startFile(QDir(folder_).filePath(next))) break;
                written = 0;
            }
            if (pending_.size() >= kFlushAt && !flushPending()) break;
        }
        // The breaks above leave just the row loop, each with failed_ set; this ends the band loop
        // too.
        if (failed_) break;
        if (withProtocol && hpgl.size() >= kFlushAt) {
            protocol->write(hpgl);
            hpgl.clear();
        }
        bandOffset -= rows;
        // Held at 99 because the closing commands are still to come: three bands report 33, 66 and
        // 99.
        if (progress) progress(std::min(99, int(int64_t(++bandNo) * 100 / bands)));
    } while (bandOffset > -height);

    if (!failed_) {
        // In hundredths of a millimetre: 1200 rows at 40 pixels per mm are 3000, which with
        // originY 0 goes out as "-3000,".
        const int64_t dy = core::roundHalfEven64(100.0 * height / s.resolution) + s.originY;
        const int64_t dx = core::roundHalfEven64(100.0 * width / s.resolution) + s.originX;
        // "-" before the distance; a distance below 0 is written as its opposite, not as "--".
        const auto back = [this](int64_t d) {
            if (d >= 0) pending_.append('-');
            number(pending_, d >= 0 ? d : -d);
            pending_.append(',');
        };
        // The way back before the vector commands. After an odd number of rows with data, forward
        // is false and x has to return as well: a sheet of 2000 by 1200 pixels at 40 per mm,
        // origin 0, gives ":M-5000,-3000,", otherwise ":M0,-3000,".
        pending_.append(":M");
        if (forward) {
            pending_.append("0,");
        } else {
            back(dx);
        }
        back(dy);
        command(pending_, 'q', {s.vectorFrequency, s.vectorSpeed});
        pending_.append("a0,");
        command(pending_, 0, {s.vectorFocusCorrection});
        flushPending();
    }
    if (progress) progress(100);
    if (withProtocol) {
        protocol->write(hpgl);
        protocol->finish();
    }
    if (!bandImageFile.isEmpty()) platform::writeByProductPicture(bandImageFile, band, "BMP");
    return !failed_;
}

bool TLasercontrol::CloseSpoolFile(TLaserSpooler& list, const QString& jobName, const QDateTime& now) {
    // Neither result is looked at here: failed_ holds it, together with failures of earlier calls.
    flushPending();
    closeFile();
    if (failed_) {
        DiscardSpoolFile();
        return false;
    }
    const QLocale locale;
    const QString created = locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" - ") +
                            locale.toString(now.time(), QLocale::ShortFormat);
    // The list gets the first file's name; SpoolFilesOf finds the continuation files by number.
    // After a failed add, commit() has already reread the list, so the job's files are what is
    // left to remove.
    if (!list.AddSpoolEntry(QFileInfo(jobName).fileName(), created, baseName_ + QStringLiteral(".plt"))) {
        failWith(list.error());
        DiscardSpoolFile();
        return false;
    }
    named_.clear(); // listed: the spooler's from here on
    return true;
}

void TLasercontrol::DiscardSpoolFile() {
    pending_.clear();
    // Drops a file not yet finished. failed_ and reason_ stay as they are, so the caller can still
    // show the cause.
    file_.reset();
    // Only what this job named: a name it never took may hold another's file.
    for (const QString& path : std::as_const(named_))
        QFile::remove(path);
    named_.clear();
}

} // namespace machine
