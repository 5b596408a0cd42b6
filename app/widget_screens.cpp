// The screen buttons of the main window: each opens its gtot dialog.
#include "app/widget.h"

#include "ui_widget.h"

void Widget::provide_Schermvert()
{
    resultReset();
}

void Widget::provide_Schermincl()
{
    resultReset();
}

void Widget::provide_Schermoriz()
{
    resultReset();
}
