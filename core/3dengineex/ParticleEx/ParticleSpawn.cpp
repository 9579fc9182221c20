#include "3dengineex/ParticleEx/ParticleSpawn.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/Entity/FastContainer.h"
#include "3dengineex/ParticleEx/MeshParticles.h"
#include "3dengineex/ParticleEx/ParticleImages.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float ANGLE_FROM_RADIANS = 40.743664f;

CFastContainer<CParticle, 512, 1024>& ParticlePool()
{
    static_assert(PARTICLE_POOL_CAPACITY == 512 * 1024, "the pool's blocks hold its capacity");
    static auto* s_pPool = new CFastContainer<CParticle, 512, 1024>();
    return *s_pPool;
}

// Particles taken from the pool and not yet given back: a full pool is told without a walk of its
// blocks, as an emitter asks after every spawn that fails.
int s_nLiveParticles = 0;

CFastContainer<c_MATRIX, 512, 256>& MatrixPool()
{
    static auto* s_pPool = new CFastContainer<c_MATRIX, 512, 256>();
    return *s_pPool;
}

// Where a particle (or a sub-emitter) starts: the shape's local offset, rotation and forward vector.
struct SShape {
    float o[3] = {};
    bool bHasL = false;
    c_MATRIX L = MathTables().mIdentity;
    float f[3] = {0, 0, 1};
    float afExtra[3] = {};
    // Shape 0: the offset is the direction point turned with the frame (emitter flag 8), or an ellipsoid
    // shell already turned by L and scaled, turned by the source and emitter frames only.
    bool bTurnWithL = false;
};

struct SFrame {
    float afPosition[3] = {}, afAngles[3] = {};
    c_MATRIX R = MathTables().mIdentity;
    // The turned emitter offset's height (world space from a source).
    float fEmiterZ = 0;
};

void ShapeDirection(CEmiter& pairs, CEmiter& points, const CEmiterParams& E, int c, SShape& s)
{
    int anR[4] = {};
    const bool bAllFixed = E.abFixed[18] && E.abFixed[19] && E.abFixed[20] && E.abFixed[21];
    if (!bAllFixed) {
        anR[0] = pairs.NextRandom();
        for (int i = 1; i < 4; ++i)
            anR[i] = E.abOwnRandoms[EO_DIRECTION] ? pairs.NextRandom() : anR[0];
    }
    const float fYawFrom = EmiterPairAt(E, 18, c, anR[0]), fYawTo = EmiterPairAt(E, 19, c, anR[1]);
    const float fPitchFrom = EmiterPairAt(E, 20, c, anR[2]), fPitchTo = EmiterPairAt(E, 21, c, anR[3]);
    const float y = float(points.NextRandom()) * (fYawTo - fYawFrom) * RANDOM_SCALE + fYawFrom;
    const float u2 = float(points.NextRandom());
    const float fAsin = std::asin(std::min(1.0f, u2 * RANDOM_SCALE)) * ANGLE_FROM_RADIANS;
    float p;
    if (fPitchFrom == -64.0f && fPitchTo == 64.0f)
        p = (points.NextRandom() & 1) ? -fAsin : fAsin;
    else if (fPitchFrom == 0.0f && fPitchTo == 64.0f)
        p = fAsin;
    else if (fPitchFrom == -64.0f && fPitchTo == 0.0f)
        p = -fAsin;
    else
        p = u2 * (fPitchTo - fPitchFrom) * RANDOM_SCALE + fPitchFrom;
    float fYaw = y + 128.0f;
    if (fYaw > 256.0f)
        fYaw -= 256.0f;
    const float fPitch = -p;
    s.bHasL = true;
    s.L = RotationF(fYaw, fPitch, 0);
    s.f[0] = 0, s.f[1] = -1, s.f[2] = 0;
    float d[3] = {0, -E.fSpawnDistance, 0};
    if (E.nEmiterFlags & EF_SPAWN_AT_DISTANCE) {
        s.bTurnWithL = true;
    } else {
        TurnVector(d, s.L);
        float afSize[3];
        DrawSizes(pairs, E, c, 3, afSize);
        for (int a = 0; a < 3; ++a)
            d[a] *= afSize[a];
    }
    std::copy(d, d + 3, s.o);
    s.afExtra[0] = fYaw, s.afExtra[1] = fPitch + 64.0f, s.afExtra[2] = 0;
}

