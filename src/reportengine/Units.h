#pragma once

// Length units of the report engine. The definition and the page model are in millimetres;
// band heights may be given in inches, font sizes and pen widths are often thought of in points.

namespace r10::reportengine {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPointsPerInch = 72.0;

constexpr double mmFromInches(double inches) {
    return inches * kMmPerInch;
}
constexpr double inchesFromMm(double mm) {
    return mm / kMmPerInch;
}
constexpr double mmFromPoints(double points) {
    return points * kMmPerInch / kPointsPerInch;
}
constexpr double pointsFromMm(double mm) {
    return mm * kPointsPerInch / kMmPerInch;
}

// Device pixels per millimetre at a resolution in dots per inch.
constexpr double pixelsPerMm(double dpi) {
    return dpi / kMmPerInch;
}

// The resolution text is measured and drawn at. Fonts are sized in pixels of this resolution and
// pages are drawn through a transform that scales them to the device, so every device places the
// glyphs exactly where they were measured (low resolutions would otherwise round each advance).
inline constexpr double kReferenceDpi = 1200.0;

// Thickness of frames and lines when a component does not say otherwise: 0.75 pt.
inline constexpr double kDefaultPenWidthMm = mmFromPoints(0.75);

// Lengths closer than this are equal: positions are compared after sums of mm values.
inline constexpr double kLengthEpsilonMm = 1e-6;

} // namespace r10::reportengine
