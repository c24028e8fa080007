#pragma once
// "ASCII-Import": lines of a text file or of the clipboard into the layout's
// text blocks or into the text table. Its controls ("Zeilen" von/bis and
// "Layout" einfügen/anhängen) sit beside the list of the file chooser.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/PromptService.h"
#include "texttable/dialogs/SelAsciiLogic.h"

class QLineEdit;
class QRadioButton;

// The controls shown in the file chooser; they edit the values of TSelAsciiDlg.
class TSelAsciiPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TSelAsciiPanel(QWidget* parent = nullptr);
    QLineEdit* vonEdit;
    QLineEdit* bisEdit;
    QRadioButton* EinfuegRadio;
    QRadioButton* AppendRadio;
};

class TSelAsciiDlg {
  public:
    // The filter entries of the chooser, from 0.
    enum Filter { AsciiFilter, UnicodeFilter, TabFilter, UnicodeTabFilter, AllFilter };
    static QStringList fileFilters();

    QString From = QStringLiteral("1"); // "von"
    QString To = QStringLiteral("1");   // "bis"
    bool Append = false;                // "anhängen" instead of "einfügen"
    // Set while the clipboard's lines are imported.
    bool ClipboardFlag = false;

    // The chooser with the panel, then the lines into their target. False when
    // the chooser or the column choice was cancelled, or nothing was read.
    bool ImportTextFile(QWidget* parent);
    // Every line of memo into the table, the variable blocks or the text blocks.
    bool ImportClipboard(const QStringList& memo);
    // "Zwischenablage" over the clipboard's text, then ImportClipboard.
    bool ImportClipboardText(QWidget* parent, const QString& clipboardText);
    // The file the chooser shows: "von" 1, "bis" its number of lines (1 when unreadable).
    void FormOpenDialogSelectionChange(const QString& path, int filter);
    // A new panel for one showing of the chooser.
    std::shared_ptr<platform::FileChoicePanel> panel();
    // The panel of the chooser being shown, if any.
    TSelAsciiPanel* shownPanel() const { return shown_; }

  private:
    friend class SelAsciiChoicePanel;
    bool importLines(const QStringList& source, texttable::LineTarget target, const QString& caption);
    void showValues();
    QPointer<TSelAsciiPanel> shown_;
};

// The program's one "ASCII-Import", made on first use.
TSelAsciiDlg& SelAsciiDlg();
