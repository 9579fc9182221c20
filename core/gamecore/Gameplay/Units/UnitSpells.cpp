// What a spell does once it goes off: a missile launched from the caster, units summoned at the places
// the cast chose (checked again now), or the rules' effects on one target or every unit in an area, with
// hits delayed by distance; the visuals a cast leaves, the caster's lists of delayed hits and summoned
// units with their upkeep, the pulses and trails of the effects spells leave, and the magic cards put
// into a unit's slots.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitTeleport.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Trap.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

namespace {

// Summon places: how far from the start a place is searched, and the room each needs.
constexpr int SUMMON_SEARCH_DISTANCE = 320;
constexpr int SUMMON_CLEARANCE = 64;
// How far from the spell's point a unit revived by it may rise.
constexpr int REVIVAL_PLACE_SEARCH = 640;
// An untargeted summon appears this far ahead of the caster.
constexpr int32_t SUMMON_AHEAD = 192;
// The area search reaches at most this many object cells.
constexpr int AREA_MAX_CELL_REACH = 19;
// A summoned unit's flags: summoned, placed by a spell.
constexpr uint32_t OBJECT_FLAG_SPELL_PLACED = 0x80;
// Party mode 2 of an area leaves out the caster's own parties; mode 1 keeps only those.
constexpr int32_t AREA_OWN_PARTIES = 1;
constexpr int32_t AREA_NOT_OWN_PARTIES = 2;
// Booster cards a slot holds at most.
constexpr size_t MAX_BOOSTERS = 3;
// The order that makes a unit drop what it does.
constexpr int32_t ORDER_STOP = 5;
// Game rules word: the least spacing of the traps a trail lays; never closer than a trap's touch.
constexpr int GAME_RULES_WORD_TRAIL_SPACING = 77;
constexpr int32_t TRAIL_MIN_SPACING = 64;

// A visual of a spell: an object of the template placed in the level at the point.
void PlaceVisual(uint32_t nTemplate, CWorld* pLevel, const CSPoint3D& point, uint8_t nYaw)
{
    // A template of 0 means the spell has no such visual, so it is passed over without an error
    // report.
    if (!nTemplate || !pLevel)
        return;
    CRef<CStoreable> visual(dynamic_cast<CStoreable*>(CreateObjectFromParamsBound(nTemplate)));
    if (!visual) {
        REPORT_ERROR("Spell visual template %08X makes no world object", nTemplate);
        return;
    }
    const uint8_t anDir[3] = {nYaw, 0, 0};
    visual->PlaceInLevel(pLevel, point, anDir, 0, 0, 0);
}

// A filter holding just the any-party entry, for area searches that don't restrict parties. It is
// built on first use and shared afterwards, hence the const reference.
const CPartyNumsArray& EveryParty()
{
    static const CPartyNumsArray s_every = [] {
        CPartyNumsArray every;
        every.AddSorted(CPartyNumsArray::ANY_PARTY);
        return every;
    }();
    return s_every;
}

// A negative school marks a card bound to no school; AddMagicCard tests for that before it
// compares two schools.
int SchoolOf(uint32_t nCard)
{
    SSpellParams spell;
    ReadSpellParams(nCard, spell);
    return spell.m_nSchool;
}

} // namespace

// ---- visuals ----

void CUnit::SpawnCastVisual(int nSlot)
{
    SSpellParams spell;
    if (ReadSpellParams(GetMagicSlotCard(nSlot), spell))
        PlaceVisual(PickSpellTemplate(spell, SPELL_LIST_CAST_VISUALS, *this, nSlot), GetLevel(), GetPosition(), GetYaw());
}

void CUnit::SpawnTargetVisual(int nSlot, CStoreable* pTarget, const CSPoint3D& point)
{
    SSpellParams spell;
    if (!ReadSpellParams(GetMagicSlotCard(nSlot), spell))
        return;
    // The visual turns the way the target faces; with no target it takes the caster's own
    // direction.
    const uint8_t nYaw = pTarget ? pTarget->GetYaw() : GetYaw();
    PlaceVisual(PickSpellTemplate(spell, SPELL_LIST_TARGET_VISUALS, *this, nSlot), GetLevel(), point, nYaw);
}

// ---- missiles ----

