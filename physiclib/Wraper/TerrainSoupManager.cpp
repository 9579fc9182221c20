/*
 * Keeps static collision nodes in the main world for the ground around a position.
 * UpdateAroundPosition turns a terrain square into a fragment, asks for nearby fragments through
 * the queued LoadFragment_ and for the one underfoot through LoadFragmentImmediately_; both end in
 * MakeFragmentNode. Records stand in a bounded list, new ones in front, and destroying a record
 * also takes its node out of the world. Level names and grid position have to be set before an
 * update: they decide a node's name and pose, and a node already present is left where it is.
 */
#include "physiclib/Wraper/TerrainSoupManager.h"

#include <strings.h>

#include "enginecore/Misc/ErrorReport.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicSceneProbes.h"
#include "physiclib/Wraper/TerrainSoupFile.h"
#include "physiclib/Wraper/TerrainSoupFragment.h"

namespace {

CTerrainSoupManager* s_pInstance = nullptr;

// 256 world units to a square times 0.15625. It has to agree with the scale baked into the
// fragment meshes, or levels side by side would not meet.
constexpr float PHYSICS_PER_SQUARE = 40.0f;

// Remainder with the dividend's sign and quotient rounded towards minus infinity, as shifts give them.
int FragmentOf(int nSquares)
{
    // The shift stands for a division by PHX_FRAGMENT_SQUARES (16), so the two change together.
    // Square 20 is fragment 1, remainder 4; square -1 is fragment -1, remainder -1.
    return nSquares >> 4;
}
int WithinFragment(int nSquares)
{
    return nSquares % PHX_FRAGMENT_SQUARES;
}

} // namespace

CTerrainSoupManager& CTerrainSoupManager::GetInstance()
{
    if (!s_pInstance)
        s_pInstance = new CTerrainSoupManager;
    return *s_pInstance;
}

void CTerrainSoupManager::DeleteInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CTerrainSoupManager::~CTerrainSoupManager()
{
    Clear();
}

void CTerrainSoupManager::Clear()
{
    // The water pools belong to the level left behind; the game lists the next level's.
    if (CPhysicsCharacterHero* pHero = CPhysicsCharacterManager::GetInstance().GetHero())
        pHero->m_pWaterPools = nullptr;
    // The grid position is not reset here. With the current name empty, UpdateAroundPosition does
    // nothing until SetCurrentLevel is called.
    DropAllFragments();
    m_strCurrent.clear();
    for (std::string& strName : m_astrNeighbours)
        strName.clear();
}

void CTerrainSoupManager::CastCameraArm(const float afFocus[3], float fDistance, float fYaw, float fPitch,
                                        float& fFree) const
{
    CPhysicsLockScope lock;
    fFree = ProbeCameraDistance({afFocus[0], afFocus[1], afFocus[2], 0.0f}, fDistance, fYaw, fPitch);
}

void CTerrainSoupManager::SetCurrentLevel(const char* szName)
{
    // Held fragments stay: their names carry their own level, so they are not taken for the new
    // level's.
    m_strCurrent = szName ? szName : "";
}

void CTerrainSoupManager::SetNeighbourLevel(int nSide, const char* szName)
{
    // A null or empty name means no level on that side, and the update then asks for nothing
    // across it.
    if (nSide >= 0 && nSide < 4)
        m_astrNeighbours[nSide] = szName ? szName : "";
}

void CTerrainSoupManager::SetGridPosition(int gx, int gy)
{
    m_nGridX = gx;
    m_nGridY = gy;
}

