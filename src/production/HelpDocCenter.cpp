/*
 * Shows documents page by page in a modal window and leaves the decisions to logic_. A button
 * click is passed to logic_, and showPicture then fetches the resulting page label and image,
 * which placePicture positions in the scroll area. Opening the window runs FormShow first, then
 * fills the categories, the documents and the picture from what logic_ reports. The flag filling_
 * separates a user's choice in the two lists from changes made while they are being refilled.
 */
#include "production/HelpDocCenter.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace labels {

namespace {

enum : uint32_t {
    kTextCaption = 54050,
    kTextShow = 54051,
    kTextOpenOutside = 54052,
    kTextUpdate = 54053,
    kTextCategory = 54054,
    kTextDocument = 54055,
    kTextPage = 54056,
    kTextCancel = 179,
};

// A magnifying glass with a plus (zoom in) or a minus (zoom out).
QIcon magnifierIcon(bool plus) {
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined content, so it must be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    // The circle has its centre at (9, 9) and radius 6, so its edge crosses the diagonal near
    // (13.2, 13.2); the handle starts just outside it.
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(6, 9), QPointF(12, 9));
    if (plus) p.drawLine(QPointF(9, 6), QPointF(9, 12));
    return QIcon(pixmap);
}

} // namespace

THelpDocCenter::THelpDocCenter(std::function<QString()> programFolder, QWidget* parent)
    : QDialog(parent), logic_(std::move(programFolder)) {
    setObjectName(QStringLiteral("HelpDocCenter"));
    texts_.add(language::caption(kTextCaption, this));
    setModal(true);
    resize(1171, 786);

    auto button = [this](const char* name, uint32_t caption) {
        auto* b = texts_.text(caption, new QPushButton(this));
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default otherwise, and Enter in the page number field
        // would then click one of them.
        b->setAutoDefault(false);
        return b;
    };
    // These captions are symbols or empty, so they are not entered in texts_ and stay the same in
    // each language.
    auto toolButton = [this](const char* name, const QString& caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        return b;
    };

    DirComboBox = new QComboBox(this);
    DirComboBox->setObjectName(QStringLiteral("DirComboBox"));
    DirComboBox->setMinimumWidth(180);
    DocComboBox = new QComboBox(this);
    DocComboBox->setObjectName(QStringLiteral("DocComboBox"));
    DocComboBox->setMinimumWidth(320);
    ShowDocButton = button("ShowDocButton", kTextShow);
    OpenWinPDFReaderButton = button("OpenWinPDFReaderButton", kTextOpenOutside);
    Button2 = button("Button2", kTextUpdate);
    Button1 = button("Button1", kTextCancel);

    DecPageNoButton = toolButton("DecPageNoButton", QStringLiteral("<<"));
    IncPageNoButton = toolButton("IncPageNoButton", QStringLiteral(">>"));
    NoOfPageLabel = new QLabel(this);
    NoOfPageLabel->setObjectName(QStringLiteral("NoOfPageLabel"));
    NoOfPageLabel->setMinimumWidth(110);
    NoOfPageLabel->setAlignment(Qt::AlignCenter);
    SetPageNoEdit = new QLineEdit(QStringLiteral("1"), this);
    SetPageNoEdit->setObjectName(QStringLiteral("SetPageNoEdit"));
    SetPageNoEdit->setMaximumWidth(60);
    SpeedButton3 = toolButton("SpeedButton3", QStringLiteral(">>"));
    SpeedButton1 = toolButton("SpeedButton1", QString());
    SpeedButton1->setIcon(magnifierIcon(true));
    SpeedButton1->setIconSize(QSize(24, 24));
    SpeedButton2 = toolButton("SpeedButton2", QString());
    SpeedButton2->setIcon(magnifierIcon(false));
    SpeedButton2->setIconSize(QSize(24, 24));

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // placePicture sets the canvas size itself; a resizable widget would be stretched to the
    // viewport instead.
    ScrollBox1->setWidgetResizable(false);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // and deletes it.
    canvas_ = new QWidget;
    PDFImage = new QLabel(canvas_);
    PDFImage->setObjectName(QStringLiteral("PDFImage"));
    ScrollBox1->setWidget(canvas_);
    // The viewport is watched rather than the window, because its width also changes when a scroll
    // bar appears or goes.
    ScrollBox1->viewport()->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(texts_.text(kTextCategory, new QLabel(this)));
    top->addWidget(DirComboBox);
    top->addSpacing(12);
    top->addWidget(texts_.text(kTextDocument, new QLabel(this)));
    top->addWidget(DocComboBox, 1);
    top->addWidget(ShowDocButton);
    top->addWidget(OpenWinPDFReaderButton);
    top->addWidget(Button2);
    top->addSpacing(12);
    top->addWidget(Button1);

    auto* pages = new QHBoxLayout;
    pages->addWidget(DecPageNoButton);
    pages->addWidget(NoOfPageLabel);
    pages->addWidget(IncPageNoButton);
    pages->addSpacing(24);
    pages->addWidget(texts_.text(kTextPage, new QLabel(this)));
    pages->addWidget(SetPageNoEdit);
    pages->addWidget(SpeedButton3);
    pages->addSpacing(24);
    pages->addWidget(SpeedButton1);
    pages->addWidget(SpeedButton2);
    pages->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(pages);
    layout->addWidget(ScrollBox1, 1);

    connect(DirComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_) return;
        // The logic must know the new category before fillDocuments asks it for that category's
        // documents.
        logic_.DirComboBoxChange(index);
        fillDocuments();
    });
    connect(DocComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Choosing a document does not redraw the page here; the picture shown stays until one of
        // the handlers below calls showPicture.
        if (!filling_) logic_.DocComboBoxChange(index);
    });
    connect(ShowDocButton, &QPushButton::clicked, this, [this] {
        logic_.ShowDocButtonClick();
        showPicture();
    });
    connect(OpenWinPDFReaderButton, &QPushButton::clicked, this,
            [this] { logic_.OpenWinPDFReaderButtonClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { logic_.Button2Click(); });
    // reject ends in done, so this button also runs FormClose.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(IncPageNoButton, &QToolButton::clicked, this, [this] {
        logic_.IncPageNoButtonClick();
        showPicture();
    });
    connect(DecPageNoButton, &QToolButton::clicked, this, [this] {
        logic_.DecPageNoButtonClick();
        showPicture();
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        // The typed text is passed on unchecked; this window does not judge whether it is a valid
        // page number.
        logic_.SpeedButton3Click(SetPageNoEdit->text());
        showPicture();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        logic_.SpeedButton1Click();
        showPicture();
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        logic_.SpeedButton2Click();
        showPicture();
    });
    // Comes last because it uses the category list and the page label, which must exist by then.
    ApplyLanguageTexts();
}

