#pragma once
// The rules of the editor options ("Editoreinstellungen"): snap grid, arrow-key
// steps, delimiters of variable texts and the switches of page "Sonstiges".
#include <QString>
#include <array>
#include <cstdint>

class TProgramOption;
namespace model {
class NumberEdit;
}

namespace settings {

// The switches of page "Sonstiges", in the order of the dialog.
inline constexpr int kEditorSwitchCount = 12;
bool TProgramOption::*editorSwitch(int index);

// Entries of the delimiter choices.
enum DelimiterChoice { DelimiterOwn, DelimiterTab, DelimiterTwoTabs, DelimiterLineFeed };

class EditOptLogic {
  public:
    // Of the current job: unit, number format and plate size (1/100 mm).
    double unitFactor = 100.0;
    QString unitFormat = QStringLiteral("0.00");
    QString unitName = QStringLiteral("mm");
    int32_t plateWidth = 10000;
    int32_t plateHeight = 10000;
    // The snap grid in use: its steps and whether it snaps.
    int32_t snapX = 500;
    int32_t snapY = 500;
    bool snapOn = false;

    QString gridX, gridY;
    bool useGrid = false;
    bool showGrid = true;
    int gridPointSize = 0; // entries "1" .. "5"
    int rulerOrigin = 1;   // 1 "Links/Oben", 7 "Links/Unten"
    bool usePlateMargin = true;
    QString smallStepX, smallStepY, largeStepX, largeStepY;
    int lineBreakChoice = DelimiterOwn;
    QString lineBreakText;
    int objectChangeChoice = DelimiterOwn;
    QString objectChangeText;
    std::array<bool, kEditorSwitchCount> switches{};

    // The fields from the options; the grid from the snap grid in use.
    void show(const TProgramOption& options);
    // Leaving a grid edit: a number from 1 mm to the plate's width or height,
    // else the message, the current step with one decimal and the focus.
    bool gridXExit(model::NumberEdit& edit) const;
    bool gridYExit(model::NumberEdit& edit) const;
    // Checks every number first and stores nothing unless all are valid.
    bool ok(TProgramOption& options);

    // The delimiter choice a stored string shows, and the text of its edit.
    static int delimiterChoice(const QString& stored, QString& editText);
    // The string a choice stores.
    static QString delimiterValue(int choice, const QString& editText);

  private:
    // A length confirmed as shown keeps what is stored: the text is rounded to the unit's format.
    int32_t confirmedLength(const QString& text, int32_t stored) const;
};

} // namespace settings
