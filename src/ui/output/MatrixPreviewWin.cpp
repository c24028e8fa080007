/*
 * Shows the plate matrix page by page in a dialog and prints either the shown page or the whole
 * job. The position lives in paging_: each paging button moves it and calls ShowMatrix, which
 * draws the page into page_, and the paint box merely copies that image. During a build the shared
 * PlateMatrix carries the page's plate range, and rendering_ keeps a second build out. The label
 * count, layout and texts must be ready before the window is shown, because showing it starts the
 * paging; prepareJobMatrixPreview does this for the current job.
 */
#include "ui/output/MatrixPreviewWin.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/ScreenFactors.h"
#include "platform/PrinterObject.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"
#include "texttable/Globals.h"
#include "ui/common/LoadedJob.h"
#include "model/TextGrid.h"
#include "ui/output/OutputCommands.h"

namespace ui {

namespace {

// Shows the last page built; the page is drawn only when paging asks for it.
class PaintBox : public QWidget {
  public:
    PaintBox(const QImage& page, QWidget* parent) : QWidget(parent), page_(page) { setMinimumSize(480, 320); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!page_.isNull()) p.drawImage(0, 0, page_);
    }

  private:
    // Refers to the window's own image, so after ShowMatrix assigns a new one an update() is
    // enough to show it.
    const QImage& page_;
};

QPushButton* button(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog a focused push button would otherwise take Enter as a click, and the window's
    // key handlers, which close on Enter, would not get the key.
    b->setAutoDefault(false);
    return b;
}

} // namespace

MatrixPreviewWin::MatrixPreviewWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MtxPreWin"));
    setWindowTitle(GetLanguageText(12001));
    PreWinPaintBox = new PaintBox(page_, this);
    PreWinPaintBox->setObjectName(QStringLiteral("PreWinPaintBox"));
    PassLabel = new QLabel(QStringLiteral("1"), this);
    Maxlabel = new QLabel(QStringLiteral("0"), this);
    CloseButton = button(GetLanguageText(12002), this, "CloseButton");
    FirstButton = button(QStringLiteral("<<"), this, "FirstButton");
    PrevButton = button(QStringLiteral("<"), this, "PrevButton");
    NextButton = button(QStringLiteral(">"), this, "NextButton");
    LastButton = button(QStringLiteral(">>"), this, "LastButton");
    PrintSideButton = button(GetLanguageText(41688), this, "PrintSideButton");
    PrintAllButton = button(GetLanguageText(750), this, "PrintAllButton");

    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(GetLanguageText(12003), this));
    counts->addWidget(PassLabel);
    counts->addSpacing(16);
    counts->addWidget(new QLabel(GetLanguageText(12004), this));
    counts->addWidget(Maxlabel);
    counts->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {FirstButton, PrevButton, NextButton, LastButton})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {PrintSideButton, PrintAllButton, CloseButton})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PreWinPaintBox, 1);
    layout->addLayout(counts);
    layout->addLayout(buttons);

    connect(CloseButton, &QPushButton::clicked, this, &MatrixPreviewWin::CloseButtonClick);
    connect(FirstButton, &QPushButton::clicked, this, &MatrixPreviewWin::FirstButtonClick);
    connect(PrevButton, &QPushButton::clicked, this, &MatrixPreviewWin::PrevButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &MatrixPreviewWin::NextButtonClick);
    connect(LastButton, &QPushButton::clicked, this, &MatrixPreviewWin::LastButtonClick);
    connect(PrintSideButton, &QPushButton::clicked, this, &MatrixPreviewWin::PrintSideButtonClick);
    connect(PrintAllButton, &QPushButton::clicked, this, &MatrixPreviewWin::PrintAllButtonClick);
    resize(800, 600);
}

// Runs at each show, so a window shown again starts over at its first page. A page holds Columns
// times Rows labels, so 3 columns and 4 rows give 12; without a matrix both counts are 0 and
// ShowMatrix builds no page.
void MatrixPreviewWin::startPaging() {
    const int32_t first = PlateMatrix ? std::max(PlateMatrix->FirstPlate, 1) : 1;
    const int32_t labels = PlateMatrix ? PlateMatrix->PlateCount : 0;
    const int32_t perPage = PlateMatrix ? PlateMatrix->Columns * PlateMatrix->Rows : 0;
    paging_.start(first, labels, perPage);
    ShowMatrix();
}

