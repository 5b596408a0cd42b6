// The saving calculation of the main window and its report.
#include "app/widget.h"

#include "ui_widget.h"

void Widget::press_calcola() { }
void Widget::press_salva() { }