void ShapeBox(CEmiter& pairs, CEmiter& points, CEmiter& e, const CEmiterParams& E, int c, SShape& s)
{
    const int r = points.NextRandom();
    float afSize[3];
    DrawSizes(pairs, E, c, 3, afSize);
    if (!(E.nEmiterFlags & EF_FIXED_FACES) && (!e.m_bHasFaceTable || e.m_nFaceTablePosition != c)) {
        BuildBoxFaceTable(e.m_anFaceTable, std::fabs(afSize[2]), std::fabs(afSize[0]), std::fabs(afSize[1]), E.nBoxFaces);
        e.m_bHasFaceTable = true;
        e.m_nFaceTablePosition = int16_t(c);
    }
    int nFace = 5;
    for (int i = 0; i < 5; ++i)
        if (e.m_bHasFaceTable && e.m_anFaceTable[i] >= r && e.m_anFaceTable[i] >= 1) {
            nFace = i;
            break;
        }
    const float u = float(points.NextRandom()) * RANDOM_SCALE, v = float(points.NextRandom()) * RANDOM_SCALE;
    const float X = afSize[0], Y = afSize[1], Z = afSize[2];
    struct SFace {
        float o[3];
        int nPitch, nRoll;
    };
    const SFace faces[6] = {
        {{(u - 0.5f) * X, (v - 0.5f) * Y, Z}, 0, 0},   {{(u - 0.5f) * X, (v - 0.5f) * Y, 0}, 0, 128},
        {{(u - 0.5f) * X, -0.5f * Y, v * Z}, 64, 0},  {{0.5f * X, (u - 0.5f) * Y, v * Z}, 0, 64},
        {{(u - 0.5f) * X, 0.5f * Y, v * Z}, 192, 0},  {{-0.5f * X, (u - 0.5f) * Y, v * Z}, 0, 192},
    };
    std::copy(faces[nFace].o, faces[nFace].o + 3, s.o);
    s.bHasL = true;
    BuildRotation8(0, faces[nFace].nPitch, faces[nFace].nRoll, s.L);
}

void ShapePlane(CEmiter& pairs, CEmiter& points, const CEmiterParams& E, int c, SShape& s, uint32_t& nTint)
{
    float afSize[2];
    DrawSizes(pairs, E, c, 2, afSize);
    const float X = afSize[0], Y = afSize[1];
    const CPlaneEmiterBitmap* pBitmap = E.pBitmap;
    const int n = pBitmap ? int(pBitmap->arrPoints.size()) : 0;
    if (n > 0 && pBitmap->nWidth > 0 && pBitmap->nHeight > 0) {
        int nIndex;
        if (n < 32768) {
            nIndex = points.NextRandom() % n;
        } else {
            const int d1 = points.NextRandom(), d2 = points.NextRandom();
            nIndex = (d2 + (d1 % (n / 32767 + 1)) * 32767) % n;
        }
        const uint32_t nPoint = pBitmap->arrPoints[size_t(nIndex)];
        const float px = float(nPoint & 0xFFFF), py = float(nPoint >> 16);
        s.o[0] = px * X / float(pBitmap->nWidth) - 0.5f * X;
        s.o[1] = 0.5f * Y - py * Y / float(pBitmap->nHeight);
        if (E.bBitmapColours && size_t(nIndex) < pBitmap->arrColours.size())
            nTint = pBitmap->arrColours[size_t(nIndex)];
    } else {
        const float u = float(points.NextRandom()) * RANDOM_SCALE, v = float(points.NextRandom()) * RANDOM_SCALE;
        s.o[0] = (u - 0.5f) * X;
        s.o[1] = (v - 0.5f) * Y;
    }
}

