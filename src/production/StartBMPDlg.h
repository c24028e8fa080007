#pragma once
// The customer's greeting picture: "start.bmp" of the program folder, shown
// once at start in a borderless window, fitted into its picture area.
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>

#include "language/FormTexts.h"

class QLabel;
class QPushButton;

namespace labels {

// The picture area of the window.
constexpr QSize kStartImageSize{681, 457};

// Where a bitmap of the given size lands in the area: scaled by the smaller
// of the two ratios (a small picture is enlarged), centred.
QRect startPictureTarget(QSize bitmap, QSize area = kStartImageSize);

// "start.bmp" in the folder, its name in any case; empty when there is none.
QString startPicturePath(const QString& programFolder);

class TStartBMPDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TStartBMPDlg(QWidget* parent = nullptr);

    QLabel* StartImage;
    QPushButton* Button1;

    // Fits the picture into StartImage; false when it cannot be read.
    bool loadPicture(const QString& path);
    // Sets the captions from the language texts; a live switch runs it again.
    void ApplyLanguageTexts();

  private:
    language::FormTextList texts_;
};

// Shows the picture of the program folder modally when there is one that reads.
void showStartPicture(const QString& programFolder, QWidget* parent);

} // namespace labels
