/*
 * Turns the live particles of an effect into quads, ground marks, beams and strips for the
 * particle renderer. RenderParticlesEmiter sets up the effect's frame, and for each emitter
 * PushEmiterFrame adds the emitter's own, after which a loop thins the particles and hands each to
 * the drawing function of its kind. Those functions can draw on the shared helpers here for
 * colour, position, size and texture, and HandParticleQuad passes a finished quad to the renderer.
 * Everything works on one global draw matrix and its stack, so each push needs its pop and the
 * entry points restore what they found. Textures are resolved once per definition, on first use.
 */
#include "3dengineex/ParticleEx/ParticleDraw.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "3dengineex/ParticleEx/ParticleLights.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticleSpawn.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// World coordinates have 256 units to a square; the draw matrix has 40 to a square.
constexpr float WORLD_TO_SQUARES = 1.0f / 256.0f;
// Angles have 256 steps to a full turn, and 256 / (2 * pi) is 40.743664; half a turn in radians
// gives 128.
constexpr float RADIANS_TO_ANGLE = 40.743664f;

// A particle survives at level L when slot (its id mod 10) of row L is set.
constexpr uint8_t THINNING[10][10] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 0, 1, 1, 0, 1, 1, 1}, {0, 1, 1, 0, 1, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 1, 1, 0, 1, 1, 0},
    {0, 0, 1, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
    {0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
};

// Loads one particle texture of the definition szOwner; none when it is missing and no default is allowed.
c_D3DTEXTURE* FindParticleTexture(const char* szOwner, const std::string& strName, bool bDefault, int nLoaderFlag)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return nullptr;
    // Names with a tga extension, in all lower or all upper case, are loaded with other arguments
    // than the rest.
    const auto Load = [&](const std::string& strFile) {
        if (strFile.find(".tga") != std::string::npos || strFile.find(".TGA") != std::string::npos)
            return pInterface->LoadTexture(strFile.c_str(), nLoaderFlag, 0, 21, 1, 0, 0);
        return pInterface->LoadTexture(strFile.c_str(), nLoaderFlag, 1, 0, 1, 0, 0);
    };
    // The name is tried inside "Textures\" first and then as a path that already begins with that
    // folder. The second form loses its prefix before loading, so both reach the loader in the
    // same shape.
    if (!strName.empty() && ResourceFileExists(("Textures\\" + strName).c_str()))
        return Load(strName);
    if (strName.size() > 9 && strncasecmp(strName.c_str(), "Textures\\", 9) == 0 && ResourceFileExists(strName.c_str()))
        return Load(strName.substr(9));
    if (!bDefault)
        return nullptr;
    // An empty name is a plain request for the default and is not reported.
    if (!strName.empty() && EngineVars().ParticleReportMissing)
        TraceErrorLog("%s: texture not found: %s\n", szOwner, strName.c_str());
    return pInterface->LoadTexture("Interface\\XXDefault.bmp", 0, 1, 0, 1, 0, 0);
}

int EffectCounter(const CParticlesEmiter& effect, int nPass)
{
    return ParticleCounterOf(effect, nPass);
}

// Rotation of the draw matrix rebuilt from the effect's yaw and pitch (translation kept).
void RestoreEffectRotation(int nYaw, int nPitch)
{
    SetDrawMatrixAngles(0, nPitch, nYaw);
}

// Camera angles get half a turn of yaw and a negated pitch, so the frame looks back at the camera:
// camera yaw 200 gives 328, the same direction as 72. bFaceCamera overrides both angles and drops
// the roll, while the two follow switches each replace one angle and keep the roll.
void SetCameraFacingRotation(const CEmiterParams& E, float fYaw, float fPitch, float fRoll)
{
    const SDrawMatrixState& s = DrawMatrixState();
    if (E.bFaceCamera) {
        SetDrawMatrixAnglesF(s.fCameraYaw + 128.0f, -s.fCameraPitch, 0);
        return;
    }
    SetDrawMatrixAnglesF(E.bYawFollowsCamera ? s.fCameraYaw + 128.0f : fYaw,
                         E.bPitchFollowsCamera ? -s.fCameraPitch : fPitch, fRoll);
}

// Angles are in 256ths of a turn. The origin is in squares, with 16 added to the height because
// draw height 0 lies at 4096 world units.
struct SEffectFrame {
    int nYaw = 0, nPitch = 0, nRoll = 0;
    float afOrigin[3] = {};
};

