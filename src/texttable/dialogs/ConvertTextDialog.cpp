/*
 * Lets the user choose how a source already read is split, filtered and placed in the text list,
 * with a preview beside the choices. The dialog copies its widgets into the choices of the object
 * behind logic() (pullChoices), calls one of that object's steps, reports a failure and reloads
 * the preview model. showLoaded fills the widgets for a newly read source and opens the window,
 * which is not modal, so success is announced through the imported signal. The chosen position and
 * order are kept in ProgramOptions for the next source.
 */
#include "texttable/dialogs/ConvertTextDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace texttable {

int ImportPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(grid_.rows.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.columns;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return grid_.cell(index.row(), index.column());
}

// Rows and columns are both numbered from 1, so the orientation does not matter.
QVariant ImportPreviewModel::headerData(int section, Qt::Orientation, int role) const {
    return role == Qt::DisplayRole ? QVariant(QString::number(section + 1)) : QVariant();
}

// Gives the entry of LFDelimiterComboBox for a delimiter: one tab is 1, two tabs are 2. Only the
// first two characters are looked at, so a tab followed by ";" is also 1. Whatever does not start
// with a tab, the empty string included, is 0, the custom entry.
int delimiterComboIndex(const QString& delimiter) {
    if (!delimiter.startsWith(u'\t')) return 0;
    return delimiter.size() > 1 && delimiter[1] == u'\t' ? 2 : 1;
}

// The case numbers are positions in LFDelimiterComboBox, so its entries must keep their order. The
// custom entry 0, and -1 for no selection, take the typed text.
QString delimiterForCombo(int index, const QString& editText) {
    switch (index) {
    case 1:
        return QStringLiteral("\t");
    case 2:
        return QStringLiteral("\t\t");
    case 3:
        return QStringLiteral("\n");
    default:
        return editText;
    }
}

} // namespace texttable

using texttable::ImportOrder;
using texttable::ImportPosition;

namespace {

constexpr uint32_t kTextCaption = 27500;
constexpr uint32_t kTextLineBreakInCell = 51332;

// No validator is set, so readers of these fields must expect text that is no number.
QLineEdit* numberEdit(QWidget* parent) {
    auto* e = new QLineEdit(QStringLiteral("1"), parent);
    e->setMaximumWidth(70);
    return e;
}

} // namespace

