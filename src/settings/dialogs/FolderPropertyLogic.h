#pragma once
// The rules of the working folders dialog: the twelve folders of the options
// and the global counters that follow the counter folder.
#include <QString>
#include <QStringList>
#include <array>

class TProgramOption;

namespace settings {

inline constexpr int kFolderCount = 12;
inline constexpr int kLabelledFolders = 9;

class FolderPropertyLogic {
  public:
    // PROGRAM, GLYPHS, JOBS, LAYOUTS, TEXT, GRAPHIC, SEND, SYMBOL, TEMPLATE, AUTOJOB, GLOBALCOUNTER, TEMP.
    std::array<QString, kFolderCount> folders;
    // The names of the first nine folders, and the lead-ins of the last three.
    std::array<QString, kLabelledFolders> labels;
    QString autoJobLabel = QStringLiteral("Auto-Job:");
    QString counterLabel = QStringLiteral("Globaler Zähler:");
    QString tempLabel = QStringLiteral("Temporäre Dateien");

    void LoadFolders(const TProgramOption& options);
    // The list captions: label + " [" + folder + "]".
    QStringList ShowFolders() const;
    // The folders back into the options; counters whose folder was empty or the
    // old counter folder follow the new one and are read again without a claim.
    void ApplyFolders(TProgramOption& options) const;
};

} // namespace settings
