// A table or text file the user chose (or a job transfer names) that is a FIFO
// or a device: every table reader returns at once, refusing it.
#include <gtest/gtest.h>

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

#include "model/TextGrid.h"
#include "support/HangGuard.h"
#include "support/TestEnvironment.h"
#include "texttable/ConvertTextLogic.h"
#include "texttable/Workbook.h"
#include "texttable/dialogs/ComTxtImDlg.h"

namespace {

TEST(NamedTables, NoTableReaderWaitsAtAFifoOrReadsADevice) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("namedtables"));
    for (const char* name : {"rows.txt", "rows.csv", "labels.tbl", "book.xls", "book.xlsx"}) {
        const QString fifo = folder + QStringLiteral("/fifo-") + QLatin1String(name);
        const QString device = folder + QStringLiteral("/zero-") + QLatin1String(name);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0644), 0);
        ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(device)), 0);
        for (const QString& path : {fifo, device}) {
            SCOPED_TRACE(path.toStdString());
            const testsupport::HangGuard guard(name);
            texttable::ConvertTextLogic logic;
            texttable::TextGrid target;
            EXPECT_FALSE(logic.importFile(path, QStringLiteral(" | "), target).ok);
            QString error;
            if (path.endsWith(QLatin1String(".xls")) || path.endsWith(QLatin1String(".xlsx")))
                EXPECT_EQ(texttable::openWorkbook(path, error), nullptr);
            else
                EXPECT_FALSE(texttable::readPlainLines(path).has_value());
        }
    }
}

} // namespace
