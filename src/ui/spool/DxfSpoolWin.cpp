/*
 * Runs the DXF spool window: it builds the controls, turns clicks and edits into calls on
 * DxfSpoolLogic, and draws what the logic then holds. The logic reaches back through three hooks
 * that start a job on the machine, wait for its reply on the window's own serial port, and redraw.
 * refreshView copies the file list and positions out of the logic and ends in drawPreview, which
 * reads the global CurrentJob, so the widgets keep no job state of their own. The wait for the
 * machine blocks its caller but pumps events itself, so the windows go on reacting meanwhile.
 */
#include "ui/spool/DxfSpoolWin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "machine/EngraveJob.h"
#include "machine/MachineAnswer.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "platform/Serial.h"

namespace ui {

namespace {

// Size in pixels of the preview label. drawPreview makes its pixmap and derives its scale from the
// same two values, so the picture fills the label exactly.
constexpr int kPreviewWidth = 401;
constexpr int kPreviewHeight = 217;
// Ids of language texts, looked up through GetLanguageText or registered in texts_. They have to
// match the entries of the language table.
enum : uint32_t {
    kTextCaption = 52540,
    kTextSelect = 52541,
    kTextEngrave = 52542,
    kTextRefresh = 52543,
    kTextCancel = 52544,
    kTextCentreH = 52545,
    kTextCentreV = 52546,
    kTextCliche = 52547,
    kTextToolChange = 52548,
    kTextX = 52549,
    kTextY = 52550,
    kTextStatusCaption = 52551,
    kTextWaiting = 52552,
    kTextCancelWaiting = 179,
};

} // namespace

// Shows a status window, opens the port and polls it until the answer is whole, the operator
// cancels or the port goes inactive. The port is closed again before returning, so each call
// starts with a fresh opening.
std::optional<char> WaitForMachineReply(platform::TSerial& port, QWidget* parent) {
    QDialog status(parent);
    status.setObjectName(QStringLiteral("TMaschinenStatus"));
    status.setWindowTitle(GetLanguageText(kTextStatusCaption));
    auto* layout = new QVBoxLayout(&status);
    layout->addWidget(new QLabel(GetLanguageText(kTextWaiting), &status));
    // The machine may never answer: the operator can always stop waiting.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &status);
    buttons->button(QDialogButtonBox::Cancel)->setText(GetLanguageText(kTextCancelWaiting));
    layout->addWidget(buttons);
    bool cancelled = false;
    // Cancel only sets a flag. The loop sees it on its next pass and leaves by the normal way out,
    // where SyncWait is restored and the port closed.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &status, [&] { cancelled = true; });
    status.show();
    // Lets the status window paint before the port is opened, as no event loop runs here to do it.
    QApplication::processEvents();

    port.SetActive(true);
    // Whether the opening worked is read from Active(). The status window goes first, so the error
    // message does not appear beside a window that still claims to wait.
    if (!port.Active()) {
        status.close();
        platform::prompts().message(GetLanguageText(30), GetLanguageText(51), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        return std::nullopt;
    }
    machine::MachineAnswer answer;
    // SyncWait is turned off just for this polling, and the caller's setting is put back after the
    // loop.
    const bool sync = port.SyncWait;
    port.SyncWait = false;
    while (!answer.whole() && !cancelled && port.Active()) {
        char buffer[2];
        // The answer may come in pieces, so each read asks only for the bytes still missing: with
        // one of the two in, one more. The buffer holds two bytes, so missing() must not exceed
        // that.
        const int32_t n = port.ReadData(buffer, int32_t(answer.missing()));
        if (n > 0) answer.feed(QByteArrayView(buffer, n));
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // Sleeps only when nothing was read, which keeps an idle wait from using a full processor
        // core while Cancel is still noticed quickly.
        if (n <= 0) QThread::msleep(20);
    }
    port.SyncWait = sync;
    port.SetActive(false);
    status.close();
    return answer.reply();
}

// The hooks capture this and run later: the repaint hook touches widgets that the body below
// creates, so the logic must not call it while being constructed. Seriell is declared before
// logic_ and therefore exists first.
TSpoolmanager::TSpoolmanager(QWidget* parent)
    : QDialog(parent), Seriell(new platform::TSerial(this)),
      logic_({[] { return machine::EngraveJob(); }, [this] { return WaitForMachineReply(*Seriell, this); },
              [this] { refreshView(); }}) {
    setObjectName(QStringLiteral("TSpoolmanager"));
    texts_.add(language::caption(kTextCaption, this));
    // Port 1 is preferred, otherwise the first one present. With no port at all none is set, and
    // the window can still be built.
    const int first = platform::COMManager().HasPort(1) ? 1 : platform::COMManager().FirstPort();
    if (first > 0) Seriell->SetCOMPort(first);
    Seriell->Baudrate = platform::TBaudrate::br_009600;
    Seriell->DataBits = platform::TDataBits::db_8;
    Seriell->SetParityBit(platform::TParityBit::none);
    Seriell->StopBits = platform::TStopBits::sb_1;

    DXFListe = new QListWidget(this);
    DXFListe->setObjectName(QStringLiteral("DXFListe"));
    Vorschau = new QLabel(this);
    Vorschau->setObjectName(QStringLiteral("Vorschau"));
    Vorschau->setFixedSize(kPreviewWidth, kPreviewHeight);
    // A button given an id is registered in texts_ and gets its caption from there. Without an id,
    // as for the arrows and angles, the caption passed in stays the same in every language.
    const auto button = [this](const char* name, const QString& caption, uint32_t id = 0) {
        auto* b = new QPushButton(caption, this);
        if (id) texts_.text(id, b);
        b->setObjectName(QLatin1String(name));
        // A QDialog would otherwise let Enter in a position edit click one of its buttons, where
        // it should only finish the edit.
        b->setAutoDefault(false);
        return b;
    };
    Button4 = button("Button4", QString(), kTextSelect);
    Button3 = button("Button3", QString(), kTextEngrave);
    Button2 = button("Button2", QString(), kTextRefresh);
    Button1 = button("Button1", QString(), kTextCancel);
    Rot_90 = button("Rot_90", QStringLiteral("90°"));
    Rot_180 = button("Rot_180", QStringLiteral("180°"));
    HCenter = button("HCenter", QString(), kTextCentreH);
    VCenter = button("VCenter", QString(), kTextCentreV);
    X_Dec = button("X_Dec", QStringLiteral("←"));
    X_Inc = button("X_Inc", QStringLiteral("→"));
    Y_Dec = button("Y_Dec", QStringLiteral("↑"));
    Y_Inc = button("Y_Inc", QStringLiteral("↓"));
    PosXEdit = new QLineEdit(this);
    PosXEdit->setObjectName(QStringLiteral("PosXEdit"));
    PosYEdit = new QLineEdit(this);
    PosYEdit->setObjectName(QStringLiteral("PosYEdit"));
    auto* cliche = texts_.title(kTextCliche, new QGroupBox(this));
    Klischee250 = new QRadioButton(QStringLiteral("250 x 320 mm"), cliche);
    Klischee100 = new QRadioButton(QStringLiteral("100 x 220 mm"), cliche);
    // Checked before the toggled signals are connected, so this first choice does not reach the
    // logic.
    Klischee250->setChecked(true);
    auto* clicheLayout = new QVBoxLayout(cliche);
    clicheLayout->addWidget(Klischee250);
    clicheLayout->addWidget(Klischee100);
    CheckBox1 = texts_.text(kTextToolChange, new QCheckBox(this));

    auto* moves = new QGridLayout;
    moves->addWidget(Rot_90, 0, 0);
    moves->addWidget(Rot_180, 0, 1);
    moves->addWidget(HCenter, 1, 0);
    moves->addWidget(VCenter, 1, 1);
    moves->addWidget(X_Dec, 2, 0);
    moves->addWidget(X_Inc, 2, 1);
    moves->addWidget(Y_Dec, 3, 0);
    moves->addWidget(Y_Inc, 3, 1);
    moves->addWidget(texts_.text(kTextX, new QLabel(this)), 4, 0);
    moves->addWidget(PosXEdit, 4, 1);
    moves->addWidget(texts_.text(kTextY, new QLabel(this)), 5, 0);
    moves->addWidget(PosYEdit, 5, 1);
    auto* side = new QVBoxLayout;
    side->addLayout(moves);
    side->addWidget(cliche);
    side->addWidget(CheckBox1);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(DXFListe);
    top->addWidget(Vorschau);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {Button4, Button3, Button2, Button1})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    // With no current row nothing is chosen and only the view is redrawn.
    connect(Button4, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = DXFListe->currentItem()) logic_.choose(item->text());
        refreshView();
    });
    // engrave() returns only when the run has ended. The view is then refreshed and the window
    // brought to the front again.
    connect(Button3, &QPushButton::clicked, this, [this] {
        logic_.engrave();
        refreshView();
        show();
        raise();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        logic_.refresh();
        refreshView();
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(Rot_90, &QPushButton::clicked, this, [this] { logic_.rotate(900); });
    connect(Rot_180, &QPushButton::clicked, this, [this] { logic_.rotate(1800); });
    connect(HCenter, &QPushButton::clicked, this, [this] { logic_.centreHorizontally(); });
    connect(VCenter, &QPushButton::clicked, this, [this] { logic_.centreVertically(); });
    // Positions count in hundredths of a millimetre, so 100 is one step of 1 mm. Y grows
    // downwards, which is why the up arrow passes a negative value.
    connect(X_Dec, &QPushButton::clicked, this, [this] { logic_.moveBy(-100, 0); });
    connect(X_Inc, &QPushButton::clicked, this, [this] { logic_.moveBy(100, 0); });
    connect(Y_Dec, &QPushButton::clicked, this, [this] { logic_.moveBy(0, -100); });
    connect(Y_Inc, &QPushButton::clicked, this, [this] { logic_.moveBy(0, 100); });
    connect(PosXEdit, &QLineEdit::editingFinished, this, [this] { logic_.moveLeftTo(PosXEdit->text()); });
    connect(PosYEdit, &QLineEdit::editingFinished, this, [this] { logic_.moveTopTo(PosYEdit->text()); });
    // toggled fires for the button switched off as well as for the one switched on; the test lets
    // only the new choice through. Indexes 0 and 1 select the entries of kClicheWidth and
    // kClicheHeight.
    connect(Klischee250, &QRadioButton::toggled, this, [this](bool on) {
        if (on) logic_.setCliche(0);
    });
    connect(Klischee100, &QRadioButton::toggled, this, [this](bool on) {
        if (on) logic_.setCliche(1);
    });
    ApplyLanguageTexts();
}

void TSpoolmanager::ApplyLanguageTexts() {
    texts_.apply();
}

TSpoolmanager::~TSpoolmanager() = default;

void TSpoolmanager::showManager() {
    // refreshView does not touch the radio buttons, so the large cliché is checked here to agree
    // with the state logic_.show() sets.
    Klischee250->setChecked(true);
    logic_.show();
    show();
    raise();
}

void TSpoolmanager::refreshView() {
    // Clearing the list loses the current row, so its text is remembered and looked up again after
    // refilling. A file that has left the list is not found, and no row is restored.
    const QString current = DXFListe->currentItem() ? DXFListe->currentItem()->text() : QString();
    DXFListe->clear();
    DXFListe->addItems(logic_.files());
    const QList<QListWidgetItem*> again = DXFListe->findItems(current, Qt::MatchExactly);
    if (!again.isEmpty()) DXFListe->setCurrentItem(again.front());
    // setText does not emit editingFinished, so writing the positions back cannot start another
    // move.
    PosXEdit->setText(logic_.leftText());
    PosYEdit->setText(logic_.topText());
    drawPreview();
}

void TSpoolmanager::drawPreview() {
    QPixmap picture(kPreviewWidth, kPreviewHeight);
    picture.fill(Qt::white);
    const int c = logic_.cliche();
    // The smaller ratio wins, so the whole cliché fits with its proportions kept and 50 pixels
    // spare in each direction. For the large one, 351/25000 is 0.0140 and 167/32000 is 0.0052;
    // 0.0052 is used and gives about 130 by 167 pixels.
    const double scale = std::min((kPreviewWidth - 50.0) / DxfSpoolLogic::kClicheWidth[c],
                                  (kPreviewHeight - 50.0) / DxfSpoolLogic::kClicheHeight[c]);
    QPainter p(&picture);
    p.scale(scale, scale);
    // Width 0 makes the pen cosmetic: lines stay one pixel wide although the painter is scaled far
    // down.
    QPen outline(Qt::black, 0);
    p.setPen(outline);
    p.drawRect(QRectF(0, 0, DxfSpoolLogic::kClicheWidth[c], DxfSpoolLogic::kClicheHeight[c]));
    if (CurrentJob) {
        // Starts at 1 because item 0 is the plate, which the rectangle above stands for.
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject& o = *CurrentJob->Items(i);
            QPointF last;
            for (int k = 1; k <= o.PointCount(); ++k) {
                int32_t x = 0, y = 0;
                uint8_t pen = 0;
                o.GetWorldPoint(k, x, y, pen);
                const QPointF here(x, y);
                if (k > 1 && pen) p.drawLine(last, here);
                last = here;
            }
        }
    }
    // Painting has to be finished before the label takes the pixmap.
    p.end();
    Vorschau->setPixmap(picture);
}

// The QPointer turns null when the window is destroyed, for instance along with its parent, and
// the next call then makes a new one. The parent argument counts only in a call that creates the
// window.
TSpoolmanager& spoolManager(QWidget* parent) {
    static QPointer<TSpoolmanager> manager;
    if (!manager) manager = new TSpoolmanager(parent);
    return *manager;
}

} // namespace ui
