#include <QApplication>
#include <QMainWindow>

#include "language/LanguageText.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    language::setCommandLineArguments(QApplication::arguments().mid(1));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
