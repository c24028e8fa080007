#include "platform/Printers.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "platform/Folders.h"

namespace platform {

namespace {

// A document name made safe as one file name.
QString fileStem(const QString& documentName) {
    QString stem = QFileInfo(documentName).completeBaseName();
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _.()-]")), QStringLiteral("_"));
    stem = stem.trimmed();
    return stem.isEmpty() || stem.startsWith(u'.') ? QStringLiteral("Printout") : stem;
}

} // namespace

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
    const QDir folder(printoutFolder());
    const QString stem = fileStem(documentName);
    QString path = folder.filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).pdf").arg(stem).arg(n));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(documentName);
    return path;
}

} // namespace platform
