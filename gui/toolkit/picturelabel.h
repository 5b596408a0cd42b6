#pragma once

#include <QLabel>

namespace brisola::toolkit {

// A label showing a picture scaled to fit the label, keeping its proportions
// and centred, never beyond the label's maximum size. Its width may shrink to
// half of the picture's bounded size, so long button rows beside it still fit
// the window without the picture being squeezed out of shape.
class PictureLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace brisola::toolkit
