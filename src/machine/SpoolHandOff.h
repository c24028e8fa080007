#pragma once
// The queue of the outside spooler program: each page is a pair of files in
// the send folder with one base name, the plot file (<name>.PLT, the page's
// program) and the control file (<name>.CTL, a 284-byte record naming the
// plot file, the port, the copies and the size). The plot file is complete
// before its control file appears, and no pair that is already queued is
// ever overwritten. The spooler program is started when it does not run.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace machine {

// The 284-byte control record of a plot file.
QByteArray SpoolControlRecord(const QString& plotFileName, int32_t port, int32_t copies, int32_t plotSize);

// The base of the spool names of a job file: its name without folder and extension.
QString SpoolBaseName(const QString& jobFileName);

class SpoolHandOff {
  public:
    SpoolHandOff(const QString& sendFolder, const QString& programFolder);

    // Sets SpoolName to the base, or the base with "_1" .. "_999", whose pair
    // is not in the send folder; false (with a message) when all are taken.
    bool MakeUniqueSpoolName(const QString& jobFileName);
    // Copies source into the new plot file of SpoolName; sets SpoolPlotSize.
    bool CopyPlotToSpool(const QString& source);
    // Writes the control file of SpoolName.
    bool WriteSpoolControlFile(int32_t port, int32_t copies);
    // Removes the plot file of SpoolName (a pair without its control file is never left).
    void RemovePlotFile();
    // Starts the spooler program unless it runs; false (with a message) when it is missing.
    bool StartSpooler();

    QString plotPath() const;
    QString controlPath() const;

    QString SpoolName;
    int32_t SpoolPlotSize = 0;

  private:
    QString sendFolder_;
    QString programFolder_;
};

// The spooler program in the program folder ("Spooler.EXE", found without regard to case).
QString SpoolerProgram(const QString& programFolder);
// Whether the spooler program runs (started by this program or another way).
bool SpoolerIsRunning(const QString& program);

} // namespace machine
