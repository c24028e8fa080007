#pragma once
// The global spooler with the window's components replaced: a port that
// records what it is asked, a manual timer and a recording progress bar,
// all writing one log ("open 1", "timer on", "tick", "write 20000", ...).
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "devices/Globals.h"
#include "devices/Spooler.h"

namespace testsupport {

class RecordingSpoolPort : public labels::SpoolPort {
  public:
    explicit RecordingSpoolPort(QStringList& log) : log_(log) {}
    bool open(int32_t comPort) override {
        log_ << QStringLiteral("open %1").arg(comPort);
        return opens;
    }
    void close() override { log_ << QStringLiteral("close"); }
    int64_t write(const char*, int64_t size) override {
        log_ << QStringLiteral("write %1").arg(size);
        return takes < 0 ? size : std::min(size, takes);
    }
    bool sending() override { return busy; }
    QString name() const override { return QStringLiteral("COM1 (rig)"); }

    bool opens = true;
    bool busy = false;  // the last chunk is still leaving
    int64_t takes = -1; // bytes a write takes; -1 all
  private:
    QStringList& log_;
};

// Makes the global Spooler with the rig's components; destroys it at the end.
class SpoolRig {
  public:
    SpoolRig() {
        TSpooler& s = labels::createSpooler();
        auto p = std::make_unique<RecordingSpoolPort>(log);
        port = p.get();
        labels::SpoolerHooks h;
        h.port = std::move(p);
        h.enableTimer = [this](bool on) {
            timerOn = on;
            log << (on ? QStringLiteral("timer on") : QStringLiteral("timer off"));
        };
        h.setProgress = [this](int value) { log << QStringLiteral("progress %1").arg(value); };
        h.processMessages = [this] { log << QStringLiteral("messages"); };
        s.setHooks(std::move(h));
    }
    ~SpoolRig() { labels::destroySpooler(); }
    TSpooler& spooler() { return *Spooler; }
    // A tick of the timer, when it runs.
    void tick() {
        if (!timerOn) return;
        log << QStringLiteral("tick");
        Spooler->SendNextChunk();
    }
    void fill(int64_t n, char c = 'x') { Spooler->AddString(QByteArray(qsizetype(n), c)); }

    QStringList log;
    RecordingSpoolPort* port = nullptr;
    bool timerOn = false;
};

} // namespace testsupport
