#pragma once
// The rules behind the printer-script editor's pages "Befehlssätze", "Job
// erstellen" and "Tools": command lines computed from the current job, the
// fixed I/O sets and the demo scripts, script jobs from the memo and the text
// table, the memo's line moves, and the hex rows of a file. No widgets.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TPrinterScript;
class TQVJob;

namespace ui::script {

// Lines to insert, or the message why there are none.
struct InsertLines {
    QStringList lines;
    QString error;
};

// The digits of a non-negative value, right-aligned in width places filled
// with "0"; nothing when the value is negative or has more digits.
std::optional<QString> padDigits(int64_t value, int width);

// The text ids of the entries of "Layout", in the list's order.
enum LayoutItem { LayoutHeight, LayoutWidth, LayoutHeightAndWidth, LayoutOffsets, LayoutMatrix };
std::vector<uint32_t> layoutItems();
// The layout lines of item from the job's plate and print layout; the matrix
// definition takes labelsAcross. A number too wide for its field gives a
// message and no lines.
InsertLines layoutLines(int item, const TQVJob& job, int32_t labelsAcross);
// The same from CurrentJob.
InsertLines layoutLines(int item);

// The text ids of the other lists' entries.
std::vector<uint32_t> textFieldItems();
std::vector<uint32_t> ioSetItems();
std::vector<uint32_t> printJobItems();
// "Druckstart", "Externen Start simulieren".
QStringList ioSetLines(int item);

// The field lines of the script for "Texte (Fest)" / "Texlayout (Variabel)".
InsertLines textFieldLines(int item);
// The matrix lines without the table for "Textfelder", with it for the second item.
InsertLines printJobLines(int item);

// The demo catalogue "SYSTEM\KT2_Demo_Files.ini" of the program folder.
struct Demo {
    QString title;
    QString name;
};
QString demoCataloguePath(const QString& programFolder);
// Empty when the catalogue does not exist.
QList<Demo> readDemoCatalogue(const QString& programFolder);
// The lines of a demo script in "SYSTEM"; a file that cannot be read gives a message.
InsertLines demoLines(const QString& programFolder, const QString& name);

// The memo's lines as a list of strings holds them: none for an empty text,
// and no extra line after a final line end.
QStringList memoLines(const QString& text);
// The lines with line k swapped with its neighbour; false (nothing changes)
// at the first line going up, the last going down, or outside the list.
bool moveLineUp(QStringList& lines, int k);
bool moveLineDown(QStringList& lines, int k);

// What "Erstellen" is asked to do.
struct JobRequest {
    bool fromTable = false;       // "Texttabelle aus Quorvel verwenden", else "Editor"
    bool alwaysUseEditor = false; // "Layout aus Editor immer übernehmen"
    bool singleJobs = false;      // "Einzeljobs erstellen"
    bool toFile = false;          // "Ausgabe in Datei", else the printer
    QString filePath;             // the chosen file when toFile
};
// The single job's file of table row r: r + "_" + the file name, in the file's folder.
QString singleJobPath(const QString& filePath, int32_t row);
// Builds the job (or one job per row) in script from the memo lines and the
// main text table, frames it (mode 1) and writes or sends it. Stops at the
// first output that fails, after its message; false then.
bool createScriptJobs(const JobRequest& request, const QStringList& memo, TPrinterScript& script);
// A job from the editor whose lines are all blank: says so and answers true,
// so that no empty job file or print is made.
bool refuseEmptyEditorJob(const JobRequest& request, const QStringList& memo);

// A file shown as hex rows of 8 bytes: cells 0 to 7 the bytes as two
// upper-case hex digits and a blank, cell 8 the row's characters. Rows are
// made when asked for, so a file of any size opens at once.
class HexDump {
  public:
    HexDump() = default;
    ~HexDump();
    HexDump(const HexDump&) = delete;
    HexDump& operator=(const HexDump&) = delete;

    // False with the system's reason in error when the file cannot be read; the dump is then empty.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    qint64 size() const { return size_; }
    qint64 rowCount() const { return (size_ + 7) / 8; }
    // Empty past the row's end.
    QString cell(qint64 row, int column) const;
    QStringList row(qint64 row) const;

  private:
    std::unique_ptr<QFile> file_;
    QByteArray copy_; // files that cannot be mapped are read whole
    const uchar* data_ = nullptr;
    qint64 size_ = 0;
};

constexpr uint32_t kTextValueTooWide = 43100;
constexpr uint32_t kTextFileUnreadable = 9;
constexpr uint32_t kTextFileNotWritten = 41722;
constexpr uint32_t kTextEditorJobEmpty = 50000;

} // namespace ui::script
