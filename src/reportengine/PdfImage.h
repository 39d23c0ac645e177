#pragma once

#include <QImage>

namespace r10::reportengine::pdf {

class FileWriter;

// Writes `image` as an image XObject: 8-bit RGB, Flate-compressed (lossless), with its alpha
// channel, if any pixel is not opaque, as a soft mask. Returns the object's number.
int writeImage(FileWriter& file, const QImage& image);

} // namespace r10::reportengine::pdf
