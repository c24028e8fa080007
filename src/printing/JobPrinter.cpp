/*
 * Keeps three things in step: the printer selected in the program, the name and settings stored
 * with the current job, and the label printers' wide record, JobDevModeBlob. That record is shared
 * state, filled from and written to a per-user INI file under two sections. After a job is loaded,
 * its printer is selected first, then a label printer's record is written out, and the installed
 * hook is called last.
 */
#include "printing/JobPrinter.h"

#include <QPrinter>
#include <QRegularExpression>

#include "core/IniFile.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/files/PlateFileHeader.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "platform/PrinterObject.h"
#include "platform/PromptService.h"
#include "printing/DeviceSettings.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

using printing::kWideRecordCap;

namespace {

// A static inside the function exists from its first use, so the hook can be installed at any
// time. The reference lets the same function serve for setting and calling.
std::function<void()>& restoredHook() {
    static std::function<void()> hook;
    return hook;
}

// Long blobs are kept in pieces: an INI value is cut at 2047 characters.
constexpr int kBytesPerPiece = 1000;

QString pieceKey(const QString& name, int i) {
    return name + QStringLiteral(".") + QString::number(i);
}

// Gives a blob only when it is whole. The stored size is checked against the cap before anything
// is collected. A missing or non-hex piece ends the read, which matters because fromHex would
// silently skip bad characters. Pieces that overshoot the size are refused at the end.
std::optional<QByteArray> readBlob(const core::IniFile& ini, const QString& section, const QString& name) {
    bool ok = false;
    const int size = ini.readString(section, name).toInt(&ok);
    if (!ok || size <= 0 || size > kWideRecordCap) return std::nullopt;
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    QByteArray blob;
    for (int i = 0; blob.size() < size; ++i) {
        const QString piece = ini.readString(section, pieceKey(name, i));
        if (piece.isEmpty() || !hex.match(piece).hasMatch()) return std::nullopt;
        blob += QByteArray::fromHex(piece.toLatin1());
    }
    if (blob.size() != size) return std::nullopt;
    return blob;
}

void writeBlob(core::IniFile& ini, const QString& section, const QString& name, const QByteArray& blob) {
    // Old pieces go first, up to the first gap in the numbering. Otherwise a record shrinking from
    // three pieces to two would leave the third behind in the file.
    for (int i = 0; ini.valueExists(section, pieceKey(name, i)); ++i)
        ini.deleteKey(section, pieceKey(name, i));
    ini.writeString(section, name, QString::number(blob.size()));
    // 1000 bytes become 2000 hex digits, within the limit for a value. A blob of 2500 bytes is
    // stored as "2500" under the plain name, with pieces .0 and .1 of 1000 bytes and .2 of 500.
    for (int i = 0; i * kBytesPerPiece < blob.size(); ++i)
        ini.writeString(section, pieceKey(name, i),
                        QString::fromLatin1(blob.mid(i * kBytesPerPiece, kBytesPerPiece).toHex().toUpper()));
}

// Counts as on while no program options exist.
bool kt2SettingsOn() {
    return !ProgramOptions || ProgramOptions->UseKT2PrinterSettings;
}

} // namespace

// The match is case-sensitive and may sit anywhere in the name.
bool IsKTLabelPrinter(const QString& printerName) {
    return printerName.contains(QStringLiteral("KT2-")) || printerName.contains(QStringLiteral("KT3-"));
}

bool IsKTLabelPrinter() {
    return CurrentJob && IsKTLabelPrinter(CurrentJob->PrinterName);
}

bool CaptureJobPrinterSettings(QByteArray& target) {
    if (!CurrentJob) return false;
    if (IsKTLabelPrinter()) ReadKTSettingsFromRegistry();
    const platform::PrinterObject& printer = platform::printerObject();
    const QString name = printer.printerName();
    // The job gets the name cut to its field size, while the settings record below is made from
    // the full name. An empty name is stored too, and then target stays untouched.
    CurrentJob->PrinterName = name.left(model::kPrinterNameFieldSize);
    if (name.isEmpty()) return false;
    target = printing::makeDeviceSettings(name, printer.page());
    return true;
}

bool ReadKTSettingsFromRegistry() {
    // Unlike a printer driver, the file holds no value until one was written:
    // without one the job keeps the record it came with.
    if (!CurrentJob) return false;
    const core::IniFile ini(printing::registryFilePath(), core::IniEncoding::Utf8);
    const QString name = printing::registryValueName(CurrentJob->PrinterName);
    // The first section with a whole record wins, so a damaged entry in one can be made up for by
    // the other.
    for (const char* section : {printing::kDevModePerUserKey, printing::kDevModes2Key}) {
        if (const auto blob = readBlob(ini, QString::fromLatin1(section), name)) {
            JobDevModeBlob = *blob;
            return true;
        }
    }
    return false;
}

