#pragma once
// Gathers the text tables of the plate files (".bxf") of a folder, into one
// text file or into one table. Each file is read into a throw-away job, so the
// current job, the program options and the main text table stay untouched.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "model/TextGrid.h"
#include "platform/DurableFiles.h"

namespace import {

struct TextMergeRequest {
    QString folder;
    bool subfolders = false;
    // Into textFile (overwritten) when set, else into gathered().
    bool toTextFile = true;
    QString textFile;
    QString divider = QStringLiteral(" | ");
    // Told the path of each plate file before it is read.
    std::function<void(const QString&)> reading;
};

struct TextMergeResult {
    bool ok = false; // false only when the text file could not be written whole (the old one stays)
    platform::FileWriteResult written; // how the text file ended
    int32_t filesRead = 0;
    QStringList failedFiles; // reported by the loader; the run went on
};

// The plate files of folder: with subfolders those of every subfolder first
// (recursively), then the folder's own; in name order.
QStringList plateFilesOf(const QString& folder, bool subfolders);

class PlateTextMerge {
  public:
    PlateTextMerge();
    // Sets the output-busy flag while the files are read.
    TextMergeResult run(const TextMergeRequest& request);
    // The rows gathered by the last run into the table (empty 1 x 1 at first).
    const texttable::TextGrid& gathered() const { return gathered_; }

  private:
    texttable::TextGrid gathered_;
};

} // namespace import
