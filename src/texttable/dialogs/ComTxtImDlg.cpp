/*
 * Brings lines of text in from a file or the clipboard. For a file, TComTxtImDlg::LoadLines reads
 * and decodes it and shows its dialog only when a TAB column must be chosen. For the clipboard,
 * TClipboardDlg::Execute puts the lines into a grid, an optional step moves the number at the end
 * of each line into the quantity column, and take repeats each line by its quantity. Both leave
 * the result in Lines and report success as a bool. The free functions in texttable do the text
 * work without a window.
 */
#include "texttable/dialogs/ComTxtImDlg.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/CodePage.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "texttable/ConvertTextLogic.h"
#include "platform/NamedFiles.h"

namespace texttable {

namespace {
constexpr uint32_t kTextColumnsFound = 42244;
constexpr uint32_t kTextBadQuantity = 42245;
enum : uint32_t {
    kTextImportCaption = 52480,
    kTextInsert = 52481,
    kTextClipboardCaption = 52482,
    kTextNumber = 52483,
    kTextText = 52484,
    kTextQuantity = 52485,
    kTextCalcQuantity = 52486,
    kTextTake = 52487,
    kTextCancel = 179,
};

std::optional<QByteArray> readBytes(const QString& fileName) {
    return platform::readNamedFile(fileName, platform::limits::kTable);
}
} // namespace

std::optional<QStringList> readPlainLines(const QString& fileName) {
    const std::optional<QByteArray> bytes = readBytes(fileName);
    if (!bytes) return std::nullopt;
    QString text = core::fromCp1252(*bytes);
    // CR LF goes first; replacing CR alone before it would turn each CR LF into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // A closing line end starts no further line, but only one is dropped: "a\n\n" gives "a" and an
    // empty line.
    if (text.endsWith(u'\n')) text.chop(1);
    // Splitting an empty string gives one empty line, so an empty file is answered here with no
    // lines.
    if (text.isEmpty()) return QStringList{};
    return text.split(u'\n');
}

std::optional<QStringList> readUnicodeLines(const QString& fileName) {
    const std::optional<QByteArray> bytes = readBytes(fileName);
    if (!bytes) return std::nullopt;
    return decodeTextLines(*bytes);
}

QStringList tabFields(const QString& line) {
    return line.split(u'\t');
}

// The result has one entry per line, so rows stay aligned; a negative column counts as 0.
QStringList tabColumn(const QStringList& lines, int column) {
    QStringList out;
    for (const QString& line : lines)
        out << tabFields(line).value(std::max(column, 0));
    return out;
}

// Scans back twice: past everything that is not a digit, then over the digits. "Label 12 pcs"
// becomes the text "Label " and the quantity "12"; " pcs" is dropped.
QuantitySplit splitQuantity(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && !line.at(end - 1).isDigit())
        --end;
    if (end == 0) return {line, QStringLiteral("0")};
    qsizetype first = end;
    while (first > 0 && line.at(first - 1).isDigit())
        --first;
    QString quantity;
    // mid(first) still holds what follows the digits, so only digits are copied.
    for (QChar c : line.mid(first))
        if (c.isDigit()) quantity += c;
    return {line.left(first), quantity};
}

// Quantities 3, 0 and 2 for a, b and c give a, a, a, c, c. The running total is tested before a
// row's copies are made, so a huge quantity fails without filling memory first; 1000000 lines in
// all still pass.
std::optional<QStringList> repeatByQuantity(const QList<QuantitySplit>& rows, int* badRow) {
    QStringList out;
    qint64 total = 0;
    for (int r = 0; r < rows.size(); ++r) {
        bool ok = false;
        const int n = rows.at(r).quantity.trimmed().toInt(&ok);
        // More lines than a value list may hold count as a bad quantity too.
        total += std::max(n, 0);
        if (!ok || total > 1000000) {
            if (badRow) *badRow = r + 1;
            return std::nullopt;
        }
        for (int k = 0; k < n; ++k)
            out << rows.at(r).text;
    }
    return out;
}

} // namespace texttable

