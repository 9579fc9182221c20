// A unit's active effects: adding, ticking and removing them, drinking potions, the regeneration rates
// they shorten, and what they do to the hits the unit takes.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

// Words of a potion block.
constexpr int POTION_DURATION = 10;
// A positive amount restores points and a negative one is a price the drinker pays; the same holds
// for the magic points in the next word.
constexpr int POTION_HIT_POINTS = 11;
constexpr int POTION_MAGIC_POINTS = 12;
// Words 13 to 67 are 55 modifiers that AddPotionEffect copies as one run, so this range must match
// the modifier groups in CPotionItem.
constexpr int POTION_FIRST_MOD = 13;
constexpr int POTION_LAST_MOD = 67;
// The object that follows the drinker when the companion is asked for, and the looks of the effect
// while it lasts and when it ends.
constexpr int POTION_COMPANION = 68;
constexpr int POTION_LASTING_LOOK = 69;
constexpr int POTION_END_LOOK = 70;
// Flags of a potion that change something beyond the pools.
constexpr uint32_t POTION_FURTHER_FLAGS = 0xFFE;
// Lower bound for the time after the effects' cuts. It also keeps the divisor in RegenRate
// positive when cuts reach 100 percent or more.
constexpr int32_t MIN_HIT_POINT_REGEN_TIME = 30;
// Direction steps an effect's visual turns each turn toward its place round the unit.
constexpr int EFFECT_VISUAL_TURN_STEP = 2;

// Unit params word 28: the hit particle record (word 0 the particles' lifetime in turns, word 1 their
// scale in percent, word 2 the list of the unit's attachment places they may sit on).
constexpr int PARAMS_WORD_UNIT_HIT_PARTICLES = 28;
constexpr int HIT_PARTICLES_WORD_LIFETIME = 0;
constexpr int HIT_PARTICLES_WORD_SCALE = 1;
constexpr int HIT_PARTICLES_WORD_PLACES = 2;
// The special update whose params the hit particles are bound to.
constexpr int SPECIAL_HIT_PARTICLES = 2;

// The model a hit carrier's particles show: its own model for its variant, or for a particle effect the
// model of the effect's first emitter that uses one (without the folder); empty for none.
CSStringA HitParticleModel(const CGeneric& carrier)
{
    return ResolveModelOfEffect(carrier.GetModelName(), carrier.GetEntityHolder().GetVariant(), false);
}

// Turns the object to the heading (pitch and roll kept) where it stands.
void TurnObjectTo(CStoreable& object, uint8_t nYaw)
{
    const uint8_t anDir[3] = {nYaw, object.GetDirection()[1], object.GetDirection()[2]};
    object.SetPosition(object.GetPosition(), anDir);
}

// Reads 32-bit word nWord, at byte offset 4 * nWord, through memcpy so the block needs no
// alignment. Neither null nor the block's length is checked here: the callers test the pointer,
// and the block must reach word 70.
int32_t PotionWord(const uint8_t* pPotion, int nWord)
{
    int32_t nValue;
    std::memcpy(&nValue, pPotion + 4 * nWord, 4);
    return nValue;
}

// Any nonzero modifier counts, so a potion that only lowers something also has further effects.
bool PotionHasFurtherEffects(const uint8_t* pPotion)
{
    for (int nWord = POTION_FIRST_MOD; nWord <= POTION_LAST_MOD; ++nWord) {
        if (PotionWord(pPotion, nWord) != 0)
            return true;
    }
    return false;
}