int CTerrainSoupManager::UpdateAroundPosition(int x, int y)
{
    if (m_strCurrent.empty())
        return 0;
    const int nSquares = GetPhysicsLevelSize() / PHX_SQUARE_UNITS;
    const int n = GetPhxFragmentsPerSide(GetPhysicsLevelSize());
    const int col = FragmentOf(x), row = FragmentOf(y);
    const int fx = WithinFragment(x), fy = WithinFragment(y);
    const std::string strOwn = GetTerrainFragmentName(m_strCurrent.c_str(), col, row);
    const int nOwn = FindFragment(strOwn);
    // Index 0 is in front already and -1 is not held. Moving the record forward keeps it from the
    // last slot, which AddFragment empties when the list is full.
    if (nOwn > 0)
        MoveFragmentToFront(nOwn);
    const char* szCurrent = m_strCurrent.c_str();
    // Five squares at either side count as near; remainders 5 to 10 ask for nothing. For x = 28, y
    // = 3: column 1, remainder 12, so (2, 0) is wanted; row 0, remainder 3, so the minus-Y
    // neighbour's (1, n - 1) is too.
    const bool bNearPlusY = fy >= 11, bNearMinusY = fy < 5, bNearPlusX = fx >= 11, bNearMinusX = fx < 5;
    const bool bLastRow = row >= n - 1, bFirstRow = row <= 0, bLastCol = col >= n - 1, bFirstCol = col <= 0;
    // Towards the edges: the next fragment of this level, or the neighbour level's facing one.
    const auto request = [this, szCurrent](bool bNear, bool bInside, int c, int r, int nSide, int nc, int nr) {
        if (!bNear)
            return;
        if (bInside)
            LoadFragment_(szCurrent, c, r);
        else if (!m_astrNeighbours[nSide].empty())
            LoadFragment_(m_astrNeighbours[nSide].c_str(), nc, nr);
    };
    // Order matters: LoadFragment_ starts no new record while another is loading, so the earlier
    // request gets its turn first, and sides come before corners.
    request(bNearPlusY, !bLastRow, col, row + 1, SOUP_SIDE_PLUS_Y, col, 0);
    request(bNearMinusY, !bFirstRow, col, row - 1, SOUP_SIDE_MINUS_Y, col, n - 1);
    request(bNearPlusX, !bLastCol, col + 1, row, SOUP_SIDE_PLUS_X, 0, row);
    request(bNearMinusX, !bFirstCol, col - 1, row, SOUP_SIDE_MINUS_X, n - 1, row);
    // Corner fragments are asked for only inside this level, and only when the position is near
    // both edges that meet there.
    for (const int dy : {1, -1}) {
        if (dy > 0 ? (bLastRow || !bNearPlusY) : (bFirstRow || !bNearMinusY))
            continue;
        if (!bLastCol && bNearPlusX)
            LoadFragment_(szCurrent, col + 1, row + dy);
        if (!bFirstCol && bNearMinusX)
            LoadFragment_(szCurrent, col - 1, row + dy);
    }
    // Read on this thread if need be, so the update can block here. A failure does not change the
    // result of the update.
    if (x >= 0 && x < nSquares && y >= 0 && y < nSquares)
        LoadFragmentImmediately_(szCurrent, col, row);
    return 1;
}

int CTerrainSoupManager::CrossLevelBorder(int x, int y)
{
    const int nSize = GetPhysicsLevelSize();
    // x and y are compared with the level's side in world units, not squares. At a side of 65536,
    // x = -1 lowers the grid column by one and x = 65536 raises it; the level names stay as they
    // were.
    const int dx = x < 0 ? 1 : (x > nSize - 1 ? -1 : 0);
    const int dy = y < 0 ? 1 : (y > nSize - 1 ? -1 : 0);
    if (dx == 0 && dy == 0)
        return 0;
    m_nGridX -= dx;
    m_nGridY -= dy;
    return 1;
}

