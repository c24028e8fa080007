#include "texttable/Clock.h"

#include <chrono>

namespace texttable {

QDateTime systemNow() {
    const auto secs =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    thread_local qint64 cachedSecs = -1;
    thread_local QDateTime cached;
    if (secs != cachedSecs) {
        cached = QDateTime::fromSecsSinceEpoch(secs);
        cachedSecs = secs;
    }
    return cached;
}

} // namespace texttable
