// Help > "Dokumentencenter" and F1 in the running program: the document
// centre opens modally over the program folder's "DOCS" and shows the pages.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "production/HelpDocCenter.h"
#include "language/LanguageText.h"
#include "settings/ProgramOption.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/ProgramWindowFixture.h"

namespace {

// Drives the document centre through the program's real window. SetUp builds a temporary program
// folder with a two-page PDF and an empty subfolder, then points ProgramOptions->DirProgram at it.
// Each test queues its look at the dialog with whenOpen and only afterwards triggers the opening
// command, because that command returns only once the modal dialog is closed. Results come back
// through the opened flag and captured locals, which are checked after the command has returned.
class HelpDocCenterWindowTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so this one has to stop by
        // itself.
        if (HasFatalFailure()) return;
        const QString program = testsupport::makeTempFolder(QStringLiteral("docprogram"));
        QDir().mkpath(program + QStringLiteral("/DOCS/Maschinen"));
        QPdfWriter writer(program + QStringLiteral("/DOCS/Handbuch.pdf"));
        // At 150 dpi an A4 page, the writer's default size, is about 1240 by 1754 dots. With zero
        // margins the rectangle drawn below lies 100 dots inside each edge.
        writer.setResolution(150);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (const char* title : {"Handbuch", "Seite zwei"}) {
            // Only the second title starts with 'S', so the one page break falls between the two
            // titles.
            if (*title == 'S') writer.newPage();
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
            painter.drawText(QRect(0, 150, 1240, 200), Qt::AlignCenter, QString::fromLatin1(title));
            painter.drawRect(100, 100, 1040, 1554);
        }
        painter.end();
        ProgramOptions->DirProgram = program;
    }

    // Runs the dialog's part once it is the modal window, then closes it.
    void whenOpen(std::function<void(labels::THelpDocCenter&)> part) {
        // The zero timer fires in the next event loop to run, which is the dialog's own once it is
        // open. The lambda copies part, since the parameter is gone by then.
        QTimer::singleShot(0, [this, part] {
            auto* dialog = qobject_cast<labels::THelpDocCenter*>(QApplication::activeModalWidget());
            opened = dialog != nullptr;
            if (!dialog) return;
            part(*dialog);
            // Ends the modal loop; without it the triggering call would not return.
            dialog->Button1->click();
        });
    }

    bool opened = false;
};

TEST_F(HelpDocCenterWindowTest, TheHelpItemOpensTheCentreWhichShowsThePagesOfADocument) {
    // The window's design texts are the German ones.
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    const QList<QAction*> items = window->HelpMenu->actions();
    ASSERT_TRUE(items.contains(window->TBXItem10));
    EXPECT_EQ(items.indexOf(window->TBXItem10), items.indexOf(window->Inhalt1) + 1);
    EXPECT_EQ(window->TBXItem10->text(), GetLanguageText(43040));

    QString caption;
    QStringList categories;
    QString document, firstLabel, secondLabel;
    QSize picture;
    int left = -1, expectedLeft = 0;
    bool scrollsDown = false;
    whenOpen([&](labels::THelpDocCenter& dialog) {
        caption = dialog.windowTitle();
        for (int i = 0; i < dialog.DirComboBox->count(); ++i)
            categories.append(dialog.DirComboBox->itemText(i));
        document = dialog.DocComboBox->currentText();
        dialog.ShowDocButton->click();
        firstLabel = dialog.NoOfPageLabel->text();
        picture = dialog.PDFImage->pixmap().size();
        left = dialog.PDFImage->x();
        scrollsDown = dialog.ScrollBox1->verticalScrollBar()->maximum() > 0;
        // max keeps the expected edge at 0 when pictureLeft gives a negative value.
        expectedLeft = std::max(0, labels::HelpDocCenterLogic::pictureLeft(
                                       dialog.ScrollBox1->viewport()->width(), picture.width()));
        dialog.IncPageNoButton->click();
        secondLabel = dialog.NoOfPageLabel->text();
        if (qEnvironmentVariableIsSet("QV_DOCCENTER_SHOT"))
            dialog.grab().save(qEnvironmentVariable("QV_DOCCENTER_SHOT"));
    });
    window->TBXItem10->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(caption, QStringLiteral("Hilfe - Dokumentencenter"));
    // Maschinen holds no document and is listed all the same.
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Allgemein"), QStringLiteral("Maschinen")}));
    EXPECT_EQ(document, QStringLiteral("Handbuch"));
    EXPECT_EQ(firstLabel, QStringLiteral("Seite: 1 / 2"));
    EXPECT_EQ(secondLabel, QStringLiteral("Seite: 2 / 2"));
    EXPECT_EQ(picture, QSize(992, 1403));
    EXPECT_EQ(left, expectedLeft);
    EXPECT_TRUE(scrollsDown);
}

TEST_F(HelpDocCenterWindowTest, F1OnTheMainWindowOpensTheCentre) {
    window->activateWindow();
    // Focus takes effect only in an active window, so activation is awaited before the key is
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Zeichenflaeche->setFocus();
    whenOpen([](labels::THelpDocCenter&) {});
    QTest::keyClick(window->Zeichenflaeche, Qt::Key_F1);
    EXPECT_TRUE(opened);
}

} // namespace
