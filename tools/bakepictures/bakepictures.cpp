// Build-time tool: decodes the pictures a Designer form shows, so that the
// program shows them without running an image decoder at start-up.
//
//   brisola-bakepictures FORM.ui OUT_FORM.ui OUT_SOURCE.cpp RESOURCE_DIR PREFIX [PATH...]
//
// OUT_FORM.ui is FORM.ui without the pixmap and icon properties that name a
// resource under PREFIX (":/PREFIX/..." is the file RESOURCE_DIR/...).
// OUT_SOURCE.cpp holds, for mainwindow/bakedpictures.h, each such picture decoded to
// raw pixels (an icon with its "@Nx" versions, if there are any: a plain
// picture's sharper version is read from the resources on a scaled screen),
// and the list of properties to set once the stripped form is built. Each PATH (":PREFIX/...",
// as the form names them) is baked too: a picture shown outside the form.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct FormPicture {
    QString objectName;
    QString property;
    bool icon = false;
    QString path;
};

void fail(const QString &message)
{
    std::fprintf(stderr, "brisola-bakepictures: %s\n", qPrintable(message));
    std::exit(1);
}

// A C++ string literal of UTF-16 text, for the paths and names.
QByteArray literal(const QString &text)
{
    QByteArray out = "u\"";
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += '\\';
        if (c.unicode() < 0x80 && c.isPrint())
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out + '"';
}

// Copies the form, leaving out the picture properties it records. A property
// is left out only when its value is a plain pixmap or a normal-off-only
// iconset naming a resource under the prefix; anything else stays for uic.
QByteArray stripForm(const QByteArray &form, const QString &prefix, QList<FormPicture> &pictures)
{
    QXmlStreamReader reader(form);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    QStringList widgets; // names of the enclosing <widget> elements
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"widget") {
            widgets << reader.attributes().value(QStringLiteral("name")).toString();
        } else if (reader.isEndElement() && reader.name() == u"widget") {
            widgets.removeLast();
        } else if (reader.isStartElement() && reader.name() == u"property" && !widgets.isEmpty()) {
            const QString property = reader.attributes().value(QStringLiteral("name")).toString();
            // Read the property whole, then decide whether to keep it.
            QByteArray kept;
            QXmlStreamWriter copy(&kept);
            copy.writeCurrentToken(reader);
            QString valueKind;
            QString path;
            int depth = 1;
            int elements = 0;
            bool other = false;
            while (depth > 0 && !reader.atEnd()) {
                reader.readNext();
                copy.writeCurrentToken(reader);
                if (reader.isStartElement()) {
                    ++depth;
                    ++elements;
                    const QStringView name = reader.name();
                    if (depth == 2)
                        valueKind = name.toString();
                    else if (!(depth == 3 && valueKind == u"iconset" && name == u"normaloff"))
                        other = true;
                    if (depth == 2 && reader.attributes().hasAttribute(QStringLiteral("theme")))
                        other = true;
                } else if (reader.isEndElement()) {
                    --depth;
                } else if (reader.isCharacters() && !reader.isWhitespace()) {
                    const QString text = reader.text().toString().trimmed();
                    if (!text.isEmpty() && path.isEmpty())
                        path = text;
                    else if (!text.isEmpty() && text != path)
                        other = true;
                }
            }
            const bool picture = (valueKind == u"pixmap" && elements == 1)
                || (valueKind == u"iconset" && elements == 2);
            if (picture && !other && path.startsWith(u':' + prefix + u'/')) {
                pictures.append({ widgets.last(), property, valueKind == u"iconset", path });
                continue;
            }
            // Kept: copy the recorded tokens through.
            QXmlStreamReader again(kept);
            while (!again.atEnd()) {
                again.readNext();
                if (!again.isStartDocument() && !again.isEndDocument())
                    writer.writeCurrentToken(again);
            }
            continue;
        }
        writer.writeCurrentToken(reader);
    }
    if (reader.hasError())
        fail(QStringLiteral("cannot read the form: ") + reader.errorString());
    return out;
}

// The file of a resource path, and the "@Nx" versions beside it.
QString resourceFile(const QString &resourceDir, const QString &prefix, const QString &path)
{
    return resourceDir + path.mid(prefix.size() + 1);
}

QString atNx(const QString &path, int n)
{
    const QFileInfo info(path);
    const QString dir = path.left(path.size() - info.fileName().size());
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return dir + info.completeBaseName() + QStringLiteral("@%1x").arg(n) + suffix;
}

// A C++ array of bytes.
QByteArray byteArray(const QByteArray &prefix, const uchar *bytes, qsizetype size)
{
    QByteArray out = prefix + "[] = {";
    for (qsizetype i = 0; i < size; ++i) {
        if (i % 24 == 0)
            out += "\n    ";
        out += QByteArray::number(bytes[i]) + ',';
    }
    return out + "\n};\n";
}