// The depth a local offset of 4 draw units toward the camera adds, projected.
float DepthOffsetScale(const CParticlesMesh& mesh, const CParticlesEmiter& effect)
{
    // Most of the work is skipped when no definition has a depth offset. Kind 3 does not count,
    // since ParticleDepthOffset gives it none.
    bool bAny = false;
    for (const CEmiter& e : effect.m_arrEmiters)
        bAny = bAny || (e.m_pParticle && e.m_pParticle->fDepthOffset != 0 && e.m_pParticle->nKind != 3);
    (void)mesh;
    if (!bAny)
        return 0;
    const SDrawMatrixState& s = DrawMatrixState();
    PushDrawMatrix();
    SetDrawMatrixAnglesF(s.fCameraYaw + 128.0f, -s.fCameraPitch, 0);
    // The projection works from the combined matrix, so that has to be refreshed after every
    // change of the draw matrix, here and before the second point.
    UpdateDrawWorldViewProj();
    c_VECTOR v0{0, 0, 0, 0};
    ProjectDrawPointToScreen(v0, 0);
    PushDrawMatrix();
    DrawMatrixState().mDraw = MathTables().mIdentity;
    // 4/40 of a square is 4 draw units, measured along the z axis of the camera-facing frame
    // pushed above.
    SetDrawMatrixTranslation(0, 0, 4.0f / 40.0f);
    MultiplyDrawMatrixByTop();
    UpdateDrawWorldViewProj();
    c_VECTOR v1{0, 0, 0, 0};
    ProjectDrawPointToScreen(v1, 0);
    PopDrawMatrix();
    PopDrawMatrix();
    return v1.z - v0.z;
}

// Places the emitter's frame; returns the levels pushed. bRestoreRotation: the effect's rotation must be
// rebuilt after the emitter.
int PushEmiterFrame(const CParticlesEmiter& effect, const CEmiter& e, const SEffectFrame& fx, SParticleDrawContext& ctx,
                    bool& bRestoreRotation)
{
    const CEmiterParams& E = *e.m_pEmiter;
    const CParticleParams& P = *e.m_pParticle;
    const SDrawMatrixState& s = DrawMatrixState();
    int nPushed = 0;
    // A zero first coordinate means that no target is set. The level pushed here stays beneath the
    // ones added later, so an emitter placed relative to its parent then hangs on the target
    // instead of the effect.
    if (E.bAtTarget && effect.m_anTarget[0] != 0) {
        PushDrawMatrix();
        ++nPushed;
        SetDrawMatrixPosition(float(effect.m_anTarget[0]) * WORLD_TO_SQUARES, float(effect.m_anTarget[1]) * WORLD_TO_SQUARES,
                              float(effect.m_anTarget[2]) * WORLD_TO_SQUARES);
        SetCameraFacingRotation(E, float(fx.nYaw) + e.m_afAngles[0], float(fx.nPitch) + e.m_afAngles[1],
                                float(fx.nRoll) + e.m_afAngles[2]);
    }
    const float* Ep = e.m_afPosition;
    const auto PushLocator = [&] {
        c_ENTITY_MODEL* pModel = effect.m_pOwner ? effect.m_pOwner->GetParent() : nullptr;
        // If the locator can't be used, nothing is pushed and nPushed stays as it was, so the
        // emitter falls back to the frame already in place. The model must be ready before its
        // locators are counted.
        if (e.m_nLocatorIndex < 0 || !pModel || pModel->GetType() != ENTITY_MODEL || !pModel->IsReady() ||
            e.m_nLocatorIndex >= pModel->GetLocatorCount())
            return;
        PushDrawMatrix();
        ++nPushed;
        c_MATRIX mLocator;
        pModel->GetLocatorLocalMatrix(e.m_nLocatorIndex, mLocator);
        DrawMatrixState().mDraw = MatrixThen(mLocator, GetEntityAxisMatrix());
        MultiplyDrawMatrixByTop();
    };
    // Ground particles get a frame without rotation. The heading travels separately in nGroundYaw,
    // for DrawGroundParticle to use.
    if (P.nKind == 4) {
        if (P.nSpace == PARTICLE_SPACE_EMITER && e.m_pFirst) {
            if (E.nPlacement == PLACEMENT_WORLD) {
                PushDrawMatrix();
                ++nPushed;
                SetDrawMatrixPosition(Ep[0] * WORLD_TO_SQUARES, Ep[1] * WORLD_TO_SQUARES, Ep[2] * WORLD_TO_SQUARES);
                SetDrawMatrixAngles(0, 0, 0);
                ctx.nGroundYaw = int(e.m_afAngles[0]);
            } else {
                if (E.nPlacement == PLACEMENT_LOCATOR)
                    PushLocator();
                // Without a pushed level this clears the rotation of the effect's own matrix,
                // which no pop brings back, hence bRestoreRotation.
                SetDrawMatrixAngles(0, 0, 0);
                bRestoreRotation = true;
                PushDrawMatrix();
                ++nPushed;
                DrawMatrixState().mDraw = MathTables().mIdentity;
                SetDrawMatrixTranslation(Ep[0] * WORLD_TO_SQUARES, Ep[1] * WORLD_TO_SQUARES, Ep[2] * WORLD_TO_SQUARES);
                MultiplyDrawMatrixByTop();
                // Relative placement adds the two headings, effect yaw 50 and emitter yaw 20
                // giving 70; world placement above takes the emitter's alone.
                ctx.nGroundYaw = fx.nYaw + int(e.m_afAngles[0]);
            }
        } else if (P.nSpace == PARTICLE_SPACE_EFFECT && e.m_pFirst) {
            SetDrawMatrixAngles(0, 0, 0);
            bRestoreRotation = true;
            ctx.nGroundYaw = fx.nYaw;
        }
        return nPushed;
    }
    if (P.nSpace == PARTICLE_SPACE_EMITER) {
        // World placement sets position and angles outright, so the effect's own frame has no part
        // in it.
        if (E.nPlacement == PLACEMENT_WORLD) {
            PushDrawMatrix();
            ++nPushed;
            SetDrawMatrixPosition(Ep[0] * WORLD_TO_SQUARES, Ep[1] * WORLD_TO_SQUARES, Ep[2] * WORLD_TO_SQUARES);
            SetCameraFacingRotation(E, e.m_afAngles[0], e.m_afAngles[1], e.m_afAngles[2]);
        } else {
            if (E.nPlacement == PLACEMENT_LOCATOR)
                PushLocator();
            PushDrawMatrix();
            ++nPushed;
            DrawMatrixState().mDraw = MathTables().mIdentity;
            SetDrawMatrixTranslation(Ep[0] * WORLD_TO_SQUARES, Ep[1] * WORLD_TO_SQUARES, Ep[2] * WORLD_TO_SQUARES);
            // For a yaw that follows the camera the effect's yaw is taken off first, because the
            // multiplication adds it again: camera 200 and effect 50 give 278 locally and 328 in
            // the end, which is 200 + 128.
            if (E.bFaceCamera)
                SetDrawMatrixAnglesF(s.fCameraYaw + 128.0f, -s.fCameraPitch, 0);
            else
                SetDrawMatrixAnglesF(E.bYawFollowsCamera ? s.fCameraYaw - float(fx.nYaw) + 128.0f : e.m_afAngles[0],
                                     E.bPitchFollowsCamera ? -(s.fCameraPitch - float(fx.nPitch)) : e.m_afAngles[1],
                                     e.m_afAngles[2]);
            MultiplyDrawMatrixByTop();
        }
    } else if (P.nSpace == PARTICLE_SPACE_EFFECT && (E.bYawFollowsCamera || E.bPitchFollowsCamera || E.bFaceCamera)) {
        // Turns the effect's matrix in place without a push, so the caller has to rebuild the
        // rotation before the next emitter.
        SetCameraFacingRotation(E, float(fx.nYaw), float(fx.nPitch), 0);
        bRestoreRotation = true;
    }
    return nPushed;
}

