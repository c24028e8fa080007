/*
 * Shows the dialog that puts one text block on a circle and keeps its widgets in step with logic_,
 * which holds the field values and does the computing. FormShow has to come before OK: it stores
 * the block and the unit, lets logic_ read the block and shows the result through push. Typing
 * goes into logic_ and comes back by push, which updates the other field. OkButtonClick reads the
 * fields once more and lets logic_ change the block. One placement number, 0 to 3, picks the
 * button, the picture and the value in logic_.
 */
#include "ui/text/TextAnKreis.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "platform/PromptService.h"
#include "settings/UserData.h"
#include "ui/common/Globals.h"

TTextAnKreis* TextAnKreis = nullptr;

namespace {

enum : uint32_t {
    kCaption = 1501,
    kRadius = 1502,
    kMirror = 1503,
    kArcHeight = 1504,
    kOk = 178,
    kCancel = 179,
};

// A picture of the placement: letters standing on an arc of a circle.
QPixmap placementPicture(int placement, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    // The radius leaves room for letters outside the circle: at size 120 it is 36, so 24 pixels
    // remain to the edge for letters 15 pixels high.
    const double r = size * 0.3;
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::darkBlue, 2));
    QFont font = p.font();
    font.setPixelSize(size / 8);
    font.setBold(true);
    p.setFont(font);
    const QString text = QStringLiteral("ABC");
    // Placements 0, 1, 2, 3 give 90, 0, -90 and -180 degrees, which is top, right, bottom and
    // left.
    const double centre = 90.0 - 90.0 * placement; // degrees, counter-clockwise from the right
    for (int i = 0; i < text.size(); ++i) {
        // The letters stand 18 degrees apart, the first one furthest counter-clockwise: at the top
        // A is at 108, B at 90 and C at 72 degrees.
        const double a = (centre + (1 - i) * 18.0) * M_PI / 180.0;
        // The sine is subtracted because y grows downwards in the pixmap.
        const QPointF at(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        p.save();
        p.translate(at);
        // Turns the foot of the letter towards the centre: no turn at the top (90 degrees), a
        // quarter turn clockwise at the right (0 degrees).
        p.rotate(90.0 - a * 180.0 / M_PI);
        p.drawText(QPointF(-size / 32.0, -3), text.mid(i, 1));
        p.restore();
    }
    return pixmap;
}

QIcon placementIcon(int placement) {
    return QIcon(placementPicture(placement, 32));
}

} // namespace

TTextAnKreis::TTextAnKreis(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TextAnKreis"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* buttons = new QGridLayout;
    const auto button = [this](int placement, const QString& name) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setCheckable(true);
        // Auto-exclusive buttons exclude each other among the children of one parent, so all of
        // these must be children of the dialog.
        b->setAutoExclusive(true);
        b->setIcon(placementIcon(placement));
        b->setIconSize(QSize(32, 32));
        connect(b, &QToolButton::clicked, this, [this, placement] { showPlacement(placement); });
        return b;
    };
    ObenButton = button(ui::CircleTop, QStringLiteral("ObenButton"));
    RechtsButton = button(ui::CircleRight, QStringLiteral("RechtsButton"));
    UntenButton = button(ui::CircleBottom, QStringLiteral("UntenButton"));
    LinksButton = button(ui::CircleLeft, QStringLiteral("LinksButton"));
    buttons->addWidget(ObenButton, 0, 1);
    buttons->addWidget(LinksButton, 1, 0);
    buttons->addWidget(RechtsButton, 1, 2);
    buttons->addWidget(UntenButton, 2, 1);
    top->addLayout(buttons);
    auto* pictures = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        // The pictures are drawn once and share one cell of the layout; showPlacement makes one of
        // them visible.
        images_[size_t(i)] = new QLabel(this);
        images_[size_t(i)]->setPixmap(placementPicture(i, 120));
        pictures->addWidget(images_[size_t(i)], 0, 0);
    }
    top->addLayout(pictures);
    layout->addLayout(top);

    SpiegelCheckBox = new QCheckBox(this);
    layout->addWidget(SpiegelCheckBox);
    auto* fields = new QGridLayout;
    TempLabel = new QLabel(this);
    BHoehe = new QLabel(this);
    TempEdit = new QLineEdit(this);
    BHoeheEdit = new QLineEdit(this);
    massLab1 = new QLabel(this);
    MassLab2 = new QLabel(this);
    TempLabel->setBuddy(TempEdit);
    fields->addWidget(TempLabel, 0, 0);
    fields->addWidget(TempEdit, 0, 1);
    fields->addWidget(massLab1, 0, 2);
    fields->addWidget(BHoehe, 1, 0);
    fields->addWidget(BHoeheEdit, 1, 1);
    fields->addWidget(MassLab2, 1, 2);
    layout->addLayout(fields);
    auto* row = new QHBoxLayout;
    OkButton = new QPushButton(this);
    CancelButton = new QPushButton(this);
    // An auto-default button with the focus clicks itself on Enter; switching that off leaves
    // Enter to keyPressEvent.
    OkButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    row->addStretch();
    row->addWidget(OkButton);
    row->addWidget(CancelButton);
    layout->addLayout(row);

    connect(OkButton, &QPushButton::clicked, this, &TTextAnKreis::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TTextAnKreis::CancelButtonClick);
    // textEdited comes only from typing, not from setText, so what push writes does not come back
    // here as an edit.
    connect(TempEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (filling_) return;
        logic_.radius = text;
        logic_.radiusEdited();
        push();
    });
    connect(BHoeheEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (filling_) return;
        logic_.arcHeight = text;
        logic_.arcHeightEdited();
        push();
    });

    // FormCreate: radius 0, top, not mirrored.
    TempEdit->setText(QStringLiteral("0"));
    ObenButton->setChecked(true);
    // setChecked sends no clicked signal, so the picture has to be chosen by this call.
    showPlacement(ui::CircleTop);
    ApplyLanguageTexts();
}

