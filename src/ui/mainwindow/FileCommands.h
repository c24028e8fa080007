#pragma once
// The rules of the File menu and the buttons that share its handlers: which
// chooser, filter and start folder each command uses, the right it needs,
// the question before a modified job is dropped, the version tag a save
// writes, and what is refreshed after a file was read. The window only
// installs a host; questions and choosers go through the prompt service.
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

namespace ui {

class PlateBefore;

// What the file commands ask of the main window.
class FileCommandHost {
  public:
    virtual ~FileCommandHost() = default;
    // The whole plate in view and nothing selected: a save stores no selection.
    virtual void showWholePlate() = 0;
    // Info bars, rulers and the drawing after the job or its name changed.
    virtual void updatePlateInfo() = 0;
    virtual void setWaitCursor(bool on) = 0;
    // The job's layout template record, shown without waiting.
    virtual void showLayoutTemplateRecord() {}
    // The printer dialog for a job printed on a Windows printer; the choice becomes the job's printer.
    virtual void chooseJobPrinter() {}
};

// The part of the thumbnail image the plate's picture fills: the full width,
// or for a plate taller than wide the full height, centred.
QRect thumbnailTarget(int32_t plateWidth, int32_t plateHeight, QSize image);

class FileCommands {
  public:
    explicit FileCommands(FileCommandHost& host) : host_(host) {}

    // A modified job asks Yes, No or Cancel. Yes saves; the command goes on
    // only when the job is saved then, so nothing is lost. False: stop.
    bool askToSave();

    void New();
    void Open();
    // A layout becomes a new plate of its name in the plate folder.
    void OpenLayout();
    void LoadBackup();
    // Each save returns whether the job is saved afterwards.
    bool MenuSave();
    bool ToolbarSave();
    bool SaveAsPlate();
    bool SaveAsText();
    bool SaveAsLayout();
    // The selected objects into a symbol file; the job keeps its name.
    bool SaveAsSymbol();
    // A symbol's objects are added to the job as one new group.
    void OpenSymbol();
    bool Export();

  private:
    // Writes a named job by its extension: a text file as text, a plate file
    // (with its backup when the options ask for it); other names get a plate
    // name from Save As first.
    bool saveNamed();
    // plateWritten: whether the plate file itself stands written (its backup may still have failed).
    bool writePlate(bool withBackup, bool* plateWritten = nullptr);
    // A Save As that wrote nothing leaves the plate as it was, its title and information bar too.
    void keepUnlessWritten(bool written, const PlateBefore& before);
    // Every object the matrix or the renderer made is dropped; the info bars follow.
    void dropGeneratedCopies();
    // After a failed read the job must not carry the unreadable file's name.
    void resetToUntitled();
    void afterPlateRead(bool askForTextTable);
    // The name a Save As chose, with the suffix added where the user gave none;
    // empty after Cancel or, with a message, when the name has another extension.
    // `last` remembers the choice for the next proposal.
    QString chooseSaveName(const QString& folder, const QString& filter, QString& last,
                           const QString& suffix);

    FileCommandHost& host_;
    QString lastTextName_;
    QString lastLayoutName_;
    QString lastExportName_;
};

} // namespace ui
