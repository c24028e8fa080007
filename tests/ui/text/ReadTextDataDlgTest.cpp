#include "ui/text/ReadTextDataDlg.h"
#include "language/LanguageText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "model/QVJob.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/text/TextTablePanel.h"

namespace {

// Plate files with text tables in a folder and a subfolder; the panel's
// "Textdaten zusammenführen" opens the dialog on the plate folder.
class ReadTextDataDlgTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        folder = testsupport::makeTempFolder(QStringLiteral("merge"));
        ProgramOptions->DirJobs = folder;
        QDir(folder).mkpath(QStringLiteral("sub"));
        savePlate(QStringLiteral("a.bxf"), {{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}});
        savePlate(QStringLiteral("sub/c.bxf"), {{"c1", "d1"}, {"c2", "d2"}});
        TextList->reset();
    }
    // Saves the current job with rows as its text table.
    void savePlate(const QString& name, const std::vector<QStringList>& rows) {
        TextList->setSize(int32_t(rows.front().size()) + 1, int32_t(rows.size()) + 1);
        for (int32_t r = 1; r < TextList->rowCount(); ++r)
            for (int32_t c = 1; c < TextList->columnCount(); ++c)
                TextList->setCell(c, r, rows[size_t(r - 1)][c - 1]);
        CurrentJob->FileName = QDir(folder).filePath(name);
        ASSERT_TRUE(CurrentJob->SaveJob());
    }
    // The panel's command with the dialog driven by `step` while it runs.
    void mergeThroughPanel(const std::function<void(TReadTextDataDlg&)>& step) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TReadTextDataDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            ran = true;
            step(*dialog);
            dialog->Button1->click();
        });
        window->TabPanel->findChild<QAction*>(QStringLiteral("TBXItem4"))->trigger();
        EXPECT_TRUE(ran);
    }
    QStringList firstColumn() const {
        QStringList cells;
        for (int32_t r = 1; r < TextList->rowCount(); ++r)
            cells << TextList->cell(1, r);
        return cells;
    }

    QString folder;
};

TEST_F(ReadTextDataDlgTest, GatheredRowsReplaceTheTextTable) {
    mergeThroughPanel([this](TReadTextDataDlg& d) {
        EXPECT_EQ(d.SearchDirLabel->text(), folder);
        EXPECT_TRUE(d.CreateNewTextfileRadioButton->isChecked());
        EXPECT_EQ(d.CopyTexttoTLRadioButton->text(), GetLanguageText(52326).arg(QStringLiteral("Quorvel")));
        d.LookSubDirsCheckBox->setChecked(true);
        d.CopyTexttoTLRadioButton->setChecked(true);
        d.Button2->click();
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(52330));
        EXPECT_EQ(d.StatusLabel->text(), GetLanguageText(52328));
    });
    // The subfolder's plates come first.
    EXPECT_EQ(firstColumn(), (QStringList{"c1", "c2", "a1", "a2", "a3"}));
    EXPECT_EQ(TextList->cell(2, 5), QStringLiteral("b3"));

    // Closing again with the table chosen takes the same rows once more.
    TextList->reset();
    mergeThroughPanel([](TReadTextDataDlg&) {});
    EXPECT_EQ(firstColumn().size(), 5);
}

TEST_F(ReadTextDataDlgTest, ATextFileTakesTheRowsAndTheTableStays) {
    TextList->setCell(1, 1, QStringLiteral("mine"));
    mergeThroughPanel([](TReadTextDataDlg& d) {
        d.TextFileNameEdit->setText(QStringLiteral("all.txt"));
        d.Button2->click();
    });
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("mine"));
    QFile file(QDir(folder).filePath(QStringLiteral("all.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the folder's own plate without subfolders: UTF-16 without a byte-order mark.
    const QString expected = QStringLiteral("a1 | b1\r\na2 | b2\r\na3 | b3\r\n");
    EXPECT_EQ(file.readAll(),
              QByteArray(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2));

    // A file that cannot be made stops the run with a message.
    mergeThroughPanel([this](TReadTextDataDlg& d) {
        d.TextFileNameEdit->setText(QStringLiteral("missing/x.txt"));
        d.Button2->click();
        EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("missing/x.txt")));
    });
}

} // namespace
