// The hero's placement, hit points, damage records, its share of the experience of a kill and its
// special state.
#include <algorithm>
#include <memory>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ScreenNotices.h"
#include "gamecore/Session/Session.h"

namespace {

// A missile: the hero's own shot counts twice in the share.
constexpr uint32_t OBJECT_FLAG_MISSILE = 0x1000;
// A hidden hero (a cut-scene's): turning it is a jump.
constexpr uint32_t HERO_FLAG_HIDDEN = 0x800;
// A victim that gives no experience.
constexpr uint32_t OBJECT_FLAG_NO_EXPERIENCE = 0x400;
constexpr int HERO_MIN_RADIUS = 64;

bool GivesExperience(const CStoreable* pVictim)
{
    return IsUnitObject(pVictim) && !pVictim->HasFlag(OBJECT_FLAG_NO_EXPERIENCE);
}

// The flag test spares most hitters the cast. A null hitter, such as damage without a missile, is
// not the hero's own.
bool IsOwnMissile(const CGeneric* pHitter, const CHero& hero)
{
    if (!pHitter || !pHitter->HasFlag(OBJECT_FLAG_MISSILE))
        return false;
    const auto* pMissile = dynamic_cast<const CMissile*>(pHitter);
    return pMissile && pMissile->GetShooter() == &hero;
}

} // namespace

// The route is reset after the base placement, so the movement controller starts from the new
// position. Raising the count marks a break in the hero's movement, as mounting and dying do.
void CHero::PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                         int nFlag)
{
    CUnit::PlaceInLevel(pLevel, position, anDir, a, b, nFlag);
    ++m_nPlacementCount;
    if (CUnitMove* pCtrl = GetMoveCtrl())
        pCtrl->ResetRoute(0);
}

// Healing is dropped while the movement controller reports its replay flag. A zero or negative
// amount still reaches the base method.
void CHero::Heal(int nAmount)
{
    const CUnitMove* pCtrl = GetMoveCtrl();
    if (nAmount > 0 && pCtrl && pCtrl->GetReplayFlag12())
        return;
    CUnit::Heal(nAmount);
}

// Looks through all carried objects, not just the hands. One flagged piece of equipment is enough,
// and GetMovementSkill then returns 0.
bool CHero::IsInSpecialState() const
{
    return std::any_of(GetItems().begin(), GetItems().end(), [](const CRef<CGeneric>& item) {
        return IsClassIdOf(item->GetClassId(), CLASS_ID_EQUIPMENT) &&
               (item->GetParamsWord(ITEM_WORD_FLAGS) & ITEM_FLAG_SPECIAL_STATE);
    });
}

int16_t CHero::GetMovementSkill() const
{
    return IsInSpecialState() ? 0 : CUnit::GetMovementSkill();
}

void CHero::SetMount(CUnitBase* pMount)
{
    SetLean(false, 0, 0);
    CUnit::SetMount(pMount);
    ++m_nPlacementCount;
    // The peers drop the records of the old controller by their placement count; the new one's stamps
    // start with the new mount.
    if (GetSession().m_bNetworkGame && m_pLocalHeroCtrl) {
        // The controller is replaced even when dismounting; with a null mount the new one simply
        // stays unattached.
        m_pLocalHorseCtrl = std::make_unique<CLocalHorseCtrl>();
        if (pMount)
            m_pLocalHorseCtrl->Attach(pMount);
    }
}

void CHero::Die(CStoreable* pHitter, CStoreable* pAttacker, int nKind)
{
    ++m_nPlacementCount;
    CUnit::Die(pHitter, pAttacker, nKind);
}

void CHero::OnLevelValueChanged(int nOldLevel, int nNewLevel)
{
    CUnit::OnLevelValueChanged(nOldLevel, nNewLevel);
    if (m_pTalkCtrl && nNewLevel > nOldLevel)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_LEVEL_GAINED);
}

void CHero::OnRevived()
{
    CUnit::OnRevived();
    if (m_pTalkCtrl)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_RESURRECTED);
}

