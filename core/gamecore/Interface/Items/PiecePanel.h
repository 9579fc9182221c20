#pragma once
// Nine-piece panels out of panel quads: per axis the centre wraps by texture addressing, repeats as
// tiles, stretches or is clipped; edges and corners that continue the centre's texture are drawn by the
// centre's quads; texture windows are placed inside their pieces. Also the piece helpers other code
// uses for single quads, template-filled rectangles and texture coordinates. Main thread only.
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/Interface/Items/PanelQuad.h"

#include <cstdint>

class CItemTemplate;
class c_D3DTEXTURE;

// Piece flags.
constexpr uint32_t PIECE_PLACE_X = 0x03;   // 0 left, 1 centred, 2 random, 3 right
constexpr uint32_t PIECE_STRETCH_X = 0x04;
constexpr uint32_t PIECE_PLACE_Y = 0x30;   // 0x00 top, 0x10 centred, 0x20 random, 0x30 bottom
constexpr uint32_t PIECE_STRETCH_Y = 0x40;
constexpr uint32_t PIECE_SCALED = 0x80;

// Panel plan bits.
constexpr uint32_t PLAN_WRAP_X = 0x01, PLAN_TILE_X = 0x02, PLAN_STRETCH_X = 0x04, PLAN_CLIP_X = 0x08;
constexpr uint32_t PLAN_WRAP_Y = 0x10, PLAN_TILE_Y = 0x20, PLAN_STRETCH_Y = 0x40, PLAN_CLIP_Y = 0x80;
constexpr uint32_t PLAN_MERGED_LEFT = 0x100, PLAN_MERGED_RIGHT = 0x200;
constexpr uint32_t PLAN_MERGED_TOP = 0x400, PLAN_MERGED_BOTTOM = 0x800;
constexpr uint32_t PLAN_CORNER_TL = 0x1000, PLAN_CORNER_BL = 0x2000;
constexpr uint32_t PLAN_CORNER_TR = 0x4000, PLAN_CORNER_BR = 0x8000;

// Appends the nine-piece panel of a look state over the rectangle, every quad in nColour; returns the
// panel plan. A picture of the item's own (pOwnPicture) replaces the template's picture (the centre's
// texture) in every piece that shows it.
uint32_t BuildPanelQuads(const CItemTemplate& tmpl, uint16_t nState, const SInterfaceRect& rect, uint32_t nColour,
                         CPanelQuadArray& arrQuads, c_D3DTEXTURE* pOwnPicture = nullptr);
// One quad of a piece; 0 when the quad pool gave nothing.
int AddPieceQuad(CPanelQuadArray& arrQuads, const SInterfaceRect& dest, const SInterfaceRect& texRect,
                 c_D3DTEXTURE* pTexture, uint32_t nPieceFlags, uint32_t nColour);
// The destination filled with tiles along one axis.
int TilePieceX(const SInterfaceRect& dest, CPanelQuadArray& arrQuads, const SInterfaceRect& texRect,
               c_D3DTEXTURE* pTexture, uint32_t nPieceFlags, uint32_t nColour);
int TilePieceY(const SInterfaceRect& dest, CPanelQuadArray& arrQuads, const SInterfaceRect& texRect,
               c_D3DTEXTURE* pTexture, uint32_t nPieceFlags, uint32_t nColour);
// A rectangle filled with the centre piece of a template's state 0.
int BuildTemplatePanel(const CItemTemplate& tmpl, const SInterfaceRect& rect, CPanelQuadArray& arrQuads);
// Texture coordinates of a texel rectangle; *pbOutside tells whether it reaches outside the texture.
SQuadUV RectToTexCoords(int nIndex, const SInterfaceRect& rect, const c_D3DTEXTURE* pTexture, int nTilesX,
                        int nTilesY, bool* pbOutside);
struct SInterfaceRectF {
    float left = 0, top = 0, right = 0, bottom = 0;
};
SQuadUV RectToTexCoords(const SInterfaceRectF& rect, const c_D3DTEXTURE* pTexture, float fTilesX, float fTilesY,
                        bool* pbOutside);
