// Neighbour levels: links made from the header names, positions and distances carried across links,
// the level that holds a position beyond an edge, and the closed edge bands.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// Both bands are shared by all levels and can be changed through the getters below; the narrow one
// also governs CanMoveInEdgeBand.
SEdgeBand s_edgeBand;
// 960 world units are 3.75 terrain squares of 256.
SEdgeBand s_edgeBandWide = {960, 960, 960, 960};

// The link on the other side of a direct link.
constexpr int OPPOSITE_LINK[6] = {LEVEL_LINK_SAME_FRAME_2, LEVEL_LINK_SAME_FRAME_1, LEVEL_LINK_EAST,
                                  LEVEL_LINK_WEST,         LEVEL_LINK_SOUTH,        LEVEL_LINK_NORTH};

// A diagonal and the two routes to it: the first (horizontal neighbour, its vertical link), then the
// second (vertical neighbour, its horizontal link), which wins when both name a level.
struct SDiagonal {
    int nLink;
    int nHorizontal;
    int nVertical;
};
// To reach the north-west level, the first route takes the west neighbour's north link and the
// second the north neighbour's west link.
constexpr SDiagonal DIAGONALS[4] = {
    {LEVEL_LINK_NORTH_WEST, LEVEL_LINK_WEST, LEVEL_LINK_NORTH},
    {LEVEL_LINK_NORTH_EAST, LEVEL_LINK_EAST, LEVEL_LINK_NORTH},
    {LEVEL_LINK_SOUTH_WEST, LEVEL_LINK_WEST, LEVEL_LINK_SOUTH},
    {LEVEL_LINK_SOUTH_EAST, LEVEL_LINK_EAST, LEVEL_LINK_SOUTH},
};

// A diagonal counts for both of its directions: north-west is westward and northward, so its
// offset has both an x and a y part.
bool IsWestward(int nLink)
{
    return nLink == LEVEL_LINK_WEST || nLink == LEVEL_LINK_NORTH_WEST || nLink == LEVEL_LINK_SOUTH_WEST;
}
bool IsEastward(int nLink)
{
    return nLink == LEVEL_LINK_EAST || nLink == LEVEL_LINK_NORTH_EAST || nLink == LEVEL_LINK_SOUTH_EAST;
}
bool IsNorthward(int nLink)
{
    return nLink == LEVEL_LINK_NORTH || nLink == LEVEL_LINK_NORTH_WEST || nLink == LEVEL_LINK_NORTH_EAST;
}
bool IsSouthward(int nLink)
{
    return nLink == LEVEL_LINK_SOUTH || nLink == LEVEL_LINK_SOUTH_WEST || nLink == LEVEL_LINK_SOUTH_EAST;
}

// The translation in terrain squares from level S into its neighbour N across nLink.
void LinkOffset(int nLink, const CWorld& source, const CWorld& neighbour, int& nDx, int& nDy)
{
    // Frames start at the north-west corner. Going west into a level 64 squares wide adds 64, so
    // square -1 becomes 63; going east out of a level 128 wide subtracts 128. Same-frame links
    // shift nothing.
    nDx = IsWestward(nLink) ? neighbour.GetWidth() : (IsEastward(nLink) ? -source.GetWidth() : 0);
    nDy = IsNorthward(nLink) ? neighbour.GetHeight() : (IsSouthward(nLink) ? -source.GetHeight() : 0);
}

bool LiesInside(const CWorld& level, int x, int y)
{
    // Positions are in world units, 256 to a square: for a width of 64, x 16383 is inside and
    // 16384 is not.
    return x >= 0 && y >= 0 && (x >> 8) < level.GetWidth() && (y >> 8) < level.GetHeight();
}

// The eight outer links, in the order FindLevelAt tries them.
constexpr int OUTER_LINKS[8] = {LEVEL_LINK_WEST,       LEVEL_LINK_EAST,       LEVEL_LINK_NORTH,
                                LEVEL_LINK_SOUTH,      LEVEL_LINK_NORTH_WEST, LEVEL_LINK_NORTH_EAST,
                                LEVEL_LINK_SOUTH_WEST, LEVEL_LINK_SOUTH_EAST};

} // namespace