void THelpDocCenter::ApplyLanguageTexts() {
    // The logic gets the new language before the lists and the page label are read from it again
    // below. During construction the category list is still empty, so the refill waits for the
    // first showing.
    texts_.apply();
    logic_.ApplyLanguageTexts();
    // An open window keeps its category and document; only the lists' own entries change.
    if (DirComboBox->count() > 0) fillCategories();
    NoOfPageLabel->setText(logic_.pageLabel());
}

void THelpDocCenter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Running FormShow for them would repeat the opening steps in the middle of use.
    if (event->spontaneous()) return;
    logic_.FormShow();
    fillCategories();
    showPicture();
}

void THelpDocCenter::done(int result) {
    // done is where Cancel, Escape and the title bar's close button meet, so the logic is closed
    // whichever way the user leaves.
    logic_.FormClose();
    QDialog::done(result);
}

bool THelpDocCenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize) placePicture();
    // The resize is only observed: passing the event on lets the scroll area handle it as usual.
    return QDialog::eventFilter(watched, event);
}

void THelpDocCenter::fillCategories() {
    // Clearing, adding and selecting can each emit currentIndexChanged. Without the flag the
    // handler would report these passing positions to logic_ as choices and overwrite the index
    // that is restored below.
    filling_ = true;
    DirComboBox->clear();
    DirComboBox->addItems(logic_.categories());
    DirComboBox->setCurrentIndex(logic_.categoryIndex());
    filling_ = false;
    // Called after the flag is reset, since fillDocuments sets and clears the same flag; called
    // earlier, it would lift the guard too soon.
    fillDocuments();
}

void THelpDocCenter::fillDocuments() {
    filling_ = true;
    DocComboBox->clear();
    DocComboBox->addItems(logic_.documents());
    // With nothing to select, the box still reads why.
    DocComboBox->setPlaceholderText(logic_.documentIndex() < 0 ? logic_.documents().value(0) : QString());
    // Set even when it is -1: adding items may have selected the first one, and the placeholder is
    // visible only without a selection.
    DocComboBox->setCurrentIndex(logic_.documentIndex());
    filling_ = false;
}

void THelpDocCenter::showPicture() {
    NoOfPageLabel->setText(logic_.pageLabel());
    const QImage& picture = logic_.picture();
    // Without a picture an empty pixmap removes the page shown before, and the null image's size
    // of 0 by 0 shrinks the label to nothing.
    PDFImage->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    PDFImage->resize(picture.size());
    placePicture();
}

void THelpDocCenter::placePicture() {
    const int box = ScrollBox1->viewport()->width();
    const QSize picture = logic_.picture().size();
    // A page wider than the box starts at its left edge, so the scroll bar reaches all of it.
    const int left = std::max(0, HelpDocCenterLogic::pictureLeft(box, picture.width()));
    PDFImage->move(left, HelpDocCenterLogic::kPictureTop);
    // The canvas is at least as wide as the box: with a box of 800, a page of 600 gives 800 and a
    // page of 1000 gives 1000, which brings the horizontal scroll bar. The height adds the top
    // margin twice, so the same space remains below the page; without a picture it is 0 and there
    // is nothing to scroll.
    canvas_->resize(std::max(box, picture.width()),
                    picture.isNull() ? 0 : picture.height() + 2 * HelpDocCenterLogic::kPictureTop);
}

} // namespace labels
