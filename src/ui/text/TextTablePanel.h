#pragma once
// The main window's text-table panel: the table name, the table's commands,
// the search bar and a view over the main text table (TextList) that reads
// the cells on demand, so a table of many rows opens and scrolls at once.
// Every command refuses to run while an output is busy.
#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>

#include "language/FormTexts.h"
#include "texttable/TablePanelRules.h"

class QAction;
class QLineEdit;
class QTableView;
class QToolBar;

namespace ui {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    // Rows and columns are the data rows and columns (1..) of TextList.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The colour painted over a data cell, invalid for none (later layers win).
    QColor cellColour(int32_t column, int32_t row) const;
    int32_t highlightColumn = -1; // HighlightColumn
    // After TextList changed its size or many cells.
    void reload();
};

class TextTablePanel : public QWidget {
    Q_OBJECT
  public:
    explicit TextTablePanel(QWidget* parent = nullptr);

    TextTableModel& model() { return model_; }
    QTableView* view() const { return view_; }
    QLineEdit* searchEdit() const { return search_; }
    QLineEdit* nameEdit() const { return name_; }

    // The current cell of TextList follows the view's and back.
    void syncCurrentFromView();
    void syncCurrentToView();
    // The table was emptied: the name no longer names it.
    void tableCleared();
    // After a load, a transfer or a job: the grid shows the table at once; where the table was
    // replaced, the name field shows the name the plate holds for it (the empty line for none).
    void showReplacedTable();

    // Commands (all refused while an output runs).
    void insertRow();
    void deleteRow();
    void insertColumn();
    void deleteColumn();
    void deleteAll();
    void exportText();
    void searchForward() { search(true); }
    void searchBackward() { search(false); }
    void createCopies();
    // "Layoutorder": the column assignment of the selected variable text, then the table into the layout.
    void layoutOrder();
    void selectAll();
    void deselectAll();
    // "ShowSelected": checked shows only the marked rows, unchecked the full table again.
    void showSelected(bool checked);
    // The button and the grid follow the view after any command entered or left it.
    void followMarkedRowsView();
    QAction* showSelectedButton() const { return showSelected_; }
    void insertCutLabel();
    // The system-variable editor on the current cell (its run's definition
    // when it holds a variable); OK writes the variable and its run.
    void systemVariable();
    void removeColumnColour();
    void removeRowColour();
    void addColumnColour();
    void addRowColour();
    void mergeTexts();
    // A text, table or workbook file, or the clipboard, through the import dialog.
    void loadText();
    void importClipboard();
    // "ScanImport": the scan window, each scan a new row.
    void scanImport();
    void showSearchDialog();
    void showCleanUpDialog();
    // A click on a row header; with Shift pending it marks the range from the anchor.
    void rowHeaderClicked(int32_t row, bool shift);
    // The pointer over a row header with the button down, and the button going up.
    void rowHeaderDragged(int32_t row);
    void rowHeaderReleased();
    // A click on a column header: edits the columns of the selected variable text; with
    // nothing selected it highlights the column, or clears it when it is highlighted.
    void columnHeaderClicked(int32_t column);
    // Files dropped on data cell (column, row).
    void dropFiles(int32_t column, int32_t row, const QStringList& files);

    // Captions the panel in the current language; the main window's routine runs it.
    void ApplyLanguageTexts();
    // Stores a cell still open for typing; every command runs it first.
    void commitEdit();

  signals:
    // The table changed in a way the plate may show: a command, or a cell typed into.
    void tableChanged();
    // The import dialog wrote its rows into the table.
    void imported();
    // A row was inserted or deleted: the plate and the print panel count the rows again.
    void rowsChanged();
    // A command or a typed cell changed how many labels the table makes.
    void labelsChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Hiding ends a drag and a pending Shift range.
    void hideEvent(QHideEvent* event) override;

  private:
    bool busy() const;
    void search(bool forward);
    // Shows the import dialog over what a loader read into it, aimed at TextList.
    void showImportDialog(const QString& tableName);
    void importDone();
    void changed();
    // Emits labelsChanged when the table's label count moved since it was last looked at.
    void followLabels();
    QAction* command(QToolBar* bar, const QString& name, const QString& caption,
                     void (TextTablePanel::*handler)());

    TextTableModel model_;
    QTableView* view_ = nullptr;
    QLineEdit* name_ = nullptr;
    bool cleared_ = false; // the table was emptied since the name was last set
    QLineEdit* search_ = nullptr;
    QAction* showSelected_ = nullptr;
    language::FormTextList texts_;
    int32_t shiftAnchorRow_ = -1;
    texttable::RowDragMarking rowDrag_;
    int32_t labels_ = 0;
};

} // namespace ui
