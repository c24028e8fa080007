/*
 * Looks up a bitmap in the program folder, paints it scaled into a fixed area and shows it in a
 * modal frameless window. showStartPicture drives the steps in order: find the path, build the
 * dialog, load, centre on the screen, run. A missing or unreadable picture ends it without a
 * message.
 */
#include "production/StartBMPDlg.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "core/Rounding.h"
#include "platform/Folders.h"

namespace labels {

QRect startPictureTarget(QSize bitmap, QSize area) {
    // A side of zero would be a divisor in the next line.
    if (bitmap.isEmpty()) return {};
    const double s = std::min(double(area.width()) / bitmap.width(), double(area.height()) / bitmap.height());
    // Rounding comes before the integer halving, so an odd pixel goes right or below. A 1362 x 400
    // bitmap in 681 x 457 gets s = 0.5 and size 681 x 200; top is 257 / 2 = 128.
    const int left = core::roundHalfEven(area.width() - bitmap.width() * s) / 2;
    const int top = core::roundHalfEven(area.height() - bitmap.height() * s) / 2;
    return QRect(left, top, core::roundHalfEven(bitmap.width() * s),
                 core::roundHalfEven(bitmap.height() * s));
}

QString startPicturePath(const QString& programFolder) {
    if (programFolder.isEmpty()) return {};
    const QString path = platform::findFileNoCase(programFolder, QStringLiteral("start.bmp"));
    return QFileInfo(path).isFile() ? path : QString();
}

TStartBMPDlg::TStartBMPDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("StartBMPDlg"));
    texts_.add(language::caption(55551, this));
    setModal(true);
    // The picture's place and the button are fixed by the picture area.
    setFixedSize(684, 511);
    StartImage = new QLabel(this);
    StartImage->setObjectName(QStringLiteral("StartImage"));
    StartImage->setGeometry(QRect(QPoint(0, 0), kStartImageSize));
    Button1 = texts_.text(178, new QPushButton(this));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(304, 472, 75, 25);
    // Enter closes the window, which has no title bar to close it by.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageTexts();
}

void TStartBMPDlg::ApplyLanguageTexts() {
    texts_.apply();
}

bool TStartBMPDlg::loadPicture(const QString& path) {
    const QImage bitmap(path);
    if (bitmap.isNull()) return false;
    QImage area(kStartImageSize, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill also colours the strips the picture leaves
    // free.
    area.fill(palette().color(QPalette::Window));
    QPainter painter(&area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(startPictureTarget(bitmap.size()), bitmap);
    painter.end();
    StartImage->setPixmap(QPixmap::fromImage(area));
    return true;
}

void showStartPicture(const QString& programFolder, QWidget* parent) {
    const QString path = startPicturePath(programFolder);
    if (path.isEmpty()) return;
    TStartBMPDlg dialog(parent);
    // A picture that does not read greets nobody and keeps nobody waiting.
    if (!dialog.loadPicture(path)) return;
    // Without a screen the dialog is simply not moved.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), dialog.size());
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    dialog.exec();
}

} // namespace labels
