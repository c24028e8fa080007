/*
 * Shows a dialog for changing font, style, height and tool width of single letters in a text
 * block. Loading copies the first selected block of the current job into a model of lines and
 * letters; the upper grid picks a line, the lower grid picks letters, and the fields below show
 * the picked letters' values. Changes made in the fields go through one helper into the model and
 * repaint the letters. The job itself is written only when OK is pressed. A shared flag marks
 * changes the program makes to the grids, so that their signals are not taken for user clicks.
 */
#include "ui/text/ExtendedTextEditWin.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/FormatFloat.h"
#include "core/Rounding.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/PlateFileEnvironment.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "render/letters/EngravingFontServices.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Globals.h"

// Holds the one dialog that ExtTextEditObjPMenuItemClick creates and uses again; the destructor
// resets it.
TExtendedTextEditWin* ExtendedTextEditWin = nullptr;

namespace {

enum : uint32_t {
    kCaption = 22500,
    kTrueType = 22501,
    kEngravingFont = 22502,
    kBold = 22503,
    kUnderline = 22504,
    kItalic = 22505,
    kSuperscript = 22506,
    kSubscript = 22507,
    kHeight = 22508,
    kCutterWidth = 22509,
    kSelectAll = 22510,
    kFont = 22511,
    kLineTitle = 22512,
    kTextTitle = 22513,
    kLettersHint = 22514,
    kBoldHint = 51020, // the style hints of the object defaults
    kItalicHint = 51021,
    kUnderlineHint = 51022,
    kSuperscriptHint = 51011,
    kSubscriptHint = 51012,
    kOk = 178,
    kCancel = 179,
    kTextNoNumber = 1,
    kTextMessageCaption = 51,
};

const QColor kNavy(0x00, 0x00, 0x80);

class PaintBox : public QWidget {
  public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> paint;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (paint) paint(p);
    }
};

// Draws the letters straight from the window's model, as the grid's cells hold no items. A column
// beyond the current line's letters stays blank.
class LetterDelegate : public QStyledItemDelegate {
  public:
    LetterDelegate(TExtendedTextEditWin* window) : QStyledItemDelegate(window), window_(window) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int line = window_->currentLine();
        if (line < 0 || line >= int(window_->model().size())) return;
        const TTextLine& l = window_->model()[size_t(line)];
        if (index.column() >= int(l.size())) return;
        // drawLetterCell fills 2 pixels past the rectangle when selected, and strokes can leave
        // the cell; the clip keeps the neighbours intact, and save and restore undo its pen and
        // font.
        painter->save();
        painter->setClipRect(option.rect);
        ui::drawLetterCell(*painter, option.rect, l[size_t(index.column())],
                           option.state & QStyle::State_Selected);
        painter->restore();
    }

  private:
    TExtendedTextEditWin* window_;
};

QToolButton* toggle(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

namespace ui {

// The hook runs before the list opens, so the preview is switched on before the first entry is
// highlighted.
void FontComboBox::showPopup() {
    if (droppedDown) droppedDown();
    QComboBox::showPopup();
}

void FontComboBox::hidePopup() {
    QComboBox::hidePopup();
    if (closedUp) closedUp();
}

// The letter is drawn 10 pixels from the left and scaled to h - 10 pixels, whatever its real
// height. Superscript and subscript halve the size, and subscript wins when both are set.
void drawLetterCell(QPainter& p, const QRect& r, const TCharacter& c, bool selected) {
    // Windows' rectangles leave out their right and bottom edge.
    const int h = r.height();
    if (selected) {
        p.fillRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right() + 2, r.bottom() + 2)), kNavy);
        p.setPen(Qt::white);
    } else {
        p.setPen(Qt::black);
    }
    if (c.engravingFont) {
        // Outlines are 1000 units high. For h = 70 the scale is 0.06; a subscript starts at 25 + 5
        // = 30 with scale 0.03 and ends at 60, a superscript runs from 5 to 35.
        double s = (h - 10) / 1000.0;
        int d = 0;
        if (c.subscript) {
            d = core::roundHalfEven((h - 20) / 2.0) + 5;
            s /= 2;
        } else if (c.superscript) {
            d = 5;
            s /= 2;
        }
        QPoint last;
        for (const TPolyPoint& pt : c.outline) {
            const QPoint at(core::roundHalfEven(s * pt.X) + r.left() + 10,
                            core::roundHalfEven(s * pt.Y) + r.top() + d);
            if (pt.Pen) p.drawLine(last, at);
            last = at;
        }
        if (c.underline) {
            // The underline lies 3 pixels below the letter's 1000-unit height and runs over its
            // advance.
            const int y = core::roundHalfEven(s * 1000) + r.top() + d + 3;
            p.drawLine(r.left() + 10, y, core::roundHalfEven(s * c.advance) + r.left() + 10, y);
        }
        return;
    }
    // The same places in font pixels: for h = 70 a normal letter gets size 60, a subscript size 30
    // shifted down by 25.
    int size = h - 10;
    int d = 0;
    if (c.subscript) {
        d = core::roundHalfEven((h - 20) / 2.0);
        size = core::roundHalfEven((h - 10) / 2.0);
    } else if (c.superscript) {
        size = core::roundHalfEven((h - 10) / 2.0);
    }
    QFont font(platform::resolvedFontFamily(c.fontName));
    font.setPixelSize(std::max(1, size));
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setUnderline(c.underline);
    p.setFont(font);
    // drawText expects the baseline, so the ascent is added to the wanted top edge.
    p.drawText(QPoint(r.left() + 10, r.top() + d + 5 + QFontMetrics(font).ascent()), QString(QChar(c.code)));
}