int16_t ToShort(int64_t nValue)
{
    return static_cast<int16_t>(std::clamp<int64_t>(nValue, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// A rate in hundredths per turn stored in 16 bits: large pools saturate instead of wrapping.
int16_t RegenRate(int64_t nPoints, int64_t nTurns)
{
    // Multiplies before dividing to keep the hundredths: 100 points over 200 turns give 50, half a
    // point per turn. 10000 points over 30 turns would give 33333 and are held at 32767. nTurns
    // must not be 0, which both callers ensure.
    return ToShort(nPoints * 100 / nTurns);
}

} // namespace

// Appends a copy of pSource, or a default effect when it is null. The returned reference points
// into the list, so it must not be used after another effect is added or removed.
CPotionItem& CUnit::AddActiveEffect(const CPotionItem* pSource, uint32_t nVisual)
{
    // The source may be one of this unit's own effects, which the append can move: copy it first.
    CPotionItem effect;
    if (pSource)
        std::memcpy(static_cast<void*>(&effect), pSource, POTION_EFFECT_DATA_BYTES);
    m_arrEffects.push_back(effect);
    // A template of another class is ignored here and the effect simply stays without a visual.
    if (nVisual && IsClassIdOf(GetTemplateClassId(nVisual), CLASS_ID_DYNAMIC))
        SetEffectVisual(static_cast<int>(m_arrEffects.size()) - 1, nVisual, 0, false);
    return m_arrEffects.back();
}

// An index outside the list is ignored, which lets callers pass on the -1 of a failed search. The
// regeneration rates are not recomputed here; TickEffects does that once for all its removals.
void CUnit::RemoveActiveEffect(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrEffects.size()))
        return;
    // Must come before the erase, as it looks the effect up by index, may hand its visual to
    // another effect and reads its stored end look.
    SetEffectVisual(nIndex, 0, 0, true);
    m_arrEffects.erase(m_arrEffects.begin() + nIndex);
    InvalidateStats();
}

// Creates the object, makes this unit its source and adds it to the unit's items. Returns null
// when the template does not make a CDynamic. The local reference ends with the call, so the
// caller's raw pointer relies on the item list keeping the object.
CDynamic* CUnit::CreateEffectVisual(uint32_t nTemplate)
{
    CRef<CGeneric> object(CreateObjectFromParamsBound(nTemplate));
    auto* pVisual = dynamic_cast<CDynamic*>(object.Get());
    if (!pVisual)
        return nullptr;
    if (GetShownCountdown() > 0)
        pVisual->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    pVisual->SetSource(this, 0, 0);
    AddItem(pVisual);
    return pVisual;
}

void CUnit::SpawnHitParticles(const CGeneric& carrier)
{
    // Where the particles sit is presentation: a generator of its own, never the shared one.
    static uint32_t s_nPlaceState = 1;
    // Drawn before the checks below, so the private sequence moves on with each call even when no
    // particles appear.
    const int nDraw = StepRandomState(s_nPlaceState);
    const CUpdateInfo* pRecord = GetUpdateInfo(static_cast<uint32_t>(GetParamsWord(PARAMS_WORD_UNIT_HIT_PARTICLES)));
    const CParamsSimpleArray<int32_t>* pPlaces =
        pRecord ? pRecord->GetArray<int32_t>(HIT_PARTICLES_WORD_PLACES) : nullptr;
    // A null record also leaves pPlaces null, so this test covers the later reads of pRecord, and
    // the count test keeps the modulo below from dividing by zero.
    if (!pPlaces || pPlaces->GetCount() == 0 || !(m_mesh.flags & CHARACTER_BUILT) || GetShownCountdown() == 0)
        return;
    const CSStringA strModel = HitParticleModel(carrier);
    if (strModel.IsEmpty())
        return;
    const uint32_t nBinding = GetSpecialUpdateParams(SPECIAL_HIT_PARTICLES);
    CRef<CGeneric> object(
        CreateObjectFromParams(nBinding, 255, static_cast<int16_t>(GetRecordWord(pRecord, HIT_PARTICLES_WORD_SCALE))));
    auto* pParticles = dynamic_cast<CDynamic*>(object.Get());
    if (!pParticles) {
        REPORT_ERROR("Hit particles of unit template %08X: special update %d (%08X) makes no dynamic object",
                     GetParamsId(), SPECIAL_HIT_PARTICLES, nBinding);
        return;
    }
    pParticles->BindParams(nBinding);
    pParticles->SetModelName(strModel.GetText());
    pParticles->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    pParticles->SetLifeTime(static_cast<int16_t>(GetRecordWord(pRecord, HIT_PARTICLES_WORD_LIFETIME)));
    const int32_t nPlace = (*pPlaces)[nDraw % pPlaces->GetCount()];
    pParticles->SetSource(this, static_cast<uint8_t>(nPlace), 0);
    AddItem(pParticles);
}

