/*
 * Turns a template's nine pieces and a target rectangle into quads appended to the caller's array.
 * BuildPanelQuads runs a short-lived CPanelBuilder whose steps talk to each other through the bits
 * of m_nPlan: fills are chosen first, then merges, and later steps skip what an earlier one has
 * claimed. Tiled or single, each quad is made by AddPieceQuad, which picks the texel window,
 * converts it with the integer RectToTexCoords and sets the quad up. BuildTemplatePanel takes a
 * shorter way to the same helpers for the centre piece alone. Only the placement generator keeps
 * state between calls.
 */
#include "gamecore/Interface/Items/PiecePanel.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"

#include <algorithm>

namespace {

constexpr uint32_t FILL_X = PLAN_WRAP_X | PLAN_TILE_X | PLAN_STRETCH_X | PLAN_CLIP_X;
constexpr uint32_t FILL_Y = PLAN_WRAP_Y | PLAN_TILE_Y | PLAN_STRETCH_Y | PLAN_CLIP_Y;
// Serves both as bit mask and as divisor, so it must stay a power of two minus one.
constexpr int RANDOM_MAX = 0x7FFF;

// Random placement is presentation: its own generator, never the game's shared one.
int NextPlacementRandom()
{
    // The fixed seed gives the same sequence in each run (the first value is 41), so a random
    // placement depends only on how many were drawn before it. The unsigned state wraps on
    // overflow by design of the language.
    static uint32_t s_nState = 1;
    s_nState = s_nState * 214013u + 2531011u;
    return static_cast<int>((s_nState >> 16) & RANDOM_MAX);
}

int TextureWidth(const c_D3DTEXTURE* pTexture)
{
    // A missing texture counts as size 0, so the whole-texture tests need no null check of their
    // own.
    return pTexture ? pTexture->m_nWidth : 0;
}

int TextureHeight(const c_D3DTEXTURE* pTexture)
{
    return pTexture ? pTexture->m_nHeight : 0;
}

// The device's texel offsets as a table read at index - 1 and index + 1: index 1 gives the leading and
// trailing offsets of linear filtering, index 2 those of point filtering. Units: 1/32 texel.
float TexelOffset(int nEntry)
{
    // Filled from the calibration globals on each call instead of being cached, so the offsets
    // follow the current values.
    const float arrTable[4] = {g_fQuadCalibration[2][1], g_fQuadCalibration[2][0], g_fQuadCalibration[3][1],
                               g_fQuadCalibration[3][0]};
    return arrTable[nEntry < 0 ? 0 : nEntry > 3 ? 3 : nEntry];
}

// Offset of a window of nSize inside a piece of nPieceSize by a placement (0 start, 1 centred,
// 2 random, 3 end).
int PlacementOffset(int nPlacement, int nPieceSize, int nSize)
{
    // Keeps the modulo below from dividing by zero, and draws no random number for such a piece.
    if (nPieceSize <= 0)
        return 0;
    // The spare is what nSize lacks to the next multiple of the piece: piece 32 and size 20 leave
    // 12, size 70 leaves 26 (70 + 26 = 96 = 3 x 32). Starting at the full spare therefore makes
    // the window end exactly on a piece end. The second modulo turns an exact multiple into 0, and
    // adding nPieceSize keeps the result from going negative.
    const int nSpare = ((nPieceSize - nSize % nPieceSize) % nPieceSize + nPieceSize) % nPieceSize;
    switch (nPlacement) {
    case 1: return nSpare / 2;
    // The product is formed in 64 bits because a large spare times 32767 does not fit an int. The
    // generator can return RANDOM_MAX itself, so the full spare can be reached.
    case 2: return static_cast<int>(static_cast<int64_t>(nSpare) * NextPlacementRandom() / RANDOM_MAX);
    case 3: return nSpare;
    default: return 0;
    }
}

// How a centre of nPieceSize fills nSize on one axis (wrap, tile, stretch, clip or nothing).
uint32_t DecideFill(int nSize, int nPieceSize, bool bStretch, bool bWholeTexture, uint32_t nWrap, uint32_t nTile,
                    uint32_t nStretch, uint32_t nClip)
{
    // Returns at most one bit, and the order of the tests decides which: an exact fit or a piece
    // without size needs none, and stretching wins over the rest.
    if (nSize == nPieceSize || nPieceSize == 0)
        return 0;
    if (bStretch)
        return nStretch;
    // Texture addressing can repeat only a whole texture, so a piece that is part of a larger one
    // must be tiled with separate quads. For size 100 and piece 32 that is one wrapped quad
    // against three full tiles and a rest of 4.
    if (nSize > nPieceSize)
        return bWholeTexture ? nWrap : nTile;
    return nClip;
}

// The template's look state read through its accessors.
struct SPanelPieces {
    // Rects give the pieces' extents used for layout (W and H); areas give the texels they show
    // (A). The two are separate values, so merge tests compare areas while fills compare extents.
    SInterfaceRect arrRects[PANEL_PIECES];
    SInterfaceRect arrAreas[PANEL_PIECES];
    c_D3DTEXTURE* arrTextures[PANEL_PIECES];

