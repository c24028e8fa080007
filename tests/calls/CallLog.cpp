#include "CallLog.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <cstdio>

namespace calltest {

const QString kFollowsInFolder = QStringLiteral("an open in the watched folder that follows a link");
const QString kWaitsInFolder = QStringLiteral("an open in the watched folder that may wait");
const QString kReplacesInFolder = QStringLiteral("a rename that may replace a name in the watched folder");
const QString kWaitsAtNoFile = QStringLiteral("an open that may wait, of what is no regular file");

namespace {

QString unescaped(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char c = field[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += field[i];
        }
    }
    return QDir::cleanPath(QFile::decodeName(out));
}

bool isOpen(const QByteArray& call) {
    return call.contains("open") || call.startsWith("creat");
}

bool isRename(const QByteArray& call) {
    return call.contains("rename");
}

} // namespace

std::vector<Call> readCallLog(const QString& logPath, QString* watched) {
    std::vector<Call> calls;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 5) continue;
        Call c;
        c.call = fields[0];
        c.flags = fields[1].toLongLong(nullptr, 16);
        c.kind = fields[2].isEmpty() ? '-' : fields[2][0];
        c.path = unescaped(fields[3]);
        c.second = fields[4].isEmpty() ? QString() : unescaped(fields[4]);
        c.line = QString::fromLocal8Bit(line);
        if (c.call == "watched") {
            if (watched) *watched = c.path;
            continue;
        }
        calls.push_back(std::move(c));
    }
    return calls;
}

std::vector<Fault> judgeCalls(const std::vector<Call>& calls, const QString& watched) {
    std::vector<Fault> faults;
    const auto inside = [&watched](const QString& path) {
        return !watched.isEmpty() && path.startsWith(watched + u'/');
    };
    for (const Call& c : calls) {
        const auto fault = [&](const QString& rule) { faults.push_back({rule, c}); };
        if (isOpen(c.call)) {
            // A folder or a path open waits at nothing; O_DIRECTORY refuses a FIFO before opening it.
            const bool cannotWait = c.flags & (O_NONBLOCK | O_DIRECTORY | O_PATH);
            if (inside(c.path) && !(c.flags & O_NOFOLLOW)) fault(kFollowsInFolder);
            if (inside(c.path) && !cannotWait) fault(kWaitsInFolder);
            // The null device answers at once, as a file would.
            const bool noFile = c.kind != 'f' && c.kind != '-' && c.kind != 'd' && c.kind != 'l' &&
                                c.path != QLatin1String("/dev/null");
            if (noFile && !cannotWait) fault(kWaitsAtNoFile);
        } else if (isRename(c.call)) {
            const bool replaces = !(c.flags & RENAME_NOREPLACE);
            const bool hidden = c.second.section(u'/', -1).startsWith(QLatin1String(".autojob-"));
            if (inside(c.second) && replaces && !hidden) fault(kReplacesInFolder);
        }
        // A link never replaces a name; removing and making names are recorded for the reader of the log.
    }
    return faults;
}

} // namespace calltest