// A result of 1 does not promise a node: it also covers a fragment still loading, one put off
// behind another, and a missing world.
int CTerrainSoupManager::LoadFragment_(const char* szLevel, int nCol, int nRow)
{
    if (!szLevel || !*szLevel) {
        REPORT_ERROR("CTerrainSoupManager::LoadFragment_() file: [%s] line: [%i] ", "PhysicsTerrainSoupManager", __LINE__);
        return 0;
    }
    c_PHYSIC_WORLD* pWorld = GetMainPhysicsWorld();
    if (!pWorld) {
        REPORT_ERROR("CTerrainSoupManager::LoadFragment_() file: [%s] line: [%i] ", "PhysicsTerrainSoupManager", __LINE__);
        return 1;
    }
    const std::string strName = GetTerrainFragmentName(szLevel, nCol, nRow);
    if (pWorld->FindNode(strName.c_str()))
        return 1;
    int nIndex = FindFragment(strName);
    if (nIndex < 0) {
        if (IsAnyFragmentLoading())
            return 1;
        AddFragment(0, szLevel, nCol, nRow);
        nIndex = 0;
    } else if (m_arrFragments[size_t(nIndex)]->GetState() != CTerrainSoupFragment::STATE_LOADED) {
        // Goes on with a read that has ended, or tries a failed one again. A damaged record
        // matches no step and stays as it is.
        m_arrFragments[size_t(nIndex)]->LoadStep();
    }
    CTerrainSoupFragment& fragment = *m_arrFragments[size_t(nIndex)];
    if (fragment.GetState() != CTerrainSoupFragment::STATE_LOADED)
        return 1;
    return MakeFragmentNode(fragment) ? 1 : 0;
}

int CTerrainSoupManager::LoadFragmentImmediately_(const char* szLevel, int nCol, int nRow)
{
    if (!szLevel || !*szLevel) {
        REPORT_ERROR("CTerrainSoupManager::LoadFragmentImmediately_() file: [%s] line: [%i] ",
                     "PhysicsTerrainSoupManager", __LINE__);
        return 0;
    }
    c_PHYSIC_WORLD* pWorld = GetMainPhysicsWorld();
    if (!pWorld) {
        REPORT_ERROR("CTerrainSoupManager::LoadFragmentImmediately_() file: [%s] line: [%i] ",
                     "PhysicsTerrainSoupManager", __LINE__);
        return 1;
    }
    const std::string strName = GetTerrainFragmentName(szLevel, nCol, nRow);
    if (pWorld->FindNode(strName.c_str()))
        return 1;
    const int nIndex = FindFragment(strName);
    if (nIndex >= 0 && m_arrFragments[size_t(nIndex)]->GetState() == CTerrainSoupFragment::STATE_LOADED)
        return MakeFragmentNode(*m_arrFragments[size_t(nIndex)]);
    // A damaged fragment was said when it was found so; reading it again each update would only redo it.
    if (nIndex >= 0 && m_arrFragments[size_t(nIndex)]->GetState() == CTerrainSoupFragment::STATE_DAMAGED)
        return 0;
    // The half-loaded record must go before the new node is made, because its destructor removes
    // the node of that name. It also waits for a read under way.
    if (nIndex >= 0)
        DropFragment(nIndex);
    CTerrainSoupFragment* pFragment = AddFragment(1, szLevel, nCol, nRow);
    // A fragment that did not load makes no node; the hero stands on what else the world holds.
    if (pFragment->GetState() != CTerrainSoupFragment::STATE_LOADED)
        return 0;
    return MakeFragmentNode(*pFragment);
}

int CTerrainSoupManager::MakeFragmentNode(CTerrainSoupFragment& fragment)
{
    c_PHYSIC_WORLD* pWorld = GetMainPhysicsWorld();
    if (!pWorld)
        return 0;
    // Held from the search to the creation, so both see the same world. GetCooker takes the lock
    // again on first use, so it has to allow nesting on one thread.
    CPhysicsLockScope lock;
    if (pWorld->FindNode(fragment.GetName().c_str()))
        return 1;
    c_CONCAVE_COOKER* pCooker = fragment.GetCooker();
    if (!pCooker) {
        REPORT_ERROR("CTerrainSoupManager::LoadFragment_() file: [%s] line: [%i] ", "PhysicsTerrainSoupManager", __LINE__);
        return 0;
    }
    // The mesh already lies in its place from the level's origin, so the pose shifts by whole
    // levels only: a side of 65536 is 256 squares or 10240 physics units, and grid (1, -2) gives
    // (10240, -20480).
    const float fLevel = float(GetPhysicsLevelSize() / PHX_SQUARE_UNITS) * PHYSICS_PER_SQUARE;
    const c_MATRIX pose = TranslationMatrix({fLevel * float(m_nGridX), fLevel * float(m_nGridY), 0, 0});
    return pWorld->CreateStaticTriMesh(fragment.GetName().c_str(), pCooker, pose) ? 1 : 0;
}

