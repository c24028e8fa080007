#pragma once
// The texts of every plate of the matrix in one grid: one row per plate, one
// column per text block. Variable texts are edited and written back, one
// line per plate; fixed texts are shown only.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "language/FormTexts.h"

class QLabel;
class QTableWidget;
class QToolButton;
class QPushButton;
class TQVObject;

namespace ui {

class TMultiTextGrid {
  public:
    struct Column {
        TQVObject* object = nullptr;
        bool variable = false;
        QString header;    // "Line 1(V)"
        QStringList cells; // one per plate
    };

    // Columns from the job's text blocks for that many plates.
    void Fill(int32_t plates);
    int32_t Plates() const { return plates_; }
    QList<Column>& Columns() { return columns_; }
    const QList<Column>& Columns() const { return columns_; }
    // Column c (1-based, as in the grid) takes edits.
    bool Editable(int c) const;

    // The cells of every variable-text column become its block's lines, one per
    // plate with copy count 1; its letters are dropped, the block selected.
    void WriteBack();

    // Lines from a text file into the empty cells of column c, in order; filled
    // cells are kept. False (nothing changed) when the file cannot be read.
    bool FillFromFile(int c, const QString& path);
    // The same with the lines at hand.
    static void FillEmptyCells(QStringList& cells, const QStringList& lines);

  private:
    int32_t plates_ = 0;
    QList<Column> columns_;
};

} // namespace ui

class TLumetraMultiText : public QDialog {
    Q_OBJECT
  public:
    explicit TLumetraMultiText(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QTableWidget* VTextGrid;
    QLabel* NoOfPlates;
    QLabel* PlatesLabel;
    QToolButton* ASCIISpeedButton;
    QToolButton* AutoNoSpeedButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    ui::TMultiTextGrid Grid;
    int CurrentColumn = 1;

    void FormShow();
    void OkButtonClick();
    void CancelButtonClick();
    // Fills the empty cells of the current column from a chosen text file.
    void ASCIISpeedButtonClick();
    void VTextGridSelectCell(int row, int column);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showCells();
    void takeCells();
    language::FormTextList texts_;
};