void CHero::OnCallHorse()
{
    if (m_pTalkCtrl)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_CALL_HORSE);
}

void CHero::OnGateRefused(CStoreable* /*pGate*/)
{
    if (m_pTalkCtrl)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_FAIL_OPEN_LOCK);
}

void CHero::OnJumpStart()
{
    if (m_pTalkCtrl)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_START_JUMP);
}

void CHero::NotifyHeroEvent(int nSlot, CStoreable* /*pTarget*/)
{
    if (m_pTalkCtrl)
        m_pTalkCtrl->OnHeroCast(nSlot);
}

void CHero::NotifyHeroSees()
{
    if (m_pTalkCtrl)
        m_pTalkCtrl->OnHeroHitLanded();
}

void CHero::ClearOrders()
{
    CUnit::ClearOrders();
    if (m_pTalkCtrl) {
        m_pTalkCtrl->StopRemark();
        m_pTalkCtrl->RequestRemark(HERO_REMARK_DYING);
    }
}

// A null level means the hero's current one. It is looked up before RemoveFromLevel, which takes
// the hero out of it. A hero in no level with no target given stays as it is.
void CHero::TeleportTo(CWorld* pLevel, const CSPoint3D& position, uint8_t nDirection)
{
    CWorld* pTarget = pLevel ? pLevel : GetLevel();
    if (!pTarget)
        return;
    // Leaving the level can drop the last other reference, so this one keeps the hero alive until
    // it is placed again.
    CRef<CStoreable> hold;
    hold.Share(this);
    ClearOrders();
    const uint8_t anDir[3] = {nDirection, 0, 0};
    RemoveFromLevel(0);
    PlaceInLevel(pTarget, position, anDir, 0, 0, 0);
    if (m_pLocalHeroCtrl)
        m_pLocalHeroCtrl->OnHeroTeleported();
}

void CHero::FaceDirection(uint8_t nDirection)
{
    CUnit::FaceDirection(nDirection);
    if (HasFlag(HERO_FLAG_HIDDEN))
        ++m_nPlacementCount;
}

void CHero::ShowHurtFeedback() const
{
    if (!m_pLocalHeroCtrl)
        return;
    if (IScreenNotices* pHost = GetScreenNotices())
        pHost->ShowLocalHeroHurt();
}

int CHero::GetHeroRadius() const
{
    return std::max<int>(GetRadius(), HERO_MIN_RADIUS);
}

// Compares hit points, magic points and the damage total around the base call, so a hit that
// changed none of them gives no feedback. A hero no longer alive afterwards gets none either.
int CHero::OnHit(CStoreable* pMissile, CStoreable* pAttacker, int nIgnored, int nDamage, int nExtra, int nKind,
                 int nFlags)
{
    // The base call can kill and release the hero, whose members are still read below.
    CRef<CStoreable> hold;
    hold.Share(this);
    const int nHitPoints = GetHitPoints();
    const int32_t nMagicPoints = GetMagicPoints();
    const int32_t nDamageTotal = GetDamageTotal();
    const int nResult = CUnit::OnHit(pMissile, pAttacker, nIgnored, nDamage, nExtra, nKind, nFlags);
    const bool bChanged =
        nHitPoints != GetHitPoints() || nMagicPoints != GetMagicPoints() || nDamageTotal != GetDamageTotal();
    if (HasFlag(OBJECT_FLAG_ALIVE) && bChanged) {
        ShowHurtFeedback();
        if (m_pTalkCtrl && pMissile && pAttacker)
            m_pTalkCtrl->RequestRemark(HERO_REMARK_HIT);
    }
    return nResult;
}

// Feedback and remark come even for an indestructible hero; just the damage is skipped. The death
// that follows names no hitter and no attacker.
void CHero::HurtByPercentOfMax(int nPercent)
{
    // The product is taken in 64 bits so that it can't overflow before the division, which rounds
    // down: 15 percent of 250 is 37.
    const int nAmount = static_cast<int>(static_cast<int64_t>(GetMaxHitPoints()) * nPercent / 100);
    ShowHurtFeedback();
    if (m_pTalkCtrl)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_HIT);
    if (!IsDestructible())
        return;
    TakeDamage(nAmount);
    if (GetHitPoints() <= 0)
        Die(nullptr, nullptr, 1);
}

