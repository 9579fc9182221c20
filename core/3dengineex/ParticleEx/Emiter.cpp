/*
 * Runs the life of a particle emitter: set-up from its mesh records, placement in the world, timed
 * emission and the chain of sub-emitters. Init draws the emitter's random numbers and converts its
 * times to steps, and the first UpdateEmiter places it, except for sub-emitters, which are placed
 * when they are spawned. Each further update advances the cycle, moves the emitter along its
 * curves, turns the emission rate into whole particles or sub-emitters and then updates the
 * particles. Each emitter owns a linked list of particles, while its record pointers lead into the
 * mesh and have to be bound before an update.
 */
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/ParticleEx/ParticleSpawn.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr float DRAW_TO_WORLD = 6.4f;

// Advances the state modulo 2^32 and returns its bits 16 to 30, a value from 0 to 32767. From
// state 0 the next state is 2531011 and the draw is 38.
int Lcg15(uint32_t& x)
{
    x = x * 214013u + 2531011u;
    return int((x >> 16) & 0x7FFF);
}

// Draws for a triple: one per axis with own randoms, else one used three times.
void DrawTriple(CEmiter& e, bool bOwn, int16_t (&an)[3])
{
    an[0] = int16_t(e.NextRandom());
    // A shared random takes one draw instead of three, so the flag also shifts every later number
    // of the same stream.
    an[1] = bOwn ? int16_t(e.NextRandom()) : an[0];
    an[2] = bOwn ? int16_t(e.NextRandom()) : an[0];
}

// The model the owner hangs on, or null.
c_ENTITY_MODEL* OwnerModel(const CParticlesEmiter& effect)
{
    c_ENTITY_MODEL* pModel = effect.m_pOwner ? effect.m_pOwner->GetParent() : nullptr;
    return pModel && pModel->GetType() == ENTITY_MODEL ? pModel : nullptr;
}

// Mirrors the ground rules of an emitter placed at its own world position: base z is the height above
// the ground with the above-terrain flag, else the absolute height.
void PlaceWorldHeight(CEmiter& e, const CParticlesEmiter& effect, const CEmiterParams& d, float fSourceZ)
{
    const int x = int(e.m_afBasePosition[0]), y = int(e.m_afBasePosition[1]);
    if (d.bAboveTerrain) {
        if (d.bOnTerrain) {
            e.m_afPosition[2] = float(GetEffectSurfaceHeight(effect, y, x));
            e.m_afBasePosition[2] = 0;
        } else {
            e.m_afPosition[2] = fSourceZ;
            // A source at 500 over ground at 300 gives a base of 200; the ground height is added
            // again when a position is computed from the base.
            e.m_afBasePosition[2] = fSourceZ - float(GetEffectSurfaceHeight(effect, y, x));
        }
    } else {
        e.m_afBasePosition[2] = e.m_afPosition[2] = d.bOnTerrain ? float(GetEffectSurfaceHeight(effect, y, x)) : fSourceZ;
    }
}

} // namespace

CEmiter::~CEmiter()
{
    ClearParticles();
}

CEmiter::CEmiter(CEmiter&& other) noexcept
{
    *this = std::move(other);
}

// Growing the emitter vector moves its elements through here, and noexcept lets the vector move
// them instead of copying. The self check is needed because ClearParticles would otherwise destroy
// the list that is to be kept.
CEmiter& CEmiter::operator=(CEmiter&& other) noexcept
{
    if (this == &other)
        return *this;
    ClearParticles();
    // Every field but the list is plain data; the list moves over and the source is left empty.
    CParticle* pFirst = other.m_pFirst;
    CParticle* pLast = other.m_pLast;
    // The source has to lose its list, or its destructor would destroy particles that now belong
    // to this emitter.
    other.m_pFirst = other.m_pLast = nullptr;
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(CEmiter));
    m_pFirst = pFirst;
    m_pLast = pLast;
    other.m_nLiveCount = 0;
    return *this;
}

int CEmiter::NextRandom()
{
    return Lcg15(m_nRandom1);
}

// A second stream with its own state. Init starts both streams at the same value, and a draw from
// one does not advance the other.
int CEmiter::NextSecondRandom()
{
    return Lcg15(m_nRandom2);
}

float CEmiter::EmiterPair(int j, int nPos, int nRandom) const
{
    return EmiterPairAt(*m_pEmiter, j, nPos, nRandom);
}

