/*
 * Draws the entries of a spool list in a fixed grid and lets buttons move or remove them. The data
 * lives in list_ and the grid is only a picture of it, so a command goes to list_ first and
 * FillList redraws the grid afterwards. Select and the two delete commands redraw only if list_
 * answers true. Entries count from 1 and grid rows from 0; selectedEntry and FillList convert
 * between the two.
 */
#include "ui/spool/LaserSpoolerWin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "platform/Folders.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

// The grid keeps this many rows from the start; FillList shows no entry beyond the 14th.
constexpr int kRows = 14;
enum : uint32_t {
    kTextCaption = 42041,
    kTextJobs = 42042,
    kTextJobName = 42043,
    kTextCreated = 42044,
    kTextDelete = 42045,
    kTextClose = 42046,
    kTextRefresh = 42047,
    kTextSelect = 42048,
    kTextDeleteAll = 42049,
};

} // namespace

TLaserSpooler::TLaserSpooler(const QString& sendFolder, QWidget* parent)
    : QDialog(parent), list_(sendFolder) {
    setObjectName(QStringLiteral("LaserSpooler"));
    texts_.add(language::caption(kTextCaption, this));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    Label1 = texts_.text(kTextJobs, new QLabel(this));
    SpoolList = new QTableWidget(kRows, 2, this);
    SpoolList->setObjectName(QStringLiteral("SpoolList"));
    SpoolList->setColumnWidth(0, 188);
    SpoolList->setColumnWidth(1, 117);
    SpoolList->verticalHeader()->hide();
    SpoolList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpoolList->setSelectionBehavior(QAbstractItemView::SelectRows);
    SpoolList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Creates the two header items. The setters registered next fetch them with
    // horizontalHeaderItem, which would return null without this line.
    SpoolList->setHorizontalHeaderLabels({QString(), QString()});
    texts_.add({kTextJobName, [this](const QString& t) { SpoolList->horizontalHeaderItem(0)->setText(t); }});
    texts_.add({kTextCreated, [this](const QString& t) { SpoolList->horizontalHeaderItem(1)->setText(t); }});
    SpoolList->setMinimumWidth(188 + 117 + 30);

    DeleteButton = texts_.text(kTextDelete, new QPushButton(this));
    CloseButton = texts_.text(kTextClose, new QPushButton(this));
    RefreshButton = texts_.text(kTextRefresh, new QPushButton(this));
    SelectButton = texts_.text(kTextSelect, new QPushButton(this));
    DeleteAllButton = texts_.text(kTextDeleteAll, new QPushButton(this));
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
    ApplyLanguageTexts();
    FillList();
}

int TLaserSpooler::selectedEntry() const {
    // With no current row, currentRow() is -1 and the result is 0, which is no entry. A blank row
    // can be current too, so the number may lie past the last entry.
    return SpoolList->currentRow() + 1; // row 0 of the grid below its header is entry 1
}

void TLaserSpooler::FillList() {
    // Drops the old cells but keeps header and rows. With 3 entries left, rows 0 to 2 are filled
    // and rows 3 to 13 stay blank.
    SpoolList->clearContents();
    const int n = std::min(list_.EntryCount(), kRows);
    for (int k = 1; k <= n; ++k) {
        const machine::LaserSpoolEntry e = list_.Entry(k);
        SpoolList->setItem(k - 1, 0, new QTableWidgetItem(e.name));
        SpoolList->setItem(k - 1, 1, new QTableWidgetItem(e.created));
    }
}

void TLaserSpooler::ApplyLanguageTexts() {
    texts_.apply();
}

namespace ui {

void showLaserSpooler(QWidget* parent) {
    // Without options there is no send folder to list, so no window opens.
    if (!ProgramOptions) return;
    TLaserSpooler window(platform::nativePath(ProgramOptions->DirSend), parent);
    // Blocks until the window is closed, which is why it can live on the stack.
    window.exec();
}

} // namespace ui
