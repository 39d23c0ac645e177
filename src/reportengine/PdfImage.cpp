/*
 * Splits a picture into a colour plane and an alpha plane, because PDF colour samples carry no
 * alpha of their own, and deflates each into its own stream. Both dictionaries come from
 * imageDictionary with the same image, so mask and picture agree in size.
 */
#include "reportengine/PdfImage.h"

#include "reportengine/PdfFileWriter.h"
#include "reportengine/PdfSyntax.h"

namespace r10::reportengine::pdf {

namespace {

// The entries stand without enclosing brackets, so that writeImage can still append /SMask to
// them.
QByteArray imageDictionary(const QImage& image, const char* colourSpace) {
    QByteArray dict("/Type/XObject/Subtype/Image/Width ");
    appendInteger(dict, image.width());
    dict.append("/Height ");
    appendInteger(dict, image.height());
    dict.append("/ColorSpace/");
    dict.append(colourSpace);
    dict.append("/BitsPerComponent 8/Filter/FlateDecode");
    return dict;
}

} // namespace

int writeImage(FileWriter& file, const QImage& image) {
    // ARGB32 keeps colours unmultiplied by alpha, as a soft mask without /Matte needs;
    // premultiplied ones would be darkened twice.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const qsizetype pixels = qsizetype(argb.width()) * argb.height();
    QByteArray colours;
    colours.reserve(pixels * 3);
    QByteArray alpha;
    alpha.reserve(pixels);
    bool opaque = true;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            colours.append(char(qRed(line[x])));
            colours.append(char(qGreen(line[x])));
            colours.append(char(qBlue(line[x])));
            alpha.append(char(qAlpha(line[x])));
            opaque = opaque && qAlpha(line[x]) == 255;
        }
    }
    const int number = file.reserve();
    QByteArray dict = imageDictionary(argb, "DeviceRGB");
    // One pixel with alpha below 255 is enough to need the mask; an opaque image costs a single
    // object.
    if (!opaque) {
        const int mask = file.reserve();
        file.writeStream(mask, imageDictionary(argb, "DeviceGray"), Deflated(alpha).bytes());
        dict.append("/SMask ");
        appendInteger(dict, mask);
        dict.append(" 0 R");
    }
    file.writeStream(number, dict, Deflated(colours).bytes());
    return number;
}

} // namespace r10::reportengine::pdf
