// The main window's toolbars that act on the selection themselves (font,
// text alignment, line width and colour, drill), the compact tool bar, the
// wizards bar, and the popup that shows and hides the toolbars.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

#include "production/DimensioningDlg.h"
#include "production/ProjectDlg.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/UserData.h"
#include "texttable/dialogs/TextBorderDialog.h"
#include "ui/options/AboutDlg.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/wizards/DrillWizard.h"
#include "ui/common/Globals.h"
#include "ui/common/JobLock.h"
#include "ui/wizards/LayoutWizard.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/mainwindow/MainWindow.h"

#include "ui/rollup/ObjektSettings.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/wizards/ScaleWizard.h"
#include "ui/wizards/SymbolWizard.h"
#include "ui/text/TextTablePanel.h"
#include "ui/mainwindow/ToolbarCommands.h"
#include <QPushButton>

namespace {

// Ids handed to GetLanguageText. captionToolbars adds 0 to 5 to kTextAlignLeft, so the ids up to
// 41916 belong to the alignment buttons in the order of TextAlignButtons, although only the first
// one has a name.
enum : uint32_t {
    kTextTrueType = 41895,
    kTextEngravingFont = 41896,
    kTextBarcode = 41897,
    kTextBold = 41898,
    kTextInverse = 41899,
    kTextFontHeight = 41900,
    kTextColorProperty = 41901,
    kTextTextAlignment = 41902,
    kTextFontTools = 41903,
    kTextCompactToolbar = 41904,
    kTextWizards = 41905,
    kTextSymbolWizard = 41906,
    kTextScaleWizard = 41907,
    kTextDrillWizard = 41908,
    kTextLayoutWizard = 42361,
    kTextDimensioning = 42860,
    kTextCancel = 71,
    kTextDiameterLabel = 41909,
    kTextCutterLabel = 41910,
    kTextAlignLeft = 41911, // to 41916: left, centre, right, top, middle, bottom
    kTextInfo = 41919,
};
constexpr uint32_t kTextMessageCaption = 51;

// Gives the callback a transparent 24 by 24 canvas with antialiasing and a black 1.5 pixel pen
// already set, so each icon lambda only draws its shape in coordinates from 0 to 24. A callback
// may change pen, brush or font freely, because the painter is dropped with the icon.
QIcon paintedIcon(const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    paint(p);
    return QIcon(pixmap);
}

QIcon letterIcon(const QString& letters, bool bold, bool italic = false) {
    return paintedIcon([&](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        f.setBold(bold);
        f.setItalic(italic);
        p.setFont(f);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, letters);
    });
}

// Text lines of different lengths standing as the alignment code says.
QIcon alignmentIcon(int code) {
    // Codes 1 to 3 draw four lines of text set left, centred or right; 4 to 6 draw a grey frame
    // with two lines near its top, middle or bottom. These are the codes TextAlignButtonClick
    // receives, so icon and command stay matched.
    return paintedIcon([code](QPainter& p) {
        p.setPen(QPen(Qt::black, 2));
        if (code <= 3) {
            const int lengths[] = {18, 10, 14, 8};
            for (int i = 0; i < 4; ++i) {
                const int len = lengths[i];
                // Left lines start at 3, centred lines spread around 12, right lines end at 21.
                // The 10 pixel line runs from 3 to 13, from 7 to 17 or from 11 to 21.
                const int x = code == 1 ? 3 : code == 2 ? 12 - len / 2 : 21 - len;
                p.drawLine(x, 5 + i * 5, x + len, 5 + i * 5);
            }
            return;
        }
        p.setPen(QPen(Qt::gray, 1));
        p.drawRect(2, 2, 20, 20);
        p.setPen(QPen(Qt::black, 2));
        // The long line lies at y and the short one 4 pixels below it: 6 and 10 for code 4, 12 and
        // 16 for code 5. For code 6 the short one goes above instead, 18 and 14, since 22 would
        // fall on the frame's lower edge.
        const int y = code == 4 ? 6 : code == 5 ? 12 : 18;
        p.drawLine(5, y, 19, y);
        p.drawLine(8, y + (code == 6 ? -4 : 4), 16, y + (code == 6 ? -4 : 4));
    });
}

// Red is in the lowest byte, then green, then blue: 0x0000FF gives pure red and 0xFF0000 pure
// blue. Reading the value as the usual 0xRRGGBB would swap red and blue.
QColor fromColorRef(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Separator rows are recognised by this text, both when text ids are worked out and when the list
// is painted. It must therefore stay the same in all languages; captionToolbars leaves these rows
// alone because their id is 0.
const QString kSeparatorText = QStringLiteral("---------");

// The order must match ui::colorEntries(): FillColorCombo joins text and colour by index, and
// ColorPropComboBoxChange finds the chosen entry by the same row number. The separators stand at 4
// and 14, positions that colorEntryTextId also relies on. The strings hold umlauts and are read as
// UTF-8 where they are shown.
const char* const kColorTexts[ui::kColorEntryCount] = {
    "Kein", "Standard", "Durchbruch", "Rahmen", "---------",  "schwarz",   "weiß",    "rot",         "gelb",
    "blau", "grün",     "Hellgrau",   "Grau",   "Dunkelgrau", "---------", "Füllung", "ohne Füllung"};

// The language text of colour entry i; 0 for the two separators.
uint32_t colorEntryTextId(int i) {
    // An index outside the table gives 0 as well, so a caller needs only the one test for "no
    // text".
    if (i < 0 || i >= ui::kColorEntryCount || QLatin1String(kColorTexts[i]) == kSeparatorText) return 0;
    // The text ids run on without gaps over the named entries, so the separators already passed
    // are taken off. Entry 3 gives base + 3, entry 5 gives base + 4 with one separator before it,
    // and entry 15 gives base + 13 with two.
    const int separatorsBefore = (i > 4) + (i > 14);
    return ui::kColorEntryTextBase + uint32_t(i - separatorsBefore);
}

// Draws the sample lines of the line-width list and the swatches of the colour list.
class PropertyItemDelegate : public QStyledItemDelegate {
  public:
    enum Kind { LineWidth, Color };
    PropertyItemDelegate(Kind kind, QObject* parent) : QStyledItemDelegate(parent), kind_(kind) {}

    // Draws the whole row itself, background and selection included, without calling the base
    // class. The painter is shared with the other rows of the view, so its pen and brush are saved
    // first and restored at the end.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->save();
        p->fillRect(r, selected ? pal.highlight() : pal.base());
        const QColor ink = selected ? pal.highlightedText().color() : pal.text().color();
        if (kind_ == LineWidth) {
            // The row number is the width: row 0 gets a 1 pixel line, row 4 a 5 pixel one, the
            // same rule as in FillLineWidthCombo. The flat cap keeps thick lines from reaching
            // past their end points.
            const int i = index.row();
            const int mid = r.top() + (r.bottom() - r.top()) / 2;
            p->setPen(QPen(ink, i + 1, Qt::SolidLine, Qt::FlatCap));
            p->drawLine(r.left() + 30, mid, r.right() - 5, mid);
            // The label comes from the width table because the items themselves carry no text. A
            // row beyond the table would still get its line, only without a label.
            if (i < int(ui::kLineWidths.size())) {
                p->setPen(ink);
                p->drawText(r.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                            QLatin1String(ui::kLineWidths[size_t(i)].label));
            }
        } else {
            const QString text = index.data(Qt::DisplayRole).toString();
            // Separators get no swatch, only their dashes. For the other rows the swatch colour is
            // the value FillColorCombo stored as the item's user data; it takes the first 18
            // pixels, and the text starts at 20.
            if (text != kSeparatorText) {
                p->setPen(ink);
                p->setBrush(fromColorRef(index.data(Qt::UserRole).toUInt()));
                p->drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.left() + 18, r.bottom() - 1)));
            }
            p->setPen(ink);
            p->drawText(r.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        p->restore();
    }
    // The minimum of 110 by 18 leaves room for what paint draws at fixed offsets: the sample line
    // starts 30 pixels in, the colour names 20 pixels in.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return {std::max(s.width(), 110), std::max(s.height(), 18)};
    }

  private:
    Kind kind_;
};

