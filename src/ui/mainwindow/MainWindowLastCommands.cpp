// The last entries of the main window's menus and toolbars: the printer set-up,
// the further-functions bar's import, text table and parameter-set buttons, the
// compact bar's variable-text tool, zoom back, all objects and text table, the
// polyline pop-up's title, the plate information's lock button, and the text
// table toolbars' captions and folder button.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QToolBar>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "ui/common/JobLock.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/output/MatrixToolbar.h"
#include "ui/mainwindow/MenuCommands.h"
#include "ui/text/TextTablePanel.h"

namespace {

enum : uint32_t {
    kTextPolyline = 77,
    kTextPrinterSetup = 50200,
    kTextOpenGraphicFolder = 50201,
    kTextZoomOut = 50203,
    kTextObjectsMax = 50204,
    kTextTextTable = 50205,
    kTextPlateLocked = 50206,
    kTextPlateUnlocked = 50207,
    kTextTableEditToolbar = 50209,
    kTextTableFileToolbar = 50210,
};

// A padlock, shut and red while the plate is locked, open and green otherwise.
QIcon lockStateIcon(bool locked) {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    if (locked) {
        p.drawArc(6, 3, 10, 12, 0, 180 * 16);
        p.drawLine(6, 9, 6, 11);
        p.drawLine(16, 9, 16, 11);
    } else {
        // The shackle stands up and out of the body on the right.
        p.drawArc(10, 0, 10, 12, 0, 180 * 16);
        p.drawLine(20, 6, 20, 9);
    }
    p.setBrush(locked ? QColor(200, 40, 40) : QColor(60, 160, 60));
    p.drawRect(3, 10, 14, 9);
    return QIcon(pixmap);
}

// A page with a table's rows, for the compact bar's text table button.
QIcon textTableIcon() {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 3, 18, 16);
    for (int y : {7, 11, 15})
        p.drawLine(2, y, 20, y);
    p.drawLine(9, 3, 9, 19);
    return QIcon(pixmap);
}

} // namespace

