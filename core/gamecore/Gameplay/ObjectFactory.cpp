/*
 * Makes world objects from params ids and sets them into levels: whole objects from a level's text
 * lines, short-lived effects and followers. Creation looks up the class named in the params,
 * builds the object and gives its entity holder the variant and scale; params are bound or an
 * object id applied next, and placement comes last. Functions that place an object hold it by a
 * counted reference meanwhile, and those that return it do so only when it is linked into the
 * level. Effects become real objects only when they matter to the game or are to be shown; others
 * can be played as a mere burst.
 */
#include "gamecore/Gameplay/ObjectFactory.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/RollingStone.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/ImpactBursts.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

namespace {

// Placement flags of params word 5 read by the object-text loader.
constexpr uint32_t PLACEMENT_NOT_AFTER_FIRST_LOAD = 0x1000;
constexpr uint32_t PLACEMENT_NUMBERED = 0x2000;
constexpr int MISSILE_CHAIN_LIMIT = 10;
// Trees whose models stand 64 units too high.
constexpr const char* LOWERED_TREE_SUFFIXES[] = {"TREE_02", "TREE_03", "TREE_06", "TREE_07", "TREE_24", "TREE_25"};
constexpr int LOWERED_TREE_DEPTH = 64;
// Steps an effect played outside the world lasts at most when its template names no lifetime.
constexpr int PRESENTED_EFFECT_MOST_STEPS = 150;

uint32_t ParamsWord(uint32_t nParamsId, int nWord)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    // An unknown params id reads as 0, so flag tests on it come out false.
    return pInfo ? pInfo->GetWord(nWord) : 0;
}

bool IsLoweredTree(uint32_t nParamsId)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    if (!pInfo)
        return false;
    for (const char* szSuffix : LOWERED_TREE_SUFFIXES) {
        if (PathEndsWithNoCase(pInfo->GetName(), szSuffix))
            return true;
    }
    return false;
}

bool IsPassiveOrUnit(uint32_t nClassId)
{
    return IsClassIdOf(nClassId, CLASS_ID_PASSIVE) || IsClassIdOf(nClassId, CLASS_ID_UNIT);
}

// A passive object's sub-objects whose params must not come back after the first load are dropped.
void DropSubObjectsNotToComeBack(SUnitCreateParams& record)
{
    for (SUnitCreateParams::SSlot& slot : record.m_aSlots) {
        if (!slot.m_nParamsId)
            continue;
        // A piece of equipment is judged by the artefact its params name, not by its own flags.
        // Clearing the slot leaves the rest of the record as it was.
        uint32_t nShown = slot.m_nParamsId;
        if (IsClassIdOf(ParamsWord(nShown, PARAMS_WORD_CLASS_ID), CLASS_ID_EQUIPMENT))
            nShown = ParamsWord(nShown, PARAMS_WORD_EQUIPMENT_ARTEFACT);
        if (IsClassIdOf(ParamsWord(nShown, PARAMS_WORD_CLASS_ID), CLASS_ID_STOREABLE) &&
            (ParamsWord(nShown, PARAMS_WORD_PLACEMENT_FLAGS) & PLACEMENT_NOT_AFTER_FIRST_LOAD))
            slot = SUnitCreateParams::SSlot();
    }
}

} // namespace

CGeneric* CreateObjectFromParams(uint32_t nParamsId, uint8_t nVariant, int16_t nScale)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    if (!pInfo)
        return nullptr;
    // Null comes back for unknown params, for a class without a registration and for an object
    // that is no CGeneric, which is deleted again.
    const SClassRegistration* pRecord = FindClassRegistration(pInfo->GetWord(PARAMS_WORD_CLASS_ID));
    CSObject* pObject = pRecord ? pRecord->m_pfnCreate() : nullptr;
    auto* pGeneric = dynamic_cast<CGeneric*>(pObject);
    if (!pGeneric) {
        delete pObject;
        return nullptr;
    }
    // Set before any entity exists: SObjectEntity::Reset keeps variant and scale while there is
    // none, so a later Bind of the holder doesn't lose them. The params themselves are not bound
    // here.
    pGeneric->GetEntityHolder().SetVariant(nVariant);
    pGeneric->GetEntityHolder().SetScale(nScale);
    return pGeneric;
}

CGeneric* CreateObjectFromParamsBound(uint32_t nParamsId)
{
    // 255 and -1 are the unset marks, which the entity holder resolves to the lowest variant and
    // the smallest scale of the model's name.
    CGeneric* pObject = CreateObjectFromParams(nParamsId, 255, -1);
    if (pObject)
        pObject->BindParams(nParamsId);
    return pObject;
}

