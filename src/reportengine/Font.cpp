#include "reportengine/Font.h"

#include "reportengine/ReportFonts.h"
#include "reportengine/Units.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace r10::reportengine {

QString resolvedFamily(const QString& family) {
    registerShippedFontsIfMissing();
    static const struct {
        const char* windows;
        const char* liberation;
    } kMap[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& entry : kMap) {
        // The system's own font when it has one (Windows has Arial), else its metric twin.
        if (family.compare(QLatin1String(entry.windows), Qt::CaseInsensitive) == 0)
            return QFontDatabase::hasFamily(QLatin1String(entry.windows))
                       ? QString::fromLatin1(entry.windows)
                       : QString::fromLatin1(entry.liberation);
    }
    return family;
}

QFont toQFont(const Font& font) {
    QFont qfont(resolvedFamily(font.family));
    qfont.setPixelSize(
        std::max(1, static_cast<int>(std::lround(font.sizePt * kReferenceDpi / kPointsPerInch))));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    // Hinting would snap advances to whole device pixels, which differ between a 96 dpi preview
    // and a 1200 dpi PDF; kerning and shaping would make widths depend on neighbouring letters.
    // Without them the width measured once at the reference resolution holds on every device.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setKerning(false);
    qfont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return qfont;
}

} // namespace r10::reportengine
