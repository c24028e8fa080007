#pragma once
// The main window: the drawing surface with the plate of the current job,
// the menus and toolbars of the commands built so far, and the status bar.
// Its creation makes the program-wide objects and reads the options; its
// first showing logs the user in and writes the options; closing asks to
// save a modified job.
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <memory>

#include "ui/MainWindowLifeCycle.h"
#include "ui/ToolStateMachine.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace ui {
class DrawingSurface;
}

// The system's default printer; the PDF file printer when the system has none.
QString GetDefaultPrinterName();

// Copies the options into the job and the defaults object again and repaints;
// every settings dialog calls it after OK.
void RefreshOptions();

class TForm1 : public QMainWindow, private ui::SurfaceHost {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The creation ended the program early (no printer at all); nothing was made.
    bool creationFailed() const { return creationFailed_; }
    // The first showing found no data folder and closes the window.
    bool startAborted() const { return startAborted_; }

    uint8_t GetToolInUse() const { return tools_.GetToolInUse(); }
    void SetToolInUse(uint8_t code) { tools_.SetToolInUse(code); }
    ui::ToolStateMachine& tools() { return tools_; }

    // Re-reads the language files and captions every form.
    void ApplyLanguage();
    // File > Save as far as the file commands go: a job never saved gets a
    // name from the save dialog first. True when the job was written.
    bool Speichern2Click();

    // Menu and toolbar handlers.
    void Beenden2Click();
    void MarkTBXItemClick();
    void SelectUserMenuItemClick();
    void AlsStandardS1Click();

    ui::DrawingSurface* Zeichenflaeche = nullptr;
    QLabel* statusPanel(int i) const { return statusPanels_.at(size_t(i)); }

    QMenu* FileMenu = nullptr;
    QMenu* OptionsMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QToolBar* ToolsToolbar = nullptr;
    QAction* SelectUserMenuItem = nullptr;
    QAction* Beenden2 = nullptr;
    QAction* AlsStandardS1 = nullptr;
    QAction* MarkTBXItem = nullptr; // also the menu item "&Markieren"
    QAction* TextTBXItem = nullptr; // the text tool

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void buildMenusAndToolbars();
    void captionControls();

    // SurfaceHost
    bool outputBusy() const override;
    void repaintSurface() override;
    void updateDragFeedback() override;
    void setSurfaceCursor(Qt::CursorShape shape) override;
    void setWaitCursor(bool on) override;
    void showStatus(int panel, const QString& text) override;
    void showToolPanel() override;
    void enterText(const QRect& frame) override;

    ui::ToolStateMachine tools_{*this};
    ui::FirstShowGuard firstShow_;
    std::array<QLabel*, 3> statusPanels_{};
    bool creationFailed_ = false;
    bool startAborted_ = false;
    bool waitCursor_ = false;
};
