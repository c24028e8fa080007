#pragma once
// One job transfer: the transfer file read and checked whole, then the layout
// loaded, the text table filled through the import, logos and diagrams placed
// and the output run once. A file with a bad line or a missing named file
// leaves the current job as it was.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "texttable/JobTransferFile.h"

namespace ui {

// Prints the loaded job; documentTitle names the print document only.
// Until the output dispatcher installs it, a transfer stops after the table
// is filled, with a message in the log.
using JobTransferOutput = std::function<void(const QString& documentTitle)>;
void setJobTransferOutput(JobTransferOutput output);
const JobTransferOutput& jobTransferOutput();

enum class TransferResult {
    Dropped, // no ":START": the file is deleted unprocessed
    Bad,     // a line could not be read: the file stays, polling stays off
    Missing, // a named file is missing: nothing loaded
    Failed,  // the layout, the data or a graphic could not be read
    Loaded,  // loaded and filled, but no output is installed
    Printed,
};

class JobTransferRun {
  public:
    // The log as the saved protocol keeps it (the fixed lines in German) and
    // as the window shows it, in the chosen language.
    QStringList log;
    QStringList shownLog;
    // The lines that said where unsaved plates were kept: every later shown log starts with them.
    QStringList keptLines;
    QString jobLabel;
    QString countLabel;
    QString sizeLabel;
    texttable::JobTransfer job;

    // Processes the transfer file at path (it exists).
    TransferResult process(const QString& path);
    // Prints the loaded job again; saves the log beside the transfer file's folder.
    bool repeat(const QString& textFolder, const QDateTime& now);

    // Keeps the caller's window responsive between the two graphics.
    std::function<void()> processEvents;

  private:
    void note(const QString& line);
    void note(uint32_t id, const QString& german);
    bool placeGraphic(const QString& file, uint32_t colour, int32_t x, int32_t y);
    bool runOutput();
};

// "laserinfo - Wiederholung - ddmmyyyy-hhmm.ppo" in the folder.
QString repeatLogFileName(const QString& textFolder, const QDateTime& now);

} // namespace ui