// Indexes the mesh by k and by the use's emitter number without a check, so the caller has to pass
// a valid use. Old particles are cleared first. The position is left at zero here and set by the
// first update or by the sub-emitter placement.
void CEmiter::Init(int k, int nCopy, CParticlesEmiter& effect, const CEmiter* pParent, int nSeed)
{
    const CParticlesMesh& mesh = *effect.GetMesh();
    const CParticleEmiterParams& U = *mesh.m_arrUses[size_t(k)];
    const CEmiterParams& E = *mesh.m_arrEmiters[size_t(U.nEmiter)];
    ClearParticles();
    m_nFlags = uint8_t((pParent ? EMITER_SUB : 0) | (U.nKept20 ? EMITER_LAST_USE_FLAG : 0));
    m_nUseIndex = int16_t(k);
    m_pUse = &U;
    m_nEmiterIndex = int16_t(U.nEmiter);
    m_pEmiter = &E;
    // A use that starts sub-emitters, or one with a particle number out of range, gets index -1
    // and a null particle record.
    const bool bParticle = !U.bStartsSubEmiters && size_t(U.nParticle) < mesh.m_arrParticles.size();
    m_nParticleIndex = int16_t(bParticle ? U.nParticle : -1);
    m_pParticle = bParticle ? mesh.m_arrParticles[size_t(U.nParticle)].get() : nullptr;
    if (U.bStartsSubEmiters)
        m_nFlags |= EMITER_SPAWNS_SUBS;
    m_nNextLocator = 0;
    m_nNextParticleId = 0;
    m_nPeakCount = 0;

    const int nNames = int(E.arrLocatorNames.size());
    // Copy n of an emitter placed at locators takes locator name n; a copy number out of range
    // falls back to name 0, and other placements store -1.
    m_nLocatorSlot = int16_t(E.nPlacement == PLACEMENT_LOCATOR && nNames > 0 ? (nCopy >= 0 && nCopy < nNames ? nCopy : 0) : -1);
    ResolveLocator(effect);

    // With a fixed seed the sequence repeats from run to run. A sub-emitter mixes in the seed its
    // parent drew, a top-level emitter that of the effect, and the sum is cut to 15 bits.
    if (E.bFixedSeed) {
        uint32_t x = uint32_t((E.nSeedOffset + (pParent ? nSeed : effect.m_nSeed)) & 0x7FFF);
        m_nRandom1 = uint32_t(Lcg15(x));
    } else {
        m_nRandom1 = uint32_t(NextParticleRandom());
    }
    m_nRandom2 = m_nRandom1;

    const float fCycle = E.fCycleTime;
    m_nStartDelay = int16_t(SecondsToSteps(U.fStartDelay));
    m_nCycleLength = int16_t(SecondsToSteps(fCycle));
    // The motion curve has its own period: a speed of 2 runs it in half the cycle time, and a
    // speed of 0 stands for the full cycle instead of dividing by zero.
    m_nMotionPeriod = int16_t(SecondsToSteps(E.fMotionSpeed != 0 ? fCycle / E.fMotionSpeed : fCycle));
    m_nPause = int16_t(SecondsToSteps(U.fPause));
    m_nAllowedCycles = 0;
    // Counts the restarts after the first run: a loop count of 3 stores 2, which makes three
    // cycles. Mode 2 restarts without end and marks the whole effect as endless; any other mode
    // runs once.
    if (U.nLoopMode == 1)
        m_nAllowedCycles = int16_t(U.nLoopCount - 1);
    else if (U.nLoopMode == 2) {
        m_nAllowedCycles = ENDLESS_CYCLES;
        effect.m_nFlags |= EFFECT_ENDLESS;
    }
    if (U.bHold)
        m_nFlags |= EMITER_HOLDING;
    if (U.bStateDependent)
        m_nFlags |= EMITER_STATE_DEPENDENT;
    if (U.bKeepParticles)
        m_nFlags |= EMITER_KEEPS_PARTICLES;

    // The order of these draws is part of how a fixed-seed effect looks: moving, adding or
    // removing one changes all the values after it.
    DrawTriple(*this, E.abOwnRandoms[EO_OFFSET], m_anOffsetRandoms);
    DrawTriple(*this, E.abOwnRandoms[EO_ANGLES], m_anAngleRandoms);
    m_nEmissionRandom = int16_t(NextRandom());
    m_nLightRangeRandom = int16_t(NextRandom());
    DrawTriple(*this, E.abOwnRandoms[EO_LIGHT_COLOUR], m_anLightColourRandoms);
    m_nLightStrengthRandom = int16_t(NextRandom());
    m_nSharedColourRandom = int16_t(m_pParticle && m_pParticle->nColourRandomMode == 2 ? NextParticleRandom() : 0);

    m_bHasMatrix = false;
    m_bHasFaceTable = false;
    if (E.nShape == SHAPE_BOX) {
        float afSize[3];
        DrawSizes(*this, E, 0, 3, afSize);
        // Sizes may be negative in the data, so only their magnitudes count as edge lengths.
        BuildBoxFaceTable(m_anFaceTable, std::fabs(afSize[2]), std::fabs(afSize[0]), std::fabs(afSize[1]), E.nBoxFaces);
        m_bHasFaceTable = true;
        m_nFaceTablePosition = 0;
    }
    m_fEmissionScale = 1.0f;
    for (int i = 0; i < 3; ++i)
        m_afBasePosition[i] = m_afBaseAngles[i] = m_afPosition[i] = m_afAngles[i] = 0;
    m_nCompletedCycles = 0;

    // A random start picks a step from 0 to length - 1, so the emitter comes in partway through
    // its first cycle.
    m_nCyclePosition = int16_t(U.bRandomStart && m_nCycleLength >= 1 ? NextRandom() % m_nCycleLength : 0);
    // The motion position is put at the same fraction of its own period: step 30 of a 100-step
    // cycle with a 50-step motion gives 15.
    if (m_nCycleLength < 1)
        m_nMotionPosition = 0;
    else if (m_nMotionPeriod == m_nCycleLength)
        m_nMotionPosition = m_nCyclePosition;
    else
        m_nMotionPosition = int16_t(m_nCyclePosition * m_nMotionPeriod / m_nCycleLength);
    // Step 0 has not been played yet. The waiting flag makes the next update emit at 0 before it
    // advances; without it the first step would be 1.
    if (m_nCyclePosition == 0)
        m_nFlags |= EMITER_WAITING;
    m_nFlags |= EMITER_FIRST_UPDATE;
    m_nPauseCountdown = 0;
    m_fAccumulator = 0;
}

