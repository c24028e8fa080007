#pragma once
// The rules of the global counter settings: the stored state of each of the
// eleven counter slots, and changes to its value, digits, copy counting,
// name, folder and password, each only with the counter's password and under
// a claim of the counter file. The window copies its fields in before each
// step and shows them again afterwards.
#include <QString>
#include <QStringList>
#include <functional>

#include "settings/GlobalCounterValues.h"

namespace settings {
class GlobalCounterStore;
}

namespace texttable {

class GlobalCounterPropLogic {
  public:
    // saveNames writes the names and folders of all slots to the main INI.
    GlobalCounterPropLogic(TGlobalCounterArray& counters, uint8_t& selected,
                           settings::GlobalCounterStore& store, std::function<bool()> saveNames);

    QStringList names; // the list
    int index = 0;     // the slot chosen in the list
    QString counterLabel;
    QString digitsLabel;
    QString formattedLabel;
    QString newCounter = QStringLiteral("0");
    QString newDigits = QStringLiteral("0");
    bool countCopies = false;
    QString counterName;
    QString counterDir;
    bool nameEnabled = false; // name, folder and ">>>"; slot 0 keeps both
    QString password;
    QString newPassword;

    void FormShow();
    // Reads the chosen slot's file and shows it; the value and digit fields
    // start from the slot, so that a change of name alone keeps the value.
    void ShowSelectedCounter();
    // The three labels of the counter shown, in the language chosen now.
    void CaptionLabels();

    enum class Change { Done, WrongPassword, BadNumber, BadName, NotClaimed, NotWritten };
    // "Alle Änderungen übernehmen"; every refusal leaves slot and files as they were.
    Change ChangeProperties();
    // True when the password was right and the new one is stored.
    bool ChangePassword();
    // The folder chosen with ">>>" (stored only by ChangeProperties).
    void ChooseFolder(const QString& folder);
    // "Alle gespeicherten Einstellungen auslesen" and OK: both ask whether to
    // take the changes first.
    void Refresh();
    void Ok();

    // The stored value padded with leading zeros to digits.
    static QString formatCounter(int32_t value, int32_t digits);
    // Names that cannot become a file name in any folder, on any system.
    static bool validCounterName(const QString& name);

  private:
    void fillNames();
    bool askChangesFirst(const QString& question);

    TGlobalCounterArray& slots_;
    uint8_t& selected_;
    settings::GlobalCounterStore& store_;
    std::function<bool()> saveNames_;
    int32_t shownValue_ = 0;
    int32_t shownDigits_ = 0;
};

} // namespace texttable
