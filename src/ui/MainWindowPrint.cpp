// The main window's side of the print panel: the dock and page control that
// hold it, the command that shows it, and the dispatcher's hooks.
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QTabWidget>

#include "language/LanguageText.h"
#include "printing/OutputDispatch.h"
#include "texttable/GlobalCounterPropDlg.h"
#include "texttable/ModuleEditorDlg.h"
#include "texttable/SheetPropDlg.h"
#include "ui/DrawingSurface.h"
#include "ui/MainWindow.h"
#include "ui/PrintPanel.h"

namespace {
constexpr uint32_t kTextPrintPanelItem = 41922;
}

// Adds its commands to FileMenu, so buildMenusAndToolbars() must have run before.
void TForm1::buildPrintPanel() {
    PrintOutputControl = new QTabWidget(this);
    PrintOutputControl->setObjectName(QStringLiteral("PrintOutputControl"));
    PrintPanel = new ui::TPrintPanel(PrintOutputControl);
    PrintPanel->setTabHost(PrintOutputControl);
    PrintOutputControl->addTab(PrintPanel, QString());
    PrintPanelDock = new QDockWidget(this);
    PrintPanelDock->setObjectName(QStringLiteral("PrintPanelDock"));
    PrintPanelDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // The empty widget replaces the dock's title bar. Together with NoDockWidgetFeatures the user
    // can neither move nor close the dock by itself, so the menu item's check mark keeps matching
    // what is shown.
    PrintPanelDock->setTitleBarWidget(new QWidget(PrintPanelDock));
    PrintPanelDock->setWidget(PrintOutputControl);
    addDockWidget(Qt::BottomDockWidgetArea, PrintPanelDock);
    // Starts hidden, in step with the unchecked menu item below.
    PrintPanelDock->hide();

    PrintPanelItem = FileMenu->addAction(GetLanguageText(kTextPrintPanelItem));
    PrintPanelItem->setObjectName(QStringLiteral("PrintPanelItem"));
    PrintPanelItem->setCheckable(true);
    connect(PrintPanelItem, &QAction::triggered, this, [this](bool on) {
        PrintPanelDock->setVisible(on);
        // Brought up to date on showing; hiding needs no refresh.
        if (on) UpdatePrintPanel();
    });

    ModuleEditorProp = FileMenu->addAction(QStringLiteral("&Moduldruck"));
    ModuleEditorProp->setObjectName(QStringLiteral("ModuleEditorProp"));
    connect(ModuleEditorProp, &QAction::triggered, this, [this] {
        // The panel is refreshed only if the editor reports true.
        if (texttable::editTextTableModules(this)) UpdatePrintPanel();
    });
    GlobalCounterProp = FileMenu->addAction(QStringLiteral("Globaler Zähler"));
    GlobalCounterProp->setObjectName(QStringLiteral("GlobalCounterProp"));
    connect(GlobalCounterProp, &QAction::triggered, this,
            [this] { texttable::showGlobalCounterDialog(this); });
    SheetProp = FileMenu->addAction(QStringLiteral("&Trennlinien zwischen Etiketten"));
    SheetProp->setObjectName(QStringLiteral("SheetProp"));
    connect(SheetProp, &QAction::triggered, this, [this] { texttable::showSheetPropDialog(this); });

    // The output code reaches the window through these hooks. The first two hold this, so they may
    // be called only while the window lives; the third needs no window.
    printing::OutputHooks& hooks = printing::outputHooks();
    hooks.updatePrintPanel = [this] { UpdatePrintPanel(); };
    hooks.invalidateSurface = [this] { repaintSurface(); };
    hooks.processMessages = [] { QApplication::processEvents(); };
}

// Does nothing until buildPrintPanel() has made the panel, so a caller need not check.
void TForm1::UpdatePrintPanel() {
    if (PrintPanel) PrintPanel->UpdatePrintPanel();
}
