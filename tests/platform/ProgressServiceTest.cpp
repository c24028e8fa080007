/*
 * Installs a recording progress service, drives a ProgressScope through it, compares the logged
 * calls with the expected ones and puts the previous service back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ProgressService.h"

namespace {

class Recorder : public platform::ProgressService {
  public:
    explicit Recorder(std::vector<QString>& log) : log_(log) {}
    void start(const QString& caption, const QString&, int minimum, int maximum,
               bool cancelVisible) override {
        // The bool goes into the text as a number, so cancelVisible false ends the line with 0.
        log_.push_back(
            QStringLiteral("start %1 %2..%3 %4").arg(caption).arg(minimum).arg(maximum).arg(cancelVisible));
    }
    void setPosition(int p) override { log_.push_back(QStringLiteral("at %1").arg(p)); }
    void finish() override { log_.push_back(QStringLiteral("finish")); }

  private:
    std::vector<QString>& log_;
};

TEST(ProgressServiceTest, ScopeShowsStepsUpToTheMaximumAndCloses) {
    std::vector<QString> log;
    auto previous = platform::setProgressService(std::make_unique<Recorder>(log));
    {
        platform::ProgressScope scope(QStringLiteral("Hatch"), QStringLiteral(" "), 1, 2, false);
        scope.step();
        // The first step goes from 1 to the maximum, 2. This second one would pass it and reports
        // no position, so the log holds a single "at 2".
        scope.step();
    }
    platform::setProgressService(std::move(previous));
    const std::vector<QString> expected{QStringLiteral("start Hatch 1..2 0"), QStringLiteral("at 2"),
                                        QStringLiteral("finish")};
    EXPECT_EQ(log, expected);
    // The default shows nothing and is never cancelled.
    EXPECT_FALSE(platform::progress().cancelled());
}

} // namespace
