#pragma once
// The window that lists every object of the job with its main fields, and
// holds the protocol of the last EPS import.
#include <QDialog>
#include <QList>
#include <QStringList>

#include "language/FormTexts.h"

class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

namespace ui {
// The grid of the object list: the header row, one row per object after the
// plate and the selection's row; no rows for a job of the plate alone.
QList<QStringList> objectListRows();
} // namespace ui

class TDebugFenster : public QDialog {
    Q_OBJECT
  public:
    explicit TDebugFenster(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QTabWidget* Tabs;
    QTableWidget* DebugTab;
    QPlainTextEdit* EpsProtocol;

    // Fills the grid anew (also on every showing, painting and resizing).
    void FormShow();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    language::FormTextList texts_;
};
