#include "widgets/windowsupport.h"

#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLineEdit>

namespace brisola::widgets {

QIcon programIcon()
{
    const QString file = QStringLiteral("app_icon.png");
    // QIcon takes a file it cannot read and then draws nothing; a file that is
    // no picture falls back to the embedded icon.
    if (QFileInfo::exists(file) && QImageReader(file).canRead())
        return QIcon(file);
    return QIcon(QStringLiteral(":/Brisolaresource/images/app_icon.png"));
}

void setWindowIconFromFile(QWidget *window)
{
    window->setWindowIcon(programIcon());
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
