#pragma once
// The step table's second oracle: what the user is told. Each job ends a look
// in one outcome (printed and filed; printed, filing pending; waits; taken by
// another program; in "Error"; refused), and the status lines and counts of
// every program watched say that one and no other.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "language/LanguageText.h"
#include "production/autojobs/AutoJobFolder.h"
#include "production/autojobs/AutoJobProcess.h"

namespace autojobtest {

// What lay in the folders when a program stopped.
struct Lying {
    int inError = 0;       // job files in "Error"
    int hiddenJobs = 0;    // the program's taken files still in the watched folder
    bool jobFiled = false; // one job content in the cell: it printed and lies in "Printed"
    bool jobWaits = false; // ... it lies under its name, not printed
    bool jobInError = false;
};

// One look of a program: its list before and after, every line it added meanwhile (also one
// it took back), and whether a job printed in it.
struct Look {
    QStringList before;
    QStringList added;
    QStringList after;
    bool printed = false;
};

// What one program said and counted by the time it stopped, what lay there then, and its looks.
struct Session {
    QStringList status;
    int failed = 0;
    Lying lying;
    std::vector<Look> looks;
};

// The kinds of line the second oracle tells apart.
enum class Said { Error, Summary, NotFiled, Pending, Waits, Refused, Other };

// A text with its arguments as wildcards: found anywhere in a line.
inline QRegularExpression textPattern(uint32_t id) {
    static const QRegularExpression argument(QStringLiteral("%\\d"));
    QStringList parts;
    for (const QString& part : GetLanguageText(id).split(argument))
        parts << QRegularExpression::escape(part);
    return QRegularExpression(parts.join(QStringLiteral(".*")));
}

inline Said kindOf(const QString& line) {
    static const std::vector<std::pair<Said, std::vector<QRegularExpression>>> kinds = [] {
        const auto of = [](std::initializer_list<uint32_t> ids) {
            std::vector<QRegularExpression> patterns;
            for (const uint32_t id : ids)
                patterns.push_back(textPattern(id));
            return patterns;
        };
        return std::vector<std::pair<Said, std::vector<QRegularExpression>>>{
            {Said::Error, of({labels::kTextAutoJobMovedToError, labels::kTextAutoJobErrorUnmovable})},
            {Said::Summary, of({labels::kTextAutoJobFailedSummary, labels::kTextAutoJobFailedSomeInError})},
            {Said::NotFiled, of({labels::kTextAutoJobUnfiled, labels::kTextAutoJobUnfiledHeld,
                                 labels::kTextAutoJobUnfiledAs})},
            {Said::Pending, of({labels::kTextAutoJobFilingPending, labels::kTextAutoJobErrorPending})},
            {Said::Waits, of({labels::kTextAutoJobNoSpace, labels::kTextAutoJobWaitsForRoom, labels::kTextAutoJobMarkWaits,
                              labels::kTextAutoJobWaitsLocked, labels::kTextAutoJobWaitsIncomplete,
                              labels::kTextAutoJobWaitsToGoBack, labels::kTextAutoJobMarkUnjudged,
                              labels::kTextAutoJobFolderUnlisted})},
            // The folder refused for a look is refused as a job is.
            {Said::Refused, of({labels::kTextAutoJobNotTaken, labels::kTextAutoJobFolderHeld,
                                labels::kTextAutoJobFolderNotLocked, labels::kTextAutoJobFolderNotServed})},
        };
    }();
    for (const auto& [kind, patterns] : kinds)
        for (const QRegularExpression& p : patterns)
            if (p.match(line).hasMatch()) return kind;
    return Said::Other;
}

// A text with its first argument taken back and the others as wildcards: matches a whole line.
inline QRegularExpression namePattern(uint32_t id) {
    static const QRegularExpression argument(QStringLiteral("%(\\d)"));
    const QString text = GetLanguageText(id);
    QString pattern = QStringLiteral("^");
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : argument.globalMatch(text)) {
        pattern += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
        pattern += m.captured(1) == QStringLiteral("1") ? QStringLiteral("(.+?)") : QStringLiteral(".*");
        at = m.capturedEnd();
    }
    return QRegularExpression(pattern + QRegularExpression::escape(text.mid(at)) + u'$');
}

