#pragma once
// Reads back the symbols of a picture with zbarimg (zbar-tools), run with an
// argument list on a PNG in a private temporary folder.
#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

// The decoded data of every symbol zbarimg finds, one entry each; empty when none.
QStringList zbarDecode(const QImage& picture);

} // namespace testsupport
