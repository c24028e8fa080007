/*
 * Tests the lists that turn a dialog entry and its check boxes into a barcode symbology, and the
 * dialog built on them. The list tests call the functions directly. The dialog tests work on one
 * text block and replace the runModal hook with a script, so controls are set and buttons clicked
 * without a user. What counts is the object afterwards: OK writes the Zint settings, the barcode
 * control settings and a program option, while Cancel or refused input leaves the object as it
 * was. One test also renders the result and scans it.
 */
#include "ui/rollup/ZintModuleSettings.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "language/LanguageText.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "render/steps/BarcodeRendering.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/ZbarReader.h"

namespace {

TEST(BarcodeTypeListTest, EntriesStandForTheirSymbologies) {
    struct Case {
        const char* item;
        // For Code 128 the first flag alone gives tBARCODE_EAN128; the second turns that into
        // tBARCODE_HIBC_128 and the third into tBARCODE_CODE128B, so both outrank the first.
        ui::BarcodeVariantBoxes boxes;
        int symbology;
    };
    const Case cases[] = {
        {"Australia Post Redirect Code", {}, tBARCODE_AUSREDIRECT},
        {"Aztec Code (ISO 24778)", {false, true, false}, tBARCODE_HIBC_AZTEC},
        {"Code 128 (ISO 15471)", {}, tBARCODE_CODE128},
        {"Code 128 (ISO 15471)", {true, false, false}, tBARCODE_EAN128},
        {"Code 128 (ISO 15471)", {true, true, false}, tBARCODE_HIBC_128},
        {"Code 128 (ISO 15471)", {true, false, true}, tBARCODE_CODE128B},
        {"Code 39 (ISO 16388)", {false, true, false}, tBARCODE_HIBC_39},
        {"Code 39 (ISO 16388)", {true, false, true}, tBARCODE_CODE39}, // boxes it lacks do nothing
        {"Data Matrix (ISO 16022)", {false, true, false}, tBARCODE_HIBC_DM},
        {"Databar Stacked Omnidirectional", {}, tBARCODE_RSS14STACK_OMNI},
        {"MicroPDF417 (ISO 24728)", {}, tBARCODE_MICROPDF417},
        {"Pharmacode", {}, tBARCODE_PHARMA},
        {"QR - Code", {false, true, false}, tBARCODE_HIBC_QR},
        {"Universal Product Code (UPC-E)", {}, tBARCODE_UPCE},
        {"USPS Intelligent Mail", {}, tBARCODE_ONECODE},
    };
    ASSERT_EQ(ui::barcodeTypeItemCount(), 61);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Stays at -1 when no label matches, so a renamed entry stops the test at the assertion
        // instead of passing a wrong index on.
        int item = -1;
        for (int i = 0; i < ui::barcodeTypeItemCount(); ++i)
            if (ui::barcodeTypeItem(i) == QLatin1String(c.item)) item = i;
        ASSERT_GE(item, 0);
        // An item and its boxes give one exact symbology, but the way back loses the boxes:
        // tBARCODE_CODE128 and tBARCODE_EAN128 lead to the same entry.
        EXPECT_EQ(ui::symbologyOfItem(item, c.boxes), c.symbology);
        // Every variant opens its base entry.
        EXPECT_EQ(ui::itemOfSymbology(c.symbology), item);
    }
    EXPECT_EQ(ui::itemOfSymbology(tBARCODE_CODABLOCKF), -1);
    EXPECT_EQ(ui::itemOfSymbology(tBARCODE_HIBC_PDF), -1);
    EXPECT_EQ(ui::symbologyOfItem(61, {}), -1);
}

