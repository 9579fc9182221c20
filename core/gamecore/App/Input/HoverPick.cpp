/*
 * Casts a ray from the game camera through a pixel and picks the object whose box it enters first,
 * and does the reverse for world points that are to be found on the screen. While a frame is
 * drawn, AddMarkerCandidate gathers the candidates; WorldMarkersStep then picks among them, has
 * markers and labels drawn from the same list and empties it. The pick compares distances in
 * engine units and keeps its result in a counted reference until the next pick or ResetHoverPick.
 * Both directions go through TransformPoint, with the camera's inverse matrix for rays and its
 * forward matrix for points.
 */
#include "gamecore/App/Input/HoverPick.h"

#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Input/CursorTargets.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Network/NameLabels.h"
#include "gamecore/App/Game/WorldMarkers.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/PresentationHelpers.h"
#include "gamecore/Session/Session.h"
#include "3dengineex/D3DInterface/D3DInterface.h"

#include <cmath>
#include <vector>

namespace {

// World units to engine units.
constexpr float WORLD_TO_ENGINE = 0.15625f;
// A building counts as this far along the ray, so that anything else hit in front of or inside it wins.
constexpr float HOUSE_PICK_DISTANCE = 1000000.0f;

// Plain pointers that hold no reference, so the list must not outlive the frame that filled it.
std::vector<CStoreable*> s_arrCandidates;
CRef<CStoreable> s_pHovered;

// Row vector times matrix, then the perspective divide. A w of 0 skips the divide, so the result
// is then the undivided point.
c_VECTOR TransformPoint(const c_MATRIX& m, float x, float y, float z)
{
    c_VECTOR v;
    v.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    v.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    v.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    const float w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
    if (w != 0.0f) {
        v.x /= w;
        v.y /= w;
        v.z /= w;
    }
    v.w = 0.0f;
    return v;
}

} // namespace

void AddMarkerCandidate(CStoreable* pObject)
{
    if (!pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_STOREABLE))
        return;
    const uint32_t nClass = pObject->GetClassId();
    // In the still kind being linked is enough whatever the class; in the other kinds the class
    // decides here and PickHoveredObject tests the link later.
    const bool bCandidate = GetSession().m_nGameKind == GAME_KIND_STILL
                                ? pObject->HasFlag(OBJECT_FLAG_LINKED)
                                : IsClassIdOf(nClass, CLASS_ID_UNIT_BASE) || IsClassIdOf(nClass, CLASS_ID_PASSIVE);
    if (!bCandidate)
        return;
    s_arrCandidates.push_back(pObject);
    ChooseUnitMarkers(*pObject, false);
}

void WorldMarkersStep()
{
    if (!GetSession().m_bMenuScene) {
        if (GetSession().m_bGameRunning)
            UpdatePointerTarget();
        else
            PickHoveredObject();
        DrawWorldMarkers(s_arrCandidates);
        DrawNameLabels(s_arrCandidates);
    }
    // Emptied in a menu scene too, where nothing was picked or drawn; otherwise the next frame
    // would start with this frame's pointers.
    s_arrCandidates.clear();
    EndMarkerFrame();
}

bool GetCameraScreenRay(int x, int y, SRay& ray)
{
    const CGameCamera* pCamera = GetGameCamera();
    const int nWidth = GetScreenWidth(), nHeight = GetScreenHeight();
    if (!pCamera || nWidth <= 0 || nHeight <= 0)
        return false;
    // The half aims at the pixel's centre: on a screen 800 wide, x = 400 gives 2 * 400.5 / 800 - 1
    // = 0.00125. The y formula is turned round because pixels count downwards and clip space
    // upwards.
    const float fx = 2.0f * (float(x) + 0.5f) / float(nWidth) - 1.0f;
    const float fy = 1.0f - 2.0f * (float(y) + 0.5f) / float(nHeight);
    // Depth 0 is the near plane and depth 1 the far plane, so the ray starts on the near plane and
    // not at the camera's own position.
    const c_VECTOR vNear = TransformPoint(pCamera->m_mInverseViewProjection, fx, fy, 0.0f);
    const c_VECTOR vFar = TransformPoint(pCamera->m_mInverseViewProjection, fx, fy, 1.0f);
    const float dx = vFar.x - vNear.x, dy = vFar.y - vNear.y, dz = vFar.z - vNear.z;
    const float fLength = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (fLength <= 0.0f)
        return false;
    // The direction has length 1, which makes the distances found along the ray engine units.
    ray.vDirection = {dx / fLength, dy / fLength, dz / fLength, 0.0f};
    ray.vOrigin = vNear;
    return true;
}

float RayHitsObject(CStoreable* pObject, const SRay& ray)
{
    const CGameMeshParams* pParams = pObject->GetEntityHolder().GetMeshParams();
    if (!pParams)
        return -1.0f;
    const CSPoint3D& p = pObject->GetPosition();
    const int arrPosition[3] = {p.x, p.y, p.z};
    const c_VECTOR vAt = WorldToEngine(arrPosition);
    // The box of the mesh's footprint around the object, not turned with it.
    const CGameMeshParams::SBox& box = pParams->unionBox;
    SBoundingBox bounds;
    // The box values are world units and the position is already converted, so each side is scaled
    // before it is added: a side at 64 lies 64 * 0.15625 = 10 engine units from the object.
    bounds.vMin = {vAt.x + box.x0 * WORLD_TO_ENGINE, vAt.y + box.y0 * WORLD_TO_ENGINE,
                   vAt.z + box.bottom * WORLD_TO_ENGINE, 0.0f};
    bounds.vMax = {vAt.x + box.x1 * WORLD_TO_ENGINE, vAt.y + box.y1 * WORLD_TO_ENGINE,
                   vAt.z + box.top * WORLD_TO_ENGINE, 0.0f};
    return RayIntersectAABB(ray, bounds);
}

