// A plate, layout, backup, symbol, template or plot file chosen or named as a
// FIFO, a device or a folder: every reader returns at once, changes nothing,
// and a window is told why.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>
#include <sys/stat.h>

#include "model/RecordingPlateFileEnvironment.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "model/files/PlateFileHeader.h"
#include "support/HangGuard.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"

namespace {

// SetUp runs the base fixture first, then creates the text table globals and a temporary folder
// for each test. prompts_ collects the messages that the test counts.
class NamedPlateFilesTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        folder_ = testsupport::makeTempFolder(QStringLiteral("namedplates"));
    }
    testsupport::PlateFileEnvironmentScope env_;
    testsupport::ScriptedPrompts prompts_;
    QString folder_;
};

TEST_F(NamedPlateFilesTest, NoReaderWaitsAtAFifoOrReadsADevice) {
    // Opening a FIFO to read normally blocks until a writer appears, and none ever does here, so a
    // reader that opens before checking the file type would hang.
    const QString fifo = folder_ + QStringLiteral("/fifo.bxf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0644), 0);
    const QString folderName = folder_ + QStringLiteral("/folder.bxf");
    ASSERT_TRUE(QDir().mkpath(folderName));
    // One row per way into the model. With three paths and six readers, the loops below check 18
    // combinations.
    struct Reader {
        const char* what;
        std::function<bool(const QString&)> read;
        bool tells; // a window is told why
    };
    const Reader readers[] = {
        {"a plate, layout or backup", [](const QString& p) { return CurrentJob->LoadJob(p); }, true},
        {"a symbol file", [](const QString& p) { return CurrentJob->LoadSymbolFile(p, false); }, true},
        {"a symbol preview", [](const QString& p) { return CurrentJob->LoadSymbolFile(p, true); }, false},
        {"a plate preview",
         [](const QString& p) {
             TQVJob scratch;
             QImage preview;
             return model::readPlateFilePreview(p, scratch, preview);
         },
         false},
        {"a matrix template", [](const QString& p) { return CurrentJob->ReadLayoutIni(p); }, false},
        {"a plot file", [](const QString& p) { return CurrentJob->PlateObject()->ImportPltFile(p); }, false},
    };
    // All three paths must be reported as the same kind of error, the folder included; only the
    // path in the expected message changes.
    platform::NamedFileError notRegular;
    notRegular.kind = platform::FolderFileError::NotRegular;
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), folderName}) {
        for (const Reader& r : readers) {
            SCOPED_TRACE(std::string(r.what) + " at " + path.toStdString());
            // Set again for every combination, so a reader that stores the new name before it
            // fails is caught, and messages from the previous reader are not counted.
            CurrentJob->FileName = QStringLiteral("kept.bxf");
            prompts_->clear();
            {
                // The inner braces end the guard right after the read, so it covers that call and
                // not the checks.
                const testsupport::HangGuard guard(r.what);
                EXPECT_FALSE(r.read(path));
            }
            EXPECT_EQ(CurrentJob->FileName, QStringLiteral("kept.bxf"));
            if (r.tells) {
                ASSERT_EQ(prompts_->messageCount(), 1);
                EXPECT_EQ(prompts_->lastMessage(), language::namedFileMessage(path, notRegular));
            } else {
                // These readers must fail through their return value alone.
                EXPECT_EQ(prompts_->messageCount(), 0);
            }
        }
    }
}

} // namespace
