// Imports of a file the user chose that is a FIFO or a device: each returns at
// once with a message that says why, and nothing is added.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "import/DxfImport.h"
#include "import/EpsImport.h"
#include "import/ForeignJob.h"
#include "import/ImportFilter.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "support/HangGuard.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"

namespace {

class NamedImportsTest : public testsupport::RenderFixture {
  protected:
    // Takes the messages the imports raise, so that none of them waits for a user and the test can
    // count and read them.
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(NamedImportsTest, NoImportWaitsAtAFifoOrReadsADevice) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("namedimports"));
    const auto filter = [](const QString& path) {
        import::ImportFilter f;
        f.FileName = path;
        return f.open();
    };
    // The first five names go through the same filter and differ in their extension; the other
    // three call importers of their own. Each entry comes down to one bool, true for a finished
    // import, so that one loop can check them all.
    const struct {
        const char* name;
        std::function<bool(const QString&)> import;
    } imports[] = {
        {"plot.plt", filter},
        {"logo.ft9", filter},
        {"drawing.wmf", filter},
        {"picture.bmp", filter},
        {"photo.jpg", filter},
        {"drawing.dxf", [](const QString& p) { return import::ImportDXF(p); }},
        {"foreign.job", [](const QString& p) { return ImportPexarJob(p); }},
        {"figure.eps",
         [](const QString& p) { return import::ImportEpsFile(p).outcome == import::EpsOutcome::Done; }},
    };
    const QString notRegular = GetLanguageText(language::kTextNamedFileNotRegular);
    const int before = CurrentJob->Count();
    for (const auto& i : imports) {
        const QString fifo = folder + QStringLiteral("/fifo-") + QLatin1String(i.name);
        const QString device = folder + QStringLiteral("/zero-") + QLatin1String(i.name);
        // Nobody opens the FIFO for writing, so a plain blocking open for reading would wait here
        // for good. /dev/zero opens at once but never comes to an end of file.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0644), 0);
        // A link the user chose is followed, to the device.
        ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(device)), 0);
        for (const QString& path : {fifo, device}) {
            SCOPED_TRACE(path.toStdString());
            // Cleared for each path, or the count of one below would include the message of the
            // path before.
            prompts_->clear();
            {
                // The guard covers the import alone and gets the file's name, which ties a hang to
                // its importer.
                const testsupport::HangGuard guard(i.name);
                EXPECT_FALSE(i.import(path));
            }
            ASSERT_EQ(prompts_->messageCount(), 1);
            EXPECT_TRUE(prompts_->lastMessage().contains(notRegular))
                << prompts_->lastMessage().toStdString();
            EXPECT_EQ(CurrentJob->Count(), before);
        }
    }
}

} // namespace
