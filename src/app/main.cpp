#include <QApplication>

#include "texttable/LowerRoomLinks.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/plate/NewDialog.h"
#include "ui/mainwindow/ProgramStart.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    texttable::connectLowerRooms();
    const QStringList arguments = QApplication::arguments().mid(1);
    std::unique_ptr<TForm1> mainWindow = ui::ProgramBlock(arguments);
    if (!mainWindow) return 0;
    if (ui::startPageAtStart(arguments)) NewDialog->ShowModal();
    return app.exec();
}
