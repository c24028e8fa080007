// The KT2 tab of the print panel: its light-barrier panel and its buttons.
#include "ui/output/KT2Panel.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "production/KT2Dialogs.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/RawPrinter.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/LanguageScope.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

// A missing file gives a marker text instead of an empty array, so a comparison can tell it from
// an empty document.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Gives each test a job that names a KT printer, a block of printer settings and an empty folder
// that catches raw documents. Prompts are recorded, so a test can check both what was sent and
// what the user was told.
class KT2PanelTest : public testsupport::ModelFixture {
  protected:
    // The base goes first because the lines below write to CurrentJob, which the model fixture
    // supplies.
    void SetUp() override {
        ModelFixture::SetUp();
        settings::createProgramOptions();
        sink_ = testsupport::makeTempFolder(QStringLiteral("sink"));
        platform::setRawSinkFolder(sink_);
        // The job names the KT printer; the raw documents land in the sink.
        platform::resetPrinterObject();
        platform::printerObject().setPrinters({platform::pdfPrinterName()}, 0);
        CurrentJob->PrinterName = QStringLiteral("Etiketten KT2-300");
        // The block must reach beyond offset 1308, the byte that the tests read and write as the
        // light-barrier value.
        JobDevModeBlob = QByteArray(1400, '\0');
    }
    // Takes things down in reverse: the options go before the model, and clearing the sink folder
    // and the printer object keeps this setup out of later tests.
    void TearDown() override {
        JobDevModeBlob.clear();
        platform::setRawSinkFolder(QString());
        platform::resetPrinterObject();
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }
    QStringList sinkFiles() const { return QDir(sink_).entryList(QDir::Files, QDir::Name); }
    testsupport::ScriptedPrompts prompts_;
    QString sink_;
};

TEST_F(KT2PanelTest, TheTestPageAndMeasuringSendTheValueLineAndTheCommandLine) {
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow;
    // the F and C of the text would otherwise become part of the escape.
    const QByteArray line7("\x01"
                           "FCDEB-r007-----\x17");
    const QByteArray lineNone("\x01"
                              "FCDEB-r-----\x17");
    // Material -1 stands for no recommendation. Each document is the value line twice and then one
    // command line, which differs between the test page and measuring. A typed 7, with or without
    // blanks, is padded to r007; without a usable value the field is dashes only.
    struct Case {
        const char* name;
        int radio; // 0 none, 1 material, 2 manual
        QString typed;
        int32_t material;
        bool measure;
        QByteArray document;
    } cases[] = {
        {"typed 7", 2, "7", -1, false,
         line7 + line7 +
             "\x01"
             "FF----r--------\x17"},
        {"typed 7, measuring", 2, " 7 ", -1, true,
         line7 + line7 +
             "\x01"
             "FCB---r--------\x17"},
        {"material 120", 1, "19", 120, false,
         QByteArray("\x01"
                    "FCDEB-r120-----\x17")
                 .repeated(2) +
             "\x01"
             "FF----r--------\x17"},
        {"no material value", 1, "19", -1, false,
         lineNone + lineNone +
             "\x01"
             "FF----r--------\x17"},
        {"neither radio", 0, "19", 120, false,
         lineNone + lineNone +
             "\x01"
             "FF----r--------\x17"},
    };
    for (const Case& c : cases) {
        // Files from the case before would spoil the check that exactly one document was written.
        for (const QString& f : sinkFiles())
            QFile::remove(sink_ + u'/' + f);
        // Radio buttons are exclusive by default, and the checked one of a group ignores
        // setChecked(false). A panel carried over from an earlier case could therefore not reach
        // the state with neither checked.
        ui::TKT2Panel panel;
        // Set after the panel is built, so a value taken during construction would give the wrong
        // line.
        ProgramOptions->MaterialLightBarrier = c.material;
        panel.UseINILBValueRadioButton->setChecked(c.radio == 1);
        panel.UseManualLBValueRadioButton->setChecked(c.radio == 2);
        panel.LightBarrierEdit->setText(c.typed);
        (c.measure ? panel.KT2InitLabelButton : panel.KT2TestPageButton)->click();
        EXPECT_EQ(sinkFiles(), QStringList{QStringLiteral("Lichtschranke.prn")}) << c.name;
        EXPECT_EQ(readAll(sink_ + QStringLiteral("/Lichtschranke.prn")), c.document) << c.name;
    }
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(KT2PanelTest, OnlyAKTPrinterAndOnlyAByteValueAreSentAnything) {
    ui::TKT2Panel panel;
    panel.UseManualLBValueRadioButton->setChecked(true);
    // A mark in the settings byte: it must still be 19 at the end, after every refused value and
    // the wrong printer.
    JobDevModeBlob[1308] = char(19);
    // 300 and -1 lie outside a byte, the other two are no numbers. Both buttons refuse each of
    // them, hence two messages per text.
    for (const char* typed : {"300", "-1", "abc", ""}) {
        prompts_->clear();
        panel.LightBarrierEdit->setText(QString::fromLatin1(typed));
        panel.KT2TestPageButton->click();
        panel.SetLighBarrierValueButton->click();
        EXPECT_EQ(prompts_->messageCount(), 2) << typed;
        EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(ui::kTextLightBarrierRange)) << typed;
    }
    CurrentJob->PrinterName = QStringLiteral("Buero");
    // 40 is a valid value, so only the printer's name can be the reason for the refusals below.
    panel.LightBarrierEdit->setText(QStringLiteral("40"));
    for (QPushButton* b :
         {panel.KT2TestPageButton, panel.KT2InitLabelButton, panel.SetLighBarrierValueButton}) {
        prompts_->clear();
        b->click();
        ASSERT_EQ(prompts_->asked().size(), 1u) << b->objectName().toStdString();
        EXPECT_EQ(prompts_->asked()[0].text, GetLanguageText(ui::kTextNotAKTPrinter));
        EXPECT_EQ(prompts_->asked()[0].caption, GetLanguageText(ui::kTextWrongPrinterCaption));
    }
    EXPECT_TRUE(sinkFiles().isEmpty());
    EXPECT_EQ(JobDevModeBlob[1308], char(19));
}

