#pragma once
// What the open dialogs show beside their file lists: for a plate or layout
// file the information lines, plate size and stored preview of its header,
// for a symbol file its preview. Read for display only: the current job, the
// plate matrix, the snap grid and the options stay as they were. Also the
// start folder and extension rules that every file chooser shares.
#include <QImage>
#include <QString>
#include <QStringList>

namespace ui {

// The start folder of a chooser: the configured folder, unless the option
// USECURRENTDIR is on and either the first-dialog rule is not asked for or
// the first chooser of the run has been shown.
QString startFolder(const QString& configured, bool firstDialogRule);
// The upper-cased extension with its dot (".BXF"); empty without one.
QString upperExtension(const QString& name);

// The side length of the picture the plate open dialog copies from a preview.
constexpr int kJobPreviewSide = 69;

struct JobFilePreview {
    QString customer = QStringLiteral("---");
    QString date = QStringLiteral("---");
    QString material = QStringLiteral("---");
    QString size = QStringLiteral("---");
    QStringList comment;
    // The top-left 69 x 69 pixels of the stored preview; null when the file
    // carries none (the panel shows its window colour).
    QImage picture;
};

// A ".bxf" or ".blf" file (in any case) that exists: its header's lines, the
// plate size in the current job's unit ("k.A." when width or height is 0) and
// its preview; a header that cannot be read gives the lines a new job starts
// with. Any other file: "---" everywhere, no comment, no picture.
JobFilePreview jobFilePreview(const QString& path);

// The 70 x 70 preview of a ".qvs" file that exists; null otherwise.
QImage symbolFilePreview(const QString& path);

} // namespace ui
