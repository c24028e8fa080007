#pragma once
// The laser spool list: "spool.ini" in the send folder names every laser job
// written there, first entry first, with its spool file. The outside laser
// spooler reads the same file, so its keys and numbering stay as they are.
// The window over it only shows the list and calls these operations.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/IniFile.h"

namespace machine {

struct LaserSpoolEntry {
    QString name;     // the job's file name
    QString created;  // date " - " time
    QString fileName; // the spool file, base name with ".plt"
};

class TLaserSpooler {
  public:
    // The list of sendFolder ("spool.ini" there; a missing file is an empty list).
    explicit TLaserSpooler(const QString& sendFolder);

    // A base name for a new spool job: the time as "HHmmss", with "_2", "_3", ...
    // when that name is taken by a file in the send folder or by an entry.
    QString NewSpoolName(const QTime& now = QTime::currentTime()) const;
    // Appends an entry; false (and the list unchanged) when spool.ini cannot be written.
    bool AddSpoolEntry(const QString& name, const QString& created, const QString& fileName);
    int EntryCount() const;
    // Entry a moves to place b (a > b); the entries between move one place down.
    bool MoveEntry(int a, int b);
    // Entry k (1..EntryCount()); a missing value reads "unbekannt".
    LaserSpoolEntry Entry(int k) const;
    // "Auswahl": entry r becomes the first.
    bool SelectEntry(int r) { return MoveEntry(r, 1); }
    // "Job Löschen": entry r's spool files are deleted and the entry removed.
    bool DeleteEntry(int r);
    // "Alles Löschen": every entry and its spool files, last first.
    bool DeleteAll();
    // The spool file and its continuation files of a stored file name, found
    // only inside the send folder.
    QStringList SpoolFilesOf(const QString& storedFileName) const;

    QString sendFolder() const { return folder_; }
    QString listPath() const;
    // Reads spool.ini again (the outside spooler may have changed it). A count
    // beyond the entries the file holds is cut to them, with a message.
    void reload();
    // Why the list was not read at the last reload (then it is never written),
    // or why the last change was not written; empty when it was.
    QString error() const { return error_; }
    bool unread() const { return unread_; }

  private:
    bool commit();
    void copyEntry(int from, int to);
    void deleteSpoolFiles(const QString& storedFileName) const;

    // How many entries the file can hold at most, by its keys of [spoolfiles].
    int heldEntries() const;

    QString folder_;
    core::IniFile ini_;
    int count_ = 0; // "filenumber", within the entries the file holds
    QString error_;
    bool unread_ = false;
};

// The stored spool file name cut to a bare base name: every folder and drive
// and everything from the first "." removed; empty when nothing is left.
QString SpoolBaseOf(const QString& storedFileName);

} // namespace machine
