/*
 * Lets scripts read and change the stored values of world objects, units and heroes: hit points,
 * marks, properties, attributes, money, tallies, group values and template data. A native turns
 * its object word into a typed pointer, does nothing or answers a neutral value when there is
 * none, and otherwise passes the request to the object, the session or the hero attribute helpers.
 * Names come either as text or as numbers turned into text, so both forms reach the same maps. The
 * table at the end ties the natives to the names they are registered under.
 */
#include "gamecore/ZarnoC/StoredValueNatives.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAttributes.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace {

// Object flags that only scripts set and read.
constexpr uint32_t OBJECT_MARK_20 = 0x20;
// Marks are single bits of the object's flag word, so they can be combined with the other flags
// without disturbing them.
constexpr uint32_t OBJECT_MARK_80 = 0x80;
// Template word 10: a value any object's script may read.
constexpr int PARAMS_WORD_SCRIPT_VALUE = 10;
// Taken from the array itself, so the clamp in AddToCounter follows when its size changes.
constexpr int HERO_COUNTERS = static_cast<int>(std::extent_v<decltype(CHero::m_anReserved)>);

// Null when the word is no live object or an object of another kind; every hero native here
// depends on this test.
CHero* Hero(uint32_t nWord)
{
    return GetScriptWorldObjectAs<CHero>(nWord);
}

// The text at a script word, checked; null for a null word or one that is no text.
const char* StoredText(uint32_t nWord)
{
    return GetScriptText(nWord, GetRunningNative());
}

// The string variable a script hands over to be written; null (reported) when it is none.
CSStringA* OutText(uint32_t nWord)
{
    return GetScriptStringVariable(nWord, GetRunningNative());
}

// A 64-bit sum clamped into [nLow, nHigh].
int32_t ClampedSum(int32_t nValue, int32_t nDelta, int64_t nLow, int64_t nHigh)
{
    // The addition is done in 64 bits, where two 32-bit values cannot overflow. 2147483647 + 1
    // becomes 2147483648 and is clamped back to 2147483647; 5 - 8 with a lower limit of 0 gives 0.
    // Both limits must fit in 32 bits for the final cast to keep the value.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(nValue) + nDelta, nLow, nHigh));
}

// ---- hit points, life and marks (any object) ----

void AddHitPoints(uint32_t nObject, int32_t nDelta)
{
    if (CStoreable* pObject = GetScriptStoreable(nObject))
        pObject->Heal(nDelta);
}

void SetHitPoints(uint32_t nObject, int32_t nValue)
{
    if (CStoreable* pObject = GetScriptStoreable(nObject))
        pObject->SetHitPoints(nValue);
}

void RemoveFromLevel(uint32_t nObject)
{
    CStoreable* pObject = GetScriptStoreable(nObject);
    // An object that is not linked into the level is left alone, so a repeated call does not
    // remove it twice once the flag is gone.
    if (pObject && pObject->HasFlag(OBJECT_FLAG_LINKED))
        pObject->RemoveFromLevel(1);
}

void KillObject(uint32_t nObject)
{
    CStoreable* pObject = GetScriptStoreable(nObject);
    // Both flags are required: an object that is out of the level or no longer alive does not go
    // through Kill again.
    if (pObject && pObject->HasFlag(OBJECT_FLAG_LINKED) && pObject->HasFlag(OBJECT_FLAG_ALIVE))
        pObject->Kill();
}

// Sets or clears one bit and keeps the others: with mark 0x80, flags 0x05 become 0x85 when bOn is
// non-zero and go back to 0x05 when it is 0. The object is returned, null when there is none.
template <uint32_t Mark> CStoreable* SetMark(uint32_t nObject, int32_t bOn)
{
    CStoreable* pObject = GetScriptStoreable(nObject);
    if (pObject)
        pObject->SetFlags(bOn ? pObject->GetFlags() | Mark : pObject->GetFlags() & ~Mark);
    return pObject;
}

