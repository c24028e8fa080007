/*
 * Shows the laser jobs of a send folder in a small grid, with buttons to select, delete and
 * reload. The list_ object does the work on the jobs; the window passes it an entry number and
 * redraws the grid from it when it reports success. Entry numbers start at 1 and grid rows at 0,
 * so selectedEntry() and FillList() convert between them. Captions start with built-in German
 * words, which stay wherever the language has no text.
 */
#include "ui/LaserSpoolerWin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "platform/Folders.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

// The grid has this fixed number of rows, and FillList() stops there.
constexpr int kRows = 14;

QString textOr(uint32_t id, const QString& fallback) {
    const QString text = GetLanguageText(id);
    return text.isEmpty() ? fallback : text;
}

} // namespace

TLaserSpooler::TLaserSpooler(const QString& sendFolder, QWidget* parent)
    : QDialog(parent), list_(sendFolder) {
    setObjectName(QStringLiteral("LaserSpooler"));
    setWindowTitle(QStringLiteral("Spooler"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    Label1 = new QLabel(QStringLiteral("Laserjobs:"), this);
    SpoolList = new QTableWidget(kRows, 2, this);
    SpoolList->setObjectName(QStringLiteral("SpoolList"));
    SpoolList->setColumnWidth(0, 188);
    SpoolList->setColumnWidth(1, 117);
    SpoolList->verticalHeader()->hide();
    SpoolList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpoolList->setSelectionBehavior(QAbstractItemView::SelectRows);
    SpoolList->setSelectionMode(QAbstractItemView::SingleSelection);
    SpoolList->setHorizontalHeaderLabels({QStringLiteral("Jobname"), QStringLiteral("Erstellt:")});
    // Both columns plus 30 pixels, 335 in all.
    SpoolList->setMinimumWidth(188 + 117 + 30);

    DeleteButton = new QPushButton(QStringLiteral("Job &Löschen"), this);
    CloseButton = new QPushButton(QStringLiteral("&Beenden"), this);
    RefreshButton = new QPushButton(QStringLiteral("&Aktualisieren"), this);
    SelectButton = new QPushButton(QStringLiteral("&Auswahl"), this);
    DeleteAllButton = new QPushButton(QStringLiteral("All&es Löschen"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {SelectButton, DeleteButton, DeleteAllButton, RefreshButton, CloseButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(SpoolList, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(body);

    connect(RefreshButton, &QPushButton::clicked, this, [this] {
        // FillList() shows what list_ already holds, so changes in the folder need the reload
        // first.
        list_.reload();
        FillList();
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(SelectButton, &QPushButton::clicked, this, [this] {
        if (list_.SelectEntry(selectedEntry())) FillList();
    });
    connect(DeleteButton, &QPushButton::clicked, this, [this] {
        if (list_.DeleteEntry(selectedEntry())) FillList();
    });
    connect(DeleteAllButton, &QPushButton::clicked, this, [this] {
        if (list_.DeleteAll()) FillList();
    });
    // Needs all controls in place, because their current captions serve as fallbacks.
    ApplyLanguageTexts();
    FillList();
}

int TLaserSpooler::selectedEntry() const {
    // With no current row Qt reports -1, which gives 0 and so no entry. Clicking an empty row
    // gives a number above EntryCount(), so list_ has to cope with both.
    return SpoolList->currentRow() + 1; // row 0 of the grid below its header is entry 1
}

void TLaserSpooler::FillList() {
    // Removes the old items but keeps the headers. Without it, rows of deleted jobs would remain
    // below a shorter list.
    SpoolList->clearContents();
    // With 20 entries the first 14 are shown; with 3, eleven rows stay empty.
    const int n = std::min(list_.EntryCount(), kRows);
    for (int k = 1; k <= n; ++k) {
        const machine::LaserSpoolEntry e = list_.Entry(k);
        // The table takes ownership of the items and deletes them when they are cleared.
        SpoolList->setItem(k - 1, 0, new QTableWidgetItem(e.name));
        SpoolList->setItem(k - 1, 1, new QTableWidgetItem(e.created));
    }
}

void TLaserSpooler::ApplyLanguageTexts() {
    setWindowTitle(textOr(42041, windowTitle()));
    Label1->setText(textOr(42042, Label1->text()));
    // The headers are not read back like the other captions, so their fallback words are repeated
    // here.
    SpoolList->setHorizontalHeaderLabels(
        {textOr(42043, QStringLiteral("Jobname")), textOr(42044, QStringLiteral("Erstellt:"))});
    DeleteButton->setText(textOr(42045, DeleteButton->text()));
    CloseButton->setText(textOr(42046, CloseButton->text()));
    RefreshButton->setText(textOr(42047, RefreshButton->text()));
    SelectButton->setText(textOr(42048, SelectButton->text()));
    DeleteAllButton->setText(textOr(42049, DeleteAllButton->text()));
}

namespace ui {

void showLaserSpooler(QWidget* parent) {
    // The send folder comes from the options, so without them no window opens.
    if (!ProgramOptions) return;
    // A new window for each call, destroyed on return, reads the folder name and the language
    // texts as they are now.
    TLaserSpooler window(platform::nativePath(ProgramOptions->DirSend), parent);
    window.exec();
}

} // namespace ui