    SPanelPieces(const CItemTemplate& tmpl, uint16_t nState, c_D3DTEXTURE* pOwnPicture)
    {
        c_D3DTEXTURE* pPicture = tmpl.GetStateTexture(nState, PIECE_CENTRE);
        for (int i = 0; i < PANEL_PIECES; ++i) {
            arrRects[i] = tmpl.GetStateRect(nState, i);
            arrAreas[i] = tmpl.GetStateArea(nState, i);
            arrTextures[i] = tmpl.GetStateTexture(nState, i);
            // The comparison is with the template's centre texture, read before the loop, so
            // replacing the centre's own entry does not disturb the later pieces. When that
            // texture is null, pieces without a texture receive the item's picture too.
            if (pOwnPicture && arrTextures[i] == pPicture)
                arrTextures[i] = pOwnPicture;
        }
    }
    int W(int i) const { return arrRects[i].Width(); }
    int H(int i) const { return arrRects[i].Height(); }
    const SInterfaceRect& A(int i) const { return arrAreas[i]; }
    bool SameTexture(int i, int j) const { return arrTextures[i] == arrTextures[j]; }
};

// Works for one panel only: the plan starts at 0 and bits are only ever added. The quad array is
// held by reference and appended to, so entries already in it stay.
class CPanelBuilder {
public:
    CPanelBuilder(const CItemTemplate& tmpl, uint16_t nState, const SInterfaceRect& rect, uint32_t nColour,
                  CPanelQuadArray& arrQuads, c_D3DTEXTURE* pOwnPicture)
        : m_p(tmpl, nState, pOwnPicture), m_nTemplateFlags(tmpl.m_nFlags), m_rect(rect), m_nColour(nColour), m_arrQuads(arrQuads)
    {
        // An edge of negative extent (a damaged set) would put the centre outside the panel, where its
        // tiles reach as far as the edge claims: the centre never starts before the panel's sides.
        m_inner = {std::max(rect.left, rect.left + m_p.W(PIECE_LEFT)), std::max(rect.top, rect.top + m_p.H(PIECE_TOP)),
                   std::min(rect.right, rect.right - m_p.W(PIECE_RIGHT)),
                   std::min(rect.bottom, rect.bottom - m_p.H(PIECE_BOTTOM))};
    }

    uint32_t Build()
    {
        // The order matters. Merging reads the fill bits, the centre reads the merge bits, the
        // columns claim corners before the rows ask for them, and the corners come last to draw
        // what nobody has claimed.
        DecideFills();
        MergeEdges();
        BuildCentre();
        BuildColumn(PIECE_LEFT, PIECE_TOP_LEFT, PIECE_BOTTOM_LEFT, PLAN_MERGED_LEFT, PLAN_CORNER_TL, PLAN_CORNER_BL,
                    {m_rect.left, m_inner.top, m_rect.left + m_p.W(PIECE_LEFT), m_inner.bottom});
        BuildColumn(PIECE_RIGHT, PIECE_TOP_RIGHT, PIECE_BOTTOM_RIGHT, PLAN_MERGED_RIGHT, PLAN_CORNER_TR,
                    PLAN_CORNER_BR, {m_rect.right - m_p.W(PIECE_RIGHT), m_inner.top, m_rect.right, m_inner.bottom});
        BuildRow(PIECE_TOP, PIECE_TOP_LEFT, PIECE_TOP_RIGHT, PLAN_MERGED_TOP, PLAN_CORNER_TL, PLAN_CORNER_TR,
                 {m_inner.left, m_rect.top, m_inner.right, m_rect.top + m_p.H(PIECE_TOP)});
        BuildRow(PIECE_BOTTOM, PIECE_BOTTOM_LEFT, PIECE_BOTTOM_RIGHT, PLAN_MERGED_BOTTOM, PLAN_CORNER_BL,
                 PLAN_CORNER_BR, {m_inner.left, m_rect.bottom - m_p.H(PIECE_BOTTOM), m_inner.right, m_rect.bottom});
        BuildCorners();
        return m_nPlan;
    }

private:
    // True when at least one of the given bits is set, not only when all are.
    bool Has(uint32_t nBits) const { return (m_nPlan & nBits) != 0; }
    uint32_t PlacementFlags() const
    {
        // Template bits 4-5 hold the horizontal placement and bits 6-7 the vertical one; the
        // latter moves down to bits 4-5 of the piece flags. Template flags 0x90 give 1 (centred)
        // and 2 (random), hence 0x21.
        return ((m_nTemplateFlags >> 4) & PIECE_PLACE_X) | (((m_nTemplateFlags >> 6) & 3) << 4);
    }
    uint32_t EdgeScaleFlag() const { return (m_nTemplateFlags & TEMPLATE_SCALE_EDGES) ? PIECE_SCALED : 0; }
    // Taken from the plan and not from the template: a centre that fits exactly carries no stretch
    // bit even if the template asks for stretching.
    uint32_t StretchXFlag() const { return Has(PLAN_STRETCH_X) ? PIECE_STRETCH_X : 0; }
    uint32_t StretchYFlag() const { return Has(PLAN_STRETCH_Y) ? PIECE_STRETCH_Y : 0; }