// Copies all plain fields and then rebuilds the particle list one by one, since two emitters must
// not own the same particles. The source has to be another emitter, because this one's list is
// destroyed first.
void CEmiter::Copy(const CEmiter& other)
{
    ClearParticles();
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(CEmiter));
    m_pFirst = m_pLast = nullptr;
    m_nLiveCount = 0;
    for (const CParticle* p = other.m_pFirst; p; p = p->pNext) {
        CParticle* pCopy = CParticle::Create();
        // When no more particles can be had, the copy keeps those made so far, the oldest ones.
        if (!pCopy)
            break;
        *pCopy = *p;
        pCopy->pNext = nullptr;
        // The byte-wise assignment brought the source's matrix pointer along; it is cleared so
        // that TakeMatrix gives the copy a matrix of its own.
        pCopy->pMatrix = nullptr;
        if (p->pMatrix)
            pCopy->TakeMatrix(*p->pMatrix);
        Append(pCopy);
    }
    m_nPeakCount = other.m_nPeakCount;
}

// Takes over the particle and keeps the list in order of creation. Its pNext has to be null
// already, because every walk over the list ends there.
void CEmiter::Append(CParticle* pParticle)
{
    if (m_pLast)
        m_pLast->pNext = pParticle;
    else
        m_pFirst = pParticle;
    m_pLast = pParticle;
    ++m_nLiveCount;
    if (m_nLiveCount > m_nPeakCount)
        m_nPeakCount = m_nLiveCount;
}

void CEmiter::ClearParticles()
{
    for (CParticle* p = m_pFirst; p;) {
        // Read before Destroy, since the particle may not be touched afterwards.
        CParticle* pNext = p->pNext;
        CParticle::Destroy(p);
        p = pNext;
    }
    m_pFirst = m_pLast = nullptr;
    m_nLiveCount = 0;
    m_nNextParticleId = 0;
}

