#pragma once

#include <optional>

namespace kivo {

// Anchor layout arithmetic of the resizable dialog, free of any window
// system so it can be checked by itself.
//
// Anchor codes name nine points of the dialog's client area, row by row:
//   1 top left     2 top centre     3 top right
//   4 middle left  5 centre         6 middle right
//   7 bottom left  8 bottom centre  9 bottom right
// 0 as the second anchor keeps the control's size.

/// A rectangle in pixels; right and bottom lie one past the last pixel, as
/// window rectangles do.
struct LayoutRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const LayoutRect&) const = default;
};

/// A control's two anchors with the distances of its corners from them.
/// Offsets grow inwards: against the left or top edge or a centre they are
/// the control coordinate minus the reference, against the right or bottom
/// edge the reference minus the control coordinate.
struct AnchorOffsets {
    int firstAnchor = 1;
    int x = 0;
    int y = 0;
    int secondAnchor = 0;
    int x2 = 0;
    int y2 = 0;
};

/// Offsets of `control` against `client` (both in the same coordinates).
/// No value when the first anchor lies outside 1 to 9. A second anchor
/// outside 1 to 9 keeps the control's size, as 0 does.
std::optional<AnchorOffsets> ComputeAnchorOffsets(
    const LayoutRect& client, const LayoutRect& control, int firstAnchor, int secondAnchor);

/// Where a control goes in a client area of `width` by `height` (origin 0,0),
/// given its current rectangle `old` in client coordinates.
LayoutRect PlaceAnchored(const AnchorOffsets& anchors, int width, int height, const LayoutRect& old);

} // namespace kivo