int CUnit::CastMissileSpell(int nSlot, CStoreable* pTarget, const CSPoint3D& point)
{
    SSpellParams spell;
    ReadSpellParams(GetMagicSlotCard(nSlot), spell);
    const uint32_t nMissile = PickSpellTemplate(spell, SPELL_LIST_MISSILES, *this, nSlot);
    // The missile list can also name traps, which StartEffectTrail uses for trails. Such a
    // template launches nothing here and the cast returns 0.
    if (!nMissile || !IsClassIdOf(GetTemplateClassId(nMissile), CLASS_ID_MISSILE))
        return 0;
    const CSPoint3D launch = GetCastLaunchPoint(CastAnimationOf(nSlot));
    // No target together with an all-zero point stands for a cast without an aim; the launch point
    // then doubles as the aim and the direction alone guides the shot. FindSummonPlaces reads the
    // same pair of values as "no place given".
    const bool bUnaimed = !pTarget && point.x == 0 && point.y == 0 && point.z == 0;
    const CSPoint3D aim = bUnaimed ? launch : point;
    const uint8_t anDir[3] = {m_nAimDirection, static_cast<uint8_t>(m_cAttackAux), 0};
    CRef<CMissile> missile(new CMissile());
    if (!missile)
        return 0;
    // If the caster or the target has a shown countdown running, the missile starts with one of
    // its own, taken from the game rate.
    if (GetShownCountdown() > 0 || (pTarget && pTarget->GetShownCountdown() > 0))
        missile->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    missile->LaunchSpell(nMissile, this, nSlot, GetMagicSlotCard(nSlot), GetMagicRules().SlotRange(*this, nSlot),
                         pTarget, aim, launch, anDir);
    return 1;
}

// ---- summons ----

namespace {

// A free place for a summoned walker near the centre, preferably in a clear line from it, kept away
// from the places promised to the others.
bool FindSummonPlace(CWorld& level, const CSPoint3D& centre, const std::vector<CSPoint3D>& arrOthers, CSPoint3D& out)
{
    // The request asks for a walker's place with a clear line. The other positions are passed by
    // pointer, so arrOthers must outlive the search; out is written only on success.
    SFreePlaceRequest request;
    request.nLargestRing = SUMMON_SEARCH_DISTANCE;
    request.centre = centre;
    request.nRadius = SUMMON_CLEARANCE;
    request.bWalker = 1;
    request.bLine = 1;
    request.pPositions = &arrOthers;
    if (!FindFreePlaceNear(request, level))
        return false;
    out = request.out;
    return true;
}

} // namespace

// Works in two modes that share m_arrCastPlaces. The first call chooses nCount places around the
// start; a call with bRecheck ignores target, point and count and tests the stored places again,
// moving those that need it. Returns 0 as soon as one place can't be found.
int CUnit::FindSummonPlaces(CStoreable* pTarget, const CSPoint3D& point, int nCount, bool bRecheck)
{
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return 0;
    if (bRecheck) {
        if (m_arrCastPlaces.empty())
            return 0;
        for (size_t i = 0; i < m_arrCastPlaces.size(); ++i) {
            // The place being tested is taken out of the list, or the search would keep the unit
            // away from its own spot. The copy is made anew each round so that places already
            // moved count at their new positions.
            std::vector<CSPoint3D> arrOthers(m_arrCastPlaces);
            arrOthers.erase(arrOthers.begin() + static_cast<std::ptrdiff_t>(i));
            if (!FindSummonPlace(*pLevel, m_arrCastPlaces[i], arrOthers, m_arrCastPlaces[i]))
                return 0;
        }
        return 1;
    }
    CSPoint3D start = point;
    if (!pTarget && point.x == 0 && point.y == 0 && point.z == 0) {
        start = GetPosition();
        // With nothing aimed at, the start lies ahead of the caster, is clamped to the level and
        // then gets the surface height there. The clamp comes first because the height is read at
        // the final x and y.
        AddVectorInDirection(start, GetYaw(), SUMMON_AHEAD);
        ClampPointToLevel(start, *pLevel);
        int bInWater = 0;
        start.z = pLevel->GetSurfaceHeight(start.x, start.y, bInWater);
    }
    m_arrCastPlaces.clear();
    // The list doubles as the positions to avoid: the first search sees an empty list, the third
    // sees the two places before it.
    for (int i = 0; i < nCount; ++i) {
        CSPoint3D place;
        if (!FindSummonPlace(*pLevel, start, m_arrCastPlaces, place))
            return 0;
        m_arrCastPlaces.push_back(place);
    }
    return 1;
}

