#include <QApplication>
#include <csignal>

#include "texttable/LowerRoomLinks.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/plate/NewDialog.h"
#include "ui/mainwindow/ProgramStart.h"

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) is then a write that fails with EFBIG, said
    // with its reason, instead of a signal that ends the program mid-output.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    texttable::connectLowerRooms();
    const QStringList arguments = QApplication::arguments().mid(1);
    std::unique_ptr<TForm1> mainWindow = ui::ProgramBlock(arguments);
    if (!mainWindow) return 0;
    if (ui::startPageAtStart(arguments)) NewDialog->ShowModal();
    return app.exec();
}