// Finds the record pointers again from the stored indices, for use with another mesh. On failure
// all three stay null, and the emitter must not be updated, as UpdateEmiter reads through them.
bool CEmiter::Rebind(const CParticlesMesh& mesh)
{
    m_pEmiter = nullptr;
    m_pParticle = nullptr;
    m_pUse = nullptr;
    if (m_nUseIndex < 0 || size_t(m_nUseIndex) >= mesh.m_arrUses.size() || m_nEmiterIndex < 0 ||
        size_t(m_nEmiterIndex) >= mesh.m_arrEmiters.size())
        return false;
    const bool bSubs = (m_nFlags & EMITER_SPAWNS_SUBS) != 0;
    // The particle index has to fit the kind: exactly -1 for an emitter that spawns sub-emitters,
    // and a valid index for one that spawns particles.
    if (bSubs ? m_nParticleIndex != -1 : (m_nParticleIndex < 0 || size_t(m_nParticleIndex) >= mesh.m_arrParticles.size()))
        return false;
    m_pUse = mesh.m_arrUses[size_t(m_nUseIndex)].get();
    m_pEmiter = mesh.m_arrEmiters[size_t(m_nEmiterIndex)].get();
    m_pParticle = bSubs ? nullptr : mesh.m_arrParticles[size_t(m_nParticleIndex)].get();
    return true;
}

void CEmiter::ResolveLocator(const CParticlesEmiter& effect)
{
    // Stays -1 without an owner model, without locator placement or with a slot out of range;
    // GetSourceMatrix then uses the locator the owner itself hangs on.
    m_nLocatorIndex = -1;
    c_ENTITY_MODEL* pModel = OwnerModel(effect);
    if (!pModel || !m_pEmiter || m_pEmiter->nPlacement != PLACEMENT_LOCATOR || m_nLocatorSlot < 0 ||
        size_t(m_nLocatorSlot) >= m_pEmiter->arrLocatorNames.size())
        return;
    m_nLocatorIndex = int16_t(pModel->FindLocator(m_pEmiter->arrLocatorNames[size_t(m_nLocatorSlot)].c_str()));
}

// Gives the point the emitter starts from. The angles are those of the effect in every case, and m
// is filled only when bHasMatrix comes back as 1, so the caller has to test it first.
void CEmiter::GetSourceMatrix(const CParticlesEmiter& effect, int32_t (&anPos)[3], uint8_t (&anAngles)[3], c_MATRIX& m,
                              int& bHasMatrix) const
{
    bHasMatrix = 0;
    for (int i = 0; i < 3; ++i) {
        anPos[i] = effect.m_anPosition[i];
        anAngles[i] = effect.m_anAngles[i];
    }
    if (c_ENTITY_MODEL* pModel = OwnerModel(effect)) {
        const bool bAtLocator = m_pEmiter && m_pEmiter->nPlacement == PLACEMENT_LOCATOR && m_nLocatorIndex >= 0;
        const int nLocator = bAtLocator ? m_nLocatorIndex : effect.m_pOwner->GetParentLocator();
        if (nLocator >= 0 && nLocator < pModel->GetLocatorCount()) {
            pModel->GetLocatorWorldMatrix(m, nLocator, 0);
            if (!pModel->GetParent())
                m = MatrixThen(m, pModel->m_mWorld);
            // Changes the matrix translation to whole world units: x = 10 becomes 64 and z = 10
            // becomes 64 + 4096 = 4160. The cast drops the fraction.
            anPos[0] = int32_t(m.m[3][0] * DRAW_TO_WORLD);
            anPos[1] = int32_t(m.m[3][1] * DRAW_TO_WORLD);
            anPos[2] = int32_t(m.m[3][2] * DRAW_TO_WORLD + 4096.0f);
            bHasMatrix = 1;
        }
    }
    // Comes last because the ground is looked up at the final x and y, which the locator may have
    // changed.
    if (effect.m_nFlags & EFFECT_GROUND_SNAPPED)
        anPos[2] = GetEffectGroundHeight(effect, 1, anPos[0], anPos[1]);
}