SEdgeBand& GetEdgeBand()
{
    return s_edgeBand;
}

SEdgeBand& GetWideEdgeBand()
{
    return s_edgeBandWide;
}

// A name without a backslash is compared with the last part of the level's path, one with a
// backslash with the whole path. Case does not matter, and a null on either side is no match.
bool CWorld::MatchesLevelName(const char* szName, const CWorld& level)
{
    const char* szPath = level.m_strFileName.GetText();
    if (!szName || !szPath)
        return false;
    if (!std::strchr(szName, '\\')) {
        if (const char* szLast = std::strrchr(szPath, '\\'))
            szPath = szLast + 1;
    }
    return strcasecmp(szName, szPath) == 0;
}

// Fills the six direct links from header names first, then derives the diagonals from them. A
// diagonal is read from a neighbour's own links, so it can be found only once that neighbour has
// been linked. Only this level's slots are written.
void CWorld::LoadNeighbourLevels(const CArray<CWorld*>& arrLevels)
{
    for (CWorld* pOther : arrLevels) {
        if (!pOther || pOther == this)
            continue;
        for (int nLink = 0; nLink < 6; ++nLink) {
            // A slot already filled is kept, so the first match in array order wins and a repeated
            // call does not replace direct links.
            if (m_apNeighbours[nLink])
                continue;
            const CSStringA& strMine = m_levelHeader.m_strNeighbourNames[nLink];
            const CSStringA& strTheirs = pOther->m_levelHeader.m_strNeighbourNames[OPPOSITE_LINK[nLink]];
            // It is enough that one side names the other: if only the other level names this one
            // as its west neighbour, it still becomes this level's east neighbour.
            if ((!strMine.IsEmpty() && MatchesLevelName(strMine, *pOther)) ||
                (!strTheirs.IsEmpty() && MatchesLevelName(strTheirs, *this)))
                m_apNeighbours[nLink] = pOther;
        }
    }
    for (CWorld* pOther : arrLevels) {
        if (!pOther || pOther == this)
            continue;
        for (const SDiagonal& diagonal : DIAGONALS) {
            const CWorld* pHorizontal = m_apNeighbours[diagonal.nHorizontal];
            const CWorld* pVertical = m_apNeighbours[diagonal.nVertical];
            // This route fills only an empty slot, while the next one overwrites, which gives the
            // vertical route its precedence.
            if (!m_apNeighbours[diagonal.nLink] && pHorizontal && pHorizontal->m_apNeighbours[diagonal.nVertical] == pOther)
                m_apNeighbours[diagonal.nLink] = pOther;
            if (pVertical && pVertical->m_apNeighbours[diagonal.nHorizontal] == pOther)
                m_apNeighbours[diagonal.nLink] = pOther;
        }
    }
}

// Links are plain pointers and one level may fill several slots, so all are checked. Only this
// level's links are cleared; links held by other levels need their own call.
void CWorld::UnlinkNeighbour(const CWorld* pLevel)
{
    for (CWorld*& pLink : m_apNeighbours) {
        if (pLink == pLevel)
            pLink = nullptr;
    }
}

// Reads the links of pOther, not of this level, and looks only at the eight outer ones; a
// same-frame link does not make a neighbour here.
bool CWorld::IsSelfOrNeighbourOf(const CWorld* pOther) const
{
    if (!pOther)
        return false;
    if (pOther == this)
        return true;
    for (int nLink : OUTER_LINKS) {
        if (pOther->m_apNeighbours[nLink] == this)
            return true;
    }
    return false;
}

// Height is kept and x and y move by whole squares. An empty slot or a link number out of range
// returns false with the position unchanged; a failed inside check returns false with the
// translated position in out.
bool CWorld::ToNeighbourFrame(int nLink, CSPoint3D& out, const CSPoint3D& position, bool bCheck) const
{
    out = position;
    const CWorld* pNeighbour = nLink >= 0 && nLink < LEVEL_LINK_COUNT ? m_apNeighbours[nLink] : nullptr;
    if (!pNeighbour)
        return false;
    int nDx = 0, nDy = 0;
    LinkOffset(nLink, *this, *pNeighbour, nDx, nDy);
    out.x = position.x + nDx * 256;
    out.y = position.y + nDy * 256;
    return !bCheck || LiesInside(*pNeighbour, out.x, out.y);
}

