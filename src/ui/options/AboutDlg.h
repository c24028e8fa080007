#pragma once
// The about box (one page per edition, with an optional regional partner
// block from "OEM.INF" in the program folder) and the window that lists the
// fonts a plate file read had to replace.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "language/FormTexts.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace model {
struct MissingFonts;
}

namespace ui {
// The output kinds of the program as bit values: 2 print, 4 engrave, 8 laser, 16 marker.
inline constexpr uint32_t kOutputChannels = 2 | 4 | 8 | 16;

// Which output pictures the about box shows: printer, page printer, engraver, laser.
std::array<bool, 4> aboutOutputPictures(uint32_t channels);

// The regional partner block of "OEM.INF" in folder; empty region: none.
struct OemInfo {
    QString region;
    QString logoPath;
    QString hint;
};
OemInfo readOemInfo(const QString& folder);

// Shows the fonts a read replaced; by default the fonts-missing window, modally.
void presentMissingFonts(const model::MissingFonts& fonts);
// Installs another way to show them (tests record instead); null restores the window.
void setMissingFontsPresenter(std::function<void(const model::MissingFonts&)> presenter);
} // namespace ui

class TAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutDlg(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();

    // Page OEM0, OEM1 or OEM2 by edition 0, 1 or 2; other values change nothing.
    void SelectEditionPage(int edition);
    void FormShow();

    QStackedWidget* OEMPageControl;
    std::array<QLabel*, 4> OutputImages{}; // printer, page printer, engraver, laser
    QLabel* RegionLabel;
    QLabel* OEMImage;
    QPushButton* CloseButton;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    language::FormTextList texts_;
};

class TFontsMissingWin : public QDialog {
    Q_OBJECT
  public:
    explicit TFontsMissingWin(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();
    void setFonts(const model::MissingFonts& fonts);

    QListWidget* TTFontListBox;
    QListWidget* EFFontListBox;
    QPushButton* OKButton;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    language::FormTextList texts_;
    bool cursorPushed_ = false;
};