// Turns the flag test into the 0 or 1 scripts expect; no object reads the same as an unset mark.
template <uint32_t Mark> int32_t HasMark(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject && pObject->HasFlag(Mark) ? 1 : 0;
}

int32_t GetScriptValueWord(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? static_cast<int32_t>(pObject->GetParamsWord(PARAMS_WORD_SCRIPT_VALUE)) : 0;
}

// The missing object answers -1 here, not 0 as in the neighbouring getters.
int32_t GetTag(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? pObject->GetGroupIndex() : -1;
}

// ---- points of an object's model, by their number ----

const CGameMeshParams* ModelOf(const CStoreable* pObject)
{
    // Takes a null object so that callers can chain the lookup and test only the model.
    return pObject ? pObject->GetEntityHolder().GetMeshParams() : nullptr;
}

int32_t HasModelPoint(uint32_t nObject, int32_t nPoint)
{
    const CGameMeshParams* pModel = ModelOf(GetScriptStoreable(nObject));
    // nPoint is the number the model's slots are searched by, so a number without a slot gives 0.
    return pModel && FindMeshParamsSlot(*pModel, nPoint) ? 1 : 0;
}

// Where the point lies in the level and which way it faces: turned with the object, from its position.
int32_t GetModelPointPlace(uint32_t nObject, int32_t nPoint, int32_t* pX, int32_t* pY, int32_t* pZ, int32_t* pDirection)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    const CGameMeshParams* pModel = ModelOf(pObject);
    const CGameMeshParams::SSlot* pSlot = pModel ? FindMeshParamsSlot(*pModel, nPoint) : nullptr;
    // One test covers a missing object, model and point, since each null carries through to pSlot.
    // Nothing is written to the outputs in that case, and pObject and pModel are known to be set
    // below it.
    if (!pSlot)
        return 0;
    const uint8_t nYaw = pObject->GetYaw();
    int32_t anShift[3];
    // The yaw goes into the slot lookup, so the shift is already turned with the object and only
    // has to be added to its position.
    GetSlotPosition(*pModel, nPoint, nYaw, anShift);
    const CSPoint3D& at = pObject->GetPosition();
    int32_t* const apOut[] = {pX, pY, pZ, pDirection};
    // Directions are one byte and wrap at a full turn: a slot angle of 200 on an object with yaw
    // 100 gives 300, stored as 44. The order of the values must match apOut.
    const int32_t anValue[] = {at.x + anShift[0], at.y + anShift[1], at.z + anShift[2],
                               static_cast<uint8_t>(pSlot->angle0 + nYaw)};
    for (size_t i = 0; i < std::size(apOut); ++i) {
        // A script may pass null for any output it does not need; the rest are still filled.
        if (apOut[i])
            *apOut[i] = anValue[i];
    }
    return 1;
}

// ---- units ----

// The words scripts give a unit are the ids of the script objects that hand out its two loot lists.
template <int List> void SetLootScriptWord(uint32_t nUnit, int32_t nScript)
{
    // List is fixed at compile time by the routine table, 0 for one native and 1 for the other, so
    // a script cannot pass a list number out of range.
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetLootScript(List, nScript);
}

void ReviveUnit(uint32_t nUnit)
{
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->Revive();
}

void ClearPendingDamage(uint32_t nUnit)
{
    // Works on any CUnitBase, while the magic natives that follow need the narrower CUnit.
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->ResetDamage();
}

void SetMagicPoints(uint32_t nUnit, int32_t nValue)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->SetMagicPoints(nValue);
}

void AddMagicPoints(uint32_t nUnit, int32_t nDelta)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->AddMagicPoints(nDelta);
}

void ClearMagicSlot(uint32_t nUnit, int32_t nSlot)
{
    // Clears both parts of the slot; ClearMagicSlotParts lets the script choose them one by one.
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->ClearMagicSlot(nSlot, true, true);
}

void ClearMagicSlotParts(uint32_t nUnit, int32_t nSlot, int32_t bCards, int32_t bBoosters)
{
    // Script truth values are whole words, so any non-zero number counts as true, not just 1.
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->ClearMagicSlot(nSlot, bCards != 0, bBoosters != 0);
}

