// The main window's edit commands: the Edit and Groups menus, the arranging
// toolbar, the object pop-up menu of the drawing surface and the job lock.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QToolBar>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/surface/AlignmentDlg.h"
#include "ui/surface/AusrichtungDialog.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/mainwindow/EditCommands.h"
#include "ui/text/ExtendedTextEditWin.h"
#include "ui/common/Globals.h"
#include "ui/common/JobLock.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/options/SignPasswordDialog.h"
#include "ui/text/TextTablePanel.h"
#include "ui/surface/Weld.h"

namespace {

// Builds the actions for editing, grouping, arranging and locking, captions them and answers their
// clicks. buildEditCommands has to run first, because captionEditCommands dereferences the menus,
// the toolbar and the actions it creates; the captions given at building only stand until the
// language texts replace them. A click runs a short TForm1 handler, which in most cases passes the
// window on to a ui:: function that does the work. A QAction shown in several places has one
// enabled state for all of them. The pop-up therefore has mostly actions of its own, and
// ObjectPopupMenuPopup sets their state just before each opening.
enum : uint32_t {
    kTextWeld = 41324,
    // The names after this one count up without a gap: kTextUndo is 41326, kTextCut 41327, and so
    // on to kTextArrangeToolbar with 41350. The order is therefore part of the data: a name added
    // or moved in the middle shifts every id behind it and puts wrong texts on the commands. An id
    // outside the run needs its own value, as kTextWeld has.
    kTextEditMenu = 41325,
    kTextUndo,
    kTextCut,
    kTextCopy,
    kTextPaste,
    kTextDelete,
    kTextSelectAll,
    kTextGroupsMenu,
    kTextGroup,
    kTextUngroup,
    kTextSplitText,
    kTextMergeTexts,
    kTextConvertToCurve,
    kTextMirrorHorizontal,
    kTextMirrorVertical,
    kTextSendToBack,
    kTextBringToFront,
    kTextAlign,
    kTextAlignLeft,
    kTextAlignMiddle,
    kTextAlignRight,
    kTextAlignTop,
    kTextAlignCenter,
    kTextAlignBottom,
    kTextPassword,
    kTextArrangeToolbar,
};
constexpr uint32_t kTextChangeText = 95;
constexpr uint32_t kTextExtendedEditor = 41403;
constexpr uint32_t kTextProperties = 42730;
constexpr uint32_t kTextUndoStatusTip = 56454;

// A bar inside a frame, placed as the quick-align button puts the items.
QIcon quickAlignIcon(ui::QuickAlignTarget target) {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(1, 1, 19, 19);
    // Without a pen drawRect fills exactly the size given. The frame lines lie at 1 and 20, so the
    // Left bar covers x 3 to 9 and the Right bar 12 to 18, each with one clear pixel to the frame.
    // Top and Bottom use the same numbers for y.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::darkBlue);
    using T = ui::QuickAlignTarget;
    switch (target) {
    case T::Left:
        p.drawRect(3, 7, 7, 8);
        break;
    case T::Middle:
        p.drawRect(7, 7, 8, 8);
        break;
    case T::Right:
        p.drawRect(12, 7, 7, 8);
        break;
    case T::Top:
        p.drawRect(7, 3, 8, 7);
        break;
    case T::Center:
        p.drawRect(7, 7, 8, 8);
        // The square is the same as for Middle, so the dotted line through its height is what
        // tells the two icons apart. It runs from x 2 to 19, just inside the frame, and shows only
        // beside the square, which has the same colour.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::darkBlue, 1, Qt::DotLine));
        p.drawLine(2, 11, 19, 11);
        break;
    case T::Bottom:
        p.drawRect(7, 12, 8, 7);
        break;
    }
    return QIcon(pixmap);
}

enum class EditIcon { Cut, Copy, Paste };

// Scissors, two sheets, a clipboard.
QIcon editIcon(EditIcon which) {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (which) {
    case EditIcon::Cut:
        p.drawLine(6, 2, 14, 14);
        p.drawLine(16, 2, 8, 14);
        p.drawEllipse(3, 13, 6, 6);
        p.drawEllipse(13, 13, 6, 6);
        break;
    case EditIcon::Copy:
        p.setBrush(Qt::white);
        p.drawRect(3, 3, 10, 12);
        // The second sheet has to be drawn after the first: its white fill hides the corner where
        // they overlap, about x 9 to 13 and y 7 to 15, so that it seems to lie on top.
        p.drawRect(9, 7, 10, 12);
        break;
    case EditIcon::Paste:
        p.setBrush(QColor(200, 160, 90));
        p.drawRoundedRect(4, 3, 14, 17, 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(7, 7, 8, 10);
        p.setBrush(Qt::darkGray);
        p.drawRect(8, 1, 6, 4);
        break;
    }
    return QIcon(pixmap);
}

// A padlock.
QIcon padlockIcon() {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0
    // and 180 * 16 give the upper half of the ellipse. Its box is 12 high from y 3, which ends the
    // arc at y 9, at x 6 and 16; the two lines lead on down from there.
    p.drawArc(6, 3, 10, 12, 0, 180 * 16);
    p.drawLine(6, 9, 6, 11);
    p.drawLine(16, 9, 16, 11);
    p.setBrush(QColor(200, 160, 40));
    // Drawn last, because the body starts at y 10 and its fill covers the lower ends of the
    // shackle, which reach down to 11.
    p.drawRect(4, 10, 14, 9);
    return QIcon(pixmap);
}

} // namespace

// Adds to ToolsMenu, ModifyMenu, DefaultToolbar and Zeichenflaeche, so these must exist before the
// call. Within the function the actions come first and the toolbars after them, since a toolbar
// takes the pointers as they are at that moment.
void TForm1::buildEditCommands() {
    EditMenu = new QMenu(QStringLiteral("&Bearbeiten"), this);
    menuBar()->insertMenu(ToolsMenu->menuAction(), EditMenu);
    UndoMenuItem = addCommand(EditMenu, QStringLiteral("UndoMenuItem"), QStringLiteral("&Rückgängig"),
                              &TForm1::UndoMenuItemClick);
    UndoMenuItem->setEnabled(false);
    EditMenu->addSeparator();
    CutTBXItem = addCommand(EditMenu, QStringLiteral("CutTBXItem"), QStringLiteral("&Ausschneiden"),
                            &TForm1::CutTBXItemClick);
    CutTBXItem->setIcon(editIcon(EditIcon::Cut));
    CopyTBXItem = addCommand(EditMenu, QStringLiteral("CopyTBXItem"), QStringLiteral("&Kopieren"),
                             &TForm1::CopyTBXItemClick);
    CopyTBXItem->setIcon(editIcon(EditIcon::Copy));
    PasteTBXItem = addCommand(EditMenu, QStringLiteral("PasteTBXItem"), QStringLiteral("&Einfügen"),
                              &TForm1::PasteTBXItemClick);
    PasteTBXItem->setIcon(editIcon(EditIcon::Paste));
    Lschen1 =
        addCommand(EditMenu, QStringLiteral("Lschen1"), QStringLiteral("&Löschen"), &TForm1::Lschen1Click);
    EditMenu->addSeparator();
    SelectAllMenuItem = addCommand(EditMenu, QStringLiteral("SelectAllMenuItem"),
                                   QStringLiteral("Alles &markieren"), &TForm1::SelectAllMenuItemClick);
    EditMenu->addSeparator();
    // This one action is shown both here and in the object pop-up menu, so disabling it in one
    // place disables it in the other. Each of the two menus therefore works out its state afresh
    // when it is about to open.
    VTextEditObjPMenuItem =
        addCommand(EditMenu, QStringLiteral("VTextEditObjPMenuItem"),
                   QStringLiteral("Variables Textfeld ändern"), &TForm1::VTextEditObjPMenuItemClick);
    // The argument says whether the clipboard holds something to paste. Only changeVariableText is
    // read here, so false is passed and the clipboard need not be asked.
    connect(EditMenu, &QMenu::aboutToShow, this,
            [this] { VTextEditObjPMenuItem->setEnabled(ui::objectPopupState(false).changeVariableText); });
    EditMenu->addSeparator();
    PasswordTBXItem = addCommand(EditMenu, QStringLiteral("PasswordTBXItem"),
                                 QStringLiteral("Passwortschutz"), &TForm1::PasswordTBXItemClick);
    PasswordTBXItem->setIcon(padlockIcon());

    GroupsMenu = new QMenu(QStringLiteral("&Gruppen"), this);
    // Inserted before the same Tools entry as the Edit menu was, so it lands between them: Edit,
    // Groups, Tools. Swapping the two insertions would swap the menus.
    menuBar()->insertMenu(ToolsMenu->menuAction(), GroupsMenu);
    Gruppieren1 = addCommand(GroupsMenu, QStringLiteral("Gruppieren1"), QStringLiteral("&Gruppieren"),
                             &TForm1::Gruppieren1Click);
    Gruppierungaufheben1 =
        addCommand(GroupsMenu, QStringLiteral("Gruppierungaufheben1"),
                   QStringLiteral("Gruppierung &aufheben"), &TForm1::Gruppierungaufheben1Click);
    GroupsMenu->addSeparator();
    TextUngroupMenuItem =
        addCommand(GroupsMenu, QStringLiteral("TextUngroupMenuItem"), QStringLiteral("&Textobjekt auflösen"),
                   &TForm1::TextUngroupMenuItemClick);
    Textobjektzusammenfgen1 =
        addCommand(GroupsMenu, QStringLiteral("Textobjektzusammenfgen1"),
                   QStringLiteral("Textobjekte &zusammenfügen"), &TForm1::Textobjektzusammenfgen1Click);
    TextToGraphic = addCommand(GroupsMenu, QStringLiteral("TextToGraphic"), QStringLiteral("Text -> Grafik"),
                               &TForm1::TextToGraphicClick);

    AlignTBXItem = addCommand(ModifyMenu, QStringLiteral("AlignTBXItem"), QStringLiteral("&Ausrichten"),
                              &TForm1::AlignTBXItemClick);
    WeldTBXItem = addCommand(ModifyMenu, QStringLiteral("WeldTBXItem"), QStringLiteral("Weld"),
                             &TForm1::WeldTBXItemClick);
    // No menu is given for the mirror commands, nor for the quick-align commands below; the
    // arranging toolbar is where they are put.
    HorizontalMirrorItem =
        addCommand(nullptr, QStringLiteral("HorizontalMirrorItem"), QStringLiteral("Horizontal Mirror"),
                   &TForm1::HorizontalMirrorItemClick);
    VerticalMirrorItem = addCommand(nullptr, QStringLiteral("VerticalMirrorItem"),
                                    QStringLiteral("Vertical Mirror"), &TForm1::VerticalMirrorItemClick);
    using T = ui::QuickAlignTarget;
    // The name also serves as the first caption, until captionEditCommands sets the real one. The
    // target only chooses the icon, while the handler decides what happens, so each call must pass
    // a pair that belongs together.
    auto quick = [this](const QString& name, void (TForm1::*handler)(), T target) {
        QAction* a = addCommand(nullptr, name, name, handler);
        a->setIcon(quickAlignIcon(target));
        return a;
    };
    AlignLeftTBXItem = quick(QStringLiteral("AlignLeft"), &TForm1::AlignLeftTBXItemClick, T::Left);
    AlignMiddleTBXItem = quick(QStringLiteral("AlignMiddle"), &TForm1::AlignMiddleTBXItemClick, T::Middle);
    AlignRightTBXItem = quick(QStringLiteral("AlignRight"), &TForm1::AlignRightTBXItemClick, T::Right);
    AlignTopTBXItem = quick(QStringLiteral("AlignTop"), &TForm1::AlignTopTBXItemClick, T::Top);
    AlignCenterTBXItem = quick(QStringLiteral("AlignCenter"), &TForm1::AlignCenterTBXItemClick, T::Center);
    AlignBottomTBXItem = quick(QStringLiteral("AlignBottom"), &TForm1::AlignBottomTBXItemClick, T::Bottom);

    DefaultToolbar->addSeparator();
    // These are the Edit menu's own actions, not copies: text, icon and enabled state change in
    // the menu and on the toolbar together.
    DefaultToolbar->addAction(CutTBXItem);
    DefaultToolbar->addAction(CopyTBXItem);
    DefaultToolbar->addAction(PasteTBXItem);
    DefaultToolbar->addAction(PasswordTBXItem);

    ArrangeToolbar = new QToolBar(QStringLiteral("Anordnen"), this);
    // QMainWindow's saveState and restoreState know a toolbar by its object name, so a changed
    // name would no longer match a stored layout.
    ArrangeToolbar->setObjectName(QStringLiteral("ArrangeToolbar"));
    // The order of the list is the order of the buttons. AlignTBXItem and WeldTBXItem stand in the
    // Modify menu as well.
    for (QAction* a : {Gruppieren1, Gruppierungaufheben1, TextToGraphic, HorizontalMirrorItem,
                       VerticalMirrorItem, AlignTBXItem, WeldTBXItem})
        ArrangeToolbar->addAction(a);
    ArrangeToolbar->addSeparator();
    for (QAction* a : {AlignLeftTBXItem, AlignMiddleTBXItem, AlignRightTBXItem, AlignTopTBXItem,
                       AlignCenterTBXItem, AlignBottomTBXItem})
        ArrangeToolbar->addAction(a);
    addToolBar(Qt::TopToolBarArea, ArrangeToolbar);

    ObjectPopupMenu = new QMenu(this);
    ObjectPopupMenu->setObjectName(QStringLiteral("ObjectPopupMenu"));
    // Delete, paste, copy and cut get actions of their own here, though they run the same handlers
    // as the Edit menu. ObjectPopupMenuPopup can so grey them out without touching the menu and
    // toolbar items, whose state nobody would restore when the pop-up closes.
    DeleteObjPMenuItem = addCommand(ObjectPopupMenu, QStringLiteral("DeleteObjPMenuItem"),
                                    QStringLiteral("Löschen"), &TForm1::Lschen1Click);
    ObjectPopupMenu->addSeparator();
    InsertObjPMenuItem = addCommand(ObjectPopupMenu, QStringLiteral("InsertObjPMenuItem"),
                                    QStringLiteral("&Einfügen"), &TForm1::PasteTBXItemClick);
    CopyObjPMenuItem = addCommand(ObjectPopupMenu, QStringLiteral("CopyObjPMenuItem"),
                                  QStringLiteral("&Kopieren"), &TForm1::CopyTBXItemClick);
    CutObjPMenuItem = addCommand(ObjectPopupMenu, QStringLiteral("CutObjPMenuItem"),
                                 QStringLiteral("&Ausschneiden"), &TForm1::CutTBXItemClick);
    ObjectPopupMenu->addSeparator();
    TextEditObjPMenuItem = ObjectPopupMenu->addAction(QStringLiteral("Text ändern"));
    TextEditObjPMenuItem->setObjectName(QStringLiteral("TextEditObjPMenuItem"));
    // ObjektSettings is looked at when the item is clicked, not when it is connected, so the
    // roll-up may be created after this step. While there is none, the click does nothing.
    connect(TextEditObjPMenuItem, &QAction::triggered, this, [] {
        if (ObjektSettings) ObjektSettings->EditButtonClick();
    });
    // Its own item: the pop-up's enabling must not reach the Modify menu's.
    ExtTextEditPopupItem = ObjectPopupMenu->addAction(QStringLiteral("Erweiterter Texteditor"));
    ExtTextEditPopupItem->setObjectName(QStringLiteral("ExtTextEditPopupItem"));
    connect(ExtTextEditPopupItem, &QAction::triggered, this,
            [this] { ui::ExtTextEditObjPMenuItemClick(this); });
    ObjectPopupMenu->addSeparator();
    ObjectPopupMenu->addAction(VTextEditObjPMenuItem);
    ObjectPopupMenu->addSeparator();
    PropertyObjPMenuItem = addCommand(ObjectPopupMenu, QStringLiteral("PropertyObjPMenuItem"),
                                      QStringLiteral("Eigenschaften"), &TForm1::PropertyObjPMenuItemClick);
    ObjectPopupMenu->addSeparator();
    SendObjToBackgroundItem =
        addCommand(ObjectPopupMenu, QStringLiteral("SendObjToBackgroundItem"),
                   QStringLiteral("Objekt nach hinten"), &TForm1::SendObjToBackgroundItemClick);
    BringObjToFrontItem = ObjectPopupMenu->addAction(QStringLiteral("Objekt nach vorne"));
    BringObjToFrontItem->setObjectName(QStringLiteral("BringObjToFrontItem"));
    connect(ObjectPopupMenu, &QMenu::aboutToShow, this, &TForm1::ObjectPopupMenuPopup);
    // Without this policy Qt does not emit customContextMenuRequested, and the handler connected
    // below would not run.
    Zeichenflaeche->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Zeichenflaeche, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A polyline being drawn gets its own menu at the release.
        if (GetToolInUse() == ui::ToolPolyline && tools_.PolylineActive) return;
        // The position arrives in the widget's coordinates, while popup expects those of the
        // screen. popup returns at once; before the menu shows, aboutToShow runs
        // ObjectPopupMenuPopup, so the items are up to date.
        ObjectPopupMenu->popup(Zeichenflaeche->mapToGlobal(at));
    });
}

