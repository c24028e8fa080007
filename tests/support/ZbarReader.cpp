/*
 * Saves the padded picture as a PNG, has the zbarimg program decode it and returns its output
 * lines, trimmed and without empty ones.
 */
#include "support/ZbarReader.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestEnvironment.h"

namespace testsupport {

QStringList zbarDecode(const QImage& picture) {
    QTemporaryDir dir(testsupport::testHome() + QStringLiteral("/zbar-XXXXXX"));
    if (!dir.isValid()) return {};
    // A quiet zone around the symbol, as on a printed label.
    const int margin = 40;
    QImage page(picture.width() + 2 * margin, picture.height() + 2 * margin, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The unnamed painter ends with this statement, before the page is saved.
    QPainter(&page).drawImage(margin, margin, picture);
    const QString file = dir.filePath(QStringLiteral("symbol.png"));
    if (!page.save(file, "PNG")) return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
    // False after 30 seconds, and also when the program could not be started; both look like a
    // picture without symbols.
    if (!zbar.waitForFinished(30000)) {
        zbar.kill();
        return {};
    }
    const QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& l : lines)
        l = l.trimmed();
    return lines;
}

} // namespace testsupport
