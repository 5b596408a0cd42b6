#pragma once

#include <QImage>
#include <QStringView>

class QIcon;
class QWidget;

namespace brisola::app {

// A picture decoded when the program was built (tools/bakepictures), under
// the resource path of the file it was decoded from.
struct BakedImage {
    const char16_t *path; // nullptr ends the table
    int width;
    int height;
    int bytesPerLine;
    int format; // a QImage::Format
    double devicePixelRatio;
    int dotsPerMeterX;
    int dotsPerMeterY;
    const unsigned int *colors; // the colour table of an indexed picture
    int colorCount;
    const unsigned char *pixels;
    const unsigned char *encoded; // the file's own bytes, for a picture shown outside the form
    int encodedSize;
};

// A picture property of the main form that the build took out of the form,
// to be set from the baked pictures once the form is built.
struct BakedProperty {
    const char16_t *objectName; // nullptr ends the table
    const char *property; // "pixmap", "icon", ...
    bool icon;
    const char16_t *path;
};

extern const BakedImage kBakedImages[];
extern const BakedProperty kBakedMainForm[];

// The baked picture of a resource path; a null image if none was baked. The
// image refers to the pixels in the program, without a copy.
QImage bakedImage(QStringView path);

// Sets the main form's picture properties on the built form: what uic would
// have done with the pictures decoded from the resources, the same pixels
// without a decoder. A picture that was not baked is read from its resource.
void setMainFormPictures(QWidget *form);

// The program's icon, as toolkit::programIcon() gives it, without a decoder
// when app_icon.png in the working directory is the embedded picture byte for
// byte, or when there is none: then the baked pixels are the icon.
QIcon programIcon();

} // namespace brisola::app