// The list index is the number stored in Option2, so the order of the entries is part of the saved
// data. Index 24 is the largest square; the oblong sizes start again small at 25 and end at 30,
// which with entry 0 makes 31.
TEST(BarcodeTypeListTest, DataMatrixSizesFollowTheLibraryNumbering) {
    const QStringList sizes = ui::dataMatrixSizeItems();
    ASSERT_EQ(sizes.size(), 31);
    EXPECT_EQ(sizes[2], QStringLiteral("12 x 12"));
    EXPECT_EQ(sizes[24], QStringLiteral("144 x 144"));
    EXPECT_EQ(sizes[25], QStringLiteral("8 x 18"));
    EXPECT_EQ(sizes[29], QStringLiteral("16 x 36"));
    EXPECT_EQ(sizes[30], QStringLiteral("16 x 48"));
    const QStringList qr = ui::qrSizeItems();
    // Index v stands for QR version v with 17 + 4 * v modules a side: 21 for 1 and 177 for 40.
    // Entry 0 comes on top of the 40 versions.
    ASSERT_EQ(qr.size(), 41);
    EXPECT_EQ(qr[1], QStringLiteral("21 x 21"));
    EXPECT_EQ(qr[40], QStringLiteral("177 x 177"));
}

// Keeps one text block, set up as Code 128, and one dialog that edits it. Members are built in the
// order they are declared, so the German locale and the prompts are in place before the dialog is
// constructed, and the object outlives the dialog that points to it.
class ZintModuleSettingsTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        const QString base = testsupport::makeTempFolder(QStringLiteral("zintdialog"));
        options = &settings::createProgramOptions(TOptionPaths{base + "/p", base + "/d", base + "/o"});
        object.Kind = qokTextBlock;
        object.Part.edit().FontKind = 2;
        object.Zint.edit().BarcodeType = tBARCODE_CODE128;
        // Lengths are held in hundredths of the unit the dialog shows: 50 appears as 0,50, 40 as
        // 0,40, and a text size typed as 3,5 comes back as 350.
        object.Zint.edit().DotHeight = 50;
        object.Zint.edit().ModuleWidth = 40;
        object.Zint.edit().TextSize = 250;
        dialog.object = &object;
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }
    // Opens the dialog, lets act work the controls, then presses the button.
    bool edit(const std::function<void(TZintModuleSettings&)>& act, bool ok = true) {
        // The script holds references to act and ok, which end with this call. A test that opens
        // the dialog again must go through edit once more or set its own runModal.
        dialog.runModal = [&](TZintModuleSettings& d) {
            act(d);
            (ok ? d.OKButton : d.CancelButton)->click();
            return d.result() == QDialog::Accepted;
        };
        return dialog.EditBarcodeSettings();
    }
    // Calls the change handler itself, because a combo box emits no index change when the entry is
    // already current, as with Code 128 in this fixture. HIBC variants share their base entry, so
    // they also need their check box.
    static void choose(TZintModuleSettings& d, int symbology) {
        d.BarcodeTypeComboBox->setCurrentIndex(ui::itemOfSymbology(symbology));
        d.BarcodeTypeComboBoxChange();
    }

    testsupport::LocaleScope locale_{QLocale(QLocale::German)};
    testsupport::ScriptedPrompts prompts;
    TProgramOption* options = nullptr;
    TQVObject object;
    TZintModuleSettings dialog;
};

TEST_F(ZintModuleSettingsTest, AHibcQrCodeOpensOnTheQrEntry) {
    object.Zint.edit().BarcodeType = tBARCODE_HIBC_QR;
    // Option1 counts the QR error levels from 1 and the combo box from 0, so 3 must appear as
    // index 2 and be written back as 3.
    object.Zint.edit().Option1 = 3;
    EXPECT_TRUE(edit([](TZintModuleSettings& d) {
        EXPECT_EQ(d.BarcodeTypeComboBox->currentText(), QStringLiteral("QR - Code"));
        EXPECT_TRUE(d.HIBCCheck->isChecked());
        EXPECT_FALSE(d.CStandardCheck->isChecked());
        // isVisibleTo asks whether the box would show once the dialog does; isVisible would be
        // false for both boxes while the dialog itself is hidden.
        EXPECT_TRUE(d.ExtrasQRCodeGroupBox->isVisibleTo(&d));
        EXPECT_FALSE(d.ExtrasNoneGroupBox->isVisibleTo(&d));
        // QR modules are square, so the width cannot be edited on its own and follows the dot
        // height.
        EXPECT_FALSE(d.ModulWidthEdit->isEnabled());
        EXPECT_TRUE(d.QRLevelRadio->isChecked());
        EXPECT_EQ(d.QRLevelComboBox->currentIndex(), 2);
        EXPECT_EQ(d.BarCodePixelSizeEdit->text(), QStringLiteral("0,50"));
    }));
    EXPECT_EQ(object.Zint->BarcodeType, tBARCODE_HIBC_QR);
    EXPECT_EQ(object.Zint->Option1, 3);
}

