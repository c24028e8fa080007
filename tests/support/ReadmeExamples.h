#pragma once
// The example files that README.md gives a user to copy: the fenced block after
// the line "<!-- example: NAME -->", as a user saves it.
#include <QByteArray>
#include <QString>

namespace testsupport {

// The block's lines, each ended by line_end; empty when README.md has no such example.
QByteArray readmeExample(const QString& name, const QByteArray& lineEnd = "\n");

} // namespace testsupport
