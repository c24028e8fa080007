#pragma once
// What a test tells the call-recording shim of tests/calls, when its run has it
// preloaded (otherwise nothing): which scenario runs over which watched folder,
// and which calls are the test's own, made as a producer of the folder would
// make them, so that the program's calls alone are judged by the folder's rules.
#include <QString>

namespace testsupport {

// A scenario begins: its calls from here on are judged against watched (empty: no folder).
void callScenario(const QString& name, const QString& watched);

// While it lives, the calls of this thread are the test's own and are not recorded.
class ProducerCalls {
  public:
    ProducerCalls();
    ~ProducerCalls();
    ProducerCalls(const ProducerCalls&) = delete;
    ProducerCalls& operator=(const ProducerCalls&) = delete;
};

} // namespace testsupport
