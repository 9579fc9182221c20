/*
 * Builds a camera's view and projection matrices from its public fields and answers world-space
 * questions with them: pick rays, frustum corners, boxes. The orientation setters end in Update,
 * and each partial update finishes in UpdateProducts, so the combined matrix and its inverse
 * follow their two sources. Code that writes the fields directly has to call an update method
 * before the queries agree with them. The constructor and destructor maintain a shared list,
 * through which ApplyCameraFov reaches every live camera.
 */
#include "3dengineex/Entity/EntityCamera.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float ASPECT_4_3 = 1.3333334f;
constexpr float ASPECT_16_9 = 1.7777778f;

std::vector<c_ENTITY_CAMERA*>& CameraList()
{
    // Built on first use, which falls inside the first camera's constructor, so the list outlives
    // even a camera with static storage.
    static std::vector<c_ENTITY_CAMERA*> s_arrCameras;
    return s_arrCameras;
}

// Transforms a direction (no translation) by a row-vector matrix.
c_VECTOR TransformDirection(const c_VECTOR& v, const c_MATRIX& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 0.0f};
}

c_VECTOR Normalized(const c_VECTOR& v)
{
    const float fLength = VectorLength3(v);
    if (fLength == 0.0f)
        return {0, 0, 0, 0};
    return {v.x / fLength, v.y / fLength, v.z / fLength, 0.0f};
}

c_VECTOR Along(const c_VECTOR& vOrigin, const c_VECTOR& vDirection, float t)
{
    return {vOrigin.x + t * vDirection.x, vOrigin.y + t * vDirection.y, vOrigin.z + t * vDirection.z,
            vOrigin.w + t * vDirection.w};
}

void Grow(SBoundingBox& box, const c_VECTOR& p)
{
    // Merged as a box without extent, so the inverted start box in GetFrustumBox closes on the
    // first point.
    const SBoundingBox point{p, p};
    MergeBoundingBox(box, point);
}

} // namespace

bool IsWideScreen()
{
    // Integer products keep the test exact: 1920 x 1080 gives 17280 on both sides and is wide,
    // 1680 x 1050 gives 15120 against 16800 and is not.
    const int nWidth = GetScreenWidth(), nHeight = GetScreenHeight();
    return nWidth > 0 && nHeight > 0 && nWidth * 9 >= nHeight * 16;
}

c_ENTITY_CAMERA::c_ENTITY_CAMERA()
    : m_fFov(EngineVars().CameraFov), m_fFar(EngineSettings().m_fViewDistance),
      m_fAspect(IsWideScreen() ? ASPECT_16_9 : ASPECT_4_3), m_mProjection(IDENTITY_MATRIX), m_mView(IDENTITY_MATRIX),
      m_mViewProjection(IDENTITY_MATRIX), m_mInverseViewProjection(IDENTITY_MATRIX), m_fNear(EngineVars().CameraParam)
{
    CameraList().push_back(this);
    Update();
    ClearPostprocess();
}

// The values in m_post stay as they are too.
void c_ENTITY_CAMERA::ClearPostprocess()
{
    m_fGrainAmount = m_fDistortAlpha = m_fLetterboxSize = m_fFadeAmount = 0.0f;
    m_arrDistortScale[0] = m_arrDistortScale[1] = m_arrLayerAlpha[0] = m_arrLayerAlpha[1] = 0.0f;
    m_bLetterbox = m_nScreenEffectMode = 0;
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 2; ++i)
            m_arrLayerScroll[k][i] = m_arrLayerScale[k][i] = 0.0f;
        m_arrNoiseTintScale[k] = m_arrDistortTexScale[k] = m_arrDistortJitter[k] = 0.0f;
    }
    m_pPostTexture1 = m_pPostTexture2 = nullptr;
    m_fDepthOfFieldRange = m_fDepthOfFieldFocus = 0.0f;
}

namespace {

// Loads the new texture first, so that a texture set again under its own name keeps its reference.
void ReplacePostTexture(c_D3DTEXTURE*& pSlot, const char* szName)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    c_D3DTEXTURE* pNew = szName && *szName ? pInterface->LoadTexture(szName, 0, 1, 0, 1, 0, 0) : nullptr;
    if (pSlot)
        pInterface->ReleaseTexture(pSlot, 1);
    pSlot = pNew;
}

} // namespace

