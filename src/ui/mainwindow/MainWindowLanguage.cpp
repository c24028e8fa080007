// The main window's texts that its build steps leave to one table: commands,
// menus and toolbars added after the first captioning, the hints of the
// toolbars' items, and the panels the window holds. Every entry is looked up
// again at each change of language.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "ui/output/CounterPrintPanel.h"
#include "ui/output/KT2Panel.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/output/MatrixToolbar.h"
#include "ui/output/PrintPanel.h"
#include "ui/text/TextTablePanel.h"

namespace {

// Puts the current language's texts on the window by way of tables that pair a text id with the
// action, menu, toolbar, tab or widget it belongs to. commandTexts supplies captions and hintTexts
// the hints; captionPanels applies both, then has the embedded panels caption themselves, and
// finally copies the drawing tools' captions to the compact toolbar. The tables are built anew at
// every call, so they hold the pointers and tab positions of that moment. The window's controls
// must therefore exist before captionPanels runs.
constexpr uint32_t kTextCounterTab = 42218;
constexpr uint32_t kTextKT2Tab = 51301;

} // namespace

// Builds the caption table: text entries serve actions and buttons, title entries menus and
// toolbars, and page entries the tabs of the print panel. The tab positions come from indexOf at
// each call, so the captions follow the counter and KT pages even if tabs were added or moved
// since the last one.
language::FormTextTable TForm1::commandTexts() {
    using language::text;
    using language::title;
    // Two of the actions are fetched by object name through findChild, which returns null when
    // nothing has that name. Renaming ProjectTBXItem or SpeedButton5 where they are created would
    // compile without complaint, but their entries here would no longer find them.
    language::FormTextTable table = {
        text(41922, PrintPanelItem),
        text(42213, OutputDialogItem),
        text(42212, PrintVarPageSizeMenu),
        text(42203, RasterOutputItem),
        text(51100, ModuleEditorProp),
        text(51101, GlobalCounterProp),
        text(51102, SheetProp),
        text(51103, VTextEditObjPMenuItem),
        text(51104, OptimizeCurveItem),
        title(51105, LaserMenu),
        text(51106, LaserGrayScaleTBXItem),
        text(51107, LaserInvertTBXItem),
        text(41338, LaserHorrMirrorTBXItem),
        text(41339, LaserVertMirrorTBXItem),
        text(51108, LaserStampCreatorTBXItem),
        text(51109, SendtoLaserItem),
        text(51110, VariableTextTBXItem),
        text(51111, CMDLineImportItem),
        text(51112, findChild<QAction*>(QStringLiteral("ProjectTBXItem"))),
        text(51113, TransferTextItem),
        text(51114, ImportTextListItem),
        text(51115, TextContentButton),
        text(42410, TextControlItem),
        title(51116, AutoJobMenu),
        text(51117, StartAutoJobMenueItem),
        text(51118, TBXItem5),
        text(51119, AutoJobProp),
        text(51120, JobEditorProp),
        text(51121, TBXItem6),
        text(51122, TBXItem9),
        title(51123, ExtendedToolbar),
        title(51124, LaserToolBar),
        title(51125, MachineFuncTBXToolbar),
        title(51126, ColorPropToolbar),
        text(51127, ReadLaserDotPositionTBXItem),
        text(51128, ReadLaserpointerObjSizeTBXItem),
        text(51129, ReadLaserPointerPageSizeTBXItem),
        text(51130, MachineLaserPointerTBXItem),
        text(51131, SM_FrameButton),
        text(51132, TBItem12),
        text(51133, TBItem23),
        title(51134, DebugToolbar),
        text(51135, DebugSwitchButton),
        text(51136, SlowDrawingButton),
        text(51137, ObjectListButton),
        text(51138, findChild<QAction*>(QStringLiteral("SpeedButton5"))),
        language::page(kTextCounterTab, PrintOutputControl, PrintOutputControl->indexOf(CounterPrintPanel)),
        language::page(kTextKT2Tab, PrintOutputControl, PrintOutputControl->indexOf(KTPrintingPage)),
    };
    return table;
}