bool WriteKTSettingsToRegistry() {
    if (!CurrentJob || !kt2SettingsOn()) return false;
    // The name and the record come from a job file: only an installed label
    // printer's whole record reaches the user's printer settings.
    const QString printer = CurrentJob->PrinterName;
    if (!IsKTLabelPrinter(printer) || platform::printerObject().indexOf(printer) < 0) return false;
    if (JobDevModeBlob.isEmpty() || !printing::wideRecordIsWhole(JobDevModeBlob)) return false;
    core::IniFile ini(printing::registryFilePath(), core::IniEncoding::Utf8);
    const QString name = printing::registryValueName(printer);
    // Both sections get the same bytes, matching the two places ReadKTSettingsFromRegistry looks
    // in.
    writeBlob(ini, QString::fromLatin1(printing::kDevModePerUserKey), name, JobDevModeBlob);
    writeBlob(ini, QString::fromLatin1(printing::kDevModes2Key), name, JobDevModeBlob);
    return ini.save();
}

void ResetPrinterSettings() {
    platform::printerObject().resetPage();
}

QByteArray BuildPrinterDevMode(const QString& printerName, int width, int height) {
    // These two orientations exchange the sides: 1000 x 500 is handled as 500 x 1000 from here on.
    if (CurrentJob && (CurrentJob->PrintLayout.Orientation == 3 || CurrentJob->PrintLayout.Orientation == 5))
        std::swap(width, height);
    platform::PrinterObject& printers = platform::printerObject();
    const int index = printers.indexOf(printerName);
    if (index < 0) return QByteArray();
    const QString name = printers.printers()[index];
    // The selected printer contributes its current page settings, any other installed one its
    // defaults.
    const platform::PrinterPage page =
        index == printers.printerIndex() ? printers.page() : platform::defaultPrinterPage(name);
    QByteArray record = printing::makeDeviceSettings(name, page);
    // Dividing by ten drops the remainder here but rounds for the wide record below, so a width of
    // 5279 gives 527 in one and 528 in the other.
    printing::setRecordPaper(record, width / 10, height / 10);
    // For a label printer this call does more than build a record: it changes the job's wide
    // record, tries to save it and resets the page settings. The returned record was made before
    // the reset and keeps the earlier settings. A failed save does not affect the result.
    if (IsKTLabelPrinter(printerName)) {
        if (!JobDevModeBlob.isEmpty())
            printing::setWidePaper(JobDevModeBlob, int(core::roundHalfEven64(width / 10.0)),
                                   int(core::roundHalfEven64(height / 10.0)));
        WriteKTSettingsToRegistry();
        ResetPrinterSettings();
    }
    return record;
}

bool SelectJobPrinter() {
    if (!CurrentJob) return false;
    platform::PrinterObject& printers = platform::printerObject();
    // The device named in the settings record is tried first; the job's own printer name serves
    // when that is empty or not installed.
    const QString device = printing::recordDeviceName(CurrentJob->PrinterSettings);
    int index = device.isEmpty() ? -1 : printers.indexOf(device);
    if (index < 0) index = printers.indexOf(CurrentJob->PrinterName);
    if (index < 0) return false;
    if (index != printers.printerIndex()) printers.setPrinterIndex(index);
    return true;
}

void RestoreJobPrinter() {
    if (!CurrentJob) return;
    // A job that never named a printer keeps the current one without a word.
    if (CurrentJob->PrinterName.isEmpty() &&
        printing::recordDeviceName(CurrentJob->PrinterSettings).isEmpty())
        return;
    // If neither name is installed, the user is told and the selection stays as it was; nothing is
    // written and the hook is not called.
    if (!SelectJobPrinter()) {
        platform::prompts().message(GetLanguageText(56107), GetLanguageText(56108), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        return;
    }
    if (IsKTLabelPrinter()) {
        WriteKTSettingsToRegistry();
        ResetPrinterSettings();
    }
    // Calling an empty std::function would throw, so the hook is tested first.
    if (restoredHook()) restoredHook()();
}

void SetPrinterPaperSize(int, int) {}

void ApplyJobPrinterSettings() {}

namespace printing {

QString registryFilePath() {
    return platform::userDataFolder() + QStringLiteral("/registry.ini");
}

// The name is encoded as UTF-8 first, so the key is plain ASCII: "KT2-A 1" becomes "KT2-A%201".
// Reading and writing must both use this form to find the same entry.
QString registryValueName(const QString& printerName) {
    return QString::fromLatin1(printerName.toUtf8().toPercentEncoding("-_."));
}

// Changes only the record in memory; WriteKTSettingsToRegistry carries it to the file.
bool SetLightBarrierValue(uint8_t value) {
    if (JobDevModeBlob.size() <= wide::LightBarrier) return false;
    JobDevModeBlob[wide::LightBarrier] = char(value);
    return true;
}

bool applyRecordPaper(QPrinter& printer, const QByteArray& record) {
    const QPageSize size = recordPageSize(record);
    if (!size.isValid()) return false;
    // In landscape, Qt would turn the size round and treat a 100 x 50 mm label as 50 x 100.
    // Portrait keeps the record's width as the width.
    printer.setPageOrientation(QPageLayout::Portrait);
    return printer.setPageSize(size);
}

void setJobPrinterRestoredHook(std::function<void()> hook) {
    restoredHook() = std::move(hook);
}

} // namespace printing
