#pragma once
// Two linked pseudo-terminals made by socat in a private folder: the program
// opens one end as its serial port, the test reads what arrives at the other.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "support/TestEnvironment.h"

namespace machinetest {

class SocatPair {
  public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

    // Starts socat; portPath() and peerPath() exist once started() is true.
    SocatPair() {
        const QString folder = testsupport::makeTempFolder(QStringLiteral("socat"));
        port_ = folder + QStringLiteral("/a");
        peer_ = folder + QStringLiteral("/b");
        process_.setProgram(QStandardPaths::findExecutable(QStringLiteral("socat")));
        process_.setArguments(
            {QStringLiteral("pty,raw,echo=0,link=") + port_, QStringLiteral("pty,raw,echo=0,link=") + peer_});
        process_.start();
        if (!process_.waitForStarted(5000)) return;
        for (int i = 0; i < 500 && !(QFileInfo::exists(port_) && QFileInfo::exists(peer_)); ++i)
            QThread::msleep(10);
        started_ = QFileInfo::exists(port_) && QFileInfo::exists(peer_);
    }
    ~SocatPair() {
        stopReading();
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) process_.kill();
            process_.waitForFinished(3000);
        }
    }
    bool started() const { return started_; }
    QString portPath() const { return port_; }
    // What the machine says: written at the other end.
    bool answer(const QByteArray& bytes) const {
        // Opened as the program opens a port, without waiting; the write then waits as writes do.
        const int fd = ::open(peer_.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return false;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const bool all = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        return all;
    }

    // Collects what arrives at the peer on a thread of its own (the sender blocks the test's thread).
    void startReading() {
        fd_ = ::open(peer_.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        stop_ = false;
        reader_ = std::thread([this] {
            char buffer[4096];
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
                    if (n > 0) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        received_.append(buffer, n);
                    }
                }
            }
        });
    }
    // Waits until at least n bytes arrived or the time is up; gives what arrived.
    // What has arrived once done(received) holds, or when the time is up.
    template <typename Done> QByteArray waitUntil(Done done, int timeoutMs = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (done(received_) || std::chrono::steady_clock::now() > until) return received_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    QByteArray waitFor(qsizetype n, int timeoutMs = 5000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (received_.size() >= n || std::chrono::steady_clock::now() > until) return received_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void stopReading() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    QProcess process_;
    QString port_, peer_;
    bool started_ = false;
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    QByteArray received_;
};

} // namespace machinetest
