#include "platform/Printers.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "platform/Folders.h"

namespace platform {

QString safeFileStem(const QString& documentName, const QString& fallback) {
    QString stem = QFileInfo(documentName).completeBaseName();
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _.()-]")), QStringLiteral("_"));
    stem = stem.trimmed();
    return stem.isEmpty() || stem.startsWith(u'.') ? fallback : stem;
}

QString unusedFilePath(const QString& folder, const QString& stem, const QString& suffix) {
    const QDir dir(folder);
    QString path = dir.filePath(stem + suffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
    return path;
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

} // namespace platform