// Gives every action in the table the text of its id in the current language and can be called
// again after each change. The actions are dereferenced unchecked, so all must have been built. An
// action that appears twice in meaning, such as delete in the menu and in the pop-up, needs an
// entry for each but shares the id. VTextEditObjPMenuItem is not listed because commandTexts
// captions it.
void TForm1::captionEditCommands() {
    EditMenu->setTitle(GetLanguageText(kTextEditMenu));
    GroupsMenu->setTitle(GetLanguageText(kTextGroupsMenu));
    ArrangeToolbar->setWindowTitle(GetLanguageText(kTextArrangeToolbar));
    const std::pair<QAction*, uint32_t> items[] = {
        {UndoMenuItem, kTextUndo},
        {CutTBXItem, kTextCut},
        {CopyTBXItem, kTextCopy},
        {PasteTBXItem, kTextPaste},
        {Lschen1, kTextDelete},
        {SelectAllMenuItem, kTextSelectAll},
        {Gruppieren1, kTextGroup},
        {Gruppierungaufheben1, kTextUngroup},
        {TextUngroupMenuItem, kTextSplitText},
        {Textobjektzusammenfgen1, kTextMergeTexts},
        {TextToGraphic, kTextConvertToCurve},
        {HorizontalMirrorItem, kTextMirrorHorizontal},
        {VerticalMirrorItem, kTextMirrorVertical},
        {AlignTBXItem, kTextAlign},
        {AlignLeftTBXItem, kTextAlignLeft},
        {AlignMiddleTBXItem, kTextAlignMiddle},
        {AlignRightTBXItem, kTextAlignRight},
        {AlignTopTBXItem, kTextAlignTop},
        {AlignCenterTBXItem, kTextAlignCenter},
        {AlignBottomTBXItem, kTextAlignBottom},
        {WeldTBXItem, kTextWeld},
        {PasswordTBXItem, kTextPassword},
        {DeleteObjPMenuItem, kTextDelete},
        {InsertObjPMenuItem, kTextPaste},
        {CopyObjPMenuItem, kTextCopy},
        {CutObjPMenuItem, kTextCut},
        {SendObjToBackgroundItem, kTextSendToBack},
        {BringObjToFrontItem, kTextBringToFront},
        {TextEditObjPMenuItem, kTextChangeText},
        {ExtTextEditPopupItem, kTextExtendedEditor},
        {PropertyObjPMenuItem, kTextProperties},
    };
    for (const auto& [action, text] : items)
        action->setText(GetLanguageText(text));
    UndoMenuItem->setStatusTip(GetLanguageText(kTextUndoStatusTip));
    // AlignmentDlg and SignPasswordDialog are created at their first use, so a change of language
    // can come while they are still null.
    if (AlignmentDlg) AlignmentDlg->ApplyLanguageTexts();
    if (AusrichtungDialog) AusrichtungDialog->ApplyLanguageTexts();
    if (SignPasswordDialog) SignPasswordDialog->ApplyLanguageTexts();
}

