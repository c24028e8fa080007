#pragma once
// Files read by a name that someone gives (a job, a table cell, a plate, a
// list, a user): whatever lies under it may be a FIFO, whose open waits for a
// writer for good, or a device such as /dev/zero that never ends. Every such
// read goes through here: the open never waits, only a regular file is read,
// and never more than its format can hold.
#include "platform/DurableFiles.h"
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <cerrno>
#include <functional>
#include <optional>

#include "platform/FolderFiles.h"

namespace core {
class IniFile;
}

namespace platform {

// Whether a link under the name is followed: one that the user chose is; one
// inside a folder that others write (the watched folder) is not.
enum class Links { Follow, NoFollow };

// The folder that others write (the watched folder), asked at each read: a
// name inside it is never followed, whoever names it.
void setFolderOthersWrite(std::function<QString()> folder);
bool insideFolderOthersWrite(const QString& path);

// Why a named file was not read: what lies under the name (a link, not a
// regular file), a system error, or more bytes than the format allows.
struct NamedFileError : FolderFileError {
    qint64 limit = 0; // more bytes than this: too large (EFBIG)
    NamedFileError() = default;
    NamedFileError(const FolderFileError& e) : FolderFileError(e) {}
    static NamedFileError tooLarge(qint64 limit) {
        NamedFileError e(FolderFileError::system(EFBIG));
        e.limit = limit;
        return e;
    }
    bool isTooLarge() const { return limit > 0; }
};

// The descriptor of the regular file under path, opened read-only without
// waiting (its stat in st), or -1 with why.
int openNamedFile(const QString& path, Links links, NamedFileError& why, struct stat* st = nullptr);
// The same for name inside folder, never following a link.
int openNamedFileAt(const FolderHandle& folder, const QByteArray& name, NamedFileError& why,
                    struct stat* st = nullptr);

// The whole file under path, at most limit bytes; otherwise nothing, with why.
// A link is followed only when links says so and the name lies outside the folder others write.
std::optional<QByteArray> readNamedFile(const QString& path, qint64 limit, NamedFileError* why = nullptr,
                                        Links links = Links::Follow);
// The whole file name inside folder (never through a link), at most limit bytes.
std::optional<QByteArray> readNamedFileAt(const FolderHandle& folder, const QByteArray& name, qint64 limit,
                                          NamedFileError* why = nullptr);
// The existing subfolder name of folder, never through a link and never made.
FolderHandle openExistingSubfolder(const FolderHandle& folder, const QByteArray& name, NamedFileError& why);
// The regular file under path opened as file (read-only with mode's other flags,
// without waiting), for readers that stream; false with why.
bool openNamedFile(QFile& file, const QString& path, NamedFileError* why = nullptr,
                   QIODevice::OpenMode mode = QIODevice::ReadOnly);
// The picture under path, read whole within the picture limit; format as Qt's
// image reader names it (null: by content, then by the name's suffix). A null
// image: why is set when the file was not read, and clear when it holds no picture.
QImage readNamedPicture(const QString& path, const char* format = nullptr, NamedFileError* why = nullptr);
// An INI file that a user, a plate or a setting names, read as IniFile::load reads
// (a file that cannot be read leaves an empty profile under that name).
bool loadNamedIni(core::IniFile& ini, const QString& path, NamedFileError* why = nullptr);
// A copy of the regular file under from (at most limit bytes) whole under to, through the
// one durable writer as naming says (a factory copy). False when either side failed.
bool copyNamedFile(const QString& from, const QString& to, qint64 limit, Naming naming);
// Reads the open descriptor to its end, at most limit bytes; closes it.
std::optional<QByteArray> readWholeFile(int fd, qint64 limit, NamedFileError* why = nullptr);

// Size limits of the kinds of named files the program reads.
namespace limits {
constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kPlateFile = 256 * kMiB;  // plates, layouts, templates, backups, symbols
constexpr qint64 kPicture = 512 * kMiB;    // graphic imports, variable graphics
constexpr qint64 kTable = 256 * kMiB;      // tables and text imports, workbooks
constexpr qint64 kDrawing = 256 * kMiB;    // vector imports (DXF, HPGL, EPS, plot files)
constexpr qint64 kPrintFile = 1024 * kMiB; // a file sent to the printer as it is
constexpr qint64 kIni = 16 * kMiB;         // templates and other settings files a user names
} // namespace limits

} // namespace platform
