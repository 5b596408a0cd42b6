#include "widgets/windowsupport.h"

#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>

namespace brisola::widgets {

void setWindowIconFromFile(QWidget *window)
{
    const QString file = QStringLiteral("app_icon.png");
    if (!QFileInfo::exists(file))
        return;
    // Read as the PNG it is named: a reader left to find the format by itself
    // loads every image-format plugin first. A file that is not a PNG after
    // all still gets the reader that finds its format.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    window->setWindowIcon(image.isNull() ? QIcon(file) : QIcon(QPixmap::fromImage(image)));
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
