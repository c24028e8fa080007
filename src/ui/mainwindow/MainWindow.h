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
#include <utility>
#include <vector>

#include "language/FormTexts.h"
#include "ui/mainwindow/FileCommands.h"
#include "ui/common/KeyboardShortcuts.h"
#include "ui/common/MainWindowLifeCycle.h"
#include "ui/mainwindow/MenuCommands.h"
#include "ui/output/OutputCommands.h"
#include "ui/rollup/RollUpPlacement.h"
#include "ui/surface/Ruler.h"
#include "ui/surface/ToolStateMachine.h"
#include "ui/surface/ZoomView.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolBar;
class TAboutDlg;
class TDrillWizard;
class TScalWizWin;
class TSymbolWizWin;

namespace platform {
class TSerial;
}
namespace ui {
class DrawingSurface;
class TextTablePanel;
class TPrintPanel;
class TCounterPrintPanel;
class TKT2Panel;
class TMatrixToolbar;
class TRasterOutputDlg;
class TFullScreenPreview;
} // namespace ui
class QDockWidget;
class QTabWidget;
namespace labels {
class THelpDocCenter;
}

// The system's default printer; the PDF file printer when the system has none.
QString GetDefaultPrinterName();

class TForm1 : public QMainWindow,
               private ui::SurfaceHost,
               private ui::FileCommandHost,
               private ui::MenuCommandHost,
               private ui::KeyboardHost,
               private ui::OutputCommandHost {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The first showing found no data folder and closes the window.
    bool startAborted() const { return startAborted_; }

    uint8_t GetToolInUse() const { return tools_.GetToolInUse(); }
    void SetToolInUse(uint8_t code) { tools_.SetToolInUse(code); }
    ui::ToolStateMachine& tools() { return tools_; }

    // Re-reads the language files and captions every form.
    void ApplyLanguage();
    // The main window's own texts: menus, toolbars, hints and its file dialogs.
    void ApplyLanguageTexts();
    // File > Save; also the save step of closing. True when the job is saved afterwards.
    bool Speichern2Click();
    ui::FileCommands& fileCommands() { return files_; }
    // The plate as the screen shows it, 10 pixels around it included, in the
    // 70 x 70 picture that plate files carry.
    QImage DrawPlateThumbnail() const;

    // Menu and toolbar handlers.
    void Neu2Click();
    void OpenTBXItemClick();
    void OpenLayoutClick();
    void LoadBackupTBXItemClick();
    void SaveTBXItemClick();
    void SaveAsJobClick();
    void SaveAsTextClick();
    void SaveAsLayoutClick();
    void SaveSymbolFileMenuItemClick();
    void OpenSymbolFileMenuItemClick();
    void ExportItemClick();
    void ImportTBXItemClick();
    void Vektorisieren1Click();
    void CondensingTBXItemClick();
    void KerningTBXItemClick();
    void UndoKerningTBXItemClick();
    void HatchTBXItemClick();
    void Beenden2Click();
    void MarkTBXItemClick();
    // The same without taking the activation: a load or an output that a window beside
    // the main window started (an auto-job, a transfer) leaves that window active.
    void SelectMarkTool();
    void SelectUserMenuItemClick();
    void AlsStandardS1Click();
    // Shows or hides the object-properties roll-up; the option and the check follow.
    void ShowObjeguClick();
    // Edit commands (MainWindowEdit.cpp).
    void UndoMenuItemClick();
    void CutTBXItemClick();
    void CopyTBXItemClick();
    void PasteTBXItemClick();
    void Lschen1Click();
    void SelectAllMenuItemClick();
    void Gruppieren1Click();
    void Gruppierungaufheben1Click();
    void TextUngroupMenuItemClick();
    void Textobjektzusammenfgen1Click();
    // Contour and picture tools (MainWindowPictureTools.cpp).
    void OptimizeCurveItemClick();
    void LaserGrayScaleTBXItemClick();
    void LaserInvertTBXItemClick();
    void LaserHorrMirrorTBXItemClick();
    void LaserVertMirrorTBXItemClick();
    void LaserStampCreatorTBXItemClick();
    void TextToGraphicClick();
    void HorizontalMirrorItemClick();
    void VerticalMirrorItemClick();
    void SendObjToBackgroundItemClick();
    void AlignTBXItemClick();
    void AlignLeftTBXItemClick();
    void AlignMiddleTBXItemClick();
    void AlignRightTBXItemClick();
    void AlignTopTBXItemClick();
    void AlignCenterTBXItemClick();
    void AlignBottomTBXItemClick();
    void WeldTBXItemClick();
    void PasswordTBXItemClick();
    void ObjectPopupMenuPopup();
    void ColumnAssignmentItemClick();
    // "Variables Textfeld ändern": the value editor on the first selected text block.
    void VTextEditObjPMenuItemClick();
    // Text table panel (MainWindowTextTable.cpp).
    void TextContentButtonClick();
    void ShowTextPanel();
    void HideTextPanel();
    void TBApplyTextButtonClick();
    void ImportTextListItemClick();
    // The text grid editor on its current page.
    void TextControlTBXItemClick();
    // Wizards > "Kommandozeilen": the job-transfer window.
    void TBXItem1Click();

    ui::DrawingSurface* Zeichenflaeche = nullptr;
    ui::TextTablePanel* TabPanel = nullptr;
    QDockWidget* TabPanelDock = nullptr;
    QAction* TextContentButton = nullptr;  // "TextInhalt>>>"
    QAction* TransferTextItem = nullptr;   // "Texte &übernehmen"
    ui::TPrintPanel* PrintPanel = nullptr; // the output page of PrintOutputControl
    ui::TCounterPrintPanel* CounterPrintPanel = nullptr;
    ui::TKT2Panel* KTPrintingPage = nullptr; // the "KT2" page of PrintOutputControl
    // The output spooler's serial port and its 1000 ms chunk timer.
    platform::TSerial* SerialConnection = nullptr;
    QTimer* SpoolTimer = nullptr;
    ui::TMatrixToolbar* MatrixToolbar = nullptr;
    ui::TRasterOutputDlg* RasterOutputDlg = nullptr;
    QAction* OutputDialogItem = nullptr;
    QAction* PrintVarPageSizeMenu = nullptr;
    QAction* RasterOutputItem = nullptr;
    QTabWidget* PrintOutputControl = nullptr;
    QDockWidget* PrintPanelDock = nullptr;
    QAction* PrintPanelItem = nullptr;
    QAction* ModuleEditorProp = nullptr;  // "&Moduldruck"
    QAction* GlobalCounterProp = nullptr; // "Globaler Zähler"
    QAction* SheetProp = nullptr;         // "&Trennlinien zwischen Etiketten"
    void UpdatePrintPanel();
    // --- Sending, printing and the full-screen preview (MainWindowOutput.cpp) ---
    // "&Senden", "Laserausgabe" and F9.
    void Senden1Click();
    // "Vorschau" and Ctrl+G.
    void PreviewTBXItemClick();
    // "Datei übertragen": a chosen file raw to the job's printer.
    void SendFileToPrinterButtonClick();
    QAction* Senden1 = nullptr;
    QAction* SendtoLaserItem = nullptr;
    QMenu* MachineMenu = nullptr;      // "mit Maschine ...": one item per active machine
    QMenu* ExtendedSendMenu = nullptr; // "Erweitertes Senden"
    QAction* horizontalgespiegeltsenden1 = nullptr;
    QAction* Vertikalgespiegeltsenden1 = nullptr;
    QAction* linksgedreht901 = nullptr;
    QAction* rechtsgedreht901 = nullptr;
    QAction* normal1 = nullptr;
    QAction* PrintMenuButton = nullptr;
    QAction* PrintTBXItem = nullptr;
    QAction* SendFileToPrinterButton = nullptr;
    QAction* PreviewTBXItem = nullptr;
    QMenu* PrintPreviewMenu = nullptr; // shown once a proof print is installed
    QAction* Schild1 = nullptr;
    QAction* Jobdaten1 = nullptr;
    QAction* TBItem23 = nullptr; // "DXF Spooler"
    QToolBar* ExtendedToolbar = nullptr;
    QToolBar* LaserToolBar = nullptr;
    QToolBar* MachineFuncTBXToolbar = nullptr;
    QAction* ReadLaserDotPositionTBXItem = nullptr;
    QAction* ReadLaserpointerObjSizeTBXItem = nullptr;
    QAction* ReadLaserPointerPageSizeTBXItem = nullptr;
    QAction* MachineLaserPointerTBXItem = nullptr;
    ui::TFullScreenPreview* FullScreenPreview = nullptr;
    // The machine submenu from the machine list as it is now.
    void rebuildMachineMenu();
    QAction* ImportTextListItem = nullptr; // "Texte/Tabelle &importieren"
    QAction* TextControlItem = nullptr;    // the text grid editor
    QAction* CMDLineImportItem = nullptr;  // "Kommandozeilen"
    QLabel* statusPanel(int i) const { return statusPanels_.at(size_t(i)); }

    QMenu* FileMenu = nullptr;
    QMenu* OpenMenu = nullptr;
    QMenu* SaveAsMenu = nullptr;
    QMenu* ModifyMenu = nullptr;
    QMenu* OptionsMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    // "Automatisierung" and its submenu "Autojob" (MainWindowAutomation.cpp).
    QMenu* AutomationMenu = nullptr;
    QMenu* AutoJobMenu = nullptr;
    QAction* StartAutoJobMenueItem = nullptr; // "&Ausführen (Stapelverarbeitung)"
    QAction* AutoJobProp = nullptr;           // "&Optionen"
    QAction* TBXItem5 = nullptr;              // "A&usführen (Manuelle Eingabe)"
    QAction* TBXItem9 = nullptr;              // "KT2 Skripteditor"
    QAction* JobEditorProp = nullptr;         // "&Editor"
    QAction* TBXItem6 = nullptr;              // "Datenkonvertierung (Über RS232)"
    void StartAutoJobMenueItemClick();
    void TBXItem5Click();
    void AutoJobPropClick();
    void TBXItem9Click();
    void JobEditorPropClick();
    void TBXItem6Click();
    QToolBar* ToolsToolbar = nullptr;
    QToolBar* DefaultToolbar = nullptr;
    QToolBar* EditToolbar = nullptr;
    QAction* Neu2 = nullptr;
    QAction* OpenTBXItem = nullptr; // also the toolbar's "Load"
    QAction* OpenLayout = nullptr;
    QAction* LoadBackupTBXItem = nullptr;
    QAction* OpenTemplateFileMenuItem = nullptr; // "&Matrix öffnen"
    QAction* Speichern2 = nullptr;
    QAction* SaveTBXItem = nullptr;
    QAction* NeuButton = nullptr;
    QAction* LoadTBXItem = nullptr;
    QAction* SaveAsJob = nullptr;
    QAction* SaveAsText = nullptr;
    QAction* SaveAsLayout = nullptr;
    QAction* SaveSymbolFileMenuItem = nullptr;
    QAction* OpenSymbolFileMenuItem = nullptr;
    QAction* ExportItem = nullptr;
    QAction* ImportTBXItem = nullptr;
    QMenu* WizardsMenu = nullptr;
    QAction* Vektorisieren1 = nullptr;
    QAction* CondensingTBXItem = nullptr;
    QAction* KerningTBXItem = nullptr;
    QAction* UndoKerningTBXItem = nullptr;
    QAction* HatchTBXItem = nullptr;
    QAction* ColumnAssignmentItem = nullptr; // the column assignment of the selected variable text
    QAction* Inhalt1 = nullptr;
    QAction* TBXItem10 = nullptr; // "Dokumentencenter"
    QAction* TBItem16 = nullptr; // the maker's home page
    QAction* TBItem17 = nullptr; // the program's page
    QAction* TBItem18 = nullptr; // the customer centre
    QAction* SelectUserMenuItem = nullptr;
    QAction* Beenden2 = nullptr;
    QAction* AlsStandardS1 = nullptr;
    QAction* Konfirguration1 = nullptr;
    QAction* Anzeige1 = nullptr;
    QAction* GridTBXItem = nullptr;
    QAction* PlateSettingsMenuItem = nullptr;
    QAction* TexttoCircleTBXItem = nullptr;
    QAction* ExtTextEditObjPMenuItem = nullptr;
    QAction* LaserParameterItem = nullptr;
    QAction* EngraveParamterTXBItem = nullptr;
    QAction* ObjectSettings = nullptr;
    // "Gravureigenschaften"
    QAction* ObjPropertiesTBXItem = nullptr;
    QAction* BarcodeSettingsItem = nullptr; // the settings of the selected barcode
    QAction* MarkTBXItem = nullptr;         // also the menu item "&Markieren"
    QAction* TextTBXItem = nullptr;         // the text tool
    QAction* VariableTextTBXItem = nullptr; // the variable-text tool
    // "Gravurtiefe", "Laufzeit/Preis" and "Laser - Spooler"
    QAction* DepthTBXItem = nullptr;
    QAction* RuntimeMenuItem = nullptr;
    QAction* LaserSpoolerTBXItem = nullptr;
    QMenu* RollupMenu = nullptr;
    QAction* ShowObjEgu = nullptr; // the object-properties roll-up shown
    QMenu* EditMenu = nullptr;
    QMenu* GroupsMenu = nullptr;
    QMenu* ObjectPopupMenu = nullptr;
    QToolBar* ArrangeToolbar = nullptr;
    QAction* UndoMenuItem = nullptr;
    QAction* CutTBXItem = nullptr;
    QAction* CopyTBXItem = nullptr;
    QAction* PasteTBXItem = nullptr;
    QAction* Lschen1 = nullptr;
    QAction* SelectAllMenuItem = nullptr;
    QAction* Gruppieren1 = nullptr;
    QAction* Gruppierungaufheben1 = nullptr;
    QAction* TextUngroupMenuItem = nullptr;
    QAction* Textobjektzusammenfgen1 = nullptr;
    QAction* TextToGraphic = nullptr;
    QAction* OptimizeCurveItem = nullptr;
    QMenu* LaserMenu = nullptr;
    QAction* LaserGrayScaleTBXItem = nullptr;
    QAction* LaserInvertTBXItem = nullptr;
    QAction* LaserHorrMirrorTBXItem = nullptr;
    QAction* LaserVertMirrorTBXItem = nullptr;
    QAction* LaserStampCreatorTBXItem = nullptr;
    QAction* HorizontalMirrorItem = nullptr;
    QAction* VerticalMirrorItem = nullptr;
    QAction* AlignTBXItem = nullptr;
    QAction* AlignLeftTBXItem = nullptr;
    QAction* AlignMiddleTBXItem = nullptr;
    QAction* AlignRightTBXItem = nullptr;
    QAction* AlignTopTBXItem = nullptr;
    QAction* AlignCenterTBXItem = nullptr;
    QAction* AlignBottomTBXItem = nullptr;
    QAction* WeldTBXItem = nullptr;
    QAction* PasswordTBXItem = nullptr; // also the menu entry
    QAction* DeleteObjPMenuItem = nullptr;
    QAction* InsertObjPMenuItem = nullptr;
    QAction* CopyObjPMenuItem = nullptr;
    QAction* CutObjPMenuItem = nullptr;
    QAction* SendObjToBackgroundItem = nullptr;
    QAction* BringObjToFrontItem = nullptr; // has no command
    QAction* VTextEditObjPMenuItem = nullptr;
    // The pop-up's "Text ändern", "Erweiterter Texteditor" and "Eigenschaften".
    QAction* TextEditObjPMenuItem = nullptr;
    QAction* ExtTextEditPopupItem = nullptr;
    QAction* PropertyObjPMenuItem = nullptr;
    // "Eigenschaften": the engraving properties of the selection, the plate's without one.
    void PropertyObjPMenuItemClick();

    // --- Drawing tools, zoom, rulers and info bars ---
    void NodeEditTBXItemClick();
    void MeasureTBXItemClick();
    void PaintbrushTBXItemClick();
    void PolylineTBXItemClick();
    void RectangleTBXItemClick();
    void CircleTBXItemClick();
    void FixedTextTBXItemClick();
    void VariableTextTBXItemClick();
    void DrillTBXItemClick();
    void ZoomInTBXItemClick();
    void ZoomOutTBXItemClick();
    void FullPageTBXItemClick();
    void AllObjZoomTBXItemClick();
    void StopPolylineClick();
    void ClosePolylineClick();
    void HorizontalScrollBarScroll(int position);
    void VerticalScrollBarScroll(int position);
    void UpdateObjectInfo();
    void UpdatePlateInfo();
    ui::ZoomView& zoomView() { return zoom_; }
    ui::KeyboardShortcuts& keyboard() { return keys_; }

    QMenu* ViewMenu = nullptr;
    QMenu* PolylinePopupMenu = nullptr;
    QAction* ClosePolyline = nullptr; // "Schliessen"
    QAction* StopPolyline = nullptr;  // "Beenden"
    QAction* NodeEditTBXItem = nullptr;
    QAction* MeasureTBXItem = nullptr;
    QAction* PaintbrushTBXItem = nullptr;
    QAction* PolylineTBXItem = nullptr;
    QAction* RectangleTBXItem = nullptr;
    QAction* CircleTBXItem = nullptr;
    QAction* DrillTBXItem = nullptr;
    QAction* ZoomInTBXItem = nullptr;
    QAction* ZoomOutTBXItem = nullptr;
    QAction* FullPageTBXItem = nullptr;
    QAction* AllObjZoomTBXItem = nullptr;
    QToolBar* ZoomToolbar = nullptr;
    QToolBar* DrillToolbar = nullptr;
    QComboBox* DrillTypeComboBox = nullptr;
    QLineEdit* DrillDiameterEdit = nullptr;
    QLineEdit* ToolWidthEdit = nullptr;
    QWidget* XRulerPanel = nullptr;
    QWidget* YRulerPanel = nullptr;
    TRuler XRuler;
    TRuler YRuler;
    QToolBar* ObjinfToolbar = nullptr;
    std::array<QLabel*, 5> FieldLabels{}; // FieldLabel1 .. Fieldlabel5
    std::array<QLabel*, 5> DataLabels{};  // DataLabel1 .. DataLabel5
    QToolBar* PlateInfToolbar = nullptr;
    QLabel* PlateSizeLabel = nullptr;
    QLabel* LinesLabel = nullptr;
    QLabel* ColLabel = nullptr;
    QLabel* MultipleEngrave = nullptr;
    QToolBar* FileInfToolbar = nullptr;
    QLabel* FileNameLabel = nullptr;
    QLabel* MaterialLabel = nullptr;
    QLabel* MaterialCommentLabel = nullptr;
    QLabel* MaterialComment2Label = nullptr;
    QAction* AdditionalCommentItem = nullptr;

    // --- The last commands of the menus and toolbars (MainWindowLastCommands.cpp) ---
    // File > "Drucker&einrichtung...": the job's printer, then the print panel.
    void Druckereinrichtung2Click();
    // The plate information's lock button: the job password dialog.
    void PasswordControlTBItemClick();
    // The compact toolbar's busy-guarded zoom items and its text table button.
    void SM_ZoomOutButtonClick();
    void SM_AllObjMaxButtonClick();
    void SM_TextEdiItemClick();
    // The text table panel's folder button: the graphics folder in the file manager.
    void ExplorerTBItemClick();
    // The lock button's picture and hint follow the job.
    void showLockState();
    QAction* Druckereinrichtung2 = nullptr;
    QAction* PasswordControlTBItem = nullptr;
    QAction* SM_VTextItem = nullptr;
    QAction* SM_ZoomOutButton = nullptr;
    QAction* SM_AllObjMaxButton = nullptr;
    QAction* SM_TextEdiItem = nullptr;
    QAction* ExplorerTBItem = nullptr;
    QAction* PolylineTitleItem = nullptr; // "Polyline", the pop-up's title
    QToolBar* TextTabEditToolbar = nullptr;
    QToolBar* TextFileToolbar = nullptr;

    // --- Toolbars acting on the selection (MainWindowToolbars.cpp) ---
    void SM_TrueTypeFontButtonClick();
    void SM_EngraveFontButtonClick();
    void SM_BarCodeFontButtonClick();
    void SM_BarCodeOptionsButtonClick();
    void SM_FontComboboxChange();
    void SM_BoldFontButtonClick();
    void SM_InverseButtonClick();
    void SM_FrameButtonClick();
    void SMFontHeightExit();
    // Codes 1 left, 2 centre, 3 right, 4 top, 5 middle, 6 bottom.
    void TextAlignButtonClick(int code);
    void LineWidthPropComboBoxChange(int index);
    void ColorPropComboBoxChange(int index);
    void DrillTypeComboBoxChange(int index);
    void DrillDiameterEditExit();
    void ToolWidthEditExit();
    void TBPopupMenu1Popup();
    void FillLineWidthCombo(QComboBox* combo);
    void FillColorCombo(QComboBox* combo);
    void SymWizTBXItemClick();
    void ScaleWizTBXItemClick();
    void DrillWizTBXItemClick();
    // Wizards > "Layout" (right LayoutWizard): builds a new layout, or rearranges one the wizard made.
    void LayoutWizTBXItemClick();
    // Wizards > "Bemaßung": the dimensioning dialog, then a repaint.
    void DimensioningTBXItemClick();
    // Clicks on the information toolbars.
    void FileNameLabelClick();
    void PlateSizeLabelDblClick();
    void DataLabel1DblClick();
    void DataLabel3DblClick();
    void DataLabel5DblClick();
    // Help > "In&fo...": the about box.
    void InfoMenuItemClick();
    // The document centre, modal; F1 opens it as well.
    void TBXItem10Click();

    QToolBar* FontToolbar = nullptr;
    QAction* SM_TrueTypeFontButton = nullptr;
    QAction* SM_EngraveFontButton = nullptr;
    QAction* SM_BarCodeFontButton = nullptr;
    QComboBox* SM_FontCombobox = nullptr;
    QAction* SM_FontComboboxAction = nullptr; // shows or hides the combo on the toolbar
    QAction* SM_BarCodeOptionsButton = nullptr;
    QAction* SM_BoldFontButton = nullptr;
    QAction* SM_InverseButton = nullptr;
    QAction* SM_FrameButton = nullptr;
    QLabel* SMFontHeightLabel = nullptr;
    QLineEdit* SMFontHeight = nullptr;
    QLabel* SMFontHeightUnitLabel = nullptr;
    QToolBar* ToolBar976 = nullptr;
    std::array<QAction*, 6> TextAlignButtons{};
    QToolBar* CompactToolBar = nullptr;
    QAction* SM_MarkItem = nullptr;
    QAction* SM_LineItem = nullptr;
    QAction* SM_RectangleItem = nullptr;
    QAction* SM_CircleItem = nullptr;
    QAction* SM_TextItem = nullptr;
    QToolBar* Toolbar971 = nullptr;
    QAction* SymWizTBXItem = nullptr;
    QAction* ScaleWizTBXItem = nullptr;
    QAction* DrillWizTBXItem = nullptr;
    QAction* LayoutWizTBXItem = nullptr;
    QAction* DimensioningTBXItem = nullptr;
    QToolBar* ColorPropToolbar = nullptr;
    QComboBox* LineWidthPropComboBox = nullptr;
    QComboBox* ColorPropComboBox = nullptr;
    QLabel* DrillDiameterLabel = nullptr;
    QLabel* ToolWidthLabel = nullptr;
    QMenu* TBPopupMenu1 = nullptr;
    QAction* TBItem12 = nullptr; // "Weitere Objektinformationen", no command
    std::vector<std::pair<QAction*, QToolBar*>> ToolbarPopupItems;
    // The wizards, made at their first use; the scale wizard keeps its settings.
    TDrillWizard* DrillWizard = nullptr;
    TScalWizWin* ScalWizWin = nullptr;
    TSymbolWizWin* SymbolWizWin = nullptr;
    QAction* InfoMenuItem = nullptr;
    TAboutDlg* AboutDlg = nullptr;
    labels::THelpDocCenter* HelpDocCenter = nullptr;

    // --- Toolbar buttons shared with menu commands (MainWindowCommandBars.cpp) ---
    QMenu* NewButtonMenu = nullptr;   // the New button's drop-down
    QAction* LeeresSchild2 = nullptr; // "Leeres Schild"
    QAction* NeuesLayout1 = nullptr;  // "Neues Layout"
    QAction* MatrixTBItem = nullptr;  // "Matrixtools" in the toolbar popup
    QToolBar* DebugToolbar = nullptr; // developer functions, hidden
    QAction* DebugSwitchButton = nullptr;
    QAction* SlowDrawingButton = nullptr;
    QAction* ObjectListButton = nullptr; // shows the object list while down
    QLabel* DebugToolWidthLabel = nullptr;
    QLabel* DebugMemLabel = nullptr;

    // The menu bar and the toolbars above the work area, on the screen: the roll-up keeps clear of them.
    QRect menuBandOnScreen() const;
    // Every toolbar area on the screen, the menu band, the status bar with the bottom toolbars and
    // the side columns: the roll-up keeps clear of them all.
    ui::ToolbarAreas toolbarAreasOnScreen() const;

  protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    // Where the roll-up of that rectangle stands clear of every toolbar area.
    QPoint rollUpStartPlace(const QRect& rollUp) const;
    void buildMenusAndToolbars();
    void buildAutomationMenu();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption, void (TForm1::*handler)());
    void captionControls();
    // Drawing tools, zoom, rulers, info bars and keys.
    void buildDrawingControls();
    void captionDrawingControls();
    QWidget* buildSurfaceArea();
    void chooseDrawingTool(uint8_t tool, QAction* item, Qt::CursorShape cursor);
    void refreshView();
    void syncScrollBars();
    void paintRuler(QWidget* box, TRuler& ruler, bool horizontal);
    void surfaceResized();
    void buildEditCommands();
    void buildPictureCommands();
    // Runs a picture tool with the hourglass and repaints.
    void runPictureTool(bool (*tool)());
    void captionEditCommands();
    void buildTextTablePanel();
    void buildToolbars();
    void captionToolbars();
    void buildCommandBars();
    void captionCommandBars();
    // The commands added after the first captioning, the toolbars' hints and the panels.
    language::FormTextTable commandTexts();
    language::FormTextTable hintTexts();
    void captionPanels();
    void buildLastCommands();
    void captionLastCommands();
    // True when the event was a click on an information toolbar that opened something.
    bool infoBarEvent(QObject* watched, QEvent* event);
    // The font kind and font of the selection, and the font toolbar's checks.
    void setFontKind(int kind, const QString& font);
    void buildPrintPanel();
    void buildKT2Page();
    void buildOutputCommands();
    void buildSendCommands();
    // The proof-print items show only once their prints are installed.
    void showInstalledPrints();
    // OutputCommandHost
    void machineOutputEnded() override;

    // SurfaceHost
    bool outputBusy() const override;
    void repaintSurface() override;
    void updateDragFeedback() override;
    void setSurfaceCursor(Qt::CursorShape shape) override;
    void setWaitCursor(bool on) override;
    void showStatus(int panel, const QString& text) override;
    void updateFromSelection() override;
    void showToolPanel() override;
    void enterText(const QRect& frame) override;
    void enterVariableText(const QRect& frame) override;
    void applyZoomWindow(QPoint press, QPoint release, const QRect& world) override;
    void polylinePopup(QPoint at) override;
    ui::DrillEdits drillEdits() const override;
    void setDrillEdits(const ui::DrillEdits& edits) override;
    void updateObjectInfo() override { UpdateObjectInfo(); }
    QPoint snapPoint(QPoint p) const override;
    bool gridSnapping() const override;
    int32_t snapWorldX(int32_t x) const override;
    int32_t snapWorldY(int32_t y) const override;
    int32_t snapScreenX(int32_t pixels) const override;
    int32_t snapScreenY(int32_t pixels) const override;
    // KeyboardHost
    bool mainWindowActive() const override;
    bool focusTakesText() const override;
    void showHelp() override;
    void openJob() override { OpenTBXItemClick(); }
    void sendJob() override { Senden1Click(); }
    void fullScreenPreview() override { PreviewTBXItemClick(); }
    void zoomBack() override { ZoomOutTBXItemClick(); }
    void allObjectsMax() override { AllObjZoomTBXItemClick(); }
    void openTextEditor(int page) override;
    void markAssignedColumns(const QString& assignment) override;
    void clearColumnMarks() override;
    // FileCommandHost
    void showWholePlate() override;
    void updatePlateInfo() override;
    void showLayoutTemplateRecord() override;
    void chooseJobPrinter() override;
    // MenuCommandHost
    void repaintNow() override;
    void repaintJob() override;

    ui::ToolStateMachine tools_{*this};
    ui::ZoomView zoom_;
    ui::KeyboardShortcuts keys_{*this, tools_};
    ui::FileCommands files_{*this};
    ui::FirstShowGuard firstShow_;
    std::array<QLabel*, 3> statusPanels_{};
    bool startAborted_ = false;
    bool waitCursor_ = false;
};
