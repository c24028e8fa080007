// Converts a public-domain Hershey stroke font (".jhf") into a V4.2 engraving
// font (".EF2") with Unicode codes, the Windows-1252 letters composed, units,
// line metrics and kerning pairs.
//
//   hershey2ef2 <input.jhf> <output.EF2> <description>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "Ef2Writer.h"
#include "HersheyFont.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: hershey2ef2 <input.jhf> <output.EF2> <description>\n");
        return 2;
    }
    hershey::Face face;
    const QString error = hershey::readJhf(args[1], face);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "hershey2ef2: %s\n", qUtf8Printable(error));
        return 1;
    }
    hershey::composeLatin(face);
    hershey::FontInfo info;
    info.description = args[3];
    info.source = QStringLiteral("Hershey font %1 (public domain)").arg(QFileInfo(args[1]).fileName());
    const QByteArray data = hershey::writeEf2(face, hershey::computeKerning(face), info);

    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        std::fprintf(stderr, "hershey2ef2: cannot write %s: %s\n", qUtf8Printable(args[2]),
                     qUtf8Printable(out.errorString()));
        return 1;
    }
    return 0;
}
