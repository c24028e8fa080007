// A table or text file the user chose (or a job transfer names) that is a FIFO
// or a device: every table reader returns at once, refusing it.
#include <gtest/gtest.h>

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "model/TextGrid.h"
#include "support/HangGuard.h"
#include "support/TestEnvironment.h"
#include "texttable/ConvertTextLogic.h"
#include "texttable/Workbook.h"
#include "texttable/dialogs/ComTxtImDlg.h"

namespace {

TEST(NamedTables, NoTableReaderWaitsAtAFifoOrReadsADevice) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("namedtables"));
    // The extension decides which reader is called directly below, so both workbook formats and
    // the plain text kinds are listed.
    for (const char* name : {"rows.txt", "rows.csv", "labels.tbl", "book.xls", "book.xlsx"}) {
        const QString fifo = folder + QStringLiteral("/fifo-") + QLatin1String(name);
        const QString device = folder + QStringLiteral("/zero-") + QLatin1String(name);
        // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody
        // does so here, so a plain open would not return.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0644), 0);
        // Reading /dev/zero never reaches an end. The link gives the device a name with the
        // extension under test.
        ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(device)), 0);
        for (const QString& path : {fifo, device}) {
            SCOPED_TRACE(path.toStdString());
            // Created before the first read and alive until the end of the loop body, so it spans
            // the import and the direct reader call.
            const testsupport::HangGuard guard(name);
            texttable::ConvertTextLogic logic;
            texttable::TextGrid target;
            const texttable::ImportStatus status = logic.importFile(path, QStringLiteral(" | "), target);
            EXPECT_FALSE(status.ok);
            QString error;
            // The readers are also called without importFile(), so a refusal made in the import
            // alone would not be enough. openWorkbook() reports failure as a null pointer,
            // readPlainLines() as an empty optional.
            if (path.endsWith(QLatin1String(".xls")) || path.endsWith(QLatin1String(".xlsx")))
                EXPECT_EQ(texttable::openWorkbook(path, error), nullptr);
            else
                EXPECT_FALSE(texttable::readPlainLines(path).has_value());
        }
    }
}

// The text import says why the reader refused the file, never "Unknown error".
TEST(NamedTables, TheTextImportSaysWhyAFileIsNotRead) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("namedtables"));
    // The FIFO and the device share this cause, while the size case builds its own from the table
    // limit.
    platform::NamedFileError notRegular;
    notRegular.kind = platform::FolderFileError::NotRegular;
    struct Case {
        const char* name;
        enum { Fifo, Device, TooLarge } kind;
        platform::NamedFileError why;
    } cases[] = {
        {"fifo.txt", Case::Fifo, notRegular},
        {"zero.tbl", Case::Device, notRegular},
        {"large.csv", Case::TooLarge, platform::NamedFileError::tooLarge(platform::limits::kTable)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + u'/' + QLatin1String(c.name);
        const QByteArray name = QFile::encodeName(path);
        if (c.kind == Case::Fifo) ASSERT_EQ(::mkfifo(name, 0644), 0);
        if (c.kind == Case::Device) ASSERT_EQ(::symlink("/dev/zero", name), 0);
        if (c.kind == Case::TooLarge) { // stated larger than a table may be, without its bytes on the disk
            QFile large(path);
            ASSERT_TRUE(large.open(QIODevice::WriteOnly));
            // One byte above the limit is enough to be refused; resize() extends the file without
            // the test writing any data.
            ASSERT_TRUE(large.resize(platform::limits::kTable + 1));
        }
        const testsupport::HangGuard guard(c.name);
        texttable::ConvertTextLogic logic;
        texttable::TextGrid target;
        const texttable::ImportStatus status = logic.importFile(path, QStringLiteral(";"), target);
        EXPECT_FALSE(status.ok);
        // The whole message is compared, text 41960 filled with the path and then the cause, so a
        // general failure text would not match.
        EXPECT_EQ(status.message, GetLanguageText(41960).arg(path, language::namedFileCause(c.why)));
        QFile::remove(path);
    }
}

} // namespace