// Measures at full size even for superscript and subscript, so toggling these keeps the width. The
// 20 extra pixels are the 10 pixel inset of drawLetterCell on both sides: h = 70 and advance 600
// give 36 + 20 = 56; narrow letters get 30.
int letterCellWidth(const TCharacter& c, int h) {
    int advance = 0;
    if (c.engravingFont) {
        advance = core::roundHalfEven((h - 10) / 1000.0 * c.advance);
    } else {
        QFont font(platform::resolvedFontFamily(c.fontName));
        font.setPixelSize(std::max(1, h - 10));
        font.setBold(c.bold);
        font.setItalic(c.italic);
        advance = QFontMetrics(font).horizontalAdvance(QChar(c.code));
    }
    return std::max(30, advance + 20);
}

// Accepts point or comma as the decimal sign and leaves value unchanged on failure. With factor
// 100, "2.5" becomes "2,5" and then 250. A point never groups thousands: "1.234" gives 123, and
// "1.234,5" turns into two commas and is refused.
bool parseCommaLength(const QString& text, double unitFactor, int32_t& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = german.toDouble(t, &ok);
    if (!ok) return false;
    value = core::roundHalfEven(v * unitFactor);
    return true;
}

} // namespace ui

// Builds the widgets, lays them out and connects them; texts come last, since ApplyLanguageTexts
// needs the widgets to exist. The grids stay empty until load.
TExtendedTextEditWin::TExtendedTextEditWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExtendedTextEditWin"));
    TextStringGrid = new QTableWidget(0, 2, this);
    TextStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TextStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    TextStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TextStringGrid->verticalHeader()->hide();
    TextStringGrid->horizontalHeader()->setStretchLastSection(true);
    TextStringGrid->setColumnWidth(0, 50);
    LetterDrawGrid = new QTableWidget(1, 0, this);
    LetterDrawGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LetterDrawGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LetterDrawGrid->horizontalHeader()->hide();
    LetterDrawGrid->verticalHeader()->hide();
    LetterDrawGrid->horizontalHeader()->setDefaultSectionSize(54);
    LetterDrawGrid->verticalHeader()->setDefaultSectionSize(70);
    LetterDrawGrid->setFixedHeight(76);
    LetterDrawGrid->setShowGrid(true);
    LetterDrawGrid->setItemDelegate(new LetterDelegate(this));

    TrueTypeSpeedButton = toggle(this);
    EFSpeedButton = toggle(this);
    // Buttons under the same parent that are autoExclusive release each other, so showAttributes
    // needs to set only the one that applies.
    TrueTypeSpeedButton->setAutoExclusive(true);
    EFSpeedButton->setAutoExclusive(true);
    FontComboBox = new ui::FontComboBox(this);
    FontComboBox->setMinimumWidth(220);
    FontPreviewPanel = new QFrame(this);
    FontPreviewPanel->setFixedSize(160, 40);
    FontPreviewPanel->setAutoFillBackground(true);
    QPalette white = FontPreviewPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    FontPreviewPanel->setPalette(white);
    auto* previewBox = new PaintBox(FontPreviewPanel);
    previewBox->setGeometry(0, 0, 160, 40);
    previewBox->paint = [this](QPainter& p) {
        if (previewText_.isEmpty()) return;
        if (previewEngraving_) {
            p.setPen(Qt::black);
            p.drawRect(0, 0, 159, 39);
            // Drops the last extension of the font's path and looks for a .PRV file beside it.
            QImageReader reader(render::engravingFontPath(previewText_).section(QLatin1Char('.'), 0, -2) +
                                QStringLiteral(".PRV"));
            // The .PRV extension does not tell the reader a format, so it has to go by the
            // content. An unreadable image leaves just the frame.
            reader.setDecideFormatFromContent(true);
            const QImage preview = reader.read();
            if (!preview.isNull()) p.drawImage(QPoint(0, 0), preview, QRect(0, 0, 157, 37));
            return;
        }
        QFont font(platform::resolvedFontFamily(previewText_));
        font.setPixelSize(22);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(2, 8 + QFontMetrics(font).ascent()), QStringLiteral("AaBb12"));
    };
    FontPreviewPaintBox = previewBox;
    FontPreviewPanel->hide();
    BoldButton = toggle(this);
    UnderlineButton = toggle(this);
    ItalicButton = toggle(this);
    SuperScriptButton = toggle(this);
    SubScriptButton = toggle(this);
    fontLabel_ = new QLabel(this);
    heightLabel_ = new QLabel(this);
    widthLabel_ = new QLabel(this);
    TextHeightEdit = new QLineEdit(this);
    CutterWidthEdit = new QLineEdit(this);
    SelectAllButton = new QPushButton(this);
    OKButton = new QPushButton(this);
    CancelButton = new QPushButton(this);
    // Keeps Enter in a length field from pressing OK or Cancel.
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);

    auto* attributes = new QGridLayout;
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(TrueTypeSpeedButton);
    kinds->addWidget(EFSpeedButton);
    kinds->addStretch();
    attributes->addLayout(kinds, 0, 0, 1, 3);
    attributes->addWidget(fontLabel_, 1, 0);
    attributes->addWidget(FontComboBox, 1, 1);
    attributes->addWidget(FontPreviewPanel, 1, 2);
    auto* styles = new QHBoxLayout;
    for (QToolButton* b : {BoldButton, UnderlineButton, ItalicButton, SuperScriptButton, SubScriptButton})
        styles->addWidget(b);
    styles->addStretch();
    attributes->addLayout(styles, 2, 0, 1, 3);
    attributes->addWidget(heightLabel_, 3, 0);
    attributes->addWidget(TextHeightEdit, 3, 1);
    attributes->addWidget(widthLabel_, 4, 0);
    attributes->addWidget(CutterWidthEdit, 4, 1);
    attributes->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SelectAllButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextStringGrid, 1);
    layout->addWidget(LetterDrawGrid);
    layout->addLayout(attributes);
    layout->addLayout(buttons);
    resize(640, 480);

    // Both grids also report selections made by the program; filling_ holds these back.
    connect(TextStringGrid, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!filling_) TextStringGridClick();
    });
    connect(LetterDrawGrid, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!filling_) LetterDrawGridClick();
    });
    connect(TrueTypeSpeedButton, &QToolButton::clicked, this,
            &TExtendedTextEditWin::TrueTypeSpeedButtonClick);
    connect(EFSpeedButton, &QToolButton::clicked, this, &TExtendedTextEditWin::EFSpeedButtonClick);
    connect(BoldButton, &QToolButton::clicked, this, &TExtendedTextEditWin::BoldButtonClick);
    connect(UnderlineButton, &QToolButton::clicked, this, &TExtendedTextEditWin::UnderlineButtonClick);
    connect(ItalicButton, &QToolButton::clicked, this, &TExtendedTextEditWin::ItalicButtonClick);
    connect(SuperScriptButton, &QToolButton::clicked, this, &TExtendedTextEditWin::SuperScriptButtonClick);
    connect(SubScriptButton, &QToolButton::clicked, this, &TExtendedTextEditWin::SuperScriptButtonClick);
    // activated comes only from a choice by the user, so refilling the list or setting its index
    // changes no letter.
    connect(FontComboBox, &QComboBox::activated, this, [this] { FontComboBoxChange(); });
    connect(FontComboBox, &QComboBox::highlighted, this, [this](int i) { showPreview(i); });
    // Resetting lastPreviewed_ makes the current entry show again even when it was the last one
    // shown.
    FontComboBox->droppedDown = [this] {
        previewMode_ = true;
        lastPreviewed_ = -1;
        showPreview(FontComboBox->currentIndex());
    };
    FontComboBox->closedUp = [this] {
        FontPreviewPanel->hide();
        previewMode_ = false;
    };
    connect(TextHeightEdit, &QLineEdit::editingFinished, this, &TExtendedTextEditWin::TextHeightEditExit);
    connect(CutterWidthEdit, &QLineEdit::editingFinished, this, &TExtendedTextEditWin::CutterWidthEditExit);
    connect(SelectAllButton, &QPushButton::clicked, this, &TExtendedTextEditWin::SelectAllButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &TExtendedTextEditWin::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TExtendedTextEditWin::CancelButtonClick);
    ApplyLanguageTexts();
}

