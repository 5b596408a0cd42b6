// Shading elements of the main window: the factor lookup on a new angle and
// the angle dialogs opened by the element boxes.
#include "app/widget.h"

#include "ui_widget.h"

void Widget::on_angcaratt_aggoriz_changed(const QString &)
{
    resultReset();
}

void Widget::on_angcaratt_aggvert_changed(const QString &)
{
    resultReset();
}

void Widget::on_angcaratt_ostr_changed(const QString &)
{
    resultReset();
}

void Widget::openOverhangDialog() { }
void Widget::openFinDialog() { }
void Widget::openObstructionDialog() { }