// Keeps the font toolbar in step with the roll-up's refresh.
class ToolbarLink : public ui::FontToolbarLink {
  public:
    explicit ToolbarLink(TForm1& window) : w_(window) {}
    // Runs when the roll-up pushes its state to the toolbar. The array order is the kind number
    // used by SetFontKind: 0 engraving, 1 TrueType, 2 barcode. A checkedKind outside 0 to 2
    // unchecks all three. setChecked does not emit triggered, so none of this runs the click
    // handlers and changes the selection again.
    void applyKindControls(const ui::FontToolbarState& s) override {
        const std::array<QAction*, 3> kinds{w_.SM_EngraveFontButton, w_.SM_TrueTypeFontButton,
                                            w_.SM_BarCodeFontButton};
        for (size_t i = 0; i < kinds.size(); ++i) {
            kinds[i]->setEnabled(s.kindButtonsEnabled);
            kinds[i]->setChecked(int(i) == s.checkedKind);
        }
        w_.SM_FontCombobox->setEnabled(s.fontListEnabled);
        w_.SM_BarCodeOptionsButton->setEnabled(s.barcodeOptionsEnabled);
        // The visibility values are optional, and an unset one leaves the control as it is. The
        // combo box is hidden through its toolbar action, because a toolbar governs the visibility
        // of an added widget by that action and not by the widget's own flag.
        if (s.fontListVisible) w_.SM_FontComboboxAction->setVisible(*s.fontListVisible);
        if (s.barcodeOptionsVisible) w_.SM_BarCodeOptionsButton->setVisible(*s.barcodeOptionsVisible);
        w_.SMFontHeight->setEnabled(s.heightEnabled);
        w_.SMFontHeightLabel->setEnabled(s.heightEnabled);
        w_.SMFontHeightUnitLabel->setEnabled(s.heightEnabled);
        w_.SM_BoldFontButton->setEnabled(s.boldEnabled);
        // An unset value keeps the present check, so this refresh can enable or disable the button
        // without deciding whether the selection is bold.
        if (s.boldChecked) w_.SM_BoldFontButton->setChecked(*s.boldChecked);
    }
    // The buttons stay usable; their checks show the selection's alignment.
    void applyAlignment(const ui::TextAlignButtons& buttons) override {
        for (size_t i = 0; i < buttons.size(); ++i)
            w_.TextAlignButtons[i]->setChecked(buttons[i]);
    }
    // Clearing the list and adding the first entry both move the current index by themselves, so
    // the combo's signals are blocked until the wanted index is set. An index of -1 leaves nothing
    // chosen.
    void setFontEntries(const QStringList& entries, int index) override {
        const QSignalBlocker block(w_.SM_FontCombobox);
        w_.SM_FontCombobox->clear();
        w_.SM_FontCombobox->addItems(entries);
        w_.SM_FontCombobox->setCurrentIndex(index);
    }
    // setText does not emit editingFinished, so showing the selection's height does not send it
    // back through SMFontHeightExit.
    void setFontHeightText(const QString& text) override { w_.SMFontHeight->setText(text); }
    void repaintToolbar() override { w_.FontToolbar->update(); }

  private:
    // A plain reference: the link is handed over to the ui layer in buildToolbars, and it must not
    // be called once the window is gone.
    TForm1& w_;
};

} // namespace