CStoreable* CreateObjectFromObjectId(int16_t nScale, uint8_t nVariant, const SUnitCreateParams& record, int)
{
    // The object is created from the record's params id alone; the rest of the record takes effect
    // in ApplyObjectId. The last argument is not used.
    CGeneric* pObject = CreateObjectFromParams(record.m_nParamsId, nVariant, nScale);
    auto* pStoreable = dynamic_cast<CStoreable*>(pObject);
    if (!pStoreable) {
        if (pObject)
            pObject->Release();
        return nullptr;
    }
    pStoreable->ApplyObjectId(record);
    return pStoreable;
}

bool IsMissileParamsId(uint32_t nParamsId)
{
    if (nParamsId == 0)
        return false;
    // Follows the chained ids until a missile turns up or the chain ends with 0. An unknown id, or
    // a chain still going after 10 links, such as one that loops, counts as a missile, so
    // IsEffectWanted asks for a real object in doubtful cases.
    for (int i = 0; i < MISSILE_CHAIN_LIMIT; ++i) {
        const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
        if (!pInfo)
            return true;
        if (IsClassIdOf(pInfo->GetWord(PARAMS_WORD_CLASS_ID), CLASS_ID_MISSILE))
            return true;
        nParamsId = pInfo->GetWord(PARAMS_WORD_CHAINED_ID);
        if (nParamsId == 0)
            return false;
    }
    return true;
}

bool IsEffectWanted(uint32_t nParamsId, bool bShown)
{
    // A missile is wanted even when nobody is to see it; other effects only when shown.
    return nParamsId && (bShown || IsMissileParamsId(nParamsId));
}

CStoreable* SpawnEffectAt(uint32_t nParamsId, CWorld* pLevel, const CSPoint3D& at, uint8_t nDirection, bool bShown)
{
    if (!nParamsId || !pLevel)
        return nullptr;
    CRef<CDynamic> effect(new CDynamic);
    if (!effect)
        return nullptr;
    effect->BindParams(nParamsId);
    if (bShown)
        effect->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    const uint8_t anDir[3] = {nDirection, 0, 0};
    effect->PlaceInLevel(pLevel, at, anDir, 0, 0, 0);
    // The local reference ends with this function, so the plain pointer is returned only when the
    // object is linked into the level; otherwise the caller gets null.
    return effect->HasFlag(OBJECT_FLAG_LINKED) ? effect.Get() : nullptr;
}

bool PresentEffectAt(uint32_t nParamsId, const CWorld* pLevel, const CSPoint3D& at, uint8_t nDirection)
{
    const CUpdateInfo* pInfo = nParamsId ? GetUpdateInfo(nParamsId) : nullptr;
    SResolvedModelName resolved;
    int nVariant = -1;
    // Only an effect whose model name is a particle file can be played this way; for other models
    // the result is false and nothing is shown.
    if (!pLevel || !pInfo || !ResolveEntityMeshName(pInfo->GetString(PARAMS_WORD_MODEL_NAME), nVariant, resolved) ||
        !resolved.bParticle)
        return false;
    // The burst lasts as the effect object would have, its template's lifetime (else five seconds at
    // most), and never longer than its effect plays.
    const auto nLifetime = int32_t(pInfo->GetWord(DYNAMIC_WORD_LIFETIME));
    const int32_t anAt[3] = {at.x, at.y, at.z};
    return StartImpactBurst(resolved.strPath.GetText(), pLevel, anAt, nDirection,
                            nLifetime > 0 ? nLifetime : PRESENTED_EFFECT_MOST_STEPS);
}

void ShowEffectAt(uint32_t nParamsId, CWorld* pLevel, const CSPoint3D& at, uint8_t nDirection, bool bShown,
                  bool bDrawn)
{
    // Either an object or a burst results, never both; an unwanted effect that is not drawn leaves
    // nothing behind.
    if (IsEffectWanted(nParamsId, bShown))
        SpawnEffectAt(nParamsId, pLevel, at, nDirection, bShown);
    else if (bDrawn)
        PresentEffectAt(nParamsId, pLevel, at, nDirection);
}

void SpawnFollower(uint32_t nParamsId, const CStoreable& source)
{
    CRef<CStoreable> follower(dynamic_cast<CStoreable*>(CreateObjectFromParamsBound(nParamsId)));
    if (!follower)
        return;
    // A source that is being shown passes this on, with a fresh countdown rather than what is left
    // of its own.
    if (source.GetShownCountdown() > 0)
        follower->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    follower->PlaceInLevel(source.GetLevel(), source.GetPosition(), source.GetDirection(), 0, 0, 0);
}

