/*
 * Runs menu commands on the current job and opens the help, web and folder targets. The job
 * commands share a pattern: check preconditions, change the global job or selection, then ask the
 * MenuCommandHost to repaint. Rights and selection needs for condensing, kerning and hatching sit
 * in one rule table that mayRun enforces. Help commands are first mapped to a URL, and both help
 * and folders then go through one replaceable opener, with the desktop services as fallback. The
 * text-on-circle command instead drives a reused dialog through callbacks.
 */
#include "ui/mainwindow/MenuCommands.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <set>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "render/HatchFill.h"
#include "render/RenderOptions.h"
#include "settings/UserData.h"
#include "ui/common/Globals.h"
#include "ui/common/JobLock.h"
#include "ui/text/TextAnKreis.h"

namespace ui {

namespace {

// Numbers of entries passed to GetLanguageText. The texts for kTextNoHelpFile and kTextNoFolder
// are filled in with a path through arg().
enum : uint32_t {
    kTextNoTextBlock = 6,
    kTextNoSelection = 7,
    kTextCaption = 51,
    kTextSingleOnly = 223,
    kTextHelpLanguage = 267,
    kTextNoHelpFile = 41144,
    kTextNoFolder = 50202,
};

const QString kMakerAddress = QStringLiteral("https://www.brannick.de");

// Function-local static, so it is built on first use and shared by openHelp, openFolder and
// setUrlOpener. It starts empty, which those callers read as "use QDesktopServices".
std::function<bool(const QUrl&)>& urlOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

void clearAllPoints() {
    // Starts at 1, so the item at index 0 keeps its points; UndoKerning walks the same range.
    for (int i = 1; i < CurrentJob->Count(); ++i)
        CurrentJob->Items(i)->ClearPoints();
}

QString helpLanguage() {
    const QString language = GetLanguageText(kTextHelpLanguage);
    // The result becomes a path segment in menuCommandUrl, so an empty text must not get through.
    return language.isEmpty() ? QStringLiteral("german") : language;
}

} // namespace

MenuCommandRule menuCommandRule(MenuCommand command) {
    using settings::UserRight;
    switch (command) {
    case MenuCommand::Condensing:
        return {UserRight::Condensing, false};
    case MenuCommand::Kerning:
        return {UserRight::Kerning, false};
    case MenuCommand::Hatch:
        return {UserRight::Fill, true};
    default:
        return {};
    }
}

// Tests the right before the selection, so a user refused the right for Hatch does not also get
// the "no selection" message. A missing selection object counts the same as zero selected objects.
bool mayRun(MenuCommand command) {
    const MenuCommandRule rule = menuCommandRule(command);
    if (rule.right && !settings::requireRight(*rule.right)) return false;
    if (rule.needsSelection && (!CurrentSelection || CurrentSelection->SelectedCount() <= 0)) {
        platform::prompts().message(GetLanguageText(kTextNoSelection), GetLanguageText(kTextCaption),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return false;
    }
    return true;
}

void Condensing(MenuCommandHost& host) {
    if (!requireEditableJob() || !mayRun(MenuCommand::Condensing)) return;
    // With a flag of 0 the widths stay as they are, but the job is still repainted.
    if (CurrentJob->IdealWidthFlag != 0) ApplyUniformCondensing();
    host.repaintJob();
}

void Kerning(MenuCommandHost& host) {
    if (!requireEditableJob() || !mayRun(MenuCommand::Kerning) || OutputBusy) return;
    // Kerning is switched on just for this repaint. The points are cleared while it is on,
    // repaintNow runs before the switch goes back, and the previous state is restored rather than
    // assuming off.
    const bool was = render::kerningOn();
    render::setKerning(true);
    clearAllPoints();
    host.repaintNow();
    render::setKerning(was);
}

void UndoKerning(MenuCommandHost& host) {
    if (OutputBusy || !requireEditableJob()) return;
    host.setWaitCursor(true);
    // Must precede the loop, so that the blocks are laid out with kerning already off.
    render::setKerning(false);
    std::set<int32_t> laidOut;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        o->ClearPoints();
        // Each block once: its letters share its group id.
        if (o->GroupId != 0 && laidOut.insert(o->GroupId).second) LayoutTextBlock(o->GroupId);
    }
    host.repaintJob();
    host.setWaitCursor(false);
}

void Hatch(MenuCommandHost& host) {
    if (!requireEditableJob() || !mayRun(MenuCommand::Hatch)) return;
    host.setWaitCursor(true);
    HatchSelectedObjects();
    host.repaintJob();
    host.setWaitCursor(false);
}

QUrl helpFileUrl() {
    return QUrl::fromLocalFile(platform::programFolder() + QStringLiteral("/help.pdf"));
}

// Commands without a target give an empty URL, which openHelp turns into a plain false with no
// message.
QUrl menuCommandUrl(MenuCommand command) {
    switch (command) {
    case MenuCommand::HelpContents:
        return helpFileUrl();
    case MenuCommand::HomePage:
        return QUrl(kMakerAddress + u'/');
    case MenuCommand::ProductPage:
        return QUrl(kMakerAddress + QStringLiteral("/linkcenter/") + helpLanguage() +
                    QStringLiteral("/quorvel98.htm"));
    case MenuCommand::CustomerCenter:
        return QUrl(kMakerAddress + QStringLiteral("/linkcenter/") + helpLanguage() +
                    QStringLiteral("/custcenter.htm"));
    default:
        return QUrl();
    }
}

bool openHelp(MenuCommand command) {
    const QUrl url = menuCommandUrl(command);
    if (url.isEmpty()) return false;
    // Only local files can be checked beforehand; web addresses go straight to the opener.
    if (url.isLocalFile() && !QFile::exists(url.toLocalFile())) {
        platform::prompts().message(GetLanguageText(kTextNoHelpFile).arg(url.toLocalFile()),
                                    GetLanguageText(kTextCaption), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        return false;
    }
    return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
}

// Passing an empty function brings back QDesktopServices.
void setUrlOpener(std::function<bool(const QUrl&)> opener) {
    urlOpener() = std::move(opener);
}

bool openFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        platform::prompts().message(GetLanguageText(kTextNoFolder).arg(folder), GetLanguageText(kTextCaption),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return false;
    }
    // Made absolute because a relative path would yield a URL that doesn't say where the folder
    // is.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath());
    return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
}

// Needs exactly one selected object that resolves to a text block, then hands it to the dialog and
// repaints once the dialog has closed.
void TexttoCircleTBXItemClick(MenuCommandHost& host, QWidget* parent) {
    if (!CurrentJob || !CurrentSelection || !settings::requireRight(settings::UserRight::EasyArc)) return;
    TQVObject* block = nullptr;
    const int count = CurrentSelection->SelectedCount();
    if (count == 1) {
        int position = 0;
        block = CurrentSelection->SelectedObjectByNumber(1, position);
        // A selected letter stands for its whole block, so the group object replaces it before the
        // text flags are tested. The lookup may give null, hence the second check.
        if (block && block->GroupId != 0) block = CurrentSelection->GroupObjectByKey(block->GroupId);
        if (block && !(block->FlagSet & (TextFlag | VariableTextFlag))) block = nullptr;
    }
    if (!block) {
        // Three selected objects give the "single only" text; none, or one that isn't text, gives
        // the "no text block" text.
        platform::prompts().message(GetLanguageText(count >= 2 ? kTextSingleOnly : kTextNoTextBlock),
                                    GetLanguageText(kTextCaption), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        return;
    }
    if (!TextAnKreis) {
        TextAnKreis = new TTextAnKreis(parent);
        // Resets the global pointer when Qt destroys the dialog, for instance along with its
        // parent, so the next call builds a new one instead of using a dangling pointer.
        QObject::connect(TextAnKreis, &QObject::destroyed, [] { TextAnKreis = nullptr; });
    }
    // The callbacks are set on every call, even for a reused dialog, because rebuildGeometry holds
    // a reference to the host of this call. They are in place before FormShow and exec.
    TextAnKreis->host.setFontSize = [](int32_t id, int32_t height) {
        CurrentSelection->SetFontSize(id, height);
    };
    TextAnKreis->host.layout = [](int32_t id) { LayoutTextBlock(id); };
    TextAnKreis->host.rebuildGeometry = [&host] { host.repaintNow(); };
    TextAnKreis->host.moveSelection = [](int32_t dx, int32_t dy) {
        CurrentSelection->MoveSelection(dx, dy, true);
    };
    TextAnKreis->FormShow(block, CurrentJob->UnitFactor, CurrentJob->UnitName, UnitFormat);
    TextAnKreis->exec();
    host.repaintJob();
}

} // namespace ui