// Applies offsets and angles that do not change over time, so they are evaluated once at position
// 0. Without bFromBase they become the position itself; with it the offset is turned by m_mMatrix
// and added to the base, so both have to be set before.
void CEmiter::ApplyStaticPlacement(const CParticlesEmiter& effect, bool bFromBase, bool bHeights)
{
    const CEmiterParams& E = *m_pEmiter;
    if (!bFromBase) {
        if (E.nEmiterFlags & EF_STATIC_OFFSET)
            for (int a = 0; a < 3; ++a)
                m_afPosition[a] = EmiterPair(EP_OFFSET_X + a, 0, m_anOffsetRandoms[a]);
        if (E.nEmiterFlags & EF_STATIC_ANGLES)
            for (int a = 0; a < 3; ++a)
                m_afAngles[a] = EmiterPair(EP_YAW + a, 0, m_anAngleRandoms[a]);
        return;
    }
    if (E.nEmiterFlags & EF_STATIC_OFFSET) {
        float v[3];
        for (int a = 0; a < 3; ++a)
            v[a] = EmiterPair(EP_OFFSET_X + a, 0, m_anOffsetRandoms[a]);
        TurnVector(v, m_mMatrix);
        m_afPosition[0] = m_afBasePosition[0] + v[0];
        m_afPosition[1] = m_afBasePosition[1] + v[1];
        const int x = int(m_afPosition[0]), y = int(m_afPosition[1]);
        if (!bHeights) {
            m_afPosition[2] = m_afBasePosition[2] + v[2];
        } else if (E.bAboveTerrain) {
            // The ground is sampled under the shifted point, not under the base: ground 300,
            // offset 50 and base height 200 give 550.
            m_afPosition[2] = float(GetEffectSurfaceHeight(effect, y, x)) + v[2] + m_afBasePosition[2];
        } else if (E.bOnTerrain) {
            m_afBasePosition[2] = float(GetEffectSurfaceHeight(effect, y, x));
            m_afPosition[2] = m_afBasePosition[2] + v[2];
        } else {
            m_afPosition[2] = m_afBasePosition[2] + v[2];
        }
    }
    if (E.nEmiterFlags & EF_STATIC_ANGLES)
        for (int a = 0; a < 3; ++a)
            m_afAngles[a] = m_afBaseAngles[a] + EmiterPair(EP_YAW + a, 0, m_anAngleRandoms[a]);
}

