#include "platform/Printers.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/DurableFiles.h"
#include "platform/FolderFiles.h"
#include "platform/Folders.h"

namespace platform {

QString safeFileStem(const QString& documentName, const QString& fallback) {
    QString stem = QFileInfo(documentName).completeBaseName();
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _.()-]")), QStringLiteral("_"));
    stem = stem.trimmed();
    return stem.isEmpty() || stem.startsWith(u'.') ? fallback : stem;
}

QString unusedFilePath(const QString& folder, const QString& stem, const QString& suffix) {
    const QString plain = QDir(folder).filePath(stem + suffix);
    if (!QFileInfo::exists(plain)) return plain;
    const QString stemPath = plain.chopped(suffix.size());
    // One read of the folder, not a probe per number taken: a folder filling
    // with numbered files would cost the square of their count.
    const QFileInfo stemInfo(stemPath);
    const QString head = stemInfo.fileName() + QStringLiteral(" ("), tail = u')' + suffix;
    std::vector<qulonglong> numbers;
    QDirIterator it(stemInfo.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.size() <= head.size() + tail.size() || !name.startsWith(head) || !name.endsWith(tail)) continue;
        const QStringView digits = QStringView(name).mid(head.size(), name.size() - head.size() - tail.size());
        // Only the names the search itself makes: plain decimal numbers.
        if (digits.front() == u'0' ||
            !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        bool ok = false;
        const qulonglong n = digits.toULongLong(&ok);
        // A dangling link is no file: its name is free.
        if (ok && (!it.fileInfo().isSymLink() || it.fileInfo().exists())) numbers.push_back(n);
    }
    // The lowest free number from 2 lies within the count of numbers taken.
    std::vector<bool> taken(numbers.size() + 3, false);
    for (const qulonglong n : numbers)
        if (n < taken.size()) taken[size_t(n)] = true;
    size_t n = 2;
    while (taken[n])
        ++n;
    return stemPath + QStringLiteral(" (") + QString::number(n) + tail;
}

QString pdfPrinterName() {
    return QStringLiteral("Quorvel PDF");
}

bool isPdfPrinter(const QString& name) {
    return name == pdfPrinterName();
}

QString printoutFolder() {
    const QString folder = userDataFolder() + QStringLiteral("/Printout");
    QDir().mkpath(folder);
    return folder;
}

QString defaultPrinterName() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull() && !info.printerName().isEmpty()) return info.printerName();
    return pdfPrinterName();
}

QStringList printerNames() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names << pdfPrinterName();
    return names;
}

QString setUpPrinter(QPrinter& printer, const QString& name, const QString& documentName) {
    if (!isPdfPrinter(name) && QPrinterInfo::availablePrinterNames().contains(name)) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
        printer.setDocName(documentName);
        return QString();
    }
    const QString path = unusedFilePath(
        printoutFolder(), safeFileStem(documentName, QStringLiteral("Printout")), QStringLiteral(".pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(documentName);
    return path;
}

namespace {

// The temporary file, made and locked before the printer opens it; -1 when it
// could not be locked (the print goes on unlocked).
int makeLockedFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(name.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        // A sweep may have removed the name between the open and the lock.
        if (stillNamed(fd, name)) return fd;
        ::close(fd);
    }
    return -1;
}

// A sweep per folder at the first print of a run and then at most once a minute:
// a folder of thousands of printouts is not read for every label.
bool sweepDue(const QString& folder) {
    static std::map<QString, QElapsedTimer> swept;
    QElapsedTimer& last = swept[folder];
    if (last.isValid() && last.elapsed() < 60000) return false;
    last.start();
    return true;
}

} // namespace

int removeStalePrintouts(const QString& folder) {
    int removed = 0;
    QDirIterator it(folder, {QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QByteArray name = QFile::encodeName(it.next());
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A running output holds its lock; a stopped program's lock went with it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, name) && ::unlink(name.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

void sweepStalePrintouts(const QString& folder) {
    if (sweepDue(folder)) removeStalePrintouts(folder);
}

TemporaryPrintout::TemporaryPrintout(QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
    final_ = printer.outputFileName();
    const QFileInfo file(final_);
    sweepStalePrintouts(file.absolutePath());
    temporary_ = file.dir().filePath(u'.' + file.fileName() + QStringLiteral(".part"));
    lock_ = makeLockedFile(temporary_);
    printer.setOutputFileName(temporary_);
}

TemporaryPrintout::~TemporaryPrintout() {
    // Only the file this output wrote, not one that took its name meanwhile.
    if (!temporary_.isEmpty() && (lock_ < 0 || stillNamed(lock_, QFile::encodeName(temporary_))))
        QFile::remove(temporary_);
    if (lock_ >= 0) ::close(lock_);
}

namespace {

// Whether the PDF open as fd ends as the writer ends it: "startxref", the
// offset of the "xref" table, "%%EOF". The offset is the writer's own count of
// the bytes it wrote, so a write lost anywhere before it moves the table away.
bool pdfIsWhole(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 32) return false;
    const qint64 tailSize = std::min<qint64>(st.st_size, 1024);
    QByteArray tail(tailSize, '\0');
    if (::pread(fd, tail.data(), size_t(tailSize), st.st_size - tailSize) != tailSize) return false;
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0) return false;
    const QList<QByteArray> rest = tail.mid(at + 9).simplified().split(' ');
    bool ok = false;
    const qint64 xref = rest.value(0).toLongLong(&ok);
    if (!ok || rest.size() != 2 || rest.at(1) != "%%EOF" || xref < 0 || xref + 4 > st.st_size) return false;
    char table[4];
    return ::pread(fd, table, 4, xref) == 4 && std::memcmp(table, "xref", 4) == 0;
}

// The writer keeps its errors to itself: a block written past the cut end of
// its file asks the file system why (a full disk, a quota, a size limit), 0
// when there was room. A short write goes on: the last page of a full disk
// still takes the bytes that fill it. The file is thrown away anyway.
int whyCut(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    const QByteArray block(64 * 1024, '\0');
    qsizetype done = 0;
    while (done < block.size()) {
        const ssize_t n =
            ::pwrite(fd, block.constData() + done, size_t(block.size() - done), st.st_size + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        done += n;
    }
    return 0;
}

} // namespace

FileWriteResult TemporaryPrintout::keep() {
    FileWriteResult result;
    if (temporary_.isEmpty()) return result;
    result.path = final_;
    const int fd =
        lock_ >= 0 ? lock_ : ::open(QFile::encodeName(temporary_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || (fd == lock_ && !stillNamed(fd, QFile::encodeName(temporary_)))) {
        result.failed = FileWriteResult::Step::Removed;
        result.error = fd < 0 && errno != ENOENT ? errno : 0;
    } else if (!pdfIsWhole(fd)) {
        result.failed = FileWriteResult::Step::NotWhole;
        if (fd == lock_) result.error = whyCut(fd);
    } else {
        result = nameHiddenFileDurably(fd, temporary_, final_, Naming::NextFree);
    }
    if (fd >= 0 && fd != lock_) ::close(fd);
    if (result) temporary_.clear();
    reportFileWrite(result);
    return result;
}

FileWriteResult TemporaryPrintout::giveUp() {
    FileWriteResult result;
    result.failed = FileWriteResult::Step::Write;
    result.path = final_;
    if (lock_ >= 0 && !stillNamed(lock_, QFile::encodeName(temporary_)))
        result.failed = FileWriteResult::Step::Removed;
    else if (lock_ >= 0)
        result.error = whyCut(lock_);
    reportFileWrite(result);
    return result;
}

} // namespace platform