// Only a compiled script that the file system has is taken.
void SetUnitScript(uint32_t nUnit, uint32_t nName)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    // The name is looked up only for a valid unit. A null szName therefore stands for a bad unit
    // as well as a bad text, and pUnit is certain to be set once the name is.
    const char* szName = pUnit ? StoredText(nName) : nullptr;
    // A file time of 0 means the file system has no such file; the unit then keeps the script it
    // has.
    if (szName && CFileManager::GetFileTime(szName) != 0)
        pUnit->SetScript(szName, 0);
}

// ---- named properties (any object) ----

void SetPropertyIntInt(uint32_t nObject, int32_t nName, int32_t nValue)
{
    // Both numbers are handed over as they are; the other property setters pass name and value as
    // text.
    if (CStoreable* pObject = GetScriptStoreable(nObject))
        pObject->SetIntProperty(nName, nValue);
}

void SetPropertyInt(uint32_t nObject, uint32_t nName, int32_t nValue)
{
    CStoreable* pObject = GetScriptStoreable(nObject);
    // The value is stored as its text form, so 42 can be read back as a number or as text through
    // the matching getters.
    if (pObject)
        pObject->SetProperty(StoredText(nName), FormatScriptNumber(nValue));
}

void SetPropertyOfNumber(uint32_t nObject, int32_t nName, uint32_t nValue)
{
    CStoreable* pObject = GetScriptStoreable(nObject);
    // The name is a number written as text: name 7 addresses the same entry as the text form of 7
    // that FormatScriptNumber gives.
    if (pObject)
        pObject->SetProperty(FormatScriptNumber(nName), StoredText(nValue));
}

void SetPropertyText(uint32_t nObject, uint32_t nName, uint32_t nValue)
{
    CStoreable* pObject = GetScriptStoreable(nObject);
    if (pObject)
        pObject->SetProperty(StoredText(nName), StoredText(nValue));
}

void RemovePropertyOfNumber(uint32_t nObject, int32_t nName)
{
    // Uses the same number formatting as SetPropertyOfNumber; the two must agree or the entry
    // would not be found again.
    if (CStoreable* pObject = GetScriptStoreable(nObject))
        pObject->RemoveProperty(FormatScriptNumber(nName));
}

void RemovePropertyNamed(uint32_t nObject, uint32_t nName)
{
    CStoreable* pObject = GetScriptStoreable(nObject);
    if (pObject)
        pObject->RemoveProperty(StoredText(nName));
}

void RemoveAllProperties(uint32_t nObject)
{
    CStoreable* pObject = GetScriptStoreable(nObject);
    // An object may have no property map at all, so the map is tested before it is emptied.
    if (pObject && pObject->GetProperties())
        pObject->GetProperties()->RemoveAll();
}

int32_t GetPropertyIntNamed(uint32_t nObject, uint32_t nName, int32_t* pOut)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // The output pointer is tested before the lookup because the value is written straight through
    // it. The answer 1 tells the script that the entry was found and read as a number.
    return pObject && pOut && pObject->GetPropertyInt(StoredText(nName), *pOut) ? 1 : 0;
}

int32_t GetPropertyIntOfNumber(uint32_t nObject, int32_t nName, int32_t* pOut)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // Differs from the named form only in how the key is made, so a numbered entry can also be
    // read by its text name.
    return pObject && pOut && pObject->GetPropertyInt(FormatScriptNumber(nName), *pOut) ? 1 : 0;
}

// Copies the text of a named entry of an object's properties or a hero's attributes into the script's
// string variable; 0 when the map, the name or the entry is missing or the word is no string variable.
int32_t CopyNamedText(const CStoreablePropertyMap* pMap, const char* szName, uint32_t nOut)
{
    // The entry is looked up before the output word is checked, so a missing entry answers 0
    // without a report about the string variable.
    const CSStringA* pValue = pMap && szName ? pMap->FindValue(szName) : nullptr;
    CSStringA* pOut = pValue ? OutText(nOut) : nullptr;
    if (!pOut)
        return 0;
    *pOut = *pValue;
    return 1;
}

