// The main window's menu "Automatisierung": unattended production and the
// tools that feed it. Later commands join the menu or its "Autojob" submenu.
#include <QMenu>
#include <QMenuBar>

#include "labels/AutoJobProcess.h"
#include "labels/AutoJobProcessDlg.h"
#include "labels/AutoJobSerialDlg.h"
#include "language/LanguageText.h"
#include "ui/MainWindow.h"

// With a help menu, insertMenu() places the new menu before it. Without one the null action makes
// Qt append the menu at the end, where a help menu added later still comes last.
void TForm1::buildAutomationMenu() {
    AutomationMenu = new QMenu(this);
    AutomationMenu->setObjectName(QStringLiteral("AutomationMenu"));
    // The caption is read once here; an empty language text leaves the German word.
    const QString caption = GetLanguageText(labels::kTextAutomationMenu);
    AutomationMenu->setTitle(caption.isEmpty() ? QStringLiteral("Automatisierung") : caption);
    // Beside the help menu, which stays last.
    menuBar()->insertMenu(HelpMenu ? HelpMenu->menuAction() : nullptr, AutomationMenu);
    AutoJobMenu = AutomationMenu->addMenu(QStringLiteral("Autojob"));
    AutoJobMenu->setObjectName(QStringLiteral("AutoJobMenu"));
    StartAutoJobMenueItem = AutoJobMenu->addAction(QStringLiteral(u"&Ausführen (Stapelverarbeitung)"));
    StartAutoJobMenueItem->setObjectName(QStringLiteral("StartAutoJobMenueItem"));
    connect(StartAutoJobMenueItem, &QAction::triggered, this, [this] { StartAutoJobMenueItemClick(); });
    AutoJobProp = AutoJobMenu->addAction(QStringLiteral("&Optionen"));
    AutoJobProp->setObjectName(QStringLiteral("AutoJobProp"));
    connect(AutoJobProp, &QAction::triggered, this, [this] { AutoJobPropClick(); });
    TBXItem6 = AutomationMenu->addAction(QStringLiteral(u"Datenkonvertierung (Über RS232)"));
    TBXItem6->setObjectName(QStringLiteral("TBXItem6"));
    connect(TBXItem6, &QAction::triggered, this, [this] { TBXItem6Click(); });
}

// The dialog opens beside the main window without blocking it. If it is already open but covered,
// show() alone would change nothing, so raise() and activateWindow() bring it to the front.
void TForm1::StartAutoJobMenueItemClick() {
    if (!labels::AutoJobProcessDlg) return;
    labels::AutoJobProcessDlg->show();
    labels::AutoJobProcessDlg->raise();
    labels::AutoJobProcessDlg->activateWindow();
}

void TForm1::AutoJobPropClick() {
    if (labels::AutoJobPropDlg) labels::AutoJobPropDlg->Execute();
}

// exec() is modal: the main window stays blocked until this dialog closes, unlike the batch dialog
// above.
void TForm1::TBXItem6Click() {
    if (labels::AutoJobSerialDlg) labels::AutoJobSerialDlg->exec();
}