// The visited counter includes particles that thinning drops, the drawn counter only those whose
// drawing function returned nonzero. Kinds 0 and 5 have no case, as meshes are queued elsewhere
// and strips have their own loop.
void DrawParticleLoop(SParticleDrawContext& ctx, const CEmiter& e, int nLevel, int nCounter)
{
    SParticleLoadState& load = ParticleLoad();
    const bool bThin = nLevel != 0 && e.m_nLiveCount >= 5 && ctx.pEffect->m_pOwner;
    const int nKind = ctx.pParticle->nKind;
    int nHanded = 0;
    for (const CParticle* p = e.m_pFirst; p; p = p->pNext) {
        ++load.anVisited[nCounter];
        if (bThin && !ParticleSurvivesThinning(*p, nLevel))
            continue;
        // The limit counts particles handed over in this emitter, drawn or not, so transparent
        // ones use it up too.
        if ((ctx.nPass & PARTICLE_PASS_REFLECTION) && nHanded >= REFLECTION_PARTICLE_LIMIT)
            break;
        int nDrawn = 0;
        switch (nKind) {
        case 1: case 2: case 3: case 7: nDrawn = DrawQuadParticle(ctx, *p); break;
        case 4: nDrawn = DrawGroundParticle(ctx, *p); break;
        case 6: nDrawn = DrawBeamParticle(ctx, *p); break;
        default: break;
        }
        ++nHanded;
        if (nDrawn)
            ++load.anDrawn[nCounter];
    }
}

