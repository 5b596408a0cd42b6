#include "toolkit/windowsupport.h"

#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>

namespace brisola::toolkit {

namespace {

    // A picture read as the PNG it is named: a reader left to find the format by
    // itself loads every image-format plugin first.
    QIcon readPngIcon(const QString &file)
    {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    }

} // namespace

QIcon programIcon()
{
    const QString file = QStringLiteral("app_icon.png");
    if (QFileInfo::exists(file)) {
        QIcon icon = readPngIcon(file);
        if (!icon.isNull())
            return icon;
        // A file of that name in another format is still read. QIcon takes a
        // file it cannot read and then draws nothing; a file that is no
        // picture falls back to the embedded icon.
        if (QImageReader(file).canRead())
            return QIcon(file);
    }
    const QString embedded = QStringLiteral(":/Brisolaresource/images/app_icon.png");
    QIcon icon = readPngIcon(embedded);
    return icon.isNull() ? QIcon(embedded) : icon;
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

} // namespace brisola::toolkit