// The job a line says waits; empty for none. A line that the folder is another program's, or
// that the running mark cannot be locked, says every job waits: "*".
inline QString waitingJobOf(const QString& line) {
    static const std::vector<QRegularExpression> named = [] {
        std::vector<QRegularExpression> patterns;
        for (const uint32_t id :
             {labels::kTextAutoJobNoSpace, labels::kTextAutoJobWaitsForRoom, labels::kTextAutoJobMarkWaits,
              labels::kTextAutoJobWaitsLocked,
              labels::kTextAutoJobWaitsIncomplete, labels::kTextAutoJobWaitsToGoBack})
            patterns.push_back(namePattern(id));
        return patterns;
    }();
    static const QRegularExpression all[] = {textPattern(labels::kTextAutoJobFolderHeld),
                                             textPattern(labels::kTextAutoJobMarkUnjudged)};
    for (const QRegularExpression& p : named)
        if (const QRegularExpressionMatch m = p.match(line); m.hasMatch()) return m.captured(1);
    for (const QRegularExpression& p : all)
        if (p.match(line).hasMatch()) return QStringLiteral("*");
    return QString();
}

// Lines that stand only while what they say holds: a file that waits or is refused now, the
// folder served by another program or not served, a filing pending, the count of failures
// (which follows the count).
inline bool passingLine(const QString& line) {
    const Said kind = kindOf(line);
    return kind == Said::Summary || kind == Said::Pending || kind == Said::Waits || kind == Said::Refused;
}

// The job a line announces as starting: "*" for the first line of an announcement, which names none.
inline QString announcedJobOf(const QString& line) {
    for (const QString& start : {QStringLiteral("Druckjob wird gestartet ..."), GetLanguageText(55155)})
        if (line == start) return QStringLiteral("*");
    for (const QString& lead : {QStringLiteral("Jobname: "), GetLanguageText(55156)})
        if (!lead.isEmpty() && line.startsWith(lead)) return line.mid(lead.size());
    return QString();
}

// A job a look leaves shown as starting ended that look printed, or with a line of its outcome
// (failed, kept, pending, waiting, refused); else A: it is shown as starting and nothing says more.
inline void judgeAnnounced(const Look& look, const std::function<void(char, const QString&)>& fail) {
    if (look.printed) return;
    for (const QString& line : look.added) {
        const Said kind = kindOf(line);
        if (line.startsWith(QStringLiteral("FEHLER!")) || (kind != Said::Other && kind != Said::Summary)) return;
    }
    for (const QString& line : look.after) {
        const QString job = announcedJobOf(line);
        if (!job.isEmpty() && job != QStringLiteral("*") && !look.before.contains(line))
            fail('A', job + QStringLiteral(" is shown as starting, and the look says nothing of its outcome"));
    }
}

// A look that printed nothing and ends with a line that says a job waits is that job's look:
// K the lines shown before it not all kept (those that say a passing state aside), in order,
// unless another job started in it;
// A that job shown as starting when it ends (the announcement's first line counts for it where
// no other job was named).
inline void judgeWaits(const std::vector<Session>& sessions,
                       const std::function<void(char, const QString&)>& fail) {
    for (const Session& s : sessions)
        for (const Look& look : s.looks) {
            if (look.printed) continue;
            QStringList waiting;
            for (const QString& line : look.after)
                if (const QString job = waitingJobOf(line); !job.isEmpty()) waiting << job;
            waiting.removeDuplicates();
            judgeAnnounced(look, fail);
            if (waiting.isEmpty()) continue;
            bool other = false;
            for (const QString& line : look.added) {
                const QString job = announcedJobOf(line);
                if (!job.isEmpty() && job != QStringLiteral("*") && !waiting.contains(job) &&
                    !waiting.contains(QStringLiteral("*")))
                    other = true;
            }
            // Judged on what the window shows once the look is done: a run that began and then
            // waits (its output's mark not written) puts the list back before the window paints.
            QStringList shown = look.after; // what the look added to the list and left there
            for (const QString& line : look.before)
                shown.removeOne(line);
            for (const QString& line : shown) {
                const QString job = announcedJobOf(line);
                if (job.isEmpty() || (job == QStringLiteral("*") && other)) continue;
                if (job == QStringLiteral("*"))
                    fail('A', waiting.join(QStringLiteral(", ")) + QStringLiteral(" waits and \"") + line +
                                  QStringLiteral("\" is shown"));
                else if (waiting.contains(job) || waiting.contains(QStringLiteral("*")))
                    fail('A', job + QStringLiteral(" waits and is shown as starting: \"") + line + u'"');
            }
            if (other) continue;
            qsizetype at = 0;
            for (const QString& line : look.before) {
                if (passingLine(line)) continue;
                const qsizetype found = look.after.indexOf(line, at);
                if (found < 0) {
                    fail('K', waiting.join(QStringLiteral(", ")) + QStringLiteral(" waits and \"") + line +
                                  QStringLiteral("\", shown before, is gone"));
                    break;
                }
                at = found + 1;
            }
        }
}

