#include "app/widget.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    Widget window;
    window.show();
    // Once the window is up: jobs left unsaved by a program that did not close.
    QTimer::singleShot(0, &window, &Widget::offerRecovery);
    return app.exec();
}