void TForm1::UndoMenuItemClick() {
    // The job's objects are replaced: no tool may keep working on one of them.
    if (tools_.PolylineActive) tools_.StopPolyline();
    // Setting the tool to the one already in use looks idle but belongs to the step above: the
    // choice stays the same, yet it goes through SetToolInUse again. Both calls must come before
    // ui::Undo, while the old objects still exist.
    tools_.SetToolInUse(tools_.GetToolInUse());
    ui::Undo(*this);
}

void TForm1::CutTBXItemClick() {
    ui::Cut(*this);
}

void TForm1::CopyTBXItemClick() {
    ui::Copy();
}

void TForm1::PasteTBXItemClick() {
    // The clipboard may offer several forms at once. The picture and the metafile are handed over
    // together, and the text is looked at afterwards whatever became of them, so one paste can
    // reach both the job and the text table.
    ui::Paste(*this, ui::systemClipboardPicture(), ui::systemClipboardMetafile());
    // Lines of text go into the text table through the import dialog.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // mimeData may return null, hence the test before hasText. The text is left alone unless the
    // panel and the options exist and UseTextList is on.
    if (TabPanel && ProgramOptions && ProgramOptions->UseTextList && data && data->hasText())
        TabPanel->importClipboard();
}

void TForm1::Lschen1Click() {
    ui::DeleteSelection(*this);
}

