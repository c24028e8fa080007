/*
 * Cuts one example out of README.md by finding its marker line and copying what stands between the
 * next two code fences.
 */
#include "support/ReadmeExamples.h"

#include <QFile>
#include <QList>

namespace testsupport {

QByteArray readmeExample(const QString& name, const QByteArray& lineEnd) {
    QFile readme(QStringLiteral(QV_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = readme.readAll().split('\n');
    const QByteArray marker = "<!-- example: " + name.toUtf8() + " -->";
    qsizetype i = lines.indexOf(marker);
    if (i < 0) return {};
    // Stops on the opening fence itself, so the loop below starts with the line after it.
    while (++i < lines.size() && !lines[i].startsWith("```")) {
    }
    QByteArray example;
    while (++i < lines.size() && !lines[i].startsWith("```"))
        example += lines[i] + lineEnd;
    return example;
}

} // namespace testsupport