void TForm1::buildLastCommands() {
    // --- File > printer set-up, after the print command ---
    Druckereinrichtung2 = new QAction(QStringLiteral("Drucker&einrichtung..."), this);
    Druckereinrichtung2->setObjectName(QStringLiteral("Druckereinrichtung2"));
    connect(Druckereinrichtung2, &QAction::triggered, this, &TForm1::Druckereinrichtung2Click);
    const QList<QAction*> fileItems = FileMenu->actions();
    const qsizetype printAt = fileItems.indexOf(PrintMenuButton);
    FileMenu->insertAction(fileItems.value(printAt + 1), Druckereinrichtung2);

    // --- Further functions: import before print, text table before preview, parameter sets last ---
    ExtendedToolbar->insertAction(PrintTBXItem, ImportTBXItem);
    ExtendedToolbar->insertAction(PreviewTBXItem, TextControlItem);
    ExtendedToolbar->addAction(EngraveParamterTXBItem);

    // --- Compact bar: the variable-text tool joins the tool group; zoom back, all objects, text table ---
    SM_VTextItem = new QAction(VariableTextTBXItem->icon(), VariableTextTBXItem->text(), this);
    SM_VTextItem->setObjectName(QStringLiteral("SM_VTextItem"));
    SM_VTextItem->setCheckable(true);
    if (QActionGroup* tools = SM_MarkItem->actionGroup()) tools->addAction(SM_VTextItem);
    const QList<QAction*> compactItems = CompactToolBar->actions();
    CompactToolBar->insertAction(compactItems.value(compactItems.indexOf(SM_TextItem) + 1), SM_VTextItem);
    connect(SM_VTextItem, &QAction::triggered, this, [this] {
        if (OutputBusy) return;
        SM_VTextItem->setChecked(true);
        VariableTextTBXItem->trigger();
    });
    auto compact = [this](const char* name, const QIcon& icon, void (TForm1::*handler)()) {
        auto* a = new QAction(icon, QString(), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        CompactToolBar->addAction(a);
        return a;
    };
    SM_ZoomOutButton = compact("SM_ZoomOutButton", ZoomOutTBXItem->icon(), &TForm1::SM_ZoomOutButtonClick);
    SM_AllObjMaxButton =
        compact("SM_AllObjMaxButton", AllObjZoomTBXItem->icon(), &TForm1::SM_AllObjMaxButtonClick);
    SM_TextEdiItem = compact("SM_TextEdiItem", textTableIcon(), &TForm1::SM_TextEdiItemClick);

    // --- The polyline pop-up's title ---
    PolylineTitleItem = new QAction(QStringLiteral("Polyline"), this);
    PolylineTitleItem->setObjectName(QStringLiteral("PolylineTitleItem"));
    PolylineTitleItem->setEnabled(false);
    QFont titleFont = PolylineTitleItem->font();
    titleFont.setBold(true);
    PolylineTitleItem->setFont(titleFont);
    const QList<QAction*> polylineItems = PolylinePopupMenu->actions();
    PolylinePopupMenu->insertAction(polylineItems.value(0), PolylineTitleItem);
    PolylinePopupMenu->insertSeparator(polylineItems.value(0));

    // --- The plate information's lock button ---
    PlateInfToolbar->addSeparator();
    PasswordControlTBItem = PlateInfToolbar->addAction(lockStateIcon(false), QString());
    PasswordControlTBItem->setObjectName(QStringLiteral("PasswordControlTBItem"));
    connect(PasswordControlTBItem, &QAction::triggered, this, &TForm1::PasswordControlTBItemClick);
    showLockState();

    // --- The text table's toolbars: names for the popup and the layout store, the folder button ---
    for (QToolBar* bar : TabPanel->findChildren<QToolBar*>()) {
        if (bar->objectName() == QLatin1String("TextTabEditToolbar")) TextTabEditToolbar = bar;
        if (bar->objectName() == QLatin1String("TextFileToolbar")) TextFileToolbar = bar;
    }
    const std::pair<QToolBar*, const char*> tableBars[] = {
        {TextTabEditToolbar, "EditTextTBItem"},
        {TextFileToolbar, "TextFileTBItem"},
    };
    for (const auto& [bar, itemName] : tableBars) {
        if (!bar) continue;
        bar->setObjectName(bar->windowTitle());
        for (const auto& [item, shown] : ToolbarPopupItems)
            if (shown == bar) item->setObjectName(QLatin1String(itemName));
    }
    if (TextFileToolbar) {
        ExplorerTBItem = TextFileToolbar->addAction(QStringLiteral("Grafikordner öffnen"));
        ExplorerTBItem->setObjectName(QStringLiteral("ExplorerTBItem"));
        connect(ExplorerTBItem, &QAction::triggered, this, &TForm1::ExplorerTBItemClick);
    }
}

void TForm1::captionLastCommands() {
    Druckereinrichtung2->setText(GetLanguageText(kTextPrinterSetup));
    SM_VTextItem->setText(VariableTextTBXItem->text());
    SM_ZoomOutButton->setText(GetLanguageText(kTextZoomOut));
    SM_AllObjMaxButton->setText(GetLanguageText(kTextObjectsMax));
    SM_TextEdiItem->setText(GetLanguageText(kTextTextTable));
    PolylineTitleItem->setText(GetLanguageText(kTextPolyline));
    if (ExplorerTBItem) ExplorerTBItem->setText(GetLanguageText(kTextOpenGraphicFolder));
    if (TextTabEditToolbar) TextTabEditToolbar->setWindowTitle(GetLanguageText(kTextTableEditToolbar));
    if (TextFileToolbar) TextFileToolbar->setWindowTitle(GetLanguageText(kTextTableFileToolbar));
    for (const auto& [item, bar] : ToolbarPopupItems)
        if (bar == TextTabEditToolbar || bar == TextFileToolbar) item->setText(bar->windowTitle());
    showLockState();
}

void TForm1::showLockState() {
    if (!PasswordControlTBItem) return;
    const bool locked = ui::jobLocked();
    PasswordControlTBItem->setIcon(lockStateIcon(locked));
    const QString hint = GetLanguageText(locked ? kTextPlateLocked : kTextPlateUnlocked);
    PasswordControlTBItem->setText(hint);
    PasswordControlTBItem->setToolTip(hint);
}

void TForm1::Druckereinrichtung2Click() {
    chooseJobPrinter();
}

void TForm1::PasswordControlTBItemClick() {
    PasswordTBXItemClick();
}

void TForm1::SM_ZoomOutButtonClick() {
    if (!OutputBusy) ZoomOutTBXItemClick();
}

void TForm1::SM_AllObjMaxButtonClick() {
    if (!OutputBusy) AllObjZoomTBXItemClick();
}

void TForm1::SM_TextEdiItemClick() {
    // The table is edited against the single plate, not a matrix page.
    if (MatrixPreviewMode && MatrixToolbar) MatrixToolbar->OnScreenSingleSignPreviewButtonClick();
    TextControlTBXItemClick();
}

void TForm1::ExplorerTBItemClick() {
    ui::openFolder(ProgramOptions ? ProgramOptions->DirGraphic : QString());
}
