#include "support/CallRecording.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace testsupport {

namespace {

// The shim's entry points, found in the running program; null without the shim.
template <typename Function> Function shimCall(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

void pause(int on) {
    using Pause = void (*)(int);
    static const Pause call = shimCall<Pause>("qv_calls_pause");
    if (call) call(on);
}

} // namespace

void callScenario(const QString& name, const QString& watched) {
    using Scenario = void (*)(const char*, const char*);
    static const Scenario call = shimCall<Scenario>("qv_calls_scenario");
    if (!call) return;
    // The shim names what it records by the names the file system resolves.
    const QString folder = watched.isEmpty() ? QString() : QFileInfo(watched).canonicalFilePath();
    call(name.toUtf8().constData(), QFile::encodeName(folder).constData());
}

ProducerCalls::ProducerCalls() {
    pause(1);
}

ProducerCalls::~ProducerCalls() {
    pause(0);
}

} // namespace testsupport
