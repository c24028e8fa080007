#pragma once
// The shared libraries the shipped program loads at its start, as the dynamic
// loader lists them without running it.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

inline QByteArray librariesTheProgramLoads() {
    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1")); // list, do not run
    loader.setProcessEnvironment(environment);
    loader.start(QStringLiteral(QV_PROGRAM_DIR "/quorvel"), {});
    if (!loader.waitForFinished(30000)) ADD_FAILURE() << "the loader did not list the program's libraries";
    const QByteArray loaded = loader.readAllStandardOutput();
    // The program's own toolkit is always there: an empty list means nothing was asked.
    if (!loaded.contains("libQt6Widgets")) ADD_FAILURE() << "no libraries listed: " << loaded.toStdString();
    return loaded;
}

} // namespace testsupport
