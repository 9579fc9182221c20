/*
 * Keeps for each level a square byte mask of its explored squares, the mask's texture and a
 * picture of the land. RevealRect clears part of the mask and reads it again from the level, and
 * the bytes set on the way widen a dirty rectangle. Tick then counts down a postponed picture
 * rendering and uploads the mask if it is dirty. The records belong to one array indexed by level
 * number, which the free functions at the end fill, search, trim and walk. The mask has to be
 * allocated before anything can be revealed in it.
 */
#include "gamecore/Gameplay/World/WorldMapData.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/MipMapFiles.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Console switches: renders and uploads after a change; uploads of the changed rectangle only.
int s_bMapUpdate;
int s_bMapPartialUpload;

bool RegisterWorldMapConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("World.MapUpdate", s_bMapUpdate, 1, 0, 1, "the map picture follows the explored land"),
        ConsoleVar("World.MapPartialUpload", s_bMapPartialUpload, 0, 0, 1, "only the changed part of the map is sent"),
    };
    return RegisterConsoleDecls(decls);
}

// Exists only so that the registration runs during static initialisation.
[[maybe_unused]] const bool s_bWorldMapConsoleRegistered = RegisterWorldMapConsoleEntries();

// Owns the records. Slots may be null, as level numbers can have gaps, so walks over the array
// must test each entry before using it.
CSArray<CWorldMapData*> s_arrWorldMapData;

constexpr uint8_t SEEN = 255;

// A still game renders its map pictures from the terrain instead of loading them.
bool IsStillGame()
{
    return GetSession().m_nGameKind == GAME_KIND_STILL;
}

int RoundDownTo4(int nValue)
{
    return nValue & ~3;
}

int RoundUpTo4(int nValue)
{
    // Multiples of 4 stay as they are: 4 gives (3 & ~3) + 4 = 4, 5 gives 8, and 0 gives -4 + 4 =
    // 0.
    return ((nValue - 1) & ~3) + 4;
}

void ReleaseTexture(c_D3DTEXTURE*& pTexture)
{
    if (pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(pTexture, 0);
    pTexture = nullptr;
}

} // namespace

CWorldMapData::CWorldMapData(CWorld* pLevel) : m_pLevel(pLevel)
{
    const int nSide = std::max(pLevel->GetWidth(), pLevel->GetHeight());
    // Size and shift grow in step, because rows are addressed as y << m_iShift. A size of 64 with
    // shift 6 becomes 128 with shift 7 for a level 100 squares wide, if the maximum allows it.
    // Squares of a level beyond the maximum have no byte in the mask.
    while (m_iSize < nSide && m_iSize < WORLD_MAP_MASK_MAX) {
        m_iSize <<= 1;
        ++m_iShift;
    }
    // A level not yet loaded gets an empty record, which Rebuild or Prepare fills later.
    if (!pLevel->IsFullyLoaded())
        return;
    AllocateMask();
    LoadPicture();
    RevealRect(-1, 0, 0, 0, true);
    Tick();
}

CWorldMapData::~CWorldMapData()
{
    Release();
}

uint8_t CWorldMapData::GetMaskByte(int x, int y) const
{
    if (m_pMask.IsEmpty() || x < 0 || y < 0 || x >= m_iSize || y >= m_iSize)
        return 0;
    return m_pMask[x + (y << m_iShift)];
}

void CWorldMapData::AllocateMask()
{
    if (m_pMask.IsEmpty())
        m_pMask.SetSize(m_iSize * m_iSize);
    // Tested apart from the mask, so a record whose mask was made without a graphics interface can
    // still get its texture on a later call.
    if (!m_pMaskTexture && GetD3DInterface())
        m_pMaskTexture = GetD3DInterface()->CreateRenderTarget(m_iSize, m_iSize, GFXFMT_A8, 0, 1);
    std::memset(m_pMask.GetData(), 0, size_t(m_pMask.GetSize()));
    SetWholeDirty();
}

