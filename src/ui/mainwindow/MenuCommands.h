#pragma once
// The menu and toolbar commands that run one step on the selection or open
// a page outside the program: the right each needs, the selection check,
// condensing, kerning and its undo, hatching, and the help pages.
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "settings/UserRights.h"

class QWidget;

namespace ui {

enum class MenuCommand {
    Condensing,
    Kerning,
    UndoKerning,
    Hatch,
    HelpContents,
    HomePage,
    ProductPage,
    CustomerCenter
};

struct MenuCommandRule {
    std::optional<settings::UserRight> right;
    bool needsSelection = false;
};
MenuCommandRule menuCommandRule(MenuCommand command);

// The right first (language text 225), then the selection (text 7); each
// refusal says so in a message. True when the command may run.
bool mayRun(MenuCommand command);

// What the commands ask of the main window.
class MenuCommandHost {
  public:
    virtual ~MenuCommandHost() = default;
    // Draws the job at once, so that the geometry is rebuilt before the call returns.
    virtual void repaintNow() = 0;
    virtual void repaintJob() = 0;
    virtual void setWaitCursor(bool on) = 0;
};

void Condensing(MenuCommandHost& host);
// Builds the geometry once with kerning on; the option keeps its value.
void Kerning(MenuCommandHost& host);
// Kerning off (in memory) and every text block laid out again.
void UndoKerning(MenuCommandHost& host);
void Hatch(MenuCommandHost& host);
// Modify "Text an Kreis" (right EasyArc): exactly one item whose group object
// is a fixed or variable text block; otherwise a message.
void TexttoCircleTBXItemClick(MenuCommandHost& host, QWidget* parent);

// The help file and the maker's pages.
QUrl helpFileUrl();
QUrl menuCommandUrl(MenuCommand command);
// Opens a help command's page through the desktop; a missing help file is said.
bool openHelp(MenuCommand command);
// Tests record the pages instead of opening them; null restores the desktop.
void setUrlOpener(std::function<bool(const QUrl&)> opener);
// Shows a folder in the desktop's file manager (no shell); a missing folder is said.
bool openFolder(const QString& folder);

} // namespace ui
