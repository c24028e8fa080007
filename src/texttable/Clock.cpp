#include "texttable/Clock.h"

#include <time.h>

namespace texttable {

QDateTime systemNow() {
    // The coarse clock is enough for whole seconds and costs next to nothing.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    const qint64 secs = ts.tv_sec;
    thread_local qint64 cachedSecs = -1;
    thread_local QDateTime cached;
    if (secs != cachedSecs) {
        cached = QDateTime::fromSecsSinceEpoch(secs);
        cachedSecs = secs;
    }
    return cached;
}

} // namespace texttable
