#pragma once
// Where raw label-printer commands go. Until a raw printer queue is installed,
// every raw document becomes a file in "<user data folder>/RawPrinter".
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "platform/DurableFiles.h"

namespace texttable {

// Sends the lines, byte for byte and without line ends, as one raw document.
using RawPrinterSink = std::function<bool(const QList<QByteArray>& lines, const QString& documentName)>;

// Null puts back the file sink.
void installRawPrinterSink(RawPrinterSink sink);
bool sendRawPrinterLines(const QList<QByteArray>& lines, const QString& documentName);

// "<user data folder>/RawPrinter", created when missing.
QString rawPrinterFolder();
// The file sink: a new file named after the document, whole on the disk; its
// path, empty on failure (result: how it ended). sendRawPrinterLines says why.
QString writeRawPrinterFile(const QList<QByteArray>& lines, const QString& documentName,
                            platform::FileWriteResult* result = nullptr);

} // namespace texttable