    void DecideFills()
    {
        int nPieceX = PIECE_CENTRE;
        // A centre without width cannot decide the fill, so the wider of the top and bottom edges
        // does, the bottom one on a tie. The vertical axis below does the same with the left and
        // right edges.
        if (m_p.W(PIECE_CENTRE) == 0)
            nPieceX = m_p.W(PIECE_TOP) > m_p.W(PIECE_BOTTOM) ? PIECE_TOP : PIECE_BOTTOM;
        const SInterfaceRect& areaX = m_p.A(nPieceX);
        m_nPlan |= DecideFill(m_inner.Width(), m_p.W(nPieceX), (m_nTemplateFlags & TEMPLATE_STRETCH_X) != 0,
                              areaX.left == 0 && areaX.right == TextureWidth(m_p.arrTextures[nPieceX]), PLAN_WRAP_X,
                              PLAN_TILE_X, PLAN_STRETCH_X, PLAN_CLIP_X);
        int nPieceY = PIECE_CENTRE;
        if (m_p.H(PIECE_CENTRE) == 0)
            nPieceY = m_p.H(PIECE_LEFT) > m_p.H(PIECE_RIGHT) ? PIECE_LEFT : PIECE_RIGHT;
        const SInterfaceRect& areaY = m_p.A(nPieceY);
        m_nPlan |= DecideFill(m_inner.Height(), m_p.H(nPieceY), (m_nTemplateFlags & TEMPLATE_STRETCH_Y) != 0,
                              areaY.top == 0 && areaY.bottom == TextureHeight(m_p.arrTextures[nPieceY]), PLAN_WRAP_Y,
                              PLAN_TILE_Y, PLAN_STRETCH_Y, PLAN_CLIP_Y);
    }

    // An edge can join the centre's quad when it has no extent, or when it shows the same texture
    // and its texels touch the centre's. With areas 0..8, 8..40 and 40..48, matching extents and a
    // panel 48 wide, a single quad shows texels 0..48. Tiling or stretching rules this out, since
    // the edge's texels would be repeated or distorted along with the centre's.
    void MergeEdges()
    {
        const SInterfaceRect& a0 = m_p.A(PIECE_CENTRE);
        const int w3 = m_p.W(PIECE_LEFT), w4 = m_p.W(PIECE_RIGHT), h1 = m_p.H(PIECE_TOP), h2 = m_p.H(PIECE_BOTTOM);
        if (w3 == 0 || (!Has(PLAN_TILE_X | PLAN_STRETCH_X) && m_p.SameTexture(PIECE_LEFT, PIECE_CENTRE) &&
                        m_p.A(PIECE_LEFT).right == a0.left))
            m_nPlan |= PLAN_MERGED_LEFT;
        // The right edge also refuses a clipped centre: the window is cut to the destination's
        // width, so with left placement the edge's texels would be the ones lost. In a panel 40
        // wide with the areas above, the left edge still merges (texels 0..32) and the right edge
        // keeps its own quad for 40..48.
        if (w4 == 0 || (!Has(PLAN_TILE_X | PLAN_STRETCH_X | PLAN_CLIP_X) && m_p.SameTexture(PIECE_RIGHT, PIECE_CENTRE) &&
                        m_p.A(PIECE_RIGHT).left == a0.right))
            m_nPlan |= PLAN_MERGED_RIGHT;
        // The centre's quad is a rectangle, so growing both sideways and upwards makes it cover
        // the corner as well. The corner must then continue the texture in both directions; a side
        // of no width has no corner to check.
        const bool bLeftCorner = Has(PLAN_MERGED_LEFT) && w3 != 0;
        const bool bRightCorner = Has(PLAN_MERGED_RIGHT) && w4 != 0;
        const bool bTop =
            h1 == 0 ||
            (!Has(PLAN_TILE_Y | PLAN_STRETCH_Y) && m_p.SameTexture(PIECE_TOP, PIECE_CENTRE) &&
             m_p.A(PIECE_TOP).bottom == a0.top &&
             (!bLeftCorner || (m_p.SameTexture(PIECE_TOP_LEFT, PIECE_CENTRE) && m_p.A(PIECE_TOP_LEFT).right == a0.left &&
                               m_p.A(PIECE_TOP_LEFT).bottom == a0.top)) &&
             (!bRightCorner || (m_p.SameTexture(PIECE_TOP_RIGHT, PIECE_CENTRE) &&
                                m_p.A(PIECE_TOP_RIGHT).left == a0.right && m_p.A(PIECE_TOP_RIGHT).bottom == a0.top)));
        const bool bBottom =
            h2 == 0 ||
            (!Has(PLAN_TILE_Y | PLAN_STRETCH_Y | PLAN_CLIP_Y) && m_p.SameTexture(PIECE_BOTTOM, PIECE_CENTRE) &&
             m_p.A(PIECE_BOTTOM).top == a0.bottom &&
             (!bLeftCorner || (m_p.SameTexture(PIECE_BOTTOM_LEFT, PIECE_CENTRE) &&
                               m_p.A(PIECE_BOTTOM_LEFT).right == a0.left && m_p.A(PIECE_BOTTOM_LEFT).top == a0.bottom)) &&
             (!bRightCorner || (m_p.SameTexture(PIECE_BOTTOM_RIGHT, PIECE_CENTRE) &&
                                m_p.A(PIECE_BOTTOM_RIGHT).left == a0.right &&
                                m_p.A(PIECE_BOTTOM_RIGHT).top == a0.bottom)));
        // A corner is claimed only if the side next to it is merged too, because only then does
        // the centre's quad reach it.
        if (bTop)
            m_nPlan |= PLAN_MERGED_TOP | (Has(PLAN_MERGED_LEFT) ? PLAN_CORNER_TL : 0) |
                       (Has(PLAN_MERGED_RIGHT) ? PLAN_CORNER_TR : 0);
        if (bBottom)
            m_nPlan |= PLAN_MERGED_BOTTOM | (Has(PLAN_MERGED_LEFT) ? PLAN_CORNER_BL : 0) |
                       (Has(PLAN_MERGED_RIGHT) ? PLAN_CORNER_BR : 0);
    }

