/*
 * Runs a private cupsd out of a temporary folder and finds the files its queues leave behind. The
 * constructor lays out the folder, writes the configuration and a shell backend, then tries up to
 * five ports until a server lists the wanted queues and no others. A job goes from the CUPS client
 * through the scheduler to the backend, which leaves a numbered .prn file in the queue's out
 * folder, where jobFiles and waitForJobs look. The destructor resets the client's server before it
 * ends the process.
 */
#include "support/CupsServer.h"

#include <cups/cups.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "support/TestEnvironment.h"

namespace testsupport {

namespace {

// False when the file can't be opened or takes fewer bytes than given. Empty perms keep the mode
// the file was created with.
bool writeFile(const QString& path, const QByteArray& text, QFileDevice::Permissions perms = {}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) return false;
    f.close();
    return perms == QFileDevice::Permissions() || f.setPermissions(perms);
}

// Port 0 lets the system pick an unused port, and the probe's end on return frees it for cupsd to
// bind. The result is 0 when nothing could be bound.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

const char* const kSchedulers[] = {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"};

// Copies the job's document (or its standard input) to "<folder>/job-<id>.prn".
const char kBackend[] =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct qvfile \"Unknown\" \"Test file\"'; exit 0; fi\n"
    "out=\"${DEVICE_URI#qvfile:}/job-$1.prn\"\n"
    "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi || exit 1\n"
    "mv \"$out.part\" \"$out\"\n";

} // namespace

CupsServer::CupsServer(const QStringList& queues) {
    QString scheduler;
    // There is no break, so the last executable entry wins: with both installed,
    // /usr/local/sbin/cupsd is used.
    for (const char* s : kSchedulers)
        if (QFileInfo(QString::fromLatin1(s)).isExecutable()) scheduler = QString::fromLatin1(s);
    if (scheduler.isEmpty()) {
        whyNot_ = QStringLiteral("no cupsd installed (tools/setup installs the cups package)");
        return;
    }
    root_ = makeTempFolder(QStringLiteral("cups"));
    const QDir r(root_);
    for (const char* sub :
         {"spool", "spool/tmp", "cache", "state", "log", "tmp", "ppd", "out", "bin", "bin/backend"})
        r.mkpath(QString::fromLatin1(sub));
    // Filters and the other helpers stay the system's; only the backend is ours.
    for (const char* sub : {"filter", "daemon", "notifier", "monitor", "cgi-bin", "driver"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub),
                    r.filePath(QStringLiteral("bin/") + QString::fromLatin1(sub)));
    QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
    const QByteArray rootBytes = root_.toUtf8();
    // The queues' info carries our folder, so a server of another test that
    // took the port first is never mistaken for ours.
    auto info = [&](const QString& q) { return q.toUtf8() + " " + rootBytes; };
    QByteArray printers;
    for (const QString& q : queues) {
        r.mkpath(QStringLiteral("out/") + q);
        // The backend finds its folder through DeviceURI. With root /tmp/x and queue a, the URI is
        // qvfile:/tmp/x/out/a; the script cuts off "qvfile:" and job 7 ends up as
        // /tmp/x/out/a/job-7.prn.
        printers += "<Printer " + q.toUtf8() + ">\nInfo " + info(q) + "\nDeviceURI qvfile:" + rootBytes +
                    "/out/" + q.toUtf8() + "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n";
    }
    bool ok =
        writeFile(r.filePath(QStringLiteral("cups-files.conf")),
                  "ServerRoot " + rootBytes + "\nServerBin " + rootBytes + "/bin\nRequestRoot " + rootBytes +
                      "/spool\nCacheDir " + rootBytes + "/cache\nStateDir " + rootBytes + "/state\nTempDir " +
                      rootBytes + "/tmp\nErrorLog " + rootBytes + "/log/error_log\nAccessLog " + rootBytes +
                      "/log/access_log\nPageLog " + rootBytes + "/log/page_log\nPrintcap " + rootBytes +
                      "/printcap\nSandboxing Relaxed\n");
    // Without the execute bit cupsd could not run the script. The name qvfile has to equal the
    // scheme in DeviceURI, because cupsd picks the backend by it.
    ok = ok && writeFile(r.filePath(QStringLiteral("bin/backend/qvfile")), kBackend,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!ok) {
        whyNot_ = QStringLiteral("could not lay out the server's folder");
        return;
    }
    // A probed port is free only at the moment of the probe: a test process
    // beside this one may bind it first. Then the scheduler exits (listen
    // failures are fatal) or another test's server answers; either way a
    // fresh port is tried.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        const int port = freePort();
        const QByteArray listen = "127.0.0.1:" + QByteArray::number(port);
        // cupsd rewrites printers.conf; each attempt starts from ours.
        if (port == 0 || !writeFile(r.filePath(QStringLiteral("printers.conf")), printers) ||
            !writeFile(r.filePath(QStringLiteral("cupsd.conf")),
                       "Listen " + listen +
                           "\nLogLevel warn\nFatalErrors config listen\nBrowsing No\nWebInterface No\n"
                           "DefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                           "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                           "  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")) {
            whyNot_ = QStringLiteral("could not lay out the server's folder");
            return;
        }
        // Ends the scheduler of the attempt before, which may still be running when a foreign
        // server answered or the wait ran out.
        stop();
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::MergedChannels);
        // With -f cupsd stays in the foreground, so process_ is the scheduler itself and its state
        // and terminate() apply to it.
        process_->start(scheduler,
                        {QStringLiteral("-f"), QStringLiteral("-c"), r.filePath(QStringLiteral("cupsd.conf")),
                         QStringLiteral("-s"), r.filePath(QStringLiteral("cups-files.conf"))});
        if (!process_->waitForStarted(5000)) {
            whyNot_ = QStringLiteral("cupsd did not start: ") + process_->errorString();
            return;
        }
        cupsSetServer(listen.constData());
        QElapsedTimer clock;
        clock.start();
        bool foreign = false;
        // Polls until the outcome is clear. For queues a and b, an empty answer means wait 100 ms
        // and ask again, a and b with our info means running, and one unknown queue means another
        // server has the port, so the next attempt begins.
        while (!running_ && !foreign && clock.elapsed() < 30000 && process_->state() == QProcess::Running) {
            cups_dest_t* dests = nullptr;
            const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
            int ours = 0;
            for (int i = 0; i < n; ++i) {
                const QString name = QString::fromUtf8(dests[i].name);
                const char* text = cupsGetOption("printer-info", dests[i].num_options, dests[i].options);
                if (queues.contains(name) && text && QByteArray(text) == info(name))
                    ++ours;
                else
                    foreign = true;
            }
            cupsFreeDests(n, dests);
            if (!foreign && ours == queues.size())
                running_ = true;
            else if (!foreign)
                QThread::msleep(100);
        }
    }
    if (running_) return;
    QFile log(r.filePath(QStringLiteral("log/error_log")));
    log.open(QIODevice::ReadOnly);
    // The output has to be read before stop(), which destroys process_. Only the last 600 bytes of
    // the error log are added.
    whyNot_ = QStringLiteral("cupsd did not come up on loopback (unprivileged or sandboxed?): ") +
              QString::fromUtf8((process_ ? process_->readAll() : QByteArray()) + log.readAll().right(600));
    cupsSetServer(nullptr);
    stop();
}

