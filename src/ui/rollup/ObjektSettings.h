#pragma once
// The object-properties roll-up: a small tool window beside the main window
// that shows the selection's position, size, scale, angles, corner radius and
// text values on four exchangeable panels, with a reference-point panel and
// the apply buttons below. It rolls up to its caption strip by the strip's
// button, or by itself a while after the pointer left it. With nothing
// selected it holds the values for the next object a drawing tool makes.
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/rollup/AutoRollUp.h"
#include "ui/common/NCButton.h"
#include "ui/rollup/RollUpPanels.h"

class QButtonGroup;
class QCheckBox;
class QDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace ui {
struct RollUpValues;

// The main window's font toolbar as the roll-up's refresh keeps it in step.
// The toolbar installs its own; until then nothing is kept.
class FontToolbarLink {
  public:
    virtual ~FontToolbarLink() = default;
    virtual void applyKindControls(const FontToolbarState&) {}
    virtual void applyAlignment(const TextAlignButtons&) {}
    // The toolbar's font list takes the roll-up's entries and selected index (-1 none).
    virtual void setFontEntries(const QStringList&, int) {}
    virtual void setFontHeightText(const QString&) {}
    virtual void repaintToolbar() {}
};
void setFontToolbarLink(std::unique_ptr<FontToolbarLink> link);
FontToolbarLink& fontToolbarLink();

class CaptionStrip;
class FontListBox;
class FontPreviewBox;

} // namespace ui

class TObjektSettings : public QWidget {
    Q_OBJECT
  public:
    // timer: the automatic roll-up's timer; null makes a real one.
    explicit TObjektSettings(QWidget* mainWindow, std::unique_ptr<ui::RollUpTimer> timer = nullptr);
    ~TObjektSettings() override;

    // --- Entry points for the rest of the program ---
    void RollUp();
    void RollDown();
    // Panel n (1..4) becomes the visible one and the window fits its height.
    void ShowPanel(int n);
    void EnableAllControls();
    void DisableAllControls();
    // With nothing selected: the title for the current drawing tool.
    void ShowToolPanel();
    // Refills every panel, unless PanelsCurrent says they are current.
    void UpdateFromSelection();
    // Hidden while a window it would cover shows, and back as it was after,
    // unless it was shown or hidden otherwise in between.
    void hideAside();
    void showAgain();
    void setVisible(bool visible) override;
    // The window manager's close (Alt+F4) runs this instead of hiding the window:
    // the main window switches the roll-up off as View > "Object properties" does.
    std::function<void()> closedByWindowManager;
    // Fills both font lists for kind 0 (engraving) or 1 (TrueType) and selects the name.
    void SetFontList(int kind, const QString& name);
    void ShowRefPoint(int n);
    void SetStyleButtons(uint8_t style);
    void LoadEngraveFontList();
    // The font the font list shows; empty for none and for the no-fonts entry.
    QString chosenFontName() const;

    // --- Applying ---
    // "Zuweisen": the fields onto the selection, or a new object for the tool.
    void GenerateButtonClick();
    // The fields onto the selected objects; false (nothing changed) when a
    // filled field holds no number: its message is shown and it is emptied.
    bool ApplyToSelection();
    // "Dem Duplikat zuweisen": the fields onto copies of the selection.
    void CopyButtonClick();
    // The text of the one selected text block through the text entry dialog.
    void EditButtonClick();
    // The checked reference point 1..9, 0 for none.
    int SelectedRefPoint() const;
    // Every filled field read; false at the first that is no number (reported).
    bool readFieldValues(ui::RollUpValues& values);

    // --- Field editing ---
    // The checks and mirroring of a field being left; false when it held no number.
    bool fieldExit(QLineEdit* edit);
    void BreiteProzentEditChange();
    void HoeheProzentEditChange();
    void CBreiteEditChange();
    void CHoeheEditChange();
    void ProportionalCheckClick();
    void RelativeCheckBoxClick();
    void ResetWidthFields();
    void ResetHeightFields();
    void RahmenButtonClick();
    // The barcode settings of the first selected object.
    void SpeedButton1Click();
    // The same from the menu: only when the first selected object is a barcode; otherwise it says so.
    void EditSelectedBarcode();
    // Runs a modal dialog; tests put their own in.
    std::function<bool(QDialog&)> runDialog;

    // --- State ---
    bool BarcodeDialogConfirmed = false;
    uint32_t TextFlags = 0;
    uint8_t FontStyle = 0;
    int32_t CurrentPanel = 1;
    bool RefPanelShown = false;
    bool PanelsCurrent = false;
    QStringList EngravingFontList; // read by other windows too
    int32_t FullHeight = 0;
    std::unique_ptr<TNCButton> CaptionButton;
    // Where the pointer is, in screen pixels (tests set their own).
    std::function<QPoint()> pointerPosition;

    int clientHeight() const { return clientHeight_; }
    bool rolledUp() const { return clientHeight_ == 0; }
    int captionHeight() const;
    // The last state given to the font toolbar (kept also without a toolbar).
    const ui::FontToolbarState& toolbarState() const { return toolbar_; }
    const ui::TextAlignButtons& alignmentState() const { return alignment_; }