    void BuildCentre()
    {
        const int w0 = m_p.W(PIECE_CENTRE), h0 = m_p.H(PIECE_CENTRE);
        if (w0 == 0 || h0 == 0)
            return;
        SInterfaceRect dest = m_inner;
        // Destination and texel window grow together for each merged edge, which keeps the texels
        // at their scale and in their place.
        SInterfaceRect tex = m_p.A(PIECE_CENTRE);
        // A merged edge of no width lends no texels: its (unset) rectangle is not read.
        if (Has(PLAN_MERGED_LEFT)) {
            dest.left = m_rect.left;
            if (m_p.W(PIECE_LEFT) != 0)
                tex.left = m_p.A(PIECE_LEFT).left;
        }
        if (Has(PLAN_MERGED_RIGHT)) {
            dest.right = m_rect.right;
            if (m_p.W(PIECE_RIGHT) != 0)
                tex.right = m_p.A(PIECE_RIGHT).right;
        }
        if (Has(PLAN_MERGED_TOP)) {
            dest.top = m_rect.top;
            if (m_p.H(PIECE_TOP) != 0)
                tex.top = m_p.A(PIECE_TOP).top;
        }
        if (Has(PLAN_MERGED_BOTTOM)) {
            dest.bottom = m_rect.bottom;
            if (m_p.H(PIECE_BOTTOM) != 0)
                tex.bottom = m_p.A(PIECE_BOTTOM).bottom;
        }
        const uint32_t nFlags = PlacementFlags() | StretchXFlag() | StretchYFlag() |
                                ((m_nTemplateFlags & TEMPLATE_SCALE_CENTRE) ? PIECE_SCALED : 0);
        c_D3DTEXTURE* pTexture = m_p.arrTextures[PIECE_CENTRE];
        // Only tiling needs several quads. A wrapped, stretched, clipped or exactly fitting centre
        // is one quad, and AddPieceQuad derives its window from the flags.
        if (Has(PLAN_TILE_X) && Has(PLAN_TILE_Y))
            BuildTiledRows(dest, tex, nFlags);
        else if (Has(PLAN_TILE_X))
            TilePieceX(dest, m_arrQuads, tex, pTexture, nFlags, m_nColour);
        else if (Has(PLAN_TILE_Y))
            TilePieceY(dest, m_arrQuads, tex, pTexture, nFlags, m_nColour);
        else
            AddPieceQuad(m_arrQuads, dest, tex, pTexture, nFlags, m_nColour);
    }

