/*
 * Edits a numbered job list held in an ini file and deletes the spool files of jobs taken off it.
 * reload() fills ini_ and sets count_, and the loops over entries run to that count. A change is
 * made in memory first, copying an entry's three values from number to number so that no gap
 * opens, and ends in commit(), which saves it or goes back to what the file holds. Spool files are
 * found by bare base name, directly in the send folder.
 */
#include "machine/lasers/LaserSpooler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>

#include "language/LanguageText.h"
#include "platform/PromptService.h"

namespace machine {

namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kFiles = QStringLiteral("spoolfiles");
const QString kCount = QStringLiteral("filenumber");
const QString kUnknown = QStringLiteral("unbekannt");

QString key(const char* what, int k) {
    return QLatin1String(what) + QString::number(k);
}

// The spool list counts more laser jobs than it holds.
constexpr uint32_t kTextCountBeyondEntries = 42760;

} // namespace

// Folders go first, then a drive, then everything from the first dot: "C:\send\101500.plt" and
// "101500.2" both give "101500", and ".." gives nothing. No separator is left, so the result
// joined to a folder names something directly in it.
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
    error_ = ini_.errorString();
    // Stands for the read alone: a later write error goes into error_ and does not set this flag.
    unread_ = !error_.isEmpty();
    // The outside spooler writes the file too: every loop over the entries runs to
    // this count, which must not run past what the file holds.
    const int stored = ini_.readInteger(kGeneral, kCount, 0);
    const int held = heldEntries();
    count_ = std::clamp(stored, 0, held);
    if (stored > held)
        platform::prompts().message(GetLanguageText(kTextCountBeyondEntries)
                                        .arg(QDir::toNativeSeparators(listPath()))
                                        .arg(stored)
                                        .arg(held),
                                    GetLanguageText(51), platform::PromptIcon::Warning,
                                    platform::PromptButtons::Ok);
}

int TLaserSpooler::heldEntries() const {
    // Each entry held has a key of its own: no more entries than keys, and none
    // numbered beyond the highest key.
    int highest = 0, keys = 0;
    for (const QString& k : ini_.keys(kFiles)) {
        const QString lower = k.toLower();
        QStringView number;
        for (const char* what : {"name", "created", "filename"})
            if (lower.startsWith(QLatin1String(what)))
                number = QStringView(lower).mid(qsizetype(std::strlen(what)));
        // Digits only: "name+1" or "name 1" name no entry.
        if (number.isEmpty() ||
            !std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        bool ok = false;
        // A number too large for int fails here and counts as no entry, like 0.
        const int n = number.toInt(&ok);
        if (!ok || n < 1) continue;
        highest = std::max(highest, n);
        ++keys;
    }
    // The smaller value is the bound: a lone "name900" gives min(900, 1) = 1, the three keys of
    // entry 1 give min(1, 3) = 1. A gap in the numbers can pass, and its values then read
    // "unbekannt".
    return std::min(highest, keys);
}

int TLaserSpooler::EntryCount() const {
    return count_;
}

LaserSpoolEntry TLaserSpooler::Entry(int k) const {
    return {ini_.readString(kFiles, key("name", k), kUnknown),
            ini_.readString(kFiles, key("created", k), kUnknown),
            ini_.readString(kFiles, key("filename", k), kUnknown)};
}

QString TLaserSpooler::NewSpoolName(const QTime& now) const {
    const QString stem = now.toString(QStringLiteral("HHmmss"));
    const QDir dir(folder_);
    // A listed name is taken even when its file is gone: deletion goes by base name, so deleting
    // the old entry would remove the new job's file.
    QSet<QString> listed;
    for (int k = 1; k <= EntryCount(); ++k)
        listed.insert(SpoolBaseOf(Entry(k).fileName).toLower());
    auto taken = [&](const QString& base) {
        return dir.exists(base + QStringLiteral(".plt")) || listed.contains(base.toLower());
    };
    QString name = stem;
    for (int i = 2; taken(name); ++i)
        name = stem + u'_' + QString::number(i);
    return name;
}

bool TLaserSpooler::commit() {
    if (ini_.save()) return true;
    // Taken before reload(), which replaces ini_ and error_ and also sets count_ back.
    const QString why = ini_.errorString();
    reload(); // nothing half-changed stays in memory
    error_ = why;
    return false;
}

bool TLaserSpooler::AddSpoolEntry(const QString& name, const QString& created, const QString& fileName) {
    const int n = EntryCount() + 1;
    ini_.writeString(kFiles, key("name", n), name);
    ini_.writeString(kFiles, key("created", n), created);
    ini_.writeString(kFiles, key("filename", n), fileName);
    ini_.writeInteger(kGeneral, kCount, n);
    count_ = n;
    return commit();
}

void TLaserSpooler::copyEntry(int from, int to) {
    // Read through Entry(), so a value missing at the source is written as "unbekannt" at the
    // target.
    const LaserSpoolEntry e = Entry(from);
    ini_.writeString(kFiles, key("name", to), e.name);
    ini_.writeString(kFiles, key("created", to), e.created);
    ini_.writeString(kFiles, key("filename", to), e.fileName);
}

bool TLaserSpooler::MoveEntry(int a, int b) {
    const int n = EntryCount();
    if (n <= 1 || a > n || b < 1 || a <= b) return false;
    // Held aside because place a is overwritten first. Going down from a - 1 copies each entry
    // before its own place is filled: for a = 4, b = 1 the copies are 3 to 4, 2 to 3, 1 to 2.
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
    // "101500.plt" is continued by "101500.2", "101500.3" and so on; the first missing number ends
    // the search.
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
    // Done while entry r still holds its file name, which the shift below overwrites.
    deleteSpoolFiles(Entry(r).fileName);
    for (int k = r; k < n; ++k)
        copyEntry(k + 1, k);
    // The old last entry's keys stay in the ini; the smaller count hides them until an added entry
    // overwrites them.
    ini_.writeInteger(kGeneral, kCount, n - 1);
    count_ = n - 1;
    return commit();
}

bool TLaserSpooler::DeleteAll() {
    const int n = EntryCount();
    if (n <= 0) return false;
    for (int k = n; k >= 1; --k)
        deleteSpoolFiles(Entry(k).fileName);
    ini_.writeInteger(kGeneral, kCount, 0);
    count_ = 0;
    return commit();
}

} // namespace machine
