/*
 * Loads the program's pictures. LoadImageStrip reads a strip once, runs it through
 * MagentaToTransparent, then cuts it into square pixmaps. ProgramIcon gathers the icon's resource
 * sizes into one QIcon.
 */
#include "controls/ImageStrip.h"

#include <QColor>

namespace kivo {

QImage MagentaToTransparent(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb magenta = qRgb(255, 0, 255);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Only the colour bits are compared, so a magenta pixel matches whatever its alpha.
            if ((line[x] & 0x00FFFFFFu) == (magenta & 0x00FFFFFFu))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return result;
}

std::vector<QPixmap> LoadImageStrip(const QString& path, int count)
{
    const QImage strip(path);
    const int side = strip.height();
    // The side is the strip's height. For example, a 16-pixel-high strip of 8 images needs a width
    // of at least 128.
    if (strip.isNull() || count <= 0 || strip.width() < side * count)
        return {};
    const QImage transparent = MagentaToTransparent(strip);
    std::vector<QPixmap> images;
    images.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        images.push_back(QPixmap::fromImage(transparent.copy(i * side, 0, side, side)));
    return images;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const char* path :
        {":/images/kivo-16.png", ":/images/kivo-32.png", ":/images/kivo-64.png", ":/images/kivo-256.png"})
        icon.addFile(QString::fromLatin1(path));
    return icon;
}

} // namespace kivo