// Builds the bars with fixed captions, which captionToolbars later replaces. The tool actions,
// WizardsMenu, HelpMenu, the drill toolbar with its edits and the other bars named in the popup
// must exist before this runs. The text table panel may be absent, but its toolbars reach the
// popup only if it was built earlier.
void TForm1::buildToolbars() {
    auto checkAction = [this](const QString& name, const QString& caption, const QIcon& icon) {
        auto* a = new QAction(icon, caption, this);
        a->setObjectName(name);
        a->setCheckable(true);
        return a;
    };

    // --- Font tools ---
    FontToolbar = new QToolBar(QStringLiteral("Schrifttools"), this);
    FontToolbar->setObjectName(QStringLiteral("FontToolbar"));
    SM_TrueTypeFontButton = checkAction(QStringLiteral("SM_TrueTypeFontButton"), QStringLiteral("Truetype"),
                                        letterIcon(QStringLiteral("T"), true, true));
    SM_EngraveFontButton = checkAction(QStringLiteral("SM_EngraveFontButton"),
                                       QStringLiteral("Gravurschrift"), paintedIcon([](QPainter& p) {
                                           // a single-stroke letter
                                           p.drawPolyline(QPolygonF{{5, 20}, {12, 4}, {19, 20}});
                                           p.drawLine(8, 14, 16, 14);
                                       }));
    SM_BarCodeFontButton = checkAction(QStringLiteral("SM_BarCodeFontButton"), QStringLiteral("Barcode"),
                                       paintedIcon([](QPainter& p) {
                                           // Each bar is followed by a gap of one pixel. Starting
                                           // at 3, the bars begin at 3, 6, 8, 12, 14, 17, 19 and
                                           // 21, and the last one, 3 wide, ends exactly at the
                                           // icon's right edge.
                                           const int widths[] = {2, 1, 3, 1, 2, 1, 1, 3};
                                           int x = 3;
                                           for (int w : widths) {
                                               p.fillRect(x, 4, w, 16, Qt::black);
                                               x += w + 1;
                                           }
                                       }));
    // One kind is checked at a time; the handlers set the checks themselves,
    // since a click must know whether its button was checked before.
    const std::pair<QAction*, void (TForm1::*)()> kindButtons[] = {
        {SM_TrueTypeFontButton, &TForm1::SM_TrueTypeFontButtonClick},
        {SM_EngraveFontButton, &TForm1::SM_EngraveFontButtonClick},
        {SM_BarCodeFontButton, &TForm1::SM_BarCodeFontButtonClick},
    };
    for (const auto& [button, handler] : kindButtons) {
        FontToolbar->addAction(button);
        QAction* self = button;
        connect(button, &QAction::triggered, this, [this, self, h = handler](bool checked) {
            // Qt has already flipped the check when triggered arrives, so it is flipped back
            // before the handler looks. A click on the current kind is then seen as checked and
            // ignored; a click on another kind is seen as unchecked and goes on. If the handler
            // refuses, the buttons still show the old kind.
            self->setChecked(!checked);
            (this->*h)();
        });
    }
    SM_FontCombobox = new QComboBox(FontToolbar);
    SM_FontCombobox->setObjectName(QStringLiteral("SM_FontCombobox"));
    SM_FontCombobox->setMinimumContentsLength(18);
    SM_FontCombobox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The returned action is kept because setFontKind, the barcode handler and ToolbarLink show
    // and hide the list through it.
    SM_FontComboboxAction = FontToolbar->addWidget(SM_FontCombobox);
    // activated comes only from a choice by the user, unlike currentIndexChanged, so filling or
    // preselecting the list from code does not change the font of the selection.
    connect(SM_FontCombobox, &QComboBox::activated, this, [this] { SM_FontComboboxChange(); });
    SM_BarCodeOptionsButton = new QAction(QStringLiteral(">>>"), this);
    SM_BarCodeOptionsButton->setObjectName(QStringLiteral("SM_BarCodeOptionsButton"));
    // Hidden until barcode becomes the kind; from then on it takes the place of the font list.
    SM_BarCodeOptionsButton->setVisible(false);
    FontToolbar->addAction(SM_BarCodeOptionsButton);
    connect(SM_BarCodeOptionsButton, &QAction::triggered, this, &TForm1::SM_BarCodeOptionsButtonClick);
    SM_BoldFontButton = checkAction(QStringLiteral("SM_BoldFontButton"), QStringLiteral("Fettschrift"),
                                    letterIcon("B", true));
    FontToolbar->addAction(SM_BoldFontButton);
    // The check follows the selection; the click only asks for the change.
    connect(SM_BoldFontButton, &QAction::triggered, this, [this](bool checked) {
        // Restoring the check also means that SM_BoldFontButtonClick reads the state from before
        // the click, which is what it passes to toggleSelectionBold.
        SM_BoldFontButton->setChecked(!checked);
        SM_BoldFontButtonClick();
    });
    SM_FrameButton = new QAction(paintedIcon([](QPainter& p) {
                                     p.drawRect(4, 4, 16, 16);
                                     p.drawText(QRect(4, 4, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
                                 }),
                                 QStringLiteral("Rahmen"), this);
    SM_FrameButton->setObjectName(QStringLiteral("SM_FrameButton"));
    FontToolbar->addAction(SM_FrameButton);
    connect(SM_FrameButton, &QAction::triggered, this, &TForm1::SM_FrameButtonClick);
    SM_InverseButton = new QAction(paintedIcon([](QPainter& p) {
                                       p.fillRect(3, 4, 18, 16, Qt::black);
                                       p.setPen(Qt::white);
                                       QFont f;
                                       f.setPixelSize(13);
                                       f.setBold(true);
                                       p.setFont(f);
                                       p.drawText(QRect(3, 4, 18, 16), Qt::AlignCenter, QStringLiteral("A"));
                                   }),
                                   QStringLiteral("Invers"), this);
    SM_InverseButton->setObjectName(QStringLiteral("SM_InverseButton"));
    FontToolbar->addAction(SM_InverseButton);
    connect(SM_InverseButton, &QAction::triggered, this, &TForm1::SM_InverseButtonClick);
    SMFontHeightLabel = new QLabel(QStringLiteral("Schrifthöhe: "), FontToolbar);
    FontToolbar->addWidget(SMFontHeightLabel);
    SMFontHeight = new QLineEdit(QStringLiteral("10"), FontToolbar);
    SMFontHeight->setObjectName(QStringLiteral("SMFontHeight"));
    SMFontHeight->setMaximumWidth(60);
    FontToolbar->addWidget(SMFontHeight);
    // Fires on Enter and when the field is left, not at each keystroke, so a half-typed height is
    // not applied.
    connect(SMFontHeight, &QLineEdit::editingFinished, this, &TForm1::SMFontHeightExit);
    SMFontHeightUnitLabel = new QLabel(QStringLiteral(" mm "), FontToolbar);
    FontToolbar->addWidget(SMFontHeightUnitLabel);
    // The break starts a new row for the font toolbar; the alignment bar, added to the same area
    // afterwards, follows it in that row.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, FontToolbar);

    // --- Text alignment ---
    ToolBar976 = new QToolBar(QStringLiteral("Textausrichtung"), this);
    ToolBar976->setObjectName(QStringLiteral("ToolBar976"));
    static const char* const alignNames[] = {"LeftTextAlignToolbarButton",   "CenterTextAlignToolbarButton",
                                             "RightTextAlignToolbarButton",  "TopTextAlignToolbarButton",
                                             "MiddleTextAlignToolbarButton", "BottomTextAlignToolbarButton"};
    static const char* const alignCaptions[] = {"Linksbündig", "Zentriert", "Rechtsbündig",
                                                "Oben",        "Mitte",     "Unten"};
    // Names, captions, icons and language ids all follow this order. Button i stands for alignment
    // code i + 1: index 0 is left with code 1, index 5 is bottom with code 6. applyAlignment
    // writes the checks in the same order, so a reordering has to touch all of them.
    for (int i = 0; i < 6; ++i) {
        QAction* a = new QAction(alignmentIcon(i + 1), QString::fromUtf8(alignCaptions[i]), this);
        a->setObjectName(QLatin1String(alignNames[i]));
        a->setCheckable(true);
        // The check follows the selection; the click only asks for the change.
        connect(a, &QAction::triggered, this, [this, a, i](bool checked) {
            a->setChecked(!checked);
            TextAlignButtonClick(i + 1);
        });
        ToolBar976->addAction(a);
        TextAlignButtons[size_t(i)] = a;
    }
    addToolBar(Qt::TopToolBarArea, ToolBar976);

    // --- Compact tool items ---
    CompactToolBar = new QToolBar(QStringLiteral("Kompakte Werkzeugleiste"), this);
    CompactToolBar->setObjectName(QStringLiteral("CompactToolBar"));
    // The group is exclusive, so checking one compact item unchecks the others. It holds only the
    // compact copies, not the real tool actions they forward to.
    auto* compact = new QActionGroup(this);
    // The left side is the address of the member, so the loop can create the action and store it
    // there. The tool actions on the right are dereferenced at once for icon, text and name and
    // must already exist.
    const std::pair<QAction**, QAction*> compactItems[] = {
        {&SM_MarkItem, MarkTBXItem},           {&SM_LineItem, PolylineTBXItem},
        {&SM_RectangleItem, RectangleTBXItem}, {&SM_CircleItem, CircleTBXItem},
        {&SM_TextItem, TextTBXItem},
    };
    for (const auto& [item, tool] : compactItems) {
        *item = new QAction(tool->icon(), tool->text(), this);
        (*item)->setObjectName(QStringLiteral("SM_") + tool->objectName());
        (*item)->setCheckable(true);
        compact->addAction(*item);
        CompactToolBar->addAction(*item);
        QAction* target = tool;
        QAction* self = *item;
        connect(self, &QAction::triggered, this, [this, self, target] {
            if (OutputBusy) return;
            self->setChecked(true);
            // Runs the real tool's own action, so the compact item needs no tool logic of its own.
            // trigger does nothing while that action is disabled.
            target->trigger();
        });
    }
    SM_MarkItem->setChecked(true);
    CompactToolBar->addSeparator();
    // Unlike the tools above, these are the very same actions the other bars use, so their text,
    // icon and enabled state carry over without extra work.
    for (QAction* a : {ImportTBXItem, ZoomInTBXItem, FullPageTBXItem})
        CompactToolBar->addAction(a);
    addToolBar(Qt::LeftToolBarArea, CompactToolBar);
    CompactToolBar->hide();

    // --- Wizards ---
    SymWizTBXItem = addCommand(WizardsMenu, QStringLiteral("SymWizTBXItem"), QStringLiteral("Symbole"),
                               &TForm1::SymWizTBXItemClick);
    ScaleWizTBXItem = addCommand(WizardsMenu, QStringLiteral("ScaleWizTBXItem"), QStringLiteral("Skalen"),
                                 &TForm1::ScaleWizTBXItemClick);
    DrillWizTBXItem = addCommand(WizardsMenu, QStringLiteral("DrillWizTBXItem"), QStringLiteral("Bohrungen"),
                                 &TForm1::DrillWizTBXItemClick);
    LayoutWizTBXItem = addCommand(WizardsMenu, QStringLiteral("LayoutWizTBXItem"), QStringLiteral("Layout"),
                                  &TForm1::LayoutWizTBXItemClick);
    QAction* projectItem = WizardsMenu->addAction(QStringLiteral("Projekt"));
    projectItem->setObjectName(QStringLiteral("ProjectTBXItem"));
    connect(projectItem, &QAction::triggered, this, [this] {
        // One sheet for the run: what the user typed is there at the next opening.
        auto* sheet = findChild<TProjectDlg*>(QString(), Qt::FindDirectChildrenOnly);
        if (!sheet) {
            sheet = new TProjectDlg(this);
            // The sheet opens the dimensioning dialog with itself as parent, not the main window,
            // so the dialog belongs to the sheet it was called from. The action is set once, when
            // the sheet is made.
            sheet->setDimensionAction([sheet] { labels::editDimensioning(sheet); });
        }
        sheet->ShowProject();
    });
    DimensioningTBXItem = addCommand(WizardsMenu, QStringLiteral("DimensioningTBXItem"),
                                     QStringLiteral("Bemaßung"), &TForm1::DimensioningTBXItemClick);
    // The hook is kept outside the window and may be called after it has gone, so it holds a
    // guarded pointer. Processing events lets waiting paint events through before the hook
    // returns, so the change shows while the caller is still at work.
    labels::setDimensioningRepaint([window = QPointer<TForm1>(this)] {
        if (window) window->repaintSurface();
        QApplication::processEvents();
    });
    LayoutWizTBXItem->setIcon(paintedIcon([](QPainter& p) {
        p.drawRect(2, 3, 20, 18);
        for (int y : {8, 12, 16})
            p.drawLine(6, y, 18, y);
    }));
    SymWizTBXItem->setIcon(paintedIcon([](QPainter& p) {
        p.setBrush(Qt::black);
        QPainterPath star;
        // Ten points 36 degrees apart, starting straight up, switch between radius 10 and radius 4
        // and so form a five-pointed star. Point 0 lies at (12, 2), and point 1, an inner corner,
        // at about (14.4, 8.8).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 4 : 10, a = i * M_PI / 5 - M_PI / 2;
            const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    }));
    ScaleWizTBXItem->setIcon(paintedIcon([](QPainter& p) {
        p.drawLine(2, 16, 22, 16);
        // Eleven ticks stand 2 pixels apart from x = 2 to 22. Ticks 0, 5 and 10 reach up to y = 8,
        // the ones between only to 13.
        for (int i = 0; i <= 10; ++i)
            p.drawLine(2 + 2 * i, 16, 2 + 2 * i, i % 5 ? 13 : 8);
    }));
    DrillWizTBXItem->setIcon(paintedIcon([](QPainter& p) {
        p.drawRect(2, 4, 20, 16);
        for (const QPointF& c : {QPointF(6, 8), QPointF(18, 8), QPointF(6, 16), QPointF(18, 16)})
            p.drawEllipse(c, 2, 2);
    }));
    Toolbar971 = new QToolBar(QStringLiteral("Assistenten"), this);
    Toolbar971->setObjectName(QStringLiteral("Toolbar971"));
    for (QAction* a : {SymWizTBXItem, ScaleWizTBXItem, DrillWizTBXItem, LayoutWizTBXItem})
        Toolbar971->addAction(a);
    addToolBar(Qt::LeftToolBarArea, Toolbar971);

    // --- Line width and colour ---
    ColorPropToolbar = new QToolBar(QStringLiteral("Eigenschaften"), this);
    ColorPropToolbar->setObjectName(QStringLiteral("ColorPropToolbar"));
    LineWidthPropComboBox = new QComboBox(ColorPropToolbar);
    LineWidthPropComboBox->setObjectName(QStringLiteral("LineWidthPropComboBox"));
    // A combo box does not own its delegate, so the window is given as parent and deletes it. The
    // delegate paints only the open list; the closed box shows the picture made in
    // FillLineWidthCombo.
    LineWidthPropComboBox->setItemDelegate(new PropertyItemDelegate(PropertyItemDelegate::LineWidth, this));
    ColorPropComboBox = new QComboBox(ColorPropToolbar);
    ColorPropComboBox->setObjectName(QStringLiteral("ColorPropComboBox"));
    ColorPropComboBox->setItemDelegate(new PropertyItemDelegate(PropertyItemDelegate::Color, this));
    ColorPropComboBox->setMinimumContentsLength(14);
    FillLineWidthCombo(LineWidthPropComboBox);
    FillColorCombo(ColorPropComboBox);
    LineWidthPropComboBox->setCurrentIndex(0);
    ColorPropComboBox->setPlaceholderText(QStringLiteral("Farbeigenschaft"));
    // Adding the first entry selects it, so the choice is cleared after filling. The placeholder
    // text is shown only while the index is -1.
    ColorPropComboBox->setCurrentIndex(-1);
    ColorPropToolbar->addWidget(LineWidthPropComboBox);
    ColorPropToolbar->addWidget(ColorPropComboBox);
    // activated also fires when the entry already shown is picked again, so the same width can be
    // applied twice in a row. The handlers' own setCurrentIndex does not emit it and cannot call
    // them again.
    connect(LineWidthPropComboBox, &QComboBox::activated, this, &TForm1::LineWidthPropComboBoxChange);
    connect(ColorPropComboBox, &QComboBox::activated, this, &TForm1::ColorPropComboBoxChange);
    addToolBar(Qt::BottomToolBarArea, ColorPropToolbar);

    // --- Drill toolbar additions ---
    DrillDiameterLabel = new QLabel(QStringLiteral("Durchmesser "), DrillToolbar);
    ToolWidthLabel = new QLabel(QStringLiteral("Fräser "), DrillToolbar);
    // The list is taken before anything is inserted, so positions 1 and 2 mean the original second
    // and third items, and the first label does not shift the place of the second. If an item were
    // missing, value would give null and insertWidget would append the label.
    const QList<QAction*> drillItems = DrillToolbar->actions();
    DrillToolbar->insertWidget(drillItems.value(1), DrillDiameterLabel);
    DrillToolbar->insertWidget(drillItems.value(2), ToolWidthLabel);
    connect(DrillTypeComboBox, &QComboBox::currentIndexChanged, this, &TForm1::DrillTypeComboBoxChange);
    connect(DrillDiameterEdit, &QLineEdit::editingFinished, this, &TForm1::DrillDiameterEditExit);
    connect(ToolWidthEdit, &QLineEdit::editingFinished, this, &TForm1::ToolWidthEditExit);
    // The signal comes only when the index changes, so the edits are enabled or disabled once here
    // for the type already chosen.
    DrillTypeComboBoxChange(DrillTypeComboBox->currentIndex());
    removeToolBar(DrillToolbar);
    addToolBar(Qt::BottomToolBarArea, DrillToolbar);
    // removeToolBar hides the bar as well as taking it out of the layout, and adding it again does
    // not undo that, so it has to be shown explicitly.
    DrillToolbar->show();

    // --- The popup that shows and hides toolbars ---
    TBPopupMenu1 = new QMenu(this);
    TBPopupMenu1->setObjectName(QStringLiteral("TBPopupMenu1"));
    const std::pair<const char*, QToolBar*> popupItems[] = {
        {"TBItem1", DefaultToolbar},       {"TBItem10", PlateInfToolbar},
        {"TBItem9", FileInfToolbar},       {"FontToolBarTBXItem", FontToolbar},
        {"TBItem4", ToolsToolbar},         {"TBItem8", ToolBar976},
        {"TBItem3", EditToolbar},          {"TBItem5", ZoomToolbar},
        {"TBItem6", Toolbar971},           {"TBItem19", ArrangeToolbar},
        {"CompactTBItem", CompactToolBar}, {"TBItem11", ObjinfToolbar},
        {"TBItem13", DrillToolbar},
    };
    // The titles are copied now and again in captionToolbars. Item and bar are kept as a pair in
    // ToolbarPopupItems, from which TBPopupMenu1Popup sets the checks, so a bar left out of this
    // list gets neither a new caption nor a check mark.
    for (const auto& [name, bar] : popupItems) {
        QAction* item = TBPopupMenu1->addAction(bar->windowTitle());
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        QToolBar* target = bar;
        // isHidden tells whether the bar itself was hidden, while isVisible would also be false
        // when just its window is not shown. The bar is therefore switched by its own state.
        connect(item, &QAction::triggered, this, [target] { target->setVisible(target->isHidden()); });
        ToolbarPopupItems.push_back({item, bar});
    }
    TBItem12 = TBPopupMenu1->addAction(QStringLiteral("Weitere Objektinformationen"));
    TBItem12->setObjectName(QStringLiteral("TBItem12"));
    if (TabPanel) {
        // The text-table toolbars live in the table's dock and are switched only between outputs.
        for (QToolBar* bar : TabPanel->findChildren<QToolBar*>()) {
            QAction* item = TBPopupMenu1->addAction(bar->windowTitle());
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [bar] {
                // During output the click changes nothing on the bar. The item's check has flipped
                // all the same, but it is set again from the bar when the menu next opens.
                if (!OutputBusy) bar->setVisible(bar->isHidden());
            });
            ToolbarPopupItems.push_back({item, bar});
        }
    }
    connect(TBPopupMenu1, &QMenu::aboutToShow, this, &TForm1::TBPopupMenu1Popup);
    for (QToolBar* bar : {DefaultToolbar, PlateInfToolbar, FileInfToolbar, EditToolbar, ZoomToolbar,
                          Toolbar971, ArrangeToolbar, ObjinfToolbar, DrillToolbar, ColorPropToolbar,
                          FontToolbar, ToolBar976, ToolsToolbar, CompactToolBar}) {
        // With this policy a right click is reported as a signal and does not reach QMainWindow,
        // whose built-in list of docks and toolbars would otherwise open. The position is relative
        // to the bar and has to be mapped to the screen for the popup.
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [this, bar](const QPoint& at) { TBPopupMenu1->popup(bar->mapToGlobal(at)); });
    }
    menuBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(menuBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TBPopupMenu1->popup(menuBar()->mapToGlobal(at)); });

    // Installed only after the bars are built, since the link uses the font controls and alignment
    // buttons without testing them for null.
    ui::setFontToolbarLink(std::make_unique<ToolbarLink>(*this));

    HelpMenu->addSeparator();
    InfoMenuItem = addCommand(HelpMenu, QStringLiteral("InfoMenuItem"), QStringLiteral("In&fo..."),
                              &TForm1::InfoMenuItemClick);
}