void TTextAnKreis::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    TempLabel->setText(GetLanguageText(kRadius));
    SpiegelCheckBox->setText(GetLanguageText(kMirror));
    BHoehe->setText(GetLanguageText(kArcHeight));
    OkButton->setText(GetLanguageText(kOk));
    CancelButton->setText(GetLanguageText(kCancel));
}

void TTextAnKreis::showPlacement(int placement) {
    logic_.placement = placement;
    for (int i = 0; i < 4; ++i)
        images_[size_t(i)]->setVisible(i == placement);
}

void TTextAnKreis::push() {
    filling_ = true;
    // setText moves the cursor to the end, so the field being typed in is left alone while its
    // text already matches.
    if (TempEdit->text() != logic_.radius) TempEdit->setText(logic_.radius);
    if (BHoeheEdit->text() != logic_.arcHeight) BHoeheEdit->setText(logic_.arcHeight);
    SpiegelCheckBox->setChecked(logic_.mirror);
    // The order must follow the CirclePlacement values, since the placement is used as the index.
    QToolButton* const placements[] = {ObenButton, RechtsButton, UntenButton, LinksButton};
    placements[logic_.placement]->setChecked(true);
    showPlacement(logic_.placement);
    filling_ = false;
}

void TTextAnKreis::FormShow(TQVObject* block, double unitFactor, const QString& unitName,
                            const QString& unitFormat) {
    block_ = block;
    // show divides by this factor, so zero or a negative value is replaced by 100, which stands
    // for millimetres.
    logic_.unitFactor = unitFactor > 0 ? unitFactor : 100.0;
    if (!unitFormat.isEmpty()) logic_.unitFormat = unitFormat;
    massLab1->setText(unitName);
    MassLab2->setText(unitName);
    if (block_) logic_.show(*block_);
    push();
}

void TTextAnKreis::OkButtonClick() {
    if (!block_) return reject();
    logic_.radius = TempEdit->text();
    logic_.arcHeight = BHoeheEdit->text();
    // The check box has no handler of its own; its state reaches logic_ only here.
    logic_.mirror = SpiegelCheckBox->isChecked();
    const bool applied = logic_.ok(*block_, host);
    // An arc height has been turned into a radius by now, so the fields are shown again. After a
    // refusal the dialog stays open with them.
    push();
    if (applied) accept();
}

void TTextAnKreis::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return OkButtonClick();
    if (event->key() == Qt::Key_Escape) return CancelButtonClick();
    QDialog::keyPressEvent(event);
}
