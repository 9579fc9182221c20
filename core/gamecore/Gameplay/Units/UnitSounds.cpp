// A unit's sounds: numbered entries of its sound pack, started by what the unit does.
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/Session.h"

namespace {

// Step sounds of a rider (even and odd steps) and of a unit wading in water.
constexpr int STEP_SOUND_RIDING_EVEN = 19;
constexpr int STEP_SOUND_RIDING_ODD = 20;
constexpr int STEP_SOUND_WATER = 5;
// Entries of a fast mount's steps: the ground's entry plus this.
constexpr int STEP_SOUND_FAST_ROW = 18;
// The grounds whose steps throw up particles (bit n: step sound n), and the slices of the companion's
// step effect: one per hoof of a mount, one per foot of anything else.
constexpr unsigned STEP_PARTICLE_GROUNDS = 0x42;
constexpr int STEP_SLICES_MOUNT = 4;
constexpr int STEP_SLICES_WALKER = 2;

} // namespace

void CUnitBase::TriggerSoundSlot(int nSlot)
{
    if (!HasSoundSlot(nSlot))
        return;
    TouchLinkChain();
    RequestSound(nSlot);
}

void CUnitBase::TouchLinkChain()
{
    const int32_t nTurn = GetSession().m_nGameTurn;
    // A rider chain is short; the bound only keeps a damaged chain that loops from hanging the game.
    constexpr int MAX_CHAIN = 16;
    CUnitBase* pUnit = this;
    for (int i = 0; pUnit && i < MAX_CHAIN; ++i, pUnit = pUnit->GetRider())
        pUnit->m_nUnitSoundTurn = nTurn;
}

int CUnitBase::GetStepSoundSlot(int nStep) const
{
    // Riders hear the hooves under them, alternating between two entries.
    if (m_pMount)
        return nStep >= 0 && nStep % 2 == 0 ? STEP_SOUND_RIDING_EVEN : STEP_SOUND_RIDING_ODD;
    const CWorld* pLevel = GetLevel();
    if (!pLevel || !pLevel->IsFullyLoaded())
        return -1;
    const CSPoint3D& position = GetPosition();
    int32_t nWater = 0;
    if (pLevel->GetWaterPoolLevel(position.x, position.y, nWater) && nWater >= position.z)
        return STEP_SOUND_WATER;
    // The step-sound samples lie every 64 units; inside the level the nearest one counts.
    int f = position.x >> 6, g = position.y >> 6;
    if (f < pLevel->GetWidth() * 4 - 1 && g < pLevel->GetHeight() * 4 - 1) {
        f = ((position.x - 33) >> 6) + 1;
        g = ((position.y - 33) >> 6) + 1;
    }
    const unsigned nValue = pLevel->GetTerrain().arrStepSounds.Get(f, g);
    return nValue == 0 ? -1 : static_cast<int>(nValue & 7) - 1;
}

void CUnitBase::PlayStepSound(int nStep, int nCount)
{
    if (m_pMount)
        return;
    const int nSlot = GetStepSoundSlot(nStep);
    if (nSlot >= 0)
        SoundStep(nSlot, nStep, nCount);
    if (IsHeroObject(this))
        if (CLocalHeroCtrl* pLocal = static_cast<CHero*>(this)->GetLocalHeroCtrl())
            pLocal->OnStep(nStep);
}

void CUnitBase::SoundStep(int nSlot, int nStep, int nCount)
{
    // A trotting or galloping mount sounds its hooves from the pack's second row of ground sounds.
    const bool bFast = IsMountKind() && (m_nGaitFlags & (GAIT_TROT | GAIT_GALLOP)) != 0;
    TriggerSoundSlot(bFast ? nSlot + STEP_SOUND_FAST_ROW : nSlot);
    if (GetShownCountdown() == 0 || !m_pCompanion || !((1u << nSlot) & STEP_PARTICLE_GROUNDS))
        return;
    if (CParticlesEmiter* pEffect = m_pCompanion->GetEntityHolder().GetParticleEffect()) {
        const uint8_t(&anDir)[3] = GetDirection();
        pEffect->AddEmiterSlice(IsMountKind() ? STEP_SLICES_MOUNT : STEP_SLICES_WALKER, nStep, nCount, anDir[0],
                                anDir[1], anDir[2]);
    }
}
