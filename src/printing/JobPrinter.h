#pragma once
// The printer a job is printed on: its name and settings kept with the job,
// the label printers' wide settings record kept per user, and selecting the
// job's printer again after a job has been loaded.
#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <functional>

class QPrinter;

// True when the job's printer is a KT label printer ("KT2-" or "KT3-" in its name).
bool IsKTLabelPrinter();
bool IsKTLabelPrinter(const QString& printerName);
// Copies the selected printer's name into the job and its settings record into target.
bool CaptureJobPrinterSettings(QByteArray& target);
// The named printer's settings record with the paper set to width x height
// (1/100 mm); empty when the printer is not installed.
QByteArray BuildPrinterDevMode(const QString& printerName, int width, int height);
bool ReadKTSettingsFromRegistry();
// False when nothing was written (switch off, no KT printer installed, a
// record that is not whole) or the file could not be saved.
bool WriteKTSettingsToRegistry();
void ResetPrinterSettings();
bool SelectJobPrinter();
void RestoreJobPrinter();
// Kept as callers expect them; they have no effect.
void SetPrinterPaperSize(int width, int height);
void ApplyJobPrinterSettings();

namespace printing {

// "<user data folder>/registry.ini".
QString registryFilePath();
constexpr const char* kDevModePerUserKey = "Printers\\DevModePerUser";
constexpr const char* kDevModes2Key = "Printers\\DevModes2";
// A printer name as a key of that file: every character but letters, digits,
// "-", "_" and "." percent-encoded, so no name can change the file's structure.
QString registryValueName(const QString& printerName);

// Writes the light-barrier value into the job's wide record; false (nothing
// written) when the record is too short to hold it.
bool SetLightBarrierValue(uint8_t value);

// Hands the record's paper to a print as a page size of its own; false when
// the record names no paper.
bool applyRecordPaper(QPrinter& printer, const QByteArray& record);

// Called after RestoreJobPrinter selected the job's printer, so the window
// shows the new output device; the main window installs it.
void setJobPrinterRestoredHook(std::function<void()> hook);

} // namespace printing
