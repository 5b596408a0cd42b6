/*
 * Swaps a label's picture for its double-size file on scaled screens, keeping the current one if
 * that file can't be loaded.
 */
#include "toolkit/sharppicture.h"

#include <QLabel>
#include <QPixmap>

namespace brisola::toolkit {

QString doubleSizePath(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    // A dot before the last slash belongs to a folder: "a.b/c" gives "a.b/c@2x".
    if (dot <= slash)
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

void loadSharpPicture(QLabel *label, const QString &path)
{
    if (label->devicePixelRatioF() <= 1.0)
        return;
    QPixmap sharp(doubleSizePath(path));
    if (sharp.isNull())
        return;
    sharp.setDevicePixelRatio(2.0);
    label->setPixmap(sharp);
}

} // namespace brisola::toolkit