TEST_F(KT2PanelTest, TheValueTakenIntoTheDriverIsTheByteOfTheJobsPrinterSettings) {
    ui::TKT2Panel panel;
    panel.UseManualLBValueRadioButton->setChecked(true);
    // 200 does not fit a signed char, so the check reads the byte back as uint8_t.
    panel.LightBarrierEdit->setText(QStringLiteral("200"));
    panel.SetLighBarrierValueButton->click();
    EXPECT_EQ(uint8_t(JobDevModeBlob[1308]), 200);
    // The material's recommendation, looked up afresh: written and shown in the edit.
    const QString program = testsupport::makeTempFolder(QStringLiteral("program"));
    QDir(program).mkpath(QStringLiteral("Material"));
    // The lookup takes two steps: material type 3 leads to [Material3] and its file alu.ini, and
    // colour 2 to [Color2] there, whose LS gives 45.
    testsupport::writeTestFile(program + QStringLiteral("/Material"), QStringLiteral("Material.INI"),
                               "[Material3]\nINI=alu.ini\n");
    testsupport::writeTestFile(program + QStringLiteral("/Material"), QStringLiteral("alu.ini"),
                               "[Color2]\nLS=45\n");
    ProgramOptions->DirProgram = program;
    CurrentJob->MaterialType = 3;
    CurrentJob->MaterialColor = 2;
    // An outdated recommendation: had the button used the stored 80 without looking it up, the
    // byte would not be 45.
    ProgramOptions->MaterialLightBarrier = 80;
    panel.UseINILBValueRadioButton->setChecked(true);
    panel.SetLighBarrierValueButton->click();
    EXPECT_EQ(uint8_t(JobDevModeBlob[1308]), 45);
    EXPECT_EQ(panel.LightBarrierEdit->text(), QStringLiteral("45"));
    EXPECT_EQ(panel.LB_IniValueLabel->text(), QStringLiteral("(45)"));
    EXPECT_TRUE(sinkFiles().isEmpty());
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(KT2PanelTest, TheTestWindowIsModalAndTheSettingsFormShowsWithoutWaiting) {
    // The design texts are the German ones.
    const testsupport::LanguageScope german(language::kGerman);
    ui::TKT2Panel panel;
    QString modal;
    // Queued before the click, because the click returns only when the modal window has closed;
    // the timer fires inside that window's own event loop and presses OK.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<labels::TKT2TestDlg*>(QApplication::activeModalWidget())) {
            modal = d->windowTitle();
            d->OkButton->click();
        }
    });
    panel.KT_Test_Button->click();
    EXPECT_EQ(modal, QStringLiteral("Testfunktionen KT Drucker"));
    panel.Button5->click();
    // The call returns while the form is still open, so its state can be checked directly and no
    // timer is needed.
    labels::TKT2ConfigDlg* config = labels::showKT2ConfigDialog(nullptr);
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->isVisible());
    EXPECT_FALSE(config->isModal());
    EXPECT_EQ(config->KTPowerEdit->text(), QStringLiteral("80"));
    config->OKButton->click(); // does nothing: the form closes only by its frame
    EXPECT_TRUE(config->isVisible());
    config->close();
}

} // namespace
