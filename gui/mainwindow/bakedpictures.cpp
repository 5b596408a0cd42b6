/*
 * Supplies the main form's pictures and the program icon from pixel tables compiled into the
 * program, so that no image decoder is needed for them. Lookups go by resource path through
 * bakedImage, and a picture missing from the table is loaded from its path instead. The form has
 * to be built before its pictures are set, because they are assigned to its objects by name.
 */
#include "mainwindow/bakedpictures.h"

#include "toolkit/windowsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QResource>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace brisola::app {

QImage bakedImage(QStringView path)
{
    for (const BakedImage *baked = kBakedImages; baked->path; ++baked) {
        if (path != QStringView(baked->path))
            continue;
        // The line length is passed explicitly because QImage otherwise assumes lines padded to 32
        // bits. The pixels stay in the table, which must outlive the image.
        QImage image(baked->pixels, baked->width, baked->height, baked->bytesPerLine,
            static_cast<QImage::Format>(baked->format));
        if (baked->colorCount > 0) {
            QList<QRgb> colors(baked->colors, baked->colors + baked->colorCount);
            image.setColorTable(colors);
        }
        // With a ratio of 2, a picture 64 pixels wide is drawn 32 units wide.
        image.setDevicePixelRatio(baked->devicePixelRatio);
        image.setDotsPerMeterX(baked->dotsPerMeterX);
        image.setDotsPerMeterY(baked->dotsPerMeterY);
        return image;
    }
    return {};
}

namespace {

    QPixmap pixmap(const QString &path)
    {
        const QImage image = bakedImage(path);
        return image.isNull() ? QPixmap(path) : QPixmap::fromImage(image);
    }

    // Whether file holds exactly the bytes of the resource; compared with the
    // bytes the build kept beside the baked picture when there are any, so
    // that the resources (kept apart from what start-up reads) stay unread.
    bool sameBytes(const QString &file, const QString &resourcePath)
    {
        for (const BakedImage *baked = kBakedImages; baked->path; ++baked) {
            // An entry without kept file bytes is passed over, which leads to the comparison with
            // the resource below.
            if (resourcePath != QStringView(baked->path) || !baked->encoded)
                continue;
            QFile own(file);
            // The sizes are compared first, so a file of another length is rejected without being
            // read.
            if (!own.open(QIODevice::ReadOnly) || own.size() != baked->encodedSize)
                return false;
            return own.readAll()
                == QByteArrayView(
                    reinterpret_cast<const char *>(baked->encoded), baked->encodedSize);
        }
        const QResource resource(resourcePath);
        QFile own(file);
        if (!resource.isValid() || !own.open(QIODevice::ReadOnly)
            || own.size() != resource.uncompressedSize())
            return false;
        // The resource may be stored compressed, so both its size and its bytes are taken in
        // uncompressed form.
        return own.readAll() == resource.uncompressedData();
    }

    // As QIcon::addFile: the picture, and on a screen scaled above 100 % the
    // "@Nx" version nearest above the scale, if there is one.
    QIcon icon(const QString &path)
    {
        QIcon icon;
        icon.addPixmap(pixmap(path));
        const qreal ratio = qApp->devicePixelRatio();
        if (ratio <= 1.0)
            return icon;
        const qsizetype dot = path.lastIndexOf(u'.');
        const qsizetype slash = path.lastIndexOf(u'/');
        const qsizetype end = dot > slash ? dot : path.size();
        // Tries the rounded-up scale first and then smaller ones down to 2: a ratio of 2.5 looks
        // for "@3x", then "@2x". Only baked pictures are considered here.
        for (int n = static_cast<int>(std::ceil(ratio)); n >= 2; --n) {
            const QString scaled = path.left(end) + QStringLiteral("@%1x").arg(n) + path.mid(end);
            const QImage image = bakedImage(scaled);
            if (!image.isNull()) {
                icon.addPixmap(QPixmap::fromImage(image));
                break;
            }
        }
        return icon;
    }

} // namespace

void setMainFormPictures(QWidget *form)
{
    for (const BakedProperty *baked = kBakedMainForm; baked->objectName; ++baked) {
        const QString name = QString::fromUtf16(baked->objectName);
        // findChild searches below the form and not the form itself, hence the separate test of
        // its own name.
        QObject *target = form->objectName() == name ? form : form->findChild<QObject *>(name);
        if (!target)
            continue;
        const QString path = QString::fromUtf16(baked->path);
        // The variant must carry the type the property expects, a QIcon or a QPixmap, which is
        // what the icon flag decides.
        target->setProperty(baked->property,
            baked->icon ? QVariant::fromValue(icon(path)) : QVariant::fromValue(pixmap(path)));
    }
}

QIcon programIcon()
{
    const QString embedded = QStringLiteral(":/Brisolaresource/images/app_icon.png");
    const QString file = QStringLiteral("app_icon.png");
    if (!QFileInfo::exists(file) || sameBytes(file, embedded)) {
        const QImage image = bakedImage(embedded);
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    return toolkit::programIcon();
}

} // namespace brisola::app