void TForm1::SelectAllMenuItemClick() {
    ui::SelectAll(*this);
    // The roll-up and the object information follow the new selection.
    updateFromSelection();
    UpdateObjectInfo();
}

void TForm1::Gruppieren1Click() {
    ui::Group(*this);
}

void TForm1::Gruppierungaufheben1Click() {
    ui::Ungroup(*this);
}

void TForm1::TextUngroupMenuItemClick() {
    ui::SplitText(*this);
}

void TForm1::Textobjektzusammenfgen1Click() {
    ui::MergeTexts(*this);
}

void TForm1::TextToGraphicClick() {
    ui::ConvertToCurve(*this);
}

void TForm1::HorizontalMirrorItemClick() {
    // The flag chooses the direction: true mirrors horizontally, false vertically.
    ui::Mirror(*this, true);
}

void TForm1::VerticalMirrorItemClick() {
    ui::Mirror(*this, false);
}

void TForm1::SendObjToBackgroundItemClick() {
    ui::SendToBackground(*this);
}

void TForm1::AlignTBXItemClick() {
    if (!ui::mayOpenAlignmentDialog()) return;
    // Created at the first opening and then kept, with the window as its parent and owner. Later
    // calls show the same dialog again, so whatever it holds lasts from one opening to the next.
    if (!AlignmentDlg) AlignmentDlg = new TAlignmentDlg(this);
    AlignmentDlg->exec();
}

