#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

namespace kivo {

// The program's pictures, compiled into kivo_controls as Qt resources.
inline constexpr const char* kToolbarStrip = ":/images/toolbar.png"; // eight images
inline constexpr const char* kTreeStrip = ":/images/tree.png"; // six images
inline constexpr const char* kTrashImage = ":/images/trash.png"; // written into the base folder
inline constexpr const char* kBackImage = ":/images/back.png"; // written into the base folder
inline constexpr int kToolbarImageCount = 8;
inline constexpr int kTreeImageCount = 6;

/// `image` with every magenta pixel (red 255, green 0, blue 255) made fully
/// transparent: the image strips use magenta as their transparent colour.
QImage MagentaToTransparent(const QImage& image);

/// Cuts a strip of `count` square images, side by side, into pixmaps with
/// magenta made transparent. Empty when the file cannot be read or is
/// narrower than `count` squares of its height.
std::vector<QPixmap> LoadImageStrip(const QString& path, int count);

/// The program icon in all the sizes it is drawn in.
QIcon ProgramIcon();

} // namespace kivo
