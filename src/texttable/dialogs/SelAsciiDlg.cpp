/*
 * Runs the text import from a file or from the clipboard: it collects a line range and an insert
 * or append choice, picks the target and hands the lines to texttable::importLines. For a file, a
 * panel sits in the chooser and its edits write straight into From, To and Append, so the values
 * are still there once the chooser is gone. Showing another file, or switching the filter on a
 * file, resets the range to the whole file. The clipboard path sets the range itself. Both paths
 * end in the private importLines, which parses the range texts and reports a bad one.
 */
#include "texttable/dialogs/SelAsciiDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/dialogs/ComTxtImDlg.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"

namespace {

enum : uint32_t {
    kTextCaption = 3001,
    kTextLayout = 3010,
    kTextInsert = 3011,
    kTextInsertHint = 3012,
    kTextAppend = 3013,
    kTextAppendHint = 3014,
    kTextLines = 3015,
    kTextFrom = 3016,
    kTextTo = 3017,
    kTextOpen = 178,
    kTextCancel = 179,
    kTextBadRange = 42520,
};

// The chooser's filter entry as the load mode of the text file import.
uint8_t loadMode(int filter) {
    // Tabs count 1 and Unicode counts 2, so the Unicode tab filter gives 3. The plain and the
    // all-files entries share 0, as does -1 for a filter that was not found in the list.
    switch (filter) {
    case TSelAsciiDlg::UnicodeFilter:
        return 2;
    case TSelAsciiDlg::TabFilter:
        return 1;
    case TSelAsciiDlg::UnicodeTabFilter:
        return 3;
    default:
        return 0;
    }
}

// Tabs play no part in counting lines, so only the encoding is asked for here.
bool unicodeFilter(int filter) {
    return filter == TSelAsciiDlg::UnicodeFilter || filter == TSelAsciiDlg::UnicodeTabFilter;
}

} // namespace

TSelAsciiPanel::TSelAsciiPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SelAsciiDlg"));
    auto* lines = new QGroupBox(GetLanguageText(kTextLines), this);
    auto* grid = new QGridLayout(lines);
    vonEdit = new QLineEdit(QStringLiteral("1"), lines);
    vonEdit->setObjectName(QStringLiteral("vonEdit"));
    bisEdit = new QLineEdit(QStringLiteral("1"), lines);
    bisEdit->setObjectName(QStringLiteral("bisEdit"));
    auto* from = new QLabel(GetLanguageText(kTextFrom), lines);
    from->setBuddy(vonEdit);
    auto* to = new QLabel(GetLanguageText(kTextTo), lines);
    to->setBuddy(bisEdit);
    grid->addWidget(from, 0, 0);
    grid->addWidget(vonEdit, 0, 1);
    grid->addWidget(to, 1, 0);
    grid->addWidget(bisEdit, 1, 1);

    auto* layoutBox = new QGroupBox(GetLanguageText(kTextLayout), this);
    auto* radios = new QVBoxLayout(layoutBox);
    EinfuegRadio = new QRadioButton(GetLanguageText(kTextInsert), layoutBox);
    EinfuegRadio->setObjectName(QStringLiteral("EinfuegRadio"));
    EinfuegRadio->setToolTip(GetLanguageText(kTextInsertHint));
    // Both radio buttons have layoutBox as parent, so Qt unchecks one when the other is checked.
    // This is the state until attach applies Append.
    EinfuegRadio->setChecked(true);
    AppendRadio = new QRadioButton(GetLanguageText(kTextAppend), layoutBox);
    AppendRadio->setObjectName(QStringLiteral("AppendRadio"));
    AppendRadio->setToolTip(GetLanguageText(kTextAppendHint));
    radios->addWidget(EinfuegRadio);
    radios->addWidget(AppendRadio);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines);
    layout->addWidget(layoutBox);
    layout->addStretch(1);
}

// Puts a TSelAsciiPanel into one file chooser and wires it to the import object. It refers to the
// owner without owning it, so the owner must outlive it.
class SelAsciiChoicePanel : public platform::FileChoicePanel {
  public:
    explicit SelAsciiChoicePanel(TSelAsciiDlg& owner) : owner_(owner) {}
    QWidget* attach(QFileDialog& dialog) override {
        dialog.setWindowTitle(GetLanguageText(kTextCaption));
        dialog.setLabelText(QFileDialog::Accept, GetLanguageText(kTextOpen).remove(u'&'));
        dialog.setLabelText(QFileDialog::Reject, GetLanguageText(kTextCancel).remove(u'&'));
        // The chooser is the panel's parent and deletes it. shown_ is a QPointer and turns null at
        // that moment, which is what showValues checks for.
        auto* panel = new TSelAsciiPanel(&dialog);
        owner_.shown_ = panel;
        owner_.showValues();
        panel->AppendRadio->setChecked(owner_.Append);
        // The lambdas capture this pointer and not the SelAsciiChoicePanel, so they do not depend
        // on its lifetime. With panel as the context object the connections end with the panel.
        // textEdited fires for typing only, so the setText calls in showValues do not come back
        // through them.
        TSelAsciiDlg* owner = &owner_;
        QObject::connect(panel->vonEdit, &QLineEdit::textEdited, panel,
                         [owner](const QString& t) { owner->From = t; });
        QObject::connect(panel->bisEdit, &QLineEdit::textEdited, panel,
                         [owner](const QString& t) { owner->To = t; });
        QObject::connect(panel->AppendRadio, &QRadioButton::toggled, panel,
                         [owner](bool on) { owner->Append = on; });
        // Several entries share the pattern *.txt, so the position in the list has to tell them
        // apart. It must agree with the Filter enum.
        auto filterOf = [d = &dialog] { return int(d->nameFilters().indexOf(d->selectedNameFilter())); };
        QObject::connect(&dialog, &QFileDialog::currentChanged, panel,
                         [owner, filterOf](const QString& path) {
                             owner->FormOpenDialogSelectionChange(path, filterOf());
                         });
        // Another filter reads the shown file the other way.
        QObject::connect(&dialog, &QFileDialog::filterSelected, panel, [owner, filterOf, d = &dialog] {
            // The selection may be a folder or a name without a file behind it; then the range
            // stays as it is.
            const QStringList files = d->selectedFiles();
            if (!files.isEmpty() && QFileInfo(files.first()).isFile())
                owner->FormOpenDialogSelectionChange(files.first(), filterOf());
        });
        return panel;
    }

