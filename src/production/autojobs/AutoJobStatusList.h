#pragma once
// The auto-job window's status list: first one line for each state that lasts (a
// file that waits, a filing pending, a job waiting to go back, the watched folder
// served by another program or not served), standing while that state lasts
// whatever jobs run meanwhile; then the lines of the running job; then the count
// of failed files. A line said by a language text keeps that text and its values
// and is said in the language chosen when the list is shown.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace labels {

struct StatusLine {
    uint32_t id = 0;    // the language text; 0: the line is `said` as it stands. A text with a fixed
                        // lead ("Jobname: ") is stored as that lead and its values.
    QStringList values; // its %1, %2, …; a language text among them follows the choice too
    bool error = false; // led by "FEHLER! "
    QString said;
    // Values that are words said in a language (a reason, a message), by their place; 0 of a line
    // without text is `said`. Shown in the chosen language as the texts of that language they are.
    QList<int> spoken;
    int language = -1; // the language they were said in; -1: the one chosen when the list keeps the line
    // Values that are names (a file, a plate, a folder), by their place: shown as they stand, even
    // where a name reads as a text of some language.
    QList<int> names;
    // The line as the list stores it: its fixed lead as the protocol keeps it, its text in the
    // chosen language.
    QString stored() const;
    bool operator==(const StatusLine&) const = default;
};

class AutoJobStatusList {
  public:
    // The state under key stands with this line (one line per key); true when the list changed.
    bool stand(const QString& key, StatusLine line);
    // The state under key has ended; true when it stood.
    bool end(const QString& key);
    // Ends each state whose key starts with prefix and whose rest ends says so; true when one stood.
    bool endWhere(const QString& prefix, const std::function<bool(const QString& rest)>& ends);
    bool stands(const QString& key) const;
    // The stored line of the state under key; empty when none stands.
    QString lineOf(const QString& key) const;
    // The lines of the states that stand, in the order they began.
    QStringList lasting() const;

    // A job line said by a text: its stored form, said anew in the chosen language by shown().
    QString remember(StatusLine line);
    // The job lines in the chosen language; forget drops what no line holds any more.
    QStringList shown(const QStringList& stored) const;
    void forgetAllBut(const QStringList& stored);

  private:
    using Lasting = std::vector<std::pair<QString, StatusLine>>;
    Lasting::const_iterator find(const QString& key) const;

    Lasting lasting_;
    std::map<QString, StatusLine> said_;
};

} // namespace labels
