#pragma once
// Three pages of the printer-script editor and the memo's line buttons. Each
// page works on the editor's memo; reload() rebuilds its lists, as every
// showing of the editor does. Captions are fixed German texts.
#include <QAbstractTableModel>
#include <QList>
#include <QWidget>

#include "ui/PrinterScriptPagesLogic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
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
};

// "Job erstellen": script jobs from the memo and the text table.
class PrinterScriptJobPage : public QWidget {
    Q_OBJECT
  public:
    explicit PrinterScriptJobPage(QPlainTextEdit* memo, QWidget* parent = nullptr);
    void reload();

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

// Rows of the hex view, computed when the view asks for them.
class HexDumpModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit HexDumpModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    bool load(const QString& path, QString* error);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const script::HexDump& dump() const { return dump_; }

  private:
    script::HexDump dump_;
};

// "Tools": the hex view of a file.
class PrinterScriptToolsPage : public QWidget {
    Q_OBJECT
  public:
    explicit PrinterScriptToolsPage(QPlainTextEdit* memo, QWidget* parent = nullptr);
    void reload();

    QPushButton* Button2;
    QTableView* HexGrid;
    HexDumpModel* model() const { return model_; }

    void Button2Click();
    // Shows the file; a file that cannot be read gets a message and leaves the view empty.
    bool loadFile(const QString& path);

  private:
    HexDumpModel* model_;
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
