/*
 * Runs particle effects: an effect takes a pool slot, builds emitters from the enabled uses of its
 * mesh, and steps them until nothing is alive. Init must precede stepping, and each Update either
 * skips a frozen effect, only ages particles when finishing or held back, or runs the emitters in
 * full. The effect's flags and step counter are shared by these paths, and the stop methods switch
 * it to finishing. Hooks, with defaults, supply the use filter and ground heights, and one global
 * random state seeds new effects.
 */
#include "3dengineex/ParticleEx/ParticlesEmiter.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/FastContainer.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/Misc/ErrorReport.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

CFastContainer<CParticlesEmiter, 256, 256>& EffectPool()
{
    // Allocated once and never deleted, so effects destroyed during program exit still have a pool
    // to return to.
    static auto* s_pPool = new CFastContainer<CParticlesEmiter, 256, 256>(true);
    return *s_pPool;
}

// The ring kind's pool is registered like every pool; nothing allocates from it.
[[maybe_unused]] CFastContainerBase* const s_pRingPool = new CFastContainer<CParticlesEmiter, 256, 256>(true);

bool DefaultUseFilter(const CParticleEmiterParams& use)
{
    return use.bHitMask == 0 && use.nSecondMask == 0;
}

int DefaultGroundHeight(c_ENTITY*, int, int, int, int, int)
{
    return 0;
}

int DefaultPositionTest(c_ENTITY*, int x, int y, int z)
{
    return x >= 0 && y >= 0 && z > 0;
}

bool UpdatesEnabled()
{
    return EngineVars().ParticlesEnabled != 0;
}

// Number of emitters one use makes: one per locator name for placement 2 with several names.
int EmiterCopies(const CParticlesMesh& mesh, const CParticleEmiterParams& use)
{
    const CEmiterParams& e = *mesh.m_arrEmiters[size_t(use.nEmiter)];
    const int n = int(e.arrLocatorNames.size());
    return e.nPlacement == PLACEMENT_LOCATOR && n > 1 ? n : 1;
}

} // namespace

SParticleHooks& ParticleHooks()
{
    static SParticleHooks s_hooks{DefaultUseFilter, DefaultGroundHeight, DefaultPositionTest};
    return s_hooks;
}

SParticleState& ParticleState()
{
    static SParticleState s_state;
    return s_state;
}

void SeedParticleRandom(uint32_t nSeed)
{
    ParticleState().nRandom = nSeed;
}

int NextParticleRandom()
{
    uint32_t& x = ParticleState().nRandom;
    // The multiplication wraps at 32 bits by design, and bits 16 to 30 give a result of 0 to
    // 32767. From seed 0 the state becomes 2531011 and the first number is 38.
    x = x * 214013u + 2531011u;
    return int((x >> 16) & 0x7FFF);
}

int SecondsToSteps(float fSeconds)
{
    // A file's time beyond what a step count holds is held at the largest count of its sign (no time
    // at all for a NaN): the conversion of a float outside int's range is undefined.
    constexpr float STEPS_LIMIT = 2147483520.0f;
    const float f = fSeconds * 30.0f;
    if (std::isnan(f))
        return 0;
    // The negative limit is -INT_MAX rather than INT_MIN, so the result can still be negated
    // without overflow.
    if (std::fabs(f) >= STEPS_LIMIT)
        return f > 0 ? INT_MAX : -INT_MAX;
    const int n = int(f);
    // Thirty steps make a second, and exactly half a step rounds down: 0.25 s is 7.5 and gives 7.
    // Negative times are cut towards zero, so -7.8 gives -7.
    return f - float(n) > 0.5f ? n + 1 : n;
}

bool UseNamesItsRecords(const CParticlesMesh& mesh, const CParticleEmiterParams& use)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both
    // negative and too large indices.
    return size_t(use.nEmiter) < mesh.m_arrEmiters.size() &&
           (use.bStartsSubEmiters || size_t(use.nParticle) < mesh.m_arrParticles.size());
}

