/*
 * Gives campaign scripts their natives and lets the engine call campaign commands and events. The
 * natives are free functions listed in one table; each takes the calling object's word first,
 * though few use it, and works through the script session or its environment. Objects go back to
 * scripts as words, with 0 meaning none. In the other direction, the class methods turn strings
 * and arrays into words and call the campaign's own script, while the towns functions run a
 * separate script on a short-lived instance. The network-setting natives and that towns run share
 * one flag, which is set only while the towns script's commands execute.
 */
#include "gamecore/ZarnoC/CampaignScriptObject.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/Session/PartyRelations.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ZarnoC/ScriptArrayCopies.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <algorithm>
#include <iterator>

// Registers the class under the same constant that GetClassId returns, so the two cannot drift
// apart.
REGISTER_STOREABLE_CLASS(CCampaignScriptObject, CCampaignScriptObject::CLASS_ID);

namespace {
// Events and commands of the campaign type.
constexpr int CAMPAIGN_EVENT_33 = 33;
constexpr int CAMPAIGN_EVENT_SAVE_NAME = 34;
// Preferred over event 34: CallEvent34 raises this one when the script has an entry for it and
// falls back to 34 otherwise.
constexpr int CAMPAIGN_EVENT_SAVE_NAME_FLAGGED = 35;
constexpr int CAMPAIGN_COMMAND_TOWNS = 23;
// Commands 26 and 27 are sent both to the campaign's own script, by the class methods, and to the
// towns script, by the free loading functions; command 23 goes to the towns script only.
constexpr int CAMPAIGN_COMMAND_NETWORK_SETUP = 26;
constexpr int CAMPAIGN_COMMAND_NETWORK_LIST = 27;
constexpr int CAMPAIGN_COMMAND_CONSOLE = 28;
const char* const TOWNS_SCRIPT = "Scripts\\Network\\Towns.zco";

// Set while the towns script runs: the network-setting natives answer only then.
bool s_bTownsQuery = false;

// Asks the session each time instead of keeping a reference, so the setters write to the
// environment the session has at that moment.
SSessionEnvironment& Env()
{
    return GetScriptSession().GetEnvironment();
}

// Clamps instead of rejecting: 130 becomes 100 and -5 becomes 0.
int32_t Percent(int32_t nValue)
{
    return std::clamp(nValue, 0, 100);
}

// ---- weather: rain and snow exclude each other ----

void SetSnow(uint32_t, int32_t nStrength)
{
    // Snow gets only a target, while rain loses both its target and its current value and so stops
    // at once. A strength of 0 still clears the rain.
    Env().m_nSnowTarget = Percent(nStrength);
    Env().m_nRainTarget = Env().m_nRain = 0;
}

void SetRain(uint32_t, int32_t nStrength)
{
    // Mirror image of SetSnow: the snow is zeroed immediately, and the current rain value is left
    // for other code to bring to the target.
    Env().m_nRainTarget = Percent(nStrength);
    Env().m_nSnowTarget = Env().m_nSnow = 0;
}

void SetRainSoundVolume(uint32_t, int32_t nVolume)
{
    Env().m_nRainSoundVolume = nVolume;
}

void SetRainSound(uint32_t, const char* szSound, int32_t nVolume)
{
    // A null sound becomes the empty string and so replaces the sound that was set.
    // CampaignSetWeatherA tests for null before calling, because there a null has to keep the
    // sound. The volume is stored as given, without the percent clamp.
    Env().m_strRainSound = szSound ? szSound : "";
    Env().m_nRainSoundVolume = nVolume;
}

void SetRainWithSound(uint32_t nObject, int32_t nStrength, const char* szSound, int32_t nVolume)
{
    SetRain(nObject, nStrength);
    SetRainSound(nObject, szSound, nVolume);
}

// ---- the network towns query ----

int32_t GetLocalNetworkEntryValue(uint32_t)
{
    // Outside a towns script run the answer is 0, whatever the session holds.
    return s_bTownsQuery ? GetScriptSession().GetLocalNetworkEntryValue() : 0;
}

int32_t GetNetworkSetting(uint32_t, const char* szKey, CSStringA* pOut)
{
    // The checks run left to right, so the session is asked only during a towns query and only
    // with both a key and an output. The result says whether the setting was found; the text
    // itself comes back through pOut.
    return s_bTownsQuery && szKey && pOut && GetScriptSession().GetNetworkGameSetting(szKey, *pOut) ? 1 : 0;
}

int32_t GetNumberedNetworkSetting(uint32_t nObject, int32_t nKey, CSStringA* pOut)
{
    // Turns the number into its text form and uses that as the key, so numbered and named settings
    // go through the same lookup and the same checks.
    return GetNetworkSetting(nObject, FormatScriptNumber(nKey), pOut);
}

int32_t GetNetworkSettingInt(uint32_t, const char* szKey, int32_t* pOut)
{
    CSStringA strValue;
    // Returns 1 only when the setting exists and its text also parses as a number. The script must
    // test this result, since a stored value of 0 arrives through pOut and not as the return
    // value.
    return s_bTownsQuery && szKey && pOut && GetScriptSession().GetNetworkGameSetting(szKey, strValue) &&
                   ParseScriptNumber(strValue, *pOut)
               ? 1
               : 0;
}

int32_t GetNumberedNetworkSettingInt(uint32_t nObject, int32_t nKey, int32_t* pOut)
{
    return GetNetworkSettingInt(nObject, FormatScriptNumber(nKey), pOut);
}

void SetWind(uint32_t, int32_t nStrength, int32_t nDirection)
{
    // A negative direction keeps the present target. Other values are cut to eight bits, so 256
    // wraps to 0 and 300 to 44.
    if (nDirection >= 0)
        Env().m_nWindDirectionTarget = static_cast<uint8_t>(nDirection);
    // The direction takes effect at once, even when a negative argument kept the old target,
    // whereas the strength below is only set as a target.
    Env().m_nWindDirection = Env().m_nWindDirectionTarget;
    Env().m_nWindTarget = Percent(nStrength);
}

void SetWindSoundVolume(uint32_t, int32_t nVolume)
{
    Env().m_nWindSoundVolume = nVolume;
}

void SetWindSound(uint32_t, const char* szSound, int32_t nVolume)
{
    Env().m_strWindSound = szSound ? szSound : "";
    Env().m_nWindSoundVolume = nVolume;
}

void SetWindWithSound(uint32_t nObject, int32_t nStrength, int32_t nDirection, const char* szSound, int32_t nVolume)
{
    SetWind(nObject, nStrength, nDirection);
    SetWindSound(nObject, szSound, nVolume);
}

// ---- the day cycle: the world clock's, days in minutes and times of day in 256ths ----

void SetDayCycle(uint32_t, int32_t nMinutes, int32_t nDawn, int32_t nDusk)
{
    GetScriptSession().SetDayCycle(nMinutes, nDawn, nDusk);
}

int32_t GetTimeOfDay(uint32_t)
{
    return GetScriptSession().GetTimeOfDay();
}

void SetTimeOfDay(uint32_t, int32_t nTime)
{
    GetScriptSession().SetTimeOfDay(nTime);
}

int32_t IsDayChangeNear(uint32_t, int32_t nTicks)
{
    return GetScriptSession().IsDayChangeNear(nTicks) ? 1 : 0;
}

// ---- the horizon, the view distance and the world configuration ----

void SetHorizonFile(uint32_t, const char* szFile)
{
    GetScriptSession().SetHorizonFile(szFile);
}

void SetHorizonPentagram(uint32_t, const char* szText)
{
    GetScriptSession().SetHorizonPentagram(szText);
}

void SetHorizonPentagramStrength(uint32_t, int32_t nPercent)
{
    GetScriptSession().SetHorizonPentagramStrength(nPercent);
}

void SetViewDistanceOverride(uint32_t, int32_t nPercent)
{
    GetScriptSession().SetViewDistanceOverride(nPercent);
}

void LoadWorldConfig(uint32_t, const char* szFile, int32_t bKeys, int32_t bNames, int32_t nTicks)
{
    // A null file name makes the call do nothing; the two script integers become flags, with any
    // non-zero value counting as true.
    if (szFile)
        GetScriptSession().LoadWorldConfig(szFile, bKeys != 0, bNames != 0, nTicks);
}

// ---- the cached level headers that levels open from ----

void ClearHeaderCache(uint32_t)
{
    ClearLevelHeaderCache();
}

void LoadHeaderCache(uint32_t, const char* szFile)
{
    // Here a null name is a request of its own: it empties the cache, as ClearHeaderCache does,
    // instead of being ignored.
    if (szFile)
        LoadLevelHeaderCache(szFile);
    else
        ClearLevelHeaderCache();
}

int32_t GetPlaySeconds(uint32_t)
{
    return GetScriptSession().GetPlaySeconds();
}

int32_t GetGameTick(uint32_t)
{
    return GetScriptSession().GetGameTick();
}

void SetScreenEffect(uint32_t, int32_t bOn)
{
    Env().m_bScreenEffect = bOn;
}

// ---- the world's edges ----

void SetBorderSide(int nSide, int32_t nZone, int32_t nNotice)
{
    // A negative zone or notice selects the default, each independently: zone -1 with notice 5
    // stores the default zone and notice 5. nSide indexes the arrays directly and must be 0 to 3.
    Env().m_anBorderZones[nSide] = nZone < 0 ? BORDER_ZONE_DEFAULT : nZone;
    Env().m_anBorderNotices[nSide] = nNotice < 0 ? BORDER_NOTICE_DEFAULT : nNotice;
}

void SetLevelBorderZones(uint32_t, int32_t nZone, int32_t nNotice)
{
    for (int nSide = 0; nSide < 4; ++nSide)
        SetBorderSide(nSide, nZone, nNotice);
}

// The side is a template argument because the native's signature has no room for it. The routine
// table binds 0 to low X, 1 to low Y, 2 to high X and 3 to high Y, and must keep to that order.
template <int SIDE> void SetLevelBorderZoneSide(uint32_t, int32_t nZone, int32_t nNotice)
{
    SetBorderSide(SIDE, nZone, nNotice);
}

void SetVisibilityMode(uint32_t, int32_t nMode)
{
    Env().m_nVisibilityMode = nMode;
}

// ---- script host objects and levels ----

uint32_t FindWorldScriptObject(uint32_t, int32_t nNumber)
{
    const IScriptSession& session = GetScriptSession();
    for (int nSlot = 0; nSlot < session.GetLevelCount(); ++nSlot) {
        // The list of a level ends at the first null, so the inner loop needs no count. Levels are
        // searched in slot order and the first object with the number wins.
        for (int i = 0; CWorldScriptObject* pObject = session.GetWorldScriptObject(nSlot, i); ++i) {
            if (pObject->GetObjectNumber() == nNumber)
                return pObject->ToWord();
        }
    }
    return 0;
}

uint32_t FindGlobalScriptObject(uint32_t, int32_t nNumber)
{
    const IScriptSession& session = GetScriptSession();
    for (int i = 0; i < session.GetGlobalScriptObjectCount(); ++i) {
        CGlobalScriptObject* pObject = session.GetGlobalScriptObject(i);
        // The count bounds this loop, so a null entry is skipped and the search goes on, unlike
        // the per-level lists, where null marks the end.
        if (pObject && pObject->GetObjectNumber() == nNumber)
            return pObject->ToWord();
    }
    return 0;
}

// Searches the campaign object first, then the levels' objects, then the global ones. When a
// number is used in more than one group, the earlier group hides the later; 0 means that none has
// it.
uint32_t FindScriptObject(uint32_t nObject, int32_t nNumber)
{
    CCampaignScriptObject* pCampaign = GetScriptSession().GetCampaignScriptObject();
    if (pCampaign && pCampaign->GetObjectNumber() == nNumber)
        return pCampaign->ToWord();
    if (const uint32_t nWorld = FindWorldScriptObject(nObject, nNumber))
        return nWorld;
    return FindGlobalScriptObject(nObject, nNumber);
}

uint32_t CreateGlobalScriptObject(uint32_t, const char* szPath)
{
    CGlobalScriptObject* pObject = GetScriptSession().CreateGlobalScriptObject(szPath);
    return pObject ? pObject->ToWord() : 0;
}

uint32_t CreateGlobalScriptObjectAndRun(uint32_t nObject, const char* szPath, int32_t bRun)
{
    const uint32_t nCreated = CreateGlobalScriptObject(nObject, szPath);
    // A failed creation gives word 0 and no tick. With bRun set, the new object is ticked before
    // its word is returned, so the calling script continues only after that tick.
    if (CScriptObject* pCreated = CScriptObject::FromWord(nCreated); pCreated && bRun)
        pCreated->TickNow();
    return nCreated;
}

uint32_t GetGlobalScriptObject(uint32_t, int32_t nIndex)
{
    CGlobalScriptObject* pObject = GetScriptSession().GetGlobalScriptObject(nIndex);
    return pObject ? pObject->ToWord() : 0;
}

int32_t GetGlobalScriptObjectCount(uint32_t)
{
    return GetScriptSession().GetGlobalScriptObjectCount();
}

uint32_t GetLevelScriptObject(uint32_t, int32_t nSlot)
{
    CWorldScriptObject* pObject = GetScriptSession().GetLevelScriptObject(nSlot);
    return pObject ? pObject->ToWord() : 0;
}

int32_t GetLevelCount(uint32_t)
{
    return GetScriptSession().GetLevelCount();
}

void LoadLevel(uint32_t, const char* szLevel, const char* szScript, int32_t nSlot)
{
    // Only the level name is required; a null script name is handed on to the session as it is.
    if (szLevel)
        GetScriptSession().LoadLevel(szLevel, szScript, nSlot);
}

// ---- parties ----

uint32_t GetPartyRelationsNative(uint32_t, int32_t nParty)
{
    // The script gets the word of a copy filed under the party number, not the relation list
    // itself, so changes have to go through AddPartyRelation and RemovePartyRelation.
    return ScriptIntArrayCopy(COPIES_PARTY_RELATIONS, nParty, GetPartyRelations(nParty));
}

// The union of the relations of the listed parties; a copy kept per list of parties.
uint32_t GetCombinedPartyRelationsNative(uint32_t, CScriptIntArray* pParties)
{
    CPartyNumsArray arrParties;
    // A null array is treated like an empty list.
    if (pParties)
        for (const int32_t nParty : *pParties)
            arrParties.Add(nParty);
    // Folds the party numbers into one key, xor then multiply for each, in unsigned arithmetic
    // where overflow simply wraps. The order of the numbers in arrParties affects the result.
    uint32_t nKey = 2166136261u;
    for (const int32_t nParty : arrParties)
        nKey = (nKey ^ static_cast<uint32_t>(nParty)) * 16777619u;
    // No parties means no relations: an empty array filed under key 0, without using the computed
    // key.
    if (arrParties.IsEmpty())
        return ScriptIntArrayCopy(COPIES_COMBINED_RELATIONS, 0, CSArray<int32_t>());
    // A single party uses the same copy group and key as GetPartyRelationsNative, so both natives
    // share one copy for it.
    if (arrParties.GetSize() == 1)
        return ScriptIntArrayCopy(COPIES_PARTY_RELATIONS, arrParties[0], GetPartyRelations(arrParties[0]));
    return ScriptIntArrayCopy(COPIES_COMBINED_RELATIONS, static_cast<int32_t>(nKey), GetCombinedPartyRelations(arrParties));
}

int32_t IsPartyRelated(uint32_t, int32_t nParty, int32_t nOther)
{
    if (nParty < 0 || nOther < 0)
        return 0;
    // The test goes one way: for parties 2 and 5 it looks for 5 in the relations of 2, not for 2
    // in those of 5. ANY_PARTY answers 1 without a look at the list, but only after both numbers
    // have passed the negative check above.
    return nOther == CPartyNumsArray::ANY_PARTY || GetPartyRelations(nParty).IndexOf(nOther) >= 0 ? 1 : 0;
}

// Guards both relation changes. nParty must lie in 0..PARTY_MAX, while nOther is tested only
// against the upper limit, so a negative nOther is passed on. A change that fails the test is
// dropped without telling the script.
bool IsPartyChange(int32_t nParty, int32_t nOther)
{
    return nParty >= 0 && nParty <= PARTY_MAX && nOther <= PARTY_MAX;
}

void AddPartyRelationNative(uint32_t, int32_t nParty, int32_t nOther)
{
    if (IsPartyChange(nParty, nOther))
        AddPartyRelation(nParty, nOther);
}

void RemovePartyRelationNative(uint32_t, int32_t nParty, int32_t nOther)
{
    if (IsPartyChange(nParty, nOther))
        RemovePartyRelation(nParty, nOther);
}

// ---- players, flags and the game ----

uint32_t GetPlayerHero(uint32_t, int32_t nSlot)
{
    return GetScriptSession().GetPlayerHero(nSlot);
}

int32_t IsNetworkClient(uint32_t)
{
    return GetScriptSession().IsNetworkClient() ? 1 : 0;
}

int32_t IsNetworkHost(uint32_t)
{
    return GetScriptSession().IsNetworkHost() ? 1 : 0;
}

int32_t IsMainMenuScene(uint32_t)
{
    return GetScriptSession().IsMainMenuScene() ? 1 : 0;
}

int32_t IsSinglePlayerGame(uint32_t)
{
    const IScriptSession& session = GetScriptSession();
    // Needs a running game in which this machine is neither host nor client; with no game running
    // the answer is 0 too.
    return session.IsGameRunning() && !session.IsNetworkHost() && !session.IsNetworkClient() ? 1 : 0;
}

int32_t RaiseEvent33(uint32_t nObject)
{
    // One of the few natives that use the caller's word: the event is raised on the calling object
    // itself, and its result goes back to the script. A word that gives no object yields 0.
    CScriptObject* pObject = CScriptObject::FromWord(nObject);
    return pObject ? pObject->RaiseEvent(CAMPAIGN_EVENT_33) : 0;
}

void EndGame(uint32_t)
{
    GetScriptSession().RequestEndGame();
}

void SetNetworkGameTexts(uint32_t, const char* szCampaignFile, const char* szStartText, const char* szThird)
{
    GetScriptSession().RequestNextGame(szCampaignFile, szStartText, szThird);
}

// Empties an array before the script sees it, so that results of an earlier call cannot mix with
// new ones. A null array skips the emptying and is converted like any other pointer. Use
// ScriptArrayToWord directly for arrays whose contents the script should receive.
template <class TArray> uint32_t EmptiedWord(TArray* pArray)
{
    if (pArray)
        pArray->RemoveAll();
    return ScriptArrayToWord(pArray);
}

// Pairs each native's script name with its callback. The names are plain strings and need not
// match the C++ functions: "ClearLevelHeaderCache" runs ClearHeaderCache, and the party natives
// carry a Native suffix that the script never sees.
const SScriptRoutine CAMPAIGN_ROUTINES[] = {
    {"GetLocalNetworkEntryValue", NativeCallback<&GetLocalNetworkEntryValue>()},
    {"GetNetworkSetting", NativeCallback<&GetNetworkSetting>()},
    {"GetNumberedNetworkSetting", NativeCallback<&GetNumberedNetworkSetting>()},
    {"GetNetworkSettingInt", NativeCallback<&GetNetworkSettingInt>()},
    {"GetNumberedNetworkSettingInt", NativeCallback<&GetNumberedNetworkSettingInt>()},
    {"SetSnow", NativeCallback<&SetSnow>()},
    {"SetRain", NativeCallback<&SetRain>()},
    {"SetRainSoundVolume", NativeCallback<&SetRainSoundVolume>()},
    {"SetRainSound", NativeCallback<&SetRainSound>()},
    {"SetRainWithSound", NativeCallback<&SetRainWithSound>()},
    {"SetWind", NativeCallback<&SetWind>()},
    {"SetWindSoundVolume", NativeCallback<&SetWindSoundVolume>()},
    {"SetWindSound", NativeCallback<&SetWindSound>()},
    {"SetWindWithSound", NativeCallback<&SetWindWithSound>()},
    {"SetDayCycle", NativeCallback<&SetDayCycle>()},
    {"SetTimeOfDay", NativeCallback<&SetTimeOfDay>()},
    {"GetTimeOfDay", NativeCallback<&GetTimeOfDay>()},
    {"IsDayChangeNear", NativeCallback<&IsDayChangeNear>()},
    {"SetHorizonFile", NativeCallback<&SetHorizonFile>()},
    {"SetHorizonPentagram", NativeCallback<&SetHorizonPentagram>()},
    {"SetHorizonPentagramStrength", NativeCallback<&SetHorizonPentagramStrength>()},
    {"SetViewDistanceOverride", NativeCallback<&SetViewDistanceOverride>()},
    {"LoadWorldConfig", NativeCallback<&LoadWorldConfig>()},
    {"ClearLevelHeaderCache", NativeCallback<&ClearHeaderCache>()},
    {"LoadLevelHeaderCache", NativeCallback<&LoadHeaderCache>()},
    {"GetPlaySeconds", NativeCallback<&GetPlaySeconds>()},
    {"GetGameTick", NativeCallback<&GetGameTick>()},
    {"SetScreenEffect", NativeCallback<&SetScreenEffect>()},
    {"SetLevelBorderZones", NativeCallback<&SetLevelBorderZones>()},
    {"SetLevelBorderZoneLowX", NativeCallback<&SetLevelBorderZoneSide<0>>()},
    {"SetLevelBorderZoneLowY", NativeCallback<&SetLevelBorderZoneSide<1>>()},
    {"SetLevelBorderZoneHighX", NativeCallback<&SetLevelBorderZoneSide<2>>()},
    {"SetLevelBorderZoneHighY", NativeCallback<&SetLevelBorderZoneSide<3>>()},
    {"SetVisibilityMode", NativeCallback<&SetVisibilityMode>()},
    {"FindScriptObject", NativeCallback<&FindScriptObject>()},
    {"FindGlobalScriptObject", NativeCallback<&FindGlobalScriptObject>()},
    {"FindWorldScriptObject", NativeCallback<&FindWorldScriptObject>()},
    {"CreateGlobalScriptObjectAndRun", NativeCallback<&CreateGlobalScriptObjectAndRun>()},
    {"CreateGlobalScriptObject", NativeCallback<&CreateGlobalScriptObject>()},
    {"GetGlobalScriptObject", NativeCallback<&GetGlobalScriptObject>()},
    {"GetGlobalScriptObjectCount", NativeCallback<&GetGlobalScriptObjectCount>()},
    {"GetLevelScriptObject", NativeCallback<&GetLevelScriptObject>()},
    {"GetLevelCount", NativeCallback<&GetLevelCount>()},
    {"LoadLevel", NativeCallback<&LoadLevel>()},
    {"GetPartyRelations", NativeCallback<&GetPartyRelationsNative>()},
    {"GetCombinedPartyRelations", NativeCallback<&GetCombinedPartyRelationsNative>()},
    {"IsPartyRelated", NativeCallback<&IsPartyRelated>()},
    {"AddPartyRelation", NativeCallback<&AddPartyRelationNative>()},
    {"RemovePartyRelation", NativeCallback<&RemovePartyRelationNative>()},
    {"GetPlayerHero", NativeCallback<&GetPlayerHero>()},
    {"IsNetworkClient", NativeCallback<&IsNetworkClient>()},
    {"IsNetworkHost", NativeCallback<&IsNetworkHost>()},
    {"IsMainMenuScene", NativeCallback<&IsMainMenuScene>()},
    {"IsSinglePlayerGame", NativeCallback<&IsSinglePlayerGame>()},
    {"RaiseEvent33", NativeCallback<&RaiseEvent33>()},
    {"EndGame", NativeCallback<&EndGame>()},
    {"SetNetworkGameTexts", NativeCallback<&SetNetworkGameTexts>()},
};
}  // namespace