void DrawStripLoop(SParticleDrawContext& ctx, const CEmiter& e, int nLevel, int nCounter)
{
    SParticleLoadState& load = ParticleLoad();
    const bool bThin = nLevel != 0 && e.m_nLiveCount >= 5 && ctx.pEffect->m_pOwner;
    const auto NextKept = [&](const CParticle* p) {
        // The last particle is kept whatever its number, so a thinned strip still reaches its end.
        // At level 3 the ids 0, 1, 2, 3 leave 1, 2 and, as the last, 3, which makes the segments
        // 1-2 and 2-3.
        while (p && bThin && p != e.m_pLast && !ParticleSurvivesThinning(*p, nLevel)) {
            ++load.anVisited[nCounter];
            p = p->pNext;
        }
        return p;
    };
    // A strip needs two kept particles; with one or none the loop doesn't run.
    const CParticle* pStart = NextKept(e.m_pFirst);
    const CParticle* pEnd = pStart ? NextKept(pStart->pNext) : nullptr;
    const int nForm = ctx.pParticle->nStripForm;
    // Forms other than 0 and 1 count double in the load statistics.
    const uint32_t nWeight = nForm == 0 || nForm == 1 ? 1 : 2;
    bool bFirst = true;
    while (pStart && pEnd) {
        int nDrawn;
        // Form 0 also gets the particle after the segment, null at the end of the strip. bFirst
        // tells both functions where a new strip begins, and each end becomes the next start, so
        // neighbouring segments share a particle.
        if (nForm == 0)
            nDrawn = DrawStripSegment(ctx, *pStart, *pEnd, NextKept(pEnd->pNext), bFirst);
        else
            nDrawn = DrawWorldStripSegment(ctx, *pStart, *pEnd, bFirst);
        bFirst = false;
        load.anVisited[nCounter] += nWeight;
        if (nDrawn)
            load.anDrawn[nCounter] += nWeight;
        pStart = pEnd;
        pEnd = NextKept(pEnd->pNext);
    }
}

} // namespace

// Each level clears one more slot than the one before and never sets one again, so a rising level
// only removes particles and doesn't swap them. Level 4 keeps six in ten, level 9 only ids ending
// in 2. The unsigned conversion keeps the slot within 0..9 for negative ids.
bool ParticleSurvivesThinning(const CParticle& p, int nLevel)
{
    return THINNING[std::clamp(nLevel, 0, 9)][uint32_t(int32_t(p.nId)) % 10] != 0;
}

// Bit 1 of the draw flags admits blend group 0 and bit 2 all other groups. A negative
// ParticleOnlyId switches the second filter off; otherwise only definitions on that draw layer
// pass.
bool ParticleDefinitionPasses(const CParticleParams& P)
{
    const SEngineVariables& vars = EngineVars();
    const uint32_t nBit = P.nBlendGroup == 0 ? 1u : 2u;
    if (!(vars.ParticleDrawFlags & nBit))
        return false;
    return vars.ParticleOnlyId < 0 || P.nDrawLayer == vars.ParticleOnlyId;
}

const std::vector<c_D3DTEXTURE*>& ParticleTextures(const CParticlesMesh& mesh, const CParticleParams& P, bool bSecond)
{
    static const std::vector<c_D3DTEXTURE*> s_empty;
    // Resolves the textures of all the mesh's particles in one go. The flag is raised before
    // loading and nothing is retried, so the graphics interface has to exist by the first call.
    if (!mesh.m_bTexturesResolved) {
        mesh.m_bTexturesResolved = true;
        const int nLoaderFlag = mesh.IsInterfaceEffect() ? 0 : 1;
        const char* szOwner = mesh.GetFileName().c_str();
        for (auto& arr : mesh.m_arrTextures)
            arr.assign(mesh.m_arrParticles.size(), {});
        for (size_t i = 0; i < mesh.m_arrParticles.size(); ++i) {
            const CParticleParams& Q = *mesh.m_arrParticles[i];
            // Mesh particles have models instead, so their lists stay empty and not even the
            // default texture is loaded.
            if (!Q.arrModelNames.empty())
                continue;
            for (const std::string& strName : Q.arrTextures)
                if (c_D3DTEXTURE* pTexture = FindParticleTexture(szOwner, strName, true, nLoaderFlag))
                    mesh.m_arrTextures[0][i].push_back(pTexture);
            // A definition that names no texture still gets the default one.
            if (mesh.m_arrTextures[0][i].empty())
                if (c_D3DTEXTURE* pTexture = FindParticleTexture(szOwner, "", true, nLoaderFlag))
                    mesh.m_arrTextures[0][i].push_back(pTexture);
            // A missing second texture stays in the list as null, so the entries after it keep
            // their numbers and still match the frame that picks them.
            for (const std::string& strName : Q.arrSecondTextures)
                mesh.m_arrTextures[1][i].push_back(FindParticleTexture(szOwner, strName, false, nLoaderFlag));
        }
    }
    for (size_t i = 0; i < mesh.m_arrParticles.size(); ++i)
        if (mesh.m_arrParticles[i].get() == &P && i < mesh.m_arrTextures[bSecond ? 1 : 0].size())
            return mesh.m_arrTextures[bSecond ? 1 : 0][i];
    return s_empty;
}