int32_t GetPropertyTextNamed(uint32_t nObject, uint32_t nName, uint32_t nOut)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // A null property map is passed on; CopyNamedText answers 0 for it.
    return pObject ? CopyNamedText(pObject->GetProperties(), StoredText(nName), nOut) : 0;
}

int32_t GetPropertyTextOfNumber(uint32_t nObject, int32_t nName, uint32_t nOut)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? CopyNamedText(pObject->GetProperties(), FormatScriptNumber(nName), nOut) : 0;
}

// ---- hero attributes ----

void SetAttributeIntInt(uint32_t nHero, int32_t nName, int32_t nValue)
{
    // Attributes go through the hero helpers instead of the map directly, so whatever those
    // helpers do on a change applies to script writes too.
    if (CHero* pHero = Hero(nHero))
        SetHeroAttributeIntInt(*pHero, nName, nValue);
}

void SetHeroAttributeInt(uint32_t nHero, uint32_t nName, int32_t nValue)
{
    // Mirrors SetPropertyInt for heroes: the number is stored as text under a text name.
    if (CHero* pHero = Hero(nHero))
        SetHeroAttribute(*pHero, StoredText(nName), FormatScriptNumber(nValue));
}

void SetAttributeOfNumber(uint32_t nHero, int32_t nName, uint32_t nValue)
{
    if (CHero* pHero = Hero(nHero))
        SetHeroAttribute(*pHero, FormatScriptNumber(nName), StoredText(nValue));
}

void SetAttributeText(uint32_t nHero, uint32_t nName, uint32_t nValue)
{
    if (CHero* pHero = Hero(nHero))
        SetHeroAttribute(*pHero, StoredText(nName), StoredText(nValue));
}

void RemoveAttributeOfNumber(uint32_t nHero, int32_t nName)
{
    if (CHero* pHero = Hero(nHero))
        RemoveHeroAttribute(*pHero, FormatScriptNumber(nName));
}

void RemoveAttributeNamed(uint32_t nHero, uint32_t nName)
{
    CHero* pHero = Hero(nHero);
    const char* szName = pHero ? StoredText(nName) : nullptr;
    // Only a readable name reaches the removal; a null or bad word changes nothing, and the same
    // test covers a word that is no hero.
    if (szName)
        RemoveHeroAttribute(*pHero, szName);
}

void RemoveAllHeroAttributes(uint32_t nHero)
{
    // Clears the whole map in one step through the helper, as the single removals do for one
    // entry.
    if (CHero* pHero = Hero(nHero))
        ClearHeroAttributes(*pHero);
}

int32_t GetAttributeIntOfNumber(uint32_t nHero, int32_t nName, int32_t* pOut)
{
    const CHero* pHero = Hero(nHero);
    // The hero and output tests come first in the chain, so the helper gets a real hero and a real
    // place to write.
    return pHero && pOut && GetHeroAttributeInt(*pHero, FormatScriptNumber(nName), *pOut) ? 1 : 0;
}

int32_t GetAttributeIntNamed(uint32_t nHero, uint32_t nName, int32_t* pOut)
{
    const CHero* pHero = Hero(nHero);
    const char* szName = pHero ? StoredText(nName) : nullptr;
    // szName is null for a bad hero too, so this one test guards the dereference of pHero.
    return szName && pOut && GetHeroAttributeInt(*pHero, szName, *pOut) ? 1 : 0;
}

int32_t GetAttributeTextOfNumber(uint32_t nHero, int32_t nName, uint32_t nOut)
{
    const CHero* pHero = Hero(nHero);
    // Reads the attribute map directly, since copying a text needs the stored string itself and
    // changes nothing in the hero.
    return pHero ? CopyNamedText(&pHero->m_mapAttributes, FormatScriptNumber(nName), nOut) : 0;
}

