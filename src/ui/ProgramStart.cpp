/*
 * Brings the program up in a fixed order: arguments and edition, main window, language and message
 * texts, remaining forms, then showing the window. The caller owns the returned main window, and
 * through it the forms made as its children.
 */
#include "ui/ProgramStart.h"

#include <QApplication>
#include <QFileInfo>

#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SelectUserWin.h"
#include "settings/UserData.h"
#include "settings/UsrManWin.h"
#include "ui/Edition.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"
#include "ui/SendProgressWin.h"

namespace ui {

bool openStartFile(const QString& firstArgument) {
    if (firstArgument.isEmpty()) return false;
    const QFileInfo file(firstArgument);
    if (!file.isFile()) return false;
    return false;
}

// Returns null when the main window could not be set up; no texts are loaded and no other forms
// made then.
std::unique_ptr<TForm1> ProgramBlock(const QStringList& arguments) {
    // value(0) yields an empty string when there are no arguments, where an index access would
    // fail.
    const QString first = arguments.value(0);
    language::setCommandLineArguments(arguments);
    EditionIndex = editionOfArgument(first);
    QGuiApplication::setApplicationDisplayName(editionApplicationTitle(EditionIndex));

    auto mainWindow = std::make_unique<TForm1>();
    if (mainWindow->creationFailed()) return nullptr;

    LoadLanguageFiles();
    LoadMessageTexts();
    mainWindow->setWindowTitle(editionMainWindowCaption(EditionIndex));

    // The other forms, in their order of creation; each lives as long as the main window.
    UsrManWin = new TUsrManWin(UserData, mainWindow.get());
    SelectUserWin = new TSelectUserWin(UserData, mainWindow.get());
    SendProgressWin = new TSendProgressWin(mainWindow.get());

    // ProgramOptions is used untested, so it has to exist by now.
    if (ProgramOptions->AutoJobAutoStart) {
        // Automatic job processing: the main window waits minimised.
        mainWindow->showMinimized();
        return mainWindow;
    }
    mainWindow->show();
    if (!mainWindow->startAborted()) openStartFile(first);
    return mainWindow;
}

} // namespace ui
