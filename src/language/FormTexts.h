#pragma once
// A form's texts as one table of (text id, target): applying the table looks
// every id up and stores the text in its target, whatever the text is, so an
// empty text blanks its target and no design text survives a language change.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QWidget;

namespace language {

struct FormText {
    uint32_t id = 0;
    std::function<void(const QString&)> store;
};
using FormTextTable = std::vector<FormText>;

// Looks the ids up in table order and stores each text at once. An entry with
// id 0 is a fixed text: it is stored without a lookup.
void applyFormTexts(const FormTextTable& table);
FormTextTable& operator+=(FormTextTable& table, const FormTextTable& more);

// A caption as a tool tip shows it: the mnemonic marks gone, "&&" kept as "&".
QString withoutMnemonic(const QString& text);

// Targets.
FormText caption(uint32_t id, QWidget* window); // the window title
FormText text(uint32_t id, QLabel* label);
FormText text(uint32_t id, QAbstractButton* button);
FormText text(uint32_t id, QAction* action);
FormText text(uint32_t id, QLineEdit* edit);
FormText title(uint32_t id, QGroupBox* group);
FormText title(uint32_t id, QMenu* menu);
FormText title(uint32_t id, QToolBar* bar);
// The tool tip; a caption's id may serve as its command's hint, so mnemonics go.
FormText hint(uint32_t id, QWidget* widget);
FormText hint(uint32_t id, QAction* action);
FormText entry(uint32_t id, QComboBox* list, int index); // replaces the entry at index
FormText entry(uint32_t id, QListWidget* list, int index);
FormText page(uint32_t id, QTabWidget* pages, int index);
FormText header(uint32_t id, QTableWidget* grid, int column); // header cell of row 0
FormText field(uint32_t id, QString* field);                  // a text the form's own code shows later
// A global short text, cut to maxLength characters.
FormText field(uint32_t id, QString* field, int maxLength);

// A list cleared and refilled in id order, then the fixed texts added; the
// chosen entry stays chosen by its index.
FormTextTable rebuild(QComboBox* list, const std::vector<uint32_t>& ids, const QStringList& fixedAfter = {});
FormTextTable rebuild(QListWidget* list, const std::vector<uint32_t>& ids,
                      const QStringList& fixedAfter = {});
// The ids first to last.
std::vector<uint32_t> idRange(uint32_t first, uint32_t last);

// A form's table filled while its controls are made: each call records the
// entry and hands the control back, so a control made in place gets its entry
// where it is made. The form applies the whole table in its routine.
class FormTextList {
  public:
    template <typename W> W* text(uint32_t id, W* target) {
        table_.push_back(language::text(id, target));
        return target;
    }
    template <typename W> W* title(uint32_t id, W* target) {
        table_.push_back(language::title(id, target));
        return target;
    }
    template <typename W> W* hint(uint32_t id, W* target) {
        table_.push_back(language::hint(id, target));
        return target;
    }
    void add(FormText entry) { table_.push_back(std::move(entry)); }
    void add(const FormTextTable& entries) { table_ += entries; }

    const FormTextTable& table() const { return table_; }
    void apply() const { applyFormTexts(table_); }

  private:
    FormTextTable table_;
};

} // namespace language