// Advances one emitter by one step and returns 0 when it has finished: no emission, no cycle left
// and no particle alive. Emission ends before the particles do, so a finished emitter is kept
// until its list is empty.
int CParticlesEmiter::UpdateEmiter(int nIndex, int bEmit)
{
    CEmiter* e = &m_arrEmiters[size_t(nIndex)];
    // Refers to the mesh's record and not to the emitter, so it stays valid when the emitter
    // vector grows further down.
    const CEmiterParams& E = *e->m_pEmiter;
    bool bEmitting = false, bStart = false;
    const auto AdvanceMotion = [e] { e->m_nMotionPosition = int16_t(e->m_nMotionPosition >= e->m_nMotionPeriod ? 0 : e->m_nMotionPosition + 1); };
    const auto Alive = [](const CEmiter& em, bool bEmitting2) {
        return bEmitting2 || em.m_nCompletedCycles < em.m_nAllowedCycles || em.m_pFirst != nullptr;
    };
    // During a pause only the existing particles go on; cycle and motion stand still.
    if (e->m_nPauseCountdown >= 1) {
        --e->m_nPauseCountdown;
        e->UpdateParticles(*this);
        return 1;
    }
    // Plays step 0 without advancing. With the branch below, a cycle covers the steps 0 to its
    // length inclusive: a length of 3 emits at 0, 1, 2 and 3.
    if (e->m_nFlags & EMITER_WAITING) {
        e->m_nFlags &= ~EMITER_WAITING;
        bEmitting = bStart = true;
    } else if (e->m_nCyclePosition < e->m_nCycleLength) {
        ++e->m_nCyclePosition;
        AdvanceMotion();
        bEmitting = bStart = true;
    } else if (e->m_nCompletedCycles < e->m_nAllowedCycles) {
        AdvanceMotion();
        e->m_nCyclePosition = 0;
        ++e->m_nCompletedCycles;
        // Wraps the counter of an endless emitter back to 1 before it can equal the limit, so the
        // test for another cycle keeps succeeding.
        if (e->m_nCompletedCycles == ENDLESS_CYCLES && e->m_nAllowedCycles == ENDLESS_CYCLES)
            e->m_nCompletedCycles = 1;
        if (e->m_nPause > 0) {
            e->m_nFlags |= EMITER_WAITING;
            // This step already counts as the first silent one, hence the minus one: a pause of 5
            // leaves 4 to count down, and the waiting flag then starts the new cycle at step 0.
            e->m_nPauseCountdown = int16_t(e->m_nPause - 1);
            return 1;
        }
        bEmitting = bStart = true;
    } else {
        if (!e->m_pFirst)
            return 0;
    }

    const bool bFirst = (e->m_nFlags & EMITER_FIRST_UPDATE) != 0;
    // Past its last cycle the emitter no longer moves or emits; its remaining particles run out.
    if (!bFirst && !bStart)
        return e->UpdateParticles(*this), Alive(*e, bEmitting);
    if (bFirst) {
        e->m_nFlags &= ~EMITER_FIRST_UPDATE;
        // A sub-emitter was placed when it was spawned, so its first update skips the placement.
        if (e->m_nFlags & EMITER_SUB) {
            if (!bStart)
                return e->UpdateParticles(*this), Alive(*e, bEmitting);
        } else if (E.nPlacement == PLACEMENT_WORLD) {
            int32_t anPos[3];
            uint8_t anAngles[3];
            c_MATRIX mSource;
            int bHasMatrix = 0;
            e->GetSourceMatrix(*this, anPos, anAngles, mSource, bHasMatrix);
            e->m_afBasePosition[0] = e->m_afPosition[0] = float(anPos[0]);
            e->m_afBasePosition[1] = e->m_afPosition[1] = float(anPos[1]);
            PlaceWorldHeight(*e, *this, E, float(anPos[2]));
            for (int a = 0; a < 3; ++a)
                e->m_afBaseAngles[a] = e->m_afAngles[a] = float(anAngles[a]);
            // Has to be built before the static placement, which turns the offset by this matrix.
            BuildRotation8(anAngles[0], anAngles[1], anAngles[2], e->m_mMatrix);
            e->m_bHasMatrix = true;
            e->ApplyStaticPlacement(*this, true, true);
        } else {
            e->ApplyStaticPlacement(*this, false, false);
        }
    }

    const int i = e->m_nMotionPosition;
    if (!(E.nEmiterFlags & EF_STATIC_OFFSET)) {
        // A new motion period begins. The base moves on by what the curve gained over the last
        // one, so the path continues instead of jumping back: a curve from 0 to 100 shifts the
        // base by 100 and starts again at 0. An axis with its flag bit set gets no shift and
        // returns to its start.
        if (i == 0 && !bFirst) {
            float v[3];
            for (int a = 0; a < 3; ++a)
                v[a] = (E.nEmiterFlags & (0x100 << a)) ? 0.0f
                                                        : e->EmiterPair(EP_OFFSET_X + a, e->m_nMotionPeriod, e->m_anOffsetRandoms[a]) -
                                                              e->EmiterPair(EP_OFFSET_X + a, 0, e->m_anOffsetRandoms[a]);
            if (e->m_bHasMatrix)
                TurnVector(v, e->m_mMatrix);
            for (int a = 0; a < 3; ++a)
                e->m_afBasePosition[a] += v[a];
        }
        float v[3];
        for (int a = 0; a < 3; ++a)
            v[a] = e->EmiterPair(EP_OFFSET_X + a, i, e->m_anOffsetRandoms[a]);
        if (e->m_bHasMatrix)
            TurnVector(v, e->m_mMatrix);
        e->m_afPosition[0] = e->m_afBasePosition[0] + v[0];
        e->m_afPosition[1] = e->m_afBasePosition[1] + v[1];
        e->m_afPosition[2] = e->m_afBasePosition[2] + v[2];
        if (E.bAboveTerrain)
            e->m_afPosition[2] += float(GetEffectSurfaceHeight(*this, int(e->m_afPosition[1]), int(e->m_afPosition[0])));
    }
    if (!(E.nEmiterFlags & EF_STATIC_ANGLES)) {
        // The same carry-over for angles, so a turning emitter keeps turning across the restart.
        if (i == 0 && !bFirst)
            for (int a = 0; a < 3; ++a)
                e->m_afBaseAngles[a] += e->EmiterPair(EP_YAW + a, e->m_nMotionPeriod, e->m_anAngleRandoms[a]) -
                                        e->EmiterPair(EP_YAW + a, 0, e->m_anAngleRandoms[a]);
        for (int a = 0; a < 3; ++a)
            e->m_afAngles[a] = e->m_afBaseAngles[a] + e->EmiterPair(EP_YAW + a, i, e->m_anAngleRandoms[a]);
    }

    if (bEmitting && bEmit) {
        const int c = e->m_nCyclePosition;
        float fRate = TableAtBurst(E.arrTables[2 * EP_EMISSION], c);
        if (!E.abFixed[EP_EMISSION])
            fRate += float(e->m_nEmissionRandom) * TableAtBurst(E.arrTables[2 * EP_EMISSION + 1], c) * RANDOM_SCALE;
        // A file's rate may ask for more particles than can ever exist: the debt is held at what the
        // pool holds, and a full pool ends the step's spawning (every further one would fail alike).
        e->m_fAccumulator = std::min(e->m_fAccumulator + e->m_fEmissionScale * fRate, float(PARTICLE_POOL_CAPACITY));
        // The fraction is kept for later steps: a rate of 0.4 gives 0.4, 0.8 and 1.2, so the third
        // step spawns one and keeps 0.2.
        if (e->m_fAccumulator >= 1.0f) {
            const int n = int(e->m_fAccumulator);
            e->m_fAccumulator -= float(n);
            for (int s = 0; s < n; ++s) {
                if (e->m_nFlags & EMITER_SPAWNS_SUBS) {
                    SpawnSubEmiters(nIndex);
                    // Spawning resizes the emitter vector and may move its elements, so the old
                    // pointer must not be used again.
                    e = &m_arrEmiters[size_t(nIndex)];
                } else if (!e->SpawnParticle(*this) && IsParticlePoolFull()) {
                    break;
                }
            }
        }
    }
    // Runs after the spawning, so new particles take part in this step's update as well.
    e->UpdateParticles(*this);
    return Alive(*e, bEmitting);
}

