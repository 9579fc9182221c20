// The level's map signs and its explored map (one bit per terrain square, set while not yet seen).
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Square centres in world units.
constexpr int SQUARE_CENTRE = 128;

// Matches one sign by its id; RemoveMapSign passes this same function as its predicate, so its
// parameters must keep the shape RemoveMapSigns expects.
bool HasId(const CMapSign& sign, int32_t nId)
{
    return sign.m_anValues[MAP_SIGN_ID] == nId;
}

} // namespace

// The id comes from a counter that moves on with each sign, and it is what UpdateMapSign and
// RemoveMapSign take later. Nothing checks for a sign already on the square, so two signs may
// share one. A negative life time makes a sign that AgeMapSigns leaves alone.
int32_t CWorld::AddMapSign(int nSquareX, int nSquareY, int32_t nKind, int32_t nLifeTime, int32_t bObject, int32_t nOwner)
{
    CMapSign sign;
    sign.m_anValues[MAP_SIGN_X] = nSquareX;
    sign.m_anValues[MAP_SIGN_Y] = nSquareY;
    sign.m_anValues[MAP_SIGN_KIND] = nKind;
    sign.m_anValues[MAP_SIGN_LIFETIME] = nLifeTime;
    sign.m_anValues[MAP_SIGN_ID] = m_nNextMapSignId++;
    sign.m_anValues[MAP_SIGN_OBJECT] = bObject;
    sign.m_anValues[MAP_SIGN_OWNER] = nOwner;
    m_arrMapSigns.Add(sign);
    return sign.m_anValues[MAP_SIGN_ID];
}

// Moves a sign in place and keeps its kind, owner and remaining life. An id that is no longer
// listed, for example because the sign has aged out, changes nothing.
void CWorld::UpdateMapSign(int32_t nId, int nSquareX, int nSquareY)
{
    for (CMapSign& sign : m_arrMapSigns) {
        if (HasId(sign, nId)) {
            sign.m_anValues[MAP_SIGN_X] = nSquareX;
            sign.m_anValues[MAP_SIGN_Y] = nSquareY;
            return;
        }
    }
}

// Shared removal loop: the predicate decides, and nValue is whatever that predicate compares with.
void CWorld::RemoveMapSigns(bool (*pfnMatch)(const CMapSign& sign, int32_t nValue), int32_t nValue, bool bFirstOnly)
{
    if (bFirstOnly) {
        for (int i = 0; i < m_arrMapSigns.GetSize(); ++i) {
            if (pfnMatch(m_arrMapSigns[i], nValue)) {
                m_arrMapSigns.RemoveAt(i);
                return;
            }
        }
        return;
    }
    // Walking from the end means a removal shifts only signs that were already tested, so none is
    // skipped.
    for (int i = m_arrMapSigns.GetSize() - 1; i >= 0; --i)
        if (pfnMatch(m_arrMapSigns[i], nValue))
            m_arrMapSigns.RemoveAt(i);
}

// Takes y before x, unlike AddMapSign. Square x 5, y 2 packs to 2 * 65536 + 5 = 131077, which lets
// one int32_t carry both coordinates through the plain function pointer.
void CWorld::RemoveMapSignAt(int nSquareY, int nSquareX)
{
    // The square is packed into one value: x and y of a level are below 65536.
    const int32_t nSquare = nSquareY * 65536 + nSquareX;
    RemoveMapSigns(
        [](const CMapSign& sign, int32_t nAt) {
            // Signs added with a nonzero object value stay, even when they are on the same square.
            return sign.m_anValues[MAP_SIGN_OBJECT] == 0 &&
                   sign.m_anValues[MAP_SIGN_Y] * 65536 + sign.m_anValues[MAP_SIGN_X] == nAt;
        },
        nSquare, true);
}

void CWorld::RemoveMapSign(int32_t nId)
{
    RemoveMapSigns(HasId, nId, true);
}

// A negative player removes the signs of all players at once; signs whose owner is negative belong
// to none and stay. Player 2 removes just the signs with owner 2.
void CWorld::RemovePlayerMapSigns(int nPlayer)
{
    RemoveMapSigns(
        [](const CMapSign& sign, int32_t nOwner) {
            return nOwner < 0 ? sign.m_anValues[MAP_SIGN_OWNER] >= 0 : sign.m_anValues[MAP_SIGN_OWNER] == nOwner;
        },
        nPlayer, false);
}

// One call is one step of life for each sign. The index advances only when nothing was removed,
// because the next sign has moved into the freed place.
void CWorld::AgeMapSigns()
{
    for (int i = 0; i < m_arrMapSigns.GetSize();) {
        int32_t& nLifeTime = m_arrMapSigns[i].m_anValues[MAP_SIGN_LIFETIME];
        // A life of 3 becomes 2, then 1, and the sign goes on the third call; 0 and 1 both go on
        // the next call. Negative lives fail the first test and are not counted down.
        if (nLifeTime >= 0 && --nLifeTime <= 0)
            m_arrMapSigns.RemoveAt(i);
        else
            ++i;
    }
}

// One byte holds eight squares of a row: x 13 is bit 5 of byte 1. A clear bit means seen, and a
// square outside the level or the bit array counts as unexplored.
bool CWorld::IsSquareExplored(int nSquareX, int nSquareY) const
{
    if (nSquareX < 0 || nSquareY < 0 || nSquareX >= GetWidth() || nSquareY >= GetHeight() ||
        (nSquareX >> 3) >= m_arrSquareBits.GetWidth() || nSquareY >= m_arrSquareBits.GetHeight())
        return false;
    return (m_arrSquareBits.At(nSquareX >> 3, nSquareY) & (1u << (nSquareX & 7))) == 0;
}