TEST_F(ZintModuleSettingsTest, TheFlattermarkenEntryFollowsALanguageSwitchAndStillStandsForItsSymbology) {
    // Taken once and used under both languages: the label changes, the position does not, and the
    // symbology is found by position.
    const int item = ui::itemOfSymbology(tBARCODE_FLAT);
    ASSERT_GE(item, 0);
    language::setLanguageIndex(language::kGerman);
    LoadLanguageFiles();
    dialog.ApplyLanguageTexts();
    EXPECT_EQ(dialog.BarcodeTypeComboBox->itemText(item), QStringLiteral("Flattermarken"));
    language::setLanguageIndex(language::kEnglish);
    LoadLanguageFiles();
    dialog.ApplyLanguageTexts();
    EXPECT_EQ(dialog.BarcodeTypeComboBox->itemText(item), GetLanguageText(56457));
    EXPECT_NE(dialog.BarcodeTypeComboBox->itemText(item), QStringLiteral("Flattermarken"));
    EXPECT_EQ(dialog.BarcodeTypeComboBox->itemText(0), QStringLiteral("Australia Post Redirect Code"));
    EXPECT_EQ(ui::symbologyOfItem(item, {}), tBARCODE_FLAT);
    // The language is shared by the whole process, so it goes back to German for the tests that
    // follow.
    language::setLanguageIndex(language::kGerman);
    LoadLanguageFiles();
}

