// The baseline: a bare Qt Widgets program showing an empty window of the main
// window's size with the same style.
#include "startupprobe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QWidget window;
    window.resize(891, 790);
    StartupProbe probe(&window);
    window.show();
    return app.exec();
}
