// A second baseline: the bare window with one line of text, to show how much
// of any start-up is the font system's first use.
#include "startupprobe.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QWidget window;
    window.resize(891, 790);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Inserisci la provincia:"), &window));
    StartupProbe probe(&window);
    window.show();
    return app.exec();
}