// Carries a position over one outer link at most. Levels further apart, or joined only by a
// same-frame link, give false and the unchanged position.
bool CWorld::ConvertPosition(CSPoint3D& out, const CSPoint3D& position, const CWorld* pTarget, const CWorld* pSource)
{
    out = position;
    if (!pSource || !pTarget)
        return false;
    if (pTarget == pSource)
        return true;
    for (int nLink : OUTER_LINKS) {
        if (pSource->m_apNeighbours[nLink] == pTarget) {
            pSource->ToNeighbourFrame(nLink, out, position, false);
            return true;
        }
    }
    return false;
}

// Finds the level under a position given in this level's frame, and returns the position in the
// found level's frame. On failure the level is this one.
bool CWorld::FindLevelAt(CSPoint3D& out, const CSPoint3D& position, CWorld*& pOutLevel, bool bSkipClosed)
{
    out = position;
    pOutLevel = this;
    if (LiesInside(*this, position.x, position.y))
        return true;
    const bool bWest = position.x < 0, bEast = position.x >= GetWidth() * 256;
    const bool bNorth = position.y < 0, bSouth = position.y >= GetHeight() * 256;
    for (int nLink : OUTER_LINKS) {
        CWorld* pNeighbour = m_apNeighbours[nLink];
        if (!pNeighbour || (bSkipClosed && pNeighbour->IsClosed()))
            continue;
        // A link is tried only if the position lies past every side it crosses. For a point beyond
        // both west and north, the west and north neighbours are tried first but fail the inside
        // check, leaving it to the north-west one.
        if ((IsWestward(nLink) && !bWest) || (IsEastward(nLink) && !bEast) || (IsNorthward(nLink) && !bNorth) ||
            (IsSouthward(nLink) && !bSouth))
            continue;
        CSPoint3D translated;
        if (ToNeighbourFrame(nLink, translated, position, true)) {
            out = translated;
            pOutLevel = pNeighbour;
            return true;
        }
    }
    // No level was found, so the point is pulled to the nearest one inside: with a width of 64, x
    // 20000 becomes 16383. The inner max keeps the upper bound from falling below 0 in an empty
    // level, which std::clamp does not allow.
    out.x = std::clamp(position.x, 0, std::max(GetWidth() * 256 - 1, 0));
    out.y = std::clamp(position.y, 0, std::max(GetHeight() * 256 - 1, 0));
    return false;
}

bool CWorld::FindLevelAtSquare(int nSquareX, int nSquareY, CWorld*& pOutLevel, int& nOutX, int& nOutY, bool bSkipClosed)
{
    CSPoint3D out;
    // The square's centre is used, so shifting back by 8 gives a whole square. On failure the
    // outputs hold the clamped square of this level.
    const bool bFound = FindLevelAt(out, {nSquareX * 256 + 128, nSquareY * 256 + 128, 0}, pOutLevel, bSkipClosed);
    nOutX = out.x >> 8;
    nOutY = out.y >> 8;
    return bFound;
}

// Gives the squares to add to a position in this level to express it in pTarget's frame. The
// search goes link by link, up to nDepth links deep, and takes the first route found, not the
// shortest. The depth limit also ends the recursion, since neighbours usually link back. A null
// target counts as found with offset 0.
bool CWorld::FindNeighbourOffset(const CWorld* pTarget, int& nDx, int& nDy, int nDepth) const
{
    nDx = nDy = 0;
    if (!pTarget || pTarget == this)
        return true;
    if (nDepth < 1)
        return false;
    for (int nLink = 0; nLink < LEVEL_LINK_COUNT; ++nLink) {
        const CWorld* pNeighbour = m_apNeighbours[nLink];
        int nInnerX = 0, nInnerY = 0;
        if (!pNeighbour || !pNeighbour->FindNeighbourOffset(pTarget, nInnerX, nInnerY, nDepth - 1))
            continue;
        // Offsets add up along the route: west into a level 64 wide and west again into one 32
        // wide gives 64 + 32 = 96.
        LinkOffset(nLink, *this, *pNeighbour, nDx, nDy);
        nDx += nInnerX;
        nDy += nInnerY;
        return true;
    }
    return false;
}

