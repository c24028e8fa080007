#pragma once
// A CUPS server of the test's own on loopback, never the machine's printers:
// a scheduler with a private configuration in a temporary folder and queues
// whose backend writes every job, byte for byte, to a file of its own.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class CupsServer {
  public:
    // Starts the server with the given queues and points this process's CUPS
    // calls at it; running() tells whether it came up (and why not).
    explicit CupsServer(const QStringList& queues);
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    bool running() const { return running_; }
    QString whyNot() const { return whyNot_; }
    // The files jobs of that queue were written to, oldest first.
    QStringList jobFiles(const QString& queue) const;
    // Waits until the queue has written count jobs; false on time-out.
    bool waitForJobs(const QString& queue, int count, int milliseconds = 30000) const;

  private:
    void stop();

    QString root_;
    std::unique_ptr<QProcess> process_;
    bool running_ = false;
    QString whyNot_;
};

} // namespace testsupport