int CCampaignScriptObject::CallCommand22(const char* szName, int32_t nValue)
{
    // The script reads the name, so it must lie in the arena: callers pass literals too.
    const CSStringA strName(szName ? szName : "");
    // The value goes first and the name second, the reverse of this method's parameters. strName
    // has to live until the call returns, since the script receives only the address of its text.
    return CallCommand(CZarnoCVM::DIFFICULTY_COMMAND, {static_cast<uint32_t>(nValue), GuestWord(strName.GetText())});
}

int CCampaignScriptObject::CallCommand26(CScriptStringArray* apStrings[3], CScriptIntArray* apInts[5])
{
    // Int arrays 1 to 3 keep their contents, so the script receives what the caller put there.
    // LoadNetworkMissionsScript sends the same command but empties all eight arrays.
    return CallCommand(CAMPAIGN_COMMAND_NETWORK_SETUP,
                       {EmptiedWord(apStrings[0]), EmptiedWord(apStrings[1]), EmptiedWord(apStrings[2]),
                        EmptiedWord(apInts[0]), ScriptArrayToWord(apInts[1]), ScriptArrayToWord(apInts[2]),
                        ScriptArrayToWord(apInts[3]), EmptiedWord(apInts[4])});
}

int CCampaignScriptObject::CallCommand27(const char* szName, CScriptStringArray* pFirst, CScriptStringArray* pSecond)
{
    // Unlike CallCommand22, this makes no copy of the name, so the caller must pass text that
    // already lies in the arena.
    return CallCommand(CAMPAIGN_COMMAND_NETWORK_LIST, {GuestWord(szName), EmptiedWord(pFirst), EmptiedWord(pSecond)});
}