// Replaces the captions from buildToolbars with texts of the current language, and needs those
// controls to exist. It only overwrites texts, so it can be run again after a language change
// without doubling entries or losing a choice.
void TForm1::captionToolbars() {
    const std::pair<QAction*, uint32_t> items[] = {
        {SM_TrueTypeFontButton, kTextTrueType}, {SM_EngraveFontButton, kTextEngravingFont},
        {SM_BarCodeFontButton, kTextBarcode},   {SM_BoldFontButton, kTextBold},
        {SM_InverseButton, kTextInverse},       {SymWizTBXItem, kTextSymbolWizard},
        {ScaleWizTBXItem, kTextScaleWizard},    {InfoMenuItem, kTextInfo},
        {DrillWizTBXItem, kTextDrillWizard},    {LayoutWizTBXItem, kTextLayoutWizard},
        {DimensioningTBXItem, kTextDimensioning},
    };
    for (const auto& [action, text] : items)
        action->setText(GetLanguageText(text));
    for (size_t i = 0; i < TextAlignButtons.size(); ++i)
        TextAlignButtons[i]->setText(GetLanguageText(kTextAlignLeft + uint32_t(i)));
    const std::pair<QToolBar*, uint32_t> bars[] = {
        {FontToolbar, kTextFontTools},
        {ToolBar976, kTextTextAlignment},
        {CompactToolBar, kTextCompactToolbar},
        {Toolbar971, kTextWizards},
    };
    for (const auto& [bar, text] : bars)
        bar->setWindowTitle(GetLanguageText(text));
    SMFontHeightLabel->setText(GetLanguageText(kTextFontHeight));
    DrillDiameterLabel->setText(GetLanguageText(kTextDiameterLabel));
    ToolWidthLabel->setText(GetLanguageText(kTextCutterLabel));
    // Only the text is replaced; the colour in the item's user data stays, so swatches and row
    // order are unaffected. Separators have id 0 and keep their dashes, by which the delegate
    // knows them.
    for (int i = 0; i < ColorPropComboBox->count(); ++i) {
        const uint32_t id = colorEntryTextId(i);
        if (id) ColorPropComboBox->setItemText(i, GetLanguageText(id));
    }
    ColorPropComboBox->setPlaceholderText(GetLanguageText(kTextColorProperty));
    // Has to come after the window titles are set above, as the menu copies them. Bars captioned
    // elsewhere need their new title before this method runs, or their menu entry keeps the old
    // one.
    for (const auto& [item, bar] : ToolbarPopupItems)
        item->setText(bar->windowTitle());
}