// Replaces an effect's looks. Effects with the same lasting look share one visual: one of them
// holds the pointer and the others only carry the id. nLasting 0 drops the look, and bEnding asks
// for the end look to be played.
void CUnit::SetEffectVisual(int nIndex, uint32_t nLasting, uint32_t nEnd, bool bEnding)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrEffects.size()))
        return;
    CPotionItem& effect = m_arrEffects[static_cast<size_t>(nIndex)];
    const bool bHadVisual = effect.GetVisual() != nullptr;
    if (CDynamic* pVisual = effect.GetVisual()) {
        // Looks for an effect that shares this look without holding its visual. If two potions
        // show the same look and the holder ends first, the other takes the visual over and it
        // stays on screen.
        auto itHeir = std::find_if(m_arrEffects.begin(), m_arrEffects.end(), [&](const CPotionItem& other) {
            return &other != &effect && other.m_nVisualParams == effect.m_nVisualParams && !other.GetVisual();
        });
        if (itHeir != m_arrEffects.end()) {
            itHeir->SetVisual(pVisual);
            // The look carries on with its heir, so no end look is played.
            bEnding = false;
        } else if (nLasting) {
            // With a new lasting look coming, the old visual goes at once instead of fading out.
            RemoveItem(pVisual);
        } else {
            // Let go: the follower lives out what its particles still show.
            pVisual->SetFlags(pVisual->GetFlags() | DYNAMIC_FLAG_LET_GO);
            pVisual->SetLifeTime(0);
        }
        effect.SetVisual(nullptr);
    }
    // Picked before the fields are overwritten: RemoveActiveEffect passes nEnd 0, and the end look
    // to play is then the one stored when the effect began.
    const uint32_t nEndShown = nEnd ? nEnd : effect.m_nEndVisualParams;
    effect.m_nVisualParams = nLasting;
    effect.m_nEndVisualParams = nEnd;
    if (nLasting) {
        // If another effect already shows this look, no second visual is made. This effect keeps
        // the id with a null visual, which is what makes it a possible heir later.
        const bool bShared = std::any_of(m_arrEffects.begin(), m_arrEffects.end(), [&](const CPotionItem& other) {
            return &other != &effect && other.m_nVisualParams == nLasting && other.GetVisual();
        });
        if (!bShared) {
            effect.SetVisual(CreateEffectVisual(nLasting));
            SpaceEffectVisuals(nIndex);
            return;
        }
    } else if (bEnding && nEndShown && (GetShownCountdown() > 0 || IsClassIdOf(GetTemplateClassId(nEndShown), CLASS_ID_MISSILE))) {
        // Reached only without a lasting look. A missile is created even while the unit is not
        // shown, whereas other end looks are skipped then.
        CreateEffectVisual(nEndShown);
    }
    // One visual may have gone or changed holder, so the places are dealt out again. Index -1
    // matches none, so the visuals turn gradually to their new places.
    if (bHadVisual)
        SpaceEffectVisuals(-1);
}

// Spreads the visuals evenly round the unit, where 256 steps make a full circle: three visuals get
// 0, 85 and 170. Only the visual at nIndex is turned there immediately; the others follow through
// StepEffectVisual.
void CUnit::SpaceEffectVisuals(int nIndex)
{
    const auto nCount = std::count_if(m_arrEffects.begin(), m_arrEffects.end(),
                                      [](const CPotionItem& effect) { return effect.GetVisual() != nullptr; });
    if (nCount == 0)
        return;
    uint8_t nReference = 0;
    int k = 0;
    for (size_t i = 0; i < m_arrEffects.size(); ++i) {
        CPotionItem& effect = m_arrEffects[i];
        CDynamic* pVisual = effect.GetVisual();
        if (!pVisual)
            continue;
        // Followers report no orbit phase of their particles: later visuals keep to the first's.
        auto nTarget = static_cast<uint8_t>(k * 256 / nCount);
        if (k > 0)
            nTarget = static_cast<uint8_t>(nTarget + nReference);
        // Counts effects that hold a visual, not list positions, so effects without one leave no
        // gap in the circle.
        ++k;
        effect.m_nVisualFacing = nTarget;
        if (static_cast<int>(i) == nIndex)
            TurnObjectTo(*pVisual, nTarget);
    }
}

