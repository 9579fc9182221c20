/*
 * Holds the point test, the move to a corner and the two scalings from design space to the screen.
 * The scalings read the current screen size or scale factors at each call, so a rectangle computed
 * earlier does not follow a later change.
 */
#include "gamecore/Interface/Controls/DialogGeometry.h"

#include "gamecore/Interface/Items/InterfaceItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/InterfaceScale.h"

#include <cmath>

namespace {

// Style bit of a rectangle that spans the screen when it spans the design space.
constexpr uint32_t STYLE_SPAN_SCREEN = 0x2;

} // namespace

int PtInRectXY(int x, int y, const SInterfaceRect& rect)
{
    return rect.Contains(x, y) ? 1 : 0;
}

int MoveItemTo(int x, int y, CInterfaceItem& item)
{
    const SInterfaceRect& rect = item.GetRect();
    // Move takes a shift, not a position: an item at (10, 20) sent to (15, 18) is moved by (5,
    // -2).
    return item.Move(x - rect.left, y - rect.top);
}

int RoundScaled(double fValue)
{
    // Truncation goes towards zero, so the fraction keeps the sign of the value and both halves
    // round outwards: 2.5 gives 3, -2.5 gives -3, -2.4 gives -2.
    const double fWhole = std::trunc(fValue);
    const double fFraction = fValue - fWhole;
    if (fFraction >= 0.5)
        return int(fWhole) + 1;
    if (fFraction <= -0.5)
        return int(fWhole) - 1;
    return int(fWhole);
}

SInterfaceRect ScaleDesignRect(const SInterfaceRect& rect, uint32_t nStyle)
{
    const SInterfaceRootState& root = InterfaceRoot();
    SInterfaceRect out;
    out.left = RoundScaled(double(rect.left) * root.nScreenWidth / DESIGN_WIDTH);
    out.top = RoundScaled(double(rect.top) * root.nScreenHeight / DESIGN_HEIGHT);
    // The size uses the interface scale factors while the corner uses the screen size, so right
    // and bottom must be built from the scaled corner and not scaled themselves.
    out.right = out.left + ScaleToScreenX(rect.Width());
    out.bottom = out.top + ScaleToScreenY(rect.Height());
    if (nStyle & STYLE_SPAN_SCREEN) {
        // Each axis is tested alone and only an exact span counts: 0 to 1024 is stretched to the
        // screen edges, 0 to 1023 keeps the scaled size.
        if (rect.left == 0 && rect.right == DESIGN_WIDTH) {
            out.left = 0;
            out.right = root.nScreenWidth;
        }
        if (rect.top == 0 && rect.bottom == DESIGN_HEIGHT) {
            out.top = 0;
            out.bottom = root.nScreenHeight;
        }
    }
    return out;
}

SInterfaceRect ScaleItemRect(const SInterfaceRect& rect)
{
    return {ScaleToScreenX(rect.left), ScaleToScreenY(rect.top), ScaleToScreenX(rect.right),
            ScaleToScreenY(rect.bottom)};
}
