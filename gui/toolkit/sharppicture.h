#pragma once

#include <QString>

class QLabel;

namespace brisola::toolkit {

// The file Qt's convention names for the picture at twice the pixel size:
// "a/b.png" gives "a/b@2x.png".
QString doubleSizePath(const QString &path);

// On a screen scaled beyond 100 % the label shows the picture's @2x variant,
// marked with its pixel ratio so the label keeps the same size; at 100 % the
// form's own picture stays and nothing more is decoded.
void loadSharpPicture(QLabel *label, const QString &path);

} // namespace brisola::toolkit