// Keeps a damage entry per victim, which AwardKillExperience later turns into experience.
void CHero::OnDamageDealt(CStoreable* pVictim, const CGeneric* pHitter, int nBefore, int nAfter, int bKilled)
{
    CUnit::OnDamageDealt(pVictim, pHitter, nBefore, nAfter, bKilled);
    if (!GivesExperience(pVictim))
        return;
    if (nAfter < nBefore) {
        const int nIndex = FindHitSuccessEntry(m_aHitSuccess, pVictim);
        if (nIndex < 0) {
            CHitSuccessData entry;
            entry.m_pObject.Share(pVictim);
            entry.m_nLowestHitPoints = nAfter;
            entry.m_nDamage = nBefore - nAfter;
            m_aHitSuccess.push_back(std::move(entry));
        } else {
            CHitSuccessData& entry = m_aHitSuccess[static_cast<size_t>(nIndex)];
            // Only damage below the lowest hit points seen so far counts, so healed points aren't
            // credited twice. A hit from 100 to 70 records 30; after healing to 90, a hit to 60
            // adds 10, and a hit from 90 to 75 would add nothing.
            const int nFrom = std::min(nBefore, entry.m_nLowestHitPoints);
            if (nAfter < nFrom) {
                entry.m_nLowestHitPoints = nAfter;
                entry.m_nDamage += nFrom - nAfter;
            }
        }
    }
    if (!bKilled)
        return;
    const IGamePlayers& players = GetGamePlayers();
    // A kill pays each player's hero from that hero's own entries, not just the one that struck
    // last. Empty slots fail the cast and are passed over.
    for (int i = 0; i < players.GetSlotCount(); ++i)
        if (auto* pHero = dynamic_cast<CHero*>(players.GetHero(i)))
            pHero->AwardKillExperience(pVictim, pHitter);
    if (m_pTalkCtrl)
        m_pTalkCtrl->OnKill(pVictim);
}

// Pays this hero for its part of the victim's hit points, then uses up the entry so that the same
// damage can't be paid again. Heroes as victims give nothing.
void CHero::AwardKillExperience(CStoreable* pVictim, const CGeneric* pHitter)
{
    if (!GivesExperience(pVictim) || IsHeroObject(pVictim))
        return;
    const int nIndex = FindHitSuccessEntry(m_aHitSuccess, pVictim);
    if (nIndex >= 0) {
        const auto* pUnit = static_cast<const CUnit*>(pVictim);
        const int64_t nMax = pUnit->GetMaxHitPoints();
        // Recorded damage can exceed the maximum, and the cap holds the share to the victim's
        // level before any doubling.
        const int64_t nDamage = std::min<int64_t>(m_aHitSuccess[static_cast<size_t>(nIndex)].m_nDamage, nMax);
        // The share is in hundredths of a point. With 50 damage of 200 on a level 7 victim it is
        // 50 * 7 * 100 / 200 = 175, passed on as 1 and 75; with the hero's own missile it is 350,
        // passed on as 3 and 50.
        int64_t nShare = nMax > 0 ? nDamage * pUnit->GetStats().m_nLevel * 100 / nMax : 0;
        if (IsOwnMissile(pHitter, *this))
            nShare *= 2;
        AddExperience(static_cast<int32_t>(nShare / 100), static_cast<int32_t>(nShare % 100));
        m_aHitSuccess.erase(m_aHitSuccess.begin() + nIndex);
    }
    // Also runs when this hero had no entry for the victim, which clears out targets that are
    // gone, dead or in another level.
    std::erase_if(m_aHitSuccess, [this](const CHitSuccessData& entry) {
        const CStoreable* pObject = entry.m_pObject.Get();
        return !pObject || !pObject->HasFlag(OBJECT_FLAG_ALIVE) || pObject->GetLevel() != GetLevel();
    });
}
