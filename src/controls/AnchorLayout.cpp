/*
 * Converts a control's rectangle into distances from one or two of nine anchor points of a
 * dialog's client area, and back. ComputeAnchorOffsets measures the control once: its top-left
 * corner against the first anchor and, if there is a second anchor, its bottom-right corner
 * against that one. PlaceAnchored later reapplies those distances to a new client width and
 * height. With one anchor the control only moves and keeps its size; with two it stretches.
 */
#include "controls/AnchorLayout.h"

namespace kivo {
namespace {

enum class Reference { Near, Centre, Far };

bool IsAnchor(int code)
{
    // Codes 0 and 10 and above are rejected here. Callers treat that as no layout for a first
    // anchor and as keep the size for a second.
    return code >= 1 && code <= 9;
}

// Column of the code: left edge, horizontal centre or right edge.
Reference Horizontal(int code)
{
    // For example, code 6 gives (6-1)%3 = 2, which is Far (right edge), and code 2 gives 1, which
    // is Centre.
    return static_cast<Reference>((code - 1) % 3);
}

// Row of the code: top edge, vertical centre or bottom edge.
Reference Vertical(int code)
{
    // For example, code 6 gives (6-1)/3 = 1, which is Centre, and code 8 gives 7/3 = 2, which is
    // Far (bottom edge).
    return static_cast<Reference>((code - 1) / 3);
}

// Distance of `coordinate` from the reference, growing inwards.
int OffsetFrom(Reference reference, int nearEdge, int farEdge, int coordinate)
{
    switch (reference) {
    case Reference::Near:
        return coordinate - nearEdge;
    case Reference::Centre:
        // For example, edges 10 and 110 put the centre at 60, so coordinate 70 gives an offset of
        // 10.
        return coordinate - (nearEdge + farEdge) / 2; // truncates towards zero
    case Reference::Far:
        return farEdge - coordinate;
    }
    return 0;
}

// The coordinate an offset gives in a client extent of `size` from 0.
int CoordinateFrom(Reference reference, int size, int offset)
{
    switch (reference) {
    case Reference::Near:
        return offset;
    case Reference::Centre:
        // Centre offsets may be negative. For example, width 200 with offset -30 gives 70.
        return size / 2 + offset;
    case Reference::Far:
        // For example, anchor 3 in a client 400 wide with the control's left at 350 stores x = 50.
        // After a resize to 500, the left edge goes to 500 - 50 = 450.
        return size - offset;
    }
    return 0;
}

} // namespace

std::optional<AnchorOffsets> ComputeAnchorOffsets(
    const LayoutRect& client, const LayoutRect& control, int firstAnchor, int secondAnchor)
{
    if (!IsAnchor(firstAnchor))
        return std::nullopt;

    AnchorOffsets anchors;
    anchors.firstAnchor = firstAnchor;
    anchors.x = OffsetFrom(Horizontal(firstAnchor), client.left, client.right, control.left);
    anchors.y = OffsetFrom(Vertical(firstAnchor), client.top, client.bottom, control.top);
    // Any second anchor outside 1 to 9 becomes 0, so PlaceAnchored has a single value to test for
    // the keep-size case.
    anchors.secondAnchor = IsAnchor(secondAnchor) ? secondAnchor : 0;
    if (anchors.secondAnchor != 0) {
        anchors.x2 = OffsetFrom(Horizontal(secondAnchor), client.left, client.right, control.right);
        anchors.y2 = OffsetFrom(Vertical(secondAnchor), client.top, client.bottom, control.bottom);
    }
    return anchors;
}

LayoutRect PlaceAnchored(const AnchorOffsets& anchors, int width, int height, const LayoutRect& old)
{
    LayoutRect placed;
    placed.left = CoordinateFrom(Horizontal(anchors.firstAnchor), width, anchors.x);
    placed.top = CoordinateFrom(Vertical(anchors.firstAnchor), height, anchors.y);
    if (anchors.secondAnchor == 0) {
        // Right and bottom shift by the same amount as left and top, so the size is kept. For
        // example, old 10,10,60,30 with a new left of 25 gives right 75.
        placed.right = old.right + (placed.left - old.left);
        placed.bottom = old.bottom + (placed.top - old.top);
    } else {
        // Each corner follows its own anchor, so the control stretches when the client area grows.
        // For example, anchors 1 and 9 make it grow with both width and height.
        placed.right = CoordinateFrom(Horizontal(anchors.secondAnchor), width, anchors.x2);
        placed.bottom = CoordinateFrom(Vertical(anchors.secondAnchor), height, anchors.y2);
    }
    return placed;
}

} // namespace kivo