// The level's pre-made picture from its "MipMaps" folder; without one, a picture rendered from the
// terrain once the level is loaded. Still games always render theirs.
void CWorldMapData::LoadPicture()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // An existing picture is kept, which makes repeated calls from Rebuild and Prepare cheap.
    if (m_pPicture || !pInterface)
        return;
    CSStringA strPicture;
    if (!IsStillGame() && FindMipMapFile(m_pLevel->GetFileName().GetText(), 0, strPicture)) {
        m_pPicture = LoadMipMapPicture(strPicture);
        return;
    }
    if (!IsStillGame() && !m_pLevel->IsFullyLoaded())
        return;
    m_pPicture =
        pInterface->CreateRenderTarget(WORLD_MAP_PICTURE_SIDE, WORLD_MAP_PICTURE_SIDE, GFXFMT_A8R8G8B8, 1, 0);
    // In a still game the target is only created here; RevealRect or the render delay draws into
    // it.
    if (!IsStillGame())
        RenderPicture();
}

void CWorldMapData::RenderPicture()
{
    if (m_pPicture && m_pLevel->GetLevelTerrain())
        m_pLevel->GetLevelTerrain()->RenderToTexture(m_pPicture);
}

void CWorldMapData::SetWholeDirty()
{
    // The rectangle is half-open: right and bottom lie one past the last byte.
    m_bDirty = 1;
    m_rcDirty[0] = 0;
    m_rcDirty[1] = 0;
    m_rcDirty[2] = m_iSize;
    m_rcDirty[3] = m_iSize;
}

void CWorldMapData::GrowDirty(int nLeft, int nTop, int nRight, int nBottom)
{
    m_rcDirty[0] = std::min(m_rcDirty[0], nLeft);
    m_rcDirty[1] = std::min(m_rcDirty[1], nTop);
    m_rcDirty[2] = std::max(m_rcDirty[2], nRight);
    m_rcDirty[3] = std::max(m_rcDirty[3], nBottom);
}

void CWorldMapData::SetByte(int x, int y)
{
    // Only the upper bounds are tested, so x and y must not be negative. The test also drops the
    // extra edge bytes that do not fit: in a mask of 128, a level 127 wide asks for columns 127
    // and 128, and 128 is ignored.
    if (x >= m_iSize || y >= m_iSize)
        return;
    uint8_t& nByte = m_pMask[x + (y << m_iShift)];
    // A byte already shown does not make the mask dirty, so revealing it again causes no upload.
    if (nByte == SEEN)
        return;
    nByte = SEEN;
    m_bDirty = 1;
    GrowDirty(x - 1, y - 1, x + 1, y + 1);
}

// A seen square; at the level's last column or row the two bytes beyond it are shown too, so that the
// map's filtering does not darken the level's edge.
void CWorldMapData::RevealSquare(int x, int y)
{
    if (m_pMask.IsEmpty() || !m_pLevel->IsSquareExplored(x, y))
        return;
    SetByte(x, y);
    if (x + 1 == m_pLevel->GetWidth() && m_pLevel->GetWidth() < m_iSize) {
        SetByte(x + 1, y);
        SetByte(x + 2, y);
    }
    if (y + 1 == m_pLevel->GetHeight() && m_pLevel->GetHeight() < m_iSize) {
        SetByte(x, y + 1);
        SetByte(x, y + 2);
    }
}

