#include "3dengineex/ParticleEx/InterfaceParticles.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticleVertexBatch.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"

#include <cmath>

namespace {

CParticleVertexBatch& InterfaceBatch()
{
    static CParticleVertexBatch s_batch;
    return s_batch;
}

// The device's measured edge offsets for linear filtering: left/top and right/bottom pixel offsets, and
// the same in texels.
struct SEdgeOffsets {
    float fLeftTop, fRightBottom, fTexelLeftTop, fTexelRightBottom;
};

SEdgeOffsets EdgeOffsets()
{
    return {g_fQuadCalibration[0][1], g_fQuadCalibration[1][1], g_fQuadCalibration[2][1], g_fQuadCalibration[3][1]};
}

// Fits an unturned sprite to whole pixels and texels.
void FitToPixels(const CParticleParams& P, const c_D3DTEXTURE* pTexture, float (&q)[4][2], float (&r)[4])
{
    const SEdgeOffsets o = EdgeOffsets();
    float fLeft = q[0][0], fRight = q[2][0], fTop = q[0][1], fBottom = q[1][1];
    if ((P.nParticleFlags & 7) == 7) {
        fLeft = std::trunc(fLeft), fRight = std::trunc(fRight), fTop = std::trunc(fTop), fBottom = std::trunc(fBottom);
    }
    fLeft += o.fLeftTop, fTop += o.fLeftTop, fRight += o.fRightBottom, fBottom += o.fRightBottom;
    q[0][0] = q[1][0] = fLeft;
    q[2][0] = q[3][0] = fRight;
    q[0][1] = q[2][1] = fTop;
    q[1][1] = q[3][1] = fBottom;
    const int Wt = pTexture ? pTexture->m_nWidth : 0, Ht = pTexture ? pTexture->m_nHeight : 0;
    if (Wt <= 0 || Ht <= 0)
        return;
    const int W = int(fRight - fLeft), H = int(fBottom - fTop);
    const int w = int((r[2] - r[0]) * float(Wt)), h = int((r[3] - r[1]) * float(Ht));
    r[0] += 32.0f * o.fTexelLeftTop / float(Wt);
    r[1] += 32.0f * o.fTexelLeftTop / float(Ht);
    r[2] += (W > 1 ? float((W - w) / (W - 1)) + 32.0f * o.fTexelRightBottom : 32.0f * o.fTexelRightBottom) / float(Wt);
    r[3] += (H > 1 ? float((H - h) / (H - 1)) + 32.0f * o.fTexelRightBottom : 32.0f * o.fTexelRightBottom) / float(Ht);
}

bool LayerDrawn(int nLayer, int nLowest, int nHighest)
{
    if (nLowest >= 0 && nHighest >= 0 && (nLayer < nLowest || nLayer > nHighest))
        return false;
    return nLayer >= 0 && nLayer <= GetHighestParticleLayer();
}

} // namespace

int GetHighestParticleLayer()
{
    return EngineVars().ParticleDrawLayers;
}

int GetInterfaceParticleDrawCount()
{
    return InterfaceBatch().GetDrawCount();
}