int32_t GetAttributeTextNamed(uint32_t nHero, uint32_t nName, uint32_t nOut)
{
    const CHero* pHero = Hero(nHero);
    return pHero ? CopyNamedText(&pHero->m_mapAttributes, StoredText(nName), nOut) : 0;
}

// ---- hero state ----

int32_t GetHeroPlayer(uint32_t nHero)
{
    const CHero* pHero = Hero(nHero);
    // -1 stands for no player, because 0 is an ordinary index.
    return pHero ? GetPlayerIndexOfHero(pHero) : -1;
}

int32_t GetGold(uint32_t nHero)
{
    const CHero* pHero = Hero(nHero);
    return pHero ? pHero->GetHeroItems().m_nMoney : 0;
}

void SetGold(uint32_t nHero, int32_t nValue)
{
    // Gold is kept at 0 or above: a script that sets -50 leaves the hero with 0.
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().m_nMoney = std::max(nValue, 0);
}

// A unit flag that scripts set (non-zero) or clear: a unit's level-gained mark, a hero's order block and
// given-item marks.
template <class T, uint32_t FLAG> void SetUnitFlag(uint32_t nUnit, int32_t bOn)
{
    // T decides which objects the flag may be changed on: the table uses CUnit for the
    // level-gained mark and CHero for the others, so a plain unit is refused for hero flags. Bits
    // other than FLAG keep their state.
    if (T* pUnit = GetScriptWorldObjectAs<T>(nUnit))
        pUnit->SetUnitFlags(bOn ? pUnit->GetUnitFlags() | FLAG : pUnit->GetUnitFlags() & ~FLAG);
}

// ---- the unit's script record ----

// Game rules word: the duration a script record gets when the script names none.
constexpr int GAME_RULES_WORD_SCRIPT_RECORD_DURATION = 21;

void SetScriptRecordFor(uint32_t nUnit, int32_t nKind, int32_t nFirst, int32_t nSecond, int32_t nDuration)
{
    // The kind is stored in 8 signed bits and the duration in 16, so scripts must stay within -128
    // to 127 and -32768 to 32767. Larger numbers lose their upper bits: 40000 would be kept as
    // -25536.
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->SetScriptRecord({static_cast<int8_t>(nKind), nFirst, nSecond, static_cast<int16_t>(nDuration)});
}

void SetScriptRecord(uint32_t nUnit, int32_t nKind, int32_t nFirst, int32_t nSecond)
{
    // The unit is checked before the game rules are read. The default duration then takes the same
    // path as an explicit one, including the cast to 16 bits.
    if (GetScriptUnit(nUnit))
        SetScriptRecordFor(nUnit, nKind, nFirst, nSecond,
                           GetGameRulesParams().GetInt(GAME_RULES_WORD_SCRIPT_RECORD_DURATION));
}

void ClearScriptRecord(uint32_t nUnit)
{
    // The record is replaced as a whole by a default one, so no field of the old record survives.
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->SetScriptRecord({});
}

int32_t HasScriptRecordValue(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    // The first value alone decides: a negative one means that the record carries nothing, while 0
    // is a valid value.
    return pUnit && pUnit->GetScriptRecord().m_nFirst >= 0 ? 1 : 0;
}

int32_t GetScriptRecordDuration(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetScriptRecord().m_nDuration : 0;
}

// The order block keeps the hero from the item, magic and fighting orders; lifting it ends the hero's
// fighting stance at once (weapons away, standing up).
void SetOrderBlock(uint32_t nHero, int32_t bOn)
{
    // The flag changes before the weapons are put away, so PutAwayWeapons already sees the hero
    // without the block.
    SetUnitFlag<CHero, UNIT_RESTRICTED_HERO>(nHero, bOn);
    CHero* pHero = Hero(nHero);
    // This depends only on bOn: a call with 0 puts the weapons away even if no block was set
    // before.
    if (pHero && !bOn)
        pHero->PutAwayWeapons();
}

int32_t GetTally(uint32_t nHero)
{
    const CHero* pHero = Hero(nHero);
    return pHero ? pHero->m_nTally : 0;
}