TComTxtImDlg::TComTxtImDlg(QWidget* parent) : QDialog(parent) {
    using namespace texttable;
    texts_.add(language::caption(kTextImportCaption, this));
    setModal(true);
    ColListBox = new QListWidget(this);
    TabTxtInsertButton = texts_.text(kTextInsert, new QPushButton(this));
    TABTXTCancelButton = texts_.text(kTextCancel, new QPushButton(this));
    TabTxtInsertButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(TabTxtInsertButton);
    buttons->addWidget(TABTXTCancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(texts_.text(kTextColumnsFound, new QLabel(this)));
    layout->addWidget(ColListBox, 1);
    layout->addLayout(buttons);
    connect(TabTxtInsertButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(TABTXTCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TComTxtImDlg::ApplyLanguageTexts() {
    texts_.apply();
}

bool TComTxtImDlg::LoadLines() {
    // Emptied first, so a failed or cancelled load leaves no lines from an earlier one.
    Lines.clear();
    const bool unicode = LoadMode == 2 || LoadMode == 3;
    const std::optional<QStringList> lines =
        unicode ? texttable::readUnicodeLines(FileName) : texttable::readPlainLines(FileName);
    if (!lines) return false;
    if (LoadMode == 0 || LoadMode == 2) {
        Lines = *lines;
        return !Lines.isEmpty();
    }
    ColListBox->clear();
    // The first line alone decides which columns are offered; fields that only later lines have
    // cannot be chosen.
    ColListBox->addItems(texttable::tabFields(lines->value(0)));
    ColListBox->setCurrentRow(0);
    if (exec() != QDialog::Accepted) return false;
    // currentRow is -1 without a selection; the first column is taken then.
    Lines = texttable::tabColumn(*lines, std::max(0, ColListBox->currentRow()));
    return true;
}

TClipboardDlg::TClipboardDlg(QWidget* parent) : QDialog(parent) {
    using namespace texttable;
    texts_.add(language::caption(kTextClipboardCaption, this));
    setModal(true);
    ClipboardGrid = new QTableWidget(1, 3, this);
    // Creates the three header items. The text setters below change them through
    // horizontalHeaderItem, which returns null for a column without one.
    ClipboardGrid->setHorizontalHeaderLabels({QString(), QString(), QString()});
    uint32_t column = 0;
    for (uint32_t id : {kTextNumber, kTextText, kTextQuantity})
        texts_.add({id, [this, c = int(column++)](const QString& t) {
                        ClipboardGrid->horizontalHeaderItem(c)->setText(t);
                    }});
    ClipboardGrid->verticalHeader()->hide();
    ClipboardGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    CalcQuantityButton = texts_.text(kTextCalcQuantity, new QPushButton(this));
    Button1 = texts_.text(kTextTake, new QPushButton(this));
    Button2 = texts_.text(kTextCancel, new QPushButton(this));
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CalcQuantityButton);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ClipboardGrid, 1);
    layout->addLayout(buttons);
    resize(480, 360);
    connect(CalcQuantityButton, &QPushButton::clicked, this, &TClipboardDlg::CalcQuantityButtonClick);
    // Accepts only when take succeeds, so a bad quantity keeps the dialog open for correction.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (take()) accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TClipboardDlg::ApplyLanguageTexts() {
    texts_.apply();
}

// Also readies a dialog used before: the button is enabled again and setItem replaces the old
// cells. Every line starts with quantity 1.
void TClipboardDlg::fill(const QString& text) {
    CalcQuantityButton->setEnabled(true);
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(u'\n')) t.chop(1);
    const QStringList lines = t.split(u'\n');
    ClipboardGrid->setRowCount(int(std::max<qsizetype>(lines.size(), 1)));
    for (int r = 0; r < lines.size(); ++r) {
        ClipboardGrid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        ClipboardGrid->setItem(r, 1, new QTableWidgetItem(lines.at(r)));
        ClipboardGrid->setItem(r, 2, new QTableWidgetItem(QStringLiteral("1")));
    }
}

// A line without digits gets quantity 0 and so drops out of the result in take.
void TClipboardDlg::CalcQuantityButtonClick() {
    for (int r = 0; r < ClipboardGrid->rowCount(); ++r) {
        QTableWidgetItem* text = ClipboardGrid->item(r, 1);
        if (!text) continue;
        const texttable::QuantitySplit s = texttable::splitQuantity(text->text());
        text->setText(s.text);
        ClipboardGrid->setItem(r, 2, new QTableWidgetItem(s.quantity));
    }
    // A second run would split what is left: "A 5 3" first becomes "A 5 " with 3, and would then
    // become "A " with 5.
    CalcQuantityButton->setEnabled(false);
}

// A missing quantity cell counts as empty text, which is no number and is refused.
bool TClipboardDlg::take() {
    QList<texttable::QuantitySplit> rows;
    for (int r = 0; r < ClipboardGrid->rowCount(); ++r) {
        QTableWidgetItem* text = ClipboardGrid->item(r, 1);
        QTableWidgetItem* quantity = ClipboardGrid->item(r, 2);
        rows << texttable::QuantitySplit{text ? text->text() : QString(),
                                         quantity ? quantity->text() : QString()};
    }
    int bad = 0;
    const std::optional<QStringList> lines = texttable::repeatByQuantity(rows, &bad);
    if (!lines) {
        // bad counts from 1, like the numbers in the grid's first column.
        platform::showMessage(GetLanguageText(texttable::kTextBadQuantity).arg(bad), windowTitle(),
                              platform::PromptIcon::Error);
        return false;
    }
    Lines = *lines;
    return true;
}

bool TClipboardDlg::Execute(const QString& text) {
    Lines.clear();
    fill(text);
    return exec() == QDialog::Accepted;
}