int CUnit::CastSummonSpell(int nSlot)
{
    SSpellParams spell;
    ReadSpellParams(GetMagicSlotCard(nSlot), spell);
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    CSStringA strError;
    // A missing name and one that can't be parsed both end the cast here, before a place is tested
    // or a unit made.
    if (!spell.m_szSummon || !ParseObjectId(spell.m_szSummon, record, &strError)) {
        REPORT_ERROR("Summon spell names %.80s: %s", spell.m_szSummon ? spell.m_szSummon : "no unit",
                     strError.GetText());
        return 0;
    }
    IMagicRules& rules = GetMagicRules();
    // With the recheck flag set, the point and the count passed here have no effect; as many units
    // appear as there are places stored from the earlier choice.
    if (!FindSummonPlaces(nullptr, {0, 0, 0}, rules.SummonCount(*this, nSlot), true))
        return 0;
    const uint32_t nCard = GetMagicSlotCard(nSlot);
    // Runs over a copy, so the loop stays valid if making or placing a unit leads to a change of
    // m_arrCastPlaces.
    for (const CSPoint3D& place : std::vector<CSPoint3D>(m_arrCastPlaces)) {
        CRef<CStoreable> summon(CreateObjectFromObjectId(-1, 255, record, record.m_nUnitLevel));
        if (!summon) {
            REPORT_ERROR("Summon spell names %.80s, which makes no object", spell.m_szSummon);
            return 0;
        }
        if (IsClassIdOf(summon->GetClassId(), CLASS_ID_UNIT_BASE)) {
            auto* pUnit = static_cast<CUnitBase*>(summon.Get());
            for (int i = 0; i < GetPartyNums().GetSize(); ++i) {
                // The summoned unit joins the caster's parties, which makes the party modes of
                // area spells treat it as one of the caster's own. Negative entries aren't passed
                // on.
                if (GetPartyNums()[i] >= 0)
                    pUnit->GetPartyNums().AddSorted(GetPartyNums()[i]);
            }
            // OnDamageDealt relies on this flag to pass a summoned unit's hits on to its summoner.
            pUnit->SetFlags(pUnit->GetFlags() | OBJECT_FLAG_SUMMONED);
            pUnit->SetLinkedUnit(this);
            // SummonMade takes a full unit, so other unit-base objects skip it. It runs before the
            // unit is placed in the level.
            if (IsUnitObject(pUnit))
                rules.SummonMade(*this, nSlot, *pUnit);
        }
        // The unit looks away from the caster, along the line from the caster to its place.
        const uint8_t anDir[3] = {DirectionTo(*this, place), 0, 0};
        summon->PlaceInLevel(GetLevel(), place, anDir, 0, 0, 0);
        summon->SetFlags(summon->GetFlags() | OBJECT_FLAG_SPELL_PLACED);
        AddSummonedUnit(summon.Get(), nCard);
    }
    return 1;
}

void CUnit::AddSummonedUnit(CStoreable* pUnit, uint32_t nCard)
{
    CMagicSummonedUnit entry;
    // The entry holds a reference, so the object outlives its death or its removal from the level
    // until PruneSummonedUnits drops the entry.
    entry.m_pUnit.Share(pUnit);
    entry.m_nCard = nCard;
    m_arrSummoned.push_back(entry);
    ++GetMagicCounts().m_nSummons;
}

bool CUnit::HasSummoned(const CStoreable* pUnit) const
{
    return std::any_of(m_arrSummoned.begin(), m_arrSummoned.end(),
                       [pUnit](const CMagicSummonedUnit& entry) { return entry.m_pUnit.Get() == pUnit; });
}

// Passes damage done by a summoned unit to the player's hero whose list holds it. Units without
// the summoned flag return at once, and if no hero lists the unit, nothing happens.
void CUnit::OnDamageDealt(CStoreable* pVictim, const CGeneric* pHitter, int nBefore, int nAfter, int bKilled)
{
    if (!(GetFlags() & OBJECT_FLAG_SUMMONED))
        return;
    const IGamePlayers& players = GetGamePlayers();
    for (int i = 0; i < players.GetSlotCount(); ++i) {
        auto* pHero = dynamic_cast<CUnit*>(players.GetHero(i));
        // Leaving out this unit keeps the call below from calling itself endlessly.
        if (pHero && pHero != this && pHero->HasSummoned(this)) {
            pHero->OnDamageDealt(pVictim, pHitter, nBefore, nAfter, bKilled);
            return;
        }
    }
}

void CUnit::PruneSummonedUnits()
{
    // Runs from the back, so erasing an entry doesn't shift those still to be looked at.
    for (size_t i = m_arrSummoned.size(); i-- > 0;) {
        const CStoreable* pUnit = m_arrSummoned[i].m_pUnit.Get();
        if (pUnit && pUnit->IsAlive(nullptr, 0) && pUnit->GetLevel())
            continue;
        m_arrSummoned.erase(m_arrSummoned.begin() + static_cast<std::ptrdiff_t>(i));
        // Stats are invalidated for an entry that goes; a pass that removes nothing leaves them
        // alone.
        InvalidateStats();
    }
}

// ---- effects ----