void TForm1::AlignLeftTBXItemClick() {
    // The six quick-align handlers differ only in the target they pass; a change to how items are
    // aligned belongs in ui::QuickAlign.
    ui::QuickAlign(*this, ui::QuickAlignTarget::Left);
}

void TForm1::AlignMiddleTBXItemClick() {
    ui::QuickAlign(*this, ui::QuickAlignTarget::Middle);
}

void TForm1::AlignRightTBXItemClick() {
    ui::QuickAlign(*this, ui::QuickAlignTarget::Right);
}

void TForm1::AlignTopTBXItemClick() {
    ui::QuickAlign(*this, ui::QuickAlignTarget::Top);
}

void TForm1::AlignCenterTBXItemClick() {
    ui::QuickAlign(*this, ui::QuickAlignTarget::Center);
}

void TForm1::AlignBottomTBXItemClick() {
    ui::QuickAlign(*this, ui::QuickAlignTarget::Bottom);
}

void TForm1::WeldTBXItemClick() {
    // The order matters: requireEditableJob is not even asked while an output is running.
    if (OutputBusy || !ui::requireEditableJob()) return;
    // Letters and shapes get their outlines from a drawing first.
    repaintNow();
    // The conversion follows only when WeldSelected returns true. The repaint after it is done in
    // both cases.
    if (WeldSelected()) ui::ConvertToCurve(*this);
    repaintJob();
}

