/*
 * Draws one page into an in-memory PDF and hands out its bytes when drawing is done. The painter
 * draws on the writer, which writes to the buffer, so finish takes them down in that order before
 * reading. It then lays the page over a background if one is given, and falls back to the plain
 * page when stamping yields nothing. No drawing may follow finish, because the painter is gone.
 */
#include "printing/FormPage.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "platform/PdfModule.h"

namespace printing {

FormPage::FormPage(const QString& fontFamily) : font_(fontFamily) {
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    writer_->setPageSize(QPageSize(QPageSize::A4));
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_->setResolution(kResolution);
    writer_->setCreator(QStringLiteral("Quorvel"));
    painter_ = std::make_unique<QPainter>(writer_.get());
    painter_->setPen(Qt::black);
}

FormPage::~FormPage() = default;

void FormPage::drawText(double x, double y, double size, const QString& text) {
    font_.setPointSizeF(std::max(1.0, size));
    painter_->setFont(font_);
    painter_->setPen(Qt::black); // a background drawn before may have left another
    painter_->drawText(QPointF(dots(x), dots(y)), text);
}

QByteArray FormPage::finish(const QString& backgroundPdf) {
    if (painter_) painter_->end();
    painter_.reset();
    writer_.reset();
    const QByteArray page = buffer_.data();
    if (backgroundPdf.isEmpty()) return page;
    const QByteArray stamped = stampOntoA4(backgroundPdf, page);
    return stamped.isEmpty() ? page : stamped;
}

QByteArray stampOntoA4(const QString& background, const QByteArray& page) {
    const platform::PdfModule* pdf = platform::pdfModule();
    if (!pdf) return {};
    // The sheet size goes over in points: 210 mm * 72 / 25.4 is about 595.3, and 297 mm about
    // 841.9.
    const std::string stamped =
        pdf->stampOnto(QFile::encodeName(background).toStdString(), page.toStdString(),
                       FormPage::kWidth * 72 / 25.4, FormPage::kHeight * 72 / 25.4);
    return QByteArray(stamped.data(), qsizetype(stamped.size()));
}

} // namespace printing
