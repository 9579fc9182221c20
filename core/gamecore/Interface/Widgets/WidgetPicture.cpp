#include "gamecore/Interface/Widgets/WidgetPicture.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Items/PiecePanel.h"

namespace {

constexpr int FILTER_LINEAR = 2;

} // namespace

void DrawWidgetPicture(c_D3DTEXTURE* pTexture, const SInterfaceRect& screen, const SInterfaceRect& texels,
                       uint32_t nColour)
{
    if (!pTexture)
        return;
    bool bOutside = false;
    const SQuadUV uv = RectToTexCoords(1, texels, pTexture, screen.Width(), screen.Height(), &bOutside);
    const float a = g_fQuadCalibration[0][FILTER_LINEAR - 1];
    const float b = g_fQuadCalibration[1][FILTER_LINEAR - 1];
    SUserInterfaceQuad quad;
    quad.pTexture = pTexture;
    quad.x0 = float(screen.left) + a;
    quad.y0 = float(screen.top) + a;
    quad.x1 = float(screen.right) + b;
    quad.y1 = float(screen.bottom) + b;
    quad.u0 = uv.uLeft;
    quad.u1 = uv.uRight;
    quad.v0 = uv.vTop;
    quad.v1 = uv.vBottom;
    quad.nColour = nColour;
    quad.nFilter = FILTER_LINEAR;
    quad.bWrap = bOutside ? 1 : 0;
    AddUserInterfaceQuad(quad);
}