TConvertTextDialog::TConvertTextDialog(QWidget* parent)
    : QDialog(parent), InsertTextRadioButton(new QRadioButton(this)),
      AddTextRadioButton(new QRadioButton(this)), DeleteTextListRadioButton(new QRadioButton(this)),
      OverwriteTextCheckBox(new QCheckBox(this)), AddSelectionCheckbox(new QCheckBox(this)),
      FirstPosEdit(numberEdit(this)), LastPosEdit(numberEdit(this)),
      RowOrderRadioButton(new QRadioButton(this)), ColOrderRadioButton(new QRadioButton(this)),
      CellOrderRadioButton(new QRadioButton(QStringLiteral("Zellen als Einzeletikett übernehmen"), this)),
      UseLastColAsNoCheck(new QCheckBox(this)), UseLFCheckbox(new QCheckBox(this)),
      LFPosEdit(numberEdit(this)), LFDelimiterComboBox(new QComboBox(this)),
      ZeilenTrennEdit(new QLineEdit(this)), PresentWorkSheetEdit(numberEdit(this)),
      RefreshImportButton(new QPushButton(this)), ImportConditionCheckBox(new QComboBox(this)),
      ImportConditionRowCheckbox(new QCheckBox(this)), ImportConditionRowEdit(new QLineEdit(this)),
      ImportConditionColCheckbox(new QCheckBox(this)), ImportConditionColEdit(new QLineEdit(this)),
      ImportConditionColNoEdit(numberEdit(this)),
      DeleteEmptyRowsCheckbox(new QCheckBox(QStringLiteral("Leere Zeilen nicht importieren"), this)),
      SelectTabControl(new QTabBar(this)), PreviewGrid(new QTableView(this)),
      OKButton(new QPushButton(QStringLiteral("&OK"), this)),
      CancelButton(new QPushButton(QStringLiteral("&Abbruch"), this)), positionGroup_(new QGroupBox(this)),
      optionsGroup_(new QGroupBox(this)), delimiterGroup_(new QGroupBox(this)),
      extrasGroup_(new QGroupBox(this)), fromLabel_(new QLabel(this)), toLabel_(new QLabel(this)),
      atEveryLabel_(new QLabel(this)), placeLabel_(new QLabel(this)), workbookLabel_(new QLabel(this)),
      model_(new texttable::ImportPreviewModel(texttable::convertText().preview, this)) {
    setObjectName(QStringLiteral("ConvertTextDialog"));
    setModal(false);
    InsertTextRadioButton->setChecked(true);
    OverwriteTextCheckBox->setChecked(true);
    RowOrderRadioButton->setChecked(true);
    LFDelimiterComboBox->addItems({QStringLiteral("individuell"), QStringLiteral("Tabulator"),
                                   QStringLiteral("Tabulator, Tabulator"),
                                   QStringLiteral("Alt-Enter (Chr(10))")});
    ImportConditionCheckBox->addItems(
        {QStringLiteral("Zeile importieren, wenn"), QStringLiteral("Zeile nicht importieren, wenn")});
    // The workbook's own sheet names fill the tabs when a source is read.
    PreviewGrid->setModel(model_);

    // Adding a widget to a group box's layout makes the box its parent. Radio buttons exclude each
    // other per parent, so the three here and the three of optionsGroup_ form two independent
    // choices.
    auto* position = new QGridLayout(positionGroup_);
    position->addWidget(InsertTextRadioButton, 0, 0, 1, 4);
    position->addWidget(AddTextRadioButton, 1, 0, 1, 4);
    position->addWidget(DeleteTextListRadioButton, 2, 0, 1, 4);
    position->addWidget(OverwriteTextCheckBox, 3, 0, 1, 4);
    position->addWidget(AddSelectionCheckbox, 4, 0, 1, 4);
    position->addWidget(fromLabel_, 5, 0);
    position->addWidget(FirstPosEdit, 5, 1);
    position->addWidget(toLabel_, 5, 2);
    position->addWidget(LastPosEdit, 5, 3);

    auto* options = new QGridLayout(optionsGroup_);
    options->addWidget(RowOrderRadioButton, 0, 0, 1, 4);
    options->addWidget(ColOrderRadioButton, 1, 0, 1, 4);
    options->addWidget(CellOrderRadioButton, 2, 0, 1, 4);
    options->addWidget(UseLastColAsNoCheck, 3, 0, 1, 4);
    options->addWidget(UseLFCheckbox, 4, 0);
    options->addWidget(atEveryLabel_, 4, 1);
    options->addWidget(LFPosEdit, 4, 2);
    options->addWidget(placeLabel_, 4, 3);

    auto* delimiter = new QHBoxLayout(delimiterGroup_);
    delimiter->addWidget(LFDelimiterComboBox);
    delimiter->addWidget(ZeilenTrennEdit);

    auto* extras = new QHBoxLayout(extrasGroup_);
    extras->addWidget(workbookLabel_);
    extras->addWidget(PresentWorkSheetEdit);

    auto* conditions = conditionsGroup_ = new QGroupBox(QStringLiteral("Importbedingungen"), this);
    auto* cond = new QGridLayout(conditions);
    ImportConditionRowCheckbox->setText(QStringLiteral("in Zeile enthalten"));
    ImportConditionColCheckbox->setText(QStringLiteral("in Spalte"));
    cond->addWidget(ImportConditionCheckBox, 0, 0, 1, 4);
    cond->addWidget(ImportConditionRowEdit, 1, 0, 1, 3);
    cond->addWidget(ImportConditionRowCheckbox, 1, 3);
    cond->addWidget(ImportConditionColEdit, 2, 0);
    cond->addWidget(ImportConditionColCheckbox, 2, 1);
    cond->addWidget(ImportConditionColNoEdit, 2, 2);
    containedLabel_ = new QLabel(QStringLiteral("enthalten"), conditions);
    cond->addWidget(containedLabel_, 2, 3);
    cond->addWidget(DeleteEmptyRowsCheckbox, 3, 0, 1, 4);

    auto* left = new QVBoxLayout;
    left->addWidget(positionGroup_);
    left->addWidget(optionsGroup_);
    left->addWidget(delimiterGroup_);
    left->addWidget(extrasGroup_);
    left->addWidget(conditions);
    left->addWidget(RefreshImportButton);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(SelectTabControl);
    right->addWidget(PreviewGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    resize(1000, 640);

    // Only the custom entry can be typed. Choosing an entry does not split the source again by
    // itself; that waits for the refresh button or OK.
    connect(LFDelimiterComboBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        ZeilenTrennEdit->setEnabled(i == 0);
        if (i == 0) ZeilenTrennEdit->clear();
    });
    // The preview splits as the user types a delimiter.
    connect(ZeilenTrennEdit, &QLineEdit::textEdited, this, &TConvertTextDialog::RefreshImportButtonClick);
    connect(RefreshImportButton, &QPushButton::clicked, this, &TConvertTextDialog::RefreshImportButtonClick);
    connect(RowOrderRadioButton, &QRadioButton::clicked, this, [this] { orderClicked(true); });
    connect(ColOrderRadioButton, &QRadioButton::clicked, this, [this] { orderClicked(false); });
    // The new order must be in the choices before the source is read again. The model is reloaded
    // even after a failure, to show what the preview then holds.
    connect(CellOrderRadioButton, &QRadioButton::clicked, this, [this] {
        pullChoices();
        report(logic().ReReadSource());
        model_->reload();
    });
    connect(SelectTabControl, &QTabBar::tabBarClicked, this, [this](int index) {
        // tabBarClicked gives -1 for a click beside the tabs.
        if (index < 0) return;
        pullChoices();
        report(logic().SelectSheet(index));
        model_->reload();
    });
    connect(PresentWorkSheetEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses focus; clipboard and text sources
        // have no workbook to open.
        if (logic().SourceIsClipboard || logic().SourceIsText) return;
        logic().WorkbookNo = int16_t(PresentWorkSheetEdit->text().toInt());
        pullChoices();
        report(logic().OpenWorkbook());
        // Another workbook can have other sheets, so the tabs are rebuilt as well.
        fillTabs();
        model_->reload();
    });
    connect(OKButton, &QPushButton::clicked, this, &TConvertTextDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TConvertTextDialog::ApplyLanguageTexts() {
    const std::pair<uint32_t, QWidget*> texts[] = {
        {27501, positionGroup_},
        {27502, InsertTextRadioButton},
        {27503, AddTextRadioButton},
        {27504, OverwriteTextCheckBox},
        {27505, AddSelectionCheckbox},
        {27506, fromLabel_},
        {27507, toLabel_},
        {27508, DeleteTextListRadioButton},
        {27515, optionsGroup_},
        {27516, RowOrderRadioButton},
        {27517, ColOrderRadioButton},
        {27518, UseLastColAsNoCheck},
        {27519, UseLFCheckbox},
        {27520, atEveryLabel_},
        {27521, placeLabel_},
        {27530, delimiterGroup_},
        {27540, extrasGroup_},
        {27541, workbookLabel_},
        {27560, RefreshImportButton},
        {42976, CellOrderRadioButton},
        {42977, conditionsGroup_},
        {42978, ImportConditionRowCheckbox},
        {42979, ImportConditionColCheckbox},
        {42980, containedLabel_},
        {42981, DeleteEmptyRowsCheckbox},
        {178, OKButton},
        {179, CancelButton},
    };
    setWindowTitle(GetLanguageText(kTextCaption));
    // The widget's class decides the setter. QAbstractButton covers push buttons, radio buttons
    // and check boxes alike; a widget of another class would be passed over in silence, so the two
    // combo boxes are not in the table and get their texts below.
    for (const auto& [id, widget] : texts) {
        const QString text = GetLanguageText(id);
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            box->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
    }
    // Both lists are read by index only.
    const QSignalBlocker block(LFDelimiterComboBox);
    // Ids 42982 to 42984 name the first three entries. 42985 already belongs to the condition list
    // below, so the fourth entry has an id from elsewhere.
    for (int i = 0; i < 3; ++i)
        LFDelimiterComboBox->setItemText(i, GetLanguageText(uint32_t(42982 + i)));
    LFDelimiterComboBox->setItemText(3, GetLanguageText(kTextLineBreakInCell));
    for (int i = 0; i < 2; ++i)
        ImportConditionCheckBox->setItemText(i, GetLanguageText(uint32_t(42985 + i)));
}

// Rebuilds the tabs from the sheet names and the selected sheet. Signals are blocked because
// removing and adding tabs moves the current index without any action by the user.
void TConvertTextDialog::fillTabs() {
    const QSignalBlocker block(SelectTabControl);
    while (SelectTabControl->count() > 0)
        SelectTabControl->removeTab(0);
    for (const QString& name : logic().sheetNames)
        SelectTabControl->addTab(name);
    SelectTabControl->setCurrentIndex(logic().selectedSheet);
    SelectTabControl->setVisible(!logic().SourceIsClipboard && !logic().SourceIsText);
}

// Call it after a source has been read: line count, delimiter, sheets and preview are taken from
// the logic. The import conditions are not reset and keep what was entered last.
void TConvertTextDialog::showLoaded() {
    texttable::ConvertTextLogic& l = logic();
    LFPosEdit->setText(QStringLiteral("1"));
    FirstPosEdit->setText(QStringLiteral("1"));
    PresentWorkSheetEdit->setText(QString::number(l.WorkbookNo));
    LastPosEdit->setText(QString::number(l.ImportLines.size()));
    // The custom field starts empty, so a text file is split where it splits itself.
    l.TakeFileDelimiter();
    // Read after TakeFileDelimiter, so that the combo and loadedDelimiter_ agree on the delimiter
    // it leaves.
    const int combo = texttable::delimiterComboIndex(l.Delimiter);
    LFDelimiterComboBox->setCurrentIndex(combo);
    // The custom field starts empty: a "|" there looked like the text cursor, and
    // whatever is typed into it replaces the source's delimiter at once.
    loadedDelimiter_ = l.Delimiter;
    ZeilenTrennEdit->clear();
    // The combo's handler does this too, but it does not run when the index is the same as for the
    // source before.
    ZeilenTrennEdit->setEnabled(combo == 0);
    // 1 and 2 are matched by number, anything else falls back to the first button of each group.
    // OKButtonClick stores these numbers from ImportPosition and ImportOrder, so the enum values
    // must go on matching them. Without ProgramOptions the buttons stay as they are.
    if (ProgramOptions) {
        const uint8_t position = ProgramOptions->ConvertTextPosition,
                      order = ProgramOptions->ConvertTextOption;
        (position == 1   ? AddTextRadioButton
         : position == 2 ? DeleteTextListRadioButton
                         : InsertTextRadioButton)
            ->setChecked(true);
        (order == 1   ? ColOrderRadioButton
         : order == 2 ? CellOrderRadioButton
                      : RowOrderRadioButton)
            ->setChecked(true);
    }
    fillTabs();
    model_->reload();
    // The dialog may already be open behind another window; show alone would not bring it to the
    // front.
    show();
    raise();
    activateWindow();
}

// Changes in these widgets reach the choices only here, so it must run before a step that depends
// on them.
void TConvertTextDialog::pullChoices() {
    texttable::ConvertTextChoices& c = logic().choices;
    // With neither of the two buttons checked the position is End; the order below falls back to
    // Rows in the same way.
    c.position = AddTextRadioButton->isChecked()          ? ImportPosition::Current
                 : DeleteTextListRadioButton->isChecked() ? ImportPosition::Clear
                                                          : ImportPosition::End;
    c.overwrite = OverwriteTextCheckBox->isChecked();
    c.useRange = AddSelectionCheckbox->isChecked();
    c.firstRow = FirstPosEdit->text();
    c.lastRow = LastPosEdit->text();
    c.order = ColOrderRadioButton->isChecked()    ? ImportOrder::Columns
              : CellOrderRadioButton->isChecked() ? ImportOrder::Cells
                                                  : ImportOrder::Rows;
    c.lastAsQuantity = UseLastColAsNoCheck->isChecked();
    c.wrap = UseLFCheckbox->isChecked();
    c.wrapWidth = LFPosEdit->text();
    c.deleteEmptyRows = DeleteEmptyRowsCheckbox->isChecked();
    c.excludeMatches = ImportConditionCheckBox->currentIndex() == 1;
    c.rowCondition = ImportConditionRowCheckbox->isChecked();
    c.rowConditionText = ImportConditionRowEdit->text();
    c.columnCondition = ImportConditionColCheckbox->isChecked();
    c.columnConditionText = ImportConditionColEdit->text();
    c.columnConditionColumn = ImportConditionColNoEdit->text();
    // No widget stands for this one: it comes from the program options and is off without them.
    c.removeQuotes = ProgramOptions && ProgramOptions->RemoveQuote;
}

// Column order gets its own captions for the range and the quantity choice; the ids for rows are
// those ApplyLanguageTexts uses.
void TConvertTextDialog::orderClicked(bool rows) {
    AddSelectionCheckbox->setText(GetLanguageText(rows ? 27505 : 56109));
    UseLastColAsNoCheck->setText(GetLanguageText(rows ? 27518 : 56110));
    pullChoices();
    report(logic().ReReadSource());
    model_->reload();
}

void TConvertTextDialog::RefreshImportButtonClick() {
    const int combo = LFDelimiterComboBox->currentIndex();
    // A fixed entry writes its delimiter into the field, from where it is read back. setText does
    // not emit textEdited, so the method is not called again by this.
    if (combo > 0) ZeilenTrennEdit->setText(texttable::delimiterForCombo(combo, QString()));
    const QString typed = ZeilenTrennEdit->text();
    // With the custom entry and an empty field the delimiter found on loading applies: a source
    // loaded with ";" is split at ";" until something is typed, and again once the field is
    // cleared.
    logic().Delimiter = combo == 0 && typed.isEmpty() ? loadedDelimiter_ : typed;
    logic().SplitIntoPreview();
    model_->reload();
}

void TConvertTextDialog::report(const texttable::ImportStatus& status) {
    if (!status.ok)
        platform::prompts().message(status.message, windowTitle(), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
}

void TConvertTextDialog::OKButtonClick() {
    texttable::ConvertTextLogic& l = logic();
    // Cleared before the import, so the closing message does not show counts from an earlier one.
    l.TotalRows = l.ImportedRows = 0;
    // A combo entry chosen since the last refresh has not reached the logic yet, so the source is
    // split again before the import is applied.
    RefreshImportButtonClick();
    pullChoices();
    const texttable::ImportStatus status = l.ApplyImport();
    if (!status.ok) {
        report(status); // the dialog stays open, nothing was written
        return;
    }
    // Reached only after success, so a failed import does not change the remembered choices.
    if (ProgramOptions) {
        ProgramOptions->ConvertTextPosition = uint8_t(l.choices.position);
        ProgramOptions->ConvertTextOption = uint8_t(l.choices.order);
        ProgramOptions->WriteMainIniString(QStringLiteral("CONVERTTEXT"), QStringLiteral("POSITION"),
                                           QString::number(ProgramOptions->ConvertTextPosition));
        ProgramOptions->WriteMainIniString(QStringLiteral("CONVERTTEXT"), QStringLiteral("OPTION"),
                                           QString::number(ProgramOptions->ConvertTextOption));
    }
    // Comes before the message and accept, so directly connected receivers have handled the import
    // by the time the user sees the counts.
    Q_EMIT imported();
    // The counts are shown only when a condition or the empty-row choice may have left rows out.
    if (l.choices.rowCondition || l.choices.columnCondition || l.choices.deleteEmptyRows)
        platform::prompts().message(
            GetLanguageText(56102).arg(l.ImportedRows).arg(l.TotalRows), GetLanguageText(56103),
            platform::PromptIcon::Information,
            platform::PromptButtons::Ok);
    accept();
}

// Built on the first call, so the application object must exist by then, and kept from then on:
// entries that showLoaded does not set survive from one import to the next.
TConvertTextDialog& ConvertTextDialog() {
    static TConvertTextDialog* dialog = new TConvertTextDialog;
    return *dialog;
}