void CUnit::StepEffectVisual(CPotionItem& effect)
{
    CDynamic* pVisual = effect.GetVisual();
    if (!pVisual || pVisual->GetYaw() == effect.m_nVisualFacing)
        return;
    // The signed 8-bit difference gives the shorter way round across the wrap. From 250 to 10 the
    // difference 240 reads as -16, so the yaw grows to 252 and on through 0. Within two steps it
    // snaps to the place, since an odd difference would otherwise swing around it.
    const auto d = static_cast<int8_t>(static_cast<uint8_t>(pVisual->GetYaw() - effect.m_nVisualFacing));
    const uint8_t nYaw = std::abs(d) <= EFFECT_VISUAL_TURN_STEP
                             ? effect.m_nVisualFacing
                             : static_cast<uint8_t>(pVisual->GetYaw() + (d <= 0 ? EFFECT_VISUAL_TURN_STEP : -EFFECT_VISUAL_TURN_STEP));
    TurnObjectTo(*pVisual, nYaw);
}

void CUnit::RemoveFirstEffectWith(uint32_t nMask)
{
    // Without a match the index is -1 and the removal does nothing.
    RemoveActiveEffect(FindEffectByFlags(nMask));
}

bool CUnit::HasEffectWith(uint32_t nMask) const
{
    return FindEffectByFlags(nMask) >= 0;
}

// One shared bit is enough, and an effect with several of the mask's bits counts once.
int CUnit::CountEffectsWith(uint32_t nMask) const
{
    return static_cast<int>(std::count_if(m_arrEffects.begin(), m_arrEffects.end(),
                                          [nMask](const CPotionItem& effect) { return (effect.m_nEffectFlags & nMask) != 0; }));
}

// While an immunity effect is active the amount is dropped whole and the base class does not see
// the call.
void CUnit::AddDamage(int nAmount, CStoreable* pAttacker)
{
    if (!HasEffectWith(EFFECT_POISON_IMMUNE))
        CUnitBase::AddDamage(nAmount, pAttacker);
}

void CUnit::GetSpeeds(int32_t (&anSpeeds)[5]) const
{
    if (IsSneaking()) {
        anSpeeds[0] = anSpeeds[1] = anSpeeds[4] = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_SLOW_SPEED));
        anSpeeds[2] = anSpeeds[3] = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_TURN_RATE));
    } else {
        CUnitBase::GetSpeeds(anSpeeds);
    }
    // Applied after the sneaking speeds, so both slow the unit together. Several such effects
    // still halve only once.
    if (!HasEffectWith(EFFECT_HALF_SPEED))
        return;
    // Entries 2 and 3 hold the turn rate while sneaking and are left alone. A speed of 1 stays 1
    // so the unit can still move, and entries of 0 or less are unchanged.
    for (int nSpeed : {0, 1, 4}) {
        if (anSpeeds[nSpeed] > 0)
            anSpeeds[nSpeed] = std::max(anSpeeds[nSpeed] / 2, 1);
    }
}

