#pragma once
// Files that a test writes for the code under test to read.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// Writes bytes into folder/name and returns the path.
inline QString writeTestFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "the test file could not be written: " << path.toStdString();
    return path;
}

} // namespace testsupport
