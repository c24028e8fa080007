#pragma once
// The header of plate and layout files: what a read of it yields besides the
// job's own fields, and what a write takes. TQVJob::ReadJobHeader and
// TQVJob::WriteJobHeader (PlateFileHeader.cpp) use them.
#include <QByteArray>
#include <QImage>
#include <QString>

#include "model/ObjectRecord.h"
#include "model/PlateFileEnvironment.h"

namespace model {

constexpr int kPreviewSize = 70;
constexpr int kLargePreviewSize = 86; // files whose stored name has no plate-file extension
constexpr int kDevModeSize = 156;
constexpr int kDevModeDriverExtraOffset = 38;
constexpr int kPrinterNameFieldSize = 251;
extern const QByteArray kPlateFileMagic; // a length byte 3 and "BXF"

// What a header read yields besides the job's fields. Settings starts as the
// caller's snapshot; the header's option, matrix and grid values land there.
struct PlateFileHeaderData {
    int TagNumber = 0;
    QImage Preview; // null for the oldest files
    PlateFileSettings Settings;
    bool HasTextTable = false;
    QByteArray TextTable; // the block as stored
    QByteArray DevModeBlob;
};

// What a header write takes.
struct PlateFileWriteData {
    int TagNumber = kCurrentTagNumber; // the layout: current, 33 or 29
    QString Tag;                       // the tag stamped into the file
    PlateFileSettings Settings;
    QImage Preview;
    QByteArray TextTable; // the block to write
    QByteArray Marker;    // the marker settings block
    const TQVObject* Defaults = nullptr;
    RecordWriteContext Record;
};

// The layout and the tag of the next save, from JobFormatLevel and JobVersionTag.
int writeLayoutTagNumber();
QString writeTagText();

// The fixed 2 x 2 text table of backups.
QByteArray emptyTextTableBlock();

// The preview, job information, material and plate size of a plate file for the
// open dialog, read without any side effect. False when the file cannot be
// read or is no plate file of a known version.
bool readPlateFilePreview(const QString& path, TQVJob& job, QImage& preview);

} // namespace model