// Tests each square of the level in turn, so the cost grows with its area.
int CWorld::CountExploredSquares() const
{
    int nSeen = 0;
    for (int y = 0; y < GetHeight(); ++y)
        for (int x = 0; x < GetWidth(); ++x)
            nSeen += IsSquareExplored(x, y) ? 1 : 0;
    return nSeen;
}

// Returns true only when the bit changed, which lets RevealAround count new squares and refresh
// nothing for those already seen.
bool CWorld::RevealSquare(int nSquareX, int nSquareY)
{
    // The mask is sized from the level; a square outside either is never written.
    if (nSquareX < 0 || nSquareY < 0 || nSquareX >= GetWidth() || nSquareY >= GetHeight() ||
        (nSquareX >> 3) >= m_arrSquareBits.GetWidth() || nSquareY >= m_arrSquareBits.GetHeight())
        return false;
    uint8_t& nByte = m_arrSquareBits.At(nSquareX >> 3, nSquareY);
    const uint8_t nBit = uint8_t(1u << (nSquareX & 7));
    if (!(nByte & nBit))
        return false;
    nByte &= uint8_t(~nBit);
    return true;
}

// Zero bits mean seen, so the whole level opens; the negative left edge then makes the world map
// rebuild its full mask from the bits just written.
void CWorld::RevealExploredMap()
{
    m_arrSquareBits.Fill(0x00);
    if (CWorldMapData* pMap = FindWorldMapData(this))
        pMap->RevealRect(-1, 0, 0, 0, true);
}

void CWorld::ResetExploredMap()
{
    m_arrSquareBits.Fill(0xFF);
    if (CWorldMapData* pMap = FindWorldMapData(this))
        pMap->RevealRect(-1, 0, 0, 0, true);
}

// Uncovers a disc of squares that may reach over level edges: each square is resolved to its own
// level, and the result counts newly seen squares over all of them. A negative radius reveals
// nothing.
int CWorld::RevealAround(int nSquareX, int nSquareY, int nRadius)
{
    // The squares uncovered in each level, so that each level's world map refreshes only them.
    std::vector<std::pair<CWorld*, SLevelRect>> arrUncovered;
    int nRevealed = 0;
    for (int dy = -nRadius; dy <= nRadius; ++dy) {
        for (int dx = -nRadius; dx <= nRadius; ++dx) {
            // Cuts the corners off the box: with radius 5, offset (5, 5) is about 7 away and is
            // skipped.
            if (GetLength2D(dx, dy) > nRadius)
                continue;
            const CSPoint3D centre = {((nSquareX + dx) << TERRAIN_SQUARE_SHIFT) + SQUARE_CENTRE,
                                      ((nSquareY + dy) << TERRAIN_SQUARE_SHIFT) + SQUARE_CENTRE, 0};
            CSPoint3D inLevel;
            CWorld* pLevel = nullptr;
            // Closed levels are passed over. On failure FindLevelAt still returns a clamped
            // position, so going on would uncover an edge square that is not in the disc.
            if (!FindLevelAt(inLevel, centre, pLevel, true) || !pLevel)
                continue;
            const int x = inLevel.x >> TERRAIN_SQUARE_SHIFT, y = inLevel.y >> TERRAIN_SQUARE_SHIFT;
            if (!pLevel->RevealSquare(x, y))
                continue;
            ++nRevealed;
            auto it = std::find_if(arrUncovered.begin(), arrUncovered.end(),
                                   [pLevel](const auto& entry) { return entry.first == pLevel; });
            if (it == arrUncovered.end()) {
                arrUncovered.push_back({pLevel, {x, y, x, y}});
                continue;
            }
            SLevelRect& rect = it->second;
            rect = {std::min(rect.nLeft, x), std::min(rect.nTop, y), std::max(rect.nRight, x), std::max(rect.nBottom, y)};
        }
    }
    for (const auto& [pLevel, rect] : arrUncovered) {
        // The gathered rectangle includes its last square while RevealRect excludes it, hence the
        // + 1: columns 4 to 9 are passed as 4 and 10.
        if (CWorldMapData* pMap = FindWorldMapData(pLevel))
            pMap->RevealRect(rect.nLeft, rect.nTop, rect.nRight + 1, rect.nBottom + 1, true);
    }
    return nRevealed;
}

// Only the local player's hero uncovers the map, and only while it is linked; for other objects
// the result is 0.
int CWorld::RevealAroundHero(const CStoreable& hero)
{
    const int nLocal = GetSession().m_nLocalPlayer;
    if (!hero.HasFlag(OBJECT_FLAG_LINKED) || nLocal < 0 || GetPlayerIndexOfHero(&hero) != nLocal)
        return 0;
    // The radius is the mean of the two ranges, turned from world units into whole squares. The
    // sum is made in 64 bits so that two large words cannot overflow before the halving.
    const int64_t nSight = (int64_t{hero.GetParamsWord(UNIT_WORD_SIGHT_RANGE)} + hero.GetParamsWord(UNIT_WORD_CLOSE_RANGE)) / 2;
    const CSPoint3D& at = hero.GetPosition();
    return RevealAround(at.x >> TERRAIN_SQUARE_SHIFT, at.y >> TERRAIN_SQUARE_SHIFT, static_cast<int>(nSight >> TERRAIN_SQUARE_SHIFT));
}