bool IsEmiterUseEnabled(const CParticleEmiterParams& use)
{
    // A use that starts sub-emitters needs no particle of its own, so its particle index is not
    // checked.
    if (use.nEmiter < 0 || (!use.bStartsSubEmiters && use.nParticle < 0) || use.bDisabled)
        return false;
    const auto pfnFilter = ParticleHooks().pfnUseFilter ? ParticleHooks().pfnUseFilter : DefaultUseFilter;
    return pfnFilter(use);
}

int GetEffectGroundHeight(const CParticlesEmiter& effect, int nSwitch, int x, int y)
{
    const auto pfn = ParticleHooks().pfnGroundHeight ? ParticleHooks().pfnGroundHeight : DefaultGroundHeight;
    return pfn(effect.m_pOwner, x, y, nSwitch, 0, 0);
}

// Takes y before x, unlike GetEffectGroundHeight, and puts them back in x, y order for the hook.
int GetEffectSurfaceHeight(const CParticlesEmiter& effect, int y, int x)
{
    const auto pfn = ParticleHooks().pfnGroundHeight ? ParticleHooks().pfnGroundHeight : DefaultGroundHeight;
    return pfn(effect.m_pOwner, x, y, 1, 1, 1);
}

// ---------------------------------------------------------------------------------------------------

CParticlesEmiter* CParticlesEmiter::Create()
{
    // The object is built in place in a pool slot, so it must be ended with Destroy and not with
    // delete. Returns null when the pool gives no slot.
    void* pSlot = EffectPool().Alloc();
    return pSlot ? ::new (pSlot) CParticlesEmiter() : nullptr;
}

CParticlesEmiter::~CParticlesEmiter()
{
    // The emitters go first, while the effect still holds its reference to the mesh.
    m_arrEmiters.clear();
    SetMesh(nullptr);
}

void CParticlesEmiter::Destroy()
{
    this->~CParticlesEmiter();
    EffectPool().Free(this);
}

void CParticlesEmiter::SetMesh(CParticlesMesh* pMesh)
{
    // The new reference is taken before the old one is released; otherwise setting the same mesh
    // again could drop its last reference.
    if (pMesh)
        pMesh->AddRef();
    if (m_pMesh)
        m_pMesh->Release();
    m_pMesh = pMesh;
}

int CParticlesEmiter::Init(c_ENTITY* pOwner, CParticlesMesh* pMesh, int bRebindOnly)
{
    m_pOwner = pOwner;
    SetMesh(pMesh);
    // Rebinding swaps only the owner and the mesh; the emitters, step, seed and flags carry on as
    // they were.
    if (bRebindOnly)
        return 1;
    m_nStep = 0;
    int nCount = 0;
    // The first pass picks the usable uses and counts their copies, so the array can be reserved
    // at full size before any emitter is made.
    std::vector<size_t> arrRunnable;
    if (m_pMesh && m_pMesh->IsReady())
        for (size_t k = 0; k < m_pMesh->m_arrUses.size(); ++k) {
            const CParticleEmiterParams& use = *m_pMesh->m_arrUses[k];
            if (!IsEmiterUseEnabled(use))
                continue;
            if (!UseNamesItsRecords(*m_pMesh, use)) {
                REPORT_ERROR("Particle effect %s: emitter use %s names emitter %d and particle %d, which the file "
                             "lacks; it stays off",
                             m_pMesh->GetFileName().c_str(), use.strName.c_str(), use.nEmiter, use.nParticle);
                continue;
            }
            arrRunnable.push_back(k);
            nCount += EmiterCopies(*m_pMesh, use);
        }
    // Assumed true until an emitter without the state-dependent flag is made, so an effect with no
    // emitters keeps it.
    m_nFlags |= EFFECT_ALL_STATE_DEPENDENT;
    m_nSeed = int16_t(NextParticleRandom());
    m_nInterfaceSpin = 0;
    m_nTint = 0xFFFFFFFF;

    // Peak counts survive a restart, matched by position in the array, so they are saved before
    // the emitters are cleared.
    std::vector<int16_t> arrPeaks;
    for (const CEmiter& emiter : m_arrEmiters)
        arrPeaks.push_back(emiter.m_nPeakCount);
    m_arrEmiters.clear();
    m_arrEmiters.reserve(size_t(nCount));
    if (nCount == 0)
        return 1;
    for (size_t k : arrRunnable) {
        const CParticleEmiterParams& use = *m_pMesh->m_arrUses[k];
        for (int l = 0, n = EmiterCopies(*m_pMesh, use); l < n; ++l) {
            const size_t nIndex = m_arrEmiters.size();
            m_arrEmiters.emplace_back();
            m_arrEmiters.back().Init(int(k), l, *this, nullptr, 0);
            if (nIndex < arrPeaks.size())
                m_arrEmiters.back().m_nPeakCount = arrPeaks[nIndex];
            if (!(m_arrEmiters.back().m_nFlags & EMITER_STATE_DEPENDENT))
                m_nFlags &= ~EFFECT_ALL_STATE_DEPENDENT;
        }
    }
    return 1;
}

