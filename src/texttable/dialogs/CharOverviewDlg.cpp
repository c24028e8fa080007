/*
 * Shows the characters of a font in a grid and lets double-clicks build up a text. Execute loads
 * the codes through Prepare, runs the dialog and frees them again in Release; the model hands the
 * view one code per cell and the delegate paints it, as font text or as engraved strokes. Model
 * and delegate hold no data of their own: they read the dialog's codes_, font_, FontName and
 * TrueTypeFont, so these must be set before the grid paints.
 */
#include "texttable/dialogs/CharOverviewDlg.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "render/letters/EngravingFontServices.h"
#include "texttable/dialogs/CharOverviewLogic.h"

namespace texttable {

class OverviewModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : overviewRowCount(codes ? codes->size() : 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kOverviewColumns;
    }
    // Answers only Qt::UserRole, with the plain code; the delegate does all the drawing. Cells
    // after the last code give -1.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::UserRole || !codes) return {};
        return overviewCode(*codes, index.column(), index.row());
    }
    // Keeps the pointer, not a copy, so the vector must stay alive while it is set here; null
    // empties the grid. The reset makes the view ask for the row count again.
    void setCodes(const std::vector<uint16_t>* c) {
        beginResetModel();
        codes = c;
        endResetModel();
    }
    const std::vector<uint16_t>* codes = nullptr;
};

namespace {

class OverviewDelegate : public QStyledItemDelegate {
  public:
    OverviewDelegate(const TCharOverviewDlg& dialog, QObject* parent)
        : QStyledItemDelegate(parent), dialog_(dialog) {}
    // Empty cells (-1) and surrogate halves get the background and nothing else.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->fillRect(option.rect, option.state & QStyle::State_Selected ? option.palette.highlight().color()
                                                                       : QColor(Qt::white));
        const int32_t code = index.data(Qt::UserRole).toInt();
        if (isOverviewCharacter(code)) {
            p->setPen(Qt::black);
            const QPoint corner = option.rect.topLeft();
            if (dialog_.TrueTypeFont) {
                QFont f(dialog_.FontName);
                f.setPointSize(20);
                p->setFont(f);
                const QFontMetrics m(f);
                // drawText takes the baseline, so the ascent is added to keep the letters 10
                // pixels below the cell's top edge.
                p->drawText(corner + QPoint(10, 10 + m.ascent()), QString(QChar(char16_t(code))));
            } else if (const TEngravingFontV2* font = dialog_.EngravingFont()) {
                p->setRenderHint(QPainter::Antialiasing);
                QPoint last = corner;
                for (const OverviewStroke& s : engravingOverviewStrokes(*font, uint16_t(code))) {
                    const QPoint at = corner + s.point;
                    if (s.draw) p->drawLine(last, at);
                    // Moves without a line update last too, otherwise the next line would start
                    // where the stroke before ended.
                    last = at;
                }
            }
        }
        p->restore();
    }

  private:
    const TCharOverviewDlg& dialog_;
};

} // namespace

// One dialog serves every call. When its parent is destroyed the dialog goes with it, the QPointer
// turns null and the next call makes a new one; until then the first caller's parent stays.
QString chooseOverviewCharacters(QWidget* parent, const QString& fontName, bool trueType) {
    static QPointer<TCharOverviewDlg> dialog;
    if (!dialog) dialog = new TCharOverviewDlg(parent);
    dialog->FontName = fontName;
    dialog->TrueTypeFont = trueType ? 1 : 0;
    return dialog->Execute() ? dialog->SelectedText : QString();
}

} // namespace texttable

namespace {
enum : uint32_t {
    kTextCaption = 52520,
    kTextApply = 52521,
    kTextSelectedText = 52522,
    kTextCancel = 179,
};
} // namespace

TCharOverviewDlg::TCharOverviewDlg(QWidget* parent) : QDialog(parent) {
    texts_.add(language::caption(kTextCaption, this));
    model_ = new texttable::OverviewModel(this);
    CharDrawGrid = new QTableView(this);
    CharDrawGrid->setObjectName(QStringLiteral("CharDrawGrid"));
    CharDrawGrid->setModel(model_);
    CharDrawGrid->horizontalHeader()->hide();
    CharDrawGrid->verticalHeader()->hide();
    CharDrawGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CharDrawGrid->verticalHeader()->setDefaultSectionSize(texttable::kOverviewRowHeight);
    CharDrawGrid->horizontalHeader()->setDefaultSectionSize(texttable::kOverviewRowHeight);
    CharDrawGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CharDrawGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CharDrawGrid->setItemDelegate(new texttable::OverviewDelegate(*this, CharDrawGrid));
    SelectedTextEdit = new QLineEdit(this);
    auto* ok = texts_.text(kTextApply, new QPushButton(this));
    auto* cancel = texts_.text(kTextCancel, new QPushButton(this));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(texts_.text(kTextSelectedText, new QLabel(this)));
    bottom->addWidget(SelectedTextEdit, 1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CharDrawGrid, 1);
    layout->addLayout(bottom);
    resize(9 * texttable::kOverviewRowHeight + 60, 520);

    connect(CharDrawGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { CharDrawGridDblClick(index.column(), index.row()); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, when all texts are registered in texts_.
    ApplyLanguageTexts();
}

void TCharOverviewDlg::ApplyLanguageTexts() {
    texts_.apply();
}

TCharOverviewDlg::~TCharOverviewDlg() = default;

void TCharOverviewDlg::Prepare() {
    SelectedTextEdit->clear();
    if (TrueTypeFont) {
        font_.reset();
        codes_ = texttable::trueTypeOverviewCodes();
    } else {
        font_ = render::loadEngravingFont(FontName);
        codes_ = texttable::engravingOverviewCodes(*font_);
    }
    // The model sees the same vector refilled, so the reset must follow the change of codes_.
    model_->setCodes(&codes_);
}

// The model lets go first: clearing codes_ under it would leave the view with a row count that no
// longer fits.
void TCharOverviewDlg::Release() {
    model_->setCodes(nullptr);
    codes_.clear();
    font_.reset();
}

bool TCharOverviewDlg::Execute() {
    Prepare();
    const bool ok = exec() == QDialog::Accepted;
    // Taken on Apply only; after Cancel SelectedText keeps its former value, which is why
    // chooseOverviewCharacters checks the result.
    if (ok) SelectedText = SelectedTextEdit->text();
    Release();
    return ok;
}

// A cell without a character changes nothing; others are added at the end, wherever the text
// cursor stands.
void TCharOverviewDlg::CharDrawGridDblClick(int column, int row) {
    const int32_t code = texttable::overviewCode(codes_, column, row);
    SelectedTextEdit->setText(texttable::appendOverviewCharacter(SelectedTextEdit->text(), code));
}
