// A unit's progression and pools: experience and levels by the rules script's thresholds, the attribute
// and skill point counters, magic points and the regeneration of both pools.
#include <algorithm>
#include <limits>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

// Experience enters through AddExperience, which hands over to CheckLevelUp; a level gained
// refills the pools before the rules script hears of it. Magic points are the unit's own count
// plus the charge of a held magic club: reading sums the two, spending drains the club first,
// setting fills the unit first. Whoever changes magic points reads the total beforehand and passes
// it to OnMagicPointsChanged, which compares it with the new one. Regeneration adds whole points
// only and keeps the remainder in one carry per pool.
constexpr int32_t HUNDREDTHS = 100;
constexpr int16_t MAX_LEVEL = std::numeric_limits<int16_t>::max();

int16_t ClampToShort(int64_t nValue)
{
    return static_cast<int16_t>(std::clamp<int64_t>(nValue, std::numeric_limits<int16_t>::min(), MAX_LEVEL));
}

// A pool and a club's charge that together pass 32 bits saturate.
int32_t ClampToInt(int64_t nValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// In kinds 2 and 3 CheckLevelUp returns at once, while AddExperience still adds up the points.
bool LevelsComputed()
{
    const int nKind = GetRunningGameKind();
    return nKind != 2 && nKind != 3;
}

// Adds the rate and the carried hundredths; the whole points gained, keeping the rest as the new carry.
int32_t TakeWholePoints(int16_t nRate, uint8_t& nCarry)
{
    // The carry byte is read as signed, so a negative sum survives: rate -30 with carry 10 stores
    // -20 as 236, which reads back as -20.
    const int32_t nSum = nRate + static_cast<int8_t>(nCarry);
    if (nSum < HUNDREDTHS) {
        nCarry = static_cast<uint8_t>(nSum);
        return 0;
    }
    // Rate 250 with carry 60 sums to 310: 3 points are returned and 10 stay.
    nCarry = static_cast<uint8_t>(nSum % HUNDREDTHS);
    return nSum / HUNDREDTHS;
}

} // namespace

void CUnit::AddExperience(int32_t nPoints, int32_t nHundredths)
{
    if (nPoints < 0)
        return;
    int64_t nGained = nPoints;
    if (nHundredths > 0) {
        // With 70 stored, 250 more hundredths make 320: 3 whole points join the gain and 20 stay.
        // A call with 0 points can thus still raise experience.
        int64_t nFraction = static_cast<int64_t>(nHundredths) + m_Stats.m_nExperienceFraction;
        if (nFraction >= HUNDREDTHS) {
            nGained += nFraction / HUNDREDTHS;
            nFraction %= HUNDREDTHS;
        }
        m_Stats.m_nExperienceFraction = ClampToShort(nFraction);
    }
    if (nGained <= 0)
        return;
    // Saturates: a long game must not wrap a hero's experience into the negative.
    m_Stats.m_nExperience = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(m_Stats.m_nExperience) + nGained, std::numeric_limits<int32_t>::max()));
    CheckLevelUp();
}

void CUnit::CheckLevelUp()
{
    if (!LevelsComputed() || m_Stats.m_nExperience == std::numeric_limits<int32_t>::max())
        return;
    const int nOld = m_Stats.m_nLevel;
    int nNew = nOld;
    // A threshold that does not rise above the previous one ends the search (a rules script answering 0
    // would otherwise never stop), and so does the highest level the block holds.
    int32_t nPrevious = std::numeric_limits<int32_t>::min();
    // One call can climb several levels: with thresholds 100, 300 and 600 for levels 2 to 4,
    // experience 350 takes a unit from level 1 to 3.
    while (nNew < MAX_LEVEL) {
        const int32_t nThreshold = RulesLevelThreshold(nNew + 1);
        if (nThreshold > m_Stats.m_nExperience || nThreshold <= nPrevious)
            break;
        nPrevious = nThreshold;
        ++nNew;
    }
    if (nNew <= nOld)
        return;
    CUnitMove* pCtrl = GetMoveCtrl();
    if (!pCtrl || !pCtrl->GetReplayFlag12())
        SetHitPoints(GetMaxHitPoints());
    ResetDamage();
    SetMagicPoints(GetMaxMagicPoints());
    // The refill above runs while the old level is still stored; the rules call below already
    // finds the new one. It is made once for the whole climb, so the script needs both numbers.
    m_Stats.m_nLevel = ClampToShort(nNew);
    CallRules(RULES_LEVEL_GAINED, {RulesWord(this), static_cast<uint32_t>(nOld), static_cast<uint32_t>(nNew)});
    m_nUnitFlags |= UNIT_LEVEL_GAINED;
    OnLevelValueChanged(nOld, nNew);
}

void CUnit::OnLevelValueChanged(int, int)
{
}

void CUnit::AddAttributePoints(int32_t nCount)
{
    // A negative count changes nothing; a large one stops at 32767 instead of wrapping.
    if (nCount >= 0)
        m_Stats.m_nAttributePoints = ClampToShort(static_cast<int64_t>(m_Stats.m_nAttributePoints) + nCount);
}

void CUnit::AddSkillPoints(int32_t nCount)
{
    if (nCount >= 0)
        m_Stats.m_nSkillPoints = ClampToShort(static_cast<int64_t>(m_Stats.m_nSkillPoints) + nCount);
}

// ---- magic points ----