// Advances each effect by a turn: its lifetime, its visual, its area pulse and its trail.
void CUnit::TickEffects()
{
    bool bRemoved = false;
    for (size_t i = 0; i < m_arrEffects.size();) {
        CPotionItem& effect = m_arrEffects[i];
        // A negative count means no time limit. An effect started with 2 goes to 1, then 0, and is
        // removed on the third tick. The index is not advanced after a removal because the next
        // effect has moved into the same place.
        if (effect.m_nTurnsLeft >= 0 && --effect.m_nTurnsLeft < 0) {
            RemoveActiveEffect(static_cast<int>(i));
            bRemoved = true;
            continue;
        }
        const int16_t nPeriod = effect.m_anPulseValues[PULSE_PERIOD];
        StepEffectVisual(effect);
        // With a period of 5 the effect pulses on every fifth tick; a period of 0 or less never
        // pulses. The counter is reset before the pulse because the effect reference may no longer
        // be valid after it.
        if (nPeriod > 0 && ++effect.m_nPulseCounter >= nPeriod) {
            effect.m_nPulseCounter = 0;
            PulseAreaEffect(static_cast<int>(i));
        }
        // The pulse's hits may have changed the list: the effect is looked up again.
        if (i < m_arrEffects.size() && m_arrEffects[i].m_nTrailTrapParams)
            UpdateEffectTrail(static_cast<int>(i));
        ++i;
    }
    // Done once after the loop, so several effects ending in the same turn cost one recomputation.
    if (bRemoved)
        RefreshEquipmentStats(0, 1);
}

// Returns the first effect in list order that has any bit of the mask, or -1. A mask of 0 matches
// nothing.
int CUnit::FindEffectByFlags(uint32_t nMask) const
{
    for (size_t i = 0; i < m_arrEffects.size(); ++i) {
        if (m_arrEffects[i].m_nEffectFlags & nMask)
            return static_cast<int>(i);
    }
    return -1;
}

// Resolves the name to a params id and finds the first effect with that source. An id of 0 counts
// as an unknown name, so it is not compared with the effects.
int CUnit::FindEffectBySource(const char* szName) const
{
    uint32_t nId = 0;
    if (!szName || !*szName || !FindUpdateIdByName(szName, nId) || !nId)
        return -1;
    for (size_t i = 0; i < m_arrEffects.size(); ++i) {
        if (m_arrEffects[i].m_nSourceParams == nId)
            return static_cast<int>(i);
    }
    return -1;
}

int CUnit::CountAllPartiesEffects() const
{
    return static_cast<int>(std::count_if(m_arrEffects.begin(), m_arrEffects.end(), [](const CPotionItem& effect) {
        return (effect.m_nEffectFlags & EFFECT_ALL_PARTIES) != 0;
    }));
}

int CUnit::GetWeaponEffectId() const
{
    // The earliest effect in the list with a positive value decides; later ones have no say until
    // it ends.
    for (const CPotionItem& effect : m_arrEffects) {
        if (effect.m_anPulseValues[PULSE_WEAPON_EFFECT] > 0)
            return effect.m_anPulseValues[PULSE_WEAPON_EFFECT];
    }
    return 0;
}

void CUnit::RemoveMagicShieldEffects()
{
    // Runs from the back so a removal does not shift the effects still to be visited. The size is
    // tested again because a removal could shorten the list by more than one.
    for (size_t i = m_arrEffects.size(); i-- > 0;) {
        if (i < m_arrEffects.size() && m_arrEffects[i].m_anProtection[PROTECTION_MAGIC_SHIELD] >= 1)
            RemoveActiveEffect(static_cast<int>(i));
    }
}