int CUnit::CastEffectSpell(int nSlot, CStoreable* pTarget, const CSPoint3D& point, bool bHasPoint)
{
    SSpellParams spell;
    if (!ReadSpellParams(GetMagicSlotCard(nSlot), spell))
        return 0;
    const SSpellArea area = GetMagicRules().SpellArea(*this, nSlot);
    // No radius means a single target. An untargeted spell without a target falls on the caster; a
    // target that isn't a unit gives 0.
    if (area.m_nRadius <= 0) {
        if (!pTarget && spell.m_nTargetMode == SPELL_UNTARGETED)
            pTarget = this;
        return IsUnitObject(pTarget) ? ApplyMagicHit(*static_cast<CUnit*>(pTarget), nSlot) : 0;
    }
    // A cast with neither target nor point spreads from the caster, whose position replaces the
    // unset point.
    const CSPoint3D centre = !pTarget && !bHasPoint ? GetPosition() : point;
    std::vector<CRef<CUnit>> arrUnits;
    // Own-parties mode is handled by the filter itself. The opposite mode can't be written as a
    // filter, so it searches all parties and leaves out the caster's own in the loop below.
    FindUnitsInArea(centre, area.m_nRadius, area.m_nPartyMode == AREA_OWN_PARTIES ? GetPartyNums() : EveryParty(),
                    area.m_bIncludeCaster != 0, arrUnits);
    for (const CRef<CUnit>& unit : arrUnits) {
        if (area.m_nPartyMode == AREA_NOT_OWN_PARTIES && CPartyNumsArray::Intersects(GetPartyNums(), unit->GetPartyNums()))
            continue;
        if (!CheckMagicTarget(unit.Get(), nSlot))
            continue;
        // The farther the unit, the later the hit: with m_nHitDelay at 128, a distance of 640
        // gives 5 turns, while 100 gives 0 and lands at once. A value of 0 or less turns the delay
        // off, which also avoids dividing by zero.
        const int nDelay = spell.m_nHitDelay > 0 ? GetObjectLevelDistance(unit.Get(), this) / spell.m_nHitDelay : 0;
        if (nDelay >= 1) {
            CDelayedMagicHitTarget hit;
            hit.m_pTarget.Share(unit.Get());
            hit.m_nSlot = static_cast<uint8_t>(nSlot);
            // The card is kept beside the slot so that UpdateDelayedMagicHits can tell whether the
            // slot still holds the same spell when the hit falls due.
            hit.m_nCard = GetMagicSlotCard(nSlot);
            // The countdown is 16 bits wide; without the cap a longer delay would wrap and could
            // come out negative.
            hit.m_nCountdown = static_cast<int16_t>(std::min(nDelay, 32767));
            m_arrDelayedHits.push_back(hit);
        } else {
            ApplyMagicHit(*unit, nSlot);
        }
    }
    // An area cast counts as done even if it found nobody to hit.
    return 1;
}

void CUnit::FindUnitsInArea(const CSPoint3D& centre, int32_t nRadius, const CPartyNumsArray& filter, bool bIncludeSelf,
                            std::vector<CRef<CUnit>>& arrOut)
{
    arrOut.clear();
    CWorld* pLevel = GetLevel();
    // Rounds the radius up to whole cells: if a cell were 256 units wide, a radius of 300 would
    // reach 2 cells. The cap also bounds the search, so a very large radius doesn't find units
    // beyond 19 cells.
    const int nReach = std::min((nRadius + (1 << OBJECT_CELL_SHIFT) - 1) >> OBJECT_CELL_SHIFT, AREA_MAX_CELL_REACH);
    if (!pLevel || nRadius <= 0 || nReach <= 0)
        return;
    const int cx = centre.x >> OBJECT_CELL_SHIFT, cy = centre.y >> OBJECT_CELL_SHIFT;
    VisitUnitsInCells(*pLevel, std::max(0, cx - nReach), std::min(pLevel->GetCellCountX() - 1, cx + nReach),
                      std::max(0, cy - nReach), std::min(pLevel->GetCellCountY() - 1, cy + nReach),
                      [&](CUnitBase& unit) {
                          // The cells cover a square that is larger than the circle, so each
                          // unit's own distance is tested as well. Height plays no part in it.
                          if (IsUnitObject(&unit) && (bIncludeSelf || &unit != this) &&
                              CPartyNumsArray::Intersects(filter, unit.GetPartyNums()) &&
                              PlanarDistance(unit.GetPosition(), centre) <= nRadius) {
                              // Callers hit the units after the search, and one hit may remove
                              // another unit; the shared reference keeps each one valid until the
                              // list goes.
                              CRef<CUnit> taken;
                              taken.Share(static_cast<CUnit*>(&unit));
                              arrOut.push_back(taken);
                          }
                          return false;
                      });
}