void CWorldMapData::RevealRect(int nLeft, int nTop, int nRight, int nBottom, bool bRender)
{
    // The whole-level call (-1, 0, 0, 0) passes this test, since 0 is not less than -1.
    if (nRight < nLeft || nBottom < nTop)
        return;
    const int W = m_pLevel->GetWidth(), H = m_pLevel->GetHeight();
    if (nLeft < 0) {
        if (!m_pMask.IsEmpty())
            std::memset(m_pMask.GetData(), 0, size_t(m_pMask.GetSize()));
        SetWholeDirty();
        nLeft = nTop = 0;
        nRight = W;
        nBottom = H;
    } else {
        // The rectangle widens to multiples of 4, so columns 5 to 10 become 4 to 12. Rounding up
        // can pass the level's edge, which is why the loops below limit it again.
        nLeft = RoundDownTo4(std::min(nLeft, W));
        nTop = RoundDownTo4(std::clamp(nTop, 0, H));
        nRight = RoundUpTo4(std::clamp(nRight, nLeft, W));
        nBottom = RoundUpTo4(std::clamp(nBottom, nTop, H));
        for (int y = nTop; y < std::min(nBottom, m_iSize) && !m_pMask.IsEmpty(); ++y) {
            const int nFrom = std::min(nLeft, m_iSize), nTo = std::min(nRight, m_iSize);
            std::memset(&m_pMask[nFrom + (y << m_iShift)], 0, size_t(nTo - nFrom));
        }
        GrowDirty(nLeft - 1, nTop - 1, nRight + 1, nBottom + 1);
    }
    if (bRender && m_pPicture && IsStillGame() && m_pLevel->IsFullyLoaded()) {
        const SLevelRect& rcMap = m_pLevel->GetUpdateRect();
        // A change covering the level's whole update rectangle renders at once and cancels any
        // countdown. A smaller one starts the countdown only if none is running, so a burst of
        // small changes costs one rendering and cannot keep putting it off.
        if (nLeft == rcMap.nLeft && nTop == rcMap.nTop && nRight == rcMap.nRight && nBottom == rcMap.nBottom) {
            RenderPicture();
            m_iRenderDelay = -1;
        } else if (m_iRenderDelay < 0) {
            m_iRenderDelay = WORLD_MAP_RENDER_DELAY;
        }
    }
    for (int y = nTop; y < std::min(nBottom, H); ++y) {
        for (int x = nLeft; x < std::min(nRight, W); ++x)
            RevealSquare(x, y);
    }
}

void CWorldMapData::StepRenderDelay()
{
    if (!IsStillGame() || m_iRenderDelay <= 0)
        return;
    // Counts in ticks: a delay of 3 would render on the third one. Afterwards -1 marks the
    // countdown as idle, which lets RevealRect start a new one.
    if (--m_iRenderDelay == 0) {
        RenderPicture();
        m_iRenderDelay = -1;
    }
}

void CWorldMapData::Tick()
{
    if (!s_bMapUpdate)
        return;
    StepRenderDelay();
    Upload();
}

void CWorldMapData::Upload()
{
    // Returning early leaves the dirty state in place, so changes made while the record is
    // disabled are sent once it is enabled.
    if (!m_bEnabled || !m_bDirty || !m_pMaskTexture || m_pMask.IsEmpty())
        return;
    SGfxRect rect{std::max(0, m_rcDirty[0]), std::max(0, m_rcDirty[1]), std::min(m_rcDirty[2], m_iSize),
                  std::min(m_rcDirty[3], m_iSize)};
    // The whole mask is sent when partial uploads are off, or when the clamped rectangle is empty
    // or covers everything.
    const bool bWhole = !s_bMapPartialUpload || rect.nLeft >= rect.nRight || rect.nTop >= rect.nBottom ||
                        (rect.nLeft == 0 && rect.nTop == 0 && rect.nRight == m_iSize && rect.nBottom == m_iSize);
    m_pMaskTexture->CopyPixels(m_pMask.GetData(), bWhole ? nullptr : &rect);
    m_bDirty = 0;
    // An inside-out rectangle is the empty start for GrowDirty: the next minimum and maximum take
    // over the new bounds entirely.
    m_rcDirty[0] = m_rcDirty[1] = m_iSize;
    m_rcDirty[2] = m_rcDirty[3] = 0;
}

void CWorldMapData::Rebuild()
{
    if (!m_pLevel->IsFullyLoaded())
        return;
    AllocateMask();
    LoadPicture();
    RevealRect(-1, 0, 0, 0, true);
    Tick();
}

