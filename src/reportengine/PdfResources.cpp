/*
 * Collects what the pages of a document share (fonts, images, transparencies) and writes it as one
 * resource dictionary. Styles are added first; page writers then fetch them with catchUp and
 * register images while they build streams, naming each resource by its index. write comes last
 * and gives those same names to the objects it embeds.
 */
#include "reportengine/PdfResources.h"

#include "reportengine/PdfFileWriter.h"
#include "reportengine/PdfImage.h"
#include "reportengine/PdfSyntax.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportFonts.h"
#include "reportengine/Units.h"

#include <QDir>
#include <QRawFont>

namespace r10::reportengine::pdf {

void DocumentResources::addStyles(const PageModel& model) {
    const std::lock_guard lock(stylesLock_);
    // Starting at the styles already held lets this run again when the model has gained some, and
    // keeps a style's index here equal to its index in the model.
    for (int s = int(styles_.size()); s < model.styleCount(); ++s) {
        const TextStyle& style = model.style(std::uint16_t(s));
        const QRawFont raw = QRawFont::fromFont(style.font);
        if (!raw.isValid())
            throw ReportError(
                QStringLiteral("No font to print \"%1\" with: neither the system nor the "
                               "module's font folder (%2) has it")
                    .arg(style.font.family(), QDir::toNativeSeparators(shippedFontFolder())));
        const QString key = FontFace::keyOf(raw);
        auto it = faceIndex_.constFind(key);
        // Styles of one face share its entry: two sizes of a face give two styles but one embedded
        // font.
        if (it == faceIndex_.constEnd()) {
            faces_.push_back(std::make_unique<FontFace>(raw));
            it = faceIndex_.insert(key, int(faces_.size()) - 1);
        }
        // Fonts are sized in pixels of the reference resolution (see toQFont).
        const double sizePixels = style.font.pixelSize() > 0
                                      ? style.font.pixelSize()
                                      : style.font.pointSizeF() * kReferenceDpi / kPointsPerInch;
        styles_.push_back({*it, faces_[std::size_t(*it)].get(), sizePixels, style.colour,
                           style.ascentMm, std::make_unique<FontMetricsMm>(style.font)});
    }
}

// Appends only the styles the caller lacks. The caller goes on reading through these pointers
// after the lock is released, so the elements of styles_ must stay where they are when it grows.
void DocumentResources::catchUp(std::vector<const StyleFont*>& styles) const {
    const std::lock_guard lock(stylesLock_);
    for (std::size_t s = styles.size(); s < styles_.size(); ++s)
        styles.push_back(&styles_[s]);
}

const FontFace& DocumentResources::face(int index) const {
    const std::lock_guard lock(stylesLock_);
    // The reference outlives the lock: growing faces_ moves the owning pointers, not the faces.
    return *faces_[std::size_t(index)];
}

int DocumentResources::faceCount() const {
    const std::lock_guard lock(stylesLock_);
    return static_cast<int>(faces_.size());
}

double DocumentResources::advanceMm(const StyleFont& style, QStringView character) const {
    // Only single units below 256 skip the lock; a surrogate pair has size 2 and takes it. That
    // lock is shared by all styles.
    if (character.size() == 1 && character[0].unicode() < 256)
        return style.metrics->width(character); // read from its Latin-1 table
    const std::lock_guard lock(metricsLock_);
    return style.metrics->width(character);
}

DocumentResources::ImagePart DocumentResources::image(const QImage& image, const QRectF& source) {
    // Rounds outwards to whole pixels, then clips to the image: a source from x 0.5 to 10.5 takes
    // pixels 0 to 10, 11 in all. The caller gets this rectangle back to place the picture by it.
    const QRect pixels = source.toAlignedRect() & image.rect();
    if (pixels.isEmpty())
        return {};
    // Copies of a QImage that share their data share the cache key, so a logo repeated on many
    // pages is embedded once, and so are sources that round to the same pixels.
    const auto key =
        std::make_pair(image.cacheKey(),
                       std::array<int, 4>{pixels.x(), pixels.y(), pixels.width(), pixels.height()});
    const std::lock_guard lock(imageLock_);
    auto it = imageIndex_.find(key);
    if (it == imageIndex_.end()) {
        it = imageIndex_.emplace(key, int(images_.size())).first;
        images_.push_back(pixels == image.rect() ? image : image.copy(pixels));
    }
    return {it->second, pixels};
}

// Needs one usage entry per face, and page building must be over, since images_ is read here
// without its lock.
void DocumentResources::write(FileWriter& file, int number,
                              const std::vector<GlyphUsage>& usage) const {
    QByteArray dict("<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<");
    for (int f = 0; f < faceCount(); ++f) {
        const GlyphUsage& used = usage[std::size_t(f)];
        bool any = false;
        for (int gid = 0; gid < used.glyphCount() && !any; ++gid)
            any = used.characterOf(std::uint16_t(gid)) != GlyphUsage::kUnused;
        // A face that no page shows is neither embedded nor named.
        if (!any)
            continue;
        dict.append("/F");
        appendInteger(dict, f);
        dict.append(' ');
        appendInteger(dict, face(f).write(file, used));
        dict.append(" 0 R");
    }
    dict.append(">>/XObject<<");
    for (std::size_t i = 0; i < images_.size(); ++i) {
        dict.append("/Im");
        appendInteger(dict, std::int64_t(i));
        dict.append(' ');
        appendInteger(dict, writeImage(file, images_[i]));
        dict.append(" 0 R");
    }
    dict.append(">>/ExtGState<<");
    for (std::size_t k = 0; k < alphas_.size(); ++k) {
        if (!alphas_[k].load(std::memory_order_relaxed))
            continue;
        // Indexes below 256 are fill alphas, those from 256 on stroke alphas: 384 is stroke alpha
        // 128, written as /Sa128 with /CA 0.502. The names must match those
        // PageContentWriter::useColour emits.
        const bool stroke = k >= 256;
        const int alpha = int(k % 256);
        const int state = file.reserve();
        QByteArray body(stroke ? "<</CA " : "<</ca ");
        appendNumber(body, alpha / 255.0, 4);
        body.append(">>");
        file.writeObject(state, body);
        dict.append(stroke ? "/Sa" : "/Fa");
        appendInteger(dict, alpha);
        dict.append(' ');
        appendInteger(dict, state);
        dict.append(" 0 R");
    }
    dict.append(">>>>");
    // Written last, as the dictionary needs the object numbers of everything embedded above.
    file.writeObject(number, dict);
}

} // namespace r10::reportengine::pdf