// Asks cupsd to end and kills it after 5 s. Does nothing harmful without a process, so the first
// attempt can call it too.
void CupsServer::stop() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    process_.reset();
}

CupsServer::~CupsServer() {
    cupsSetServer(nullptr);
    stop();
}

QStringList CupsServer::jobFiles(const QString& queue) const {
    const QDir out(root_ + QStringLiteral("/out/") + queue);
    QStringList files;
    const QStringList names = out.entryList({QStringLiteral("job-*.prn")}, QDir::Files);
    std::vector<std::pair<int, QString>> numbered;
    // "job-" and ".prn" take four characters each, so job-12.prn (10 characters) gives mid(4, 2),
    // the number 12. Sorting by number puts job 9 before job 10, which sorting by name would not.
    // The backend's .part files don't match the pattern, so a half-written job isn't listed.
    for (const QString& n : names)
        numbered.emplace_back(n.mid(4, n.size() - 8).toInt(), out.filePath(n));
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [id, path] : numbered)
        files << path;
    return files;
}

// Counts all files in the queue's folder, not just those that came since the call: to wait for a
// second job, pass 2. The files are looked at before the clock, so jobs already there count even
// with a limit of 0.
bool CupsServer::waitForJobs(const QString& queue, int count, int milliseconds) const {
    QElapsedTimer clock;
    clock.start();
    while (jobFiles(queue).size() < count) {
        if (clock.elapsed() > milliseconds) return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace testsupport
