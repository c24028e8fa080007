/*
 * Runs a frameless tool window that shows the properties of the selection and writes edited values
 * back to it. RefreshRollUp clears PanelsCurrent, after which UpdateFromSelection fills the fields
 * of all panels once and sets the flag again. While the user types, paired fields are kept in
 * step; the apply buttons read all filled fields first, then change the objects and refill. One
 * panel shows at a time, with the optional reference panel and the apply buttons stacked below it,
 * and the window's height follows from the bottom of that stack. A timer driven through AutoRollUp
 * collapses the window to its caption strip.
 */
#include "ui/rollup/ObjektSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/NumericChecks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "platform/StandardIcons.h"
#include "render/EngineState.h"
#include "render/letters/EngravingFontServices.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/surface/AusrichtungDialog.h"
#include "ui/common/Globals.h"
#include "ui/common/LineEditField.h"
#include "ui/rollup/RollUpApply.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/rollup/ZintModuleSettings.h"

// The program's one roll-up, null while there is none. The constructor does not set it; the
// destructor clears it only when it points at the window being destroyed.
TObjektSettings* ObjektSettings = nullptr;
// Keeps the state of the proportional box while a panel other than the scale panel is shown.
// ScaleButtonClick puts it back.
bool RememberedProportional = false;
// True while proportionalChange writes the partner field, so that nothing set off by this write
// starts the calculation back in the other direction.
bool ProportionalGuard = false;
// Handed to findFontEntry by SetFontList. The barcode branch of UpdateFromSelection passes a
// throwaway variable instead and so leaves this one alone.
int32_t LastFontIndex = 0;
// Set while the font list is dropped down; highlights arriving at other times are ignored.
bool FontPreviewActive = false;
// The list entry previewed last, so that a repeated highlight does not load the picture again; -1
// means none yet.
int32_t FontPreviewIndex = -1;

