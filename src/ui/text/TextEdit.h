#pragma once
// "Texte": the text grid editor. Every text of the job as one row of five
// grids on four pages; the rules live in TextEditLogic, this form copies the
// grids in and out, opens the choice panels beside the cells and runs the
// commands of its tool bar.
#include <QDialog>
#include <array>
#include <functional>

#include "language/FormTexts.h"
#include "platform/SpellCheckerUi.h"
#include "ui/text/TextEditLogic.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace ui {

// What the editor calls on outside its own subsystem. Each empty member
// disables the command that needs it.
struct TextEditServices {
    // The value list of a variable text (modal); the editor reloads afterwards.
    std::function<void(TQVObject& block, QWidget* parent)> editVariableValues;
    // The text-file and clipboard imports into the editor's rows.
    std::function<bool(QWidget* parent, int textRowCount)> importTextFile;
    std::function<bool(QWidget* parent, int textRowCount)> importClipboard;
};
void setTextEditServices(TextEditServices services);
const TextEditServices& textEditServices();

class TTextEdit : public QDialog {
    Q_OBJECT
  public:
    explicit TTextEdit(QWidget* parent = nullptr);

    TextEditLogic logic;
    platform::SpellCheckerUi AddictSpell;

    // The form's texts in the current language.
    void ApplyLanguageTexts();

    QTabWidget* ObjNotebook;
    std::array<QTableWidget*, kTextEditGridCount> Grids{};
    QTableWidget* TextTab2;
    QTableWidget* LayoutTab;
    QTableWidget* ParameterTab;
    QTableWidget* EffekteTab;
    QTableWidget* KreisTab;
    QLineEdit* SchildNrEdit;
    QToolButton* PreviousPlateButton;
    QToolButton* NextPlateButton;
    QLineEdit* IdealWidthEdit;
    QToolButton* AllEqSpeedButton;
    QToolButton* SizeEqSpeedButton;
    QToolButton* IndSpeedButton;
    QToolButton* EngraveFontButton;
    QToolButton* TrueTypeFontButton;
    QCheckBox* UseEasyLayCheckBox;
    QStackedWidget* Notebook1;
    QToolButton* AlleLinks;
    QToolButton* AlleMitte;
    QToolButton* AlleRechts;
    QToolButton* YPosButton;
    QToolButton* YPosButton2;
    QToolButton* PropLayOptBtn;
    QToolButton* ConstLayOptBtn;
    QToolButton* TypoLayOptBtn;
    QLineEdit* EasyLayFactorEdit;
    QToolButton* NewText;
    QToolButton* TextDelete;
    QToolButton* ASCIIButton;
    QToolButton* SpeedButton1; // spell check
    QToolButton* ClipboardSpeedButton;
    QToolButton* DelimiterSpeedButton;
    QPushButton* VarTextButton;
    QPushButton* ApplyButton;
    QPushButton* CancelButton;
    QListWidget* FontListBox;
    std::array<QFrame*, 10> Panels{}; // by TextEditChoice
    // Redraws the job behind the editor after a change of the objects.
    std::function<void()> repaintJob;

    // Loads the grids and opens on the page (moved to the first allowed one).
    // False when the user may open no page at all.
    bool prepare(int page);
    void FormShow();
    void HideChoicePanels();
    // The five grids from the logic's cells.
    void loadGrids();

    // Commands, reachable for tests.
    void EndeButtonClick();
    void CancelButtonClick();
    void NewTextClick();
    void TextDeleteClick();
    void VarTextButtonClick();
    void SpeedButton1Click();
    void DelimiterSpeedButtonClick();
    void ASCIIButtonClick();
    void ClipboardSpeedButtonClick();
    void AlignAllClick(int mode);
    void YPosButtonClick();
    void PreviousPlateButtonClick();
    void NextPlateButtonClick();
    void SchildNrEditChange();
    void choose(TextEditChoice choice, int value);
    // A cell chosen by the user with the keys held then.
    void selectCell(int grid, int row, int column, bool shift, bool ctrl);
    // The path the job is restored from by Cancel.
    QString savedJobPath() const;

    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    language::FormTextList texts_;
    // Choice buttons captioned by the grids' own cell texts, looked up again at a language change.
    std::vector<std::pair<QAbstractButton*, std::function<QString()>>> choiceCaptions_;
    void buildPanels();
    void showChoicePanel(int grid, int row, int column);
    void cellChanged(int grid, int row, int column);
    void syncRows();
    void syncScroll(int grid, int value);
    void reportBadCell(const std::optional<TextEditCell>& bad);
    void notebookChanged(int page);
    void fillFontList();
    bool toolbarRight();
    void closeRefresh();
    void gridsToLogic();
    // Stores a cell still open for typing before a command changes the rows.
    void commitEdits();
    int gridOf(const QObject* o) const;
    bool filling_ = false;
};

extern TTextEdit* TextEdit;

// The editor over the current job: checks the rights, saves the job to
// "plate.tmp" in the data folder (the job keeps its own name), shows the
// editor modally on the page and afterwards refreshes the window through
// repaint. False when nothing was opened.
bool openTextGridEditor(QWidget* parent, int page, const std::function<void()>& repaint);

} // namespace ui