// The shape's start point; pair draws from `pairs`, point draws from `points`.
SShape SpawnShape(CEmiter& e, CEmiter& pairs, CEmiter& points, uint32_t& nTint)
{
    const CEmiterParams& E = *e.m_pEmiter;
    const int c = e.m_nCyclePosition;
    SShape s;
    switch (E.nShape) {
    case SHAPE_DIRECTION: ShapeDirection(pairs, points, E, c, s); break;
    case SHAPE_BOX: ShapeBox(pairs, points, e, E, c, s); break;
    case SHAPE_PLANE: ShapePlane(pairs, points, E, c, s, nTint); break;
    default: break;
    }
    return s;
}

// The frame of a new particle in its space: position, angles and the final rotation.
SFrame PlaceInSpace(const CEmiter& e, const CParticlesEmiter& effect, const SShape& s, int nSpace, bool bWorldPlaced,
                    bool bHeightRules, const CParticleParams* pHeights)
{
    SFrame fr;
    float afBase[3] = {}, afAngles[3] = {};
    c_MATRIX R = MathTables().mIdentity;
    int32_t anSp[3] = {};
    uint8_t anSa[3] = {};
    if (nSpace != PARTICLE_SPACE_EMITER) {
        c_MATRIX mSource;
        int bHasMatrix = 0;
        e.GetSourceMatrix(effect, anSp, anSa, mSource, bHasMatrix);
        const float* Ep = e.m_afPosition;
        const float* Ea = e.m_afAngles;
        if (nSpace == PARTICLE_SPACE_WORLD && !bWorldPlaced) {
            c_MATRIX mSa;
            BuildRotation8(anSa[0], anSa[1], anSa[2], mSa);
            float v[3] = {Ep[0], Ep[1], Ep[2]};
            TurnVector(v, bHasMatrix ? mSource : mSa);
            R = MatrixThen(RotationF(Ea[0], Ea[1], Ea[2]), mSa);
            for (int a = 0; a < 3; ++a) {
                afBase[a] = float(anSp[a]) + v[a];
                afAngles[a] = float(anSa[a]) + Ea[a];
            }
            fr.fEmiterZ = v[2];
        } else if (nSpace == PARTICLE_SPACE_EFFECT && bWorldPlaced) {
            R = RotationF(Ea[0] - anSa[0], Ea[1] - anSa[1], Ea[2] - anSa[2]);
            for (int a = 0; a < 3; ++a) {
                afBase[a] = Ep[a] - float(anSp[a]);
                afAngles[a] = Ea[a] - float(anSa[a]);
            }
        } else {
            R = RotationF(Ea[0], Ea[1], Ea[2]);
            for (int a = 0; a < 3; ++a) {
                afBase[a] = Ep[a];
                afAngles[a] = Ea[a];
            }
        }
    }
    fr.R = s.bHasL ? MatrixThen(s.L, R) : R;
    float o[3] = {s.o[0], s.o[1], s.o[2]};
    TurnVector(o, s.bTurnWithL ? fr.R : R);
    for (int a = 0; a < 3; ++a) {
        fr.afPosition[a] = afBase[a] + o[a];
        fr.afAngles[a] = afAngles[a] + s.afExtra[a];
    }
    if (nSpace == PARTICLE_SPACE_WORLD && bHeightRules) {
        const bool G = pHeights && pHeights->abMotion[PM_START_ON_TERRAIN];
        const bool bRelative = pHeights && pHeights->abMotion[PM_FOLLOW_TERRAIN] && pHeights->bTableAnimation &&
                               !(pHeights->nParticleFlags & PF_STATIC_OFFSET);
        const float fSourceZ = bWorldPlaced ? e.m_afPosition[2] : float(anSp[2]);
        const float fOffsetZ = fr.fEmiterZ + o[2];
        const float fGround = (G || bRelative)
                                  ? float(GetEffectSurfaceHeight(effect, int(fr.afPosition[1]), int(fr.afPosition[0])))
                                  : 0.0f;
        if (!bRelative)
            fr.afPosition[2] = (G ? fGround : fSourceZ) + fOffsetZ;
        else
            fr.afPosition[2] = G ? fOffsetZ : fSourceZ + fOffsetZ - fGround;
    }
    return fr;
}