// With bCheckState false this asks whether the potion could help at all; with true it is measured
// against the unit's present pools and poisoning. One benefit is enough.
bool CUnit::IsPotionUseful(const uint8_t* pPotion, bool bCheckState) const
{
    if (!pPotion || (PotionWord(pPotion, POTION_WORD_FLAGS) & EFFECT_UNUSABLE_POTION))
        return false;
    const int32_t nHitPoints = PotionWord(pPotion, POTION_HIT_POINTS);
    const int32_t nMagicPoints = PotionWord(pPotion, POTION_MAGIC_POINTS);
    // A price must leave at least one point: a cost of 20 is refused at 20 points and accepted at
    // 21. Negating in 64 bits keeps the lowest 32-bit value from overflowing.
    if (bCheckState && ((nHitPoints < 0 && -static_cast<int64_t>(nHitPoints) >= GetHitPoints()) ||
                        (nMagicPoints < 0 && -static_cast<int64_t>(nMagicPoints) >= GetMagicPoints())))
        return false;
    if ((PotionWord(pPotion, POTION_WORD_FLAGS) & EFFECT_CURES_POISON) && (!bCheckState || IsPoisoned()))
        return true;
    if (nHitPoints > 0 && (!bCheckState || GetHitPoints() < GetMaxHitPoints()))
        return true;
    if (nMagicPoints > 0 && (!bCheckState || (GetMaxMagicPoints() > 0 && GetMagicPoints() < GetMaxMagicPoints())))
        return true;
    return (PotionWord(pPotion, POTION_WORD_FLAGS) & POTION_FURTHER_FLAGS) || PotionHasFurtherEffects(pPotion);
}

// Returns 1 when the potion was used and 0 when it was refused, in which case nothing on the unit
// has changed. All the refusals therefore come before the first change.
int CUnit::UsePotion(const uint8_t* pPotion, bool bCompanion)
{
    if (!pPotion)
        return 0;
    const uint32_t nFlags = static_cast<uint32_t>(PotionWord(pPotion, POTION_WORD_FLAGS));
    const int32_t nHitPoints = PotionWord(pPotion, POTION_HIT_POINTS);
    const int32_t nMagicPoints = PotionWord(pPotion, POTION_MAGIC_POINTS);
    if ((nFlags & EFFECT_UNUSABLE_POTION) || (nHitPoints < 0 && -static_cast<int64_t>(nHitPoints) >= GetHitPoints()) ||
        (nMagicPoints < 0 && -static_cast<int64_t>(nMagicPoints) >= GetMagicPoints()))
        return 0;
    const bool bCures = (nFlags & EFFECT_CURES_POISON) && IsPoisoned();
    // Also true for a price, so a potion that merely costs points is refused unless something else
    // in it takes effect.
    const bool bNoHitPoints = nHitPoints < 1 || GetHitPoints() >= GetMaxHitPoints();
    const bool bNoMagicPoints = nMagicPoints < 1 || GetMaxMagicPoints() < 1 || GetMagicPoints() >= GetMaxMagicPoints();
    if (!bCures && bNoHitPoints && bNoMagicPoints && !(nFlags & POTION_FURTHER_FLAGS) &&
        !PotionHasFurtherEffects(pPotion))
        return 0;
    if (bCures)
        ResetDamage();
    // A negative amount goes through the same call as the price checked above.
    if (nHitPoints != 0)
        Heal(nHitPoints);
    if (nMagicPoints != 0)
        AddMagicPoints(nMagicPoints);
    const int32_t nDuration = PotionWord(pPotion, POTION_DURATION);
    // Without a duration the rules script gets the potion and no active effect is made; otherwise
    // the potion joins the effect list and the script is not called here.
    if (nDuration < 1)
        CallRules(RULES_POTION, {RulesWord(this), RulesWord(pPotion)});
    else
        AddPotionEffect(pPotion, nFlags, nDuration);
    // No effect keeps the pointer to the companion, so it is not tied to the end of the potion's
    // effect.
    if (const auto nCompanion = static_cast<uint32_t>(PotionWord(pPotion, POTION_COMPANION)); bCompanion && nCompanion)
        CreateEffectVisual(nCompanion);
    return 1;
}

