#pragma once
// "Ausrichtung": the fitting and alignment bits of a text frame. The caller
// sets FrameFlags, shows the dialog and reads FrameFlags back; Cancel leaves
// it as it was.
#include <QDialog>
#include <cstdint>

class QCheckBox;
class QPushButton;
class QToolButton;

namespace ui {

// Block alignment of a text frame (its button is hidden).
inline constexpr uint32_t kFrameBlockFlag = 0x800;

// The dialog's buttons as plain values.
struct FrameButtons {
    enum Horizontal { Left, Center, Right, Block, NoHorizontal };
    enum Vertical { Top, Middle, Bottom, NoVertical };
    Horizontal horizontal = Left;
    Vertical vertical = NoVertical;
    bool xStretch = false;
    bool xLimit = false;
    bool yStretch = false;
    bool yLimit = false;
    bool proportional = false;
    bool operator==(const FrameButtons&) const = default;
};

// The buttons a word shows; an alignment the word lacks keeps the button it had.
FrameButtons frameButtonsFromFlags(uint32_t flags, FrameButtons previous);
// The word OK gives back: the text-kind mark of the old word and the buttons' bits, nothing else.
uint32_t frameFlagsFromButtons(uint32_t oldFlags, const FrameButtons& buttons);

} // namespace ui

class TAusrichtungDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TAusrichtungDialog(QWidget* parent = nullptr);

    uint32_t FrameFlags = 0;

    QToolButton* LeftButton;
    QToolButton* XCenterButton;
    QToolButton* RightButton;
    QToolButton* BlockButton; // hidden
    QToolButton* XStretchButton;
    QToolButton* XLimitButton;
    QToolButton* TopButton;
    QToolButton* YCenterButton;
    QToolButton* BottomButton;
    QToolButton* YStretchButton;
    QToolButton* YLimitButton;
    QCheckBox* ProportionalButtonCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    ui::FrameButtons buttons() const;
    void setButtons(const ui::FrameButtons& b);
    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();
    void XLimitButtonClick();
    void YLimitButtonClick();
    void ApplyLanguageTexts();

  protected:
    void showEvent(QShowEvent* event) override;
};
