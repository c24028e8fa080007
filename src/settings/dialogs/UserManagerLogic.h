#pragma once
// The rules of the user manager ("Anwenderverwaltung"). The dialog copies its
// fields in before each step and shows them again afterwards.
#include <QString>
#include <QStringList>

#include "settings/UserRights.h"

class TUserData;

namespace settings {

class UserManagerLogic {
  public:
    explicit UserManagerLogic(TUserData& user) : user_(user) {}

    bool active = false; // "Anwenderverwaltung aktivieren"
    QStringList users;   // the combo list
    QString comboText;
    QString name;
    // Typed only: no stored password is ever shown. Empty on Save keeps an
    // existing user's password.
    QString password;
    QString confirmation;
    RightSet rights = allRights(false);
    bool passwordEnabled = false;

    void show();
    // A user picked or typed in the combo box.
    void selectUser(const QString& text);
    // False (nothing saved) when the fields differ, the combo is empty or the
    // name cannot be a user.
    bool save();
    bool deleteUser();
    // Logs in the user shown when management is on and the typed password is theirs.
    void ok();
    // On every close, after OK too: management stays on only while some user
    // holds ManageRights.
    void close();

  private:
    void updatePasswordEnabled();
    void storeManagerCount();

    TUserData& user_;
};

} // namespace settings
