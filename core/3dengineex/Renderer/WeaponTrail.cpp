/*
 * Turns the recorded path of moving two-ended edges into fading textured ribbons and draws them.
 * Each trail is a flat list of points in begin/end pairs, oldest first: sampling appends a pair,
 * updating ages the points and drops dead pairs, and drawing turns the rest into triangles. One
 * static state object holds the trail list, the effect, the texture and a dynamic vertex buffer
 * that all trails share as batches. Drawing needs the effect and buffer set up first, and an
 * update after the latest sample, because the update writes each point's alpha and the box used
 * for culling.
 */
#include "3dengineex/Renderer/WeaponTrail.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

const char* const TRAIL_EFFECT = "weapontrail.efx";
constexpr uint32_t TRAIL_BUFFER_VERTICES = 48000;
// Batches hold whole triangles, so at most 47997 vertices are ever filled.
constexpr uint32_t TRAIL_BATCH_LIMIT = 47999;
// Must match the order in which AddTrailQuad fills a vertex: position, colour, one texture
// coordinate pair.
constexpr uint32_t TRAIL_FVF = GFXFVF_XYZ | GFXFVF_DIFFUSE | GFXFVF_TEX1;
constexpr int MAX_KNOTS = 512;

struct SWeaponTrails {
    std::vector<WeaponTrail*> arrTrails;
    SEffectHolder* pEffect = nullptr;
    int nTechnique = 0, nWorldViewProj = 0, nTexture = 0;
    c_D3DTEXTURE* pTexture = nullptr;
    CGfxBuffer* pBuffer = nullptr;
    // The open batch.
    bool bLocked = false;
    // Points into the locked buffer, so it may be written only while bLocked is true.
    STrailVertex* pVertices = nullptr;
    uint32_t nCount = 0;
    // Running total; it is not reset per frame.
    int nDraws = 0;
};

SWeaponTrails& Trails()
{
    static SWeaponTrails s_trails;
    return s_trails;
}

// Milliseconds cut to 32 bits. Ages are taken by unsigned subtraction, which stays right when the
// counter wraps once between two readings.
uint32_t Now()
{
    return uint32_t(GetEngineTimeMs());
}