// Builds the hint table from three sources: the listed actions, the text alignment buttons and the
// listed widgets. The ids are plain numbers that must agree with those used for the captions:
// 41327 on CutTBXItem, for example, is kTextCut of the edit commands. Some items differ on purpose
// of the table, such as SM_FrameButton with caption 51131 and hint 7010. MatrixToolbar is
// dereferenced for several entries, so it must have been created.
language::FormTextTable TForm1::hintTexts() {
    using language::hint;
    // A toolbar item's hint is, as a rule, its command's caption (one id serves
    // menu item, toolbar item and button); items without a caption of their own,
    // fields and information labels have hint texts of their own.
    const std::pair<QAction*, uint32_t> items[] = {
        // Standard functions
        {NeuButton, 531}, {LoadTBXItem, 532}, {SaveTBXItem, 533}, {CutTBXItem, 41327}, {CopyTBXItem, 41328},
        {PasteTBXItem, 41329}, {PasswordTBXItem, 41349},
        // Special functions
        {AlignTBXItem, 41342}, {TexttoCircleTBXItem, 41402}, {CondensingTBXItem, 520}, {KerningTBXItem, 521},
        {UndoKerningTBXItem, 522}, {ObjPropertiesTBXItem, 41760}, {DepthTBXItem, 17000}, {GridTBXItem, 41243},
        {HatchTBXItem, 523},
        // Tools
        {MarkTBXItem, 508}, {TextTBXItem, 41205}, {NodeEditTBXItem, 41281}, {PaintbrushTBXItem, 41283},
        {PolylineTBXItem, 41284}, {RectangleTBXItem, 41285}, {CircleTBXItem, 41286},
        {VariableTextTBXItem, 51110}, {MeasureTBXItem, 41282}, {DrillTBXItem, 41287},
        // View
        {ZoomInTBXItem, 41289}, {ZoomOutTBXItem, 41290}, {FullPageTBXItem, 41291}, {AllObjZoomTBXItem, 41292},
        // Arrange
        {Gruppieren1, 41333}, {Gruppierungaufheben1, 41334}, {TextToGraphic, 41337},
        {HorizontalMirrorItem, 41338}, {VerticalMirrorItem, 41339}, {WeldTBXItem, 41324},
        {AlignLeftTBXItem, 41343}, {AlignMiddleTBXItem, 41344}, {AlignRightTBXItem, 41345},
        {AlignTopTBXItem, 41346}, {AlignCenterTBXItem, 41347}, {AlignBottomTBXItem, 41348},
        // More functions, laser and machine functions
        {PrintTBXItem, 750}, {PreviewTBXItem, 42889}, {LaserGrayScaleTBXItem, 51106},
        {LaserInvertTBXItem, 51107}, {LaserHorrMirrorTBXItem, 41338}, {LaserVertMirrorTBXItem, 41339},
        {LaserStampCreatorTBXItem, 51108}, {LaserSpoolerTBXItem, 42058}, {LaserParameterItem, 41574},
        {ReadLaserDotPositionTBXItem, 51151}, {ReadLaserpointerObjSizeTBXItem, 51152},
        {ReadLaserPointerPageSizeTBXItem, 51153}, {MachineLaserPointerTBXItem, 51154},
        // Font tools
        {SM_TrueTypeFontButton, 51155}, {SM_EngraveFontButton, 41896}, {SM_BarCodeFontButton, 51156},
        {SM_BarCodeOptionsButton, 51158}, {SM_BoldFontButton, 51159}, {SM_FrameButton, 7010},
        {SM_InverseButton, 41899},
        // Compact tools and wizards
        {SM_MarkItem, 508}, {SM_LineItem, 41284}, {SM_RectangleItem, 41285}, {SM_CircleItem, 41286},
        {SM_TextItem, 41205}, {ImportTBXItem, 41644}, {SymWizTBXItem, 41906}, {ScaleWizTBXItem, 41907},
        {DrillWizTBXItem, 41908}, {LayoutWizTBXItem, 42361},
        // Matrix tools
        {MatrixToolbar->OnScreenSingleSignPreviewButton, 51161}, {MatrixToolbar->OnScreenMatrixPreviewButton, 51162},
        {MatrixToolbar->MatrixPreviousButton, 51163}, {MatrixToolbar->MatrixNextButton, 51164},
    };
    language::FormTextTable table;
    for (const auto& [action, id] : items)
        table.push_back(hint(id, action));
    // The ids run on from 41911 in the order of the array: button 0 gets 41911 and button 2 gets
    // 41913. Reordering TextAlignButtons would therefore give the buttons each other's hints.
    for (size_t i = 0; i < TextAlignButtons.size(); ++i)
        table.push_back(hint(41911 + uint32_t(i), TextAlignButtons[i]));
    // Combo boxes, fields and labels are widgets, not actions, and so need a list of their own.
    const std::pair<QWidget*, uint32_t> widgets[] = {
        {findChild<QToolButton*>(QStringLiteral("TBSubmenuItem3")), 42882},
        {DrillTypeComboBox, 51150},
        {SM_FontCombobox, 51157},
        {SMFontHeight, 41900},
        {LineWidthPropComboBox, 51160},
        {ColorPropComboBox, 41901},
        {MatrixToolbar->PresentSignNoEdit, 51165},
        {PlateSizeLabel, 51166},
        {LinesLabel, 51167},
        {ColLabel, 51168},
        {MultipleEngrave, 51169},
        {FileNameLabel, 51170},
        {MaterialLabel, 51171},
        {MaterialCommentLabel, 51172},
        {MaterialComment2Label, 51173},
    };
    // An entry may be null here, since findChild gives null when no TBSubmenuItem3 exists; such an
    // entry is left out of the table.
    for (const auto& [widget, id] : widgets)
        if (widget) table.push_back(hint(id, widget));
    return table;
}

