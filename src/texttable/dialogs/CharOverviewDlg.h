#pragma once
// The character overview ("Character overview"): every character a font can
// give, in a grid of nine columns; double-clicks collect characters into a
// text that the caller takes on "Apply". English captions, as the form has
// no language texts.
#include <QDialog>
#include <memory>
#include <vector>

#include "language/FormTexts.h"

class QLineEdit;
class QTableView;
class TEngravingFontV2;

namespace texttable {
class OverviewModel;
}

class TCharOverviewDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TCharOverviewDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    ~TCharOverviewDlg() override;

    QString SelectedText;
    QString FontName;
    uint8_t TrueTypeFont = 1;

    QTableView* CharDrawGrid;
    QLineEdit* SelectedTextEdit;

    // The caller sets FontName and TrueTypeFont first; on true SelectedText
    // holds the collected text.
    bool Execute();
    // Builds the grid for FontName without showing the dialog.
    void Prepare();
    void Release();
    void CharDrawGridDblClick(int column, int row);
    int codeCount() const { return int(codes_.size()); }
    // The loaded engraving font while the dialog runs; null for TrueType.
    const TEngravingFontV2* EngravingFont() const { return font_.get(); }

  private:
    language::FormTextList texts_;
    std::vector<uint16_t> codes_;
    std::unique_ptr<TEngravingFontV2> font_;
    texttable::OverviewModel* model_;
};

namespace texttable {
// The text entry's button: the overview for fontName; the chosen text, or
// empty on Cancel.
QString chooseOverviewCharacters(QWidget* parent, const QString& fontName, bool trueType);
} // namespace texttable