int ClampedCount(float f)
{
    return std::isfinite(f) && f >= 1.0f ? int(std::min(f, 32767.0f)) : 1;
}

} // namespace

void TurnVector(float (&v)[3], const c_MATRIX& m)
{
    const float x = v[0], y = v[1], z = v[2];
    for (int c = 0; c < 3; ++c)
        v[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c];
}

void BuildRotation8(int nYaw, int nPitch, int nRoll, c_MATRIX& out)
{
    out = MathTables().mIdentity;
    BuildRotationMatrix8(nRoll & 255, nPitch & 255, out, nYaw & 255);
}

c_MATRIX RotationF(float fYaw, float fPitch, float fRoll)
{
    c_MATRIX m = MathTables().mIdentity;
    BuildRotationMatrixF(m, fYaw, fPitch, fRoll);
    return m;
}

void DrawSizes(CEmiter& e, const CEmiterParams& E, int nPos, int nAxes, float* afOut)
{
    bool bAllFixed = true;
    for (int a = 0; a < nAxes; ++a)
        bAllFixed = bAllFixed && E.abFixed[EP_SIZE_X + a];
    int anR[3] = {};
    if (!bAllFixed) {
        anR[0] = e.NextRandom();
        for (int a = 1; a < nAxes; ++a)
            anR[a] = E.abOwnRandoms[EO_SIZE] ? e.NextRandom() : anR[0];
    }
    for (int a = 0; a < nAxes; ++a)
        afOut[a] = EmiterPairAt(E, EP_SIZE_X + a, nPos, anR[a]);
}

// ---------------------------------------------------------------------------------------------------

CParticle* CParticle::Create()
{
    void* pSlot = ParticlePool().Alloc();
    if (!pSlot)
        return nullptr;
    ++s_nLiveParticles;
    return ::new (pSlot) CParticle();
}

bool IsParticlePoolFull()
{
    return s_nLiveParticles >= PARTICLE_POOL_CAPACITY;
}

void CParticle::Destroy(CParticle* pParticle)
{
    if (!pParticle)
        return;
    if (pParticle->pMatrix)
        MatrixPool().Free(pParticle->pMatrix);
    pParticle->~CParticle();
    ParticlePool().Free(pParticle);
    --s_nLiveParticles;
}

bool CParticle::TakeMatrix(const c_MATRIX& m)
{
    if (!pMatrix) {
        void* pSlot = MatrixPool().Alloc();
        if (!pSlot)
            return false;
        pMatrix = ::new (pSlot) c_MATRIX();
    }
    *pMatrix = m;
    return true;
}

