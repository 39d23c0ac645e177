/*
 * Checks where a picture lands in its box: fitImage turns a box, a picture size and the fit flags
 * into a target rectangle, and placeImage does it for a real QImage and also gives the part of the
 * picture to draw. A table of cases runs the first against one fixed box; two direct tests cover
 * the second.
 */
#include "reportengine/Graphics.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;

namespace {

struct FitCase {
    const char* name;
    QSizeF picture;
    ImageFit fit;
    QRectF expected;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class ImageFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(ImageFitCases, PlacesThePictureInItsBox) {
    const FitCase& c = GetParam();
    const QRectF box(10, 20, 40, 40);
    const QRectF got = fitImage(box, c.picture, c.fit);
    EXPECT_NEAR(got.x(), c.expected.x(), 1e-9);
    EXPECT_NEAR(got.y(), c.expected.y(), 1e-9);
    EXPECT_NEAR(got.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(got.height(), c.expected.height(), 1e-9);
}

// The expected values belong to the 40 by 40 box at (10, 20). In the tall case the scale is
// min(40/10, 40/80) = 0.5, giving 5 by 40, and centring adds (40 - 5) / 2 = 17.5 to x.
const FitCase kFitCases[] = {
    {"Natural", {20, 10}, {false, false, false}, {10, 20, 20, 10}},
    {"NaturalCentred", {20, 10}, {false, false, true}, {20, 35, 20, 10}},
    {"Stretched", {20, 10}, {true, false, false}, {10, 20, 40, 40}},
    {"StretchedKeepingAspect", {20, 10}, {true, true, false}, {10, 20, 40, 20}},
    {"StretchedKeepingAspectCentred", {20, 10}, {true, true, true}, {10, 30, 40, 20}},
    {"TallKeepingAspectCentred", {10, 80}, {true, true, true}, {27.5, 20, 5, 40}},
};

INSTANTIATE_TEST_SUITE_P(Images, ImageFitCases, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImagePlacement, CutsAnUnstretchedPictureToItsBox) {
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.setDotsPerMeterX(10000); // 10 pixels per mm: 20 x 10 mm
    picture.setDotsPerMeterY(10000);
    // At 10 pixels per mm a 5 mm box shows 50 by 50 pixels, taken from the top left corner.
    const ImagePlacement p = placeImage(QRectF(0, 0, 5, 5), picture, {});
    EXPECT_EQ(p.target, QRectF(0, 0, 5, 5));
    EXPECT_EQ(p.source, QRectF(0, 0, 50, 50));
}

TEST(ImagePlacement, NullPicturePrintsNothing) {
    EXPECT_TRUE(placeImage(QRectF(0, 0, 5, 5), QImage(), {true, true, true}).target.isEmpty());
}

} // namespace