int CCampaignScriptObject::CallCommand28(const char* szText)
{
    // The text is passed by address without a copy, so it too must come from the arena.
    return CallCommand(CAMPAIGN_COMMAND_CONSOLE, {GuestWord(szText)});
}

int CCampaignScriptObject::CallEvent34(uint32_t nLevelScript, int32_t bSaving, CSStringW& strOut)
{
    // Without an instance or a level script no event is raised and strOut keeps its text.
    if (!GetInstance() || !nLevelScript)
        return 0;
    // The script writes a string variable: it must lie in the arena.
    auto* pOut = new CSStringW(strOut);
    // Looks in the script's unit for an entry for event 35 and raises just one of the two events.
    // The flagged form passes bSaving between the level script and the output; event 34 has no
    // place for it.
    const int nResult = GetScriptEventEntry(CAMPAIGN_EVENT_SAVE_NAME_FLAGGED, GetInstance()->m_pUnit)
                            ? RaiseEvent(CAMPAIGN_EVENT_SAVE_NAME_FLAGGED, {nLevelScript, static_cast<uint32_t>(bSaving), GuestWord(pOut)})
                            : RaiseEvent(CAMPAIGN_EVENT_SAVE_NAME, {nLevelScript, GuestWord(pOut)});
    // The result must be copied back before the arena string is deleted.
    strOut = *pOut;
    delete pOut;
    return nResult;
}