void TForm1::PasswordTBXItemClick() {
    // The selection is dropped before the dialog opens, so no object is selected while the job
    // lock is being changed or afterwards.
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (!SignPasswordDialog) SignPasswordDialog = new TSignPasswordDialog(this);
    SignPasswordDialog->exec();
    // The result of exec is not looked at: the drawing and the plate information are refreshed
    // even when the dialog was cancelled.
    repaintJob();
    updatePlateInfo();
}

void TForm1::ObjectPopupMenuPopup() {
    // Either form on the clipboard is enough: with a null picture but a metafile that is not
    // empty, true is passed. The clipboard is read at each opening because other programs can
    // change it in between.
    const ui::ObjectPopupState state = ui::objectPopupState(!ui::systemClipboardPicture().isNull() ||
                                                            !ui::systemClipboardMetafile().isEmpty());
    InsertObjPMenuItem->setEnabled(state.paste);
    CutObjPMenuItem->setEnabled(state.cut);
    CopyObjPMenuItem->setEnabled(state.copy);
    DeleteObjPMenuItem->setEnabled(state.remove);
    VTextEditObjPMenuItem->setEnabled(state.changeVariableText);
    TextEditObjPMenuItem->setEnabled(state.changeText);
    ExtTextEditPopupItem->setEnabled(state.extendedEditor);
    BringObjToFrontItem->setEnabled(false);
}

void TForm1::PropertyObjPMenuItemClick() {
    // A missing selection and an empty one are treated alike: both lead to the plate settings, so
    // the item has a use even when the click hit no object.
    if (CurrentSelection && CurrentSelection->SelectedCount() > 0)
        ui::ObjPropertiesTBXItemClick();
    else
        ui::PlateSettingsMenuItemClick();
}