// Colours come out as red, green, blue, alpha in table range, before any light. The tint is packed
// with alpha on top: 0x80FFFFFF leaves the colour alone and multiplies alpha by 128/255. The
// result says whether the particle is visible, bStrict also rejecting alpha below 0.0001. The
// colour is filled in either way.
bool ParticleRawColour(const CParticleParams& P, const CParticle& p, float (&c)[4], bool bStrict)
{
    if (P.nParticleFlags & PF_WHITE) {
        c[0] = c[1] = c[2] = c[3] = 1.0f;
    } else {
        for (int i = 0; i < 4; ++i)
            c[i] = ParticlePairAt(P, PP_RED + i, p.nLife, p.nAge, p.anRandoms);
    }
    if (p.nTint != 0xFFFFFFFF) {
        c[3] *= float(p.nTint >> 24) / 255.0f;
        c[0] *= float((p.nTint >> 16) & 255) / 255.0f;
        c[1] *= float((p.nTint >> 8) & 255) / 255.0f;
        c[2] *= float(p.nTint & 255) / 255.0f;
    }
    return bStrict ? c[3] >= 0.0001f : c[3] != 0.0f;
}

// Scales to 0..255 and applies one tint only: none for untinted definitions or a preview without
// explicit colour, else the explicit colour if given, else the light colour. With 0xFF804020 a red
// of 0.5 becomes 0.5 * 128 = 64. The explicit colour's own alpha is not used.
bool ParticleColour(const SParticleDrawContext& ctx, const CParticle& p, float (&c)[4], bool bStrict)
{
    const bool bVisible = ParticleRawColour(*ctx.pParticle, p, c, bStrict);
    const uint32_t x = ctx.nExplicitColour;
    for (int i = 0; i < 3; ++i) {
        float fScale = 255.0f;
        if (ctx.pParticle->bUntinted || ((ctx.nPass & PARTICLE_PASS_PREVIEW) && x == 0xFFFFFFFF))
            fScale = 255.0f;
        else if (x != 0xFFFFFFFF)
            fScale = float((x >> (16 - 8 * i)) & 255);
        else
            fScale = ctx.afTint[i] * 255.0f;
        c[i] *= fScale;
    }
    c[3] *= 255.0f;
    return bVisible;
}

void ParticlePosition(const SParticleDrawContext& ctx, const CParticle& p, bool bEmiterYawTurn, float (&v)[3])
{
    const CParticleParams& P = *ctx.pParticle;
    std::copy(p.afPosition, p.afPosition + 3, v);
    if (P.bTableAnimation && !(P.nParticleFlags & PF_STATIC_OFFSET)) {
        float o[3];
        for (int a = 0; a < 3; ++a)
            o[a] = ParticlePairAt(P, PP_OFFSET_X + a, p.nLife, p.nAge, p.anRandoms) * p.fOffsetScale;
        // Offsets are turned by the particle's own matrix unless it lives in emitter space without
        // a local frame, where the emitter's matrix already turns them.
        if ((P.nSpace != PARTICLE_SPACE_EMITER || p.nLocalFrame) && p.pMatrix)
            TurnVector(o, *p.pMatrix);
        for (int a = 0; a < 3; ++a)
            v[a] += o[a];
        // The surface height is asked for with y before x, and is added to the height the particle
        // already has.
        if (P.nSpace == PARTICLE_SPACE_WORLD && P.abMotion[PM_FOLLOW_TERRAIN])
            v[2] += float(GetEffectSurfaceHeight(*ctx.pEffect, int(v[1]), int(v[0])));
    }
    const CEmiter& e = *ctx.pEmiter;
    // The mask wraps any whole angle into the 256-entry tables, so -64 becomes 192.
    const int nYaw = int(e.m_afAngles[0]) & 255;
    // At yaw 64, a quarter turn with sine 1 and cosine 0, the point (10, 0) becomes (0, -10).
    // Height is not affected.
    if (bEmiterYawTurn && e.m_pEmiter->bYawFollowsCamera && nYaw != 0 && P.nSpace == PARTICLE_SPACE_EMITER) {
        const float s = MathTables().arrSin[nYaw], c = MathTables().arrCos[nYaw];
        const float x = v[0], y = v[1];
        v[0] = x * c + y * s;
        v[1] = y * c - x * s;
    }
}

void ParticleAngles(const CParticleParams& P, const CParticle& p, float (&a)[3])
{
    for (int i = 0; i < 3; ++i) {
        a[i] = p.afAngles[i];
        if (P.bTableAnimation && !(P.nParticleFlags & PF_STATIC_ANGLES))
            a[i] += ParticlePairAt(P, PP_YAW + i, p.nLife, p.nAge, p.anRandoms);
    }
}

// With PF_UNIFORM_SIZE the size tables are not read and all three axes share fSizeScale; otherwise
// it multiplies each axis's table value.
void ParticleSizes(const CParticleParams& P, const CParticle& p, float (&s)[3])
{
    for (int i = 0; i < 3; ++i)
        s[i] = (P.nParticleFlags & PF_UNIFORM_SIZE) ? p.fSizeScale
                                                    : p.fSizeScale * ParticlePairAt(P, PP_SIZE_X + i, p.nLife, p.nAge, p.anRandoms);
}