void CUnit::AddPotionEffect(const uint8_t* pPotion, uint32_t nFlags, int32_t nDuration)
{
    CPotionItem& effect = AddActiveEffect(nullptr);
    // Clamping matters here: 40000 turns would wrap to a negative count, which TickEffects treats
    // as unlimited. They become 32767 instead.
    effect.m_nTurnsLeft = ToShort(nDuration);
    effect.m_nEffectFlags = nFlags;
    // Words 13..67 fill the four modifier groups in record order, each clamped to 16 bits.
    int16_t aMods[POTION_LAST_MOD - POTION_FIRST_MOD + 1];
    for (int nWord = POTION_FIRST_MOD; nWord <= POTION_LAST_MOD; ++nWord)
        aMods[nWord - POTION_FIRST_MOD] = ToShort(PotionWord(pPotion, nWord));
    // Writes 55 consecutive 16-bit values from m_anAttributeMods on, so word 13 lands in the first
    // and word 67 in the last. The four groups in CPotionItem must stay adjacent and in record
    // order, or the modifiers end up in the wrong fields.
    std::memcpy(reinterpret_cast<uint8_t*>(&effect) + offsetof(CPotionItem, m_anAttributeMods), aMods, sizeof(aMods));
    SetEffectVisual(static_cast<int>(m_arrEffects.size()) - 1, static_cast<uint32_t>(PotionWord(pPotion, POTION_LASTING_LOOK)),
                    static_cast<uint32_t>(PotionWord(pPotion, POTION_END_LOOK)), false);
    // Comes last because the refresh walks the effect list and must find the new effect filled in.
    RefreshEquipmentStats(0, 1);
}

// Recomputes what depends on level and effects. The rules script runs first, if bRules asks for it
// and it has the command, then the level check, and the regeneration rates are worked out after
// both.
void CUnit::RefreshEquipmentStats(int /*nIgnored*/, int bRules)
{
    if (bRules && HasRulesCommand(RULES_REGENERATION))
        CallRules(RULES_REGENERATION, {RulesWord(this)});
    CheckLevelUp();
    int64_t nTime = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_HIT_POINT_REGEN_TIME));
    // A time below 1 in the params switches regeneration off, whatever the effects say.
    if (nTime < 1) {
        m_nHitPointRegen = 0;
    } else {
        for (const CPotionItem& effect : m_arrEffects) {
            // Cuts apply one after another rather than adding up: 200 turns with two cuts of 50
            // become 100 and then 50. A negative cut lengthens the time.
            if (const int16_t nCut = effect.m_anProtection[PROTECTION_REGEN_TIME_CUT])
                nTime = (100 - nCut) * nTime / 100;
        }
        const int64_t nPoints = std::min<int64_t>(GetMaxHitPoints(), RulesCommand84(this));
        m_nHitPointRegen = RegenRate(nPoints, std::max<int64_t>(nTime, MIN_HIT_POINT_REGEN_TIME));
    }
    // Effects do not shorten this time, so it needs no lower bound beyond the test for less than
    // 1, which also rules out a zero divisor.
    const int64_t nMagicTime = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_MAGIC_POINT_REGEN_TIME));
    if (nMagicTime < 1) {
        m_nMagicPointRegen = 0;
    } else {
        const int64_t nPoints = std::min<int64_t>(GetMaxMagicPoints(), RulesCommand85(this));
        m_nMagicPointRegen = RegenRate(nPoints, nMagicTime);
    }
    RefreshMoveSpeed();
    InvalidateStats();
}