// The rules script applies the spell, and this method works out what it did by comparing the
// target and caster before and after. New effects are taken to be appended, so the old list size
// is the index of the first new one: with 3 effects before, the new one is number 3.
int CUnit::ApplyMagicHit(CUnit& target, int nSlot)
{
    SSpellParams spell;
    ReadSpellParams(GetMagicSlotCard(nSlot), spell);
    const size_t nBefore = target.GetEffects().size();
    const size_t nCasterBefore = m_arrEffects.size();
    const int16_t nParalysisBefore = target.GetParalysisTurns();
    const int16_t nSleepBefore = target.GetSleepTurns();
    const int nRegroupingBefore = target.CountEffectsWith(EFFECT_ALL_PARTIES);
    GetMagicRules().ApplySpell(*this, nSlot, target);
    if (target.GetEffects().size() > nBefore)
        GiveHitVisuals(spell, nSlot, target.GetEffects()[nBefore]);
    // Paralysis and sleep the spell caused last as long as the effect that carries them; without one,
    // an effect of their own shows them.
    const struct {
        int16_t nBefore, nNow;
        uint32_t nFlag;
    } states[] = {{nParalysisBefore, target.GetParalysisTurns(), EFFECT_PARALYSIS},
                  {nSleepBefore, target.GetSleepTurns(), EFFECT_SLEEP}};
    for (const auto& state : states) {
        // A state that didn't change, or that the spell ended, needs no effect to show it.
        if (state.nNow == state.nBefore || state.nNow <= 0)
            continue;
        const int nCarrier = target.FindEffectByFlags(state.nFlag);
        if (nCarrier >= 0) {
            // The effect is given the state's turn count, so that it and its visuals don't end
            // earlier or later than the state.
            target.GetEffects()[static_cast<size_t>(nCarrier)].m_nTurnsLeft = state.nNow;
            continue;
        }
        CPotionItem shown;
        // With no visuals to show, no effect is added; the paralysis or sleep itself still holds.
        if (!GiveHitVisuals(spell, nSlot, shown))
            continue;
        shown.m_nEffectFlags = state.nFlag;
        shown.m_nTurnsLeft = state.nNow;
        CPotionItem& added = target.AddActiveEffect(nullptr);
        added.m_nEffectFlags = shown.m_nEffectFlags;
        added.m_nTurnsLeft = shown.m_nTurnsLeft;
        added.m_nVisualParams = shown.m_nVisualParams;
        added.m_nEndVisualParams = shown.m_nEndVisualParams;
    }
    // The caster may gain an effect from hitting someone else. If it hit itself, that effect is
    // the target's new one and got its visuals above.
    if (&target != this && m_arrEffects.size() > nCasterBefore) {
        CPotionItem& own = m_arrEffects[nCasterBefore];
        GiveHitVisuals(spell, nSlot, own);
        own.m_nPulseVisualParams = PickSpellTemplate(spell, SPELL_LIST_TARGET_VISUALS, *this, nSlot);
    }
    // The size is tested again because the effect's index is valid only if the spell added one.
    if (target.GetEffects().size() > nBefore && (target.GetEffects()[nBefore].m_nEffectFlags & EFFECT_TRAIL))
        StartEffectTrail(spell, nSlot, target, static_cast<int>(nBefore));
    // A unit that changed sides drops what it was doing.
    if (target.CountEffectsWith(EFFECT_ALL_PARTIES) > nRegroupingBefore) {
        CRef<CCommand> stop(new CCommand(ORDER_STOP));
        target.ExecuteCommand(stop.Get(), 0, 0);
    }
    return 1;
}

// Returns false and leaves the effect untouched if the spell has neither visual. If it has one of
// the two, both fields are written and the other becomes 0.
bool CUnit::GiveHitVisuals(const SSpellParams& spell, int nSlot, CPotionItem& effect)
{
    const uint32_t nLasting = PickSpellTemplate(spell, SPELL_LIST_HIT_VISUALS, *this, nSlot);
    const uint32_t nEnd = PickSpellTemplate(spell, SPELL_LIST_SECOND_HITS, *this, nSlot);
    if (!nLasting && !nEnd)
        return false;
    effect.m_nVisualParams = nLasting;
    effect.m_nEndVisualParams = nEnd;
    return true;
}