int CTerrainSoupManager::RemoveFragmentNode(const char* szLevel, int nCol, int nRow)
{
    // The record stays held, so a later request can make the node again from the loaded mesh
    // without reading the file.
    return RemoveTerrainFragmentNode(GetTerrainFragmentName(szLevel, nCol, nRow));
}

int CTerrainSoupManager::FindFragment(const std::string& strName) const
{
    // Letter case is ignored. The index holds only until a record is added, moved or dropped.
    for (size_t i = 0; i < m_arrFragments.size(); ++i)
        if (strcasecmp(m_arrFragments[i]->GetName().c_str(), strName.c_str()) == 0)
            return int(i);
    return -1;
}

bool CTerrainSoupManager::IsFragmentLoaded(const std::string& strName) const
{
    const int nIndex = FindFragment(strName);
    // Speaks of the unpacked mesh; the node may still be absent.
    return nIndex >= 0 && m_arrFragments[size_t(nIndex)]->GetState() == CTerrainSoupFragment::STATE_LOADED;
}

bool CTerrainSoupManager::IsFragmentLoading(const std::string& strName) const
{
    const int nIndex = FindFragment(strName);
    return nIndex >= 0 && m_arrFragments[size_t(nIndex)]->GetState() != CTerrainSoupFragment::STATE_LOADED;
}

bool CTerrainSoupManager::IsAnyFragmentLoading() const
{
    // Records not yet started, or damaged, do not count, so a damaged one does not hold up the
    // others.
    for (const auto& pFragment : m_arrFragments)
        if (pFragment->GetState() == CTerrainSoupFragment::STATE_DIRECTORY ||
            pFragment->GetState() == CTerrainSoupFragment::STATE_DATA)
            return true;
    return false;
}

CTerrainSoupFragment* CTerrainSoupManager::AddFragment(int bImmediate, const char* szLevel, int nCol, int nRow)
{
    if (int(m_arrFragments.size()) >= MAX_FRAGMENTS)
        DropFragment(MAX_FRAGMENTS - 1);
    // Held fragments of the level share its directory: it is read once.
    std::shared_ptr<const std::vector<uint8_t>> pDirectory;
    // GetDirectory gives null while a record is still reading its directory, so the search goes on
    // to the next. The shared pointer keeps the block alive after the lender is dropped.
    for (const auto& pHeld : m_arrFragments)
        if (pHeld->GetLevelName() == szLevel && (pDirectory = pHeld->GetDirectory()))
            break;
    // The constructor already runs the load; with bImmediate set, its reads are over when this
    // returns.
    m_arrFragments.insert(m_arrFragments.begin(), std::make_unique<CTerrainSoupFragment>(
                                                      bImmediate, nCol, nRow, GetPhysicsLevelSize(), szLevel, pDirectory));
    return m_arrFragments.front().get();
}

void CTerrainSoupManager::MoveFragmentToFront(int nIndex)
{
    // Only the pointer moves, so references to the record stay good. The index must be valid, as
    // it is not checked here.
    std::unique_ptr<CTerrainSoupFragment> pFragment = std::move(m_arrFragments[size_t(nIndex)]);
    m_arrFragments.erase(m_arrFragments.begin() + nIndex);
    m_arrFragments.insert(m_arrFragments.begin(), std::move(pFragment));
}

void CTerrainSoupManager::DropFragment(int nIndex)
{
    // Erasing destroys the record and its node and shifts later indices down by one.
    if (nIndex >= 0 && nIndex < int(m_arrFragments.size()))
        m_arrFragments.erase(m_arrFragments.begin() + nIndex);
}

void CTerrainSoupManager::DropAllFragments()
{
    m_arrFragments.clear();
}
