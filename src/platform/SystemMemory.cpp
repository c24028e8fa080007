/*
 * Scans /proc/meminfo for the total and available figures and turns them into a used percentage.
 */
#include "platform/SystemMemory.h"

#include <QFile>

namespace platform {

int memoryLoadPercent() {
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    qint64 total = -1;
    qint64 available = -1;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 2) continue;
        if (fields[0] == "MemTotal:") total = fields[1].toLongLong();
        if (fields[0] == "MemAvailable:") available = fields[1].toLongLong();
    }
    // A figure that was not found is still -1 and fails here; 16000 total with 4000 available
    // gives 75.
    if (total <= 0 || available < 0 || available > total) return -1;
    return int((total - available) * 100 / total);
}

} // namespace platform
