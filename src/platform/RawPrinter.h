#pragma once
// Raw printer jobs: bytes in a printer's own language, past any driver. A
// CUPS queue takes them as one raw document; where no queue is named (or the
// name is our PDF file printer) they land in the file sink, a folder of ours,
// one file per job. Either way the bytes arrive unchanged.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The file sink: "<user data folder>/RawPrinter" unless a folder was set.
QString rawSinkFolder();
// Points the sink at another folder; an empty path restores the default.
void setRawSinkFolder(const QString& folder);

// True when name can be handed to CUPS as a queue name: printable, no
// blanks, no separators, no characters that would change a request.
bool isPlausibleQueueName(const QString& name);
// True when the CUPS server in use knows a queue of exactly that name.
bool isCupsQueue(const QString& name);
// The queues of the CUPS server in use, without instances.
QStringList cupsQueueNames();

struct RawSendResult {
    bool ok = false;
    QString error;    // what went wrong, for the message
    QString sinkFile; // the file written when the bytes went to the sink
};

// Sends pieces, in order and each in one write, as one raw job named
// documentName. An empty queue (or the PDF file printer) writes to the sink;
// a name that is no CUPS queue is refused.
RawSendResult sendRawToPrinter(const QString& queue, const QList<QByteArray>& pieces,
                               const QString& documentName);

// The message for a send that failed, from the printer's name and the
// system's reason; the language layer installs its text at start.
void setRawSendFailureText(std::function<QString(const QString& printer, const QString& reason)> text);
// The message for a printer that is not there, likewise.
void setRawPrinterMissingText(std::function<QString(const QString& printer)> text);

// Sends the pieces as one raw document to the named printer: a CUPS queue,
// the file sink for no name or the PDF file printer. A printer that is gone
// and a send that fails end in a message and false.
bool printRawDocument(const QString& printer, const QList<QByteArray>& pieces, const QString& documentName);

} // namespace platform

// Sends the lines, each in one piece and with no line end added, as one raw
// document to the printer selected in the printer object. A printer that is
// gone and a send that fails end in a message and false; nothing is sent
// half. The PDF file printer has no queue, so its lines go to the file sink.
bool PrintRawLines(const QList<QByteArray>& lines, const QString& documentName);