    // Rows of horizontal tiles stacked downwards.
    void BuildTiledRows(const SInterfaceRect& dest, const SInterfaceRect& tex, uint32_t nFlags)
    {
        // Reached only when both axes tile, which lets an edge merge only if it has no extent; the
        // texel window passed in is then the centre's own area.
        const SInterfaceRect& a0 = m_p.A(PIECE_CENTRE);
        const bool bScaled = (m_nTemplateFlags & TEMPLATE_SCALE_CENTRE) != 0;
        c_D3DTEXTURE* pTexture = m_p.arrTextures[PIECE_CENTRE];
        const int h0 = m_p.H(PIECE_CENTRE);
        if (h0 < 0) {
            // A centre whose bottom lies above its top has no rows to stack: one row covers the centre.
            ReportInterfaceSetFault("centre piece of height %d cannot be tiled; drawn as one row", h0);
            TilePieceX(dest, m_arrQuads, tex, pTexture, nFlags, m_nColour);
            return;
        }
        int nFirstHeight = a0.bottom - tex.top;
        if (bScaled)
            nFirstHeight = ScaleToScreenY(nFirstHeight);
        int y = dest.top;
        const int nFirstBottom = std::min(dest.bottom, y + nFirstHeight);
        TilePieceX({dest.left, y, dest.right, nFirstBottom}, m_arrQuads, {tex.left, tex.top, tex.right, a0.bottom},
                   pTexture, nFlags, m_nColour);
        y = nFirstBottom;
        const SInterfaceRect rowTex{tex.left, a0.top, tex.right, a0.bottom};
        // Full rows stop above the bottom edge's strip, and the minimum keeps a negative edge
        // height from extending them beyond the destination.
        const int nRowsEnd = std::min(dest.bottom, m_rect.bottom - m_p.H(PIECE_BOTTOM));
        // The loop advances because h0 is positive here: BuildCentre returns on 0 and the branch
        // above handles negative heights.
        while (y + h0 <= nRowsEnd) {
            TilePieceX({dest.left, y, dest.right, y + h0}, m_arrQuads, rowTex, pTexture, nFlags, m_nColour);
            y += h0;
        }
        if (y >= dest.bottom)
            return;
        // The last row is cut to the height left over. For a centre of texels 0..32 in 80 pixels
        // unscaled, two rows leave 16, which show texels 0..16. With the bottom merged they show
        // 16..32 instead, so that the panel ends on the piece's own lower border.
        int nTexHeight = dest.bottom - y;
        if (bScaled)
            nTexHeight = ScaleFromScreenY(nTexHeight);
        SInterfaceRect lastTex{tex.left, a0.top, tex.right, a0.top + nTexHeight};
        if (Has(PLAN_MERGED_BOTTOM))
            lastTex = {tex.left, tex.bottom - nTexHeight, tex.right, tex.bottom};
        TilePieceX({dest.left, y, dest.right, dest.bottom}, m_arrQuads, lastTex, pTexture, nFlags, m_nColour);
    }

    // The left or right column; it reaches over a corner that continues it.
    void BuildColumn(int nPiece, int nTopCorner, int nBottomCorner, uint32_t nMerged, uint32_t nTopMark,
                     uint32_t nBottomMark, SInterfaceRect dest)
    {
        // A merged column is already part of the centre's quad. For an unmerged one MergeEdges has
        // set no corner mark on its side, which is why both corners can be claimed below without
        // asking, unlike in BuildRow.
        if (Has(nMerged))
            return;
        SInterfaceRect tex = m_p.A(nPiece);
        const SInterfaceRect& a = m_p.A(nPiece);
        const int h1 = m_p.H(PIECE_TOP), h2 = m_p.H(PIECE_BOTTOM);
        // The corner joins if it lies directly above the column in the same texture with the same
        // left texel. Without a top edge there is no corner to draw, but the mark is still set so
        // that BuildCorners adds no empty quad.
        if (h1 == 0 || (!Has(PLAN_TILE_Y | PLAN_STRETCH_Y) && m_p.SameTexture(nTopCorner, nPiece) &&
                        m_p.A(nTopCorner).left == a.left && m_p.A(nTopCorner).bottom == a.top)) {
            m_nPlan |= nTopMark;
            dest.top = m_rect.top;
            if (h1 != 0)
                tex.top = m_p.A(nTopCorner).top;
        }
        // Clipping counts against the bottom corner only, for the same reason as in MergeEdges:
        // the cut may fall at the far end of the window.
        if (h2 == 0 || (!Has(PLAN_TILE_Y | PLAN_STRETCH_Y | PLAN_CLIP_Y) && m_p.SameTexture(nBottomCorner, nPiece) &&
                        m_p.A(nBottomCorner).left == a.left && m_p.A(nBottomCorner).top == a.bottom)) {
            m_nPlan |= nBottomMark;
            dest.bottom = m_rect.bottom;
            if (h2 != 0)
                tex.bottom = m_p.A(nBottomCorner).bottom;
        }
        const uint32_t nFlags = PlacementFlags() | EdgeScaleFlag();
        // Edges repeat along with the centre on their long axis. The plan holds a single fill per
        // axis, so the vertical stretch flag is 0 whenever this branch is taken.
        if (Has(PLAN_TILE_Y))
            TilePieceY(dest, m_arrQuads, tex, m_p.arrTextures[nPiece], nFlags | StretchXFlag() | StretchYFlag(),
                       m_nColour);
        else
            AddPieceQuad(m_arrQuads, dest, tex, m_p.arrTextures[nPiece], nFlags | StretchYFlag(), m_nColour);
    }