void CUnit::StartEffectTrail(const SSpellParams& spell, int nSlot, CUnit& bearer, int nEffect)
{
    const uint32_t nTrap = PickSpellTemplate(spell, SPELL_LIST_MISSILES, *this, nSlot);
    // The counterpart of the test in CastMissileSpell: a trail needs the missile list to name a
    // trap, and without one the effect runs with no trail.
    if (!nTrap || !IsClassIdOf(GetTemplateClassId(nTrap), CLASS_ID_TRAP))
        return;
    CPotionItem& effect = bearer.GetEffects()[static_cast<size_t>(nEffect)];
    effect.m_nTrailTrapParams = nTrap;
    // The spacing is measured from here, so the first trap waits until the bearer has moved far
    // enough away.
    effect.SetTrailPoint(bearer.GetPosition());
    effect.m_nPulseVisualParams = PickSpellTemplate(spell, SPELL_LIST_TARGET_VISUALS, *this, nSlot);
    bearer.UpdateEffectTrail(nEffect);
}

// ---- pulses and trails of active effects ----

void CUnit::PulseAreaEffect(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrEffects.size()))
        return;
    // Copied: the hits below may change this unit's effects.
    const auto pEffect = std::make_unique<CPotionItem>(m_arrEffects[static_cast<size_t>(nIndex)]);
    const int32_t nRadius = pEffect->m_anAreaValues[AREA_PULSE_RADIUS];
    const int16_t nMode = pEffect->m_anPulseValues[PULSE_PARTY_MODE];
    const int16_t nDrain = pEffect->m_anPulseValues[PULSE_DRAIN];
    // The stored value is signed; going through 16 unsigned bits keeps a set top bit from
    // spreading, so -1 becomes 0xFFFF and not 0xFFFFFFFF.
    const uint32_t nCreatures = static_cast<uint16_t>(pEffect->m_anPulseValues[PULSE_CREATURE_MASK]);
    std::vector<CRef<CUnit>> arrUnits;
    // The bearer is left out of its own pulse. The party mode is handled as in CastEffectSpell,
    // partly by the filter and partly in the loop.
    FindUnitsInArea(GetPosition(), nRadius, nMode == AREA_OWN_PARTIES ? GetPartyNums() : EveryParty(), false, arrUnits);
    for (const CRef<CUnit>& unit : arrUnits) {
        if (nMode == AREA_NOT_OWN_PARTIES && CPartyNumsArray::Intersects(GetPartyNums(), unit->GetPartyNums()))
            continue;
        bool bHit = false;
        // Without a drain value the rules work out a pair of damage values for this unit; with
        // one, a fixed number of hit points moves from the unit to the bearer.
        if (nDrain < 1) {
            int32_t anDamage[2] = {};
            GetMagicRules().PulseDamage(pEffect->m_anRulesDataA, *unit, anDamage);
            if (anDamage[0] > 0 || anDamage[1] > 0) {
                unit->OnHit(nullptr, this, 0, anDamage[0], anDamage[1], 0, 0);
                bHit = true;
            }
        } else if (unit->GetParamsWord(PARAMS_WORD_UNIT_EQUIPMENT_MASK) & nCreatures) {
            // A drain never kills: it leaves the unit one hit point.
            const int nDrained = std::min<int>(nDrain, unit->GetHitPoints() - 1);
            // A drain of 10 on a unit with 6 hit points takes 5; a unit with 1 left gives 0 and is
            // passed over, with no visual.
            if (nDrained > 0) {
                unit->OnHit(nullptr, this, 0, nDrained, 0, 0, 0);
                // The bearer is healed by what was actually taken, not by the full drain value,
                // and not at all when its hit points are full.
                if (GetHitPoints() < GetMaxHitPoints())
                    Heal(nDrained);
                bHit = true;
            }
        }
        // The visual is placed for units with a shown countdown, but one that is a missile is
        // placed regardless.
        if (bHit && (unit->GetShownCountdown() > 0 ||
                     IsClassIdOf(GetTemplateClassId(pEffect->m_nPulseVisualParams), CLASS_ID_MISSILE)))
            PlaceVisual(pEffect->m_nPulseVisualParams, unit->GetLevel(), unit->GetPosition(), unit->GetYaw());
    }
}