TEST_F(ZintModuleSettingsTest, OkStoresSymbologyAndOptions) {
    struct Case {
        const char* name;
        std::function<void(TZintModuleSettings&)> act;
        int symbology, option1, option2, option3;
        uint16_t moduleWidth;
    };
    const Case cases[] = {
        {"Data Matrix 12 x 12 has square modules",
         [](TZintModuleSettings& d) {
             choose(d, tBARCODE_DATAMATRIX);
             // Index 2 goes into Option2 unchanged. ModuleWidth becomes 50 although it was 40,
             // because Data Matrix takes the dot height as its width.
             d.DataMatrixSizeComboBox->setCurrentIndex(2);
         },
         tBARCODE_DATAMATRIX, -1, 2, 100, 50},
        {"Data Matrix 16 x 48",
         [](TZintModuleSettings& d) {
             choose(d, tBARCODE_DATAMATRIX);
             d.DataMatrixSizeComboBox->setCurrentIndex(30);
         },
         tBARCODE_DATAMATRIX, -1, 30, 100, 50},
        {"QR with error level Q",
         [](TZintModuleSettings& d) {
             choose(d, tBARCODE_QRCODE);
             d.QRLevelRadio->setChecked(true);
             d.QRLevelComboBox->setCurrentIndex(2);
         },
         tBARCODE_QRCODE, 3, 0, 928, 50},
        {"Code 128 with GS1 and Subset C",
         [](TZintModuleSettings& d) {
             // The box for Subset C outranks the one for GS1, so the pair ends as
             // tBARCODE_CODE128B, with the width left at 40.
             d.CGS1Check->setChecked(true);
             d.CSubsetCCheck->setChecked(true);
         },
         tBARCODE_CODE128B, -1, 0, 928, 40},
        {"Pharmacode resets the options", [](TZintModuleSettings& d) { choose(d, tBARCODE_PHARMA); },
         tBARCODE_PHARMA, -1, 0, 928, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Object and dialog are shared by the cases, so each starts from Code 128 again. The old
        // options 4, 7 and 5 occur in no expected row, so a value left unwritten is noticed.
        object.Zint.edit().BarcodeType = tBARCODE_CODE128;
        object.Zint.edit().Option1 = 4;
        object.Zint.edit().Option2 = 7;
        object.Zint.edit().Option3 = 5;
        object.Zint.edit().ModuleWidth = 40;
        EXPECT_TRUE(edit(c.act));
        EXPECT_EQ(object.Zint->BarcodeType, c.symbology);
        EXPECT_EQ(object.Zint->Option1, c.option1);
        EXPECT_EQ(object.Zint->Option2, c.option2);
        EXPECT_EQ(object.Zint->Option3, c.option3);
        EXPECT_EQ(object.Zint->ModuleWidth, c.moduleWidth);
    }
}

TEST_F(ZintModuleSettingsTest, OkWritesColoursTextBorderAndCheckDigit) {
    dialog.chooseColour = [](uint32_t) { return std::optional<uint32_t>(0x0000FF); };
    EXPECT_TRUE(edit([](TZintModuleSettings& d) {
        d.ChangeFGButtonClick();
        d.CalcCheckSumCheckBox->setChecked(true);
        d.ViewCheckSumCheckBox->setChecked(true);
        d.ShowBarCodeTextCheck->setChecked(true);
        d.FontSizeEdit->setText(QStringLiteral("3,5"));
        // The button with id 2 is stored as OptionByte 4, so the object does not hold the id
        // itself.
        d.OutputOptionRadioGroup->button(2)->setChecked(true);
    }));
    EXPECT_EQ(object.Zint->ForeColor, 0x0000FFu);
    EXPECT_EQ(object.Barcode->ForeColor, 0x0000FFu);
    EXPECT_EQ(object.Zint->BackColor, 0xFFFFFFu);
    EXPECT_EQ(object.Zint->ShowText, 1);
    EXPECT_EQ(object.Zint->TextSize, 350);
    EXPECT_EQ(object.Zint->OptionByte, 4);
    // A set check box is stored as -1, not 1. Whether the check digit is shown is no property of
    // the object but a program option.
    EXPECT_EQ(object.Barcode->Checksum, -1);
    EXPECT_TRUE(options->BarcodeViewChecksum);
}

TEST_F(ZintModuleSettingsTest, CancelChangesNothing) {
    // Option1 and the check digit start with values that OK would overwrite after the script's
    // changes, so a write despite Cancel shows in the comparison.
    object.Zint.edit().Option1 = 4;
    object.Barcode.edit().Checksum = -1;
    const model::ZintSettings before = object.Zint;
    const model::BarcodeControlSettings control = object.Barcode;
    dialog.chooseColour = [](uint32_t) { return std::optional<uint32_t>(0x00FF00); };
    EXPECT_FALSE(edit(
        [](TZintModuleSettings& d) {
            choose(d, tBARCODE_QRCODE);
            d.ChangeBGColorButtonClick();
            d.CalcCheckSumCheckBox->setChecked(false);
        },
        false));
    EXPECT_EQ(object.Zint, before);
    EXPECT_EQ(object.Barcode, control);
    EXPECT_FALSE(options->BarcodeViewChecksum);
}

TEST_F(ZintModuleSettingsTest, LengthsThatAreNoNumbersKeepTheDialogOpen) {
    dialog.runModal = [](TZintModuleSettings& d) {
        d.ModulWidthEdit->setText(QStringLiteral("breit"));
        d.OKButton->click();
        EXPECT_EQ(d.result(), QDialog::Rejected); // still open
        // The refused text is replaced by the stored width, 40 as 0,40, so the next press does not
        // fail on the same field.
        EXPECT_EQ(d.ModulWidthEdit->text(), QStringLiteral("0,40"));
        // Zero is a number but no usable length. Calling the handler directly gives its return
        // value, which a click would swallow.
        d.BarCodePixelSizeEdit->setText(QStringLiteral("0"));
        EXPECT_FALSE(d.OKButtonClick());
        d.CancelButton->click();
        return false;
    };
    EXPECT_FALSE(dialog.EditBarcodeSettings());
    EXPECT_EQ(prompts->messageCount(), 2);
    EXPECT_EQ(object.Zint->ModuleWidth, 40);
    EXPECT_EQ(object.Zint->DotHeight, 50);
}

TEST_F(ZintModuleSettingsTest, ASymbolChangedInTheDialogStillScans) {
    ScreenFactors->Scale = 0.06;
    object.BoxLeft = 0;
    object.BoxTop = 0;
    object.BoxRight = object.Width = 30000;
    object.BoxBottom = object.Height = 30000;
    object.ReferenceKind = apTopLeft;
    object.UpdateAnchor();
    struct Case {
        int symbology;
        std::function<void(TZintModuleSettings&)> extra;
    };
    const Case cases[] = {
        {tBARCODE_QRCODE,
         [](TZintModuleSettings& d) {
             d.QRLevelRadio->setChecked(true);
             d.QRLevelComboBox->setCurrentIndex(3);
         }},
        {tBARCODE_CODE128, [](TZintModuleSettings& d) { d.CSubsetCCheck->setChecked(true); }},
        {tBARCODE_CODE39, [](TZintModuleSettings&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbology);
        EXPECT_TRUE(edit([&](TZintModuleSettings& d) {
            choose(d, c.symbology);
            c.extra(d);
            d.BarCodePixelSizeEdit->setText(QStringLiteral("0,5"));
            d.ModulWidthEdit->setText(QStringLiteral("0,5"));
        }));
        const std::optional<render::BarcodeDrawing> drawn =
            RenderZintBarcode(object, QStringLiteral("QV-4711"), render::BarcodeTarget{});
        ASSERT_TRUE(drawn);
        EXPECT_EQ(object.Zint->BarcodeType,
                  c.symbology == tBARCODE_CODE128 ? tBARCODE_CODE128B : c.symbology);
        // The text has capitals, digits and a hyphen, which all three symbologies can carry. The
        // decoder must find exactly one symbol with exactly this text.
        EXPECT_EQ(testsupport::zbarDecode(drawn->image), QStringList{QStringLiteral("QV-4711")});
    }
}

TEST_F(ZintModuleSettingsTest, ATextOpensOnTheTextSymbologyAndRefusedDataKeepTheDialogOpen) {
    // A text that is no barcode yet carries the untouched first symbology.
    object.Part.edit().FontKind = 0;
    // With FontKind 0 the stored tBARCODE_CODE11 is not taken as a choice: the dialog opens on
    // Code 128 instead, which can hold ordinary text.
    object.Zint.edit().BarcodeType = tBARCODE_CODE11;
    object.AddLine(QStringLiteral("Raum A-12"));
    const model::ZintSettings before = object.Zint;
    struct Case {
        int symbology;
        bool refused;
    };
    // Code 11 holds digits and a hyphen and EAN is made for digits, so the letters in the text are
    // refused; Code 128 covers them.
    const Case cases[] = {{tBARCODE_CODE11, true}, {tBARCODE_EANX, true}, {tBARCODE_CODE128, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbology);
        prompts->clear();
        object.Zint = before;
        dialog.runModal = [&](TZintModuleSettings& d) {
            EXPECT_EQ(d.BarcodeTypeComboBox->currentText(), QStringLiteral("Code 128 (ISO 15471)"));
            choose(d, c.symbology);
            // A refused OK leaves the dialog open, so the script then has to cancel to bring the
            // call to an end.
            d.OKButton->click();
            if (d.result() == QDialog::Accepted) return true;
            d.CancelButton->click();
            return false;
        };
        EXPECT_EQ(dialog.EditBarcodeSettings(), !c.refused);
        if (c.refused) {
            ASSERT_EQ(prompts->messageCount(), 1);
            const QString name = ui::barcodeTypeItem(ui::itemOfSymbology(c.symbology));
            EXPECT_TRUE(prompts->lastMessage().startsWith(name)) << prompts->lastMessage().toStdString();
            EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("Raum A-12")));
            EXPECT_EQ(object.Zint, before);
        } else {
            EXPECT_EQ(prompts->messageCount(), 0);
            EXPECT_EQ(object.Zint->BarcodeType, tBARCODE_CODE128);
        }
    }
}

// Run by hand with --gtest_also_run_disabled_tests; writes the dialog's picture to look at.
TEST_F(ZintModuleSettingsTest, DISABLED_Screenshot) {
    object.Zint.edit().BarcodeType = tBARCODE_QRCODE;
    dialog.runModal = [](TZintModuleSettings& d) {
        // Shown before the grab so that the layout is done and the controls have their places.
        d.show();
        d.grab().save(QDir::tempPath() + QStringLiteral("/barcode-dialog.png"));
        return false;
    };
    dialog.EditBarcodeSettings();
}

} // namespace
