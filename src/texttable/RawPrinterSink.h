#pragma once
// Where raw label-printer commands go. Until a raw printer queue is installed,
// every raw document becomes a file in "<user data folder>/RawPrinter".
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace texttable {

// Sends the lines, byte for byte and without line ends, as one raw document.
using RawPrinterSink = std::function<bool(const QList<QByteArray>& lines, const QString& documentName)>;

// Null puts back the file sink.
void installRawPrinterSink(RawPrinterSink sink);
bool sendRawPrinterLines(const QList<QByteArray>& lines, const QString& documentName);

// "<user data folder>/RawPrinter", created when missing.
QString rawPrinterFolder();
// The file sink: a new file named after the document; its path, empty on failure.
QString writeRawPrinterFile(const QList<QByteArray>& lines, const QString& documentName);

} // namespace texttable