void c_ENTITY_CAMERA::SetPostprocessTexture(const char* szName)
{
    ReplacePostTexture(m_pPostTexture1, szName);
}

void c_ENTITY_CAMERA::SetPostprocessTexture2(const char* szName)
{
    ReplacePostTexture(m_pPostTexture2, szName);
}

c_ENTITY_CAMERA::~c_ENTITY_CAMERA()
{
    // The references are given back only while the interface exists; otherwise the pointers are
    // just dropped.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface()) {
        if (m_pPostTexture1)
            pInterface->ReleaseTexture(m_pPostTexture1, 1);
        if (m_pPostTexture2)
            pInterface->ReleaseTexture(m_pPostTexture2, 1);
    }
    m_pPostTexture1 = m_pPostTexture2 = nullptr;
    auto& arrCameras = CameraList();
    auto it = std::find(arrCameras.begin(), arrCameras.end(), this);
    // Erasing keeps the order of the rest, so the GetCamera index of each later camera drops by
    // one.
    if (it != arrCameras.end())
        arrCameras.erase(it);
}

void c_ENTITY_CAMERA::UpdateProducts()
{
    // The projection is passed first although points go through the view first; UpdateLight
    // multiplies in the same order for a spot.
    MatrixMultiply(m_mViewProjection, m_mProjection, m_mView);
    m_mInverseViewProjection = m_mViewProjection;
    InvertMatrix4x4(m_mInverseViewProjection);
}

void c_ENTITY_CAMERA::UpdateView()
{
    // Look-at takes a target point, not a direction. m_vDirection must be neither zero nor
    // parallel to m_vUp, or the view has no sideways axis.
    const c_VECTOR vTarget = Along(m_vPosition, m_vDirection, 1.0f);
    MatrixLookAtRH(m_mView, m_vPosition, vTarget, m_vUp);
    UpdateProducts();
}

void c_ENTITY_CAMERA::UpdateProjection()
{
    MatrixPerspectiveFovRH(m_mProjection, m_fFov, m_fAspect, m_fNear, m_fFar);
    UpdateProducts();
}

void c_ENTITY_CAMERA::Update()
{
    // The products made here still use the previous projection; UpdateProjection then replaces
    // them with current ones.
    UpdateView();
    UpdateProjection();
}

void c_ENTITY_CAMERA::SetOrientation(const c_VECTOR& vPosition, const c_VECTOR& vDirection, const c_VECTOR& vUp)
{
    m_vPosition = vPosition;
    m_vDirection = vDirection;
    m_vUp = vUp;
    // Read again on each call, so a changed setting takes hold here and an m_fFar set by hand is
    // overwritten. m_fNear is not refreshed.
    m_fFar = EngineSettings().m_fViewDistance;
    Update();
}

void c_ENTITY_CAMERA::SetOrientationAndAspect(const c_VECTOR& vPosition, const c_VECTOR& vDirection,
                                              const c_VECTOR& vUp, float fAspect)
{
    // Set before SetOrientation, whose Update builds the projection from both.
    m_fFov = EngineVars().CameraFov;
    m_fAspect = IsWideScreen() ? ASPECT_16_9 : fAspect;
    SetOrientation(vPosition, vDirection, vUp);
}

c_MATRIX c_ENTITY_CAMERA::GetInverseView() const
{
    c_MATRIX m = m_mView;
    InvertMatrix4x4(m);
    return m;
}

SRay c_ENTITY_CAMERA::ScreenToWorldRay(float x, float y) const
{
    if (!GetD3DInterface())
        REPORT_ERROR(nullptr);
    const float fWidth = float(GetScreenWidth()), fHeight = float(GetScreenHeight());
    // Undoes the projection at view depth -1: the pixel is mapped to -1..1, with y flipped because
    // rows count downwards, and divided by the projection's scales. The screen centre gives (0, 0,
    // -1), the view axis.
    const c_VECTOR vView{(2.0f * x / fWidth - 1.0f) / m_mProjection.m[0][0],
                         -(2.0f * y / fHeight - 1.0f) / m_mProjection.m[1][1], -1.0f, 1.0f};
    SRay ray;
    ray.vDirection = Normalized(TransformDirection(vView, GetInverseView()));
    ray.vOrigin = m_vPosition;
    return ray;
}