// A parent that goes away deletes this window too; clearing the pointer lets the next menu click
// create a new one.
TExtendedTextEditWin::~TExtendedTextEditWin() {
    if (ExtendedTextEditWin == this) ExtendedTextEditWin = nullptr;
}

void TExtendedTextEditWin::ApplyLanguageTexts() {
    using namespace language;
    // The grid's column titles are short texts of 20 characters at most.
    auto columnTitle = [this](uint32_t id, int column) {
        // column is captured by value because the function is run after columnTitle has returned.
        return FormText{id, [this, column](const QString& s) {
                            header(0, TextStringGrid, column).store(cutText(s, 20));
                        }};
    };
    applyFormTexts({
        caption(kCaption, this),
        text(kTrueType, TrueTypeSpeedButton),
        text(kEngravingFont, EFSpeedButton),
        text(kBold, BoldButton),
        text(kUnderline, UnderlineButton),
        text(kItalic, ItalicButton),
        text(kSuperscript, SuperScriptButton),
        text(kSubscript, SubScriptButton),
        text(kHeight, heightLabel_),
        text(kCutterWidth, widthLabel_),
        text(kSelectAll, SelectAllButton),
        text(kFont, fontLabel_),
        columnTitle(kLineTitle, 0),
        columnTitle(kTextTitle, 1),
        hint(kLettersHint, LetterDrawGrid),
        hint(kBoldHint, BoldButton),
        hint(kItalicHint, ItalicButton),
        hint(kUnderlineHint, UnderlineButton),
        hint(kSuperscriptHint, SuperScriptButton),
        hint(kSubscriptHint, SubScriptButton),
        text(kOk, OKButton),
        text(kCancel, CancelButton),
    });
}