// Passes a hit through reflection, magic shield and absorption in that order, each working on what
// the previous one left, and gives the rest to the base class. nExtra is the poison part;
// absorption does not touch it.
int CUnit::OnHit(CStoreable* pMissile, CStoreable* pAttacker, int nIgnored, int nDamage, int nExtra, int nKind,
                 int nFlags)
{
    // Reflection: the largest reflected share of a blow that pushes no way of its own goes back to a
    // living attacker; the spared share of the same effect is kept off this unit.
    if (pMissile && !HitCarrierPushes(pMissile) && pAttacker && pAttacker->IsAlive(nullptr, 0)) {
        int16_t nShare = 0, nSpared = 0;
        for (const CPotionItem& effect : m_arrEffects) {
            // The strict comparison keeps the earliest of equal shares. The spared share comes
            // along from that effect even if another one spares more.
            if (effect.m_anProtection[PROTECTION_REFLECTED] > nShare) {
                nShare = effect.m_anProtection[PROTECTION_REFLECTED];
                nSpared = effect.m_anProtection[PROTECTION_SPARED];
            }
        }
        if (nShare > 0) {
            // Keeps the attacker alive through its own hit, which may be the one that kills it.
            CRef<CStoreable> hold;
            hold.Share(pAttacker);
            // The reflected blow has no carrier, and reflection requires one, so two reflecting
            // units cannot throw a hit back and forth. With 80 damage, a share of 25 and a spared
            // share of 50, the attacker receives 20 and this unit keeps 40.
            pAttacker->OnHit(nullptr, this, nIgnored, nDamage * nShare / 100, nExtra * nShare / 100, nKind, nFlags);
            nDamage = std::max(0, (100 - nSpared) * nDamage / 100);
            nExtra = std::max(0, (100 - nSpared) * nExtra / 100);
        }
    }
    // The magic shield pays damage with magic points at its cost, until the pool runs dry.
    int16_t nShieldCost = 0;
    // Of several shields the cheapest positive cost applies; costs are not added together.
    for (const CPotionItem& effect : m_arrEffects) {
        const int16_t nCost = effect.m_anProtection[PROTECTION_MAGIC_SHIELD];
        if (nCost > 0 && (nShieldCost == 0 || nCost < nShieldCost))
            nShieldCost = nCost;
    }
    if (nShieldCost > 0) {
        int32_t nPool = GetMagicPoints();
        // The cost is a percentage of the damage: at 50, a blow of 40 takes 20 magic points. The
        // pool has to exceed that, so a pool of exactly 20 breaks the shield.
        const int32_t nCost = nShieldCost * nDamage / 100;
        bool bBroken = true;
        if (nPool > nCost) {
            SpendMagicPoints(nCost);
            nPool -= nCost;
            nDamage = 0;
            // Poison is paid from what the damage left in the pool, and the shield survives only
            // if both parts are covered.
            const int32_t nPoisonCost = nShieldCost * nExtra / 100;
            if (nPool > nPoisonCost) {
                SpendMagicPoints(nPoisonCost);
                nExtra = 0;
                bBroken = false;
            } else {
                SpendMagicPoints(nPool);
                nExtra -= nPool;
            }
        } else {
            SpendMagicPoints(nPool);
            nDamage -= nPool;
        }
        if (bBroken)
            RemoveMagicShieldEffects();
    }
    // Absorption uses up the effects' capacities in list order.
    for (size_t i = 0; i < m_arrEffects.size() && nDamage > 0;) {
        int16_t& nCapacity = m_arrEffects[i].m_anProtection[PROTECTION_ABSORPTION];
        if (nCapacity <= 0) {
            ++i;
        } else if (nCapacity <= nDamage) {
            // The capacity is read before the removal because nCapacity refers into the effect
            // being removed. The next effect then takes index i. With 30 damage against capacities
            // of 10 and 50, the first effect ends and the second absorbs 20 and keeps 30.
            nDamage -= nCapacity;
            RemoveActiveEffect(static_cast<int>(i));
        } else {
            nCapacity = ToShort(nCapacity - nDamage);
            nDamage = 0;
        }
    }
    // Holds this unit until the method returns, since the hit may drop other references to it and
    // its state is read again below.
    CRef<CStoreable> hold;
    hold.Share(this);
    // A carrier's hit makes the unit react before the damage lands (a blow without one reacts on the
    // weapon's damage path).
    if (pMissile)
        StartHitReaction(pMissile, pAttacker, nKind);
    const int nBefore = GetHitPoints();
    const int nResult = CUnitBase::OnHit(pMissile, pAttacker, nIgnored, nDamage, nExtra, nKind, nFlags);
    // Reported only if the unit survived and really lost hit points, so a blow that was fully
    // shielded or absorbed goes unmentioned.
    if (IsAlive(nullptr, 0) && GetHitPoints() < nBefore)
        if (CHeroTalkCtrl* pTalk = GetLocalTalkCtrl())
            pTalk->OnUnitHit(this);
    return nResult;
}
