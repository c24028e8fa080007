#include "model/PlateFileEnvironment.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include "platform/Folders.h"

namespace model {

namespace {
std::unique_ptr<PlateFileEnvironment>& installed() {
    static std::unique_ptr<PlateFileEnvironment> env = std::make_unique<PlateFileEnvironment>();
    return env;
}
} // namespace

QStringList PlateFileEnvironment::screenFonts() const {
    // The font database needs a running GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    return QFontDatabase::families();
}

bool PlateFileEnvironment::trueTypeFontInstalled(const QString& name) const {
    return screenFonts().contains(name);
}

QStringList PlateFileEnvironment::engravingFonts() const {
    const QString folder = platform::findFileNoCase(platform::programFolder(), QStringLiteral("GLYPHS"));
    QStringList names;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files)
        if (f.endsWith(QLatin1String(".EF2"), Qt::CaseInsensitive)) names << f;
    return names;
}

QString PlateFileEnvironment::fontReplacementFile() const {
    return platform::findFileNoCase(platform::programFolder(), QStringLiteral("fntrep.ini"));
}

PlateFileEnvironment& plateFileEnvironment() {
    return *installed();
}

std::unique_ptr<PlateFileEnvironment> setPlateFileEnvironment(std::unique_ptr<PlateFileEnvironment> env) {
    std::unique_ptr<PlateFileEnvironment> previous = std::move(installed());
    installed() = env ? std::move(env) : std::make_unique<PlateFileEnvironment>();
    return previous;
}

} // namespace model