    // The top or bottom row; it reaches over a corner that continues it.
    void BuildRow(int nPiece, int nLeftCorner, int nRightCorner, uint32_t nMerged, uint32_t nLeftMark,
                  uint32_t nRightMark, SInterfaceRect dest)
    {
        if (Has(nMerged))
            return;
        SInterfaceRect tex = m_p.A(nPiece);
        const SInterfaceRect& a = m_p.A(nPiece);
        // The corner may already belong to the centre or to a column; the row then ends at the
        // inner rectangle and does not draw over it.
        if (!Has(nLeftMark)) {
            if (m_p.W(PIECE_LEFT) == 0) {
                dest.left = m_rect.left;
                m_nPlan |= nLeftMark;
            } else if (!Has(PLAN_TILE_X | PLAN_STRETCH_X) && m_p.SameTexture(nLeftCorner, nPiece) &&
                       m_p.A(nLeftCorner).top == a.top && m_p.A(nLeftCorner).right == a.left) {
                dest.left = m_rect.left;
                tex.left = m_p.A(nLeftCorner).left;
                m_nPlan |= nLeftMark;
            }
        }
        if (!Has(nRightMark)) {
            if (m_p.W(PIECE_RIGHT) == 0) {
                dest.right = m_rect.right;
                m_nPlan |= nRightMark;
            } else if (!Has(PLAN_TILE_X | PLAN_STRETCH_X | PLAN_CLIP_X) && m_p.SameTexture(nRightCorner, nPiece) &&
                       m_p.A(nRightCorner).top == a.top && m_p.A(nRightCorner).left == a.right) {
                dest.right = m_rect.right;
                tex.right = m_p.A(nRightCorner).right;
                m_nPlan |= nRightMark;
            }
        }
        const uint32_t nFlags = PlacementFlags() | EdgeScaleFlag();
        if (Has(PLAN_TILE_X))
            TilePieceX(dest, m_arrQuads, tex, m_p.arrTextures[nPiece], nFlags | StretchXFlag() | StretchYFlag(),
                       m_nColour);
        else
            AddPieceQuad(m_arrQuads, dest, tex, m_p.arrTextures[nPiece], nFlags | StretchXFlag(), m_nColour);
    }

    void BuildCorners()
    {
        // Corners take their size from the adjoining edges and not from their own rectangles, so
        // they always fill the gap between row and column.
        const int w3 = m_p.W(PIECE_LEFT), w4 = m_p.W(PIECE_RIGHT), h1 = m_p.H(PIECE_TOP), h2 = m_p.H(PIECE_BOTTOM);
        const struct {
            int nPiece;
            uint32_t nMark;
            SInterfaceRect dest;
        } arrCorners[] = {
            {PIECE_TOP_LEFT, PLAN_CORNER_TL, {m_rect.left, m_rect.top, m_rect.left + w3, m_rect.top + h1}},
            {PIECE_TOP_RIGHT, PLAN_CORNER_TR, {m_rect.right - w4, m_rect.top, m_rect.right, m_rect.top + h1}},
            {PIECE_BOTTOM_LEFT, PLAN_CORNER_BL, {m_rect.left, m_rect.bottom - h2, m_rect.left + w3, m_rect.bottom}},
            {PIECE_BOTTOM_RIGHT, PLAN_CORNER_BR, {m_rect.right - w4, m_rect.bottom - h2, m_rect.right, m_rect.bottom}},
        };
        // No placement flags are passed, so the window starts at the corner's first texel.
        for (const auto& corner : arrCorners)
            if (!Has(corner.nMark))
                AddPieceQuad(m_arrQuads, corner.dest, m_p.A(corner.nPiece), m_p.arrTextures[corner.nPiece],
                             EdgeScaleFlag(), m_nColour);
    }

    SPanelPieces m_p;
    uint32_t m_nTemplateFlags;
    SInterfaceRect m_rect;
    // The panel without its edges: the centre's place before merging and the extent that the fills
    // are chosen for.
    SInterfaceRect m_inner;
    uint32_t m_nColour;
    CPanelQuadArray& m_arrQuads;
    uint32_t m_nPlan = 0;
};

// Tiles of length nLength along one axis of dest; the remainder tile when the other axis has extent.
template <bool HORIZONTAL>
int TilePiece(const SInterfaceRect& dest, CPanelQuadArray& arrQuads, const SInterfaceRect& texRect,
              c_D3DTEXTURE* pTexture, uint32_t nPieceFlags, uint32_t nColour)
{
    const uint32_t nStretch = HORIZONTAL ? PIECE_STRETCH_X : PIECE_STRETCH_Y;
    int nLength = HORIZONTAL ? texRect.Width() : texRect.Height();
    // The step is in screen pixels, so a scaled piece has its texel length converted first; a
    // stretched axis keeps it unconverted.
    if ((nPieceFlags & PIECE_SCALED) && !(nPieceFlags & nStretch))
        nLength = HORIZONTAL ? ScaleToScreenX(nLength) : ScaleToScreenY(nLength);
    if (nLength <= 0) {
        // A piece of no extent (or one texel scaled below half a pixel) cannot be tiled: one quad
        // covers the destination instead of an endless loop.
        ReportInterfaceSetFault("a piece of %d texels cannot be tiled; drawn as one quad", nLength);
        return AddPieceQuad(arrQuads, dest, texRect, pTexture, nPieceFlags, nColour);
    }
    const int nStart = HORIZONTAL ? dest.left : dest.top;
    const int nEnd = HORIZONTAL ? dest.right : dest.bottom;
    const bool bAcross = HORIZONTAL ? dest.Height() != 0 : dest.Width() != 0;
    int nPos = nStart;
    // Only tiles that fit completely are laid here. A destination of 0..100 with length 32 gets
    // tiles at 0, 32 and 64 and leaves 96..100 for the rest.
    for (; nPos + nLength <= nEnd; nPos += nLength) {
        const SInterfaceRect tile = HORIZONTAL ? SInterfaceRect{nPos, dest.top, nPos + nLength, dest.bottom}
                                               : SInterfaceRect{dest.left, nPos, dest.right, nPos + nLength};
        AddPieceQuad(arrQuads, tile, texRect, pTexture, nPieceFlags, nColour);
    }
    // An empty or inverted destination also ends here with 1 and without a quad. In general the
    // result reflects only the rest tile; those of the full tiles are not collected.
    if (nPos >= nEnd || !bAcross)
        return 1;
    // The rest goes through the same placement as any quad: with a piece of 32 texels and a rest
    // of 4, placement 0 shows texels 0..4 and placement 3 shows 28..32.
    const SInterfaceRect rest = HORIZONTAL ? SInterfaceRect{nPos, dest.top, nEnd, dest.bottom}
                                           : SInterfaceRect{dest.left, nPos, dest.right, nEnd};
    return AddPieceQuad(arrQuads, rest, texRect, pTexture, nPieceFlags, nColour);
}

} // namespace

