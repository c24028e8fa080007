#pragma once
// The configuration manager ("Konfiguration"): a tree of the configurable
// things, each opening its own dialog, and the reset to factory defaults.
#include <QDialog>
#include <functional>

#include "settings/DataFolders.h"
#include "settings/dialogs/PrgConfigLogic.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TPrgConfigDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TPrgConfigDialog(QWidget* parent = nullptr);

    // Modal; on OK the machine submenu is rebuilt and the default machine selected again.
    bool Execute();
    void ApplyLanguageTexts();

    settings::PrgConfigLogic& logic() { return logic_; }
    // What the factory reset needs of the job, and how it ends the program.
    settings::ResetJobAccess resetJob;
    std::function<void()> closeProgram;

    QTreeWidget* tree() const { return tree_; }
    QPushButton* propertyButton() const { return propertyButton_; }
    QPushButton* resetButton() const { return resetButton_; }
    // The tree item of an absolute node index; null when it is not shown.
    QTreeWidgetItem* itemAt(int index) const;

    void PropertyButtonClick();
    void ResetDefaultButtonClick();

  private:
    void buildTree();

    settings::PrgConfigLogic logic_;
    QTabWidget* pages_;
    QLabel* editionLabel_;
    QLabel* productLabel_;
    QTreeWidget* tree_;
    QPushButton* propertyButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* resetButton_;
};