c_MATRIX c_ENTITY_CAMERA::GetInfiniteProjection() const
{
    // The field of view is in degrees and half of it is needed in radians: 90 gives 1 / tan(45
    // degrees) = 1.
    const float fScale = 1.0f / std::tan(m_fFov * PI / 360.0f);
    c_MATRIX m{};
    m.m[1][1] = fScale;
    m.m[0][0] = fScale / m_fAspect;
    // Limits of far / (near - far) and near x far / (near - far) as far grows: -1 and -near. Depth
    // is 0 at the near distance and approaches 1 far away.
    m.m[2][2] = -1.0f;
    m.m[2][3] = -1.0f;
    m.m[3][2] = -m_fNear;
    return m;
}

void c_ENTITY_CAMERA::CornerDirections(c_VECTOR arrDirections[4]) const
{
    const c_MATRIX mWorld = GetInverseView();
    const float sx = 1.0f / m_mProjection.m[0][0], sy = 1.0f / m_mProjection.m[1][1];
    // Upper left, upper right, lower right, lower left; GetShadowFrustumCorners tests entry 0
    // first.
    const c_VECTOR arrView[4] = {{-sx, sy, -1, 0}, {sx, sy, -1, 0}, {sx, -sy, -1, 0}, {-sx, -sy, -1, 0}};
    for (int i = 0; i < 4; ++i)
        arrDirections[i] = Normalized(TransformDirection(arrView[i], mWorld));
}

void c_ENTITY_CAMERA::GetShadowFrustumCorners(c_VECTOR arrCorners[9]) const
{
    c_VECTOR arrDirections[4];
    CornerDirections(arrDirections);
    arrCorners[0] = m_vPosition;
    for (int i = 0; i < 4; ++i)
        arrCorners[1 + i] = Along(m_vPosition, arrDirections[i], m_fNear);

    const float fLimit = EngineVars().ShadowRange + 50.0f;
    float fRange = fLimit;
    const float fGround = c_RENDERER::GetLowestVisibleTerrainHeight();
    if (fGround < 99999990.0f && arrDirections[0].z != 0.0f) {
        // Looking down on visible ground: the covered part ends 50 units beyond the farthest ground hit.
        const float t0 = (fGround - m_vPosition.z) / arrDirections[0].z;
        // With the camera 400 above the ground and edge 0 falling 0.4 per unit, t0 is 1000; an
        // edge falling 0.8 hits at 500, so the range becomes 1050 if the limit allows. An upward
        // edge 0 gives a negative t0 and keeps the full range, while negative hits of the other
        // edges lose to t0 in the maximum.
        if (t0 > 0.0f && t0 < fRange) {
            float fFarthest = t0;
            for (int i = 1; i < 4; ++i) {
                if (arrDirections[i].z != 0.0f)
                    fFarthest = std::max(fFarthest, (fGround - m_vPosition.z) / arrDirections[i].z);
            }
            fRange = std::min(fFarthest + 50.0f, fLimit);
        }
    }
    for (int i = 0; i < 4; ++i)
        arrCorners[5 + i] = Along(m_vPosition, arrDirections[i], fRange);
}

SBoundingBox c_ENTITY_CAMERA::GetFrustumBox() const
{
    c_VECTOR arrDirections[4];
    CornerDirections(arrDirections);
    SBoundingBox box{{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    Grow(box, m_vPosition);
    for (const c_VECTOR& vDirection : arrDirections) {
        Grow(box, Along(m_vPosition, vDirection, m_fNear));
        Grow(box, Along(m_vPosition, vDirection, m_fFar));
    }
    return box;
}

int GetCameraCount()
{
    return int(CameraList().size());
}

c_ENTITY_CAMERA* GetCamera(int nIndex)
{
    return nIndex >= 0 && nIndex < GetCameraCount() ? CameraList()[size_t(nIndex)] : nullptr;
}

void ApplyCameraFov()
{
    for (c_ENTITY_CAMERA* pCamera : CameraList()) {
        // Replaces a field of view set on a single camera. The view does not depend on it, so only
        // the projection and products are redone.
        pCamera->m_fFov = EngineVars().CameraFov;
        pCamera->UpdateProjection();
    }
}
