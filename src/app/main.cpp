#include <QApplication>

#include "ui/MainWindow.h"
#include "ui/ProgramStart.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    std::unique_ptr<TForm1> mainWindow = ui::ProgramBlock(QApplication::arguments().mid(1));
    if (!mainWindow) return 0;
    return app.exec();
}