// Takes the first selected text block of the job and shows its first line with the first letter
// selected. Returns false without a job or such a block; the model is then empty, as it is reset
// first.
bool TExtendedTextEditWin::load() {
    text_ = TTextObject();
    if (!CurrentJob) return false;
    const TQVObject* block = nullptr;
    for (int i = 1; i < CurrentJob->Count() && !block; ++i) {
        const TQVObject* o = CurrentJob->Items(i);
        if (o->Selected && o->Kind == qokTextBlock) block = o;
    }
    if (!block) return false;
    // Falls back to 100, at which lengths in 1/100 mm are shown in mm.
    unitFactor_ = CurrentJob->UnitFactor > 0 ? CurrentJob->UnitFactor : 100.0;
    if (!UnitFormat.isEmpty()) unitFormat_ = UnitFormat;
    text_.LoadFromTextBlock(*CurrentJob, *block, &fonts_);
    filling_ = true;
    TextStringGrid->setRowCount(int(text_.size()));
    for (int r = 0; r < int(text_.size()); ++r) {
        TextStringGrid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        TextStringGrid->setItem(r, 1, new QTableWidgetItem(text_[size_t(r)].GetText()));
    }
    TextStringGrid->setCurrentCell(text_.empty() ? -1 : 0, 1);
    filling_ = false;
    // Must come before selectLetters, which skips columns the grid does not have yet; this call
    // sets the column count from the line.
    showAttributes();
    selectLetters({0});
    return true;
}

void TExtendedTextEditWin::Execute() {
    if (load()) exec();
}

int TExtendedTextEditWin::currentLine() const {
    return TextStringGrid->currentRow();
}

