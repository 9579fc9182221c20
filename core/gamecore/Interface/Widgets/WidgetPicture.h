#pragma once
// Drawing a texture's texel rectangle into a screen rectangle as one interface quad, with the device's
// pixel and texel alignment: the pictures of the mesh buttons and the inventory item buttons.
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>

class c_D3DTEXTURE;

// A texel rectangle reaching outside the texture is drawn with wrapped addressing. Nothing without a
// texture.
void DrawWidgetPicture(c_D3DTEXTURE* pTexture, const SInterfaceRect& screen, const SInterfaceRect& texels,
                       uint32_t nColour);
