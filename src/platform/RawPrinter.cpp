/*
 * Delivers ready-made printer bytes either to a CUPS queue or into a file in the sink folder, and
 * reports failures to the user. printRawDocument is the outer call: it checks the printer, passes
 * the pieces to sendRawToPrinter and turns a failed result into a prompt. sendRawToPrinter picks
 * the route, sink first, then CUPS. The CUPS route runs through a table of function pointers
 * loaded on first use, and its callers test the table's missing text before calling through it.
 * The sink folder and the two message texts are process-wide settings held in function-local
 * statics.
 */
#include "platform/RawPrinter.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"

namespace platform {

namespace {

// The static is created on first call, so a text can be installed even while other statics are
// still being initialised. An empty function means none was installed, and printRawDocument then
// uses its built-in wording.
std::function<QString(const QString&, const QString&)>& failureText() {
    static std::function<QString(const QString&, const QString&)> text;
    return text;
}

std::function<QString(const QString&)>& missingText() {
    static std::function<QString(const QString&)> text;
    return text;
}

// An empty string stands for the default folder; rawSinkFolder tests for that on each call, so a
// change takes effect with the next job.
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

// The CUPS library is opened at the first question to a print server: linked
// to the program, it and the eighteen network and crypto libraries it needs
// were loaded and relocated at every start.
struct CupsLibrary {
    // decltype takes just the type from cups.h and makes no reference to the symbol, so these
    // members add no link dependency on the library.
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetDests2) getDests2 = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    QString missing; // why it could not be used; empty when it can
};

// Keeps the first name that could not be found; later failures leave it alone. One absent function
// is enough to make the whole table count as unusable.
template <typename Function>
void resolve(void* library, const char* name, Function& function, QString& missing) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function && missing.isEmpty())
        missing = QStringLiteral("libcups.so.2: ") + QString::fromLatin1(name);
}

// The table is filled once and a failure is kept too, so a library installed while the program
// runs is not noticed until the next start. The handle is never closed, because the pointers must
// stay valid until exit.
const CupsLibrary& cups() {
    static const CupsLibrary library = [] {
        CupsLibrary l;
        // RTLD_NOW makes an unresolvable symbol fail here, where it can be reported, instead of at
        // a later call.
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            l.missing = QString::fromLocal8Bit(dlerror());
            return l;
        }
        resolve(handle, "cupsLastErrorString", l.lastErrorString, l.missing);
        resolve(handle, "cupsCreateJob", l.createJob, l.missing);
        resolve(handle, "cupsStartDocument", l.startDocument, l.missing);
        resolve(handle, "cupsWriteRequestData", l.writeRequestData, l.missing);
        resolve(handle, "cupsFinishDocument", l.finishDocument, l.missing);
        resolve(handle, "cupsCancelJob2", l.cancelJob2, l.missing);
        resolve(handle, "cupsGetNamedDest", l.getNamedDest, l.missing);
        resolve(handle, "cupsGetDests2", l.getDests2, l.missing);
        resolve(handle, "cupsFreeDests", l.freeDests, l.missing);
        return l;
    }();
    return library;
}

// Call it only after missing was found empty; otherwise lastErrorString may be null.
QString cupsError() {
    return QString::fromUtf8(cups().lastErrorString());
}

RawSendResult sendToSink(const QList<QByteArray>& pieces, const QString& documentName) {
    const QString folder = rawSinkFolder();
    if (!QDir().mkpath(folder)) return failed(folder);
    // What a stopped program left half-written goes.
    sweepStalePrintouts(folder);
    const QString stem = safeFileStem(documentName, QStringLiteral("Raw"));
    // Whole under a name no other job holds, or nothing under any name.
    const FileWriteResult written =
        writeFileDurably(unusedFilePath(folder, stem, QStringLiteral(".prn")), pieces, Naming::NextFree);
    if (!written) return failed(written.path + QStringLiteral(": ") + fileWriteReasonText(written));
    RawSendResult r;
    r.ok = true;
    // The path comes from the write result, since NextFree can settle on another name than the one
    // proposed.
    r.sinkFile = written.path;
    return r;
}