    // --- Handlers ---
    void PosSizeButtonClick();
    void ScaleButtonClick();
    void WinkelButtonClick();
    void TextButtonClick();
    void ExtendButton1Click();
    void DynamicTimerTimer();
    void FontTypeComboBoxChange();
    void FontComboBoxDropDown();
    void FontComboBoxHighlight(int index);
    void HideFontPreview();
    void ApplyLanguageTexts();

    // Caption strip events, window pixels.
    void captionMouseDown(QPoint p);
    void captionMouseMove(QPoint p);
    void captionMouseUp(QPoint p);
    bool captionDoubleClick(QPoint p); // true: swallowed

    // --- Controls ---
    QWidget* Panel2;
    QLabel* ObjektLabel;
    QToolButton* PosSizeButton;
    QToolButton* ScaleButton;
    QToolButton* WinkelButton;
    QToolButton* TextButton;

    QWidget* PosSizePanel;
    QLineEdit* BreiteEdit;
    QLineEdit* HoeheEdit;
    QLineEdit* PosXEdit;
    QLineEdit* PosYEdit;
    QPushButton* ExtendButton1;
    QCheckBox* RelativeCheckBox;

    QWidget* ScalePanel;
    QLineEdit* CBreiteEdit;
    QLineEdit* BreiteProzentEdit;
    QLineEdit* CHoeheEdit;
    QLineEdit* HoeheProzentEdit;
    QCheckBox* ProportionalCheck;
    QPushButton* ExtendButton3;
    QLabel* ScaleWidthUnitLabel;
    QLabel* ScaleHeightUnitLabel;

    QWidget* AnglePanel;
    QLineEdit* NeigeWinkelEdit;
    QLineEdit* DrehwinkelEdit;
    QLineEdit* CornerRadEdit;
    QPushButton* ExtendButton2;

    QWidget* TextPanel;
    QComboBox* FontTypeComboBox;
    QComboBox* FontComboBox; // drops down with a font preview
    QToolButton* SpeedButton1;
    QLineEdit* FontHeightEdit;
    QToolButton* BoldButton;
    QToolButton* UnderlineButton;
    QToolButton* ItalicButton;
    QToolButton* UpperButton;
    QToolButton* LowerButton;
    QToolButton* EditButton;
    QToolButton* RahmenButton;
    QLineEdit* AnzLinienEdit;
    QLineEdit* ZeilenAbstandEdit;
    QLineEdit* ZeichenAbstandEdit;
    QLineEdit* IdealWidthEdit;

    QWidget* RefPointPanel;
    std::array<QRadioButton*, 9> RadioButtons{};
    QWidget* AddSetPanel;
    QPushButton* CopyButton;
    QPushButton* GenerateButton;
    QWidget* FontPreviewPanel;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Steps aside while a modal window is open, which it would cover otherwise.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate(QWidget* mainWindow);
    // The title over the fields, in the language now chosen.
    void showTitle();
    void FormShow();
    void buildPanels();
    void connectEditing();
    void setClientHeight(int height);
    void fitToAddSetPanel();
    void proportionalMemory();
    void refillPositionFields();
    void setRefRadio(int n);
    void fillFontBox(const QStringList& entries);
    void emptyFontLists();
    void showFontPreview();
    void paintCaptionButton(bool down);
    void resetLengthFields(bool widthFields);
    void percentChange(bool widthField);
    void proportionalChange(bool widthField);
    bool fittedVertically() const;

    ui::CaptionStrip* strip_;
    ui::FontPreviewBox* preview_ = nullptr;
    QWidget* client_;
    QLabel* fillLinesLabel_ = nullptr;
    std::vector<std::pair<QWidget*, uint32_t>> captions_;
    std::unique_ptr<ui::RollUpTimer> timer_;
    std::unique_ptr<ui::AutoRollUp> autoRollUp_;
    int clientHeight_ = 0;
    bool buttonDown_ = false;
    // Enter went down here: the Enter that closed a dialog or a file chooser
    // comes up here without it and applies nothing.
    bool enterDown_ = false;
    bool engravingFontsFound_ = false;
    ui::FontToolbarState toolbar_;
    ui::TextAlignButtons alignment_{};
    bool hiddenForModal_ = false;
    bool hiddenAside_ = false;
    bool changingAside_ = false;
    bool showingAgain_ = false; // as it was hidden, without refilling
};

// Program-wide: made by the main window after itself, lives for the whole run.
extern TObjektSettings* ObjektSettings;
// Unit-wide values of the roll-up.
extern bool RememberedProportional;
extern bool ProportionalGuard;
extern int32_t LastFontIndex;
extern bool FontPreviewActive;
extern int32_t FontPreviewIndex;

namespace ui {
// After a change of the selection or of the selected objects: the roll-up's
// panels from the selection, then its tool panel. Does nothing without a roll-up.
void RefreshRollUp();
// A tool command chose this tool: the roll-up's controls follow.
void RollUpToolCommand(uint8_t tool);
} // namespace ui