  private:
    TSelAsciiDlg& owner_;
};

QStringList TSelAsciiDlg::fileFilters() {
    // Pairs of title and pattern. Their order must follow the Filter enum, because loadMode and
    // unicodeFilter work with the index alone.
    return platform::fileFilterList(
        QStringLiteral("Textdatei (ASCII)|*.txt|Textdatei (UNICODE)|*.txt|Formatierte Textdatei (TAB)|*.txt|"
                       "Formatierte UNICODE Textdatei (TAB)|*.txt|Alle Dateien|*.*"));
}

std::shared_ptr<platform::FileChoicePanel> TSelAsciiDlg::panel() {
    return std::make_shared<SelAsciiChoicePanel>(*this);
}

void TSelAsciiDlg::showValues() {
    if (!shown_) return;
    shown_->vonEdit->setText(From);
    shown_->bisEdit->setText(To);
}

void TSelAsciiDlg::FormOpenDialogSelectionChange(const QString& path, int filter) {
    // Reads the whole file just to count its lines. With 12 lines the range becomes 1 to 12; an
    // empty file gives 1 to 1, the same as an unreadable one. A range typed before is overwritten.
    const std::optional<QStringList> lines =
        unicodeFilter(filter) ? texttable::readUnicodeLines(path) : texttable::readPlainLines(path);
    From = QStringLiteral("1");
    To = QString::number(lines ? std::max<qsizetype>(lines->size(), 1) : 1);
    showValues();
}

bool TSelAsciiDlg::ImportTextFile(QWidget* parent) {
    // Only the range is reset; Append keeps the choice of the last use, and attach shows it again.
    From = To = QStringLiteral("1");
    platform::FileChoice choice;
    choice.caption = GetLanguageText(kTextCaption);
    choice.folder = ProgramOptions ? ProgramOptions->DirText : QString();
    choice.filters = fileFilters();
    choice.panel = panel();
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return false;
    // The chooser yields just a path and a filter, so the lines are read here, in the mode that
    // belongs to the filter. When LoadLines returns false, importLines is not reached.
    TComTxtImDlg load(parent);
    load.LoadMode = loadMode(answer.filter);
    load.FileName = answer.path;
    if (!load.LoadLines()) return false;
    const bool table = ProgramOptions && ProgramOptions->UseTextList;
    return importLines(load.Lines,
                       texttable::fileLineTarget(table, Append, texttable::jobHasVariableBlocks()),
                       choice.caption);
}

bool TSelAsciiDlg::ImportClipboard(const QStringList& memo) {
    ClipboardFlag = true;
    From = QStringLiteral("1");
    // An empty memo gives To "0", and the range 1 to 0 then handles no line. Append is not
    // consulted: the clipboard target is chosen as for inserting.
    To = QString::number(memo.size());
    const bool table = ProgramOptions && ProgramOptions->UseTextList;
    importLines(memo, texttable::clipboardLineTarget(table, texttable::jobHasVariableBlocks()),
                GetLanguageText(kTextCaption));
    ClipboardFlag = false;
    return true;
}

bool TSelAsciiDlg::ImportClipboardText(QWidget* parent, const QString& clipboardText) {
    TClipboardDlg clipboard(parent);
    if (!clipboard.Execute(clipboardText)) return false;
    return ImportClipboard(clipboard.Lines);
}

bool TSelAsciiDlg::importLines(const QStringList& source, texttable::LineTarget target,
                               const QString& caption) {
    // From and To are free text from the edits and are parsed only now. If either is no whole
    // number, the message shows both texts and nothing is imported.
    const std::optional<texttable::LineRange> range = texttable::parseLineRange(From, To);
    if (!range) {
        platform::showMessage(GetLanguageText(kTextBadRange).arg(From, To), caption,
                              platform::PromptIcon::Error);
        return false;
    }
    // Without ProgramOptions the separators are " | " between table columns and "#" between
    // variable values. The count of handled lines is not passed on: true means that the range
    // could be parsed.
    texttable::LineImport import;
    import.source = source;
    import.range = *range;
    import.target = target;
    import.divString = ProgramOptions ? ProgramOptions->DivString : QStringLiteral(" | ");
    import.varTextDiv = ProgramOptions ? ProgramOptions->VarTextDiv : QStringLiteral("#");
    texttable::importLines(import, TextList);
    return true;
}

TSelAsciiDlg& SelAsciiDlg() {
    static TSelAsciiDlg dialog;
    return dialog;
}
