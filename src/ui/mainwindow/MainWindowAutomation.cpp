// The main window's menu "Automatisierung": unattended production and the
// tools that feed it. Later commands join the menu or its "Autojob" submenu.
// Its windows are made at the first opening of one of them.
#include <QMenu>
#include <QMenuBar>

#include "production/autojobs/AutoJobManualDlg.h"
#include "production/autojobs/AutoJobProcess.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "production/autojobs/JobEditorDlg.h"
#include "language/LanguageText.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/spool/PrinterScriptEditorDlg.h"
#include "ui/mainwindow/ProgramStart.h"

// Builds the menu, its Autojob submenu and the entries, and ties each entry to a click handler of
// this window. HelpMenu has to exist beforehand if the menu is to land in front of it; with a null
// action insertMenu appends at the end. The handlers share one pattern: an ensure function makes
// the windows on demand, then the global pointer is tested before use, so a window that could not
// be made leaves the click without effect.
void TForm1::buildAutomationMenu() {
    AutomationMenu = new QMenu(this);
    AutomationMenu->setObjectName(QStringLiteral("AutomationMenu"));
    const QString caption = GetLanguageText(labels::kTextAutomationMenu);
    // An empty language text falls back to the German literal, so the menu bar never shows a blank
    // title.
    AutomationMenu->setTitle(caption.isEmpty() ? QStringLiteral("Automatisierung") : caption);
    // Beside the help menu, which stays last.
    menuBar()->insertMenu(HelpMenu ? HelpMenu->menuAction() : nullptr, AutomationMenu);
    AutoJobMenu = AutomationMenu->addMenu(QStringLiteral("Autojob"));
    AutoJobMenu->setObjectName(QStringLiteral("AutoJobMenu"));
    StartAutoJobMenueItem = AutoJobMenu->addAction(QStringLiteral(u"&Ausführen (Stapelverarbeitung)"));
    StartAutoJobMenueItem->setObjectName(QStringLiteral("StartAutoJobMenueItem"));
    connect(StartAutoJobMenueItem, &QAction::triggered, this, [this] { StartAutoJobMenueItemClick(); });
    TBXItem5 = AutoJobMenu->addAction(QStringLiteral(u"A&usführen (Manuelle Eingabe)"));
    TBXItem5->setObjectName(QStringLiteral("TBXItem5"));
    connect(TBXItem5, &QAction::triggered, this, [this] { TBXItem5Click(); });
    AutoJobProp = AutoJobMenu->addAction(QStringLiteral("&Optionen"));
    AutoJobProp->setObjectName(QStringLiteral("AutoJobProp"));
    connect(AutoJobProp, &QAction::triggered, this, [this] { AutoJobPropClick(); });
    JobEditorProp = AutoJobMenu->addAction(QStringLiteral("&Editor"));
    JobEditorProp->setObjectName(QStringLiteral("JobEditorProp"));
    connect(JobEditorProp, &QAction::triggered, this, [this] { JobEditorPropClick(); });
    TBXItem6 = AutomationMenu->addAction(QStringLiteral(u"Datenkonvertierung (Über RS232)"));
    TBXItem6->setObjectName(QStringLiteral("TBXItem6"));
    connect(TBXItem6, &QAction::triggered, this, [this] { TBXItem6Click(); });
    TBXItem9 = AutomationMenu->addAction(QStringLiteral("KT2 Skripteditor"));
    TBXItem9->setObjectName(QStringLiteral("TBXItem9"));
    connect(TBXItem9, &QAction::triggered, this, [this] { TBXItem9Click(); });
}

void TForm1::StartAutoJobMenueItemClick() {
    ui::ensureAutoJobWindows();
    if (!labels::AutoJobProcessDlg) return;
    // This window is modeless and may already be open behind others. show() alone does nothing for
    // a visible window, so raise() and activateWindow() bring it forward on a second click.
    labels::AutoJobProcessDlg->show();
    labels::AutoJobProcessDlg->raise();
    labels::AutoJobProcessDlg->activateWindow();
}

void TForm1::TBXItem5Click() {
    ui::ensureAutoJobWindows();
    // exec() holds this handler until the dialog is closed, unlike the modeless process window
    // above.
    if (labels::AutoJobManualDlg) labels::AutoJobManualDlg->exec();
}

void TForm1::AutoJobPropClick() {
    ui::ensureAutoJobWindows();
    if (labels::AutoJobPropDlg) labels::AutoJobPropDlg->Execute();
}

void TForm1::TBXItem9Click() {
    // The script editor has an ensure function of its own, so opening it does not create the
    // Autojob windows.
    ui::ensurePrinterScriptEditor(this);
    if (!ui::PrinterScriptEditorDlg) return;
    ui::PrinterScriptEditorDlg->show();
    ui::PrinterScriptEditorDlg->raise();
    ui::PrinterScriptEditorDlg->activateWindow();
}

void TForm1::JobEditorPropClick() {
    ui::ensureAutoJobWindows();
    if (labels::JobEditorDlg) labels::JobEditorDlg->Execute();
}

void TForm1::TBXItem6Click() {
    ui::ensureAutoJobWindows();
    if (labels::AutoJobSerialDlg) labels::AutoJobSerialDlg->exec();
}
