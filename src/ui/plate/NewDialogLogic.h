#pragma once
// The rules of the new-plate start page: its six commands, the question
// before a modified job is dropped, the name a file given at start lends the
// first new plate, and its keys. Every command closes the page first. The
// page and the main window act through a host, so tests run without widgets.
#include <QString>
#include <functional>

namespace ui {

class NewDialogHost {
  public:
    virtual ~NewDialogHost() = default;
    virtual void closePage() = 0;
    // The main window's menu Save; true when the job is saved afterwards.
    virtual bool saveJob() = 0;
    // The main window's Open command with its own question and chooser.
    virtual void openJob() = 0;
    virtual void repaint() = 0;
    // Information bars and rulers.
    virtual void updatePlateInfo() = 0;
    virtual void setWaitCursor(bool on) = 0;
    // The plate dialog under its right.
    virtual void plateSettings() = 0;
    // The layout wizard, modal; newPlate builds a new layout. False: there is none.
    virtual bool layoutWizardAvailable() const = 0;
    virtual void layoutWizard(bool newPlate) = 0;
    virtual void templateDialog() = 0;
    virtual void jobTransferWindow() = 0;
};

// The layout record dialog (customer, material, date, comments of a layout),
// shown after a layout was taken as a new plate; it answers whether the
// user changed the record. Installed by the dialog's owner; none: the start
// page's layout command is not offered.
using LayoutRecordHook = std::function<bool()>;
void setLayoutRecordHook(LayoutRecordHook hook);
bool hasLayoutRecordHook();

// Opens the plate file named by the first argument when such a file exists;
// a keyword or a missing file opens nothing and says nothing.
bool openStartFile(const QString& firstArgument);

class NewDialogLogic {
  public:
    explicit NewDialogLogic(NewDialogHost& host) : host_(host) {}

    // A name from the command line; edition keywords never become one.
    void setGivenFileName(const QString& name);
    const QString& givenFileName() const { return GivenFileName; }

    // The question before a modified job goes, then an untitled cleared job.
    // False: the user cancelled or the save did not happen; nothing changed.
    bool ResetJob();
    void SpeedButton1Click(); // empty plate
    void SpeedButton2Click(); // layout wizard
    void SpeedButton3Click(); // open a plate file
    void SpeedButton4Click(); // open a layout as a new plate
    void SpeedButton7Click(); // matrix template
    void SpeedButton6Click(); // job-transfer window
    void CloseButtonClick();
    void FormShow();
    // Escape closes; Alt with F, L, D or A runs the command of that accelerator.
    // True when the key ran something.
    bool FormKeyUp(int key, bool alt);

    bool ShowStart = true;

  private:
    bool askToSave();
    void nameJob();
    void storeShowStart();
    void clearBackground();
    NewDialogHost& host_;
    QString GivenFileName;
};

} // namespace ui