// Appends one new emitter for each valid name in the use's list. All checks come before the vector
// grows, so Init gets only indices that passed them.
void CParticlesEmiter::SpawnSubEmiters(int nIndex)
{
    const CParticleEmiterParams* pUse = m_arrEmiters[size_t(nIndex)].m_pUse;
    std::vector<int> arrValid;
    for (const std::string& strName : pUse->arrSubEmiters) {
        const int k = m_pMesh->FindEmiterUse(strName.c_str());
        if (k < 0 || m_pMesh->IsSubEmiterOf(pUse, m_pMesh->m_arrUses[size_t(k)].get()))
            continue;
        if (!UseNamesItsRecords(*m_pMesh, *m_pMesh->m_arrUses[size_t(k)]))
            continue;
        arrValid.push_back(k);
    }
    if (arrValid.empty())
        return;
    // One draw serves all the children of this spawn, which differ in a fixed seed only by their
    // own offset. An empty list returns earlier and leaves the parent's stream untouched.
    const int nSeed = m_arrEmiters[size_t(nIndex)].NextRandom();
    const size_t nFirstNew = m_arrEmiters.size();
    // Grown once for all children, and the references to parent and child are taken afterwards,
    // because growing may move every emitter.
    m_arrEmiters.resize(nFirstNew + arrValid.size());
    for (size_t v = 0; v < arrValid.size(); ++v) {
        CEmiter& parent = m_arrEmiters[size_t(nIndex)];
        const CParticleEmiterParams& named = *m_pMesh->m_arrUses[size_t(arrValid[v])];
        const CEmiterParams& E = *m_pMesh->m_arrEmiters[size_t(named.nEmiter)];
        const int n = int(E.arrLocatorNames.size());
        int nCopy = 0;
        if (E.nPlacement == PLACEMENT_LOCATOR && n >= 2) {
            // Hands out the locator names in turn: with three names successive children get 0, 1,
            // 2 and 0 again. The counter belongs to the parent and is shared by all the uses it
            // starts.
            nCopy = parent.m_nNextLocator % n;
            parent.m_nNextLocator = int16_t((parent.m_nNextLocator + 1) % n);
        }
        CEmiter& child = m_arrEmiters[nFirstNew + v];
        child.Init(arrValid[v], nCopy, *this, &parent, nSeed);
        child.PlaceSubEmiter(parent, *this);
    }
}

// Places a sub-emitter with the given angles. Init has to run first, since it sets the records and
// the offset randoms and zeroes the position. Placement other than in the world stays relative and
// takes just the static values.
void CEmiter::PlaceAt(int b0, int b1, int b2, const CParticlesEmiter& effect)
{
    m_nFlags |= EMITER_SUB;
    const CEmiterParams& E = *m_pEmiter;
    if (E.nPlacement != PLACEMENT_WORLD) {
        ApplyStaticPlacement(effect, false, false);
        return;
    }
    float afSource[3] = {float(effect.m_anPosition[0]), float(effect.m_anPosition[1]), float(effect.m_anPosition[2])};
    c_ENTITY_MODEL* pModel = OwnerModel(effect);
    // ResolveLocator serves locator placement only, so with world placement the first locator name
    // is looked up here; without a match the effect's own position is the source.
    const int nLocator = pModel && !E.arrLocatorNames.empty() ? pModel->FindLocator(E.arrLocatorNames[0].c_str()) : -1;
    if (nLocator >= 0) {
        c_MATRIX m;
        pModel->GetLocatorWorldMatrix(m, nLocator, 0);
        if (!pModel->GetParent())
            m = MatrixThen(m, pModel->m_mWorld);
        // The same conversion as in GetSourceMatrix, including the cut to whole units, so both
        // ways of placing agree.
        afSource[0] = float(int(m.m[3][0] * DRAW_TO_WORLD));
        afSource[1] = float(int(m.m[3][1] * DRAW_TO_WORLD));
        afSource[2] = float(int(m.m[3][2] * DRAW_TO_WORLD + 4096.0f));
        if (effect.m_nFlags & EFFECT_GROUND_SNAPPED)
            afSource[2] = float(GetEffectGroundHeight(effect, 1, int(afSource[0]), int(afSource[1])));
    }
    m_afBasePosition[0] = m_afPosition[0] = afSource[0];
    m_afBasePosition[1] = m_afPosition[1] = afSource[1];
    PlaceWorldHeight(*this, effect, E, afSource[2]);
    const int anAngles[3] = {b0, b1, b2};
    for (int a = 0; a < 3; ++a)
        m_afBaseAngles[a] = m_afAngles[a] = float(anAngles[a]);
    BuildRotation8(b0, b1, b2, m_mMatrix);
    m_bHasMatrix = true;
    ApplyStaticPlacement(effect, true, true);
}

