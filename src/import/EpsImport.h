#pragma once
// EPS drawings come in through Ghostscript: a prologue of ours makes every
// painted path print its elements (millimetres, y up), and the import turns
// them into polylines of the current job, one per move, flipped about the
// drawing's top and grouped.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace platform {
class ProgressService;
}

namespace import {

enum EpsRecordType : int32_t { EpsMove = 0, EpsLine = 1, EpsCurve = 5 };

// One path element: a move goes to point 1, a line to point 3, a curve runs
// through points 1 and 2 to point 3.
struct TEpsRecord {
    int32_t type = EpsMove;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    bool operator==(const TEpsRecord&) const = default;
};

// The arguments Ghostscript runs with for file.
QStringList ghostscriptArguments(const QString& file);
// The records of Ghostscript's output; a closepath becomes a line back to the
// start of its subpath, lines that are not ours are skipped.
std::vector<TEpsRecord> parseEpsProtocol(const QByteArray& output);
// The line about which the drawing is flipped: the largest y that will be
// drawn (curves included), never below 0.
double epsTopY(const std::vector<TEpsRecord>& records);
// The protocol line of one record, numbers in the user's format.
QString echoEpsRecord(const TEpsRecord& record);

struct EpsBuildResult {
    int objects = 0;
    int32_t groupId = 0;
};
// Makes the objects in CurrentJob, selected and grouped.
EpsBuildResult buildEpsObjects(const std::vector<TEpsRecord>& records);

enum class EpsOutcome { Done, NotEps, NotStarted, Failed, TimedOut, Cancelled, Empty };

struct EpsImportResult {
    EpsOutcome outcome = EpsOutcome::Failed;
    EpsBuildResult built;
    QStringList protocol; // one line per record
};

// The whole import of one file: nothing is added unless Ghostscript read the
// file and it held a path. Every failure but Cancel brings its message.
// progress may be null; its cancel stops Ghostscript.
EpsImportResult ImportEpsFile(const QString& path, platform::ProgressService* progress = nullptr,
                              int timeLimitMs = 120000);

// The Ghostscript program run by the import; "gs" from the search path unless set.
QString ghostscriptProgram();
void setGhostscriptProgram(const QString& program);

} // namespace import