// Leaves one level pushed, which the caller must pop. In world space only the position is set and
// the three angles are ignored, so a caller that wants rotation has to apply it itself.
void PushParticleFrame(const SParticleDrawContext& ctx, const float (&v)[3], float fYaw, float fPitch, float fRoll)
{
    const CParticleParams& P = *ctx.pParticle;
    PushDrawMatrix();
    if (P.nSpace == PARTICLE_SPACE_WORLD) {
        SetDrawMatrixPosition(v[0] * WORLD_TO_SQUARES, v[1] * WORLD_TO_SQUARES, v[2] * WORLD_TO_SQUARES);
        return;
    }
    DrawMatrixState().mDraw = MathTables().mIdentity;
    SetDrawMatrixTranslation(v[0] * WORLD_TO_SQUARES, v[1] * WORLD_TO_SQUARES, v[2] * WORLD_TO_SQUARES);
    SetDrawMatrixAnglesF(fYaw, fPitch, fRoll);
    MultiplyDrawMatrixByTop();
    if (P.nSpace == PARTICLE_SPACE_EFFECT && P.abMotion[PM_FOLLOW_TERRAIN]) {
        c_MATRIX& m = DrawMatrixState().mDraw;
        // One draw unit is 6.4 world units, from 256 / 40, so x = 80 is looked up at 512. The way
        // back uses 0.15625: a surface at 4352 with v[2] = 0 gives (4352 - 4096) * 0.15625 = 40
        // draw units. v[2] thus becomes the height above the ground.
        const int x = int(m.m[3][0] * 6.4f), y = int(m.m[3][1] * 6.4f);
        m.m[3][2] = (float(GetEffectSurfaceHeight(*ctx.pEffect, y, x)) + v[2] - 4096.0f) * 0.15625f;
    }
}

void ParticleFrameRect(const CParticleParams& P, int nFrame, size_t nTextures, float (&r)[4])
{
    if (P.nTextureMode == 1) {
        std::copy(P.afRect, P.afRect + 4, r);
    } else if (nTextures > 1) {
        r[0] = 0, r[1] = 0, r[2] = 1, r[3] = 1;
    } else {
        // Frames run row by row through the atlas. With 4 columns and 2 rows, frame 5 is column 1,
        // row 1: u from 0.25 to 0.5, v from 0.5 to 1. Zero columns or rows count as one, which
        // avoids a division by zero, and negative frames count as frame 0.
        const int C = std::max(1, P.nAtlasColumns), R = std::max(1, P.nAtlasRows);
        const int f = std::max(0, nFrame);
        r[0] = float(f % C) / float(C);
        r[2] = r[0] + 1.0f / float(C);
        r[1] = float(f / C) / float(R);
        r[3] = r[1] + 1.0f / float(R);
    }
    // Mirroring swaps the edges at the end, so it works alike for a fixed rectangle, a whole
    // texture and an atlas cell.
    if (P.bMirrorU)
        std::swap(r[0], r[2]);
    if (P.bMirrorV)
        std::swap(r[1], r[3]);
}

void ParticleTextureRect(const SParticleDrawContext& ctx, const CParticle& p, SParticleLook& look)
{
    const CParticleParams& P = *ctx.pParticle;
    const std::vector<c_D3DTEXTURE*>& arrFirst = ParticleTextures(*ctx.pMesh, P, false);
    const std::vector<c_D3DTEXTURE*>& arrSecond = ParticleTextures(*ctx.pMesh, P, true);
    const auto Pick = [&p](const std::vector<c_D3DTEXTURE*>& arr) -> c_D3DTEXTURE* {
        // The frame wraps around the list and its sign is ignored: with three textures, frame -4
        // picks number 1.
        return arr.empty() ? nullptr : arr[size_t(std::abs(int(p.nFrame)) % int(arr.size()))];
    };
    // The frame number either picks a texture or a cell of the atlas. With a single texture
    // outside mode 1 it is left to ParticleFrameRect, and both layers use their first entry.
    if (P.nTextureMode == 1 || arrFirst.size() > 1) {
        look.pTexture = Pick(arrFirst);
        look.pSecondTexture = Pick(arrSecond);
    } else {
        look.pTexture = arrFirst.empty() ? nullptr : arrFirst[0];
        look.pSecondTexture = arrSecond.empty() ? nullptr : arrSecond[0];
    }
    ParticleFrameRect(P, int(p.nFrame), arrFirst.size(), look.afRect);
}

float ParticleDepthOffset(const SParticleDrawContext& ctx)
{
    const CParticleParams& P = *ctx.pParticle;
    if (P.nKind == 3 || P.fDepthOffset == 0)
        return 0;
    // fDepthScale is the projected depth of 4 draw units, so an offset of 1 asks for ten times
    // that, a square's worth. With a scale of 0.002, an offset of 1.5 gives 0.03.
    return P.fDepthOffset * ctx.fDepthScale * 10.0f;
}