uint32_t BuildPanelQuads(const CItemTemplate& tmpl, uint16_t nState, const SInterfaceRect& rect, uint32_t nColour,
                         CPanelQuadArray& arrQuads, c_D3DTEXTURE* pOwnPicture)
{
    // The plan describes the layout only; it does not tell whether the pool could supply each
    // quad.
    return CPanelBuilder(tmpl, nState, rect, nColour, arrQuads, pOwnPicture).Build();
}

int AddPieceQuad(CPanelQuadArray& arrQuads, const SInterfaceRect& dest, const SInterfaceRect& texRect,
                 c_D3DTEXTURE* pTexture, uint32_t nPieceFlags, uint32_t nColour)
{
    int dw = dest.Width(), dh = dest.Height();
    SInterfaceRect window = texRect;
    // Without stretching the window gets the destination's size in texels and is placed within the
    // piece. A destination 20 wide on texels 100..132, centred, has 12 to spare, moves by 6 and
    // shows 106..126. With stretching the window remains the whole piece.
    if (!(nPieceFlags & PIECE_STRETCH_X)) {
        if (nPieceFlags & PIECE_SCALED)
            dw = ScaleFromScreenX(dw);
        window.left = texRect.left + PlacementOffset(int(nPieceFlags & PIECE_PLACE_X), texRect.Width(), dw);
        window.right = window.left + dw;
    }
    if (!(nPieceFlags & PIECE_STRETCH_Y)) {
        if (nPieceFlags & PIECE_SCALED)
            dh = ScaleFromScreenY(dh);
        window.top = texRect.top + PlacementOffset(int((nPieceFlags & PIECE_PLACE_Y) >> 4), texRect.Height(), dh);
        window.bottom = window.top + dh;
    }
    // Must be initialised here: without a usable texture RectToTexCoords returns before writing
    // it.
    bool bOutside = false;
    // Index 1 selects the offsets of linear filtering and must agree with the linear flag given to
    // Setup.
    const SQuadUV uv = RectToTexCoords(1, window, pTexture, dw, dh, &bOutside);
    CPanelQuad* pQuad = new CPanelQuad(dest);
    // The class's operator new is noexcept, so an exhausted pool shows up as null and not as an
    // exception. Nothing has been added to the array at this point.
    if (!pQuad)
        return 0;
    arrQuads.Add(pQuad);
    // A window reaching outside the texture needs wrap addressing, and this is how a wrapped fill
    // repeats; otherwise clamping applies. The three zeros mean no blinking.
    pQuad->Setup(bOutside, 1, pTexture, uv, nColour, 0, 0, 0);
    return 1;
}

int TilePieceX(const SInterfaceRect& dest, CPanelQuadArray& arrQuads, const SInterfaceRect& texRect,
               c_D3DTEXTURE* pTexture, uint32_t nPieceFlags, uint32_t nColour)
{
    return TilePiece<true>(dest, arrQuads, texRect, pTexture, nPieceFlags, nColour);
}

int TilePieceY(const SInterfaceRect& dest, CPanelQuadArray& arrQuads, const SInterfaceRect& texRect,
               c_D3DTEXTURE* pTexture, uint32_t nPieceFlags, uint32_t nColour)
{
    return TilePiece<false>(dest, arrQuads, texRect, pTexture, nPieceFlags, nColour);
}

