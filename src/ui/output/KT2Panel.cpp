/*
 * Offers the label printer's actions on one page: printing, test and configuration dialogs, file
 * transfer and the light barrier value. The barrier value comes either from the material data in
 * ProgramOptions or from the typed field; choice() gathers this at the moment of a click, and the
 * light barrier functions receive the result. Handlers that may change the value call
 * showMaterialValue afterwards, so the label follows ProgramOptions. The owner supplies sendFile
 * and repaint, and both may stay unset.
 */
#include "ui/output/KT2Panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "production/KT2Dialogs.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/plate/LayoutDatabaseDialog.h"

namespace ui {

TKT2Panel::TKT2Panel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KTPrintingPage"));
    // The parent parameter hides the constructor's own, so the light barrier's buttons can be made
    // inside their group box with the same helper.
    auto button = [this](QWidget* parent, const char* name, const QString& caption, uint32_t id) {
        auto* b = texts_.text(id, new QPushButton(caption, parent));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    KT_Print_Button = button(this, "KT_Print_Button", QStringLiteral("Drucken"), 750);
    KT_Test_Button = button(this, "KT_Test_Button", QStringLiteral("Testfunktionen"), 51042);
    Button5 = button(this, "Button5", QStringLiteral("Einstellungen"), 51043);
    SendFileToPrinterButton =
        button(this, "SendFileToPrinterButton", QStringLiteral(u"Datei \u00FCbertragen"), 42888);

    auto* barrier = texts_.title(51044, new QGroupBox(QStringLiteral("Lichtschranke:"), this));
    barrier->setObjectName(QStringLiteral("LightBarrierPanel"));
    // The two radio buttons share the group box as parent and so exclude each other. Neither is
    // checked here, and until one is, choice() reports LightBarrierSource::None.
    UseINILBValueRadioButton =
        texts_.text(51045, new QRadioButton(QStringLiteral(u"Vorschlag aus Materialdaten \u00FCbernehmen"), barrier));
    UseINILBValueRadioButton->setObjectName(QStringLiteral("UseINILBValueRadioButton"));
    UseManualLBValueRadioButton = texts_.text(51046, new QRadioButton(QStringLiteral("Manuelle Eingabe"), barrier));
    UseManualLBValueRadioButton->setObjectName(QStringLiteral("UseManualLBValueRadioButton"));
    LightBarrierEdit = new QLineEdit(QStringLiteral("19"), barrier);
    LightBarrierEdit->setObjectName(QStringLiteral("LightBarrierEdit"));
    // Gets no caption here; showMaterialValue fills it when the page is shown.
    LB_IniValueLabel = new QLabel(barrier);
    LB_IniValueLabel->setObjectName(QStringLiteral("LB_IniValueLabel"));
    KT2TestPageButton = button(barrier, "KT2TestPageButton", QStringLiteral("Testseite drucken"), 51047);
    KT2InitLabelButton = button(barrier, "KT2InitLabelButton", QStringLiteral("Etikett einmessen"), 51048);
    SetLighBarrierValueButton =
        button(barrier, "SetLighBarrierValueButton", QStringLiteral(u"In Treiber \u00FCbernehmen"), 51049);
    // Its caption is a bare sign that needs no translation, so it is not entered in texts_.
    Button4 = new QPushButton(QStringLiteral(">"), barrier);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setMaximumWidth(32);
    auto* grid = new QGridLayout(barrier);
    grid->addWidget(UseINILBValueRadioButton, 0, 0);
    grid->addWidget(LB_IniValueLabel, 0, 1);
    grid->addWidget(Button4, 0, 2);
    grid->addWidget(UseManualLBValueRadioButton, 1, 0);
    grid->addWidget(LightBarrierEdit, 1, 1, 1, 2);
    grid->addWidget(KT2TestPageButton, 2, 0);
    grid->addWidget(KT2InitLabelButton, 2, 1, 1, 2);
    grid->addWidget(SetLighBarrierValueButton, 3, 0, 1, 3);

    auto* buttons = new QVBoxLayout;
    // The order of this list is the order of the buttons from top to bottom.
    for (QPushButton* b : {KT_Print_Button, KT_Test_Button, Button5, SendFileToPrinterButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(barrier, 1);

    connect(KT_Print_Button, &QPushButton::clicked, this, &TKT2Panel::KT_Print_ButtonClick);
    // window() is asked at the click, so the dialog gets the top-level window the panel sits in by
    // then, not the one at construction.
    connect(KT_Test_Button, &QPushButton::clicked, this, [this] { labels::showKT2TestDialog(window()); });
    connect(Button5, &QPushButton::clicked, this, [this] { labels::showKT2ConfigDialog(window()); });
    connect(SendFileToPrinterButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw. The test is made at each click, so the owner
        // can set the function after the panel is made.
        if (sendFile) sendFile();
    });
    connect(KT2TestPageButton, &QPushButton::clicked, this, [this] { sendLightBarrierTestPage(choice()); });
    connect(KT2InitLabelButton, &QPushButton::clicked, this,
            [this] { sendLightBarrierMeasureLabel(choice()); });
    connect(SetLighBarrierValueButton, &QPushButton::clicked, this,
            &TKT2Panel::SetLighBarrierValueButtonClick);
    connect(Button4, &QPushButton::clicked, this, &TKT2Panel::Button4Click);
}

// The typed text is passed along whatever the source, and unchecked: with "Manuelle Eingabe" and
// the initial field the result is Manual with "19". Turning the text into a number is left to the
// receiver.
LightBarrierChoice TKT2Panel::choice() const {
    LightBarrierChoice c;
    c.source = UseINILBValueRadioButton->isChecked()      ? LightBarrierSource::Material
               : UseManualLBValueRadioButton->isChecked() ? LightBarrierSource::Manual
                                                          : LightBarrierSource::None;
    c.manualText = LightBarrierEdit->text();
    return c;
}

void TKT2Panel::showMaterialValue() {
    // -1 stands for no recommendation and is also used when there are no options. A value of 19
    // shows as "(19)", -1 as "(---)", while 0 counts as a real value and shows as "(0)".
    const int32_t v = ProgramOptions ? ProgramOptions->MaterialLightBarrier : -1;
    LB_IniValueLabel->setText(v == -1 ? QStringLiteral("(---)") : u'(' + QString::number(v) + u')');
}

// Reads the value again at each showing, since it may have changed while the page was hidden.
void TKT2Panel::showEvent(QShowEvent* event) {
    showMaterialValue();
    QWidget::showEvent(event);
}

void TKT2Panel::KT_Print_ButtonClick() {
    // The selection is dropped before the checks, so it is gone even when a running output or a
    // missing job ends the click here.
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (OutputBusy || !CurrentJob) return;
    QWidget* w = window();
    // Disabled for the length of the output, so that no control in this window can be used
    // meanwhile. The pointer is kept so that the same window is enabled again.
    w->setEnabled(false);
    printing::RunLabelPrinterOutput(true);
    w->setEnabled(true);
}

void TKT2Panel::SetLighBarrierValueButtonClick() {
    // An empty result leaves the field and the label untouched. Otherwise the field takes the
    // returned number, which replaces the typed text even if the material value was the chosen
    // source.
    if (const std::optional<int> v = takeLightBarrierIntoDriver(choice())) {
        LightBarrierEdit->setText(QString::number(*v));
        showMaterialValue();
    }
}

void TKT2Panel::Button4Click() {
    // The record comes first, because the lines below read what ProgramOptions holds after it.
    // With 19 typed and a recommendation of 23, the label becomes "(23)" and the field 23; with -1
    // the label becomes "(---)" and 19 stays. The radio buttons are not switched.
    showLayoutTemplateRecord(window());
    if (repaint) repaint();
    showMaterialValue();
    // No recommendation leaves the typed value as it is.
    if (ProgramOptions && ProgramOptions->MaterialLightBarrier != -1)
        LightBarrierEdit->setText(QString::number(ProgramOptions->MaterialLightBarrier));
}

} // namespace ui
