#pragma once
// The engine's camera: position, view direction, up vector, vertical field of view, aspect and near and
// far distances, from which it keeps its projection, view, view-projection and inverse view-projection
// up to date. Every camera is listed in one process-wide list (constructor appends, destructor removes),
// so a change of the field-of-view setting reaches them all. Main thread only.
//
// Matrices are row-major for row vectors (p x M); world z is up; view and projection are right-handed.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

class c_D3DTEXTURE;

class c_ENTITY_CAMERA {
public:
    c_ENTITY_CAMERA();
    ~c_ENTITY_CAMERA();
    c_ENTITY_CAMERA(const c_ENTITY_CAMERA&) = delete;
    c_ENTITY_CAMERA& operator=(const c_ENTITY_CAMERA&) = delete;

    // View (look-at), then view-projection and its inverse.
    void UpdateView();
    // Projection from fov, aspect, near and far, then view-projection and its inverse.
    void UpdateProjection();
    void Update();
    // Copies the three vectors, far = the view distance, Update.
    void SetOrientation(const c_VECTOR& vPosition, const c_VECTOR& vDirection, const c_VECTOR& vUp);
    // The same with fov = the camera-fov setting and the aspect (16:9 on a wide screen whatever is given).
    void SetOrientationAndAspect(const c_VECTOR& vPosition, const c_VECTOR& vDirection, const c_VECTOR& vUp,
                                 float fAspect);
    // The world ray through a back-buffer pixel: normalised direction, origin at the camera.
    SRay ScreenToWorldRay(float x, float y) const;
    // The projection with the far plane at infinity.
    c_MATRIX GetInfiniteProjection() const;
    // The camera position, the four near corners and the four far corners of the part of the frustum the
    // shadow map covers.
    void GetShadowFrustumCorners(c_VECTOR arrCorners[9]) const;
    // Box of the position and the frustum between near and far.
    SBoundingBox GetFrustumBox() const;
    // The view's inverse (the camera's world matrix).
    c_MATRIX GetInverseView() const;
    // Zeroes the screen-effect and overlay fields other than the colours, releasing nothing.
    void ClearPostprocess();
    // Post texture 1 or 2 from the texture cache (null or "": none); the old one is released after the
    // new one is loaded.
    void SetPostprocessTexture(const char* szName);
    void SetPostprocessTexture2(const char* szName);

    c_VECTOR m_vPosition{0, 0, 0, 0};
    c_VECTOR m_vDirection{1, 0, 0, 0};
    c_VECTOR m_vUp{0, 0, 1, 0};
    float m_fFov;
    float m_fFar;
    float m_fAspect;
    c_MATRIX m_mProjection;
    c_MATRIX m_mView;
    c_MATRIX m_mViewProjection;
    c_MATRIX m_mInverseViewProjection;
    // Screen effects and overlays (CameraPostprocess.h), all zero on a new camera. Amounts and alphas
    // are 0..1; colours are r, g, b, a in 0..1.
    float m_fGrainAmount = 0.0f;
    float m_arrDistortScale[2] = {};
    float m_fDistortAlpha = 0.0f;
    // Each letterbox bar covers 0.1 x this of the viewport height.
    float m_fLetterboxSize = 0.0f;
    float m_fFadeAmount = 0.0f;
    float m_arrLayerAlpha[2] = {};
    int m_bLetterbox = 0;
    // 0 none, 1 copy, 2 blur, 3 distortion; a nonzero mode renders the frame into the video target.
    int m_nScreenEffectMode = 0;
    // Per layer: scroll speed u, v (repeats per second) and scale u, v.
    float m_arrLayerScroll[2][2] = {};
    float m_arrLayerScale[2][2] = {};
    float m_arrNoiseTintScale[2] = {};
    c_VECTOR m_vNoiseTint{};
    c_VECTOR m_vDistortColour{};
    c_VECTOR m_vFadeColour{};
    c_VECTOR m_arrLayerColour[2] = {};
    float m_arrDistortTexScale[2] = {};
    float m_arrDistortJitter[2] = {};
    // Post texture 1 is the distortion map, post texture 2 the scrolling layers' texture (both counted).
    c_D3DTEXTURE* m_pPostTexture1 = nullptr;
    c_D3DTEXTURE* m_pPostTexture2 = nullptr;
    // Depth of field: A, and B (the focus), which turns it on above 0.0001.
    float m_fDepthOfFieldRange = 0.0f;
    float m_fDepthOfFieldFocus = 0.0f;
    // The game's fades and camera tracks: an overlay colour over the picture (amount 0 invisible, 1
    // covering) and the effect values a track blends.
    struct SPostProcess {
        float m_afOverlay[4] = {0, 0, 0, 1};
        float m_fOverlayAmount = 0.0f;
        float m_fDistortA = 0.0f, m_fDistortB = 0.0f;
        float m_fEffectLevel = 0.0f;
        int m_bEffectOn = 0;
        uint32_t m_nEffectMode = 0;
        float m_afEffectA[4] = {};
        float m_afMode3A[4] = {};
        float m_fMode3B = 0.0f, m_fMode3Weight = 0.0f, m_fMode3C = 0.0f;
        float m_afMode3D[4] = {};
        float m_afEffectTable[10] = {};
        float m_fEffectGateA = 0.0f, m_fEffectGateB = 0.0f;
        float m_afEffectB[8] = {};
    } m_post;
    float m_fNear;

private:
    void UpdateProducts();
    // The four corner directions of the frustum in world space, normalised.
    void CornerDirections(c_VECTOR arrDirections[4]) const;
};

// Number of cameras alive and one of them (registration order).
int GetCameraCount();
c_ENTITY_CAMERA* GetCamera(int nIndex);
// Console command: every camera takes the camera-fov setting and recomputes its projection.
void ApplyCameraFov();
// True when the back buffer is 16:9 or wider.
bool IsWideScreen();