float RayHitsObjectInWorldUnits(CStoreable* pObject, const SRay& ray)
{
    const float fAlong = RayHitsObject(pObject, ray);
    // A miss keeps its negative value undivided; a hit at 10 engine units becomes 64 world units.
    return fAlong < 0.0f ? fAlong : fAlong / WORLD_TO_ENGINE;
}

namespace {

// The point's screen position and depth (0 to 1 in front of the camera); false without a camera or
// behind it.
bool ProjectWorldPoint(const CSPoint3D& point, float& x, float& y, float& fDepth)
{
    const CGameCamera* pCamera = GetGameCamera();
    const int nWidth = GetScreenWidth(), nHeight = GetScreenHeight();
    if (!pCamera || nWidth <= 0 || nHeight <= 0)
        return false;
    const int arrPosition[3] = {point.x, point.y, point.z};
    const c_VECTOR vAt = WorldToEngine(arrPosition);
    const c_MATRIX& m = pCamera->m_mViewProjection;
    // Behind the camera the clip w is not positive and the divided point would mirror into the screen.
    if (vAt.x * m.m[0][3] + vAt.y * m.m[1][3] + vAt.z * m.m[2][3] + m.m[3][3] <= 0.0f)
        return false;
    const c_VECTOR v = TransformPoint(m, vAt.x, vAt.y, vAt.z);
    // The inverse of the mapping in GetCameraScreenRay: 0.00125 on a screen 800 wide gives 400.5,
    // which GetWorldPointOnScreen cuts to pixel 400 again.
    x = (v.x + 1.0f) * 0.5f * float(nWidth);
    y = (1.0f - v.y) * 0.5f * float(nHeight);
    fDepth = v.z;
    return true;
}

} // namespace

bool IsWorldPointOnScreen(const CSPoint3D& point, int nMargin)
{
    float x = 0.0f, y = 0.0f, fDepth = 0.0f;
    if (!ProjectWorldPoint(point, x, y, fDepth))
        return false;
    const float fMargin = float(nMargin);
    return fDepth >= 0.0f && fDepth <= 1.0f && x >= -fMargin && x <= float(GetScreenWidth()) + fMargin &&
           y >= -fMargin && y <= float(GetScreenHeight()) + fMargin;
}

bool GetWorldPointOnScreen(const CSPoint3D& point, int& nX, int& nY)
{
    // This test has passed the same projection, so the second one below cannot fail. On false nX
    // and nY stay as the caller left them.
    if (!IsWorldPointOnScreen(point, 0))
        return false;
    float x = 0.0f, y = 0.0f, fDepth = 0.0f;
    ProjectWorldPoint(point, x, y, fDepth);
    nX = int(x);
    nY = int(y);
    return true;
}

CStoreable* ChooseHoveredObject(const SPickHit* pHits, int nCount)
{
    CStoreable* pBest = nullptr;
    float fBest = -1.0f;
    for (int i = 0; i < nCount; ++i) {
        // A house entered at 5 counts as 1000000, so a unit entered at 40 still takes the pick
        // from it; between two houses the earlier one stays.
        const float d = pHits[i].bHouse ? HOUSE_PICK_DISTANCE : pHits[i].fDistance;
        if (!pHits[i].bHouse && d == 0.0f) {
            pBest = pHits[i].pObject;
            continue;
        }
        // A negative fBest means that no distance has been set yet. The comparison is strict,
        // which leaves a tie with the earlier hit.
        if (fBest < 0.0f || fBest > d) {
            pBest = pHits[i].pObject;
            fBest = d;
        }
    }
    return pBest;
}

void PickHoveredObject()
{
    SRay ray;
    std::vector<SPickHit> arrHits;
    // The cursor position is kept in eighths of a pixel, so 3200 is pixel 400. Without a ray the
    // hit list stays empty and the hovered object is let go below.
    if (GetCameraScreenRay(CMouseKbd::s_nCursorX / 8, CMouseKbd::s_nCursorY / 8, ray)) {
        for (CStoreable* pCandidate : s_arrCandidates) {
            if (!pCandidate->HasFlag(OBJECT_FLAG_LINKED))
                continue;
            const float d = RayHitsObject(pCandidate, ray);
            if (d >= 0.0f)
                arrHits.push_back({pCandidate, d, IsClassIdOf(pCandidate->GetClassId(), CLASS_ID_HOUSE)});
        }
    }
    s_pHovered.Share(ChooseHoveredObject(arrHits.data(), int(arrHits.size())));
}

CStoreable* GetHoveredObject()
{
    return s_pHovered.Get();
}

void ResetHoverPick()
{
    s_arrCandidates.clear();
    s_pHovered.Release();
    GetUserInterface().SetCursorTargets({});
}