// Copies all it needs into the quad, including the mesh's local fog as it stands at this moment,
// so the fog values must be right before the call.
void HandParticleQuad(const SParticleDrawContext& ctx, const c_VECTOR (&corners)[4], const SParticleLook& look,
                      const float (&afColour2)[4])
{
    const CParticleParams& P = *ctx.pParticle;
    SParticleQuad q;
    std::copy(corners, corners + 4, q.aCorners);
    q.pTexture = look.pTexture;
    q.pSecondTexture = look.pSecondTexture;
    std::copy(look.afColour, look.afColour + 4, q.afColour1);
    std::copy(afColour2, afColour2 + 4, q.afColour2);
    std::copy(look.afRect, look.afRect + 4, q.afRect);
    q.nBlendGroup = P.nBlendGroup;
    q.bDistortion = P.bDistortion;
    q.fShaderParam = P.fShaderParam;
    q.nLayer = P.nDrawLayer;
    q.fDepthOffset = ParticleDepthOffset(ctx);
    q.afFog[0] = ctx.pMesh->m_afLocalFog[0];
    q.afFog[1] = ctx.pMesh->m_afLocalFog[1];
    GetParticlesRenderer().AddQuad(q);
}

namespace {

// A point of the draw frame in world units, x and y kept half a square inside the level bounds.
void DrawPointToWorld(const c_MATRIX& m, float x, float y, const int32_t (&anBounds)[4], int32_t (&anOut)[3])
{
    const float arrDraw[3] = {x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1],
                              x * m.m[0][2] + y * m.m[1][2] + m.m[3][2]};
    // 0.025 turns draw units into squares and 256 turns those into world units; height also gets
    // the 4096 at which draw height 0 lies. A draw x of 80 becomes 512.
    for (int a = 0; a < 3; ++a)
        anOut[a] = int32_t(arrDraw[a] * 0.025f * 256.0f + (a == 2 ? 4096.0f : 0.0f));
    for (int a = 0; a < 2; ++a) {
        // Bounds are in squares: from 10 to 20 the point is held between 2688 and 4992. Height is
        // not limited.
        const int32_t nLow = anBounds[a] * 256 + 128, nHigh = anBounds[a + 2] * 256 - 128;
        if (anOut[a] < nLow)
            anOut[a] = nLow;
        else if (anOut[a] > nHigh)
            anOut[a] = nHigh;
    }
}

} // namespace

// Only the first emitter counts, and the start is the effect's stored position and angles, even if
// it has an owner. Without emitters it returns 0 and leaves the outputs untouched.
int GetParticlesEmiterPlacement(const CParticlesEmiter& effect, int32_t (&anPosition)[3], uint8_t (&anAngles)[3],
                                const int32_t (&anBounds)[4])
{
    if (effect.m_arrEmiters.empty())
        return 0;
    SDrawMatrixState& s = DrawMatrixState();
    const c_MATRIX mSaved = s.mDraw;
    const int nSavedDepth = s.nDepth;
    SetDrawMatrixPosition(float(effect.m_anPosition[0]) * WORLD_TO_SQUARES, float(effect.m_anPosition[1]) * WORLD_TO_SQUARES,
                          float(effect.m_anPosition[2]) * WORLD_TO_SQUARES);
    SEffectFrame fx;
    fx.nYaw = effect.m_anAngles[0], fx.nPitch = effect.m_anAngles[1], fx.nRoll = effect.m_anAngles[2];
    SetDrawMatrixAngles(fx.nRoll, fx.nPitch, fx.nYaw);
    const CEmiter& e = effect.m_arrEmiters[0];
    if (e.m_pEmiter && e.m_pParticle) {
        SParticleDrawContext ctx;
        bool bRestoreRotation = false;
        // The number of pushed levels and the rotation flag can be ignored here, because matrix
        // and depth are both restored at the end.
        PushEmiterFrame(effect, e, fx, ctx, bRestoreRotation);
    }
    // The frame's local axes, 80 draw units out, give its direction.
    int32_t anY[3], anX[3];
    DrawPointToWorld(s.mDraw, 0.0f, 0.0f, anBounds, anPosition);
    DrawPointToWorld(s.mDraw, 0.0f, 80.0f, anBounds, anY);
    DrawPointToWorld(s.mDraw, 80.0f, 0.0f, anBounds, anX);
    // Yaw is the heading from the origin to the point on the y axis. Pitch and roll are the slopes
    // of the y and x axes, from the flat distance and the drop in height, so a level frame has a
    // drop of 0 in both.
    anAngles[0] = GetAngleFromTo(anPosition[0], anPosition[1], anY[0], anY[1]);
    anAngles[1] = uint8_t(GetAngleOfVector(GetLength2D(anY[0] - anPosition[0], anY[1] - anPosition[1]), anPosition[2] - anY[2]));
    anAngles[2] = uint8_t(GetAngleOfVector(GetLength2D(anX[0] - anPosition[0], anX[1] - anPosition[1]), anPosition[2] - anX[2]));
    s.mDraw = mSaved;
    s.nDepth = nSavedDepth;
    return 1;
}