void CUnit::UpdateEffectTrail(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrEffects.size()) || !GetLevel())
        return;
    const CPotionItem& effect = m_arrEffects[static_cast<size_t>(nIndex)];
    const uint32_t nTrap = effect.m_nTrailTrapParams;
    // A rule of 0 would lay a trap every turn on the same spot; the traps keep at least a touch apart.
    const int32_t nSpacing = std::max(GetGameRulesParams().GetInt(GAME_RULES_WORD_TRAIL_SPACING), TRAIL_MIN_SPACING);
    const CSPoint3D last = {effect.m_anTrailPoint[0], effect.m_anTrailPoint[1], effect.m_anTrailPoint[2]};
    // Too short a way since the last trail point lays nothing and leaves that point where it was,
    // so the distance goes on growing over later calls.
    if (!nTrap || ApproxDistanceToObject(last, *this) < nSpacing)
        return;
    // Keeps a bearer that crosses or retraces its path from piling up traps: one of the same
    // template within the spacing is enough. A trap of another template doesn't count.
    const CTrap* pNear = FindTrapNear(*GetLevel(), GetPosition());
    if (pNear && pNear->GetParamsId() == nTrap && ApproxDistanceToObject(pNear->GetPosition(), *this) < nSpacing)
        return;
    CRef<CStoreable> made(dynamic_cast<CStoreable*>(CreateObjectFromParamsBound(nTrap)));
    auto* pTrap = dynamic_cast<CTrap*>(made.Get());
    if (!pTrap) {
        REPORT_ERROR("Trail template %08X makes no trap", nTrap);
        return;
    }
    // Read out first, because effect refers into m_arrEffects and placing objects below might
    // change that list.
    const uint32_t nVisual = effect.m_nPulseVisualParams;
    const int nPower = effect.m_anRulesDataA[0], nHold = effect.m_anPulseValues[PULSE_PERIOD];
    const int16_t nLifetime = effect.m_anPulseValues[PULSE_TRAIL_LIFETIME];
    // The point moves on once a trap has really been made, so a failed attempt doesn't use up the
    // spacing.
    m_arrEffects[static_cast<size_t>(nIndex)].SetTrailPoint(GetPosition());
    PlaceVisual(nVisual, GetLevel(), GetPosition(), GetYaw());
    const uint8_t anDir[3] = {GetYaw(), 0, 0};
    pTrap->PlaceInLevel(GetLevel(), GetPosition(), anDir, 0, 0, 0);
    if (pTrap->GetTerrainFitFlags())
        pTrap->FitToGround(0);
    pTrap->Activate(this, nPower, nHold);
    // Trail traps differ from hand-laid ones: they carry the flag for removal after use and a
    // lifetime taken from the effect.
    pTrap->SetFlags(pTrap->GetFlags() | TRAP_REMOVE_AFTER_USE);
    pTrap->SetLifetime(nLifetime);
}

int CUnit::UpdateDelayedMagicHits()
{
    // Goes from the back because entries are erased on the way.
    for (size_t i = m_arrDelayedHits.size(); i-- > 0;) {
        CDelayedMagicHitTarget& hit = m_arrDelayedHits[i];
        // Counted down before the test, so a countdown of 3 lands on the third call. A hit whose
        // target has died is taken out early and doesn't land.
        --hit.m_nCountdown;
        CStoreable* pTarget = hit.m_pTarget.Get();
        const bool bAlive = pTarget && pTarget->IsAlive(nullptr, 0);
        if (hit.m_nCountdown >= 1 && bAlive)
            continue;
        CRef<CStoreable> held;
        // Erasing the entry gives up its reference to the target; this one keeps the target valid
        // for the hit that follows.
        held.Share(pTarget);
        const int nSlot = hit.m_nSlot;
        // A due hit is dropped if the target has left the caster's level or the slot now holds
        // another card, since ApplyMagicHit reads the spell from the slot.
        const bool bLands = bAlive && pTarget->GetLevel() == GetLevel() && GetMagicSlotCard(nSlot) == hit.m_nCard &&
                            IsUnitObject(pTarget);
        // The entry goes before the hit lands, because the hit may change the list and hit refers
        // into it. From here on only held and nSlot are used.
        m_arrDelayedHits.erase(m_arrDelayedHits.begin() + static_cast<std::ptrdiff_t>(i));
        if (bLands)
            ApplyMagicHit(*static_cast<CUnit*>(held.Get()), nSlot);
    }
    // Returns 1 while hits are still waiting.
    return m_arrDelayedHits.empty() ? 0 : 1;
}

int CUnit::CastHeroSpell(int, CStoreable*, const CSPoint3D&)
{
    return 0;
}

void CUnit::OnWeaponExpired(CWeapon& weapon)
{
    RemoveEquipmentInPlace(weapon.GetSlot(), true);
}

// ---- magic cards ----

