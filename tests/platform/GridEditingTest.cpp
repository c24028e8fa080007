/*
 * Types into table cells with key events and checks that the text reaches the model before Enter
 * or a command goes on to change or reload it. The Enter cases run on EnterGrid, whose key handler
 * writes straight into CellsModel and then resets it; the command cases call commitOpenEdit on a
 * plain QTableView. A model reset makes the view drop its open editors, so text that was not
 * stored by then would be lost.
 */
#include "platform/GridEditing.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "support/GridTyping.h"

namespace {

// One column of cells, reloaded whole (as the program's grids reload their tables).
class CellsModel : public QAbstractTableModel {
  public:
    QStringList cells{QStringLiteral("AB")};
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(cells.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(cells.at(index.row())) : QVariant();
    }
    bool reloadOnStore = false; // as a grid that shows its table afresh after each stored cell
    // With reloadOnStore the reset happens inside the call that stores the text, so the view loses
    // its editor while it is still committing it. dataChanged goes out first, while the index is
    // still valid.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        cells[index.row()] = value.toString();
        Q_EMIT dataChanged(index, index);
        if (reloadOnStore) reload();
        return true;
    }
    // The base class does not mark cells as editable, and without this flag the view would open no
    // editor.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    // No data changes here, but a reset is enough to make attached views drop their editors and
    // their current index.
    void reload() {
        beginResetModel();
        endResetModel();
    }
};

enum class OnEnter { NewRowOnLastRow, SeparatorIntoCell };

// Enter on the grid either adds a row below the last one and goes down, or
// appends a line separator to the current cell; both reload the cells.
class EnterGrid : public QTableView {
  public:
    EnterGrid(CellsModel& model, OnEnter action, QWidget* parent)
        : QTableView(parent), model_(model), action_(action) {
        setModel(&model);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QTableView::keyPressEvent(event);
            return;
        }
        // Read before the reload, which clears the current index.
        const int row = currentIndex().row();
        // The row is added without the insert signals; the view learns of it from the reload
        // below. With one cell, row 0 is the last, so a second cell is added and the current index
        // goes to row 1.
        if (action_ == OnEnter::NewRowOnLastRow && row == model_.rowCount() - 1) model_.cells << QString();
        if (action_ == OnEnter::SeparatorIntoCell) model_.cells[row] += QStringLiteral(" | ");
        model_.reload();
        setCurrentIndex(model_.index(action_ == OnEnter::NewRowOnLastRow ? row + 1 : row, 0));
        event->accept();
    }

  private:
    CellsModel& model_;
    OnEnter action_;
};

struct EnterCase {
    const char* name;
    OnEnter action;
    QStringList typed; // one text per Enter, each into the current row
    // The whole contents of the model after the last Enter.
    QStringList cells;
};

class GridEditingTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(GridEditingTest, EnterKeepsTheTypedTextAndActsOnceOnIt) {
    const EnterCase& c = GetParam();
    QDialog window;
    CellsModel model;
    auto* grid = new EnterGrid(model, c.action, &window);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(ok);
    platform::storeEditsOnEnter(grid);
    ASSERT_TRUE(testsupport::showForTyping(grid));
    const testsupport::FailOnQtWarnings failOnWarnings;
    int row = 0;
    for (const QString& text : c.typed) {
        ASSERT_TRUE(testsupport::typeIntoCell(grid, row, 0, text)) << text.toStdString();
        // The grid's own Enter handling decides where the next text goes: one row down for
        // NewRowOnLastRow, the same row for SeparatorIntoCell.
        row = grid->currentIndex().row();
    }
    EXPECT_EQ(model.cells, c.cells);
    // The key ended the cell; it did not reach the window's default button.
    EXPECT_TRUE(window.isVisible());
}

// NewRow: AAA goes into row 0 and Enter adds row 1, BBB goes into row 1 and Enter adds the empty
// row 2. SeparatorTwice: CD becomes "CD | ", then typing EF replaces all of that and Enter appends
// one separator, giving "EF | ". An Enter handled twice would show as a row or a separator too
// many.
INSTANTIATE_TEST_SUITE_P(
    Grids, GridEditingTest,
    ::testing::Values(EnterCase{"NewRow", OnEnter::NewRowOnLastRow, {"AAA", "BBB"}, {"AAA", "BBB", ""}},
                      EnterCase{"Separator", OnEnter::SeparatorIntoCell, {"CD"}, {"CD | "}},
                      EnterCase{"SeparatorTwice", OnEnter::SeparatorIntoCell, {"CD", "EF"}, {"EF | "}}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

// A command on an open cell of a grid that shows its cells afresh as a cell is stored.
TEST(GridEditing, ACommandClosesNoEditorTheGridHasLetGo) {
    QDialog window;
    CellsModel model;
    model.reloadOnStore = true;
    auto* grid = new QTableView(&window);
    grid->setModel(&model);
    (new QVBoxLayout(&window))->addWidget(grid);
    ASSERT_TRUE(testsupport::showForTyping(grid));
    const testsupport::FailOnQtWarnings failOnWarnings;
    // The cell is still open after this call: commitOpenEdit below finds an edit to store.
    ASSERT_TRUE(testsupport::typeIntoCell(grid, 0, 0, QStringLiteral("XY"), Qt::Key_unknown));
    EXPECT_TRUE(platform::commitOpenEdit(grid));
    // Lets queued events run, so that a late attempt to close the editor already dropped by the
    // reset happens while failOnWarnings is watching.
    QApplication::processEvents();
    EXPECT_EQ(model.cells, QStringList{"XY"});
    EXPECT_EQ(grid->indexWidget(model.index(0, 0)), nullptr);
}

TEST(GridEditing, ACommandStoresTheOpenCellBeforeItReloads) {
    QDialog window;
    CellsModel model;
    auto* grid = new QTableView(&window);
    grid->setModel(&model);
    (new QVBoxLayout(&window))->addWidget(grid);
    ASSERT_TRUE(testsupport::showForTyping(grid));
    // One index serves the whole test, since this model does not reload when it stores.
    const QModelIndex cell = model.index(0, 0);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // The typed text must replace the "AB" in the cell, not join it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("XY"));
    EXPECT_TRUE(platform::commitOpenEdit(grid));
    EXPECT_EQ(model.cells, QStringList{"XY"});
    EXPECT_EQ(grid->indexWidget(cell), nullptr);
    // Nothing is open any more, so the second call reports that it had no edit to store.
    EXPECT_FALSE(platform::commitOpenEdit(grid));
}

} // namespace
