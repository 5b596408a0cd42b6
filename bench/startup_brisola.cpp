// The program's own start-up, exactly as app/main.cpp runs it, up to the main
// window's first painted frame.
#include "app/startup.h"
#include "startupprobe.h"

#include <memory>

int main(int argc, char *argv[])
{
    std::unique_ptr<StartupProbe> probe;
    return brisola::app::runProgram(
        argc, argv, [&probe](QWidget &window) { probe = std::make_unique<StartupProbe>(&window); });
}