namespace {

// Runs one command of the network towns script ("Scripts\Network\Towns.zco", campaign kind) on an
// instance of its own, between its start and stop; nothing when the script is missing, of another
// kind or cannot be created.
void RunTownsScriptCommand(int nCommand, std::initializer_list<uint32_t> values)
{
    CFileManager::CWDEntry entry;
    // The file's existence and its kind are checked before an instance is created, so a file of
    // another script kind is never started.
    if (CFileManager::GetFileTime(TOWNS_SCRIPT) == 0 || !CFileManager::GetEntry(TOWNS_SCRIPT, entry) ||
        entry.m_nId != SCRIPT_KIND_CAMPAIGN)
        return;
    SScriptInstance* pInstance = CreateScriptInstanceByName(TOWNS_SCRIPT, nullptr);
    if (!pInstance)
        return;
    // Set before the start command and cleared after the stop command, so the network-setting
    // natives answer in all three calls. Moving either assignment inward would make them return 0
    // during start or stop.
    s_bTownsQuery = true;
    CallScriptCommand(SCRIPT_COMMAND_START, pInstance);
    // The values are words for objects owned by the caller, which must keep them alive until this
    // function returns.
    CallScriptCommand(nCommand, pInstance, values);
    CallScriptCommand(SCRIPT_COMMAND_STOP, pInstance);
    s_bTownsQuery = false;
    // The instance belongs to this run alone: it is destroyed first and its memory released after
    // that, so nothing carries over to the next command.
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);
}

} // namespace

