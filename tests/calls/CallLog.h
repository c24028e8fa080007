#pragma once
// The calls a run made on names, as the preloaded shim recorded them, and the
// rules they are judged by: in the watched folder every open follows no link
// and waits at nothing, and no rename replaces a name but the program's own
// hidden ones; anywhere, nothing is opened in a way that waits unless it is a
// regular file.
#include <QByteArray>
#include <QString>
#include <vector>

namespace calltest {

struct Call {
    QByteArray call;  // open, openat64, fopen, renameat2, sys_renameat2, ...
    qint64 flags = 0; // open flags, or the rename or link flags
    char kind = '-';  // what lay under the (second) name: f d p c b s l, or - for nothing
    QString path;     // the name, made absolute
    QString second;   // a rename's or link's target
    QString line;     // the line as recorded
};

struct Fault {
    QString rule;
    Call call;
};

// The calls of the log and the watched folder the run named (empty when it named none).
std::vector<Call> readCallLog(const QString& logPath, QString* watched);
std::vector<Fault> judgeCalls(const std::vector<Call>& calls, const QString& watched);

extern const QString kFollowsInFolder;
extern const QString kWaitsInFolder;
extern const QString kReplacesInFolder;
extern const QString kWaitsAtNoFile;

} // namespace calltest