// Can be called again at each change of language. The order counts at the end: the compact toolbar
// copies texts from the drawing tools, and these tools are not in commandTexts, so they must have
// their new captions before this method is called.
void TForm1::captionPanels() {
    language::applyFormTexts(commandTexts());
    language::applyFormTexts(hintTexts());
    // Every panel the window holds, wherever it stands in it.
    for (auto* panel : findChildren<ui::TPrintPanel*>())
        panel->ApplyLanguageTexts();
    // findChildren searches the whole tree below the window, so the KT page is found although its
    // parent is the tab control. A panel without this window among its ancestors would keep its
    // old texts, and where there is none of a kind the loop does nothing.
    for (auto* panel : findChildren<ui::TKT2Panel*>())
        panel->ApplyLanguageTexts();
    for (auto* panel : findChildren<ui::TCounterPrintPanel*>())
        panel->ApplyLanguageTexts();
    for (auto* panel : findChildren<ui::TextTablePanel*>())
        panel->ApplyLanguageTexts();
    for (auto* bar : findChildren<ui::TMatrixToolbar*>())
        bar->ApplyLanguageTexts();
    // The compact toolbar's items are its tools' commands: one caption each.
    const std::pair<QAction*, QAction*> compact[] = {{SM_MarkItem, MarkTBXItem},
                                                      {SM_LineItem, PolylineTBXItem},
                                                      {SM_RectangleItem, RectangleTBXItem},
                                                      {SM_CircleItem, CircleTBXItem},
                                                      {SM_TextItem, TextTBXItem}};
    // Only the text at this moment is copied; nothing ties the two actions together. Whoever
    // changes a tool's caption later has to run this step again.
    for (const auto& [item, tool] : compact)
        item->setText(tool->text());
}