void LoadNetworkTownsScript(CSStringA& strOut, CScriptStringArray* apStrings[3], CScriptStringWArray* pWide,
                            CScriptIntArray* apInts[3])
{
    strOut = CSStringA();
    // The arrays are emptied here, before it is known whether the script can run, so a missing
    // script leaves empty outputs and not old ones. Int array 1 is the exception and goes in with
    // its contents.
    uint32_t anArrays[7] = {EmptiedWord(apStrings[0]), EmptiedWord(apStrings[1]), EmptiedWord(apStrings[2]),
                            EmptiedWord(pWide), EmptiedWord(apInts[0]), ScriptArrayToWord(apInts[1]),
                            EmptiedWord(apInts[2])};
    // The script writes its text answer into this string, which is allocated so that it lies in
    // the arena; strOut may be anywhere. If the script does not run, it stays empty and so does
    // strOut.
    auto* pOut = new CSStringA();
    // The output string comes first, followed by the seven arrays in the order in which anArrays
    // lists them.
    RunTownsScriptCommand(CAMPAIGN_COMMAND_TOWNS,
                          {GuestWord(pOut), anArrays[0], anArrays[1], anArrays[2], anArrays[3], anArrays[4], anArrays[5], anArrays[6]});
    strOut = *pOut;
    delete pOut;
}