// Stores where this level lies relative to pCurrent. Depth 1 covers only levels linked directly;
// the current level and all unlinked ones get 0.
void CWorld::UpdateFrameOffset(const CWorld* pCurrent)
{
    int nDx = 0, nDy = 0;
    if (!FindNeighbourOffset(pCurrent, nDx, nDy, 1))
        nDx = nDy = 0;
    m_ptFrameOffsetSquares = {nDx, nDy, 0};
    // One offset in several units: 64 squares are 16384 world units, 16 cells of four squares, and
    // 2560 in the terrain's own coordinates.
    m_ptFrameOffset = {nDx * 256, nDy * 256, 0};
    m_ptFrameOffsetCells = {nDx >> 2, nDy >> 2, 0};
    if (m_pLevelTerrain)
        m_pLevelTerrain->SetOrigin(static_cast<float>(nDx) * 4 * 10.0f, static_cast<float>(nDy) * 4 * 10.0f);
}

// Gives the part of an edge that both levels share, in squares. It starts at 0 because a direct
// link shifts only one axis, so the levels line up at their north or west ends; heights of 64 and
// 128 share 64. Diagonal and same-frame links have no span.
bool CWorld::GetEdgeSpan(int nLink, int& nStart, int& nLength) const
{
    nStart = 0;
    nLength = 0;
    const CWorld* pNeighbour =
        (nLink >= LEVEL_LINK_WEST && nLink <= LEVEL_LINK_SOUTH) ? m_apNeighbours[nLink] : nullptr;
    if (!pNeighbour)
        return false;
    const bool bVerticalEdge = nLink == LEVEL_LINK_WEST || nLink == LEVEL_LINK_EAST;
    nLength = bVerticalEdge ? std::min(GetHeight(), pNeighbour->GetHeight()) : std::min(GetWidth(), pNeighbour->GetWidth());
    return true;
}

namespace {

// |a - b| without 32-bit overflow: positions come from scripts and may lie 4e9 apart; a distance that
// large saturates, as every distance beyond 32 bits does.
int AbsDelta(int32_t a, int32_t b)
{
    const int64_t nDelta = std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b));
    return static_cast<int>(std::min<int64_t>(nDelta, INT32_MAX));
}

} // namespace

// Point a is in pA's frame and b in pB's; a is carried into pB's frame before measuring. Levels
// without a direct outer link give LEVEL_DISTANCE_UNREACHABLE, which callers must tell apart from
// a length.
int CWorld::GetDistance(const CWorld* pA, const CSPoint3D& a, const CSPoint3D& b, const CWorld* pB)
{
    CSPoint3D converted;
    if (!ConvertPosition(converted, a, pB, pA))
        return LEVEL_DISTANCE_UNREACHABLE;
    return ApproxLength2D(AbsDelta(converted.x, b.x), AbsDelta(converted.y, b.y));
}

// Takes the levels first and pB before pA, unlike the other two distance methods. Heights are
// compared as they are, since conversion does not change them.
int CWorld::GetDistance3D(const CWorld* pB, const CWorld* pA, const CSPoint3D& a, const CSPoint3D& b)
{
    CSPoint3D converted;
    if (!ConvertPosition(converted, a, pB, pA))
        return LEVEL_DISTANCE_UNREACHABLE;
    return ApproxDistance3(AbsDelta(converted.x, b.x), AbsDelta(converted.y, b.y), AbsDelta(converted.z, b.z));
}