// Asks the selection model, because QTableWidget's own item lists leave out cells without items.
std::vector<int> TExtendedTextEditWin::selectedLetters() const {
    std::vector<int> columns;
    for (int c = 0; c < LetterDrawGrid->columnCount(); ++c)
        if (LetterDrawGrid->selectionModel()->isSelected(LetterDrawGrid->model()->index(0, c)))
            columns.push_back(c);
    return columns;
}

// Replaces the selection with the signals held back, then brings the fields up to date once.
// Columns past the end of the grid are skipped.
void TExtendedTextEditWin::selectLetters(const std::vector<int>& columns) {
    filling_ = true;
    LetterDrawGrid->clearSelection();
    for (int c : columns)
        if (c < LetterDrawGrid->columnCount())
            LetterDrawGrid->selectionModel()->select(LetterDrawGrid->model()->index(0, c),
                                                     QItemSelectionModel::Select);
    filling_ = false;
    showAttributes();
}

void TExtendedTextEditWin::selectLine(int line) {
    TextStringGrid->setCurrentCell(line, 1);
}

// Puts the former filling_ back, so a call made while filling does not end it early. Picks the
// first entry; showAttributes then replaces it with the letter's font.
void TExtendedTextEditWin::fillFontList(bool engraving) {
    const bool was = filling_;
    filling_ = true;
    FontComboBox->clear();
    FontComboBox->addItems(engraving ? model::plateFileEnvironment().engravingFonts()
                                     : QFontDatabase::families());
    FontComboBox->setCurrentIndex(0);
    filling_ = was;
}

// Matches the letter grid to the current line and fills the fields from the selection. With
// several letters selected, each overwrites the fields in turn, so the last one shows. With none
// selected the fields keep their former values.
void TExtendedTextEditWin::showAttributes() {
    const int line = currentLine();
    const int letters = line >= 0 && line < int(text_.size()) ? int(text_[size_t(line)].size()) : 0;
    // A column count equal to the line's letters is what lets forSelected index the line without a
    // check; removing columns can change the selection, hence filling_.
    if (LetterDrawGrid->columnCount() != letters) {
        const bool was = filling_;
        filling_ = true;
        LetterDrawGrid->setColumnCount(letters);
        filling_ = was;
    }
    sizeLetterColumns();
    for (int c : selectedLetters()) {
        const TCharacter& ch = text_[size_t(line)][size_t(c)];
        BoldButton->setChecked(ch.bold);
        UnderlineButton->setChecked(ch.underline);
        ItalicButton->setChecked(ch.italic);
        SuperScriptButton->setChecked(ch.superscript);
        SubScriptButton->setChecked(ch.subscript);
        (ch.engravingFont ? EFSpeedButton : TrueTypeSpeedButton)->setChecked(true);
        fillFontList(ch.engravingFont);
        // A font that is not in the list leaves the box without a choice.
        int entry = -1;
        for (int i = 0; i < FontComboBox->count(); ++i)
            if (FontComboBox->itemText(i) == ch.fontName) entry = i;
        FontComboBox->setCurrentIndex(entry);
        // Divides by the factor that parseCommaLength multiplies with: 250 at factor 100 is 2.5
        // before formatting.
        TextHeightEdit->setText(core::formatFloat(unitFormat_, ch.fontHeight / unitFactor_));
        CutterWidthEdit->setText(core::formatFloat(unitFormat_, ch.toolWidth / unitFactor_));
    }
    LetterDrawGrid->viewport()->update();
}

void TExtendedTextEditWin::sizeLetterColumns() {
    const int line = currentLine();
    if (line < 0 || line >= int(text_.size())) return;
    const int h = LetterDrawGrid->rowHeight(0);
    for (int c = 0; c < LetterDrawGrid->columnCount() && c < int(text_[size_t(line)].size()); ++c)
        LetterDrawGrid->setColumnWidth(c, ui::letterCellWidth(text_[size_t(line)][size_t(c)], h));
}

// The way edits reach the model. The fields are not filled again, widths are renewed because font
// and style can alter them, and the job is not touched.
void TExtendedTextEditWin::forSelected(const std::function<void(TCharacter&)>& change) {
    const int line = currentLine();
    if (line < 0 || line >= int(text_.size())) return;
    for (int c : selectedLetters())
        change(text_[size_t(line)][size_t(c)]);
    sizeLetterColumns();
    LetterDrawGrid->viewport()->update();
}

