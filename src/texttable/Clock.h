#pragma once
// The time source of dates, times and reset counters, injected so that tests
// fix the day and hour.
#include <QDateTime>
#include <functional>

namespace texttable {

using Clock = std::function<QDateTime()>;

// Local date and time of the system, to the second. Read once per second
// from the operating system, since expansion asks for it once per label.
QDateTime systemNow();

// A clock that always answers the given moment.
inline Clock fixedClock(const QDateTime& moment) {
    return [moment] { return moment; };
}

} // namespace texttable