struct SVec3 {
    float x, y, z;
    SVec3 operator-(const SVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    float Dot(const SVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    SVec3 Cross(const SVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    // A zero vector stays zero instead of dividing by zero, so a triangle without area gets a zero
    // normal and ends up fully transparent.
    SVec3 Normalized() const
    {
        const float f = std::sqrt(Dot(*this));
        return f > 0 ? SVec3{x / f, y / f, z / f} : SVec3{0, 0, 0};
    }
};

// One point of the ribbon as the quads take it.
struct SRibbonPoint {
    SVec3 p;
    uint32_t nColour;
};

SVec3 PointOf(const WeaponTrailPoint& point)
{
    return {point.afPosition[0], point.afPosition[1], point.afPosition[2]};
}

// A natural cubic spline over unit-spaced knots.
class CTrailSpline {
public:
    // Solves for the second derivative at every knot, with both ends fixed at zero. Fewer than
    // three knots leave them all zero, which makes At a straight line. For the values 0, 1, 0 the
    // single inner equation is 4 M(1) = -12, so M(1) = -3.
    void Fit(const std::vector<float>& arrValues)
    {
        m_arrY = arrValues;
        // Only the first MAX_KNOTS values are kept; callers must limit their segment index to
        // match.
        if (m_arrY.size() > size_t(MAX_KNOTS)) {
            REPORT_ERROR("Too many trail spline knots [%i] !", int(m_arrY.size()));
            m_arrY.resize(MAX_KNOTS);
        }
        const size_t n = m_arrY.size();
        m_arrM.assign(n, 0.0f);
        if (n < 3)
            return;
        // M(i-1) + 4 M(i) + M(i+1) = 6 (y(i+1) - 2 y(i) + y(i-1)), M(0) = M(n-1) = 0: forward elimination,
        // then back substitution.
        std::vector<float> arrDiagonal(n, 4.0f), arrRight(n, 0.0f);
        for (size_t i = 1; i + 1 < n; ++i)
            arrRight[i] = 6.0f * (m_arrY[i + 1] - 2.0f * m_arrY[i] + m_arrY[i - 1]);
        // Starts at row 2 because row 1 has only the known zero M(0) to its left.
        for (size_t i = 2; i + 1 < n; ++i) {
            const float f = 1.0f / arrDiagonal[i - 1];
            arrDiagonal[i] -= f;
            arrRight[i] -= f * arrRight[i - 1];
        }
        // Runs down to 1 and stops before the unsigned index could wrap; n is at least 3 here. The
        // last inner row has only the zero end knot to its right.
        for (size_t i = n - 2; i >= 1; --i)
            m_arrM[i] = (arrRight[i] - (i + 2 < n ? m_arrM[i + 1] : 0.0f)) / arrDiagonal[i];
    }
    // Value at fraction t between knots k and k + 1, so k + 1 must be a fitted knot. With the
    // values 0, 1, 0, At(0, 0.5) is 0.5 from the line plus 0.1875 from the curvature, 0.6875.
    float At(size_t k, float t) const
    {
        const float y0 = m_arrY[k], y1 = m_arrY[k + 1], m0 = m_arrM[k], m1 = m_arrM[k + 1];
        return (1 - t) * y0 + t * y1 - t * (t - 1) * (m0 * (t - 2) - m1 * (t + 1)) / 6.0f;
    }

private:
    std::vector<float> m_arrY, m_arrM;
};

// The clamp matters for splined fades, which can swing below 0 or above 1 between knots. The
// result is cut, not rounded: 0.5 gives 127, and a fade below 1/255 gives 0.
uint32_t FadeAlpha(float fFade)
{
    return uint32_t(std::clamp(fFade, 0.0f, 1.0f) * 255.0f);
}

// Two triangles of the quad; a triangle is skipped when none of its points has colour, and every vertex's
// alpha fades where the ribbon is seen edge-on.
void AddTrailQuad(const SRibbonPoint& prevBegin, const SRibbonPoint& prevEnd, const SRibbonPoint& curBegin,
                  const SRibbonPoint& curEnd, const SVec3& camera, std::vector<STrailVertex>& out)
{
    struct STriangle {
        const SRibbonPoint* apPoints[3];
        float afUv[3][2];
        SVec3 normal;
    };
    // Texture u runs from the previous pair to the current one, v from the begin edge to the end
    // edge. Each triangle has its own normal, as the four corners need not lie in one plane.
    const STriangle arrTriangles[2] = {
        {{&prevBegin, &curBegin, &curEnd}, {{0, 0}, {1, 0}, {1, 1}},
         (curBegin.p - prevBegin.p).Cross(curEnd.p - curBegin.p).Normalized()},
        {{&prevBegin, &curEnd, &prevEnd}, {{0, 0}, {1, 1}, {0, 1}},
         (curEnd.p - prevBegin.p).Cross(prevEnd.p - curEnd.p).Normalized()},
    };
    for (const STriangle& triangle : arrTriangles) {
        bool bColoured = false;
        // Tests only the RGB bits; a transparent but coloured triangle is still emitted.
        for (const SRibbonPoint* pPoint : triangle.apPoints)
            bColoured = bColoured || (pPoint->nColour & 0xFFFFFF) != 0;
        if (!bColoured)
            continue;
        for (int i = 0; i < 3; ++i) {
            const SRibbonPoint& point = *triangle.apPoints[i];
            // Twice the cosine between normal and view direction, capped at 1: full alpha up to 60
            // degrees off the normal, half at a cosine of 0.25, none edge-on. The absolute value
            // treats both sides of the ribbon alike.
            const float fFacing = std::min(1.0f, 2.0f * std::fabs(triangle.normal.Dot((camera - point.p).Normalized())));
            const uint32_t nAlpha = uint32_t(float(point.nColour >> 24) * fFacing);
            out.push_back({point.p.x, point.p.y, point.p.z, nAlpha << 24 | (point.nColour & 0xFFFFFF),
                           triangle.afUv[i][0], triangle.afUv[i][1]});
        }
    }
}

SRibbonPoint RibbonPoint(const WeaponTrailPoint& point)
{
    return {PointOf(point), point.nColour};
}

// Tests the box UpdateWeaponTrail last stored, so points added since then are not covered. Without
// a renderer the trail counts as visible.
bool TrailVisible(const WeaponTrail& trail)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return true;
    const SBoundingBox box{trail.vBoxMin, trail.vBoxMax};
    return ClipTestBox(box, pRenderer->GetViewProjectionMatrix());
}

// Opens a batch by locking the whole shared buffer. On failure bLocked stays false, which is how
// AppendTrailVertices and DrawWeaponTrails learn that there is nothing to write to.
void BeginTrailBatch()
{
    SWeaponTrails& s = Trails();
    if (s.bLocked) {
        REPORT_ERROR(nullptr);
        return;
    }
    GetD3DInterface()->InvalidateStateCache(0);
    void* pData = nullptr;
    // Discard hands out fresh memory, so refilling the buffer within a frame does not disturb a
    // batch the GPU is still reading.
    if (!s.pBuffer || s.pBuffer->Lock(0, 0, &pData, GFXLOCK_DISCARD) != GFX_OK || !pData) {
        REPORT_ERROR(nullptr);
        return;
    }
    s.bLocked = true;
    s.pVertices = static_cast<STrailVertex*>(pData);
    s.nCount = 0;
}

void FlushTrailBatch()
{
    SWeaponTrails& s = Trails();
    if (!s.bLocked) {
        REPORT_ERROR(nullptr);
        return;
    }
    // The buffer has to be unlocked before it is drawn from, and the batch is closed even when it
    // turns out empty.
    s.pBuffer->Unlock();
    s.bLocked = false;
    if (!s.nCount)
        return;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    owner.SetFVF(TRAIL_FVF);
    owner.SetIndices(nullptr);
    owner.SetStreamSource(0, s.pBuffer, 0, sizeof(STrailVertex));
    owner.DrawPrimitive(GFXPT_TRIANGLELIST, 0, s.nCount / 3);
    ++s.nDraws;
}

// Copies a triangle list into the open batch, flushing and reopening whenever it is full. nCount
// must be a multiple of three. If a batch cannot be reopened, the remaining vertices are dropped.
void AppendTrailVertices(const STrailVertex* pVertices, uint32_t nCount)
{
    SWeaponTrails& s = Trails();
    for (uint32_t nDone = 0; nDone < nCount;) {
        // Guarantees room for at least one triangle below, so each round of the loop makes
        // progress. At 47997 vertices the batch is flushed; at 47994 three more still fit.
        if (s.bLocked && s.nCount + 3 > TRAIL_BATCH_LIMIT) {
            FlushTrailBatch();
            BeginTrailBatch();
        }
        if (!s.bLocked)
            return;
        // Whole triangles go into a batch.
        const uint32_t nRoom = (TRAIL_BATCH_LIMIT - s.nCount) / 3 * 3;
        const uint32_t nTake = std::min(nRoom, nCount - nDone);
        std::memcpy(s.pVertices + s.nCount, pVertices + nDone, nTake * sizeof(STrailVertex));
        s.nCount += nTake;
        nDone += nTake;
    }
}

// Replaces any buffer already held. On failure the pointer stays null, and DrawWeaponTrails then
// draws nothing.
void CreateTrailBuffer()
{
    SWeaponTrails& s = Trails();
    if (s.pBuffer)
        s.pBuffer->Release();
    s.pBuffer = nullptr;
    CGfxDevice* pDevice = GetD3DInterface() ? GetD3DInterface()->GetDevice() : nullptr;
    if (!pDevice || pDevice->CreateVertexBuffer(TRAIL_BUFFER_VERTICES * sizeof(STrailVertex), GFXUSAGE_DYNAMIC,
                                                TRAIL_FVF, &s.pBuffer) != GFX_OK) {
        s.pBuffer = nullptr;
        REPORT_ERROR("Cannot create trail vertex buffer !");
    }
}

} // namespace

// Carries the colour's bits unchanged in a float, so that it can travel in the w of a sample
// point; AddWeaponTrailSample casts it back. The result must not be used in arithmetic.
float TrailColourWord(uint32_t nColour)
{
    return std::bit_cast<float>(nColour);
}

void InitWeaponTrails()
{
    LoadWeaponTrailEffect();
    SWeaponTrails& s = Trails();
    // A texture already held is kept, so a repeated call does not load it again.
    if (!s.pTexture && GetD3DInterface())
        s.pTexture = GetD3DInterface()->LoadTexture("system/ttex.dds", 1, 1, 0, 1, 0, 0);
    CreateTrailBuffer();
}

void LoadWeaponTrailEffect()
{
    SWeaponTrails& s = Trails();
    s.pEffect = LoadEffect(TRAIL_EFFECT);
    // The handles belong to this effect and have to be fetched again whenever it is loaded.
    s.nTechnique = GetEffectTechnique(s.pEffect, "RenderMain", 1, TRAIL_EFFECT);
    s.nWorldViewProj = GetEffectParameter(s.pEffect, "IN_WorldViewProj", 1);
    s.nTexture = GetEffectParameter(s.pEffect, "IN_TrailTextureAlpha", 1);
}

void RestoreWeaponTrailBuffer()
{
    SWeaponTrails& s = Trails();
    // Clearing the lost mark keeps a second call from resetting the effect again.
    if (s.pEffect && s.pEffect->m_bLost && s.pEffect->m_pEffect) {
        s.pEffect->m_pEffect->OnResetDevice();
        s.pEffect->m_bLost = 0;
    }
    CreateTrailBuffer();
}

// The trail list is left alone, so existing trails can be drawn again after a new
// InitWeaponTrails.
void ReleaseWeaponTrails()
{
    SWeaponTrails& s = Trails();
    if (s.pBuffer)
        s.pBuffer->Release();
    s.pBuffer = nullptr;
    if (s.pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(s.pTexture, 1);
    s.pTexture = nullptr;
    s.pEffect = nullptr;
    s.nTechnique = s.nWorldViewProj = s.nTexture = 0;
}

WeaponTrail* CreateWeaponTrail()
{
    auto* pTrail = new WeaponTrail;
    Trails().arrTrails.push_back(pTrail);
    return pTrail;
}

// Null is accepted: it matches no entry and the clearing is skipped.
void DestroyWeaponTrail(WeaponTrail* pTrail)
{
    std::vector<WeaponTrail*>& arrTrails = Trails().arrTrails;
    arrTrails.erase(std::remove(arrTrails.begin(), arrTrails.end(), pTrail), arrTrails.end());
    if (pTrail)
        pTrail->arrPoints.clear();
}

const std::vector<WeaponTrail*>& GetWeaponTrails()
{
    return Trails().arrTrails;
}

// Appends one begin/end pair whose intensity grows with the speed of the swing. The RGB colour of
// each end comes from the bits of its w.
void AddWeaponTrailSample(WeaponTrail* pTrail, const c_VECTOR& begin, const c_VECTOR& end, const c_VECTOR& origin)
{
    const uint32_t nNow = Now();
    std::vector<WeaponTrailPoint>& arrPoints = pTrail->arrPoints;
    // One pair per millisecond at most; this also keeps dt below from being zero.
    if (!arrPoints.empty() && arrPoints.back().nTime == nNow)
        return;
    float fIntensity = 0.05f;
    if (arrPoints.size() >= 2) {
        const WeaponTrailPoint& prevBegin = arrPoints[arrPoints.size() - 2];
        const WeaponTrailPoint& prevEnd = arrPoints.back();
        const float dt = float(nNow - prevEnd.nTime) * 0.001f;
        // Squared distance moved relative to the origin, so a shift of the whole carrier along
        // with its origin adds nothing.
        const auto moved = [&origin](const c_VECTOR& p, const WeaponTrailPoint& prev) {
            const float dx = (p.x - origin.x) - (prev.afPosition[0] - prev.afOrigin[0]);
            const float dy = (p.y - origin.y) - (prev.afPosition[1] - prev.afOrigin[1]);
            const float dz = (p.z - origin.z) - (prev.afPosition[2] - prev.afOrigin[2]);
            return dx * dx + dy * dy + dz * dz;
        };
        const float e = std::max(moved(begin, prevBegin), moved(end, prevEnd)) / dt;
        const float F = EngineVars().TrailParam;
        // Zero up to half of F, then rising linearly to 1 at F. With F = 100, e = 75 gives 0.5;
        // averaged with a previous intensity of 0.05 that makes 0.275.
        const float b = e > F ? 1.0f : std::max(e - F / 2, 0.0f) / (F / 2);
        fIntensity = std::clamp((prevEnd.fIntensity + b) * 0.5f, 0.0f, 1.0f);
    }
    for (const c_VECTOR* pPoint : {&begin, &end}) {
        // The alpha byte starts at zero and is filled in by the next UpdateWeaponTrail.
        const uint32_t nColour = std::bit_cast<uint32_t>(pPoint->w) & 0xFFFFFF;
        arrPoints.push_back({{pPoint->x, pPoint->y, pPoint->z}, fIntensity, {origin.x, origin.y, origin.z, origin.w},
                             nColour, 1.0f, nNow});
    }
}

// Recomputes fade, alpha and bounding box for every point, then removes at most one expired pair.
// A zero life empties the trail.
void UpdateWeaponTrail(WeaponTrail* pTrail)
{
    std::vector<WeaponTrailPoint>& arrPoints = pTrail->arrPoints;
    if (arrPoints.empty())
        return;
    const int nLife = EngineVars().TrailDivisor;
    if (nLife == 0) {
        arrPoints.clear();
        return;
    }
    // Starts inside out, so the first point sets both corners.
    pTrail->vBoxMin = {1e8f, 1e8f, 1e8f, 1e8f};
    pTrail->vBoxMax = {-1e8f, -1e8f, -1e8f, -1e8f};
    const uint32_t nNow = Now();
    for (WeaponTrailPoint& point : arrPoints) {
        // Age as a share of the life in milliseconds. At 250 ms of a 500 ms life, an intensity of
        // 0.5 fades to 0.25, which is alpha 63.
        const float fAge = float(nNow - point.nTime) / float(nLife);
        point.fFade = fAge >= 1.0f ? 0.0f : (1.0f - fAge) * point.fIntensity;
        point.nColour = (point.nColour & 0xFFFFFF) | FadeAlpha(point.fFade) << 24;
        const float* p = point.afPosition;
        pTrail->vBoxMin = {std::min(pTrail->vBoxMin.x, p[0]), std::min(pTrail->vBoxMin.y, p[1]),
                           std::min(pTrail->vBoxMin.z, p[2]), pTrail->vBoxMin.w};
        pTrail->vBoxMax = {std::max(pTrail->vBoxMax.x, p[0]), std::max(pTrail->vBoxMax.y, p[1]),
                           std::max(pTrail->vBoxMax.z, p[2]), pTrail->vBoxMax.w};
    }
    const auto dead = [&arrPoints](size_t i) { return (arrPoints[i].nColour >> 24) == 0; };
    if (arrPoints.size() % 2) {
        REPORT_ERROR("Weapon trail holds an odd number [%i] of points !", int(arrPoints.size()));
        return;
    }
    // The oldest pair goes only once its neighbour is transparent too; removing it earlier would
    // cut off a segment that is still fading out at the visible end. A last remaining pair has no
    // segment and goes as soon as it is dead.
    if (arrPoints.size() == 2 && dead(0) && dead(1))
        arrPoints.clear();
    else if (arrPoints.size() >= 4 && dead(0) && dead(1) && dead(2) && dead(3))
        arrPoints.erase(arrPoints.begin(), arrPoints.begin() + 2);
}

// Appends the ribbon's triangles to out without clearing it. Two or three pairs are joined by
// straight quads; from four pairs on, splines smooth the longer segments.
void BuildWeaponTrailVertices(const WeaponTrail& trail, const c_VECTOR& cameraPosition, std::vector<STrailVertex>& out)
{
    const std::vector<WeaponTrailPoint>& arrPoints = trail.arrPoints;
    const size_t nPairs = arrPoints.size() / 2;
    if (arrPoints.size() < 4)
        return;
    const SVec3 camera{cameraPosition.x, cameraPosition.y, cameraPosition.z};
    const auto pair = [&arrPoints](size_t k, int nEnd) { return RibbonPoint(arrPoints[2 * k + size_t(nEnd)]); };
    if (arrPoints.size() < 8) {
        for (size_t k = 1; k < nPairs; ++k)
            AddTrailQuad(pair(k - 1, 0), pair(k - 1, 1), pair(k, 0), pair(k, 1), camera, out);
        return;
    }
    // Eight splines over the pair index: begin x, y, z, fade, end x, y, z, fade.
    CTrailSpline arrSplines[8];
    std::vector<float> arrValues(nPairs);
    for (int nSpline = 0; nSpline < 8; ++nSpline) {
        // Spline 6, for example, is end 1, component 2: the z of the end edge.
        const int nEnd = nSpline / 4, nComponent = nSpline % 4;
        for (size_t k = 0; k < nPairs; ++k) {
            const WeaponTrailPoint& point = arrPoints[2 * k + size_t(nEnd)];
            arrValues[k] = nComponent < 3 ? point.afPosition[nComponent] : point.fFade;
        }
        arrSplines[nSpline].Fit(arrValues);
    }
    // Matches the cut made in Fit, so k + 1 is always a fitted knot; pairs past the limit, the
    // newest ones, are not drawn.
    const size_t nKnots = std::min(nPairs, size_t(MAX_KNOTS));
    for (size_t k = 0; k + 1 < nKnots; ++k) {
        const SRibbonPoint b0 = pair(k, 0), e0 = pair(k, 1), b1 = pair(k + 1, 0), e1 = pair(k + 1, 1);
        const SVec3 db = b1.p - b0.p, de = e1.p - e0.p;
        // Where neither edge moved more than one unit, a single quad is enough.
        if (db.Dot(db) <= 1.0f && de.Dot(de) <= 1.0f) {
            AddTrailQuad(b0, e0, b1, e1, camera, out);
            continue;
        }
        // Inserted points on both edges take the colour of the older pair's begin point; only
        // their alpha is interpolated.
        const uint32_t nRgb = b0.nColour & 0xFFFFFF;
        const auto splinePoint = [&](int nEnd, float t) {
            const CTrailSpline* s = arrSplines + nEnd * 4;
            return SRibbonPoint{{s[0].At(k, t), s[1].At(k, t), s[2].At(k, t)}, FadeAlpha(s[3].At(k, t)) << 24 | nRgb};
        };
        SRibbonPoint prevBegin = b0, prevEnd = e0;
        // Three inserted pairs make four quads per segment. The last one spans 0.6 to 1 and ends
        // on the recorded pair itself, so neighbouring segments meet without a gap.
        for (float t : {0.2f, 0.4f, 0.6f}) {
            const SRibbonPoint nextBegin = splinePoint(0, t), nextEnd = splinePoint(1, t);
            AddTrailQuad(prevBegin, prevEnd, nextBegin, nextEnd, camera, out);
            prevBegin = nextBegin;
            prevEnd = nextEnd;
        }
        AddTrailQuad(prevBegin, prevEnd, b1, e1, camera, out);
    }
}

// Draws every visible trail in each pass of the effect. Trails share batches, so a pass needs one
// draw call unless the buffer fills up.
void DrawWeaponTrails()
{
    SWeaponTrails& s = Trails();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    if (!s.pEffect || !s.pEffect->m_pEffect || !s.nTechnique || !s.pBuffer || !EngineVars().TrailDivisor ||
        !pInterface || !pRenderer)
        return;
    EffectSetMatrix(s.pEffect, s.nWorldViewProj, pRenderer->GetCameraViewProjMatrix());
    EffectSetTexture(s.pEffect, s.nTexture, s.pTexture);
    uint32_t nPasses = 0;
    if (EffectBegin(s.pEffect, s.nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *s.pEffect->m_pEffect;
    const c_VECTOR camera = pRenderer->GetCameraPosition();
    std::vector<STrailVertex> arrVertices;
    for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
        effect.BeginPass(nPass);
        effect.CommitChanges();
        if (!s.arrTrails.empty()) {
            BeginTrailBatch();
            for (const WeaponTrail* pTrail : s.arrTrails) {
                // A ribbon needs two pairs; a trail with fewer has no segment to draw.
                if (pTrail->arrPoints.size() < 4 || !TrailVisible(*pTrail))
                    continue;
                arrVertices.clear();
                BuildWeaponTrailVertices(*pTrail, camera, arrVertices);
                AppendTrailVertices(arrVertices.data(), uint32_t(arrVertices.size()));
            }
            // The last batch must go out before EndPass, while the pass state is still set. The
            // check covers a lock that failed.
            if (s.bLocked)
                FlushTrailBatch();
        }
        effect.EndPass();
    }
    effect.End();
}

// Counts non-empty batches since the program started; subtract two readings to get the draws in
// between.
int GetWeaponTrailDrawCount()
{
    return Trails().nDraws;
}
