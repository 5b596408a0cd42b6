#include "widgets/windowsupport.h"

#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>

namespace brisola::widgets {

void setWindowIconFromFile(QWidget *window)
{
    const QString file = QStringLiteral("app_icon.png");
    if (QFileInfo::exists(file))
        window->setWindowIcon(QIcon(file));
}

void handBack(QDialog *dialog, const QString &value, QLineEdit *target)
{
    if (value.trimmed().isEmpty() || !target) {
        dialog->reject();
        return;
    }
    target->setText(value);
    dialog->accept();
}

void detachFromChildren(QObject *window)
{
    for (QObject *child : window->findChildren<QObject *>()) {
        child->removeEventFilter(window);
        QObject::disconnect(child, nullptr, window, nullptr);
    }
}

} // namespace brisola::widgets