void CWorldMapData::Prepare()
{
    const int32_t bWasEnabled = m_bEnabled;
    m_bEnabled = 1;
    LoadPicture();
    if (m_pMask.IsEmpty()) {
        AllocateMask();
        RevealRect(-1, 0, 0, 0, true);
        Tick();
    }
    // Sends what gathered while the record was disabled, even if the console switch keeps Tick
    // from uploading. If Tick has just uploaded, the mask is no longer dirty and this does
    // nothing.
    if (!bWasEnabled)
        Upload();
}

void CWorldMapData::Release()
{
    // The record stays in the array with its size and shift, ready for Prepare or Rebuild to fill
    // it again.
    m_pMask.RemoveAll();
    ReleaseTexture(m_pMaskTexture);
    ReleaseTexture(m_pPicture);
}

const CSArray<CWorldMapData*>& GetWorldMapData()
{
    return s_arrWorldMapData;
}

CWorldMapData* FindWorldMapData(const CWorld* pLevel)
{
    const int nNumber = pLevel ? pLevel->GetLevelNumber() : -1;
    if (nNumber < 0 || nNumber >= s_arrWorldMapData.GetSize())
        return nullptr;
    // A level outside the game's level array may share a number with one inside it.
    CWorldMapData* pData = s_arrWorldMapData[nNumber];
    return pData && pData->GetLevel() == pLevel ? pData : nullptr;
}

void CreateWorldMapData(CWorld* pLevel)
{
    const int nNumber = pLevel->GetLevelNumber();
    if (nNumber < 0)
        return;
    // Relies on the added slots being null, because the slot is deleted next and the other
    // functions test for null.
    if (nNumber >= s_arrWorldMapData.GetSize())
        s_arrWorldMapData.SetSize(nNumber + 1);
    // A level made again replaces its old record rather than leaking it.
    delete s_arrWorldMapData[nNumber];
    s_arrWorldMapData[nNumber] = new CWorldMapData(pLevel);
}

void CreateWorldMapDataForLevels()
{
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel)
            CreateWorldMapData(pLevel);
    }
}

void DeleteWorldMapData(const CWorld* pLevel)
{
    if (CWorldMapData* pData = FindWorldMapData(pLevel)) {
        delete pData;
        s_arrWorldMapData[pLevel->GetLevelNumber()] = nullptr;
    }
    // Trims empty slots from the end only, so the remaining records keep their index. Deleting the
    // last of {A, null, C} leaves {A}.
    int nCount = s_arrWorldMapData.GetSize();
    while (nCount > 0 && !s_arrWorldMapData[nCount - 1])
        --nCount;
    s_arrWorldMapData.SetSize(nCount);
}

void FreeWorldMapData()
{
    for (CWorldMapData* pData : s_arrWorldMapData)
        delete pData;
    s_arrWorldMapData.RemoveAll();
}

void RebuildAllWorldMapData()
{
    for (CWorldMapData* pData : s_arrWorldMapData) {
        if (pData)
            pData->Rebuild();
    }
}

void RefreshAllWorldMapMasks(bool bRefresh)
{
    if (!bRefresh)
        return;
    for (CWorldMapData* pData : s_arrWorldMapData) {
        if (!pData)
            continue;
        pData->RevealRect(-1, 0, 0, 0, true);
        pData->Tick();
    }
}

void UpdateWorldMapDataOfLevels(const CWorld* pCurrent, bool bCreate)
{
    if (bCreate) {
        CreateWorldMapDataForLevels();
        return;
    }
    for (CWorldMapData* pData : s_arrWorldMapData) {
        if (!pData || pData->GetLevel()->IsFullyLoaded())
            continue;
        // Gives up the mask and textures of unloaded levels away from the current one; without a
        // current level, those of all unloaded levels. Loaded levels were skipped above.
        if (!pCurrent || !pData->GetLevel()->IsSelfOrNeighbourOf(pCurrent))
            pData->Release();
    }
}

void TickAllWorldMapData()
{
    for (CWorldMapData* pData : s_arrWorldMapData) {
        if (pData)
            pData->Tick();
    }
}
