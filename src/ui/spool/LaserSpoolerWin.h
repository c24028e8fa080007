#pragma once
// The laser spool window: the jobs of "spool.ini" in the send folder, first
// entry first, with commands to put one first, delete one or all with their
// spool files, and refresh.
#include <QDialog>
#include <memory>

#include "language/FormTexts.h"
#include "machine/lasers/LaserSpooler.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TLaserSpooler : public QDialog {
    Q_OBJECT
  public:
    explicit TLaserSpooler(const QString& sendFolder, QWidget* parent = nullptr);

    QLabel* Label1;
    QTableWidget* SpoolList; // 2 columns, a header row and 14 rows
    QPushButton* DeleteButton;
    QPushButton* CloseButton;
    QPushButton* RefreshButton;
    QPushButton* SelectButton;
    QPushButton* DeleteAllButton;

    void FillList();
    void ApplyLanguageTexts();
    machine::TLaserSpooler& list() { return list_; }

  private:
    int selectedEntry() const;
    machine::TLaserSpooler list_;
    language::FormTextList texts_;
};

namespace ui {
// The spool window of the current send folder, modal over parent.
void showLaserSpooler(QWidget* parent);
} // namespace ui