bool CEmiter::SpawnParticle(const CParticlesEmiter& effect)
{
    const CEmiterParams& E = *m_pEmiter;
    const CParticleParams& P = *m_pParticle;
    const int c = m_nCyclePosition;
    const auto FreshPair = [&](int j) { return EmiterPair(j, c, E.abFixed[j] ? 0 : NextRandom()); };

    const int nLife = SecondsToSteps(P.fLife * FreshPair(EP_LIFE_SCALE));
    if (nLife <= 0)
        return false;
    CParticle* p = CParticle::Create();
    if (!p)
        return false;
    p->nLife = int16_t(std::min(nLife, 32767));

    int16_t an[3];
    const auto Triple = [&](bool bOwn, int nFirst) {
        an[0] = int16_t(NextRandom());
        an[1] = bOwn ? int16_t(NextRandom()) : an[0];
        an[2] = bOwn ? int16_t(NextRandom()) : an[0];
        std::copy(an, an + 3, p->anRandoms + nFirst);
    };
    Triple(P.abOwnRandoms[0], PR_OFFSET_X);
    Triple(P.abOwnRandoms[1], PR_YAW);
    if (P.nColourRandomMode == 1) {
        const int16_t r = int16_t(NextParticleRandom());
        std::fill(p->anRandoms + PR_RED, p->anRandoms + PR_RED + 3, r);
    } else if (P.nColourRandomMode == 2) {
        std::fill(p->anRandoms + PR_RED, p->anRandoms + PR_RED + 3, m_nSharedColourRandom);
    } else {
        for (int i = 0; i < 3; ++i)
            p->anRandoms[PR_RED + i] = int16_t(NextParticleRandom());
    }
    p->anRandoms[PR_ALPHA] = int16_t(NextParticleRandom());
    p->anRandoms[PR_SPEED] = int16_t(NextRandom());
    Triple(P.abOwnRandoms[2], PR_SIZE_X);

    const float fSpeed = FreshPair(EP_SPEED);
    p->fOffsetScale = fSpeed;
    p->fSizeScale = FreshPair(EP_SIZE);
    p->nLocalFrame = 0;
    p->nAge = -1;

    const bool bAtlasAnimation = P.nTextureMode == 0 && P.nAnimatedFrames == 1 && P.bRandomFirstFrame &&
                                 P.arrTextures.size() <= 1 && P.nFirstFrame != P.nLastFrame;
    if (m_nNextParticleId == 0 && bAtlasAnimation)
        m_nNextParticleId = int16_t(NextSecondRandom() % ClampedCount(float(P.nAtlasRows) / P.fVRepeat));
    p->nId = m_nNextParticleId++;
    InitParticleFrames(*p, *this, effect.GetMesh());
    if (P.nKind == 0)
        p->nVariant = uint8_t(P.arrModelNames.empty() ? 0 : NextSecondRandom() % int(P.arrModelNames.size()));
    p->nTint = 0xFFFFFFFF;

    const SShape s = SpawnShape(*this, *this, *this, p->nTint);
    const int nSpace = P.nSpace == PARTICLE_SPACE_WORLD || P.nSpace == PARTICLE_SPACE_EFFECT ? P.nSpace : PARTICLE_SPACE_EMITER;
    const SFrame fr = PlaceInSpace(*this, effect, s, nSpace, E.nPlacement == PLACEMENT_WORLD, true, &P);
    std::copy(fr.afPosition, fr.afPosition + 3, p->afPosition);
    std::copy(fr.afAngles, fr.afAngles + 3, p->afAngles);

    const float s30 = P.fSpeedFactor * fSpeed / 30.0f;
    if (P.bTableAnimation) {
        if (nSpace != PARTICLE_SPACE_EMITER || E.nShape == SHAPE_DIRECTION || E.nShape == SHAPE_BOX) {
            c_MATRIX m = fr.R;
            if (E.nShape == SHAPE_DIRECTION) {
                c_MATRIX mQuarter;
                BuildRotation8(0, 64, 0, mQuarter);
                m = MatrixThen(mQuarter, m);
            }
            p->TakeMatrix(m);
            if (nSpace == PARTICLE_SPACE_EMITER)
                p->nLocalFrame = 1;
        }
    } else {
        float v[3] = {s.f[0] * s30, s.f[1] * s30, s.f[2] * s30};
        TurnVector(v, fr.R);
        p->fOffsetScale = 0;
        for (int a = 0; a < 3; ++a)
            p->afVelocity[a] = v[a] + P.afVelocity[a] / 30.0f;
        if (P.abMotion[PM_YAW_FOLLOWS])
            p->afAngles[0] = float(GetAngleFromTo(int(p->afVelocity[0]), int(p->afVelocity[1]), 0, 0) & 255);
        if (P.abMotion[PM_PITCH_FOLLOWS])
            p->afAngles[1] = float(GetAngleOfVector(ApproxLength2D(std::abs(int(p->afVelocity[0])), std::abs(int(p->afVelocity[1]))),
                                                    int(p->afVelocity[2])) & 255);
        if (P.abMotion[PM_ROLL_FROM_TABLE])
            p->afAngles[2] = 0;
    }
    Append(p);
    return true;
}