// Fills p with running sums of the faces' shares of the area, scaled to 32767, for picking a box
// face with a 15-bit number. Faces 0 and 1 measure b * c, 2 and 4 measure a * b, 3 and 5 measure a
// * c, and bit f of m allows face f.
void BuildBoxFaceTable(int16_t (&p)[6], float a, float b, float c, int m)
{
    for (int16_t& v : p)
        v = 0;
    const auto Has = [m](int f) { return (m >> f) & 1; };
    const auto Spread = [&p, &Has](const int (&faces)[4], const float (&weights)[4]) {
        float fSum = 0;
        for (int i = 0; i < 4; ++i)
            if (Has(faces[i]))
                fSum += weights[i];
        // With no allowed face, or only faces of zero weight, the shares stay 0 instead of being
        // divided by zero.
        if (fSum > 0)
            for (int i = 0; i < 4; ++i)
                if (Has(faces[i]))
                    p[faces[i]] = int16_t(weights[i] / fSum * 32767.0f);
    };
    // A flat side pair: both faces split the range, one alone takes it all.
    const auto Pair = [&p, &Has](int f0, int f1) {
        if (Has(f0) && Has(f1)) {
            // The halves differ by one so that they add up to exactly 0x7FFF.
            p[f0] = 0x3FFF;
            p[f1] = 0x4000;
        } else if (Has(f0)) {
            p[f0] = 0x7FFF;
        } else if (Has(f1)) {
            p[f1] = 0x7FFF;
        }
        return Has(f0) || Has(f1);
    };
    // With one edge at zero only the pair across it has area and takes the whole range. If neither
    // of that pair is allowed, the other faces have shrunk to lines and are weighted by their
    // remaining edge.
    if (a <= 0) {
        if (!Pair(0, 1))
            Spread({2, 3, 4, 5}, {b, c, b, c});
    } else if (b <= 0) {
        if (!Pair(3, 5))
            Spread({0, 1, 2, 4}, {c, c, a, a});
    } else if (c <= 0) {
        if (!Pair(2, 4))
            Spread({0, 1, 3, 5}, {b, b, a, a});
    } else if (m == 63) {
        // All six faces: the divisor is the full surface. For a = 2 and b = c = 1 it is 10, and
        // the shares are 3276 for faces 0 and 1 and 6553 for the other four.
        const float f = 1.0f / ((c * a + b * a + b * c) * 2.0f);
        p[0] = p[1] = int16_t(f * b * c * 32767.0f);
        p[2] = p[4] = int16_t(f * b * a * 32767.0f);
        p[3] = p[5] = int16_t(f * c * a * 32767.0f);
    } else {
        float fSum = 0;
        const float w[6] = {b * c, b * c, b * a, c * a, b * a, c * a};
        for (int f = 0; f < 6; ++f)
            if (Has(f))
                fSum += w[f];
        if (fSum > 0)
            for (int f = 0; f < 6; ++f)
                if (Has(f))
                    p[f] = int16_t(w[f] / fSum * 32767.0f);
    }
    // Turns shares into upper limits; the example above becomes 3276, 6552, 13105, 19658, 26211
    // and 32764. A face that is not allowed repeats the limit before it and so gets no range of
    // its own.
    for (int f = 1; f < 6; ++f)
        p[f] = int16_t(p[f] + p[f - 1]);
    // Cutting to whole numbers loses a little, 32764 instead of 32767 in that example, so the last
    // limit is forced to the top of the range.
    p[5] = 0x7FFF;
}