// A job filed with its reason says that reason in the filing line alone.
inline void judgeReasonsSaidOnce(const QStringList& status, const std::function<void(char, const QString&)>& fail) {
    const QString lead = QStringLiteral("FEHLER! ");
    for (const QString& line : status) {
        const QString reason = line.startsWith(lead) ? line.mid(lead.size()) : QString();
        if (reason.trimmed().isEmpty() || kindOf(line) != Said::Other) continue;
        for (const QString& filed : status)
            if (filed != line && (kindOf(filed) == Said::Error || kindOf(filed) == Said::NotFiled) &&
                filed.contains(reason))
                fail('D', QStringLiteral("\"") + line + QStringLiteral("\" and again in \"") + filed + u'"');
    }
}

// Calls fail(mark, what) for each thing said that is not the outcome:
// F a "FEHLER!" line where no job failed, was refused or waits to be filed;
// C a failure counted where no file lies in "Error", or one there not counted;
// E a job said moved into "Error" that does not lie there;
// O words of another outcome than the one job's own at the end;
// S a waiting, refusal, filing or failure line said twice;
// D a failure's reason said in a "FEHLER!" line and again where its job is filed;
// K, A as judgeWaits says.
inline void judgeWords(const std::vector<Session>& sessions, bool allWatched,
                       const std::function<void(char, const QString&)>& fail) {
    if (sessions.empty()) return;
    const Lying& last = sessions.back().lying;
    int counted = 0, saidInError = 0;
    for (const Session& s : sessions) {
        counted += s.failed;
        judgeReasonsSaidOnce(s.status, fail);
        std::map<QString, int> lines;
        for (const QString& line : s.status) {
            const Said kind = kindOf(line);
            saidInError += kind == Said::Error;
            if (kind != Said::Other && kind != Said::Summary && ++lines[line] == 2)
                fail('S', QStringLiteral("said twice: \"") + line + u'"');
            if (line.startsWith(QStringLiteral("FEHLER!")) && kind != Said::Refused && s.lying.inError == 0 &&
                s.lying.hiddenJobs == 0)
                fail('F', QStringLiteral("\"") + line + QStringLiteral("\" and no job failed"));
        }
    }
    if (counted > last.inError)
        fail('C', QStringLiteral("%1 failures counted, %2 in \"Error\"").arg(counted).arg(last.inError));
    else if (allWatched && counted < last.inError)
        fail('C', QStringLiteral("%1 in \"Error\", %2 counted").arg(last.inError).arg(counted));
    judgeWaits(sessions, fail);
    if (saidInError > last.inError)
        fail('E',
             QStringLiteral("%1 said moved into \"Error\", %2 lie there").arg(saidInError).arg(last.inError));
    if (!last.jobFiled && !last.jobWaits) return;
    for (const QString& line : sessions.back().status) {
        const Said kind = kindOf(line);
        if (kind == Said::Error || kind == Said::NotFiled || kind == Said::Pending || kind == Said::Summary)
            fail('O',
                 QStringLiteral("\"") + line + QStringLiteral("\" of a job that ") +
                     (last.jobFiled ? QStringLiteral("printed and was filed") : QStringLiteral("waits")));
    }
}

} // namespace autojobtest
