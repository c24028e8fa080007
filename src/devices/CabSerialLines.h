#pragma once
// A cab job as it arrives on the serial line, cut into its lines: CR ends a
// line and LF is dropped; a line cut where the port's blocks meet waits for
// its rest. Knows nothing of the port or the quiet timer.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace labels {

class CabSerialLines {
  public:
    // The lines the bytes complete, in order.
    QList<QByteArray> add(QByteArrayView bytes);
    // The line has been quiet: the line still waiting for its CR, if any.
    std::optional<QByteArray> takeRest();

  private:
    QByteArray current_;
};

} // namespace labels