// Same conversion as GetDistance, but measured with GetLength2D in place of the approximation.
int CWorld::GetExactDistance(const CWorld* pA, const CSPoint3D& a, const CSPoint3D& b, const CWorld* pB)
{
    CSPoint3D converted;
    if (!ConvertPosition(converted, a, pB, pA))
        return LEVEL_DISTANCE_UNREACHABLE;
    return GetLength2D(AbsDelta(converted.x, b.x), AbsDelta(converted.y, b.y));
}

namespace {

// The sides of a level (west, east, north, south) whose edge has no open neighbour.
struct SClosedSides {
    bool abClosed[4];
};

SClosedSides ClosedSides(const CWorld& level)
{
    SClosedSides sides{};
    // This order must stay the same as in InBand, because the callers pair the two arrays by
    // index.
    const int anLinks[4] = {LEVEL_LINK_WEST, LEVEL_LINK_EAST, LEVEL_LINK_NORTH, LEVEL_LINK_SOUTH};
    for (int i = 0; i < 4; ++i) {
        const CWorld* pNeighbour = level.GetNeighbour(anLinks[i]);
        // A closed neighbour counts like a missing one.
        sides.abClosed[i] = !pNeighbour || pNeighbour->IsClosed();
    }
    return sides;
}

// Which band margins a position lies in: west, east, north, south.
void InBand(const CWorld& level, const CSPoint3D& p, const SEdgeBand& band, bool (&abIn)[4])
{
    // The comparisons are strict: with a margin of 960, x 959 is in the west band and 960 is not.
    // Positions beyond the level also count as in the band, and a corner sets two entries.
    abIn[0] = p.x < band.nLeft;
    abIn[1] = p.x > level.GetWidth() * 256 - band.nRight;
    abIn[2] = p.y < band.nTop;
    abIn[3] = p.y > level.GetHeight() * 256 - band.nBottom;
}

} // namespace

// True when the position is in the margin of at least one closed side; a margin next to an open
// neighbour does not count. Levels of a nonzero type have no closed bands.
bool CWorld::IsInClosedEdgeBand(const CSPoint3D& position, bool bNarrow) const
{
    if (GetLevelType() != 0)
        return false;
    const SClosedSides sides = ClosedSides(*this);
    bool abIn[4];
    InBand(*this, position, bNarrow ? s_edgeBand : s_edgeBandWide, abIn);
    for (int i = 0; i < 4; ++i) {
        if (abIn[i] && sides.abClosed[i])
            return true;
    }
    return false;
}

// Judges a step that starts in the narrow closed band; a start outside it gives false, so a caller
// cannot read false as blocked without knowing that. A step that leaves the band is allowed.
bool CWorld::CanMoveInEdgeBand(const CSPoint3D& from, const CSPoint3D& to) const
{
    if (!IsInClosedEdgeBand(from, true))
        return false;
    if (!IsInClosedEdgeBand(to, true))
        return true;
    const SClosedSides sides = ClosedSides(*this);
    bool abIn[4];
    InBand(*this, from, s_edgeBand, abIn);
    const bool abAway[4] = {to.x > from.x, to.x < from.x, to.y > from.y, to.y < from.y};
    const bool abToward[4] = {to.x < from.x, to.x > from.x, to.y < from.y, to.y > from.y};
    // Moving away from one closed side is enough, even if the step nears another: in a north-west
    // corner, a step east and north is allowed. This loop must therefore run before the one that
    // refuses.
    for (int i = 0; i < 4; ++i) {
        if (abIn[i] && sides.abClosed[i] && abAway[i])
            return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (abIn[i] && sides.abClosed[i] && abToward[i])
            return false;
    }
    // The step neither nears nor leaves a closed side whose margin it starts in, such as a slide
    // along the edge.
    return true;
}

// Appends without looking for an earlier entry, so the same file can be listed more than once at
// different offsets.
void CWorld::AddNeighbourDistantLand(const char* szFile, int32_t x, int32_t y)
{
    CNeighbourDistantLand piece;
    piece.m_strName = szFile;
    piece.m_nOffsetX = x;
    piece.m_nOffsetY = y;
    m_arrNeighbourDistantLands.Add(piece);
}