// The items have no text: the label is painted into the picture beside its line, and the delegate
// draws the open list from the width table. The ink is taken from the palette at filling time, so
// after a change of palette the list must be filled again.
void TForm1::FillLineWidthCombo(QComboBox* combo) {
    combo->clear();
    // The closed list shows the chosen entry as a picture of label and line.
    const QSize size(100, 16);
    combo->setIconSize(size);
    for (size_t i = 0; i < ui::kLineWidths.size(); ++i) {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setPen(combo->palette().text().color());
        p.drawText(QRect(3, 0, 30, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QLatin1String(ui::kLineWidths[i].label));
        p.setPen(QPen(combo->palette().text().color(), int(i + 1), Qt::SolidLine, Qt::FlatCap));
        // The line runs from x = 36, clear of the label's 30 pixels, to 95 at half height. For
        // index 2 it is 3 pixels thick.
        p.drawLine(36, size.height() / 2, size.width() - 5, size.height() / 2);
        p.end();
        // The stored number is the row plus one, but LineWidthPropComboBoxChange passes on the
        // plain row, not this value.
        combo->addItem(QIcon(picture), QString(), int(i + 1));
    }
}

// The colour goes into the item's user data, where the delegate reads it for the swatch. Rows must
// stay in the order of colorEntries(), because the chosen row is used directly as an index into
// it.
void TForm1::FillColorCombo(QComboBox* combo) {
    combo->clear();
    const auto entries = ui::colorEntries();
    for (int i = 0; i < ui::kColorEntryCount; ++i)
        combo->addItem(QString::fromUtf8(kColorTexts[i]), entries[size_t(i)].color);
}

// --- Font toolbar ---

namespace {

// After a change of the selected texts: the roll-up and the surface show it.
void afterTextChange(TForm1& w) {
    // The flag is cleared before the refresh so that the roll-up's panels count as out of date
    // when RefreshRollUp runs. Both the roll-up and the surface may not exist yet and are then
    // skipped.
    if (ObjektSettings) ObjektSettings->PanelsCurrent = false;
    ui::RefreshRollUp();
    if (w.Zeichenflaeche) w.Zeichenflaeche->Invalidate();
}

} // namespace

// Serves engraving (0) and TrueType (1); barcode has its own path, since this one shows the font
// list and hides the barcode options. The caller must have made sure that there is a selection and
// that the job may be edited.
void TForm1::setFontKind(int kind, const QString& font) {
    SM_EngraveFontButton->setChecked(kind == 0);
    SM_TrueTypeFontButton->setChecked(kind == 1);
    SM_BarCodeFontButton->setChecked(kind == 2);
    SM_FontComboboxAction->setVisible(true);
    SM_BarCodeOptionsButton->setVisible(false);
    CurrentSelection->SetFontKind(kind);
    // Without any font there is nothing to set; the kind alone changes.
    if (!font.isEmpty()) CurrentSelection->SetFont(0, kind == 1 ? 1 : 0, font);
    // The blocks are laid out after both kind and font are set, because the size of a text depends
    // on the two together; the refresh then shows the finished layout.
    CurrentSelection->RelayoutSelectedTextBlocks();
    afterTextChange(*this);
}

void TForm1::SM_TrueTypeFontButtonClick() {
    if (OutputBusy || !CurrentSelection || !ui::requireEditableJob()) return;
    if (SM_TrueTypeFontButton->isChecked()) return;
    const QStringList fonts = platform::installedFontFamilies();
    // With no fonts installed, value(0) gives an empty name, and setFontKind then changes the kind
    // alone.
    setFontKind(1, fonts.value(0));
}

void TForm1::SM_EngraveFontButtonClick() {
    if (OutputBusy || !CurrentSelection || !ui::requireEditableJob()) return;
    if (SM_EngraveFontButton->isChecked()) return;
    // The roll-up's placeholder for an empty font folder is no font.
    QString font;
    // The tests run from left to right, so first() is not called on an empty list. If any of them
    // fails, font stays empty and only the kind changes.
    if (ObjektSettings && !ObjektSettings->EngravingFontList.isEmpty() &&
        ObjektSettings->EngravingFontList.first() != ui::noFontsPlaceholder())
        font = ObjektSettings->EngravingFontList.first();
    setFontKind(0, font);
}

void TForm1::SM_BarCodeFontButtonClick() {
    if (OutputBusy || !CurrentSelection || !ObjektSettings) return;
    if (SM_BarCodeFontButton->isChecked()) return;
    // The kind changes only once the user confirmed barcode settings.
    ObjektSettings->BarcodeDialogConfirmed = false;
    // The flag is cleared just before, so a confirmation left from an earlier dialog cannot count.
    // If it is still false afterwards, the method returns with buttons and selection untouched.
    // The job is tested only here, so the dialog opens even when the job then turns out not to be
    // editable.
    ObjektSettings->SpeedButton1Click();
    if (!ObjektSettings->BarcodeDialogConfirmed || !ui::requireEditableJob()) return;
    SM_EngraveFontButton->setChecked(false);
    SM_TrueTypeFontButton->setChecked(false);
    SM_BarCodeFontButton->setChecked(true);
    SM_FontComboboxAction->setVisible(false);
    SM_BarCodeOptionsButton->setVisible(true);
    CurrentSelection->SetFontKind(2);
    CurrentSelection->RelayoutSelectedTextBlocks();
    // The same refresh as in afterTextChange, written out because the barcode has to be generated
    // between the refresh of the roll-up and the redrawing of the surface.
    ObjektSettings->PanelsCurrent = false;
    ui::RefreshRollUp();
    ObjektSettings->GenerateButtonClick();
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::SM_BarCodeOptionsButtonClick() {
    if (!ObjektSettings) return;
    // The roll-up is refreshed before the dialog opens, so the dialog starts from the present
    // selection. Only a confirmation given in this run leads to a new barcode; cancelling just
    // redraws the surface.
    ObjektSettings->PanelsCurrent = false;
    ui::RefreshRollUp();
    ObjektSettings->BarcodeDialogConfirmed = false;
    ObjektSettings->SpeedButton1Click();
    if (ObjektSettings->BarcodeDialogConfirmed) ObjektSettings->GenerateButtonClick();
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::SM_FontComboboxChange() {
    if (OutputBusy || !CurrentSelection || !ui::requireEditableJob()) return;
    // The checked button decides the kind: barcode first, then TrueType, and engraving when
    // neither is checked.
    const int kind = SM_BarCodeFontButton->isChecked() ? 2 : SM_TrueTypeFontButton->isChecked() ? 1 : 0;
    CurrentSelection->SetFontKind(kind);
    const QString font = SM_FontCombobox->currentText();
    // The placeholder for an empty font folder is a list entry but no font name, so it must not
    // reach SetFont. In that case only the kind is set.
    if (!font.isEmpty() && font != ui::noFontsPlaceholder())
        CurrentSelection->SetFont(0, SM_TrueTypeFontButton->isChecked() ? 1 : 0, font);
    CurrentSelection->RelayoutSelectedTextBlocks();
    afterTextChange(*this);
}

void TForm1::SM_BoldFontButtonClick() {
    if (!CurrentSelection) return;
    uint8_t style = 0;
    // Nothing happens when GetCommonFontStyle reports false. The style value itself is not used;
    // only the answer counts.
    if (!CurrentSelection->GetCommonFontStyle(style) || !ui::requireEditableJob()) return;
    // isChecked is the state before the click, as the button's lambda has already undone the flip.
    // The view is refreshed only if toggleSelectionBold reports a change, and that refresh sets
    // the new check.
    if (ui::toggleSelectionBold(*CurrentSelection, SM_BoldFontButton->isChecked())) afterTextChange(*this);
}

void TForm1::SM_InverseButtonClick() {
    if (!CurrentSelection || CurrentSelection->SelectedObjectCount() < 1 || !ui::requireEditableJob()) return;
    ui::invertSelectionColors(*CurrentSelection);
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::SM_FrameButtonClick() {
    // The job must be editable only when something is selected. With nothing selected the dialog
    // opens without that test.
    if (CurrentSelection && CurrentSelection->SelectedObjectCount() > 0 && !ui::requireEditableJob()) return;
    texttable::showTextBorderDialog(this);
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::SMFontHeightExit() {
    if (!CurrentSelection || !ui::requireEditableJob()) return;
    // When the text is rejected, the error is shown and the method returns without a refresh, so
    // the input stays in the field to be corrected. An accepted height goes through the usual
    // refresh.
    if (!ui::applyFontHeightText(*CurrentSelection, SMFontHeight->text())) {
        platform::prompts().message(QString(), GetLanguageText(kTextMessageCaption),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return;
    }
    afterTextChange(*this);
}

void TForm1::TextAlignButtonClick(int code) {
    if (OutputBusy || !CurrentSelection || !ui::requireEditableJob()) return;
    CurrentSelection->SetTextAlignment(code);
    afterTextChange(*this);
}

// --- Line width and colour ---

void TForm1::LineWidthPropComboBoxChange(int index) {
    if (CurrentSelection && CurrentSelection->SelectedObjectCount() >= 1 && ui::requireEditableJob())
        ui::applyLineWidthItem(*CurrentSelection, index);
    // The list works as a command and does not show the selection's width, so it returns to its
    // first entry after each choice, even if nothing was selected or the job could not be edited.
    LineWidthPropComboBox->setCurrentIndex(0);
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::ColorPropComboBoxChange(int index) {
    const auto entries = ui::colorEntries();
    // The row is used as an index into the entries, so -1 and rows past the table are turned away
    // before that. requireEditableJob is asked last, only once there is something to change.
    if (CurrentSelection && index >= 0 && index < ui::kColorEntryCount &&
        CurrentSelection->SelectedObjectCount() >= 1 && ui::requireEditableJob())
        ui::applyColorItem(*CurrentSelection, entries[size_t(index)]);
    // Back to no choice, so that the prompt text shows and every entry can be chosen again.
    ColorPropComboBox->setCurrentIndex(-1);
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

// --- Drill toolbar ---

void TForm1::DrillTypeComboBoxChange(int index) {
    // Type 0, or no type, disables both fields, type 1 enables only the diameter, and type 2
    // enables both.
    DrillDiameterEdit->setEnabled(index >= 1);
    ToolWidthEdit->setEnabled(index == 2);
}

namespace {

// Both fields are written back whichever one was left, since the fix carries a text for each. They
// are set before the message, so the user already sees the result behind it; a warning of 0 means
// no message. setText does not emit editingFinished, so the handlers are not called again.
void applyDrillFix(TForm1& w, const ui::DrillEditsFix& fix) {
    w.DrillDiameterEdit->setText(fix.diameter);
    w.ToolWidthEdit->setText(fix.toolWidth);
    if (fix.warning)
        platform::prompts().message(GetLanguageText(fix.warning), GetLanguageText(kTextMessageCaption),
                                    platform::PromptIcon::Warning, platform::PromptButtons::Ok);
}

} // namespace

void TForm1::DrillDiameterEditExit() {
    applyDrillFix(*this, ui::diameterEditLeft(DrillDiameterEdit->text(), ToolWidthEdit->text()));
}

void TForm1::ToolWidthEditExit() {
    applyDrillFix(*this, ui::toolWidthEditLeft(DrillDiameterEdit->text(), ToolWidthEdit->text()));
}

// --- Toolbar popup ---

void TForm1::TBPopupMenu1Popup() {
    // Runs each time the menu is about to open, so the checks are right even for bars shown or
    // hidden by other code.
    for (const auto& [item, bar] : ToolbarPopupItems)
        item->setChecked(!bar->isHidden());
}

// --- Wizards ---

void TForm1::DrillWizTBXItemClick() {
    // The user's right is tested before the job, so someone without it is not asked about the job
    // at all. The scale and symbol wizards keep the same order.
    if (!settings::requireRight(settings::UserRight::DrillWizard) || !ui::requireEditableJob()) return;
    // The dialog is made at its first use and then kept for the run; the window is its parent and
    // deletes it.
    if (!DrillWizard) DrillWizard = new TDrillWizard(this);
    if (DrillWizard->Execute() && Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::ScaleWizTBXItemClick() {
    if (!settings::requireRight(settings::UserRight::ScaleWizard) || !ui::requireEditableJob()) return;
    if (!ScalWizWin) ScalWizWin = new TScalWizWin(this);
    if (ScalWizWin->exec() == QDialog::Accepted) afterTextChange(*this);
}

void TForm1::SymWizTBXItemClick() {
    if (!settings::requireRight(settings::UserRight::SymbolWizard) || !ui::requireEditableJob()) return;
    if (!SymbolWizWin) SymbolWizWin = new TSymbolWizWin(this);
    if (SymbolWizWin->exec() == QDialog::Accepted) afterTextChange(*this);
}

void TForm1::DimensioningTBXItemClick() {
    labels::editDimensioning(this);
    // The surface is repainted whatever the dialog's outcome, since the call's result is not
    // looked at here.
    repaintSurface();
}

void TForm1::InfoMenuItemClick() {
    // Made at its first showing: seldom opened, and its pictures and fonts would cost the start.
    if (!AboutDlg) {
        AboutDlg = new TAboutDlg(this);
        // The page is chosen only when the dialog is made; a later change of EditionIndex does not
        // reach a dialog that already exists.
        AboutDlg->SelectEditionPage(EditionIndex);
    }
    AboutDlg->exec();
}

// --- Information toolbars ---

bool TForm1::infoBarEvent(QObject* watched, QEvent* event) {
    // Returning true marks the event as handled and stops its delivery to the label. File name and
    // material labels answer to the first press, the remaining ones to a double click; for those
    // the single press returns false and passes through normally.
    if (event->type() == QEvent::MouseButtonPress && watched == FileNameLabel) {
        FileNameLabelClick();
        return true;
    }
    // The material and comment labels open the job's layout template record.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == MaterialLabel || watched == MaterialCommentLabel || watched == MaterialComment2Label)) {
        ui::showLayoutTemplateRecord(this);
        repaintSurface();
        return true;
    }
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    // DataLabels counts from 0 and the handler names from 1, so index 2 belongs to
    // DataLabel3DblClick. The line and column labels share the layout wizard.
    const std::pair<QObject*, void (TForm1::*)()> handlers[] = {
        {PlateSizeLabel, &TForm1::PlateSizeLabelDblClick}, {DataLabels[0], &TForm1::DataLabel1DblClick},
        {DataLabels[2], &TForm1::DataLabel3DblClick},      {DataLabels[4], &TForm1::DataLabel5DblClick},
        {LinesLabel, &TForm1::LayoutWizTBXItemClick},      {ColLabel, &TForm1::LayoutWizTBXItemClick},
    };
    for (const auto& [label, handler] : handlers)
        if (watched == label) {
            (this->*handler)();
            return true;
        }
    return false;
}

void TForm1::FileNameLabelClick() {
    // Without a job the name is empty, no extension matches and the click does nothing. Extensions
    // match only in all lower or all upper case, so a name ending in ".Bxf" has no effect either.
    const QString name = CurrentJob ? CurrentJob->FileName : QString();
    auto endsWith = [&name](const char* ext) { return name.endsWith(QLatin1String(ext)); };
    if (endsWith(".bxf") || endsWith(".BXF"))
        SaveAsJobClick();
    else if (endsWith(".blf") || endsWith(".BLF"))
        SaveAsLayoutClick();
    else if (endsWith(".txt") || endsWith(".TXT"))
        SaveAsTextClick();
}

void TForm1::LayoutWizTBXItemClick() {
    if (settings::requireRight(settings::UserRight::LayoutWizard)) {
        if (!LayoAs) LayoAs = new TLayoAs(this);
        // The dialog is kept between calls, so the button's caption is set at each opening and
        // follows a change of language.
        LayoAs->CancelButton->setText(GetLanguageText(kTextCancel));
        LayoAs->Execute(!CurrentJob->LayoutWizardJob);
    }
    // The plate information is refreshed even when the right was refused and no dialog was shown.
    UpdatePlateInfo();
}

void TForm1::PlateSizeLabelDblClick() {
    ui::PlateSettingsMenuItemClick();
}

namespace {

constexpr uint32_t kTextFontField = 164;
constexpr uint32_t kTextHeightField = 160;
constexpr uint32_t kTextBaseLineField = 163;

// The panel is switched first, and its button is checked afterwards to match. Callers take the
// button from ObjektSettings before this method can test it, so they must test the roll-up for
// null themselves.
void showRollUpPanel(int panel, QToolButton* button) {
    if (!ObjektSettings) return;
    ObjektSettings->ShowPanel(panel);
    button->setChecked(true);
}

} // namespace

void TForm1::DataLabel1DblClick() {
    if (!CurrentSelection || CurrentSelection->SelectedObjectCount() < 1) return;
    // What the first field shows depends on the selection, so its caption is compared with the
    // current language's font caption. On a match the roll-up's text panel opens, otherwise the
    // object properties. Caption and comparison must use the same text id and language, or the
    // match fails.
    if (FieldLabels[0]->text() != GetLanguageText(kTextFontField))
        ui::ObjPropertiesTBXItemClick();
    else if (ObjektSettings)
        showRollUpPanel(4, ObjektSettings->TextButton);
}

void TForm1::DataLabel3DblClick() {
    // Acts only while the third field is captioned as the height; for other contents the double
    // click does nothing, unlike the first field, which falls back to the properties.
    if (CurrentSelection && CurrentSelection->SelectedObjectCount() >= 1 && ObjektSettings &&
        FieldLabels[2]->text() == GetLanguageText(kTextHeightField))
        showRollUpPanel(4, ObjektSettings->TextButton);
}

void TForm1::DataLabel5DblClick() {
    // The same caption test for the fifth field, but it leads to panel 1 and the position and size
    // button instead of the text panel.
    if (CurrentSelection && CurrentSelection->SelectedObjectCount() >= 1 && ObjektSettings &&
        FieldLabels[4]->text() == GetLanguageText(kTextBaseLineField))
        showRollUpPanel(1, ObjektSettings->PosSizeButton);
}