int DrawInterfaceParticle(const float (&afColour)[4], const CParticleParams& P, const CParticlesEmiter& effect,
                          const CParticle& p)
{
    if (!EngineVars().ParticleDrawQuads)
        return 0;
    float c[4];
    if (!ParticleRawColour(P, p, c, false))
        return 0;
    for (int i = 0; i < 3; ++i)
        c[i] *= P.bUntinted ? 255.0f : afColour[i] * 255.0f;
    c[3] *= 255.0f;

    SParticleDrawContext ctx;
    ctx.pParticle = &P;
    ctx.pMesh = effect.GetMesh();
    ctx.pEffect = &effect;
    float v[3], s[3], a[3];
    const CEmiter* pEmiter = nullptr;
    for (const CEmiter& e : effect.m_arrEmiters)
        if (e.m_pParticle == &P)
            pEmiter = &e;
    ctx.pEmiter = pEmiter;
    ParticlePosition(ctx, p, false, v);
    ParticleSizes(P, p, s);
    ParticleAngles(P, p, a);
    const float h = P.fWidth * s[0] * 0.5f, l = P.fHeight * s[1] * 0.5f;
    const float g = P.bPivotsScale ? P.fPivot1 * s[0] : P.fPivot1;
    const float m = -(P.bPivotsScale ? P.fPivot2 * s[1] : P.fPivot2);
    float fSpin = (P.nParticleFlags & PF_STATIC_ANGLES) ? 0.0f : p.afAngles[0] + ParticlePairAt(P, PP_YAW, p.nLife, p.nAge, p.anRandoms);
    fSpin += float(effect.m_nInterfaceSpin);
    float q[4][2] = {{-h, -l}, {-h, l}, {h, -l}, {h, l}};
    if (fSpin != 0) {
        const float th = fSpin * TWO_PI_OVER_256, cs = std::cos(th), sn = std::sin(th);
        for (auto& corner : q) {
            const float x = corner[0], y = corner[1];
            corner[0] = cs * x - sn * y;
            corner[1] = sn * x + cs * y;
        }
    }
    float fX, fY;
    if (P.nSpace == PARTICLE_SPACE_WORLD) {
        fX = v[0], fY = v[1];
    } else {
        PushDrawMatrix();
        DrawMatrixState().mDraw = MathTables().mIdentity;
        SetDrawMatrixTranslation(v[0], v[1], v[2]);
        MultiplyDrawMatrixByTop();
        fX = DrawMatrixState().mDraw.m[3][0] * 0.025f;
        fY = DrawMatrixState().mDraw.m[3][1] * 0.025f;
        PopDrawMatrix();
    }
    for (auto& corner : q)
        corner[0] += g + fX, corner[1] += m + fY;

    SParticleLook look;
    ParticleTextureRect(ctx, p, look);
    float (&r)[4] = look.afRect;
    const bool bTurned = !(q[0][0] == q[1][0] && q[2][0] == q[3][0] && q[0][1] == q[2][1] && q[1][1] == q[3][1]);
    bool bWrap = true;
    if (!bTurned) {
        bWrap = r[0] < 0 || r[1] < 0 || r[2] > 1 || r[3] > 1;
        FitToPixels(P, look.pTexture, q, r);
    }
    const bool bAdditive = P.nBlendGroup == 0;
    const uint32_t nColour = ParticleVertexColour(c, bAdditive);
    const SParticleVertex corners[4] = {{q[0][0], q[0][1], 0, 1, nColour, r[0], r[1]},
                                        {q[1][0], q[1][1], 0, 1, nColour, r[0], r[3]},
                                        {q[2][0], q[2][1], 0, 1, nColour, r[2], r[1]},
                                        {q[3][0], q[3][1], 0, 1, nColour, r[2], r[3]}};
    const SParticleVertex vertices[6] = {corners[0], corners[2], corners[1], corners[2], corners[3], corners[1]};
    InterfaceBatch().Append({look.pTexture, bAdditive, bWrap, P.bDistortion != 0}, vertices, 6);
    return 1;
}

int RenderInterfaceParticles(float x, float y, const CParticlesEmiter& effect, int nLowest, int nHighest, uint32_t nColour)
{
    if (!EngineVars().ParticleDrawQuads)
        return 0;
    SDrawMatrixState& s = DrawMatrixState();
    s.mDraw = MathTables().mIdentity;
    s.mDraw.m[3][0] = x * 40.0f;
    s.mDraw.m[3][1] = y * 40.0f;
    s.fYaw = s.fPitch = s.fRoll = 0;
    const float afColour[4] = {float((nColour >> 16) & 255) / 255.0f, float((nColour >> 8) & 255) / 255.0f,
                               float(nColour & 255) / 255.0f, float(nColour >> 24) / 255.0f};
    BeginParticleVertexDrawing(false);
    InterfaceBatch().Clear();
    SParticleLoadState& load = ParticleLoad();
    const int nCounter = effect.m_pOwner ? PC_OWNED : PC_FREE;
    for (const CEmiter& e : effect.m_arrEmiters) {
        const CParticleParams* P = e.m_pParticle;
        if (!P || !ParticleDefinitionPasses(*P) || !LayerDrawn(P->nDrawLayer, nLowest, nHighest))
            continue;
        const bool bPushed = P->nSpace == PARTICLE_SPACE_EMITER && e.m_pFirst;
        if (bPushed) {
            PushDrawMatrix();
            s.mDraw = MathTables().mIdentity;
            SetDrawMatrixTranslation(e.m_afPosition[0], e.m_afPosition[1], e.m_afPosition[2]);
            SetDrawMatrixAnglesF(e.m_afAngles[0], e.m_afAngles[1], e.m_afAngles[2]);
            if (e.m_pEmiter->nPlacement != PLACEMENT_WORLD)
                MultiplyDrawMatrixByTop();
        }
        for (const CParticle* p = e.m_pFirst; p; p = p->pNext)
            if (DrawInterfaceParticle(afColour, *P, effect, *p))
                ++load.anDrawn[nCounter];
        if (bPushed)
            PopDrawMatrix();
    }
    InterfaceBatch().Flush();
    EndParticleVertexDrawing();
    return 0;
}