void MatrixPreviewWin::ShowMatrix() {
    PassLabel->setText(QString::number(paging_.page()));
    Maxlabel->setText(QString::number(paging_.pageCount()));
    FirstButton->setEnabled(paging_.canGoBack());
    PrevButton->setEnabled(paging_.canGoBack());
    NextButton->setEnabled(paging_.canGoForward());
    LastButton->setEnabled(paging_.canGoForward());
    PrintSideButton->setEnabled(paging_.pageCount() > 0);
    // A call that arrives while a page builds ends here, so page_ is not replaced under the
    // painter still working on it.
    if (!PlateMatrix || rendering_) return;
    // Takes the box's present size, so the next page turn follows a resized window.
    page_ = QImage(PreWinPaintBox->size(), QImage::Format_ARGB32_Premultiplied);
    page_.fill(Qt::white);
    if (paging_.pageCount() > 0) {
        // The page's buttons stay off while it builds: a build lets events run.
        rendering_ = true;
        // Remembered before the buttons go off, to be put back when the page is done.
        const bool back = PrevButton->isEnabled(), forward = NextButton->isEnabled();
        for (QPushButton* b : {FirstButton, PrevButton, NextButton, LastButton, PrintSideButton})
            b->setEnabled(false);
        // The matrix is shared with the print code, so its plate range is only borrowed for this
        // page and restored below. Without that, a later output would see the page's range instead
        // of its own.
        const int32_t first = PlateMatrix->FirstPlate, last = PlateMatrix->LastPlate;
        PlateMatrix->FirstPlate = paging_.firstPlate();
        PlateMatrix->LastPlate = paging_.lastPlate();
        QPainter painter(&page_);
        printing::showMatrixPage(painter, page_.size());
        // Ended by hand, so that nothing paints on page_ any more when the box draws it or the
        // window closes below.
        painter.end();
        PlateMatrix->FirstPlate = first;
        PlateMatrix->LastPlate = last;
        FirstButton->setEnabled(back);
        PrevButton->setEnabled(back);
        NextButton->setEnabled(forward);
        LastButton->setEnabled(forward);
        PrintSideButton->setEnabled(true);
        rendering_ = false;
    }
    PreWinPaintBox->update();
    // Carries out a close asked for by key during the build; the flag is cleared in the same step,
    // so it cannot close the window a second time.
    if (std::exchange(closeAfterRender_, false)) close();
}

void MatrixPreviewWin::NextButtonClick() {
    paging_.next();
    ShowMatrix();
}

void MatrixPreviewWin::PrevButtonClick() {
    paging_.previous();
    ShowMatrix();
}

void MatrixPreviewWin::FirstButtonClick() {
    paging_.firstPage();
    ShowMatrix();
}

void MatrixPreviewWin::LastButtonClick() {
    paging_.lastPage();
    ShowMatrix();
}

void MatrixPreviewWin::PrintSideButtonClick() {
    if (!CurrentJob || !PlateMatrix || paging_.pageCount() == 0) return;
    // A printer that cannot be opened has been named in a message.
    if (!PrintMatrixPage(paging_.firstPlate(), paging_.lastPlate())) return;
    // A file name left by the printout means that it went to a PDF, and the user is told where;
    // otherwise no message follows.
    if (const QString pdf = printing::lastPrintoutFile(); !pdf.isEmpty())
        platform::showMessage(GetLanguageText(printing::kTextPrintedToPdf).arg(QDir::toNativeSeparators(pdf)),
                              GetLanguageText(printing::kTextOutputCaption), platform::PromptIcon::Information);
}

void MatrixPreviewWin::PrintAllButtonClick() {
    // The window is hidden first, but exec() returns only after this slot does. The print
    // therefore runs while the window object still exists.
    close();
    if (printAll_)
        printAll_();
    else
        PrintJobOnPrinter(); // the main window's print button
}

void MatrixPreviewWin::CloseButtonClick() {
    close();
}

void MatrixPreviewWin::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape close on release, as the buttons do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted here because QDialog would close on the press of Escape already; the release
        // handler needs this mark to act.
        closingKeyDown_ = true;
        return event->accept();
    }
    QDialog::keyPressEvent(event);
}

void MatrixPreviewWin::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A release without its press is swallowed without closing, and the exchange lets one
        // press close only once.
        if (!std::exchange(closingKeyDown_, false)) return event->accept();
        // Set right away, even if the close has to wait for a build; closeEvent sets it too, but
        // not before the window really closes.
        printing::PreviewClosed = true;
        // Events run during a build, so this can be reached from inside ShowMatrix, which then
        // closes the window itself at its end.
        if (rendering_)
            closeAfterRender_ = true;
        else
            close();
        return event->accept();
    }
    QDialog::keyReleaseEvent(event);
}

void MatrixPreviewWin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Paging starts here and not in the constructor, because the page image takes its size from
    // the paint box, which the layout has sized by now.
    startPaging();
}

void MatrixPreviewWin::closeEvent(QCloseEvent* event) {
    printing::PreviewClosed = true;
    QDialog::closeEvent(event);
}

// The window lives on the stack and exec() blocks, so it is gone when this returns.
void showMatrixPreview(QWidget* parent, std::function<void()> printAll) {
    MatrixPreviewWin win(parent);
    win.setPrintAll(std::move(printAll));
    win.exec();
}

void prepareJobMatrixPreview() {
    if (!CurrentJob || !PlateMatrix) return;
    // The layout comes first, as the fallback count below multiplies its Columns and Rows. A table
    // of two or more rows sets the count itself; with a smaller table or none, a count of at least
    // 1 stays, and anything lower becomes one full page, such as 12 for 3 by 4.
    PlateMatrix->ApplyPrintLayout();
    PlateMatrix->FirstPlate = 1;
    // The pages show the table as it prints, whatever changed it since it was last poured.
    refillVariableTexts();
    // The table's labels, as a print of the whole table makes them.
    if (TextList && TextList->rowCount() >= 2)
        PlateMatrix->PlateCount = TextList->labelCount();
    else if (PlateMatrix->PlateCount < 1)
        PlateMatrix->PlateCount = PlateMatrix->Columns * PlateMatrix->Rows;
    // The job's copy follows, so that no earlier count outlives this one.
    CurrentJob->PlateCount = PlateMatrix->PlateCount;
}

void showJobMatrixPreview(QWidget* parent) {
    // Tested here as well, since prepareJobMatrixPreview returns silently and an empty window
    // would open.
    if (!CurrentJob || !PlateMatrix) return;
    prepareJobMatrixPreview();
    showMatrixPreview(parent);
}

} // namespace ui