CStoreable* ParseStoreableLine(const char* szLine, CWorld& level, bool bFilter, int& nCounter)
{
    SStoreableLine line;
    const int nFields = ReadStoreableLine(szLine, line);
    if (nFields < 13) {
        REPORT_ERROR("Object line with %d of its 13 fields: %.80s", nFields, szLine ? szLine : "");
        return nullptr;
    }
    // World units become cells by a shift of 8: in a level 4 cells wide, x = 1023 lies in cell 3
    // and passes, 1024 lies in cell 4 and doesn't. Such lines are dropped without a report.
    if (line.m_nX < 0 || (line.m_nX >> 8) >= level.GetWidth() || line.m_nY < 0 || (line.m_nY >> 8) >= level.GetHeight())
        return nullptr;
    SUnitCreateParams record;
    CSStringA strError;
    if (!ParseObjectId(line.m_strName, record, &strError)) {
        REPORT_ERROR("Object line names %.80s: %s", line.m_strName.GetText(), strError.GetText());
        return nullptr;
    }

    const uint32_t nPlacement = ParamsWord(record.m_nParamsId, PARAMS_WORD_PLACEMENT_FLAGS);
    const uint32_t nClassId = ParamsWord(record.m_nParamsId, PARAMS_WORD_CLASS_ID);
    // Counting comes before the filter, so a line that is then dropped still uses up its number.
    // The numbers that IsSkippedObjectNumber compares depend on this order; moving the count below
    // the filter would shift all later objects.
    const bool bNumbered = (nPlacement & PLACEMENT_NUMBERED) && IsPassiveOrUnit(nClassId);
    if (bNumbered)
        ++nCounter;
    if (bFilter) {
        if (nPlacement & PLACEMENT_NOT_AFTER_FIRST_LOAD)
            return nullptr;
        if (bNumbered && level.IsSkippedObjectNumber(nCounter))
            return nullptr;
        // The object itself comes back, but sub-objects marked as first-load only are taken out of
        // its record before it is created.
        if (IsClassIdOf(nClassId, CLASS_ID_PASSIVE) && !IsClassIdOf(nClassId, CLASS_ID_EQUIPMENT_ARTEFACT))
            DropSubObjectsNotToComeBack(record);
    }

    // -1 in the line means no variant chosen, which the entity holder writes as 255.
    const uint8_t nVariant = line.m_nVariant == -1 ? 255 : static_cast<uint8_t>(line.m_nVariant);
    CRef<CStoreable> object(CreateObjectFromObjectId(static_cast<int16_t>(line.m_nScale), nVariant, record,
                                                     line.m_nUnitLevel));
    if (!object) {
        // A line of a class this game cannot make would vanish from the level unseen.
        REPORT_ERROR("Object line names %.80s, of class 0x%x, which is not a world object class this game makes",
                     line.m_strName.GetText(), nClassId);
        return nullptr;
    }
    if (GetSession().m_nGameKind == GAME_KIND_STILL)
        object->SetName(line.m_strName);
    object->SetHitPointsPercent(line.m_nHitPointsPercent);
    object->SetGroupIndex(static_cast<int16_t>(line.m_nGroupIndex));
    object->SetHeightOffsetValue(static_cast<int16_t>(line.m_nHeightOffset));
    CSPoint3D position{line.m_nX, line.m_nY, line.m_nZ};
    // The lowering applies outside the still game kind only: a listed tree at z = 100 is placed at
    // 36.
    if (GetSession().m_nGameKind != GAME_KIND_STILL && IsLoweredTree(record.m_nParamsId))
        position.z -= LOWERED_TREE_DEPTH;
    const uint8_t anDir[3] = {static_cast<uint8_t>(line.m_nYaw), static_cast<uint8_t>(line.m_nPitch),
                              static_cast<uint8_t>(line.m_nRoll)};
    object->PlaceInLevel(&level, position, anDir, 1, 0, 0);
    // A rolling stone's line may carry its velocity (in whole units per second).
    if (line.m_nStoneValue1 != -1 && IsClassIdOf(object->GetClassId(), CLASS_ID_ROLLING_STONE)) {
        // The class id test above is what permits this cast. Both calls take the y part first:
        // velocity values of 3 and 0 become StartRolling(0, 300). Two zeros set the stone down
        // without starting it, and -1 as the first value skips the block.
        auto* pStone = static_cast<CRollingStone*>(object.Get());
        pStone->PlaceAt(position.y, position.x);
        if (line.m_nStoneValue1 || line.m_nStoneValue2)
            pStone->StartRolling(line.m_nStoneValue2 * 100, line.m_nStoneValue1 * 100);
    }
    // The level's cell now holds the object; the creator's reference goes with this function.
    return object->HasFlag(OBJECT_FLAG_LINKED) ? object.Get() : nullptr;
}