CMagicClub* CUnit::GetHeldMagicClub() const
{
    // Null when key 0 holds nothing or something other than a magic club; the callers then count
    // no charge.
    CEquipment* pEquipment = GetEquipmentByKey(0);
    return pEquipment && IsClassIdOf(pEquipment->GetClassId(), CMagicClub::CLASS_ID) ? static_cast<CMagicClub*>(pEquipment)
                                                                                      : nullptr;
}

int32_t CUnit::GetMagicPoints() const
{
    const CMagicClub* pClub = GetHeldMagicClub();
    return ClampToInt(int64_t{m_Stats.m_nMagicPoints} + (pClub ? pClub->GetStoredPoints() : 0));
}

int32_t CUnit::GetMaxMagicPoints() const
{
    const CMagicClub* pClub = GetHeldMagicClub();
    return ClampToInt(int64_t{m_Stats.m_anMaxima[STATS_MAX_MAGIC_POINTS]} + (pClub ? pClub->GetCapacity() : 0));
}

int CUnit::SpendMagicPoints(int32_t nAmount)
{
    const int32_t nTotal = GetMagicPoints();
    // Too high a price fails before anything is changed.
    if (nAmount > nTotal)
        return 0;
    if (CMagicClub* pClub = GetHeldMagicClub(); pClub && pClub->GetStoredPoints() > 0 && nAmount > 0) {
        // With charge 30 and 50 own points, spending 45 empties the club and takes 15 from the
        // unit, leaving 35.
        const int32_t nCharge = pClub->GetStoredPoints();
        pClub->SetStoredPoints(nAmount <= nCharge ? nCharge - nAmount : 0);
        nAmount = nAmount <= nCharge ? 0 : nAmount - nCharge;
    }
    if (nAmount > 0)
        m_Stats.m_nMagicPoints -= nAmount;
    OnMagicPointsChanged(nTotal);
    return 1;
}

void CUnit::SetMagicPoints(int32_t nValue)
{
    const int32_t nTotal = GetMagicPoints();
    nValue = std::clamp(nValue, 0, std::max(GetMaxMagicPoints(), 0));
    if (CMagicClub* pClub = GetHeldMagicClub()) {
        const int32_t nOwnMax = m_Stats.m_anMaxima[STATS_MAX_MAGIC_POINTS];
        // With an own maximum of 100, a value of 120 puts 20 in the club and 100 in the unit; a
        // value of 80 empties the club.
        pClub->SetStoredPoints(nValue <= nOwnMax ? 0 : nValue - nOwnMax);
        nValue = std::min(nValue, nOwnMax);
    }
    m_Stats.m_nMagicPoints = nValue;
    OnMagicPointsChanged(nTotal);
}

void CUnit::AddMagicPoints(int32_t nDelta)
{
    const int64_t nValue = static_cast<int64_t>(GetMagicPoints()) + nDelta;
    SetMagicPoints(static_cast<int32_t>(std::clamp<int64_t>(nValue, 0, std::max(GetMaxMagicPoints(), 0))));
}

void CUnit::OnMagicPointsChanged(int32_t nPrevious)
{
    const int32_t nNow = GetMagicPoints();
    for (size_t i = 0; i < m_arrMagicSlots.size(); ++i) {
        if (m_arrMagicSlots[i].m_arrCards.empty())
            continue;
        const int32_t nCost = CallRules(RULES_SLOT_COST, {RulesWord(this), static_cast<uint32_t>(i)});
        // Only crossing a cost matters: at cost 40, a fall from 50 to 30 invalidates the stats, a
        // fall from 50 to 45 does not. One crossing is enough, so the search stops there.
        if ((nPrevious >= nCost) != (nNow >= nCost)) {
            InvalidateStats();
            break;
        }
    }
    if (nNow == 0)
        RemoveMagicShieldEffects();
}

// ---- regeneration ----

void CUnit::RegenerateHitPoints()
{
    // These tests come before TakeWholePoints, so the carry stands still while regeneration is
    // held up.
    if (m_nHitPointRegen == 0 || GetHitPoints() >= GetMaxHitPoints() || IsPoisoned())
        return;
    if ((m_nUnitFlags & UNIT_WEAPONS_DRAWN) && GetWeaponCount() > 0)
        return;
    if (GetMoveCtrl() && GetMoveCtrl()->GetReplayFlag12())
        return;
    if (const int32_t nPoints = TakeWholePoints(m_nHitPointRegen, m_nHitPointRegenCarry))
        SetHitPoints(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(GetHitPoints()) + nPoints, GetMaxHitPoints())));
}

void CUnit::RegenerateMagicPoints()
{
    // Counted down ahead of the tests below, so the cooldown also runs out for a full or poisoned
    // unit.
    if (m_nMagicCooldown > 0 && --m_nMagicCooldown == 0)
        InvalidateStats();
    // Only the unit's own points regenerate, up to their own maximum; the club's charge is neither
    // counted nor refilled here.
    const int32_t nOwnMax = m_Stats.m_anMaxima[STATS_MAX_MAGIC_POINTS];
    if (m_nMagicPointRegen == 0 || m_Stats.m_nMagicPoints >= nOwnMax || IsPoisoned())
        return;
    const int32_t nPoints = TakeWholePoints(m_nMagicPointRegen, m_nMagicPointRegenCarry);
    if (nPoints == 0)
        return;
    const int32_t nTotal = GetMagicPoints();
    m_Stats.m_nMagicPoints = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(m_Stats.m_nMagicPoints) + nPoints, nOwnMax));
    OnMagicPointsChanged(nTotal);
}
