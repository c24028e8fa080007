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

// What one program said and counted by the time it stopped, and what lay there then.
struct Session {
    QStringList status;
    int failed = 0;
    Lying lying;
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
            {Said::Pending, of({labels::kTextAutoJobFilingPending})},
            {Said::Waits, of({labels::kTextAutoJobNoSpace, labels::kTextAutoJobMarkWaits,
                              labels::kTextAutoJobWaitsLocked, labels::kTextAutoJobWaitsIncomplete,
                              labels::kTextAutoJobWaitsToGoBack, labels::kTextAutoJobMarkUnjudged})},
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

// Calls fail(mark, what) for each thing said that is not the outcome:
// F a "FEHLER!" line where no job failed, was refused or waits to be filed;
// C a failure counted where no file lies in "Error", or one there not counted;
// E a job said moved into "Error" that does not lie there;
// O words of another outcome than the one job's own at the end;
// S a waiting, refusal, filing or failure line said twice.
inline void judgeWords(const std::vector<Session>& sessions, bool allWatched,
                       const std::function<void(char, const QString&)>& fail) {
    if (sessions.empty()) return;
    const Lying& last = sessions.back().lying;
    int counted = 0, saidInError = 0;
    for (const Session& s : sessions) {
        counted += s.failed;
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
