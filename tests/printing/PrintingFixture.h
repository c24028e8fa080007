#pragma once
// A fresh job, options and printer list for every printing test; the
// printer list is made up, so no test depends on the machine's printers.
#include <QFile>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PrinterObject.h"
#include "printing/JobPrinter.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace printingtest {

constexpr const char* kLabelPrinter = "Etiketten KT3-200";
constexpr const char* kOfficePrinter = "Buero";

class PrintingFixture : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        settings::createProgramOptions();
        QFile::remove(printing::registryFilePath());
        platform::resetPrinterObject();
        platform::printerObject().setPrinters(
            {QString::fromUtf8(kOfficePrinter), QString::fromUtf8(kLabelPrinter)}, 0);
    }
    void TearDown() override {
        printing::setJobPrinterRestoredHook({});
        platform::resetPrinterObject();
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }
    testsupport::ScriptedPrompts prompts_;
};

// A wide record as a label printer's driver keeps it: header sizes and room
// for the driver's bytes up to the light-barrier setting.
inline QByteArray wideRecord(int size = 1400) {
    QByteArray r(size, '\0');
    r[68] = char(220); // size of the fixed part
    const int extra = size - 220;
    r[70] = char(extra & 0xFF);
    r[71] = char(extra >> 8);
    return r;
}

} // namespace printingtest
