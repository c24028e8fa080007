/*
 * Builds lines in current_, which outlives each call, so a line may arrive in pieces.
 */
#include "devices/CabSerialLines.h"

namespace labels {

QList<QByteArray> CabSerialLines::add(QByteArrayView bytes) {
    QList<QByteArray> lines;
    for (const char c : bytes) {
        if (c == '\r') {
            lines << current_;
            current_.clear();
        } else if (c != '\n') {
            current_ += c;
        }
    }
    return lines;
}

std::optional<QByteArray> CabSerialLines::takeRest() {
    // An empty rest gives nothing, while add() turns two CRs in a row into an empty line.
    if (current_.isEmpty()) return std::nullopt;
    QByteArray rest;
    rest.swap(current_);
    return rest;
}

} // namespace labels