void LoadNetworkMissionsScript(CScriptStringArray* apStrings[3], CScriptIntArray* apInts[5])
{
    // The argument list is built before the call, so all eight arrays are emptied even when the
    // script turns out to be missing.
    RunTownsScriptCommand(CAMPAIGN_COMMAND_NETWORK_SETUP,
                          {EmptiedWord(apStrings[0]), EmptiedWord(apStrings[1]), EmptiedWord(apStrings[2]),
                           EmptiedWord(apInts[0]), EmptiedWord(apInts[1]), EmptiedWord(apInts[2]),
                           EmptiedWord(apInts[3]), EmptiedWord(apInts[4])});
}

void LoadMissionTownsScript(const char* szMission, CScriptStringArray* pIds, CScriptStringArray* pNames)
{
    // An arena copy lets callers pass a literal, and a null mission becomes the empty string. It
    // is deleted only after the command has run, because the script reads the text by address.
    auto* pMission = new CSStringA(szMission ? szMission : "");
    RunTownsScriptCommand(CAMPAIGN_COMMAND_NETWORK_LIST, {GuestWord(pMission->GetText()), EmptiedWord(pIds), EmptiedWord(pNames)});
    delete pMission;
}

const SScriptRoutine* GetCampaignScriptRoutines(int& nCount)
{
    // The count is taken from the table itself, so a new entry needs no second edit here. The
    // returned pointer refers to static data and must not be freed.
    nCount = static_cast<int>(std::size(CAMPAIGN_ROUTINES));
    return CAMPAIGN_ROUTINES;
}

void CampaignSetWeatherA(int32_t nStrength, const char* szSound, int32_t nVolume)
{
    // The object argument is 0 because the weather setters ignore it.
    SetRain(0, nStrength);
    // With a null sound the volume is ignored as well, so a call can change the strength alone.
    if (szSound)
        SetRainSound(0, szSound, nVolume);
}

void CampaignSetWeatherB(int32_t nStrength)
{
    SetSnow(0, nStrength);
}

void CampaignSetWind(int32_t nStrength, int32_t nDirection, const char* szSound, int32_t nVolume)
{
    SetWind(0, nStrength, nDirection);
    // As with rain, a null sound leaves both the wind's sound and its volume unchanged.
    if (szSound)
        SetWindSound(0, szSound, nVolume);
}