bool IsLocalPlayersHero(const CHero* pHero)
{
    // The sign test keeps a session with no local player (a negative index) from matching a hero
    // whose own lookup gives the same negative number.
    return pHero && GetSession().m_nLocalPlayer >= 0 && GetPlayerIndexOfHero(pHero) == GetSession().m_nLocalPlayer;
}

void AddTally(uint32_t nHero, int32_t nDelta)
{
    CHero* pHero = Hero(nHero);
    if (!pHero)
        return;
    // The tally never falls below 0 and stops at the 32-bit maximum: 10 with a delta of -25
    // becomes 0.
    pHero->m_nTally = ClampedSum(pHero->m_nTally, nDelta, 0, INT32_MAX);
    // Only the machine whose player owns the hero reports, so one gain in a shared game is not
    // sent by each participant.
    if (IsLocalPlayersHero(pHero))
        GetOnlineService().ReportHeroValueGain(nDelta);
}

// Counters below 0 count into the first, above the last into the last. The sum saturates at the 32-bit
// range instead of wrapping into the opposite sign.
void AddToCounter(uint32_t nHero, int32_t nCounter, int32_t nDelta)
{
    CHero* pHero = Hero(nHero);
    if (!pHero)
        return;
    // The reference lets the next line read and write the same counter. Clamping the index keeps
    // it inside the array: -3 selects counter 0, and any number past the end selects the last one.
    int32_t& nValue = pHero->m_anReserved[std::clamp(nCounter, 0, HERO_COUNTERS - 1)];
    nValue = ClampedSum(nValue, nDelta, INT32_MIN, INT32_MAX);
}

void SetTeam(uint32_t nHero, int32_t nValue)
{
    if (CHero* pHero = Hero(nHero))
        pHero->m_nTeam = nValue;
}

int32_t GetTeam(uint32_t nHero)
{
    const CHero* pHero = Hero(nHero);
    // -1 is the answer for no hero; a hero's own stored team is passed on unchanged, since SetTeam
    // puts no limits on it.
    return pHero ? pHero->m_nTeam : -1;
}

void SetTeamValue(uint32_t nHero, int32_t nValue)
{
    // Stored as given, with no range check; the value belongs to the hero and is separate from the
    // group value kept by the session.
    if (CHero* pHero = Hero(nHero))
        pHero->m_nTeamValue = nValue;
}

// ---- the group record of the hero's player ----

// -1 for a word that is no hero, a hero of no player and a player of no group.
int32_t GetHeroPlayerGroup(uint32_t nHero)
{
    const CHero* pHero = Hero(nHero);
    // Goes from hero to player to group; the two group-value natives below start from this result,
    // so they share its meaning of -1.
    return pHero ? GetScriptSession().GetPlayerGroup(GetPlayerIndexOfHero(pHero)) : -1;
}

int32_t GetHeroGroupValue(uint32_t nHero)
{
    const int nGroup = GetHeroPlayerGroup(nHero);
    // Group 0 is valid, so the test is for a negative number and not for zero. Without a group the
    // value reads 0.
    return nGroup >= 0 ? GetScriptSession().GetPlayerGroupValue(nGroup) : 0;
}

void AddToHeroGroupValue(uint32_t nHero, int32_t nDelta)
{
    const int nGroup = GetHeroPlayerGroup(nHero);
    IScriptSession& session = GetScriptSession();
    // Must come before the session is asked, since -1 is no group index.
    if (nGroup < 0)
        return;
    // The value belongs to the whole group, so a change made through one hero shows for every
    // player in it. Like the tally, it is held between 0 and the 32-bit maximum.
    session.SetPlayerGroupValue(nGroup, ClampedSum(session.GetPlayerGroupValue(nGroup), nDelta, 0, INT32_MAX));
    if (IsLocalPlayersHero(Hero(nHero)))
        GetOnlineService().ReportPlayerValueGain(nDelta);
}

// ---- the hero's template: its flag word and its 40 base skills ----