int RenderParticlesEmiter(const CParticlesMesh& mesh, const CParticlesEmiter& effect, int nPass)
{
    if (!EngineVars().ParticleDrawAll)
        return 0;
    SDrawMatrixState& s = DrawMatrixState();
    if (s.bPreview)
        nPass |= PARTICLE_PASS_PREVIEW;
    // Every change below, including rotations made in place, is undone from these two copies
    // before returning.
    const c_MATRIX mSaved = s.mDraw;
    const int nSavedDepth = s.nDepth;

    SEffectFrame fx;
    if (effect.m_pOwner) {
        const c_ENTITY* pOwner = effect.m_pOwner;
        s.mDraw = pOwner->GetType() == ENTITY_PARTICLES ? static_cast<const c_ENTITY_PARTICLEEX*>(pOwner)->GetEffectWorld()
                                                        : pOwner->m_mWorld;
        fx.nYaw = int(pOwner->m_vRotation.x * RADIANS_TO_ANGLE);
        fx.nPitch = int(pOwner->m_vRotation.y * RADIANS_TO_ANGLE);
        fx.nRoll = int(pOwner->m_vRotation.z * RADIANS_TO_ANGLE);
    } else {
        SetDrawMatrixPosition(float(effect.m_anPosition[0]) * WORLD_TO_SQUARES, float(effect.m_anPosition[1]) * WORLD_TO_SQUARES,
                              float(effect.m_anPosition[2]) * WORLD_TO_SQUARES);
        fx.nYaw = effect.m_anAngles[0], fx.nPitch = effect.m_anAngles[1], fx.nRoll = effect.m_anAngles[2];
        SetDrawMatrixAngles(fx.nRoll, fx.nPitch, fx.nYaw);
    }
    fx.afOrigin[0] = s.mDraw.m[3][0] * 0.025f;
    fx.afOrigin[1] = s.mDraw.m[3][1] * 0.025f;
    fx.afOrigin[2] = s.mDraw.m[3][2] * 0.025f + 16.0f;

    SParticleDrawContext ctx;
    ctx.pMesh = &mesh;
    ctx.pEffect = &effect;
    ctx.nPass = nPass;
    float afLight[4];
    GetParticleLightColour(afLight);
    std::copy(afLight, afLight + 3, ctx.afTint);
    mesh.m_afLocalFog[0] = mesh.m_afLocalFog[1] = 0;
    // Measured once while the matrix is still the effect's own, so all its emitters share one
    // depth scale.
    ctx.fDepthScale = DepthOffsetScale(mesh, effect);

    const int nLevel = ParticleLoad().nLevel;
    const int nCounter = EffectCounter(effect, nPass);
    for (const CEmiter& e : effect.m_arrEmiters) {
        if (!e.m_pEmiter)
            continue;
        // Comes before the tests for live particles and draw filters, so an emitter with nothing
        // to show can still offer its shake.
        if (e.m_pEmiter->fShakeStrength > 0)
            OfferParticleShake(e, effect, fx.afOrigin);
        const CParticleParams* P = e.m_pParticle;
        // Kind 0 is left out because QueueMeshParticles handles the meshes.
        if (!P || !e.m_pFirst || !ParticleDefinitionPasses(*P) || P->nKind == 0)
            continue;
        ctx.pParticle = P;
        ctx.pEmiter = &e;
        ctx.nGroundYaw = 0;
        // Copied afresh for each emitter, since the beam case below shifts it.
        std::copy(effect.m_anTarget, effect.m_anTarget + 3, ctx.anTarget);
        bool bRestoreRotation = false;
        const int nPushed = PushEmiterFrame(effect, e, fx, ctx, bRestoreRotation);
        // Such a beam's target moves by as much as the emitter stands off the effect's origin, so
        // the beam keeps its direction and length. An emitter half a square along x adds 128 to
        // the target's x; the 16 squares of height cancel out.
        if (P->nKind == 6 && e.m_pEmiter->bBeamFromEffect && P->nSpace == PARTICLE_SPACE_EMITER &&
            e.m_pEmiter->nPlacement == PLACEMENT_EFFECT)
            for (int a = 0; a < 3; ++a)
                ctx.anTarget[a] += int32_t(((a < 2 ? s.mDraw.m[3][a] * 0.025f : s.mDraw.m[3][2] * 0.025f + 16.0f) - fx.afOrigin[a]) * 256.0f);
        if (P->nKind == 5)
            DrawStripLoop(ctx, e, nLevel, nCounter);
        else
            DrawParticleLoop(ctx, e, nLevel, nCounter);
        // The pops come first, so that the rotation is then rebuilt in the effect's own matrix and
        // not in a level about to be dropped.
        for (int i = 0; i < nPushed; ++i)
            PopDrawMatrix();
        if (bRestoreRotation)
            RestoreEffectRotation(fx.nYaw, fx.nPitch);
    }
    s.mDraw = mSaved;
    s.nDepth = nSavedDepth;
    return 0;
}
