#pragma once
// The laser spool file of one job: its header and power table, the raster
// section of each page (pixel rows of the job rendered in bands, encoded in
// black-and-white or grey, every other row backwards), the page's vector
// command file appended, continuation files at the spool size, and the entry
// in the spool list when the file is complete.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/EngraveParameters.h"
#include "platform/DurableFiles.h"

namespace machine {

class TLaserSpooler;

// The band image: rows rendered at once, and the widest row it holds (pixels
// beyond it read white).
inline constexpr int kLaserBandWidth = 12800;
inline constexpr int kLaserBandRows = 500;

// "p" and the 256 power entries of the set.
QByteArray LaserPowerTable(const TLaserParamSet& set);
// ":a1," or ":a0,", the raster focus correction, ",", then the power table.
QByteArray LaserSpoolHeader(const TLaserParamSet& set);

// The data bytes of row y of band, in scan direction (forward: x from 0 up,
// backward: from width - 1 down), appended to row. Colour mode 0 packs 8
// pixels a byte (any pixel not pure white sets its bit), mode 1 gives one
// darkness byte a pixel, lowered along the row by the power correction k.
// True when a byte is not zero.
bool EncodeRasterRow(const QImage& band, int y, int32_t width, uint8_t colourMode, bool forward, double k,
                     QByteArray& row);

// What one raster section is made of.
struct LaserRasterSetup {
    int32_t width = 0;        // RasterWidth, pixels
    int32_t height = 0;       // RasterHeight, pixels
    uint16_t resolution = 40; // pixels per mm
    uint8_t colourMode = 0;
    int32_t rasterFrequency = 0;
    int32_t rasterSpeed = 0;
    int32_t vectorFrequency = 0;
    int32_t vectorSpeed = 0;
    int32_t vectorFocusCorrection = 0;
    uint8_t powerCorrection = 0;
    int64_t spoolSize = 10000000;
    bool originMove = false; // "M" x0 "," y0 "," after the raster header
    int32_t originX = 0;
    int32_t originY = 0;
};

// Draws the band at band offset (0, -500, -1000, ...) on the cleared band image;
// false when the drawing failed.
using LaserBandPainter = std::function<bool(QImage& band, int32_t bandOffset)>;
// Progress of a raster pass, 0..100.
using LaserProgress = std::function<void(int percent)>;

class TLasercontrol {
  public:
    TLasercontrol() = default;
    ~TLasercontrol();
    TLasercontrol(const TLasercontrol&) = delete;
    TLasercontrol& operator=(const TLasercontrol&) = delete;

    // Takes a new base name from the list, creates "<base>.plt" in its send
    // folder and writes the header and power table. False (nothing left on
    // disk) when the file cannot be created. Each spool file is written
    // through the durable writer and stands under its name once whole.
    bool OpenSpoolFile(const TLaserSpooler& list, const TLaserParamSet& set);
    bool WriteSpool(QByteArrayView bytes);
    // The whole file appended; false when it cannot be read or written.
    bool AppendFileToSpool(const QString& path);
    // One page's raster section. protocolFile, when not empty, receives the
    // rows as HPGL text; bandImageFile, when not empty, the last band.
    bool GenerateLaserRaster(const LaserRasterSetup& setup, const LaserBandPainter& paint,
                             const QString& protocolFile = QString(),
                             const QString& bandImageFile = QString(), const LaserProgress& progress = {});
    // Closes the file and registers the job (jobName without folder) at the end
    // of the list. False, and the spool files deleted, when a write failed on
    // the way or the list cannot be written.
    bool CloseSpoolFile(TLaserSpooler& list, const QString& jobName, const QDateTime& now);
    // Closes and deletes every file of this job; nothing is registered.
    void DiscardSpoolFile();

    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    // Why the spool file or the list failed, in the user's words; empty while none did.
    QString reason() const { return reason_; }
    QString baseName() const { return baseName_; }
    QString spoolFilePath() const { return current_; }
    int fileNumber() const { return fileNumber_; }

  private:
    bool startFile(const QString& path);
    bool flushPending();
    // Flushes, syncs and closes the current file; false when any of it failed.
    bool closeFile();

    void failWith(const platform::FileWriteResult& result);
    void failWith(const QString& reason);

    QString folder_;
    QString baseName_;
    std::unique_ptr<platform::DurableFile> file_;
    QString current_;   // the name the file being written takes
    QStringList named_; // the spool files of this job whole under their names, not yet listed
    QByteArray pending_;
    int fileNumber_ = 0;
    bool failed_ = false;
    QString reason_;
};

} // namespace machine