namespace ui {

namespace {

// Design sizes in pixels.
constexpr int kWindowWidth = 190;
constexpr int kCaptionHeight = 18;
constexpr int kTitleHeight = 20;
constexpr int kPanelButtonTop = 22;
constexpr int kRefPanelHeight = 65;
constexpr int kAddSetHeight = 49;
constexpr int kPreviewWidth = 145;
constexpr int kPreviewHeight = 41;
constexpr int kPreviewOffset = 178;

// Panel tops and heights, numbered as the panels.
constexpr std::array<int, 5> kPanelTop{0, 45, 48, 48, 45};
// Index 0 is unused because panels count from 1. The apply buttons follow directly below the
// panel: panel 4 ends at 45 + 220 = 265, the client area at 265 + 49 = 314 and the window at 314 +
// 18 = 332.
constexpr std::array<int, 5> kPanelHeight{0, 132, 129, 105, 220};

// Created on first use and never left null, so fontToolbarLink can return a reference without a
// test.
std::unique_ptr<FontToolbarLink>& installedLink() {
    static std::unique_ptr<FontToolbarLink> link = std::make_unique<FontToolbarLink>();
    return link;
}

// Sorts its own copy. Positions in the font box therefore need not match those in the source list,
// which is why fonts are looked up among the box's own texts.
QStringList sortedNames(QStringList names) {
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// Lets AutoRollUp work with a QTimer. The timer repeats until it is stopped, and each timeout ends
// in DynamicTimerTimer.
class QtRollUpTimer : public RollUpTimer {
  public:
    explicit QtRollUpTimer(TObjektSettings* owner) : timer_(owner) {
        QObject::connect(&timer_, &QTimer::timeout, owner, &TObjektSettings::DynamicTimerTimer);
    }
    // Starting a running QTimer begins its interval anew, so each move over the caption strip puts
    // the roll-up off by the full delay.
    void start(int32_t ms) override { timer_.start(ms); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

// The pictures of the four panel buttons.
QIcon panelIcon(int panel) {
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    switch (panel) {
    case 1: // a box with its reference point
        p.drawRect(QRectF(2.5, 4.5, 11, 8));
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(2.5, 4.5), 1.6, 1.6);
        break;
    case 2: // a small box in a larger one
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::black);
        p.drawRect(QRectF(1.5, 8.5, 6, 6));
        break;
    case 3: // an angle with its arc
        p.drawLine(QPointF(2, 14), QPointF(14, 14));
        p.drawLine(QPointF(2, 14), QPointF(12, 3));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // rectangle is centred on (2, 14), where the two lines meet, so 48 degrees reach from the
        // flat line to the slanted one.
        p.drawArc(QRectF(-4, 8, 12, 12), 0, 48 * 16);
        break;
    default: { // a letter
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(14);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
    }
    }
    return QIcon(pixmap);
}

// The reference-point picture: a box with its nine points.
QPixmap refPointPicture() {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(6, 6, 28, 28);
    p.setBrush(Qt::black);
    // The steps of 14 put the points at 6, 20 and 34, which are the corners, edge middles and
    // centre of the 28-pixel box.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawEllipse(QPoint(6 + c * 14, 6 + r * 14), 2, 2);
    return pixmap;
}

QToolButton* styleButton(QWidget* parent, const QString& text, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(checkable);
    b->setFixedSize(19, 20);
    return b;
}

} // namespace

// Null puts the default link back. A reference obtained earlier from fontToolbarLink dies with the
// replaced link, so it should be fetched anew after this call.
void setFontToolbarLink(std::unique_ptr<FontToolbarLink> link) {
    installedLink() = link ? std::move(link) : std::make_unique<FontToolbarLink>();
}

FontToolbarLink& fontToolbarLink() {
    return *installedLink();
}

// The caption strip of our own: the window's title with the roll button.
class CaptionStrip : public QWidget {
  public:
    // Without mouse tracking, moves would arrive only with a button held, and hovering over the
    // strip could not open the window.
    explicit CaptionStrip(TObjektSettings* owner) : QWidget(owner), owner_(owner) { setMouseTracking(true); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool active = window()->isActiveWindow();
        p.fillRect(rect(),
                   palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
        p.setPen(palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        // The title ends 4 pixels before the roll button. FormCreate makes the strip before the
        // button, hence the test for null.
        const int textRight = owner_->CaptionButton ? owner_->CaptionButton->left - 4 : width();
        p.drawText(QRect(4, 0, textRight - 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   owner_->windowTitle());
        if (owner_->CaptionButton) owner_->CaptionButton->DrawButton(p, owner_->CaptionButton->pressed);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_->captionMouseDown(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { owner_->captionMouseMove(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_->captionMouseUp(e->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // A double-click on the roll button is swallowed: the second press does not arm the
        // button, so the release after it does not toggle the window again. Elsewhere QWidget
        // turns the double-click into a normal press.
        if (!owner_->captionDoubleClick(e->position().toPoint())) QWidget::mouseDoubleClickEvent(e);
    }

  private:
    TObjektSettings* owner_;
};

// The font list; dropping it down and closing it show and hide the preview.
class FontListBox : public QComboBox {
  public:
    FontListBox(TObjektSettings* owner, QWidget* parent) : QComboBox(parent), owner_(owner) {}
    void showPopup() override {
        // The preview is armed before the list opens, because FontComboBoxHighlight ignores
        // highlights until then and opening may already send one.
        owner_->FontComboBoxDropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        owner_->HideFontPreview();
    }

  protected:
    void focusOutEvent(QFocusEvent* e) override {
        QComboBox::focusOutEvent(e);
        // Opening the list can itself take the focus from the box. The preview goes only when the
        // focus is lost with the list closed.
        if (!view()->isVisible()) owner_->HideFontPreview();
    }

  private:
    TObjektSettings* owner_;
};

// The white box under the dropped-down font list showing a font's look.
class FontPreviewBox : public QWidget {
  public:
    explicit FontPreviewBox(QWidget* parent) : QWidget(parent) {
        setFixedSize(kPreviewWidth, kPreviewHeight);
    }
    // An engraving font shows its preview picture, a TrueType font a sample
    // text; an empty name, a missing picture or a non-font shows an empty box.
    void showFont(const QString& name, bool trueType, bool isFont) {
        // An empty name_ is the one sign for an empty box; the placeholder of a font folder
        // without fonts ends up here as well.
        name_ = isFont ? name : QString();
        trueType_ = trueType;
        picture_ = QImage();
        if (!name_.isEmpty() && !trueType_) {
            const QString folder = render::engravingFontFolder();
            // Only the last extension is replaced: "A.B.C" looks for "A.B.PRV".
            const QString file = QFileInfo(name_).completeBaseName() + QStringLiteral(".PRV");
            const QDir dir(folder);
            QString path = dir.filePath(file);
            // The picture's file name may differ from the font's in upper and lower case, which
            // matters on case-sensitive file systems. A match in the folder replaces the path
            // built above.
            for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
                if (entry.compare(file, Qt::CaseInsensitive) == 0) path = dir.filePath(entry);
            // An empty folder name makes QDir stand for the working directory, and no picture must
            // come from there.
            if (!folder.isEmpty()) picture_.load(path); // a failed load leaves the box empty
        }
        update();
    }
    const QString& fontName() const { return name_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (name_.isEmpty()) return;
        if (trueType_) {
            QFont f(platform::resolvedFontFamily(name_));
            f.setPixelSize(22);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(QPoint(2, 8 + QFontMetrics(f).ascent()), QStringLiteral("AaBb12"));
            return;
        }
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // The picture is drawn unscaled from its top left corner. The box is 145 pixels wide, so
        // the last 12 of 157 columns are cut off.
        if (!picture_.isNull()) p.drawImage(QPoint(0, 0), picture_, QRect(0, 0, 157, 37));
    }

  private:
    QString name_;
    bool trueType_ = false;
    QImage picture_;
};

// The order counts. Unless the flag is cleared first, UpdateFromSelection returns at once.
// ShowToolPanel comes last because UpdateFromSelection enables the controls, and ShowToolPanel may
// have to disable them again for a tool without a title.
void RefreshRollUp() {
    if (!ObjektSettings) return;
    ObjektSettings->PanelsCurrent = false;
    ObjektSettings->UpdateFromSelection();
    ObjektSettings->ShowToolPanel();
}

void RollUpToolCommand(uint8_t tool) {
    if (!ObjektSettings) return;
    // The sign decides: positive enables, negative disables, and 0 leaves the controls as they
    // are.
    const int enabling = toolCommandEnabling(tool);
    if (enabling > 0)
        ObjektSettings->EnableAllControls();
    else if (enabling < 0)
        ObjektSettings->DisableAllControls();
}

} // namespace ui

using ui::kAddSetHeight;
using ui::kPanelHeight;
using ui::kPanelTop;

TObjektSettings::TObjektSettings(QWidget* mainWindow, std::unique_ptr<ui::RollUpTimer> timer)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pointerPosition([] { return QCursor::pos(); }), timer_(std::move(timer)) {
    setObjectName(QStringLiteral("ObjektSettings"));
    // Shown again beside the main window (after a dialog, a preview), it leaves the keys where they are.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Whichever roll-up is the program's one lends its list to the other windows.
    ui::setRollUpFontSource([]() -> const QStringList* {
        // Reads the global at each call instead of capturing this window, so callers get null once
        // ObjektSettings has been cleared, not the list of a destroyed window.
        return ::ObjektSettings ? &::ObjektSettings->EngravingFontList : nullptr;
    });
    // The timer has to exist before autoRollUp_, which keeps a reference to it, and before
    // FormCreate, which starts it.
    if (!timer_) timer_ = std::make_unique<ui::QtRollUpTimer>(this);
    autoRollUp_ = std::make_unique<ui::AutoRollUp>(*timer_);
    FormCreate(mainWindow);
}

TObjektSettings::~TObjektSettings() {
    if (ObjektSettings == this) ObjektSettings = nullptr;
}

int TObjektSettings::captionHeight() const {
    return ui::kCaptionHeight;
}

// The steps depend on each other. buildPanels puts its widgets into client_, ShowPanel sets the
// glyph of CaptionButton through setClientHeight, and ApplyLanguageTexts needs both the widgets
// and the result of LoadEngraveFontList.
void TObjektSettings::FormCreate(QWidget* mainWindow) {
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setWindowTitle(QStringLiteral("Objekteigenschaften"));
    strip_ = new ui::CaptionStrip(this);
    strip_->setGeometry(0, 0, ui::kWindowWidth, ui::kCaptionHeight);
    client_ = new QWidget(this);
    client_->move(0, ui::kCaptionHeight);
    buildPanels();

    // The roll button sits at the strip's right end.
    CaptionButton = std::make_unique<TNCButton>(ui::kCaptionHeight - 2);
    CaptionButton->SetLeft(ui::kWindowWidth - 4 - CaptionButton->side());
    CaptionButton->glyph = ui::rollGlyph(true);

    // Without program options the window starts from 40, 90. rollUpStartPosition then settles the
    // place from this point, the screen size and the main window's frame.
    const int32_t x = ProgramOptions ? ProgramOptions->ObjPropWinX : 40;
    const int32_t y = ProgramOptions ? ProgramOptions->ObjPropWinY : 90;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
    const QRect main = mainWindow ? mainWindow->frameGeometry() : QRect();
    move(ui::rollUpStartPosition(QPoint(x, y), screenSize, main, ui::kWindowWidth));

    LoadEngraveFontList();
    RefPanelShown = false;
    CurrentPanel = 1;
    FontPreviewActive = false;
    FontPreviewIndex = -1;
    // CurrentPanel is already 1, so nothing is hidden here; the panels were all built hidden and
    // this one opens.
    ShowPanel(1);
    // Ticking starts right away, so with the automatic option on the window can roll up without
    // the pointer ever having touched the strip. With the option off a tick changes nothing.
    timer_->start(700);
    ApplyLanguageTexts();
    connectEditing();
}

void TObjektSettings::buildPanels() {
    const int w = ui::kWindowWidth;
    Panel2 = new QWidget(client_);
    Panel2->setGeometry(0, 0, w, ui::kTitleHeight);
    ObjektLabel = new QLabel(Panel2);
    ObjektLabel->setAlignment(Qt::AlignCenter);
    ObjektLabel->setGeometry(0, 0, w, ui::kTitleHeight);

    auto* panelButtons = new QButtonGroup(this);
    panelButtons->setExclusive(true);
    auto panelButton = [&](int n, void (TObjektSettings::*handler)()) {
        auto* b = new QToolButton(client_);
        b->setIcon(ui::panelIcon(n));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setGeometry(23 * (n - 1), ui::kPanelButtonTop, 23, 22);
        // This mark keeps the four buttons out of EnableAllControls and DisableAllControls, so the
        // panels can be switched even while editing is disabled.
        b->setProperty("panelButton", true);
        panelButtons->addButton(b);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    PosSizeButton = panelButton(1, &TObjektSettings::PosSizeButtonClick);
    ScaleButton = panelButton(2, &TObjektSettings::ScaleButtonClick);
    WinkelButton = panelButton(3, &TObjektSettings::WinkelButtonClick);
    TextButton = panelButton(4, &TObjektSettings::TextButtonClick);

    // An id of 0 keeps the label out of captions_, so a change of language leaves its text alone.
    // The buddy may be missing for labels without a field.
    auto label = [&](QWidget* parent, uint32_t id, const QString& text, QWidget* buddy = nullptr) {
        auto* l = new QLabel(text, parent);
        if (buddy) l->setBuddy(buddy); // the "&" letter focuses the field
        if (id) captions_.emplace_back(l, id);
        return l;
    };
    auto edit = [](QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setFixedWidth(62);
        return e;
    };
    auto panel = [&](int n) {
        auto* p = new QWidget(client_);
        auto* grid = new QGridLayout(p);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setHorizontalSpacing(3);
        grid->setVerticalSpacing(2);
        p->setGeometry(0, kPanelTop[size_t(n)], w, kPanelHeight[size_t(n)]);
        p->hide();
        // Panels start hidden and disabled; ShowPanel turns on the one it shows and turns off the
        // one it replaces.
        p->setEnabled(false);
        return std::make_pair(p, grid);
    };
    // The three "+" buttons share one handler, which works on CurrentPanel and does not ask which
    // button was pressed.
    auto extendButton = [&](QWidget* parent) {
        auto* b = new QPushButton(QStringLiteral("+"), parent);
        b->setFixedSize(20, 20);
        connect(b, &QPushButton::clicked, this, &TObjektSettings::ExtendButton1Click);
        return b;
    };

    // Position and size.
    {
        auto [p, g] = panel(1);
        PosSizePanel = p;
        BreiteEdit = edit(p);
        HoeheEdit = edit(p);
        PosXEdit = edit(p);
        PosYEdit = edit(p);
        g->addWidget(label(p, 7004, QStringLiteral("&Breite:"), BreiteEdit), 0, 0);
        g->addWidget(BreiteEdit, 0, 1);
        g->addWidget(label(p, 7005, QStringLiteral("&Höhe:"), HoeheEdit), 1, 0);
        g->addWidget(HoeheEdit, 1, 1);
        g->addWidget(label(p, 7002, QStringLiteral("&X:"), PosXEdit), 2, 0);
        g->addWidget(PosXEdit, 2, 1);
        g->addWidget(label(p, 7003, QStringLiteral("&Y:"), PosYEdit), 3, 0);
        g->addWidget(PosYEdit, 3, 1);
        RelativeCheckBox = new QCheckBox(QStringLiteral("Relative Verschiebung"), p);
        captions_.emplace_back(RelativeCheckBox, 7018);
        g->addWidget(RelativeCheckBox, 4, 0, 1, 3);
        ExtendButton1 = extendButton(p);
        g->addWidget(ExtendButton1, 5, 2, Qt::AlignRight);
    }
    // Scale.
    {
        auto [p, g] = panel(2);
        ScalePanel = p;
        // These two repeat the width and height of the position panel. readFieldValues reads only
        // BreiteEdit and HoeheEdit, so a length typed here takes effect only because the edit
        // handlers copy it there.
        CBreiteEdit = edit(p);
        CHoeheEdit = edit(p);
        BreiteProzentEdit = edit(p);
        HoeheProzentEdit = edit(p);
        ScaleWidthUnitLabel = label(p, 7021, QStringLiteral("mm"));
        ScaleHeightUnitLabel = label(p, 7023, QStringLiteral("mm"));
        g->addWidget(label(p, 7019, QStringLiteral("&Breite:"), CBreiteEdit), 0, 0, 1, 2);
        g->addWidget(CBreiteEdit, 1, 0);
        g->addWidget(ScaleWidthUnitLabel, 1, 1);
        g->addWidget(BreiteProzentEdit, 2, 0);
        g->addWidget(label(p, 7022, QStringLiteral("%")), 2, 1);
        g->addWidget(label(p, 7020, QStringLiteral("Höh&e:"), CHoeheEdit), 3, 0, 1, 2);
        g->addWidget(CHoeheEdit, 4, 0);
        g->addWidget(ScaleHeightUnitLabel, 4, 1);
        g->addWidget(HoeheProzentEdit, 5, 0);
        g->addWidget(label(p, 7024, QStringLiteral("%")), 5, 1);
        ProportionalCheck = new QCheckBox(QStringLiteral("&Proportional"), p);
        captions_.emplace_back(ProportionalCheck, 7025);
        g->addWidget(ProportionalCheck, 6, 0, 1, 2);
        ExtendButton3 = extendButton(p);
        g->addWidget(ExtendButton3, 6, 2, Qt::AlignRight);
    }
    // Angles and corner radius.
    {
        auto [p, g] = panel(3);
        AnglePanel = p;
        NeigeWinkelEdit = edit(p);
        DrehwinkelEdit = edit(p);
        CornerRadEdit = edit(p);
        g->addWidget(label(p, 7011, QStringLiteral("&Neigung:"), NeigeWinkelEdit), 0, 0);
        g->addWidget(NeigeWinkelEdit, 0, 1);
        g->addWidget(label(p, 7013, QStringLiteral("°")), 0, 2);
        g->addWidget(label(p, 7012, QStringLiteral("&Drehung:"), DrehwinkelEdit), 1, 0);
        g->addWidget(DrehwinkelEdit, 1, 1);
        g->addWidget(label(p, 7014, QStringLiteral("°")), 1, 2);
        g->addWidget(label(p, 7028, QStringLiteral("Eckenradius")), 2, 0);
        g->addWidget(CornerRadEdit, 2, 1);
        g->addWidget(label(p, 0, QStringLiteral("mm")), 2, 2);
        ExtendButton2 = extendButton(p);
        g->addWidget(ExtendButton2, 3, 2, Qt::AlignRight);
    }
    // Text.
    {
        auto [p, g] = panel(4);
        TextPanel = p;
        FontTypeComboBox = new QComboBox(p);
        FontTypeComboBox->addItems({QStringLiteral("Gravierschrift"), QStringLiteral("TrueType"),
                                    QStringLiteral("Datamatrix/Barcode")});
        // activated reports a user's choice only. SetFontList can therefore set the index from
        // code without the font box being refilled behind its back.
        connect(FontTypeComboBox, &QComboBox::activated, this, [this] { FontTypeComboBoxChange(); });
        g->addWidget(FontTypeComboBox, 0, 0, 1, 3);
        FontComboBox = new ui::FontListBox(this, p);
        FontComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        FontComboBox->setMinimumContentsLength(8);
        connect(FontComboBox, &QComboBox::highlighted, this, &TObjektSettings::FontComboBoxHighlight);
        connect(FontComboBox, &QComboBox::activated, this, [this] { HideFontPreview(); });
        SpeedButton1 = new QToolButton(p);
        SpeedButton1->setText(QStringLiteral("..."));
        SpeedButton1->hide();
        auto* fontRow = new QHBoxLayout;
        fontRow->setSpacing(2);
        fontRow->addWidget(FontComboBox, 1);
        fontRow->addWidget(SpeedButton1);
        g->addLayout(fontRow, 1, 0, 1, 3);
        FontHeightEdit = edit(p);
        g->addWidget(label(p, 7006, QStringLiteral("Höh&e:"), FontHeightEdit), 2, 0);
        g->addWidget(FontHeightEdit, 2, 1, 1, 2);

        auto* styles = new QHBoxLayout;
        styles->setSpacing(1);
        QFont bold = font();
        bold.setBold(true);
        QFont italic = font();
        italic.setItalic(true);
        QFont underline = font();
        underline.setUnderline(true);
        BoldButton = ui::styleButton(p, QStringLiteral("F"), true);
        BoldButton->setFont(bold);
        UnderlineButton = ui::styleButton(p, QStringLiteral("U"), true);
        UnderlineButton->setFont(underline);
        ItalicButton = ui::styleButton(p, QStringLiteral("K"), true);
        ItalicButton->setFont(italic);
        // The style letters are the language's initials of bold, underline and italic.
        captions_.emplace_back(BoldButton, 51316);
        captions_.emplace_back(UnderlineButton, 51318);
        captions_.emplace_back(ItalicButton, 51317);
        UpperButton = ui::styleButton(p, QStringLiteral("x²"), true);
        LowerButton = ui::styleButton(p, QStringLiteral("x₂"), true);
        // At most one of the two is down; both may be up.
        connect(UpperButton, &QToolButton::toggled, this, [this](bool on) {
            // Unchecking the other button fires its toggled signal with false, which its handler
            // ignores, so the two do not chase each other.
            if (on) LowerButton->setChecked(false);
        });
        connect(LowerButton, &QToolButton::toggled, this, [this](bool on) {
            if (on) UpperButton->setChecked(false);
        });
        EditButton = ui::styleButton(p, QStringLiteral("..."), false);
        EditButton->setIcon(platform::standardIcon(*this, QStyle::SP_FileDialogDetailedView));
        RahmenButton = ui::styleButton(p, QStringLiteral("[ ]"), false);
        for (QToolButton* b :
             {BoldButton, UnderlineButton, ItalicButton, UpperButton, LowerButton, EditButton, RahmenButton})
            styles->addWidget(b);
        styles->addStretch();
        g->addLayout(styles, 3, 0, 1, 3);

        fillLinesLabel_ = label(p, 7007, QStringLiteral("&Füll-Linien:"));
        AnzLinienEdit = edit(p);
        // Although hidden, the field still takes part: UpdateFromSelection fills it and
        // readFieldValues reads it, so its value travels along with each apply.
        fillLinesLabel_->hide();
        fillLinesLabel_->setEnabled(false);
        AnzLinienEdit->hide();
        AnzLinienEdit->setEnabled(false);
        ZeilenAbstandEdit = edit(p);
        ZeichenAbstandEdit = edit(p);
        IdealWidthEdit = edit(p);
        g->addWidget(label(p, 7008, QStringLiteral("&Zeilenabstand (%):"), ZeilenAbstandEdit), 4, 0, 1, 2);
        g->addWidget(ZeilenAbstandEdit, 5, 0);
        g->addWidget(label(p, 7026, QStringLiteral("Zeichen&abstand (%):"), ZeichenAbstandEdit), 6, 0, 1, 2);
        g->addWidget(ZeichenAbstandEdit, 7, 0);
        g->addWidget(label(p, 7027, QStringLiteral("Ideale Breite [%] :")), 8, 0, 1, 2);
        g->addWidget(IdealWidthEdit, 9, 0);
        // The empty row 10 takes up the spare height and keeps the rows above together at the top.
        g->setRowStretch(10, 1);
    }
    // Reference point.
    {
        RefPointPanel = new QWidget(client_);
        RefPointPanel->setGeometry(0, 0, w, ui::kRefPanelHeight);
        auto* refButtons = new QButtonGroup(this);
        refButtons->setExclusive(true);
        for (int i = 0; i < 9; ++i) {
            auto* r = new QRadioButton(RefPointPanel);
            // The points run row by row from 1 to 9: i = 4 is point 5, in column 1 and row 1, at x
            // = 40 and y = 24.
            r->setGeometry(20 + (i % 3) * 20, 4 + (i / 3) * 20, 18, 18);
            r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
            refButtons->addButton(r, i + 1);
            RadioButtons[size_t(i)] = r;
            // clicked is used because ShowRefPoint checks radio buttons itself; with toggled it
            // would call itself again through setRefRadio.
            connect(r, &QRadioButton::clicked, this, [this, i] { ShowRefPoint(i + 1); });
        }
        auto* picture = new QLabel(RefPointPanel);
        picture->setPixmap(ui::refPointPicture());
        picture->setGeometry(110, 12, 40, 40);
        RefPointPanel->hide();
        RefPointPanel->setEnabled(false);
    }
    // The apply buttons.
    {
        AddSetPanel = new QWidget(client_);
        AddSetPanel->setGeometry(0, 0, w, kAddSetHeight);
        CopyButton = new QPushButton(QStringLiteral("Dem Du&plikat zuweisen..."), AddSetPanel);
        CopyButton->setGeometry(5, 2, w - 10, 22);
        GenerateButton = new QPushButton(QStringLiteral("Zu&weisen ..."), AddSetPanel);
        GenerateButton->setGeometry(5, 25, w - 10, 22);
        captions_.emplace_back(CopyButton, 7017);
        captions_.emplace_back(GenerateButton, 7016);
    }
    // A child of client_ instead of the text panel, so it is not cut off at that panel's edge.
    preview_ = new ui::FontPreviewBox(client_);
    FontPreviewPanel = preview_;
    FontPreviewPanel->hide();
}

void TObjektSettings::ApplyLanguageTexts() {
    language::FormTextTable table{language::caption(7001, this)};
    for (const auto& [widget, id] : captions_) {
        // captions_ mixes labels and buttons, and each kind has its own overload of
        // language::text. A widget of another type would be passed over silently.
        if (auto* l = qobject_cast<QLabel*>(widget))
            table.push_back(language::text(id, l));
        else if (auto* b = qobject_cast<QAbstractButton*>(widget))
            table.push_back(language::text(id, b));
    }
    table.push_back(language::hint(7010, RahmenButton));
    // The texts must stay in the order engraving, TrueType, barcode, because the index in this box
    // is used as the font kind.
    table += language::rebuild(FontTypeComboBox, language::idRange(7029, 7031));
    language::applyFormTexts(table);
    // The stand-in of an empty font folder is a text of the language too.
    if (!engravingFontsFound_) {
        // The list and the box's entry change together. chosenFontName recognises the placeholder
        // by comparing texts, so an entry in the old language would pass for a font name.
        const QString before = EngravingFontList.value(0);
        EngravingFontList = QStringList{ui::noFontsPlaceholder()};
        for (int i = 0; i < FontComboBox->count(); ++i)
            if (FontComboBox->itemText(i) == before) FontComboBox->setItemText(i, EngravingFontList.first());
    }
    // The job's unit name stands in the scale panel (set again by every showing).
    if (CurrentJob) {
        ScaleWidthUnitLabel->setText(CurrentJob->UnitName);
        ScaleHeightUnitLabel->setText(CurrentJob->UnitName);
    }
    showTitle();
    // The caption strip was painted with the old texts: its roll button shows raised again.
    paintCaptionButton(false);
}

void TObjektSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow switches to the text panel and may refill the fields. It is left out when the
    // window system shows the window again or when the window returns after being set aside, so
    // the panel and typed values survive.
    if (!event->spontaneous() && !showingAgain_) FormShow();
}

void TObjektSettings::closeEvent(QCloseEvent* event) {
    // Nothing in the program closes it: a close comes from the window manager (Alt+F4).
    if (closedByWindowManager) {
        // The event is refused first, so the window stays open unless the handler hides it. With
        // no handler set, the close goes through as usual.
        event->ignore();
        closedByWindowManager();
        return;
    }
    QWidget::closeEvent(event);
}

// show and hide also pass through here. A call from outside cancels the memory of hideAside, so
// showAgain cannot bring back a window that was deliberately hidden in the meantime;
// changingAside_ exempts the window's own calls.
void TObjektSettings::setVisible(bool visible) {
    if (!changingAside_) hiddenAside_ = false;
    QWidget::setVisible(visible);
}

void TObjektSettings::hideAside() {
    // A window that is already hidden is not marked, so showAgain will not open it.
    if (!isVisible()) return;
    changingAside_ = true;
    hide();
    changingAside_ = false;
    hiddenAside_ = true;
}

void TObjektSettings::showAgain() {
    if (!hiddenAside_) return;
    hiddenAside_ = false;
    // A modal window open now would lie below it: it comes back as that window goes.
    if (QApplication::activeModalWidget()) {
        // Leaves the showing to event, which acts on this flag when WindowUnblocked arrives.
        hiddenForModal_ = true;
        return;
    }
    changingAside_ = true;
    // Keeps showEvent from calling FormShow, which would change the panel.
    showingAgain_ = true;
    show();
    showingAgain_ = false;
    changingAside_ = false;
}

bool TObjektSettings::event(QEvent* event) {
    // A modal dialog blocks this window, which stays on top and could cover the dialog. Only a
    // window visible at that moment is marked here for its return.
    if (event->type() == QEvent::WindowBlocked && isVisible()) {
        hiddenForModal_ = true;
        hide();
    } else if (event->type() == QEvent::WindowUnblocked && hiddenForModal_) {
        // Back as it was: the same panel and values.
        hiddenForModal_ = false;
        showingAgain_ = true;
        show();
        showingAgain_ = false;
    }
    return QWidget::event(event);
}

void TObjektSettings::FormShow() {
    if (CurrentJob) {
        ScaleWidthUnitLabel->setText(CurrentJob->UnitName);
        ScaleHeightUnitLabel->setText(CurrentJob->UnitName);
    }
    TextButton->setChecked(true);
    TextButtonClick();
    const bool trueType = ProgramOptions && ProgramOptions->UseTT;
    // The program's default font is entered first. UpdateFromSelection can replace it with the
    // selection's font, but does nothing while PanelsCurrent is still true.
    SetFontList(trueType ? ui::FontKindTrueType : ui::FontKindEngraving,
                ProgramOptions ? ProgramOptions->Font : QString());
    ShowPanel(4);
    UpdateFromSelection();
}

void TObjektSettings::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A frameless window has no border of its own. drawRect reaches one pixel beyond the given
    // size, so right and bottom are drawn in by 1 to stay visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TObjektSettings::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The strip shows whether the window is active, as a caption bar does.
    if (event->type() == QEvent::ActivationChange) strip_->update();
}

// --- Height ---

void TObjektSettings::setClientHeight(int height) {
    // The window's height is changed only here. Height 0 means rolled up and leaves just the
    // 18-pixel strip; the roll glyph follows from the same number, so the two cannot disagree.
    clientHeight_ = height;
    client_->resize(ui::kWindowWidth, std::max(height, 0));
    FullHeight = ui::kCaptionHeight + clientHeight_;
    setFixedSize(ui::kWindowWidth, FullHeight);
    CaptionButton->glyph = ui::rollGlyph(clientHeight_ != 0);
    strip_->update();
}

void TObjektSettings::fitToAddSetPanel() {
    // QRect::bottom is the last row inside the rectangle, hence the + 1. AddSetPanel is the lowest
    // panel, so it has to be moved to its place before this call.
    setClientHeight(AddSetPanel->geometry().bottom() + 1);
}

void TObjektSettings::RollUp() {
    setClientHeight(0);
    paintCaptionButton(false);
}

// Rolling up resizes client_ without moving the panels, so the former height can be taken from
// AddSetPanel again.
void TObjektSettings::RollDown() {
    fitToAddSetPanel();
}

void TObjektSettings::paintCaptionButton(bool down) {
    CaptionButton->pressed = down;
    strip_->update();
}

// --- Panels ---

namespace {
// Null for a number without a panel; callers test for it.
QWidget* panelByNumber(TObjektSettings& s, int n) {
    switch (n) {
    case 1:
        return s.PosSizePanel;
    case 2:
        return s.ScalePanel;
    case 3:
        return s.AnglePanel;
    case 4:
        return s.TextPanel;
    default:
        return nullptr;
    }
}
} // namespace

// The old panel goes first, then the apply buttons move under the new one and the height is fitted
// to them. A number outside 1 to 4 hides the current panel and shows none, with the height
// unchanged.
void TObjektSettings::ShowPanel(int n) {
    RefPanelShown = false;
    for (QPushButton* b : {ExtendButton1, ExtendButton2, ExtendButton3})
        b->setText(QStringLiteral("+"));
    // The panel shown already stays: hidden and shown again, it would be laid out anew.
    QWidget* const next = panelByNumber(*this, n);
    if (QWidget* previous = panelByNumber(*this, CurrentPanel); previous && previous != next) {
        previous->hide();
        previous->setEnabled(false);
        previous->move(0, previous->y());
    }
    if (QWidget* panel = next) {
        // The reference panel closes with the switch; a "+" opens it below the new panel.
        RefPointPanel->hide();
        RefPointPanel->setEnabled(false);
        // For the angle panel this is 48 + 105 = 153, which makes the client area 153 + 49 = 202
        // and the window 220 pixels high.
        AddSetPanel->move(0, panel->geometry().bottom() + 1);
        fitToAddSetPanel();
        panel->move(0, panel->y());
        panel->show();
        panel->setEnabled(true);
        const std::array<QToolButton*, 4> buttons{PosSizeButton, ScaleButton, WinkelButton, TextButton};
        // setChecked does not send clicked, so the button's handler, which calls ShowPanel itself,
        // does not run again.
        buttons[size_t(n - 1)]->setChecked(true);
    }
    CurrentPanel = n;
}

void TObjektSettings::proportionalMemory() {
    // Only a checked box is remembered. This also runs on switches between two other panels, when
    // the box is already cleared; storing that state would lose the user's choice. An unchecked
    // box is recorded by ProportionalCheckClick.
    if (ProportionalCheck->isChecked()) RememberedProportional = true;
    ProportionalCheck->setChecked(false);
}

void TObjektSettings::refillPositionFields() {
    if (!CurrentSelection) return;
    QString x, y;
    ui::selectionPositionFields(*CurrentSelection, ui::currentRollUpUnit(), x, y);
    PosXEdit->setText(x);
    PosYEdit->setText(y);
}

void TObjektSettings::PosSizeButtonClick() {
    ShowPanel(1);
    proportionalMemory();
}

void TObjektSettings::WinkelButtonClick() {
    ShowPanel(3);
    // In relative mode the position fields hold offsets, and applying reads them whichever panel
    // is shown. When the mode ends they must get real positions again, or a leftover 0 would be
    // applied as an absolute position.
    if (RelativeCheckBox->isChecked()) {
        RelativeCheckBox->setChecked(false);
        refillPositionFields();
    }
    proportionalMemory();
}

void TObjektSettings::TextButtonClick() {
    ShowPanel(4);
    if (RelativeCheckBox->isChecked()) {
        RelativeCheckBox->setChecked(false);
        refillPositionFields();
    }
    proportionalMemory();
}

void TObjektSettings::ScaleButtonClick() {
    // Restores the choice that proportionalMemory put away. Setting it from code sends no clicked
    // signal, so ProportionalCheckClick does not run.
    ProportionalCheck->setChecked(RememberedProportional);
    if (RelativeCheckBox->isChecked()) {
        RelativeCheckBox->setChecked(false);
        refillPositionFields();
    }
    ShowPanel(2);
}

void TObjektSettings::ExtendButton1Click() {
    // The text panel has no "+" button, so panel 4 counts as none here.
    QWidget* panel = CurrentPanel >= 1 && CurrentPanel <= 3 ? panelByNumber(*this, CurrentPanel) : nullptr;
    if (RefPanelShown) {
        if (panel) AddSetPanel->move(0, panel->geometry().bottom() + 1);
        fitToAddSetPanel();
        RefPanelShown = false;
        RefPointPanel->hide();
        RefPointPanel->setEnabled(false);
        for (QPushButton* b : {ExtendButton1, ExtendButton2, ExtendButton3})
            b->setText(QStringLiteral("+"));
        return;
    }
    if (panel) {
        // The reference panel slides in between. On the position panel it starts at 45 + 132 =
        // 177, the apply buttons follow at 177 + 65 = 242, and the client area ends at 291.
        RefPointPanel->move(0, panel->geometry().bottom() + 1);
        AddSetPanel->move(0, RefPointPanel->geometry().bottom() + 1);
    }
    fitToAddSetPanel();
    RefPanelShown = true;
    RefPointPanel->show();
    RefPointPanel->setEnabled(true);
    for (QPushButton* b : {ExtendButton1, ExtendButton2, ExtendButton3})
        b->setText(QStringLiteral("-"));
    // 0 stands for no common reference point; ShowRefPoint then clears all nine radio buttons if
    // objects are selected.
    uint8_t anchor = 0;
    if (!CurrentSelection || !CurrentSelection->GetCommonAnchor(anchor)) anchor = 0;
    ShowRefPoint(anchor);
}

// --- Caption strip and automatic roll-up ---

void TObjektSettings::captionMouseDown(QPoint p) {
    // A press only arms the button. The window rolls on release, so the user can still slide off
    // the button to call it off.
    if (CaptionButton->HitTest(p.x(), p.y())) {
        buttonDown_ = true;
        paintCaptionButton(true);
        return;
    }
    // Without a system title bar the window could not be dragged, so the strip hands the move to
    // the window system.
    if (QWindow* handle = windowHandle()) handle->startSystemMove();
}

void TObjektSettings::captionMouseMove(QPoint p) {
    const bool optionOn = ProgramOptions && ProgramOptions->UseDynamicRollup;
    const int32_t delay = ProgramOptions ? ProgramOptions->DynamicRollupDelay : 700;
    // pointerOverCaption stands first because it also restarts the delay, which is needed when the
    // window is already open.
    if (autoRollUp_->pointerOverCaption(optionOn, delay) && rolledUp()) RollDown();
    // Sliding off raises the button for good: coming back does not press it again, and
    // captionMouseUp then does nothing.
    if (buttonDown_ && CaptionButton->pressed && !CaptionButton->HitTest(p.x(), p.y()))
        paintCaptionButton(false);
}

void TObjektSettings::captionMouseUp(QPoint p) {
    // Rolls only if the press began on the button, the pointer did not leave it in between, and
    // the release is on it too.
    if (buttonDown_ && CaptionButton->pressed && CaptionButton->HitTest(p.x(), p.y())) {
        if (clientHeight_ != 0)
            setClientHeight(0);
        else
            RollDown();
    }
    buttonDown_ = false;
    paintCaptionButton(false);
}

bool TObjektSettings::captionDoubleClick(QPoint p) {
    return CaptionButton->HitTest(p.x(), p.y());
}

void TObjektSettings::DynamicTimerTimer() {
    const bool optionOn = ProgramOptions && ProgramOptions->UseDynamicRollup;
    // The pointer is asked for through pointerPosition, which can be replaced. Global coordinates
    // are compared with the frame, so the caption strip counts as inside.
    const bool inside = ui::AutoRollUp::pointerInside(pointerPosition(), frameGeometry());
    // focusWidget also names the child that would get the focus once the window is active, so
    // hasFocus must confirm that it has it now. Combo boxes count as edits.
    QWidget* focus = focusWidget();
    const bool editFocused =
        focus && focus->hasFocus() && (qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus));
    if (autoRollUp_->tick(optionOn, inside, editFocused)) RollUp();
}

// --- Enabling and the tool title ---

void TObjektSettings::EnableAllControls() {
    // Sets each control's own flag only. A control on a disabled panel stays unusable until
    // ShowPanel enables that panel. Labels, radio buttons and the four panel buttons are left
    // alone.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == AnzLinienEdit) continue; // hidden and disabled for good
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QCheckBox*>(w) ||
            (qobject_cast<QToolButton*>(w) && !w->property("panelButton").toBool()))
            w->setEnabled(true);
    }
}

void TObjektSettings::DisableAllControls() {
    // The same choice of controls as in EnableAllControls, and the two have to stay alike, or a
    // control disabled here would not come back.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QCheckBox*>(w) ||
            (qobject_cast<QToolButton*>(w) && !w->property("panelButton").toBool()))
            w->setEnabled(false);
    }
}

void TObjektSettings::ShowToolPanel() {
    showTitle();
    // With a selection the fields apply to its objects whatever the tool, so the controls stay as
    // they are.
    if (CurrentSelection && CurrentSelection->SelectedCount() != 0) return;
    if (ui::toolPanelTitleId(model::selectionServices().toolInUse()) == 0) {
        DisableAllControls();
        return;
    }
    // A tool with a title needs the fields for its new object, so a rolled-up window opens for it.
    if (rolledUp()) fitToAddSetPanel();
}

void TObjektSettings::showTitle() {
    // The title names what the fields now change, not the tool that made it.
    const bool selected = CurrentSelection && CurrentSelection->SelectedCount() != 0;
    // Without a selection the tool decides, otherwise the selected objects do. Id 0, which a
    // selection without a job also gives, shows as "---".
    const uint32_t id = !selected    ? ui::toolPanelTitleId(model::selectionServices().toolInUse())
                        : CurrentJob ? ui::selectionPanelTitleId(*CurrentJob)
                                     : 0;
    ObjektLabel->setText(id ? GetLanguageText(id).left(ui::kToolTitleLength) : QStringLiteral("---"));
}

// --- Filling the panels ---

void TObjektSettings::UpdateFromSelection() {
    // While the flag is set a call changes nothing, so values typed but not yet applied are kept.
    if (PanelsCurrent) return;
    EnableAllControls();
    // Set before the pointers are tested, so a call without a selection also counts as done until
    // the flag is cleared again.
    PanelsCurrent = true;
    // A confirmed barcode dialog counts only until the next refill, so its settings do not carry
    // over to a later selection.
    BarcodeDialogConfirmed = false;
    if (!CurrentSelection || !DefaultObject) return;
    const ui::RollUpUnit unit = ui::currentRollUpUnit();
    const ui::RollUpPanelValues v =
        ui::rollUpPanelValues(*CurrentSelection, *DefaultObject, unit, RelativeCheckBox->isChecked());

    BreiteEdit->setText(v.width);
    CBreiteEdit->setText(v.width);
    HoeheEdit->setText(v.height);
    CHoeheEdit->setText(v.height);
    BreiteProzentEdit->setText(v.widthPercent);
    HoeheProzentEdit->setText(v.heightPercent);
    NeigeWinkelEdit->setText(v.slant);
    DrehwinkelEdit->setText(v.rotation);
    CornerRadEdit->setText(v.cornerRadius);
    FontHeightEdit->setText(v.fontHeight);
    AnzLinienEdit->setText(v.fillLines);
    ZeilenAbstandEdit->setText(v.lineSpacing);
    ZeichenAbstandEdit->setText(v.charSpacing);
    IdealWidthEdit->setText(v.idealWidth);
    // An absent value means the control keeps what it shows; this goes for the optional values
    // further down too.
    if (v.posX) PosXEdit->setText(*v.posX);
    if (v.posY) PosYEdit->setText(*v.posY);
    if (v.refPoint) setRefRadio(*v.refPoint);

    ui::FontToolbarLink& link = ui::fontToolbarLink();
    if (v.fontList == ui::RollUpPanelValues::FontList::Fill)
        SetFontList(v.fontListKind, v.fontName);
    else if (v.fontList == ui::RollUpPanelValues::FontList::Empty)
        emptyFontLists();

    if (v.textFontKind) {
        FontComboBox->setVisible(*v.textFontKind != ui::FontKindBarcode);
        if (*v.textFontKind == ui::FontKindBarcode) {
            FontTypeComboBox->setCurrentIndex(ui::FontKindBarcode);
            // Called by hand because setting the index from code does not send activated.
            FontTypeComboBoxChange();
            int32_t ignored = -1;
            // The font is sought among the box's current texts, in their sorted order, so the
            // index found fits the box. Not found clears the selection.
            FontComboBox->setCurrentIndex(ui::findFontEntry(
                [this] {
                    QStringList items;
                    for (int i = 0; i < FontComboBox->count(); ++i)
                        items << FontComboBox->itemText(i);
                    return items;
                }(),
                v.fontName, ignored));
        } else {
            // A barcode shown before leaves no settings button behind the font list.
            SpeedButton1->hide();
        }
    }
    if (v.toolbar) {
        toolbar_ = *v.toolbar;
        link.applyKindControls(toolbar_);
    }
    if (v.alignment) {
        alignment_ = *v.alignment;
        link.applyAlignment(alignment_);
    }
    // One repaint serves both changes above.
    if (v.toolbar || v.alignment) link.repaintToolbar();
    if (v.textFlags) {
        TextFlags = *v.textFlags;
        // Each button clears the other when it goes down, so if both flags were set the later one,
        // subscript, would remain.
        UpperButton->setChecked((TextFlags & SuperscriptFlag) != 0);
        LowerButton->setChecked((TextFlags & SubscriptFlag) != 0);
    }
    if (v.fontStyle) {
        FontStyle = *v.fontStyle;
        SetStyleButtons(FontStyle);
    }
}

void TObjektSettings::SetStyleButtons(uint8_t style) {
    BoldButton->setChecked((style & fsBold) != 0);
    ItalicButton->setChecked((style & fsItalic) != 0);
    UnderlineButton->setChecked((style & fsUnderline) != 0);
}

void TObjektSettings::setRefRadio(int n) {
    auto* group = RadioButtons[0]->group();
    // An exclusive group does not let its checked button be unchecked. Exclusivity is lifted for
    // the loop so that n = 0 can clear all nine.
    group->setExclusive(false);
    for (int i = 0; i < 9; ++i)
        RadioButtons[size_t(i)]->setChecked(i + 1 == n);
    group->setExclusive(true);
}

void TObjektSettings::ShowRefPoint(int n) {
    // In relative mode the fields hold the user's offsets, which positions must not overwrite.
    if (RelativeCheckBox->isChecked()) return;
    const ui::RollUpUnit unit = ui::currentRollUpUnit();
    // With no object selected the fields take the default object's reference point, and the radio
    // buttons stay as they are.
    if (!CurrentSelection || CurrentSelection->SelectedObjectCount() == 0) {
        if (DefaultObject) {
            PosXEdit->setText(ui::rollUpLength(DefaultObject->ReferenceX, unit));
            PosYEdit->setText(ui::rollUpLength(DefaultObject->ReferenceY, unit));
        }
        return;
    }
    // Numbers outside 1 to 9 become 0, which leaves no point chosen.
    setRefRadio(n >= 1 && n <= 9 ? n : 0);
    refillPositionFields();
}

// --- Font lists ---

void TObjektSettings::LoadEngraveFontList() {
    EngravingFontList = ui::engravingFontFiles(render::engravingFontFolder());
    // Noted before the placeholder goes in, because afterwards the list is never empty and no
    // longer tells whether fonts were found.
    engravingFontsFound_ = !EngravingFontList.isEmpty();
    if (!engravingFontsFound_) EngravingFontList = QStringList{ui::noFontsPlaceholder()};
}

QString TObjektSettings::chosenFontName() const {
    if (FontComboBox->currentIndex() < 0) return QString();
    const QString name = FontComboBox->currentText();
    // The placeholder is not a font, so it gives an empty name. The kind is tested too, so that a
    // TrueType family of the same name would still count.
    if (!engravingFontsFound_ && FontTypeComboBox->currentIndex() == ui::FontKindEngraving &&
        name == ui::noFontsPlaceholder())
        return QString();
    return name;
}

void TObjektSettings::fillFontBox(const QStringList& entries) {
    FontComboBox->clear();
    FontComboBox->addItems(ui::sortedNames(entries));
    // Filling an empty QComboBox selects its first entry. That is undone here, so an unknown font
    // does not show as the first one in the list.
    FontComboBox->setCurrentIndex(-1);
}

void TObjektSettings::emptyFontLists() {
    FontComboBox->clear();
    // One blank entry is chosen, so chosenFontName returns an empty name; the toolbar gets the
    // same list.
    FontComboBox->addItem(QString());
    FontComboBox->setCurrentIndex(0);
    ui::fontToolbarLink().setFontEntries(QStringList{QString()}, 0);
}

void TObjektSettings::SetFontList(int kind, const QString& name) {
    // Barcode and any other kind leave the box and the type as they are; only the search for the
    // name and the toolbar update below still run.
    if (kind == ui::FontKindEngraving) {
        fillFontBox(EngravingFontList);
        FontTypeComboBox->setCurrentIndex(ui::FontKindEngraving);
    } else if (kind == ui::FontKindTrueType) {
        fillFontBox(platform::installedFontFamilies());
        FontTypeComboBox->setCurrentIndex(ui::FontKindTrueType);
    }
    ui::FontToolbarLink& link = ui::fontToolbarLink();
    if (CurrentSelection)
        link.setFontHeightText(ui::commonFontHeightText(*CurrentSelection, ui::currentRollUpUnit()));
    QStringList items;
    for (int i = 0; i < FontComboBox->count(); ++i)
        items << FontComboBox->itemText(i);
    const int index = ui::findFontEntry(items, name, LastFontIndex);
    // If the name is missing from a freshly filled list, the box stays without a choice and the
    // toolbar is told -1 as well.
    if (index >= 0) FontComboBox->setCurrentIndex(index);
    link.setFontEntries(items, FontComboBox->currentIndex());
}

void TObjektSettings::FontTypeComboBoxChange() {
    switch (FontTypeComboBox->currentIndex()) {
    case ui::FontKindEngraving:
    case ui::FontKindTrueType:
        FontComboBox->show();
        SpeedButton1->hide();
        fillFontBox(FontTypeComboBox->currentIndex() == ui::FontKindEngraving
                        ? EngravingFontList
                        : platform::installedFontFamilies());
        // The fonts of one kind are not in the other's list, so the first entry is chosen instead
        // of the previous name.
        if (FontComboBox->count() > 0) FontComboBox->setCurrentIndex(0);
        break;
    case ui::FontKindBarcode:
        // Only the view changes: the font box keeps its entries behind the settings button.
        FontComboBox->hide();
        SpeedButton1->show();
        break;
    default:
        break;
    }
}

// --- Font preview ---

void TObjektSettings::FontComboBoxDropDown() {
    const int kind = FontTypeComboBox->currentIndex();
    // The barcode kind has no fonts to preview.
    if (kind != ui::FontKindEngraving && kind != ui::FontKindTrueType) return;
    FontPreviewActive = true;
    FontPreviewIndex = -1;
    showFontPreview();
}

void TObjektSettings::showFontPreview() {
    // The preview box is a child of client_, so the position of the font list is converted from
    // the text panel to that widget first.
    const QPoint comboTop = FontComboBox->mapTo(client_, QPoint(0, 0));
    FontPreviewPanel->move(0, comboTop.y() + ui::kPreviewOffset);
    FontPreviewPanel->raise();
    FontPreviewPanel->show();
}

void TObjektSettings::FontComboBoxHighlight(int index) {
    // Drops highlights while the list is closed, repeats of the same entry, and the -1 of no
    // entry.
    if (!FontPreviewActive || index == FontPreviewIndex || index < 0) return;
    const QString name = FontComboBox->itemText(index);
    if (name.isEmpty()) return;
    FontPreviewIndex = index;
    if (FontPreviewPanel->isHidden()) showFontPreview();
    const bool trueType = FontTypeComboBox->currentIndex() == ui::FontKindTrueType;
    // Engraving entries are fonts only if the folder had any; otherwise the single entry is the
    // placeholder and the box stays empty.
    const bool isFont = trueType || engravingFontsFound_;
    preview_->showFont(name, trueType, isFont);
}

void TObjektSettings::HideFontPreview() {
    FontPreviewPanel->hide();
    FontPreviewActive = false;
}

void TObjektSettings::mousePressEvent(QMouseEvent* event) {
    // A click on the window beside its controls also ends a preview left standing.
    HideFontPreview();
    QWidget::mousePressEvent(event);
}

// --- Field editing ---

namespace {
// The roll-up's caption of the general message boxes.
constexpr uint32_t kMessageCaption = 51;
constexpr uint32_t kNoObjectForTool = 14;
constexpr uint32_t kSelectBarcode = 50208;
constexpr uint32_t kVariableCopyFieldText = 990;

// No value means the text is not a number. Callers choose their own fallback: 0 for a length, 100
// for a percentage.
std::optional<double> typedNumber(const QLineEdit* edit) {
    return core::parseLocaleDouble(edit->text());
}

// Hourglass while the roll-up applies its values.
class BusyCursor {
  public:
    // Qt stacks override cursors, so each one set has to be restored exactly once. Tying this to a
    // scope covers the early return in GenerateButtonClick too.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

void TObjektSettings::connectEditing() {
    // Most dialogs of this window run through this member, so replacing it replaces the modal call
    // for them.
    runDialog = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
    // These fields are checked and copied to their partners when they lose the focus. The percent
    // fields are missing because percentChange checks them at each keystroke; IdealWidthEdit is
    // checked when the values are applied.
    for (QLineEdit* e :
         {BreiteEdit, HoeheEdit, CBreiteEdit, CHoeheEdit, PosXEdit, PosYEdit, NeigeWinkelEdit, DrehwinkelEdit,
          CornerRadEdit, FontHeightEdit, AnzLinienEdit, ZeilenAbstandEdit, ZeichenAbstandEdit})
        e->installEventFilter(this);
    // textEdited reports typing only, not setText, so the handlers can write into each other's
    // fields without setting off a chain of calls.
    connect(BreiteProzentEdit, &QLineEdit::textEdited, this, [this] { BreiteProzentEditChange(); });
    connect(HoeheProzentEdit, &QLineEdit::textEdited, this, [this] { HoeheProzentEditChange(); });
    connect(CBreiteEdit, &QLineEdit::textEdited, this, [this] { CBreiteEditChange(); });
    connect(CHoeheEdit, &QLineEdit::textEdited, this, [this] { CHoeheEditChange(); });
    connect(ProportionalCheck, &QCheckBox::clicked, this, [this] { ProportionalCheckClick(); });
    connect(RelativeCheckBox, &QCheckBox::clicked, this, [this] { RelativeCheckBoxClick(); });
    connect(RahmenButton, &QToolButton::clicked, this, [this] { RahmenButtonClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(EditButton, &QToolButton::clicked, this, [this] { EditButtonClick(); });
    connect(GenerateButton, &QPushButton::clicked, this, [this] { GenerateButtonClick(); });
    connect(CopyButton, &QPushButton::clicked, this, [this] { CopyButtonClick(); });
}

bool TObjektSettings::eventFilter(QObject* watched, QEvent* event) {
    // The event is then passed on, so the field still handles the loss of focus itself, whatever
    // fieldExit answers.
    if (event->type() == QEvent::FocusOut)
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) fieldExit(edit);
    return QWidget::eventFilter(watched, event);
}

void TObjektSettings::keyPressEvent(QKeyEvent* event) {
    // The press is only noted; applying waits for the release.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterDown_ = true;
        return;
    }
    QWidget::keyPressEvent(event);
}

void TObjektSettings::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A held key sends repeated releases, which are skipped. The press must have arrived here
        // too: an Enter pressed in a dialog and released over this window applies nothing.
        // exchange clears the mark, so each press applies once.
        if (event->isAutoRepeat() || !std::exchange(enterDown_, false)) return;
        GenerateButtonClick();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool TObjektSettings::fittedVertically() const {
    // Both flags are needed. The text then fills the height, and the font height field is kept
    // equal to the object's height.
    return (TextFlags & TWVERSTRETCH) && (TextFlags & TWVERLIMIT);
}

// Checks one field and carries its text to its partners. With no valid number nothing is copied,
// so the partner keeps its last value. A width of 50 typed on the scale panel reaches BreiteEdit
// this way, from where it is applied.
bool TObjektSettings::fieldExit(QLineEdit* edit) {
    ui::LineEditField field(edit);
    if (!CheckEditNumber(field, QString())) return false;
    const QString text = edit->text();
    if (edit == BreiteEdit) CBreiteEdit->setText(text);
    if (edit == CBreiteEdit) BreiteEdit->setText(text);
    if (edit == HoeheEdit) CHoeheEdit->setText(text);
    if (edit == CHoeheEdit) HoeheEdit->setText(text);
    // Height and font height are tied in both directions while the text is fitted; the next test
    // covers the way back.
    if ((edit == HoeheEdit || edit == CHoeheEdit) && fittedVertically()) FontHeightEdit->setText(text);
    if (edit == FontHeightEdit && fittedVertically()) {
        HoeheEdit->setText(text);
        CHoeheEdit->setText(text);
    }
    return true;
}

// Puts the present length of the selected objects back into the fields, undoing an earlier
// calculation. Objects of different lengths have no common value, so the fields then stay. With no
// object selected only the first field is set, from the default object; percentChange fills the
// other.
void TObjektSettings::resetLengthFields(bool widthFields) {
    const ui::RollUpUnit unit = ui::currentRollUpUnit();
    QLineEdit* length = widthFields ? BreiteEdit : HoeheEdit;
    QLineEdit* scaleLength = widthFields ? CBreiteEdit : CHoeheEdit;
    int32_t common = 0;
    if (!CurrentSelection || CurrentSelection->SelectedObjectCount() == 0) {
        if (DefaultObject)
            length->setText(
                ui::rollUpLength(widthFields ? DefaultObject->Width : DefaultObject->Height, unit));
    } else if (widthFields ? CurrentSelection->GetCommonWidth(common)
                           : CurrentSelection->GetCommonHeight(common)) {
        length->setText(ui::rollUpLength(common, unit));
        scaleLength->setText(length->text());
    }
}

void TObjektSettings::ResetWidthFields() {
    resetLengthFields(true);
}

void TObjektSettings::ResetHeightFields() {
    resetLengthFields(false);
}

void TObjektSettings::percentChange(bool widthField) {
    QLineEdit* percent = widthField ? BreiteProzentEdit : HoeheProzentEdit;
    QLineEdit* other = widthField ? HoeheProzentEdit : BreiteProzentEdit;
    QLineEdit* length = widthField ? BreiteEdit : HoeheEdit;
    QLineEdit* scaleLength = widthField ? CBreiteEdit : CHoeheEdit;
    // The field is empty for a moment while a number is retyped; that is no error.
    if (percent->text().isEmpty()) return;
    const ui::RollUpUnit unit = ui::currentRollUpUnit();
    ui::LineEditField field(percent);
    if (!CheckEditRange(field, unit.format, 100.0, 0.0, 1000.0)) return;
    if (length->text().isEmpty()) return;
    // Each percentage must refer to the object's own length, not to the previous result. Typing 50
    // on a length of 100 calls this for 5 and then for 50: with the reset the result is 50,
    // without it 5 would be halved to 2.5.
    widthField ? ResetWidthFields() : ResetHeightFields();
    // The length is multiplied by the unit's factor and later divided by it again, so the field
    // stays in the unit shown: 40 at 25 percent gives 10.
    const double world = typedNumber(length).value_or(0.0) * unit.factor;
    const double p = typedNumber(percent).value_or(100.0) / 100.0;
    length->setText(core::formatFloat(unit.format, world * p / unit.factor));
    scaleLength->setText(length->text());
    // The second call finds both texts equal, which ends the recursion after one step.
    if (ProportionalCheck->isChecked() && other->text() != percent->text()) {
        other->setText(percent->text());
        percentChange(!widthField);
    }
}

void TObjektSettings::BreiteProzentEditChange() {
    percentChange(true);
}

void TObjektSettings::HoeheProzentEditChange() {
    percentChange(false);
}

void TObjektSettings::proportionalChange(bool widthField) {
    QLineEdit* own = widthField ? CBreiteEdit : CHoeheEdit;
    QLineEdit* other = widthField ? CHoeheEdit : CBreiteEdit;
    if (own->text().isEmpty()) return;
    ui::LineEditField field(own);
    if (!CheckEditNumber(field, QString())) return;
    // The position panel's field is updated with each keystroke, without waiting for the focus to
    // leave, because applying reads that one.
    if (widthField) {
        BreiteEdit->setText(own->text());
    } else {
        HoeheEdit->setText(own->text());
        if (fittedVertically()) FontHeightEdit->setText(own->text());
    }
    // Without a selected object there is no proportion to keep, so only the copy above is made.
    if (!ProportionalCheck->isChecked() || !CurrentSelection || CurrentSelection->SelectedCount() == 0)
        return;
    int32_t otherCommon = 0;
    const bool hasOther = widthField ? CurrentSelection->GetCommonHeight(otherCommon)
                                     : CurrentSelection->GetCommonWidth(otherCommon);
    if (!hasOther) return;
    const ui::RollUpUnit unit = ui::currentRollUpUnit();
    const int32_t typed = core::roundHalfEven(typedNumber(own).value_or(0.0) * unit.factor);
    int32_t ownCommon = 0;
    // Objects with different lengths have no common one to compare with. Using the typed value
    // makes the ratio 1, so the other field gets its common length.
    if (!(widthField ? CurrentSelection->GetCommonWidth(ownCommon)
                     : CurrentSelection->GetCommonHeight(ownCommon)))
        ownCommon = typed;
    if (ownCommon == 0) return; // an object without extent has no proportion
    // An object of 100 by 40 whose width is typed as 50 gets 50 / 100 * 40 = 20 as its height. The
    // lengths come from the selection, not the fields, so the ratio does not drift while typing.
    const double wanted = double(typed) / ownCommon * otherCommon;
    const std::optional<double> current = typedNumber(other);
    // The partner is written only if it differs, so a matching value keeps the form in which it
    // was entered.
    if ((!current || *current * unit.factor != wanted) && !ProportionalGuard) {
        ProportionalGuard = true;
        other->setText(core::formatFloat(QStringLiteral("0.00"), wanted / unit.factor));
        // setText sends no textEdited, so the partner's copy on the position panel has to be
        // brought up to date by hand.
        fieldExit(other);
        ProportionalGuard = false;
    }
}

void TObjektSettings::CBreiteEditChange() {
    proportionalChange(true);
}

void TObjektSettings::CHoeheEditChange() {
    proportionalChange(false);
}

void TObjektSettings::ProportionalCheckClick() {
    // This is where an unchecked box is remembered; proportionalMemory stores checked ones only.
    if (CurrentPanel == 2) RememberedProportional = ProportionalCheck->isChecked();
}

void TObjektSettings::RelativeCheckBoxClick() {
    // Offsets start at 0 in place of the positions. Switching the mode off brings the positions
    // back and drops offsets not yet applied.
    if (RelativeCheckBox->isChecked()) {
        PosXEdit->setText(QStringLiteral("0"));
        PosYEdit->setText(QStringLiteral("0"));
        return;
    }
    refillPositionFields();
}

void TObjektSettings::RahmenButtonClick() {
    // Made at the first use and kept for later calls, with this window's parent as its owner.
    if (!AusrichtungDialog) AusrichtungDialog = new TAusrichtungDialog(parentWidget());
    AusrichtungDialog->FrameFlags = TextFlags;
    runDialog(*AusrichtungDialog);
    // Taken over whatever the dialog returned, so FrameFlags has to hold its old value after a
    // cancel. The objects do not change yet; the flags reach them with the next apply.
    TextFlags = AusrichtungDialog->FrameFlags;
}

void TObjektSettings::SpeedButton1Click() {
    int position = 0;
    // The dialog edits the first selected object only.
    TQVObject* o = CurrentSelection ? CurrentSelection->SelectedObjectByNumber(1, position) : nullptr;
    if (o) {
        if (!ZintModuleSettings) ZintModuleSettings = new TZintModuleSettings(parentWidget());
        const uint8_t version = ProgramOptions ? ProgramOptions->BarcodeVersion : 2;
        // Shared by both versions. The dialog gets the object and this window's way of running
        // dialogs before each call, since one dialog instance serves all objects.
        const auto edit = [&] {
            ZintModuleSettings->object = o;
            ZintModuleSettings->runModal = [this](TZintModuleSettings& d) { return runDialog(d); };
            return ZintModuleSettings->EditBarcodeSettings();
        };
        bool confirmed = false;
        if (version == 1) {
            // The outside control's stand-in: its settings go through the
            // control, and its dialog is ours, on the object's zint settings.
            // A cancelled dialog leaves the object and the control as they were.
            const auto heldObject = o->Barcode;
            // Kept together with the object's settings, because both are changed before the dialog
            // opens and must be put back after a cancel.
            const model::BarcodeControlSettings heldControl = DefaultBarcode;
            if (o->LineCount() > 0) o->Barcode.edit().Data = o->GetLine(1);
            // The object's settings, now with its first text line as data, become the control's
            // before the dialog runs; after a confirmation they are copied once more to take in
            // the changes.
            DefaultBarcode = o->Barcode;
            confirmed = edit();
            if (confirmed) {
                DefaultBarcode = o->Barcode;
            } else {
                o->Barcode = heldObject;
                DefaultBarcode = heldControl;
            }
        } else if (version == 2) {
            confirmed = edit();
        }
        if (confirmed) {
            // TextFlags is written to objects at the next apply. It takes over the object's flags
            // here, or that apply would put the older ones back.
            TextFlags = o->FlagSet;
            if (o->Part->FontKind == ui::FontKindBarcode && ProgramOptions &&
                ProgramOptions->BarcodeStretchAlways)
                TextFlags |= TWHORSTRETCH | TWVERSTRETCH;
            o->FlagSet = TextFlags;
            BarcodeDialogConfirmed = true;
        }
    }
    // Runs after a cancel too, so the drawing shows whatever state the object was left in.
    model::selectionServices().invalidateSurface();
}

void TObjektSettings::EditSelectedBarcode() {
    int position = 0;
    const TQVObject* o = CurrentSelection ? CurrentSelection->SelectedObjectByNumber(1, position) : nullptr;
    if (o && o->Part->FontKind == ui::FontKindBarcode) {
        SpeedButton1Click();
        return;
    }
    // The menu item is there with any selection: it says what it needs.
    platform::showMessage(GetLanguageText(kSelectBarcode), GetLanguageText(kMessageCaption),
                          platform::PromptIcon::Information);
}

// --- Applying ---

int TObjektSettings::SelectedRefPoint() const {
    // 0 means no point is chosen, as after setRefRadio(0) for objects without a common reference
    // point.
    for (int i = 0; i < 9; ++i)
        if (RadioButtons[size_t(i)]->isChecked()) return i + 1;
    return 0;
}

bool TObjektSettings::readFieldValues(ui::RollUpValues& v) {
    const std::array<std::pair<QLineEdit*, std::optional<double>*>, 12> fields{{
        {BreiteEdit, &v.width},
        {HoeheEdit, &v.height},
        {PosXEdit, &v.posX},
        {PosYEdit, &v.posY},
        {NeigeWinkelEdit, &v.slant},
        {DrehwinkelEdit, &v.rotation},
        {CornerRadEdit, &v.cornerRadius},
        {FontHeightEdit, &v.fontHeight},
        {AnzLinienEdit, &v.fillLines},
        {ZeilenAbstandEdit, &v.lineSpacing},
        {ZeichenAbstandEdit, &v.charSpacing},
        {IdealWidthEdit, &v.idealWidth},
    }};
    // Every filled field is checked before anything changes.
    for (const auto& [edit, target] : fields) {
        // An empty field leaves its optional without a value. This is how a property on which the
        // selected objects differ can be told from a typed 0.
        if (edit->text().isEmpty()) continue;
        *target = typedNumber(edit);
        if (!*target) {
            // The faulty field goes through CheckEditNumber like one being left, and false stops
            // the caller before it touches an object.
            ui::LineEditField field(edit);
            CheckEditNumber(field, QString());
            return false;
        }
    }
    v.relative = RelativeCheckBox->isChecked();
    v.refPoint = SelectedRefPoint();
    v.fontName = chosenFontName();
    // A box without a choice has index -1 and counts as the first kind.
    v.fontKind = std::max(FontTypeComboBox->currentIndex(), 0);
    v.bold = BoldButton->isChecked();
    v.italic = ItalicButton->isChecked();
    v.underline = UnderlineButton->isChecked();
    v.superscript = UpperButton->isChecked();
    v.subscript = LowerButton->isChecked();
    v.textFlags = TextFlags;
    // Only version 1 hands the settings on this way, and only after a dialog confirmed since the
    // last refill.
    v.copyBarcodeSettings = BarcodeDialogConfirmed && ProgramOptions && ProgramOptions->BarcodeVersion == 1;
    v.stretchAlways = !ProgramOptions || ProgramOptions->BarcodeStretchAlways;
    // The numbers stay in the unit shown; the factor goes along for the conversion.
    v.unitFactor = ui::currentRollUpUnit().factor;
    // A text its barcode cannot encode would only show the error picture.
    if (const QString refusal = ui::refusedRollUpBarcode(v); !refusal.isEmpty()) {
        platform::prompts().message(refusal, windowTitle(), platform::PromptIcon::Warning,
                                    platform::PromptButtons::Ok);
        return false;
    }
    return true;
}

// Applies without refilling the fields, redrawing or moving the focus, which is left to the
// caller; GenerateButtonClick does all of these itself. TextFlags goes in with v and is taken
// back, so a change made on the way is not lost.
bool TObjektSettings::ApplyToSelection() {
    ui::RollUpValues v;
    if (!readFieldValues(v)) return false;
    ui::applyRollUpValues(v);
    TextFlags = v.textFlags;
    return true;
}

void TObjektSettings::GenerateButtonClick() {
    if (OutputBusy || !CurrentSelection || !CurrentJob) return;
    ui::RollUpValues v;
    if (!readFieldValues(v)) return;
    // Set only after the fields were read, so messages about a wrong entry appear with the normal
    // cursor.
    BusyCursor busy;
    // The same button changes the selected objects or, with nothing selected, creates an object
    // for the tool in use.
    if (CurrentSelection->SelectedCount() > 0) {
        ui::applyRollUpValues(v);
        TextFlags = v.textFlags;
    } else {
        const uint8_t tool = model::selectionServices().toolInUse();
        if (!ui::generateObjectForTool(tool, v)) {
            platform::showMessage(GetLanguageText(kNoObjectForTool), GetLanguageText(kMessageCaption),
                                  platform::PromptIcon::Error);
            return;
        }
        TextFlags = v.textFlags;
    }
    // The objects changed: the fields and the font toolbar take their new values.
    PanelsCurrent = false;
    // Works only because the flag was cleared just before. It also enables the controls, so
    // ShowToolPanel has to follow it.
    UpdateFromSelection();
    ShowToolPanel();
    // Gives the keyboard back to the main window once the values are applied.
    if (parentWidget()) parentWidget()->activateWindow();
    ui::fitSelectedGroupBoxes();
    model::selectionServices().invalidateSurface();
    CurrentSelection->FitBoxToSelectionInner();
    uint8_t anchor = 0;
    // Asked for again after the change. Without a common reference point 0 clears the radio
    // buttons.
    ShowRefPoint(CurrentSelection->GetCommonAnchor(anchor) ? anchor : 0);
}

void TObjektSettings::CopyButtonClick() {
    if (OutputBusy || !CurrentSelection || !CurrentJob) return;
    ui::RollUpValues v;
    if (!readFieldValues(v)) return; // no copies with a field that holds no number
    // Copies come before the values. The other way round, the originals would take the new values
    // as well.
    ui::duplicateSelection(GetLanguageText(kVariableCopyFieldText));
    ui::applyRollUpValues(v);
    TextFlags = v.textFlags;
    model::selectionServices().invalidateSurface();
    CurrentSelection->PlaceHandles();
    if (parentWidget()) parentWidget()->activateWindow();
    // The copied and changed objects are read anew; without this the next call would return at
    // once and the fields would keep the old values.
    PanelsCurrent = false;
    UpdateFromSelection();
    ShowToolPanel();
}

void TObjektSettings::EditButtonClick() {
    TQVObject* block = ui::singleSelectedTextBlock();
    // Editing needs exactly one text block and an existing entry dialog; otherwise the click does
    // nothing.
    if (!block || !Texteingabe) return;
    ui::TTextEntry& entry = Texteingabe->Entry;
    // The template object is shared between calls, so lines left from an earlier edit are removed
    // before the block is loaded.
    entry.TemplateObject().ClearLines();
    entry.PrepareEdit(*block);
    // Cancel leaves the block and its characters as they were.
    if (runDialog(*Texteingabe)) {
        // A reference, not a copy: its lines have to be used before the ClearLines at the end.
        const TQVObject& t = entry.TemplateObject();
        // The dialog's OK gave the selected block the chosen font.
        SetFontList(block->Part->FontKind == 0 ? ui::FontKindEngraving : ui::FontKindTrueType,
                    block->Part->FontName);
        // GenerateButtonClick writes the fields to the block, so the font and the size must be in
        // them first, or the former values would overwrite the dialog's.
        FontHeightEdit->setText(Texteingabe->FontSizeEdit->text());
        GenerateButtonClick();
        // The characters are rebuilt last, from the template's lines, so that they are made with
        // the font and size just applied.
        ui::rebuildTextBlock(*block, t.Part->Lines, t.Part->FieldText);
        model::selectionServices().invalidateSurface();
    }
    // Reached after OK and Cancel alike, so the shared template keeps no text.
    entry.TemplateObject().ClearLines();
}
