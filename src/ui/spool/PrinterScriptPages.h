#pragma once
// Three pages of the printer-script editor and the memo's line buttons. Each
// page works on the editor's memo; reload() rebuilds its lists, as every
// showing of the editor does.
#include <QAbstractScrollArea>
#include <QList>
#include <QWidget>

#include "language/FormTexts.h"

#include "ui/spool/PrinterScriptPagesLogic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace ui {

// Inserts the lines at the caret's line of the memo, in their order; the
// caret's line and those below move down.
void insertLinesAtCaret(QPlainTextEdit& memo, const QStringList& lines);
// Swap the caret's line with the one above or below, or delete it; the caret stays on the moved line.
void moveCaretLineUp(QPlainTextEdit& memo);
void moveCaretLineDown(QPlainTextEdit& memo);
void deleteCaretLine(QPlainTextEdit& memo);

// "Befehlssätze": command lines from the job, the I/O sets and the demos.
class PrinterScriptSetsPage : public QWidget {
    Q_OBJECT
  public:
    explicit PrinterScriptSetsPage(QPlainTextEdit* memo, QWidget* parent = nullptr);
    void reload();
    void ApplyLanguageTexts();

    QComboBox* Vanor_SetLayout_ComboBox;
    QComboBox* Vanor_SetTextfield_ComboBox;
    QComboBox* Vanor_PrintJob_ComboBox;
    QComboBox* IO_Set_ComboBox;
    QComboBox* Demo_Set_ComboBox;
    QPushButton* Create_VanorSetLayout_Button;
    QPushButton* Create_VanorSetTextField_Button;
    QPushButton* Create_VanorPrintTextJob_Button;
    QPushButton* Create_IOSet_Button;
    QPushButton* Button3;

    void Create_VanorSetLayout_ButtonClick();
    void Create_VanorSetTextField_ButtonClick();
    void Create_VanorPrintTextJob_ButtonClick();
    void Create_IOSet_ButtonClick();
    void Button3Click();

  private:
    void insert(const script::InsertLines& lines);
    QPlainTextEdit* memo_;
    QList<script::Demo> demos_;
    language::FormTextList texts_;
};

// "Job erstellen": script jobs from the memo and the text table.
class PrinterScriptJobPage : public QWidget {
    Q_OBJECT
    // First of the members: the controls made in the initialiser list enter it.
    language::FormTextList texts_;

  public:
    explicit PrinterScriptJobPage(QPlainTextEdit* memo, QWidget* parent = nullptr);
    void reload();
    void ApplyLanguageTexts();

    QRadioButton* ReadFromEditor_RB;
    QRadioButton* ReadFromTable_RB;
    QCheckBox* AlwaysUseEditorContent_CB;
    QCheckBox* CreateFilePerLabelCheckbox;
    QRadioButton* SendScriptToFileRadioButton;
    QRadioButton* SendScriptToPrinterRadioButton;
    QPushButton* PrinterSettingsButton;
    QComboBox* ComboBox1;
    QPushButton* OutputScriptButton;

    void PrinterSettingsButtonClick();
    // False when nothing was output (cancelled or failed).
    bool OutputScriptButtonClick();

  private:
    QPlainTextEdit* memo_;
};

// The hex grid: nine columns, one row per 8 bytes, painted from the dump
// for the rows in sight only, so that a file of any size shows at once.
class HexGridView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit HexGridView(QWidget* parent = nullptr);
    void setDump(const script::HexDump* dump);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    int rowHeight() const { return rowHeight_; }
    // The first row in sight.
    qint64 topRow() const;
    void scrollToTop();
    void scrollToBottom();
    // Rows fully in sight.
    int visibleRows() const;
    // The dump's row count changed.
    void reset();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateScrollBars();
    const script::HexDump* dump_ = nullptr;
    int widths_[9] = {};
    int rowHeight_ = 0;
};

// "Tools": the hex view of a file.
class PrinterScriptToolsPage : public QWidget {
    Q_OBJECT
    // First of the members: the controls made in the initialiser list enter it.
    language::FormTextList texts_;

  public:
    explicit PrinterScriptToolsPage(QPlainTextEdit* memo, QWidget* parent = nullptr);
    void reload();
    void ApplyLanguageTexts();

    QPushButton* Button2;
    HexGridView* HexGrid;
    const script::HexDump& dump() const { return dump_; }

    void Button2Click();
    // Shows the file; a file that cannot be read gets a message and leaves the view empty.
    bool loadFile(const QString& path);

  private:
    script::HexDump dump_;
};

// The memo's line buttons: up, down, delete.
class PrinterScriptLineButtons : public QWidget {
    Q_OBJECT
  public:
    explicit PrinterScriptLineButtons(QPlainTextEdit* memo, QWidget* parent = nullptr);
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
};

} // namespace ui
