#pragma once
// The log-in at start and the rules of the log-in window. The window copies
// its fields in before each step and shows them again afterwards.
#include <QString>

class TUserData;

namespace settings {

enum class StartLogIn {
    LoggedIn,        // AllRights (management off) or the saved user
    NotLoggedIn,     // the saved log-in failed: no user, no right
    ShowLogInWindow, // management on without a saved log-in
};

// The log-in when the main window is first shown.
StartLogIn logInAtStart(TUserData& user);

class SelectUserLogic {
  public:
    explicit SelectUserLogic(TUserData& user) : user_(user) {}

    QString userName;
    QString password;
    bool savePassword = false;  // "Kennwort abspeichern"
    bool saveAsDefault = false; // "Als Standard speichern"

    // Fills the fields; the password field is always empty.
    void show();
    // The user checked or unchecked "Kennwort abspeichern".
    void savePasswordClicked();
    // True when the user is logged in and the window closes; otherwise
    // nothing changes and the window stays open.
    bool ok();
    // With user management on, "NoRights" is logged in.
    void cancel();

  private:
    TUserData& user_;
};

} // namespace settings