// The pixels of one picture, and its row of the table. With withFile the
// file's own bytes are kept too, for a comparison with another file that
// must not read the resources.
QByteArray bakeImage(int index, const QString &path, const QString &file, bool cold, bool withFile,
    QByteArray &table)
{
    QImageReader reader(file);
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("cannot read %1: %2").arg(file, reader.errorString()));
    // The form the program's pixmaps hold for pictures with transparency;
    // converting here gives the same pixels a pixmap would convert to.
    if (image.format() == QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // A picture read from a resource named "@Nx" is read at that pixel ratio.
    const QString base = QFileInfo(path).completeBaseName();
    qreal ratio = image.devicePixelRatio();
    if (base.size() > 3 && base.at(base.size() - 3) == u'@' && base.back() == u'x')
        ratio = base.at(base.size() - 2).digitValue();

    // Pixels start-up does not read go to a section of their own, which the
    // program's link keeps apart from the rest.
    QByteArray out
        = byteArray(QByteArray(cold ? "__attribute__((section(\".rodata.brisola.cold\"))) " : "")
                + "alignas(16) const unsigned char pixels" + QByteArray::number(index),
            image.constBits(), image.sizeInBytes());
    QByteArray encoded = "nullptr";
    qsizetype encodedSize = 0;
    if (withFile) {
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot open ") + file);
        const QByteArray bytes = source.readAll();
        encoded = "encoded" + QByteArray::number(index);
        encodedSize = bytes.size();
        out += byteArray("const unsigned char " + encoded,
            reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
    }
    QByteArray colors = "nullptr";
    if (!image.colorTable().isEmpty()) {
        out += "const unsigned int colors" + QByteArray::number(index) + "[] = {";
        for (const QRgb rgb : image.colorTable())
            out += QByteArray::number(rgb) + "u,";
        out += "};\n";
        colors = "colors" + QByteArray::number(index);
    }
    table += QStringLiteral("    { %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 },\n")
                 .arg(QString::fromLatin1(literal(path)))
                 .arg(image.width())
                 .arg(image.height())
                 .arg(image.bytesPerLine())
                 .arg(int(image.format()))
                 .arg(ratio)
                 .arg(image.dotsPerMeterX())
                 .arg(image.dotsPerMeterY())
                 .arg(QString::fromLatin1(colors))
                 .arg(image.colorTable().size())
                 .arg(QStringLiteral("pixels") + QString::number(index))
                 .arg(QString::fromLatin1(encoded))
                 .arg(encodedSize)
                 .toUtf8();
    return out;
}

void save(const QString &fileName, const QByteArray &contents)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()
        || !file.commit())
        fail(QStringLiteral("cannot write ") + fileName);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        fail(QStringLiteral(
            "usage: FORM.ui OUT_FORM.ui OUT_SOURCE.cpp RESOURCE_DIR PREFIX [PATH...]"));
    QFile form(args.at(1));
    if (!form.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open ") + args.at(1));
    QString resourceDir = args.at(4);
    if (!resourceDir.endsWith(u'/'))
        resourceDir += u'/';
    const QString prefix = args.at(5);

    QList<FormPicture> pictures;
    const QByteArray stripped = stripForm(form.readAll(), prefix, pictures);

    QStringList paths;
    QStringList iconPaths; // only an icon reads the "@Nx" versions
    for (const FormPicture &picture : pictures) {
        paths << picture.path;
        if (picture.icon)
            iconPaths << picture.path;
    }
    for (qsizetype i = 6; i < args.size(); ++i) {
        if (!args.at(i).startsWith(u':' + prefix + u'/'))
            fail(QStringLiteral("not a resource under the prefix: ") + args.at(i));
        paths << args.at(i);
    }

    // The pictures at their own size first, the "@Nx" versions after them: on
    // a screen at 100 % the program reads only the first group, and the kernel
    // maps whole runs of pages around the ones read, so the larger versions
    // are kept from being their neighbours.
    QByteArray arrays;
    QByteArray images;
    QStringList baked;
    QList<std::pair<QString, QString>> larger; // resource path, file
    for (const QString &path : paths) {
        if (baked.contains(path))
            continue;
        baked << path;
        const QString file = resourceFile(resourceDir, prefix, path);
        // A picture shown outside the form (the program's icon) keeps its
        // file's bytes, compared with a file of the same name at start-up.
        const bool outside = !std::any_of(pictures.cbegin(), pictures.cend(),
            [&path](const FormPicture &picture) { return picture.path == path; });
        arrays += bakeImage(int(baked.size()), path, file, false, outside, images);
        if (!iconPaths.contains(path))
            continue;
        for (int n = 2; n <= 9; ++n) {
            if (QFileInfo::exists(atNx(file, n)))
                larger.append({ atNx(path, n), atNx(file, n) });
        }
    }
    for (const auto &[path, file] : larger) {
        baked << path;
        arrays += bakeImage(int(baked.size()), path, file, true, false, images);
    }

    QByteArray source = "// Generated by brisola-bakepictures from "
        + QFileInfo(args.at(1)).fileName().toUtf8()
        + "; do not edit.\n#include \"mainwindow/bakedpictures.h\"\n\nnamespace brisola::app "
          "{\n\nnamespace {\n\n"
        + arrays + "\n} // namespace\n\nconst BakedImage kBakedImages[] = {\n" + images
        + "    { nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, nullptr, nullptr, 0 },\n};\n\n"
          "const BakedProperty kBakedMainForm[] = {\n";
    for (const FormPicture &picture : pictures) {
        source += "    { " + literal(picture.objectName) + ", \"" + picture.property.toLatin1()
            + "\", " + (picture.icon ? "true" : "false") + ", " + literal(picture.path) + " },\n";
    }
    source += "    { nullptr, nullptr, false, nullptr },\n};\n\n} // namespace brisola::app\n";

    save(args.at(2), stripped);
    save(args.at(3), source);
    return 0;
}
