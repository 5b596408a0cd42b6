/*
 * Sizes and paints the label's picture in device-independent units, so a picture of 800x600 pixels
 * with ratio 2 counts as 400x300. Without a picture, each method falls back to QLabel.
 */
#include "toolkit/picturelabel.h"

#include <QPainter>
#include <QPixmap>

namespace brisola::toolkit {

QSize PictureLabel::sizeHint() const
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return QLabel::sizeHint();
    QSize size = picture.deviceIndependentSize().toSize();
    // A picture of 800x600 under a maximum of 400x400 gives 400x300; a smaller one keeps its size.
    if (size.width() > maximumWidth() || size.height() > maximumHeight())
        size.scale(maximumSize(), Qt::KeepAspectRatio);
    return size;
}

QSize PictureLabel::minimumSizeHint() const
{
    if (pixmap().isNull())
        return QLabel::minimumSizeHint();
    const QSize hint = sizeHint();
    // Only the width is halved, so a hint of 400x300 allows 200x300.
    return { hint.width() / 2, hint.height() };
}

void PictureLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QSize target = picture.deviceIndependentSize().toSize();
    // Enlarges as well as shrinks, to fill one dimension of the contents.
    target.scale(contentsRect().size(), Qt::KeepAspectRatio);
    QRect area(QPoint(0, 0), target);
    area.moveCenter(contentsRect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(area, picture);
}

} // namespace brisola::toolkit
