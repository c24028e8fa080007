// The main window's side of the text table panel: the dock that holds it,
// showing and hiding, and the commands that reach the layout.
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>

#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/TableCleared.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"
#include "ui/common/LoadedJob.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/spool/JobTransferWin.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/text/TextEdit.h"
#include "ui/text/TextTablePanel.h"

void TForm1::buildTextTablePanel() {
    TabPanel = new ui::TextTablePanel(this);
    TabPanelDock = new QDockWidget(this);
    TabPanelDock->setObjectName(QStringLiteral("TabPanelDock"));
    TabPanelDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    TabPanelDock->setTitleBarWidget(new QWidget(TabPanelDock));
    TabPanelDock->setWidget(TabPanel);
    addDockWidget(Qt::RightDockWidgetArea, TabPanelDock);
    TabPanelDock->hide();
    // A typed cell or a command of the table: the plate shows the table as it now prints.
    connect(TabPanel, &ui::TextTablePanel::tableChanged, this, [this] {
        ui::refillVariableTexts();
        repaintJob();
    });
    // Imported rows are shown where the user works with them.
    connect(TabPanel, &ui::TextTablePanel::imported, this, [this] {
        if (!TabPanelDock->isVisible()) ShowTextPanel();
        // The plate and the print panel show the imported rows at once.
        ui::refillVariableTexts();
        UpdatePrintPanel();
        repaintJob();
    });
    connect(TabPanel, &ui::TextTablePanel::rowsChanged, this, [this] {
        // The plate shows the rows that are left, and the print panel counts them.
        ui::refillVariableTexts();
        UpdatePrintPanel();
        repaintJob();
    });
    connect(TabPanel, &ui::TextTablePanel::labelsChanged, this, [this] {
        // No count an earlier output or preview left may outlive the rows it counted.
        if (OutputBusy) return;
        printing::followTableLabels();
        UpdatePrintPanel();
    });
    texttable::textTableHooks().markedRowsViewChanged = [panel = QPointer<ui::TextTablePanel>(TabPanel)] {
        if (panel) panel->followMarkedRowsView();
    };
    texttable::tableClearedHook() = [panel = QPointer<ui::TextTablePanel>(TabPanel)] {
        if (panel) panel->tableCleared();
    };

    QMenu* tableMenu = ModifyMenu;
    tableMenu->addSeparator();
    TextContentButton = addCommand(tableMenu, QStringLiteral("TextContentButton"),
                                   QStringLiteral("TextInhalt>>>"), &TForm1::TextContentButtonClick);
    TransferTextItem = addCommand(tableMenu, QStringLiteral("TransferTextItem"),
                                  QStringLiteral("Texte &übernehmen"), &TForm1::TBApplyTextButtonClick);
    ImportTextListItem =
        addCommand(tableMenu, QStringLiteral("ImportTextListItem"),
                   QStringLiteral("Texte/Tabelle &importieren"), &TForm1::ImportTextListItemClick);
    TextControlItem = addCommand(tableMenu, QStringLiteral("TextControlTBXItem"), GetLanguageText(42410),
                                 &TForm1::TextControlTBXItemClick);
    if (WizardsMenu)
        CMDLineImportItem = addCommand(WizardsMenu, QStringLiteral("CMDLineImportItem"),
                                       QStringLiteral("Kommandozeilen"), &TForm1::TBXItem1Click);
}

void TForm1::ImportTextListItemClick() {
    TabPanel->loadText();
}

void TForm1::TextControlTBXItemClick() {
    openTextEditor(ui::TextEdit ? ui::TextEdit->ObjNotebook->currentIndex() : 0);
}

void TForm1::openTextEditor(int page) {
    if (OutputBusy) return;
    ui::openTextGridEditor(this, page, [this] {
        repaintJob();
        updateFromSelection();
    });
}

void TForm1::TBXItem1Click() {
    auto* window = findChild<TCMDLineImportDialog*>();
    if (!window) window = new TCMDLineImportDialog(this);
    window->show();
    window->raise();
}

void TForm1::TextContentButtonClick() {
    if (OutputBusy) return;
    QApplication::processEvents();
    if (TabPanelDock->isVisible())
        HideTextPanel();
    else
        ShowTextPanel();
}

void TForm1::ShowTextPanel() {
    // Half the work area: the window's width when it is shown, else the screen's.
    const int workWidth =
        isVisible() ? width() : (screen() ? screen()->availableGeometry().width() : width());
    TabPanelDock->show();
    resizeDocks({TabPanelDock}, {workWidth / 2}, Qt::Horizontal);
    if (ProgramOptions) ProgramOptions->UseTextList = true;
    TabPanel->model().reload();
    TabPanel->syncCurrentToView();
}

void TForm1::HideTextPanel() {
    TabPanelDock->hide();
    if (ProgramOptions) ProgramOptions->UseTextList = false;
}

void TForm1::TBApplyTextButtonClick() {
    if (OutputBusy || !TextList) return;
    TabPanel->commitEdit();
    if (!MarkedRowsView && AnyTextRowMarked() &&
        platform::prompts().message(GetLanguageText(27715), GetLanguageText(27716),
                                    platform::PromptIcon::Question,
                                    platform::PromptButtons::YesNo) == platform::PromptResult::Yes) {
        texttable::enterMarkedRowsView();
    }
    ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
    repaintJob();
}
