/*
 * Tests the image-strip helpers. Each shipped strip must cut into its stated number of 16 x 16
 * pixmaps whose magenta background has become transparent. A missing file, or a request for more
 * images than a strip holds, gives an empty result. Only the exact colour (255, 0, 255) turns
 * transparent. The single pictures and the program icon must load in the listed sizes.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "controls/ImageStrip.h"

namespace kivo {
namespace {

TEST(ImageStrip, StripsCutIntoTransparentSixteenPixelImages)
{
    struct Row {
        const char* path;
        int count;
    };
    for (const Row& row : {Row {kToolbarStrip, kToolbarImageCount}, Row {kTreeStrip, kTreeImageCount}}) {
        SCOPED_TRACE(row.path);
        const auto images = LoadImageStrip(QString::fromLatin1(row.path), row.count);
        ASSERT_EQ(images.size(), static_cast<std::size_t>(row.count));
        for (const QPixmap& pixmap : images) {
            ASSERT_EQ(pixmap.size(), QSize(16, 16));
            const QImage image = pixmap.toImage();
            int transparent = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const QColor colour = image.pixelColor(x, y);
                    // Alpha 0 counts as background; any visible pixel must no longer be pure
                    // magenta, or the conversion missed it.
                    if (colour.alpha() == 0)
                        ++transparent;
                    else
                        EXPECT_NE(colour.rgb(), qRgb(255, 0, 255)) << x << "," << y; // no magenta left
                }
            }
            // Every image has a picture and a transparent background.
            EXPECT_GT(transparent, 0);
            // At most 199 of the 256 pixels may be background, so an image that is almost empty
            // fails.
            EXPECT_LT(transparent, 200);
        }
    }
}

TEST(ImageStrip, RefusesMissingFilesAndShortStrips)
{
    EXPECT_TRUE(LoadImageStrip(QStringLiteral(":/images/missing.png"), 1).empty());
    // One image more than the tree strip holds refuses the whole strip, not just the missing last
    // image.
    EXPECT_TRUE(LoadImageStrip(QString::fromLatin1(kTreeStrip), kTreeImageCount + 1).empty());
}

TEST(ImageStrip, OnlyExactMagentaBecomesTransparent)
{
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 255));
    // Green off by one stays opaque and unchanged: the match is exact, with no tolerance.
    image.setPixel(1, 0, qRgb(255, 1, 255));
    image.setPixel(2, 0, qRgb(10, 20, 30));
    const QImage result = MagentaToTransparent(image);
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 0);
    EXPECT_EQ(result.pixel(1, 0), qRgb(255, 1, 255));
    EXPECT_EQ(result.pixel(2, 0), qRgb(10, 20, 30));
}

TEST(ImageStrip, PicturesAndIconTravelWithTheProgram)
{
    for (const char* path : {kTrashImage, kBackImage})
        EXPECT_EQ(QImage(QString::fromLatin1(path)).size(), QSize(16, 16)) << path;
    const QList<QSize> sizes = ProgramIcon().availableSizes();
    for (int side : {16, 32, 64, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

} // namespace
} // namespace kivo