void CEmiter::PlaceSubEmiter(CEmiter& parent, const CParticlesEmiter& effect)
{
    uint32_t nTint = 0xFFFFFFFF;
    const SShape s = SpawnShape(parent, parent, *this, nTint);
    const bool bWorld = m_pEmiter->nPlacement == PLACEMENT_WORLD;
    const SFrame fr = PlaceInSpace(parent, effect, s, bWorld ? PARTICLE_SPACE_WORLD : PARTICLE_SPACE_EFFECT,
                                   parent.m_pEmiter->nPlacement == PLACEMENT_WORLD, bWorld, nullptr);
    std::copy(fr.afPosition, fr.afPosition + 3, m_afBasePosition);
    std::copy(fr.afPosition, fr.afPosition + 3, m_afPosition);
    std::copy(fr.afAngles, fr.afAngles + 3, m_afBaseAngles);
    std::copy(fr.afAngles, fr.afAngles + 3, m_afAngles);
    m_mMatrix = fr.R;
    m_bHasMatrix = true;
    ApplyStaticPlacement(effect, true, bWorld);
}

void InitParticleFrames(CParticle& particle, CEmiter& e, const CParticlesMesh* pMesh)
{
    const CParticleParams& P = *e.m_pParticle;
    const int nTextures = int(P.arrTextures.size());
    const int nSpeed = int(P.fFrameRate * 33.333332f);
    particle.nFrameAccumulator = 0;
    if (P.nKind == 0 && !P.arrModelNames.empty()) {
        // A mesh particle starts somewhere in its first model's animation.
        const std::vector<c_ENTITY_MODEL*>* pModels = pMesh ? &ParticleModels(*pMesh, P) : nullptr;
        const int nLength = pModels && !pModels->empty() ? GetModelAnimationLength(*pModels->front()) : 0;
        particle.nFrame = int16_t(e.NextSecondRandom() % std::max(1, nLength));
        particle.nFrameSpeed = particle.nFrameCount = 0;
        return;
    }
    const bool bAnimated = P.nAnimatedFrames == 1;
    if (nTextures >= 2) {
        particle.nFrame = int16_t(bAnimated && P.bRandomFirstFrame && P.nKind != 5 ? e.NextSecondRandom() % nTextures : 0);
        particle.nFrameSpeed = int16_t(bAnimated ? nSpeed : 0);
        particle.nFrameCount = int16_t(nTextures);
    } else if (P.nTextureMode == 1) {
        particle.nFrame = particle.nFrameSpeed = particle.nFrameCount = 0;
    } else {
        const int nFirst = P.nFirstFrame, nLast = P.nLastFrame;
        const int nCount = nLast >= nFirst ? nLast - nFirst + 1 : nLast - nFirst - 1;
        particle.nFrameCount = int16_t(nCount);
        particle.nFrame = int16_t(nFirst);
        particle.nFrameSpeed = 0;
        if (bAnimated) {
            if (P.bRandomFirstFrame && P.nKind != 5 && nFirst != nLast)
                particle.nFrame = int16_t(nCount > 0 ? nFirst + e.NextSecondRandom() % nCount
                                                     : nFirst - e.NextSecondRandom() % -nCount);
            particle.nFrameSpeed = int16_t(nSpeed);
        }
    }
}