// A new line starts with no letter selected, so the style buttons change nothing in the model
// until letters are picked.
void TExtendedTextEditWin::TextStringGridClick() {
    filling_ = true;
    LetterDrawGrid->clearSelection();
    filling_ = false;
    showAttributes();
}

void TExtendedTextEditWin::LetterDrawGridClick() {
    showAttributes();
}

// Only the list changes here; the letters take the new kind when a font is chosen from it.
void TExtendedTextEditWin::TrueTypeSpeedButtonClick() {
    fillFontList(false);
}

void TExtendedTextEditWin::EFSpeedButtonClick() {
    fillFontList(true);
}

void TExtendedTextEditWin::BoldButtonClick() {
    forSelected([this](TCharacter& c) { c.bold = BoldButton->isChecked(); });
}

void TExtendedTextEditWin::UnderlineButtonClick() {
    forSelected([this](TCharacter& c) { c.underline = UnderlineButton->isChecked(); });
}

void TExtendedTextEditWin::ItalicButtonClick() {
    forSelected([this](TCharacter& c) { c.italic = ItalicButton->isChecked(); });
}

void TExtendedTextEditWin::SuperScriptButtonClick() {
    forSelected([this](TCharacter& c) {
        c.superscript = SuperScriptButton->isChecked();
        c.subscript = SubScriptButton->isChecked();
    });
}

void TExtendedTextEditWin::FontComboBoxChange() {
    if (filling_) return;
    FontPreviewPanel->hide();
    previewMode_ = false;
    const bool engraving = EFSpeedButton->isChecked();
    const QString name = FontComboBox->currentText();
    forSelected([&](TCharacter& c) {
        // The name has to be set before BuildOutline, which loads the font by fontName. TrueType
        // letters drop their strokes, as they are drawn from the system font.
        c.engravingFont = engraving;
        c.fontName = name;
        if (engraving)
            c.BuildOutline(fonts_);
        else
            c.ClearOutline();
    });
}

namespace {
void refuseNumber() {
    platform::prompts().message(GetLanguageText(kTextNoNumber), GetLanguageText(kTextMessageCaption),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
}
} // namespace

void TExtendedTextEditWin::TextHeightEditExit() {
    int32_t value = 0;
    // On refusal the letters keep their height and the field keeps the text as typed.
    if (!ui::parseCommaLength(TextHeightEdit->text(), unitFactor_, value)) return refuseNumber();
    forSelected([value](TCharacter& c) { c.fontHeight = value; });
}

void TExtendedTextEditWin::CutterWidthEditExit() {
    int32_t value = 0;
    if (!ui::parseCommaLength(CutterWidthEdit->text(), unitFactor_, value)) return refuseNumber();
    forSelected([value](TCharacter& c) { c.toolWidth = value; });
}

void TExtendedTextEditWin::SelectAllButtonClick() {
    std::vector<int> all(size_t(LetterDrawGrid->columnCount()));
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    selectLetters(all);
}

// Has an effect only while the list is open. The same entry twice is ignored, and the kind comes
// from the pressed button, which decides what the list holds.
void TExtendedTextEditWin::showPreview(int entry) {
    if (!previewMode_ || entry < 0 || entry == lastPreviewed_) return;
    lastPreviewed_ = entry;
    previewText_ = FontComboBox->itemText(entry);
    previewEngraving_ = EFSpeedButton->isChecked();
    FontPreviewPanel->show();
    FontPreviewPaintBox->update();
}

// Writes to the job that is current now; ApplyToJob skips indexes that no longer fit it.
void TExtendedTextEditWin::OKButtonClick() {
    if (CurrentJob) text_.ApplyToJob(*CurrentJob);
    accept();
}

namespace ui {

// The dialog is kept and used again, so parent matters only when it is created. Loading comes
// before exec, so that a missing text block brings a message and no empty dialog; the surface is
// repainted only after the dialog was accepted.
void ExtTextEditObjPMenuItemClick(QWidget* parent) {
    if (!ExtendedTextEditWin) ExtendedTextEditWin = new TExtendedTextEditWin(parent);
    if (!ExtendedTextEditWin->load()) {
        platform::prompts().message(GetLanguageText(6), GetLanguageText(kTextMessageCaption),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return;
    }
    if (ExtendedTextEditWin->exec() == QDialog::Accepted) ui::callHook(ui::mainWindowHooks().repaintSurface);
}

} // namespace ui