// Runs one job through create, start, write and finish. Each step depends on the one before, and a
// job that was created but not fully delivered is cancelled, so that no partial document is
// printed.
RawSendResult sendToCups(const QString& queue, const QList<QByteArray>& pieces, const QString& documentName) {
    const CupsLibrary& c = cups();
    if (!c.missing.isEmpty()) return failed(c.missing);
    const QByteArray name = queue.toUtf8();
    const QByteArray title = documentName.toUtf8();
    const int job = c.createJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job <= 0) return failed(cupsError());
    // The raw format keeps CUPS filters from converting the bytes. The final 1 marks this as the
    // job's last document.
    bool ok = c.startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW,
                              1) == HTTP_STATUS_CONTINUE;
    for (const QByteArray& piece : pieces) {
        if (!ok) break;
        if (piece.isEmpty()) continue;
        ok = c.writeRequestData(CUPS_HTTP_DEFAULT, piece.constData(), size_t(piece.size())) ==
             HTTP_STATUS_CONTINUE;
    }
    // The document is finished even after a failed write, so the request is closed.
    const bool finished = c.finishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
    if (ok && finished) return RawSendResult{true, QString(), QString()};
    // The error text is fetched before the cancel, because that request sets CUPS's last error
    // anew.
    const QString error = cupsError();
    c.cancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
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

// Blanks and control characters fail through the range test, the listed characters through the
// switch. "Office_1" passes, "Office 1" fails at the blank and "lp/draft" at the slash. Letters
// outside ASCII are accepted.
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

// The name test comes first, so an implausible name neither loads the library nor asks the server.
// The answer is compared again for an exact match without an instance, and this must happen before
// the destination is freed.
bool isCupsQueue(const QString& name) {
    if (!isPlausibleQueueName(name)) return false;
    const CupsLibrary& c = cups();
    if (!c.missing.isEmpty()) return false;
    cups_dest_t* dest = c.getNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest) return false;
    const bool same = QString::fromUtf8(dest->name) == name && !dest->instance;
    c.freeDests(1, dest);
    return same;
}

QStringList cupsQueueNames() {
    const CupsLibrary& c = cups();
    if (!c.missing.isEmpty()) return {};
    cups_dest_t* dests = nullptr;
    const int count = c.getDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    // An instance is a saved set of options for a queue, not a queue of its own, so it is left
    // out.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance) names << QString::fromUtf8(dests[i].name);
    c.freeDests(count, dests);
    return names;
}

RawSendResult sendRawToPrinter(const QString& queue, const QList<QByteArray>& pieces,
                               const QString& documentName) {
    // The sink is chosen before any CUPS call, so these jobs work without a print server. It also
    // precedes the test for empty jobs, so a job without bytes still goes to sendToSink.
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

void setRawPrinterMissingText(std::function<QString(const QString&)> text) {
    missingText() = std::move(text);
}

// A missing printer is checked here first to give it its own message. sendRawToPrinter checks
// again, so a queue that vanishes in between ends in the general failure message instead.
bool printRawDocument(const QString& printer, const QList<QByteArray>& pieces, const QString& documentName) {
    if (!printer.isEmpty() && !isPdfPrinter(printer) && !isCupsQueue(printer)) {
        prompts().message(missingText() ? missingText()(printer)
                                        : QStringLiteral("Drucker >%1< nicht gefunden!").arg(printer),
                          QString(),
                          PromptIcon::Error, PromptButtons::Ok);
        return false;
    }
    const RawSendResult r =
        sendRawToPrinter(isPdfPrinter(printer) ? QString() : printer, pieces, documentName);
    if (r.ok) return true;
    // The two-argument arg fills both places in one pass, so a "%2" inside the printer's name is
    // not replaced by the reason.
    const QString text =
        failureText() ? failureText()(printer, r.error) : QStringLiteral("%1: %2").arg(printer, r.error);
    prompts().message(text, QString(), PromptIcon::Error, PromptButtons::Ok);
    return false;
}

} // namespace platform

bool PrintRawLines(const QList<QByteArray>& lines, const QString& documentName) {
    return platform::printRawDocument(platform::printerObject().printerName(), lines, documentName);
}
