// The yardstick: the main window's form through uic in a bare Qt Widgets
// program with the same style, pictures, title and window icon, and no data
// (no lists, no SQLite). The program's own start-up is measured against it.
#include "startupprobe.h"
#include "ui_widget.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QWidget window;
    Ui::Widget form;
    form.setupUi(&window);
    window.setWindowTitle(QStringLiteral("Brisola 3.00"));
    window.setWindowIcon(QIcon(QStringLiteral("app_icon.png")));
    StartupProbe probe(&window);
    window.show();
    return app.exec();
}