int BuildTemplatePanel(const CItemTemplate& tmpl, const SInterfaceRect& rect, CPanelQuadArray& arrQuads)
{
    const SInterfaceRect size = tmpl.GetStateRect(0, PIECE_CENTRE);
    const SInterfaceRect area = tmpl.GetStateArea(0, PIECE_CENTRE);
    c_D3DTEXTURE* pTexture = tmpl.GetStateTexture(0, PIECE_CENTRE);
    const bool bWhole = size.left == 0 && size.right == TextureWidth(pTexture);
    uint32_t nFill = 0;
    // Wrapping and clipping need no piece flag: both lead to one quad whose window is as wide as
    // the destination.
    if (rect.Width() != size.Width())
        nFill = (tmpl.m_nFlags & TEMPLATE_STRETCH_X) ? PLAN_STRETCH_X
                : rect.Width() > size.Width()      ? (bWhole ? PLAN_WRAP_X : PLAN_TILE_X)
                                                   : PLAN_CLIP_X;
    uint32_t nFlags = ((tmpl.m_nFlags >> 4) & PIECE_PLACE_X) | (((tmpl.m_nFlags >> 6) & 3) << 4) |
                      ((tmpl.m_nFlags & TEMPLATE_SCALE_CENTRE) ? PIECE_SCALED : 0);
    if (nFill == PLAN_STRETCH_X)
        nFlags |= PIECE_STRETCH_X;
    // Any difference in height is stretched, whatever the template says, so vertical tiling does
    // not occur here and the vertical placement takes effect only at equal height, where the
    // destination's rows are taken as they are.
    if (rect.Height() != size.Height())
        nFlags |= PIECE_STRETCH_Y;
    const uint32_t nColour = tmpl.GetStateColor(0);
    if (nFill == PLAN_TILE_X)
        return TilePieceX(rect, arrQuads, area, pTexture, nFlags, nColour);
    return AddPieceQuad(arrQuads, rect, area, pTexture, nFlags, nColour);
}

SQuadUV RectToTexCoords(int nIndex, const SInterfaceRect& rect, const c_D3DTEXTURE* pTexture, int nTilesX,
                        int nTilesY, bool* pbOutside)
{
    nIndex = nIndex < 1 ? 1 : nIndex > 2 ? 2 : nIndex;
    // Returns an all-zero window and leaves *pbOutside untouched, so the caller has to set it
    // beforehand.
    if (!pTexture || pTexture->m_nWidth <= 0 || pTexture->m_nHeight <= 0)
        return {};
    const float fWidth = static_cast<float>(pTexture->m_nWidth);
    const float fHeight = static_cast<float>(pTexture->m_nHeight);
    if (pbOutside)
        *pbOutside = rect.left < 0 || rect.top < 0 || rect.right > pTexture->m_nWidth ||
                     rect.bottom > pTexture->m_nHeight;
    const float fBefore = 32.0f * TexelOffset(nIndex - 1);
    const float fAfter = 32.0f * TexelOffset(nIndex + 1);
    // Widens the far edge so that the first and last of n pixels land on the first and last texel:
    // 100 texels over 20 pixels give (100 - 20) / 19 = 4 in whole texels. When window and pixel
    // count agree the result is 0; fewer than two pixels would divide by zero.
    const int sx = nTilesX < 2 ? 0 : (rect.right - rect.left - nTilesX) / (nTilesX - 1);
    const int sy = nTilesY < 2 ? 0 : (rect.bottom - rect.top - nTilesY) / (nTilesY - 1);
    SQuadUV uv;
    uv.uLeft = (static_cast<float>(rect.left) + fBefore) / fWidth;
    uv.vTop = (static_cast<float>(rect.top) + fBefore) / fHeight;
    uv.uRight = (static_cast<float>(rect.right + sx) + fAfter) / fWidth;
    uv.vBottom = (static_cast<float>(rect.bottom + sy) + fAfter) / fHeight;
    return uv;
}

SQuadUV RectToTexCoords(const SInterfaceRectF& rect, const c_D3DTEXTURE* pTexture, float fTilesX, float fTilesY,
                        bool* pbOutside)
{
    if (!pTexture || pTexture->m_nWidth <= 0 || pTexture->m_nHeight <= 0)
        return {};
    const float fWidth = static_cast<float>(pTexture->m_nWidth);
    const float fHeight = static_cast<float>(pTexture->m_nHeight);
    if (pbOutside)
        *pbOutside = rect.left < 0 || rect.top < 0 || rect.right > fWidth || rect.bottom > fHeight;
    // Entries 0 and 2 are the pair that the integer version reads for index 1, that is linear
    // filtering.
    const float fBefore = 32.0f * TexelOffset(0);
    const float fAfter = 32.0f * TexelOffset(2);
    // Keeps the fraction that the integer version drops: 100 over 20 gives 4.21, so a pixel steps
    // 104.21 / 20 = 5.21 texels, which equals 99 / 19.
    const float sx = fTilesX < 2.0f ? 0.0f : (rect.right - rect.left - fTilesX) / (fTilesX - 1.0f);
    const float sy = fTilesY < 2.0f ? 0.0f : (rect.bottom - rect.top - fTilesY) / (fTilesY - 1.0f);
    // Filled by position, so the order must follow SQuadUV: both u values first, then both v
    // values.
    return {(rect.left + fBefore) / fWidth, (rect.right + sx + fAfter) / fWidth, (rect.top + fBefore) / fHeight,
            (rect.bottom + sy + fAfter) / fHeight};
}
