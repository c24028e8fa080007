/*
 * Keeps the list of spooled laser jobs in an INI file in the send folder, together with the plot
 * files beside it. Entries are numbered from 1 up to a stored count, and moving or deleting one
 * copies values between numbers. Changes are made in memory first and reach the disk through
 * commit. The plot files of an entry are found by the base of its stored file name.
 */
#include "machine/LaserSpooler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace machine {

namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kFiles = QStringLiteral("spoolfiles");
const QString kCount = QStringLiteral("filenumber");
const QString kUnknown = QStringLiteral("unbekannt");

QString key(const char* what, int k) {
    return QLatin1String(what) + QString::number(k);
}

} // namespace

// Cuts at the first dot, not the last, so "C:\send\140509.plt" and "140509.2" both give "140509".
// The colon is looked for after the slashes, for a drive without a folder as in "C:job.plt".
QString SpoolBaseOf(const QString& storedFileName) {
    QString name = storedFileName;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0) name = name.mid(slash + 1);
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon >= 0) name = name.mid(colon + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    return name.trimmed();
}

TLaserSpooler::TLaserSpooler(const QString& sendFolder) : folder_(sendFolder) {
    reload();
}

QString TLaserSpooler::listPath() const {
    return QDir(folder_).filePath(QStringLiteral("spool.ini"));
}

void TLaserSpooler::reload() {
    ini_ = core::IniFile(listPath());
}

// A missing or negative count reads as 0, so the loops over entries do not run.
int TLaserSpooler::EntryCount() const {
    return std::max(0, ini_.readInteger(kGeneral, kCount, 0));
}

LaserSpoolEntry TLaserSpooler::Entry(int k) const {
    return {ini_.readString(kFiles, key("name", k), kUnknown),
            ini_.readString(kFiles, key("created", k), kUnknown),
            ini_.readString(kFiles, key("filename", k), kUnknown)};
}

QString TLaserSpooler::NewSpoolName(const QTime& now) const {
    const QString stem = now.toString(QStringLiteral("HHmmss"));
    const QDir dir(folder_);
    const int n = EntryCount();
    // A base is taken when its first plot file exists or a list entry uses it, even if that
    // entry's file is gone; case is ignored in the list. At 14:05:09 the first choice is "140509",
    // then "140509_2", "140509_3" and so on.
    auto taken = [&](const QString& base) {
        if (dir.exists(base + QStringLiteral(".plt"))) return true;
        for (int k = 1; k <= n; ++k)
            if (SpoolBaseOf(Entry(k).fileName).compare(base, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    QString name = stem;
    for (int i = 2; taken(name); ++i)
        name = stem + u'_' + QString::number(i);
    return name;
}

bool TLaserSpooler::commit() {
    if (ini_.save()) return true;
    reload(); // nothing half-changed stays in memory
    return false;
}

bool TLaserSpooler::AddSpoolEntry(const QString& name, const QString& created, const QString& fileName) {
    const int n = EntryCount() + 1;
    ini_.writeString(kFiles, key("name", n), name);
    ini_.writeString(kFiles, key("created", n), created);
    ini_.writeString(kFiles, key("filename", n), fileName);
    ini_.writeInteger(kGeneral, kCount, n);
    return commit();
}

void TLaserSpooler::copyEntry(int from, int to) {
    const LaserSpoolEntry e = Entry(from);
    ini_.writeString(kFiles, key("name", to), e.name);
    ini_.writeString(kFiles, key("created", to), e.created);
    ini_.writeString(kFiles, key("filename", to), e.fileName);
}

// Moves an entry toward the front only: a must be greater than b. For a = 4 and b = 2, entry 3
// goes to 4 and 2 to 3, then the old 4 is written to 2. Counting down copies each entry before its
// place is overwritten.
bool TLaserSpooler::MoveEntry(int a, int b) {
    const int n = EntryCount();
    if (n <= 1 || a > n || b < 1 || a <= b) return false;
    const LaserSpoolEntry moved = Entry(a);
    for (int k = a - 1; k >= b; --k)
        copyEntry(k, k + 1);
    ini_.writeString(kFiles, key("name", b), moved.name);
    ini_.writeString(kFiles, key("created", b), moved.created);
    ini_.writeString(kFiles, key("filename", b), moved.fileName);
    return commit();
}

QStringList TLaserSpooler::SpoolFilesOf(const QString& storedFileName) const {
    QStringList files;
    const QString base = SpoolBaseOf(storedFileName);
    if (base.isEmpty() || base == QStringLiteral("..")) return files;
    const QDir dir(folder_);
    const QString first = dir.filePath(base + QStringLiteral(".plt"));
    if (!QFileInfo::exists(first)) return files;
    files << first;
    // The further files are named base.2, base.3 and so on; the first gap in the numbers ends the
    // search.
    for (int i = 2;; ++i) {
        const QString next = dir.filePath(base + u'.' + QString::number(i));
        if (!QFileInfo::exists(next)) break;
        files << next;
    }
    return files;
}

void TLaserSpooler::deleteSpoolFiles(const QString& storedFileName) const {
    for (const QString& f : SpoolFilesOf(storedFileName))
        QFile::remove(f);
}

bool TLaserSpooler::DeleteEntry(int r) {
    const int n = EntryCount();
    if (n <= 0 || r < 1 || r > n) return false;
    // The files go first, while entry r still holds their name; the shift below overwrites it.
    deleteSpoolFiles(Entry(r).fileName);
    for (int k = r; k < n; ++k)
        copyEntry(k + 1, k);
    // The keys of the old last entry stay in the list; the lower count alone puts them out of use,
    // and the next added entry overwrites them.
    ini_.writeInteger(kGeneral, kCount, n - 1);
    return commit();
}

bool TLaserSpooler::DeleteAll() {
    const int n = EntryCount();
    if (n <= 0) return false;
    for (int k = n; k >= 1; --k)
        deleteSpoolFiles(Entry(k).fileName);
    ini_.writeInteger(kGeneral, kCount, 0);
    return commit();
}

} // namespace machine