constexpr uint32_t HERO_FLAG_BIT_5 = 0x20;
// Upper limit for skill indexes, applied in addition to the real length of the template's list.
constexpr int HERO_BASE_SKILLS = 40;

int32_t GetHeroTemplateFlags(uint32_t nHero)
{
    const CHero* pHero = Hero(nHero);
    // The template word is returned whole; HasHeroTemplateFlag picks single bits from it. These
    // flags come from the template and are not the unit flags that SetUnitFlag changes.
    return pHero ? static_cast<int32_t>(pHero->GetParamsWord(UNIT_WORD_CREATURE_FLAGS)) : 0;
}

template <uint32_t Bit> int32_t HasHeroTemplateFlag(uint32_t nHero)
{
    // The cast back to unsigned keeps the bit test free of sign effects. Flags 0x24 with bit 0x20
    // give 1, and a word that is no hero has flags 0 and so gives 0.
    return (static_cast<uint32_t>(GetHeroTemplateFlags(nHero)) & Bit) ? 1 : 0;
}

// Skill nIndex of the template's base-skill list; 0 outside the 40 skills or past a shorter list.
int32_t GetHeroTemplateSkill(uint32_t nHero, int32_t nIndex)
{
    const CHero* pHero = Hero(nHero);
    if (!pHero || !pHero->GetParams() || nIndex < 0 || nIndex >= HERO_BASE_SKILLS)
        return 0;
    // The list can be missing or shorter than the limit: with 12 entries, index 11 is read and
    // index 12 gives 0.
    const auto* pList = pHero->GetParams()->GetArray<int32_t>(HERO_WORD_BASE_SKILLS);
    return pList && nIndex < pList->GetCount() ? pList->GetData()[nIndex] : 0;
}

// A remark only the hero's voice speaks: a hero without one (a remote player's) stays silent.
void RequestHeroRemark(uint32_t nHero, int32_t nKind)
{
    const CHero* pHero = Hero(nHero);
    // A negative kind is dropped here, so the talk control receives only numbers from 0 up.
    if (pHero && pHero->GetTalkCtrl() && nKind >= 0)
        pHero->GetTalkCtrl()->RequestRemark(nKind);
}

