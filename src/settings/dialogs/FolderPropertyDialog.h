#pragma once
// The working folders ("Verzeichnisse"), each chosen with the folder browser.
#include <QDialog>

#include "settings/dialogs/FolderPropertyLogic.h"

class QListWidget;
class QPushButton;

// Asks for a folder under a caption; empty when cancelled.
class TBrowseFolderDialog {
  public:
    static QString Execute(const QString& caption, const QString& start);
};

class TFolderPropertyDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TFolderPropertyDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    // Modal; on OK the folders reach the options.
    bool Execute();

    settings::FolderPropertyLogic& logic() { return logic_; }
    void LoadFolders();
    void ShowFolders();
    void ApplyFolders();
    // "Suchen....": the browser for the selected item.
    void SearchButtonClick();

    QListWidget* list() const { return list_; }
    QPushButton* searchButton() const { return searchButton_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  private:
    settings::FolderPropertyLogic logic_;
    QListWidget* list_;
    QPushButton* searchButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
