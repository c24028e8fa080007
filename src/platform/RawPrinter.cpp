#include "platform/RawPrinter.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "platform/Folders.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"

namespace platform {

namespace {

std::function<QString(const QString&, const QString&)>& failureText() {
    static std::function<QString(const QString&, const QString&)> text;
    return text;
}

QString& sinkOverride() {
    static QString folder;
    return folder;
}

constexpr int kMaxQueueNameLength = 127;

RawSendResult failed(const QString& error) {
    RawSendResult r;
    r.error = error;
    return r;
}

QString cupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

RawSendResult sendToSink(const QList<QByteArray>& pieces, const QString& documentName) {
    const QString folder = rawSinkFolder();
    if (!QDir().mkpath(folder)) return failed(folder);
    const QString stem = safeFileStem(documentName, QStringLiteral("Raw"));
    // NewOnly: a name taken between the look and the open is tried again, never overwritten.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = unusedFilePath(folder, stem, QStringLiteral(".prn"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFile::exists(path)) continue;
            return failed(path + QStringLiteral(": ") + file.errorString());
        }
        for (const QByteArray& piece : pieces) {
            if (file.write(piece) != piece.size()) {
                const QString error = path + QStringLiteral(": ") + file.errorString();
                file.close();
                file.remove();
                return failed(error);
            }
        }
        if (!file.flush()) {
            file.remove();
            return failed(path);
        }
        RawSendResult r;
        r.ok = true;
        r.sinkFile = path;
        return r;
    }
    return failed(folder);
}

RawSendResult sendToCups(const QString& queue, const QList<QByteArray>& pieces, const QString& documentName) {
    const QByteArray name = queue.toUtf8();
    const QByteArray title = documentName.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job <= 0) return failed(cupsError());
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW,
                                1) == HTTP_STATUS_CONTINUE;
    for (const QByteArray& piece : pieces) {
        if (!ok) break;
        if (piece.isEmpty()) continue;
        ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, piece.constData(), size_t(piece.size())) ==
             HTTP_STATUS_CONTINUE;
    }
    // The document is finished even after a failed write, so the request is closed.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
    if (ok && finished) return RawSendResult{true, QString(), QString()};
    const QString error = cupsError();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
    return failed(error);
}

} // namespace

QString rawSinkFolder() {
    if (!sinkOverride().isEmpty()) return sinkOverride();
    return userDataFolder() + QStringLiteral("/RawPrinter");
}

void setRawSinkFolder(const QString& folder) {
    sinkOverride() = folder;
}

bool isPlausibleQueueName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxQueueNameLength) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7F) return false;
        switch (u) {
        case u'/':
        case u'\\':
        case u'#':
        case u'?':
        case u'%':
        case u'"':
        case u'\'':
            return false;
        default:
            break;
        }
    }
    return true;
}

bool isCupsQueue(const QString& name) {
    if (!isPlausibleQueueName(name)) return false;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest) return false;
    const bool same = QString::fromUtf8(dest->name) == name && !dest->instance;
    cupsFreeDests(1, dest);
    return same;
}

QStringList cupsQueueNames() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance) names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

RawSendResult sendRawToPrinter(const QString& queue, const QList<QByteArray>& pieces,
                               const QString& documentName) {
    if (queue.isEmpty() || isPdfPrinter(queue)) return sendToSink(pieces, documentName);
    if (!isCupsQueue(queue)) return failed(queue);
    // CUPS refuses a document without bytes; the printer would get none either way.
    if (std::all_of(pieces.begin(), pieces.end(), [](const QByteArray& p) { return p.isEmpty(); }))
        return RawSendResult{true, QString(), QString()};
    return sendToCups(queue, pieces, documentName);
}

void setRawSendFailureText(std::function<QString(const QString&, const QString&)> text) {
    failureText() = std::move(text);
}

bool printRawDocument(const QString& printer, const QList<QByteArray>& pieces, const QString& documentName) {
    if (!printer.isEmpty() && !isPdfPrinter(printer) && !isCupsQueue(printer)) {
        prompts().message(QStringLiteral("Ducker >%1< nicht gefunden!").arg(printer), QString(),
                          PromptIcon::Error, PromptButtons::Ok);
        return false;
    }
    const RawSendResult r =
        sendRawToPrinter(isPdfPrinter(printer) ? QString() : printer, pieces, documentName);
    if (r.ok) return true;
    const QString text =
        failureText() ? failureText()(printer, r.error) : QStringLiteral("%1: %2").arg(printer, r.error);
    prompts().message(text, QString(), PromptIcon::Error, PromptButtons::Ok);
    return false;
}

} // namespace platform

bool PrintRawLines(const QList<QByteArray>& lines, const QString& documentName) {
    return platform::printRawDocument(platform::printerObject().printerName(), lines, documentName);
}
