// The program's own start-up: the main window built (lists filled from
// data.sqlite in the working directory) and shown.
#include "app/widget.h"
#include "startupprobe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    Widget window;
    StartupProbe probe(&window);
    window.show();
    return app.exec();
}
