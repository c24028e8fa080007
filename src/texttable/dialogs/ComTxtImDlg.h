#pragma once
// Small imports of text lines for the value editor: a text file as 8-bit
// lines, one column of a TAB-separated file ("Gefundene Spalten"), and the
// clipboard's lines with a quantity per line.
#include <QDialog>
#include <QStringList>
#include <optional>

#include "language/FormTexts.h"

class QListWidget;
class QPushButton;
class QTableWidget;

namespace texttable {

// The lines of 8-bit text (CR, LF or CR LF end a line); none when unreadable.
std::optional<QStringList> readPlainLines(const QString& fileName);
// The lines of a Unicode text file: UTF-16 or UTF-32 by its byte-order mark,
// UTF-8 by its mark or when it decodes as such, else 8-bit text.
std::optional<QStringList> readUnicodeLines(const QString& fileName);
// The TAB-separated fields of a line.
QStringList tabFields(const QString& line);
// Field column (from 0) of every line; a line with fewer fields gives "".
QStringList tabColumn(const QStringList& lines, int column);
// A clipboard line split into its text and the quantity at its end: the
// last group of digits and everything after it; "0" without digits.
struct QuantitySplit {
    QString text;
    QString quantity;
};
QuantitySplit splitQuantity(const QString& line);
// Each text repeated by its quantity; none (and the failing row from 1 in
// badRow) when a quantity is not a whole number.
std::optional<QStringList> repeatByQuantity(const QList<QuantitySplit>& rows, int* badRow = nullptr);

} // namespace texttable

// Loads a text file in mode 0 (plain 8-bit lines), 1 (one TAB column of 8-bit
// text, chosen here), 2 (Unicode lines) or 3 (one TAB column of Unicode text).
class TComTxtImDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TComTxtImDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    uint8_t LoadMode = 0;
    QString FileName;
    QStringList Lines;
    // True when lines were loaded (modes 0, 2) or a column was chosen (modes 1, 3).
    bool LoadLines();

    QListWidget* ColListBox;
    QPushButton* TabTxtInsertButton;
    QPushButton* TABTXTCancelButton;

  private:
    language::FormTextList texts_;
};

// The clipboard's lines with their quantities.
class TClipboardDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TClipboardDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    // Fills the grid from text, shows the dialog; true on "Übernehmen", with
    // the lines repeated by their quantities in Lines.
    bool Execute(const QString& text);
    // The steps without showing (tests).
    void fill(const QString& text);
    bool take();
    void CalcQuantityButtonClick();
    QStringList Lines;

    QTableWidget* ClipboardGrid;
    QPushButton* CalcQuantityButton;
    QPushButton* Button1;
    QPushButton* Button2;

  private:
    language::FormTextList texts_;
};