// Returns nonzero while the effect should be kept. The order of the tests matters: a frozen effect
// is left untouched even if it is also finishing, which is why both stop methods clear the frozen
// flag.
int CParticlesEmiter::Update(int bEmit)
{
    if (!UpdatesEnabled() || (m_nFlags & EFFECT_FROZEN))
        return 1;
    if (m_nFlags & EFFECT_FINISHING)
        return StepFinishing();
    // Only the particles already alive are stepped here and the result is ignored, so a disabled
    // or fully suspended effect stays alive with none left. The step counter also stands still,
    // which holds back pending start delays.
    if ((m_nFlags & EFFECT_DISABLED) ||
        ((m_nFlags & EFFECT_SUSPENDED) && (m_nFlags & EFFECT_ALL_STATE_DEPENDENT))) {
        StepFinishing();
        return 1;
    }
    bool bAlive = false, bAllHeld = true;
    for (size_t i = 0; i < m_arrEmiters.size();) {
        CEmiter& emiter = m_arrEmiters[i];
        // A holding emitter is skipped altogether, so its particles neither move nor age but keep
        // the effect alive.
        if ((emiter.m_nFlags & EMITER_HOLDING) && emiter.m_pFirst) {
            bAlive = true;
            ++i;
            continue;
        }
        bAllHeld = false;
        if (emiter.m_nStartDelay > m_nStep ||
            ((m_nFlags & EFFECT_SUSPENDED) && (emiter.m_nFlags & EMITER_STATE_DEPENDENT))) {
            emiter.UpdateParticles(*this);
            bAlive = true;
            ++i;
            continue;
        }
        // The emitter is looked up by index again afterwards, because the reference above would
        // dangle if the call made the array grow.
        if (UpdateEmiter(int(i), bEmit)) {
            bAlive = true;
        } else if (m_arrEmiters[i].m_nFlags & EMITER_SUB) {
            // The next emitter moves into this place, so the index must not advance.
            m_arrEmiters.erase(m_arrEmiters.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
    // When every emitter is holding live particles, nothing can change, and later updates return
    // at once. Without emitters bAlive is false, so an empty effect is not frozen.
    if (bAllHeld && bAlive)
        m_nFlags |= EFFECT_FROZEN;
    ++m_nStep;
    return bAlive;
}

int CParticlesEmiter::StepFinishing()
{
    if (!UpdatesEnabled())
        return 1;
    int nResult = (m_nFlags & (EFFECT_DISABLED | EFFECT_SUSPENDED)) ? 1 : 0;
    for (CEmiter& emiter : m_arrEmiters) {
        if (emiter.UpdateParticles(*this))
            nResult = 1;
        // An emitter still waiting for its start delay keeps the effect alive, except when
        // finishing, since it will then never start.
        if (emiter.m_nStartDelay > m_nStep && !(m_nFlags & EFFECT_FINISHING))
            nResult = 1;
    }
    return nResult;
}

void CParticlesEmiter::ApplyStartOffsets(int bOnlyStateDependent)
{
    for (CEmiter& e : m_arrEmiters) {
        if (bOnlyStateDependent && !(e.m_nFlags & EMITER_STATE_DEPENDENT))
            continue;
        // A negative delay means the emitter should look as if it had already run for that many
        // steps; zero or more makes it wait at the start.
        const int d = e.m_nStartDelay, C = e.m_nCycleLength, M = e.m_nMotionPeriod, P = e.m_nPause;
        if (d >= 0) {
            e.m_nFlags |= EMITER_WAITING;
            e.m_nCyclePosition = e.m_nMotionPosition = e.m_nPauseCountdown = 0;
            continue;
        }
        const int s = -d;
        e.m_nPauseCountdown = 0;
        if (s <= C) {
            e.m_nCyclePosition = int16_t(s);
            // Motion repeats on its own period: 7 steps in with a period of 4 gives 7 % 5 = 2.
            e.m_nMotionPosition = int16_t(s % (M + 1));
            e.m_nFlags &= ~EMITER_WAITING;
        } else if (P > 0) {
            // One round is the cycle, the pause and one step more. With a cycle of 10 and a pause
            // of 5, 37 steps give 37 % 16 = 5, inside the cycle, while 28 steps give 12, inside
            // the pause, so the emitter waits at position 0.
            const int c = s % (P + C + 1);
            if (c > C) {
                e.m_nFlags |= EMITER_WAITING;
                e.m_nCyclePosition = 0;
            } else {
                e.m_nCyclePosition = int16_t(c);
                if (c == 0)
                    e.m_nFlags |= EMITER_WAITING;
                else
                    e.m_nFlags &= ~EMITER_WAITING;
            }
            e.m_nMotionPosition = int16_t(M == C ? e.m_nCyclePosition : s % (M + 1));
        } else {
            e.m_nMotionPosition = int16_t(s % (M + 1));
            // Without a pause the round is the cycle plus one step: for a cycle of 10, 25 steps
            // give position 3 and 22 steps give 0, which waits for a new start.
            e.m_nCyclePosition = int16_t(s % (C + 1));
            if (e.m_nCyclePosition == 0)
                e.m_nFlags |= EMITER_WAITING;
            else
                e.m_nFlags &= ~EMITER_WAITING;
        }
    }
    // The step counter is common to all emitters, so it restarts only if none was left out by the
    // state-dependent filter.
    if (!bOnlyStateDependent || (m_nFlags & EFFECT_ALL_STATE_DEPENDENT))
        m_nStep = 0;
}

void CParticlesEmiter::Stop()
{
    for (CEmiter& e : m_arrEmiters) {
        e.m_nPauseCountdown = 0;
        // Every position and cycle count is set to its end, so IsFinished and HasEnded see no
        // emission left. Live particles are kept and run out through StepFinishing.
        e.m_nCyclePosition = e.m_nCycleLength;
        e.m_nMotionPosition = e.m_nMotionPeriod;
        e.m_nCompletedCycles = e.m_nAllowedCycles;
        e.m_nFlags &= ~(EMITER_HOLDING | EMITER_WAITING);
    }
    m_nFlags &= ~(EFFECT_DISABLED | EFFECT_FROZEN | EFFECT_ENDLESS);
    m_nFlags |= EFFECT_FINISHING;
}

void CParticlesEmiter::StopAndClear()
{
    for (CEmiter& e : m_arrEmiters) {
        e.m_nCyclePosition = e.m_nCycleLength;
        e.m_nMotionPosition = e.m_nMotionPeriod;
        e.m_nCompletedCycles = e.m_nAllowedCycles;
        e.m_nFlags &= ~EMITER_HOLDING;
        // Unlike Stop, this removes live particles at once, apart from those of emitters flagged
        // to keep them, and it leaves the waiting and disabled flags and the pause as they are.
        if (!(e.m_nFlags & EMITER_KEEPS_PARTICLES))
            e.ClearParticles();
    }
    m_nFlags &= ~(EFFECT_FROZEN | EFFECT_ENDLESS);
    m_nFlags |= EFFECT_FINISHING;
}

bool CParticlesEmiter::IsFinished() const
{
    for (const CEmiter& e : m_arrEmiters) {
        // Endless emitters are passed over, even with live particles, so they never hold the
        // answer at false.
        if (e.m_nAllowedCycles == ENDLESS_CYCLES)
            continue;
        if (e.m_pFirst || e.m_nStartDelay > m_nStep || e.m_nPauseCountdown > 0 || (e.m_nFlags & EMITER_WAITING) ||
            e.m_nCyclePosition < e.m_nCycleLength || e.m_nCompletedCycles < e.m_nAllowedCycles)
            return false;
    }
    return true;
}

bool CParticlesEmiter::HasEnded(int nSteps) const
{
    if (m_nFlags & EFFECT_FINISHING)
        return true;
    // Looks ahead by nSteps and ignores live particles: with a cycle of 30 at position 25, five
    // steps remain, so nSteps of 5 passes and 4 does not. The allowed cycles must already be
    // completed.
    for (const CEmiter& e : m_arrEmiters)
        if (e.m_nPauseCountdown > 0 || e.m_nCompletedCycles < e.m_nAllowedCycles ||
            e.m_nCycleLength - e.m_nCyclePosition > nSteps)
            return false;
    return true;
}

bool CParticlesEmiter::HasLiveParticles() const
{
    for (const CEmiter& e : m_arrEmiters)
        if (e.m_pFirst)
            return true;
    return false;
}

int CParticlesEmiter::GetLiveParticleCount() const
{
    int n = 0;
    for (const CEmiter& e : m_arrEmiters)
        n += e.m_nLiveCount;
    return n;
}

bool CParticlesEmiter::HasWorldSpaceParts() const
{
    for (const CEmiter& e : m_arrEmiters)
        if ((e.m_pParticle && e.m_pParticle->nSpace == PARTICLE_SPACE_WORLD) ||
            (e.m_pEmiter && e.m_pEmiter->nPlacement == PLACEMENT_WORLD))
            return true;
    return false;
}

void CParticlesEmiter::MoveBy(int dx, int dy)
{
    for (CEmiter& e : m_arrEmiters) {
        if (e.m_pEmiter && e.m_pEmiter->nPlacement == PLACEMENT_WORLD) {
            e.m_afPosition[0] += float(dx), e.m_afPosition[1] += float(dy);
            // The base position moves along with the current one, so the two keep their distance.
            e.m_afBasePosition[0] += float(dx), e.m_afBasePosition[1] += float(dy);
        }
        // Tested apart from the placement, as particles can live in world space while their
        // emitter does not, and the reverse.
        if (e.m_pParticle && e.m_pParticle->nSpace == PARTICLE_SPACE_WORLD)
            for (CParticle* p = e.m_pFirst; p; p = p->pNext)
                p->afPosition[0] += float(dx), p->afPosition[1] += float(dy);
    }
}

void CParticlesEmiter::SetEmitersScale(int nPercent)
{
    for (CEmiter& e : m_arrEmiters)
        e.m_fEmissionScale = float(nPercent) * 0.01f;
}

void CParticlesEmiter::ResolveLocators()
{
    for (CEmiter& e : m_arrEmiters)
        e.ResolveLocator(*this);
}

void CParticlesEmiter::AddEmiterSlice(int nSlices, int nSlice, int nCount, int b0, int b1, int b2)
{
    if (!m_pMesh)
        return;
    std::vector<int> arrEnabled;
    for (size_t k = 0; k < m_pMesh->m_arrUses.size(); ++k)
        if (IsEmiterUseEnabled(*m_pMesh->m_arrUses[k]) && size_t(m_pMesh->m_arrUses[k]->nEmiter) < m_pMesh->m_arrEmiters.size())
            arrEnabled.push_back(int(k));
    const int n = int(arrEnabled.size());
    if (nSlices <= 0 || nCount <= 0 || n <= 0)
        return;
    // Whole division sets the slice size: 10 enabled uses in 3 slices give 3 each, and slice 4
    // wraps to slice 1, covering entries 3 to 5. Entry 9 falls in no slice, and with fewer uses
    // than slices nothing is added.
    const int nPer = n / nSlices;
    const int nStart = nPer * (nSlice % nSlices);
    for (int i = nStart; i < nStart + nPer && i < n; ++i) {
        m_arrEmiters.emplace_back();
        m_arrEmiters.back().Init(arrEnabled[size_t(i)], 0, *this, nullptr, 0);
        m_arrEmiters.back().PlaceAt(b0, b1, b2, *this);
    }
}

int CParticlesEmiter::GetOrbitAngle(uint8_t& nAngle) const
{
    nAngle = 0;
    const int16_t nWanted = (m_nFlags & EFFECT_ENDLESS) ? ENDLESS_CYCLES : 0;
    for (const CEmiter& e : m_arrEmiters) {
        if (!e.m_pEmiter || !e.m_pUse || e.m_nCycleLength <= 0)
            continue;
        const bool bEndless = e.m_nAllowedCycles == ENDLESS_CYCLES;
        // An endless effect looks for an endless emitter, any other for a use with loop mode 1;
        // the first match decides the angle.
        if (nWanted == ENDLESS_CYCLES ? !bEndless : e.m_pUse->nLoopMode != 1)
            continue;
        int nBase = 0, nSense = 1;
        if (!(e.m_pEmiter->nEmiterFlags & EF_STATIC_OFFSET)) {
            const CEmiterParams& d = *e.m_pEmiter;
            const int i2 = std::min<int>(e.m_nCycleLength, 2);
            const float x0 = TableAt(d.arrTables[0], 0), y0 = TableAt(d.arrTables[2], 0);
            const float x2 = TableAt(d.arrTables[0], i2), y2 = TableAt(d.arrTables[2], i2);
            // The larger of the first x and y offsets picks the starting quarter, and the other
            // axis's change up to sample 2 picks the turning sense. For x 10 and y falling from 0
            // to -3, the base is 64 and the sense 1.
            if (std::fabs(x0) > std::fabs(y0)) {
                nBase = x0 > 0 ? 64 : 192;
                nSense = x0 > 0 ? (y0 > y2 ? 1 : -1) : (y0 < y2 ? 1 : -1);
            } else {
                nBase = y0 > 0 ? 0 : 128;
                nSense = y0 > 0 ? (x0 < x2 ? 1 : -1) : (x2 < x0 ? 1 : -1);
            }
        }
        // A full cycle is 256 units and the cast wraps the sum: base 64 at position 5 of 20 gives
        // 128 with sense 1 and 0 with sense -1.
        nAngle = uint8_t(nBase + nSense * e.m_nCyclePosition * 256 / e.m_nCycleLength);
        return 1;
    }
    return 0;
}

void CParticlesEmiter::CopyFrom(const CParticlesEmiter& other)
{
    m_nFlags = other.m_nFlags;
    m_pOwner = other.m_pOwner;
    // Takes this effect's own reference to the shared mesh, so either effect can be destroyed
    // first.
    SetMesh(other.m_pMesh);
    std::copy(std::begin(other.m_anPosition), std::end(other.m_anPosition), m_anPosition);
    std::copy(std::begin(other.m_anAngles), std::end(other.m_anAngles), m_anAngles);
    std::copy(std::begin(other.m_anTarget), std::end(other.m_anTarget), m_anTarget);
    m_nStep = other.m_nStep;
    m_nSeed = other.m_nSeed;
    m_nInterfaceSpin = other.m_nInterfaceSpin;
    m_nTint = other.m_nTint;
    // The other effect must not be this one, since the emitters are emptied before they are
    // copied.
    m_arrEmiters.clear();
    m_arrEmiters.resize(other.m_arrEmiters.size());
    for (size_t i = 0; i < other.m_arrEmiters.size(); ++i)
        m_arrEmiters[i].Copy(other.m_arrEmiters[i]);
}