int CUnit::AddMagicCard(uint32_t nCard, int nSlot, int32_t nA, int32_t nB, int32_t nC)
{
    SSpellParams card;
    if (!ReadSpellParams(nCard, card))
        return 0;
    // Has to come before the slots are indexed; ClearMagicSlot, which doesn't make them, checks
    // the array's size instead.
    EnsureMagicSlots();
    const bool bBooster = card.m_nKind == SPELL_BOOSTER;
    auto ListOf = [bBooster](CMagicSlot& slot) -> CInventoryItems& { return bBooster ? slot.m_arrBoosters : slot.m_arrCards; };
    // A slot number out of range asks for the first slot whose list of this kind is empty. If none
    // is, slot 0 is taken and the tests below decide whether the card fits.
    if (nSlot < 0 || nSlot >= MAGIC_SLOT_COUNT) {
        nSlot = 0;
        for (int i = 0; i < MAGIC_SLOT_COUNT; ++i) {
            if (ListOf(m_arrMagicSlots[static_cast<size_t>(i)]).empty()) {
                nSlot = i;
                break;
            }
        }
    }
    CMagicSlot& slot = m_arrMagicSlots[static_cast<size_t>(nSlot)];
    if (bBooster) {
        if (slot.m_arrBoosters.size() >= MAX_BOOSTERS)
            return 0;
        // A booster with a school must match the card in the slot, while one with a negative
        // school fits with any. Looking at the first card is enough, as a slot holds cards of a
        // single template.
        if (card.m_nSchool >= 0 && !slot.m_arrCards.empty() && SchoolOf(slot.m_arrCards.front().m_nTemplateId) != card.m_nSchool)
            return 0;
        for (const CInventoryItem& booster : slot.m_arrBoosters) {
            const int nSchool = SchoolOf(booster.m_nTemplateId);
            // Boosters may be put in before a card, so they are also compared with one another;
            // two schools clash only if neither is negative.
            if (card.m_nSchool >= 0 && nSchool >= 0 && nSchool != card.m_nSchool)
                return 0;
        }
    } else {
        if (!slot.m_arrCards.empty() && slot.m_arrCards.front().m_nTemplateId != nCard)
            return 0;
        // The card outranks the boosters: those of another school are thrown out, those with no
        // school stay. A card with a negative school throws out every booster that has one.
        std::erase_if(slot.m_arrBoosters, [&card](const CInventoryItem& booster) {
            const int nSchool = SchoolOf(booster.m_nTemplateId);
            return nSchool >= 0 && nSchool != card.m_nSchool;
        });
    }
    CInventoryItems& arrList = ListOf(slot);
    if (!bBooster && !arrList.empty()) {
        // A repeat of the same card raises its count, and nA, nB and nC are not used. Boosters get
        // an entry of their own even when alike, so the limit above counts single boosters.
        ++arrList.front().m_nCount;
    } else {
        // The record goes to the rules script, so it lives in engine memory, not on the stack.
        const auto pRecord = std::make_unique<std::array<uint8_t, ITEM_EQUIPMENT_BLOCK_SIZE>>();
        GetMagicRules().FillCardRecord(pRecord->data(), nCard, nA, nB, nC);
        CInventoryItem item;
        item.SetEquipment(nCard, pRecord->data(), 0, 0, 0);
        arrList.push_back(item);
    }
    OnMagicSlotsChanged();
    return 1;
}

int CUnit::ClearMagicSlot(int nSlot, bool bCards, bool bBoosters)
{
    if (nSlot < 0 || nSlot >= MAGIC_SLOT_COUNT || static_cast<size_t>(nSlot) >= m_arrMagicSlots.size())
        return 0;
    CMagicSlot& slot = m_arrMagicSlots[static_cast<size_t>(nSlot)];
    // Worked out before the lists are cleared, since afterwards there would be nothing left to
    // tell it by.
    const bool bHeld = (bCards && !slot.m_arrCards.empty()) || (bBoosters && !slot.m_arrBoosters.empty());
    if (bCards)
        slot.m_arrCards.clear();
    if (bBoosters)
        slot.m_arrBoosters.clear();
    // Emptying a slot that held nothing of the chosen kinds returns 0 and triggers no update.
    return bHeld ? OnMagicSlotsChanged() : 0;
}

// ---- revival ----

void CUnit::ReviveAtCastPoint(CUnitBase& unit)
{
    // A dead unit this caster's spell is aimed at rises at a free place by the spell's point, which
    // then follows it.
    CWorld* pLevel = GetLevel();
    CSPoint3D free;
    // The unit is moved only while this caster is in its targeted cast, aims at this unit and the
    // unit is still dead; otherwise, or with no free place, it rises where it lies.
    if (pLevel && GetActionState() == ACTION_STATE_CAST_TARGET && m_pCombatTarget.Get() == &unit &&
        !unit.HasFlag(OBJECT_FLAG_ALIVE) &&
        FindFreePlaceNearUnit(unit, free, *pLevel, REVIVAL_PLACE_SEARCH, m_ptActionPoint, 0)) {
        const uint8_t anDir[3] = {unit.GetYaw(), 0, 0};
        // The move comes before Revive, so the unit is already on free ground when it comes back
        // to life.
        TeleportUnit(unit, pLevel, free, anDir, 0, 0, 0, 1);
        m_ptActionPoint = free;
    }
    unit.Revive();
}
