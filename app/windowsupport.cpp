/*
 * Small helpers for Qt windows: the program icon, handing a dialog's value to a line edit, and
 * cutting a window off from its children's events and signals.
 */
#include "app/windowsupport.h"

#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>

namespace brisola::app {

QIcon programIcon()
{
    // A relative name, so the working directory's file wins over the built-in resource.
    const QString file = QStringLiteral("app_icon.png");
    if (QFileInfo::exists(file)) {
        QIcon own(file);
        if (!own.isNull())
            return own;
    }
    return QIcon(QStringLiteral(":/Brisolaresource/images/app_icon.png"));
}

void setWindowIconFromFile(QWidget *window)
{
    window->setWindowIcon(programIcon());
}

void handBack(QDialog *dialog, const QString &value, QLineEdit *target)
{
    // On a blank value the target keeps its text; otherwise the value goes in untrimmed.
    if (value.trimmed().isEmpty() || !target) {
        dialog->reject();
        return;
    }
    target->setText(value);
    dialog->accept();
}

void detachFromChildren(QObject *window)
{
    // The search is recursive, so grandchildren are detached too.
    for (QObject *child : window->findChildren<QObject *>()) {
        child->removeEventFilter(window);
        QObject::disconnect(child, nullptr, window, nullptr);
    }
}

} // namespace brisola::app