// Each row pairs a registered name with a wrapper made for one function. The function is a
// template argument, so its parameter types are fixed at compile time and must agree with what
// scripts pass under that name. Templates appear once per use, with the mark, list or flag filled
// in.
const SScriptRoutine STORED_VALUE_ROUTINES[] = {
    {"N1565", NativeCallback<&AddHitPoints>()},
    {"N1564", NativeCallback<&SetHitPoints>()},
    {"N1560", NativeCallback<&RemoveFromLevel>()},
    {"N1559", NativeCallback<&KillObject>()},
    {"N1558", NativeCallback<&SetMark<OBJECT_MARK_80>>()},
    {"N1557", NativeCallback<&HasMark<OBJECT_MARK_80>>()},
    {"N1422", NativeCallback<&SetMark<OBJECT_MARK_20>>()},
    {"N1464", NativeCallback<&GetScriptValueWord>()},
    {"N1463", NativeCallback<&GetTag>()},

    {"N1598", NativeCallback<&ReviveUnit>()},
    {"N1561", NativeCallback<&ClearPendingDamage>()},
    {"N1476", NativeCallback<&SetUnitScript>()},
    {"N1562", NativeCallback<&SetMagicPoints>()},
    {"N1563", NativeCallback<&AddMagicPoints>()},
    {"N1509", NativeCallback<&ClearMagicSlot>()},
    {"N1508", NativeCallback<&ClearMagicSlotParts>()},

    {"N1507", NativeCallback<&SetPropertyIntInt>()},
    {"N1506", NativeCallback<&SetPropertyInt>()},
    {"N1505", NativeCallback<&SetPropertyOfNumber>()},
    {"N1504", NativeCallback<&SetPropertyText>()},
    {"N1503", NativeCallback<&RemovePropertyOfNumber>()},
    {"N1502", NativeCallback<&RemovePropertyNamed>()},
    {"N1501", NativeCallback<&RemoveAllProperties>()},
    {"N1500", NativeCallback<&GetPropertyIntOfNumber>()},
    {"N1499", NativeCallback<&GetPropertyIntNamed>()},
    {"N1498", NativeCallback<&GetPropertyTextOfNumber>()},
    {"N1497", NativeCallback<&GetPropertyTextNamed>()},

    {"N1496", NativeCallback<&SetAttributeIntInt>()},
    {"N1495", NativeCallback<&SetHeroAttributeInt>()},
    {"N1494", NativeCallback<&SetAttributeOfNumber>()},
    {"N1493", NativeCallback<&SetAttributeText>()},
    {"N1492", NativeCallback<&RemoveAttributeOfNumber>()},
    {"N1491", NativeCallback<&RemoveAttributeNamed>()},
    {"N1490", NativeCallback<&RemoveAllHeroAttributes>()},
    {"N1489", NativeCallback<&GetAttributeIntOfNumber>()},
    {"N1488", NativeCallback<&GetAttributeIntNamed>()},
    {"N1487", NativeCallback<&GetAttributeTextOfNumber>()},
    {"N1486", NativeCallback<&GetAttributeTextNamed>()},

    {"N1475", NativeCallback<&GetHeroPlayer>()},
    {"N1421", NativeCallback<&GetGold>()},
    {"N1420", NativeCallback<&SetGold>()},
    {"N2285", NativeCallback<&SetOrderBlock>()},
    {"N1533", NativeCallback<&SetUnitFlag<CUnit, UNIT_LEVEL_GAINED>>()},
    {"N1556", NativeCallback<&SetScriptRecord>()},
    {"N1555", NativeCallback<&SetScriptRecordFor>()},
    {"N1554", NativeCallback<&ClearScriptRecord>()},
    {"N1553", NativeCallback<&HasScriptRecordValue>()},
    {"N1552", NativeCallback<&GetScriptRecordDuration>()},
    {"N1532", NativeCallback<&SetUnitFlag<CHero, UNIT_GIVEN_ITEM>>()},
    {"N1531", NativeCallback<&SetUnitFlag<CHero, UNIT_GIVEN_CARD>>()},
    {"N1415", NativeCallback<&GetTally>()},
    {"N1414", NativeCallback<&AddTally>()},
    {"N1413", NativeCallback<&AddToCounter>()},
    {"N1409", NativeCallback<&SetTeam>()},
    {"N1408", NativeCallback<&GetTeam>()},
    {"N1407", NativeCallback<&SetTeamValue>()},
    {"N1451", NativeCallback<&SetLootScriptWord<0>>()},
    {"N1442", NativeCallback<&SetLootScriptWord<1>>()},
    {"N1419", NativeCallback<&GetHeroTemplateFlags>()},
    {"N1418", NativeCallback<&GetHeroTemplateSkill>()},
    {"N1417", NativeCallback<&HasHeroTemplateFlag<HERO_FLAG_BIT_5>>()},
    {"N1416", NativeCallback<&HasHeroTemplateFlag<HERO_KIND_NETWORK_PVP>>()},
    {"N1406", NativeCallback<&RequestHeroRemark>()},
    {"N1412", NativeCallback<&GetHeroGroupValue>()},
    {"N1411", NativeCallback<&AddToHeroGroupValue>()},
    {"N1410", NativeCallback<&GetHeroPlayerGroup>()},
    {"N1426", NativeCallback<&HasModelPoint>()},
    {"N1425", NativeCallback<&GetModelPointPlace>()},
};
}  // namespace

const SScriptRoutine* GetStoredValueRoutines(int& nCount)
{
    // The count comes from the array, so adding a row needs no other change. The table has static
    // storage, so the returned pointer stays valid for the whole run and the caller must not free
    // it.
    nCount = static_cast<int>(std::size(STORED_VALUE_ROUTINES));
    return STORED_VALUE_ROUTINES;
}
