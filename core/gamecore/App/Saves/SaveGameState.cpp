#include "gamecore/App/Saves/SaveGameState.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/App/Game/GameScriptSession.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Game/ObjectNumbers.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/App/Network/NetworkGameChanges.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/App/Saves/ScriptUnitRefresh.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Units/CommandInfo.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Interface/Game/GameInterfaceState.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Sound/MusicTrack.h"
#include "gamecore/Sound/SoundInstance.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/Session/PartyRelations.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ZarnoC/GlobalScriptNatives.h"

#include <algorithm>

namespace {

// The names of a world configuration's sky box.
constexpr int SKY_NAME_COUNT_OLD = 9;
constexpr const char* MARKER_REPAIR_LEVEL = "Levels\\Map_B09.lnd";
// More command-bar entries than a save may hold: a hero offers a few dozen.
constexpr int32_t MAX_SAVED_COMMAND_BAR = 4096;

// One pass over the fields that writes them or reads them back, so that the writer and the reader
// cannot disagree on order or width. Reads stop doing anything once the archive failed.
class CStateTransfer {
public:
    CStateTransfer(CSArchive& archive, bool bWriting) : m_archive(archive), m_bWriting(bWriting) {}

    bool IsWriting() const { return m_bWriting; }
    CSArchive& Archive() { return m_archive; }
    bool IsOk() const { return m_archive.IsOk(); }

    void Word(int32_t& nValue) { m_bWriting ? m_archive.WriteI32(nValue) : m_archive.ReadI32(nValue); }
    void Byte(uint8_t& nValue) { m_bWriting ? m_archive.WriteU8(nValue) : m_archive.ReadU8(nValue); }
    void Float(float& fValue) { m_bWriting ? m_archive.WriteF32(fValue) : m_archive.ReadF32(fValue); }
    void Text(CSStringA& strText)
    {
        if (m_bWriting)
            strText.Write(m_archive);
        else if (!strText.Read(m_archive))
            m_archive.MarkFailed();
    }
    template <class... T> void Words(T&... values) { (Word(values), ...); }
    // A session array in the stored array form (count, growth step, elements).
    template <class T> void Array(CSArray<T>& arrValues)
    {
        CArray<T> stored;
        if (m_bWriting) {
            stored.Copy(arrValues);
            stored.Store(m_archive);
        } else {
            stored.Load(m_archive);
            arrValues.Copy(stored);
        }
    }
    template <class T> void Object(T& object) { m_bWriting ? object.Store(m_archive) : object.Load(m_archive); }
    // A block of a part of the game this program does not keep yet: stored as an empty block (a size of
    // 0); reading one that is not empty is refused.
    void EmptyBlock(const char* szWhat)
    {
        int32_t nSize = 0;
        Word(nSize);
        if (nSize != 0) {
            REPORT_ERROR("Save holds a %s block, which this program does not read", szWhat);
            m_archive.MarkFailed();
        }
    }

private:
    CSArchive& m_archive;
    bool m_bWriting;
};

// A script instance in its stored form (null for none); false (archive failed) when it cannot be read.
bool TransferInstance(CStateTransfer& t, SScriptInstance*& pInstance)
{
    if (t.IsWriting()) {
        ScriptInstance::Store(pInstance, t.Archive());
        return true;
    }
    pInstance = nullptr;
    if (ScriptInstance::Restore(t.Archive(), pInstance, nullptr) && t.IsOk())
        return true;
    if (pInstance)
        ScriptInstance::Free(pInstance);
    pInstance = nullptr;
    t.Archive().MarkFailed();
    return false;
}

void TransferScriptState(CStateTransfer& t)
{
    // The main script instance of a game is its campaign script object's (stored with the object), so
    // this slot stays empty.
    SScriptInstance* pMain = nullptr;
    if (!TransferInstance(t, pMain))
        return;
    if (pMain) {
        ScriptInstance::Free(pMain);
        REPORT_ERROR("Save holds a main script instance, which this program does not keep");
        t.Archive().MarkFailed();
        return;
    }
    if (t.IsWriting())
        StoreGlobalScriptArrays(t.Archive());
    else if (!RestoreGlobalScriptArrays(t.Archive()))
        t.Archive().MarkFailed();
}

// The hero block: the game's rules script instance, then the new-character state.
void TransferHeroBlock(CStateTransfer& t)
{
    SScriptInstance* pRules = GetRulesInstance();
    if (TransferInstance(t, pRules) && !t.IsWriting())
        SetRulesInstance(pRules);
    if (t.IsWriting())
        StoreNewCharacterState(t.Archive());
    else if (!RestoreNewCharacterState(t.Archive()))
        t.Archive().MarkFailed();
}

void TransferSessionFlags(CStateTransfer& t)
{
    SSession& session = GetSession();
    t.Words(session.m_bGameRunning, session.m_bNetworkGame, session.m_bNetworkGame2, session.m_bChannelGame,
            session.m_bMenuScene);
    if (t.IsWriting()) {
        GetSessionNetworkConfig().Store(t.Archive());
    } else if (!GetSessionNetworkConfig().Load(t.Archive())) {
        t.Archive().MarkFailed();
    }
    t.Array(GetSessionGuilds());
    TransferHeroBlock(t);
    if (t.IsWriting())
        WriteSessionWords(t.Archive());
    else if (!ReadSessionWords(t.Archive()))
        t.Archive().MarkFailed();
    int32_t nNextScriptObject = CScriptObject::GetNextObjectNumber();
    t.Word(nNextScriptObject);
    CScriptObject::SetNextObjectNumber(nNextScriptObject);
    // The levels option: kept by saves of this version and later (0 in older ones).
    int32_t nLevelsOption = GetLevelsOption();
    if (t.IsWriting() || IsArchiveVersionAtLeast(t.Archive(), SAVE_VERSION_LEVELS_OPTION))
        t.Word(nLevelsOption);
    else
        nLevelsOption = 0;
    SetLevelsOption(nLevelsOption);
}

// Levels are known by their slot number and by their file everywhere (terrain slots, distant land, map
// data, script lookups), and the levels array owns its levels: a state that lists one level twice (its
// slot number then disagrees with one of its places), gives two levels one file, or links levels the
// array does not hold would have two owners free or rebuild one level's parts. False (reported) for
// such a state.
bool AreLoadedLevelsDistinct(const CArray<CWorld*>& arrLevels, const CWorld* pCurrent)
{
    const auto isListed = [&arrLevels](const CWorld* pLevel) {
        return !pLevel || std::find(arrLevels.begin(), arrLevels.end(), pLevel) != arrLevels.end();
    };
    for (int i = 0; i < arrLevels.GetSize(); ++i) {
        const CWorld* pLevel = arrLevels[i];
        if (!pLevel)
            continue;
        const CSStringA& strFile = pLevel->GetFileName();
        if (pLevel->GetLevelNumber() != i) {
            REPORT_ERROR("Saved level %.200s in slot %d calls itself level %d", strFile.GetText(), i,
                         pLevel->GetLevelNumber());
            return false;
        }
        for (int j = 0; j < i; ++j) {
            if (arrLevels[j] && !strFile.IsEmpty() && CWorld::MatchesLevelName(strFile, *arrLevels[j])) {
                REPORT_ERROR("Saved levels in slots %d and %d are both of the file %.200s", j, i, strFile.GetText());
                return false;
            }
        }
        for (int nLink = 0; nLink < LEVEL_LINK_COUNT; ++nLink) {
            if (!isListed(pLevel->GetNeighbour(nLink))) {
                REPORT_ERROR("Saved level %.200s links a level that the game does not hold", strFile.GetText());
                return false;
            }
        }
    }
    if (!isListed(pCurrent)) {
        REPORT_ERROR("Saved current level is not one of the game's levels");
        return false;
    }
    return true;
}

// A refused state's levels still leave through the array when the game ends: a level that only a link
// or the current level reaches is added, so that every level read is freed.
void ListUnlistedLevels(CArray<CWorld*>& arrLevels, CWorld* pCurrent)
{
    const auto listOnce = [&arrLevels](CWorld* pLevel) {
        if (pLevel && std::find(arrLevels.begin(), arrLevels.end(), pLevel) == arrLevels.end())
            arrLevels.Add(pLevel);
    };
    listOnce(pCurrent);
    for (int i = 0; i < arrLevels.GetSize(); ++i) {
        for (int nLink = 0; arrLevels[i] && nLink < LEVEL_LINK_COUNT; ++nLink)
            listOnce(arrLevels[i]->GetNeighbour(nLink));
    }
}

// The levels by slot (null slots as null references), then the current level.
void TransferLevels(CStateTransfer& t)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    int32_t nCount = arrLevels.GetSize();
    t.Word(nCount);
    if (!t.IsWriting()) {
        if (!t.IsOk() || nCount < 0 || nCount > MAX_LEVEL_SLOTS || !CheckStoredCount(t.Archive(), nCount, 4, 4, "levels")) {
            t.Archive().MarkFailed();
            return;
        }
        arrLevels.SetSize(nCount);
    }
    for (int i = 0; i < nCount && t.IsOk(); ++i) {
        if (t.IsWriting()) {
            t.Archive().WriteObjectRef(arrLevels[i]);
            continue;
        }
        CSObject* pObject = nullptr;
        t.Archive().ReadObjectRef(pObject, CLASS_ID_WORLD);
        arrLevels[i] = dynamic_cast<CWorld*>(pObject);
    }
    if (t.IsWriting()) {
        t.Archive().WriteObjectRef(GetCurrentLevel());
    } else {
        CSObject* pObject = nullptr;
        t.Archive().ReadObjectRef(pObject, CLASS_ID_WORLD);
        CWorld* pCurrent = dynamic_cast<CWorld*>(pObject);
        if (!t.IsOk() || !AreLoadedLevelsDistinct(arrLevels, pCurrent)) {
            ListUnlistedLevels(arrLevels, pCurrent);
            t.Archive().MarkFailed();
            return;
        }
        SetCurrentLevel(pCurrent);
    }
}

// The two working lists of the world turn: emptied by every turn, so stored empty.
void TransferTurnWorkLists(CStateTransfer& t)
{
    for (int i = 0; i < 2; ++i) {
        int32_t nCount = 0;
        int32_t nGrowBy = 0;
        t.Words(nCount, nGrowBy);
        if (nCount != 0) {
            REPORT_ERROR("Save holds %d entries in a list the world turn empties", nCount);
            t.Archive().MarkFailed();
        }
    }
}

void TransferClock(CStateTransfer& t)
{
    SSession& session = GetSession();
    int32_t nWorldSteps = session.m_nWorldStepCounter;
    t.Word(session.m_nGameTurn);
    if (t.IsWriting() || IsArchiveVersionAtLeast(t.Archive(), SAVE_VERSION_WORLD_STEPS))
        t.Word(nWorldSteps);
    else
        nWorldSteps = session.m_nGameTurn;
    session.m_nWorldStepCounter = nWorldSteps;
    t.Words(session.m_nGameKind, session.m_nPauseMode, session.m_bStepTurn, session.m_nGameRate);

    SSessionEnvironment& env = GetWorldEnvironment();
    SWorldClock& clock = GetWorldClock();
    t.Words(env.m_nDayClock, env.m_nDayLength, env.m_nDayPoint1, env.m_nDayPoint2);
    t.Float(clock.m_fForcedTimeOfDay);
    t.Words(session.m_nGameSeconds, clock.m_nTickInSecond);
}

void TransferPlayers(CStateTransfer& t)
{
    CSArray<CPlayer*>& arrPlayers = GetSession().m_arrPlayers;
    int32_t nCount = arrPlayers.GetSize();
    t.Word(nCount);
    if (!t.IsWriting()) {
        if (!t.IsOk() || nCount < 0 || nCount > MAX_PLAYER_SLOTS) {
            REPORT_ERROR("Save holds %d player slots", nCount);
            t.Archive().MarkFailed();
            return;
        }
        arrPlayers.SetSize(nCount);
    }
    for (int i = 0; i < nCount && t.IsOk(); ++i) {
        if (t.IsWriting()) {
            t.Archive().WriteObjectRef(arrPlayers[i]);
            continue;
        }
        CSObject* pObject = nullptr;
        t.Archive().ReadObjectRef(pObject, CLASS_ID_PLAYER);
        arrPlayers[i] = dynamic_cast<CPlayer*>(pObject);
    }
    t.Object(GetPartyRelationTable());
    t.Object(GetPartyUnionCache());
    t.Word(GetSession().m_nLocalPlayer);
}

// Only this program wrote saves of the version before the day state's own order was kept.
bool HoldsDayStateKeysInIndexOrder(const CSArchive& archive)
{
    return IsArchiveVersionAtLeast(archive, SAVE_VERSION_FORMULA_IDS) &&
           !IsArchiveVersionAtLeast(archive, SAVE_VERSION_DAY_STATE_ORDER);
}

void TransferDayStateKeys(CStateTransfer& t, CSArray<CInterpDayState>& arrKeys)
{
    if (t.IsWriting()) {
        WriteDayStateKeys(t.Archive(), arrKeys);
    } else if (HoldsDayStateKeysInIndexOrder(t.Archive())) {
        t.Array(arrKeys);
    } else if (t.IsOk() && !ReadDayStateKeys(t.Archive(), arrKeys)) {
        REPORT_ERROR("Saved day-state keys are damaged");
        t.Archive().MarkFailed();
    }
}

void TransferWorldConfig(CStateTransfer& t, SWorldConfig& config)
{
    t.Array(config.m_arrSkyNames);
    TransferDayStateKeys(t, config.m_arrDayStateKeys);
    if (t.IsWriting() || config.m_arrSkyNames.GetSize() == SKY_NAME_COUNT)
        return;
    REPORT_ERROR("Bad WorldConfig file !");
    if (config.m_arrSkyNames.GetSize() == SKY_NAME_COUNT_OLD) {
        config.m_arrSkyNames.Add(CSStringA("<none>"));
        config.m_arrSkyNames.Add(CSStringA("<none>"));
    }
}

void TransferHorizon(CStateTransfer& t)
{
    SHorizonState& horizon = GetHorizonState();
    t.Text(GetSession().m_strCampaignFile);
    t.Text(horizon.m_strRequested);
    t.Text(horizon.m_strLoaded);
    t.Text(horizon.m_strPentagram);
    t.Word(horizon.m_nFadePercent);
    TransferWorldConfig(t, horizon.m_current);
    t.Words(horizon.m_current.m_anWords[0], horizon.m_current.m_anWords[1], horizon.m_current.m_anWords[2],
            horizon.m_bDayStateKeysValid, horizon.m_bSkyNamesValid);
    TransferWorldConfig(t, horizon.m_previous);
    t.Words(horizon.m_previous.m_anWords[0], horizon.m_previous.m_anWords[1], horizon.m_previous.m_anWords[2]);
    t.Words(horizon.m_nDayStateBlendRemaining, horizon.m_nDayStateBlendTotal, horizon.m_nSkyBlendRemaining,
            horizon.m_nSkyBlendTotal, GetWorldEnvironment().m_bScreenEffect);
}

void TransferWeather(CStateTransfer& t)
{
    SSessionEnvironment& env = GetWorldEnvironment();
    SWorldClock& clock = GetWorldClock();
    t.Words(env.m_nWind, env.m_nWindTarget);
    t.Byte(env.m_nWindDirection);
    t.Byte(env.m_nWindDirectionTarget);
    t.Words(clock.m_nGustX, clock.m_nGustY, clock.m_nGustCountdown, env.m_nRainTarget, env.m_nRain, env.m_nSnowTarget,
            env.m_nSnow);
    t.Text(env.m_strWindSound);
    t.Word(env.m_nWindSoundVolume);
    t.Text(env.m_strRainSound);
    t.Word(env.m_nRainSoundVolume);
}

void TransferCountersAndMargins(CStateTransfer& t)
{
    SSessionEnvironment& env = GetWorldEnvironment();
    int32_t nNextObjectNumber = GetNextObjectNumber();
    t.Words(nNextObjectNumber, GetSession().m_nChatCounter);
    SetNextObjectNumber(nNextObjectNumber);
    if (t.IsWriting() || IsArchiveVersionAtLeast(t.Archive(), SAVE_VERSION_EDGE_MARGINS)) {
        for (int32_t& nMargin : env.m_anBorderZones)
            t.Word(nMargin);
        for (int32_t& nMargin : env.m_anBorderNotices)
            t.Word(nMargin);
    } else {
        int32_t nZone = 0;
        int32_t nNotice = 0;
        t.Words(nZone, nNotice);
        for (int i = 0; i < 4; ++i) {
            env.m_anBorderZones[i] = nZone;
            env.m_anBorderNotices[i] = nNotice;
        }
    }
    t.Word(GetHorizonState().m_nViewDistancePercent);
    if (t.IsWriting() || IsArchiveVersionAtLeast(t.Archive(), SAVE_VERSION_FORMULA_IDS))
        t.Word(AlchemyFormulaIdCounter());
}

void TransferEndState(CStateTransfer& t)
{
    int32_t bEndRequested = IsEndGameRequested() ? 1 : 0;
    t.Word(bEndRequested);
    CSStringA astrSwitch[3];
    GetPendingNetworkSwitch(astrSwitch[0], astrSwitch[1], astrSwitch[2]);
    for (CSStringA& strText : astrSwitch)
        t.Text(strText);
    // Saves are made between turns, never while the players' commands execute.
    int32_t bCommandsExecuting = 0;
    t.Word(bCommandsExecuting);
    if (t.IsWriting() || IsArchiveVersionAtLeast(t.Archive(), SAVE_VERSION_DEBUG_USED))
        t.Word(GetSession().m_bDebugCommandsUsed);
    if (t.IsWriting() || !t.IsOk())
        return;
    if (bEndRequested)
        RequestEndGame();
    SetPendingNetworkSwitch(astrSwitch[0], astrSwitch[1], astrSwitch[2]);
}

static_assert(SAVE_VERSION_INTERFACE_STATE >> 24 == INTERFACE_VERSION_QUESTION_OBJECT >> 24,
              "the interface's later fields came with its first saved state");

// The interface's state, after a word that asks the reader for a fresh interface (the state a joining
// peer receives keeps the game, not the host's interface). Answers that word.
bool TransferInterfaceState(CStateTransfer& t, bool bJoining)
{
    int32_t bFresh = bJoining ? 1 : 0;
    t.Word(bFresh);
    IUserInterface& ui = GetUserInterface();
    if (t.IsOk() && !(t.IsWriting() ? ui.StoreInterfaceState(t.Archive()) : ui.LoadInterfaceState(t.Archive(), bFresh)))
        t.Archive().MarkFailed();
    return bFresh != 0;
}

// The game camera with the cut-scene state, the playing sounds, the presentation's block, the music
// request, then the delayed sounds and the sound control, each in its own stored form.
void TransferPresentationStates(CStateTransfer& t)
{
    CSArchive& archive = t.Archive();
    if (t.IsWriting()) {
        SaveGameCamera(archive);
        XACT::SaveState(archive);
        StorePresentationState(archive);
        SaveMusicRequest(archive);
        GetGameSound().SaveState(archive);
        return;
    }
    if (!t.IsOk())
        return;
    if (!LoadGameCamera(archive)) {
        archive.MarkFailed();
        return;
    }
    XACT::LoadState(archive);
    RestorePresentationState(archive);
    if (!LoadMusicRequest(archive) || !GetGameSound().LoadState(archive))
        archive.MarkFailed();
}

// The local hero's command bar as the block stores it: the count, the growth step, then each entry. A
// read one is dropped: the bar is built again from the hero.
void TransferCommandBar(CStateTransfer& t)
{
    CCommandInfoArray arrCommands;
    if (CHero* pHero = t.IsWriting() ? GetLocalHero() : nullptr)
        pHero->CollectCommands(arrCommands);
    int32_t nCount = arrCommands.GetSize();
    int32_t nGrowth = 0;
    t.Words(nCount, nGrowth);
    if (!t.IsWriting() && (nCount < 0 || nCount > MAX_SAVED_COMMAND_BAR)) {
        REPORT_ERROR("Save holds a command bar of %d entries", nCount);
        t.Archive().MarkFailed();
        return;
    }
    for (int32_t i = 0; i < nCount && t.IsOk(); ++i) {
        if (t.IsWriting()) {
            arrCommands[i].Store(t.Archive());
        } else {
            CCommandInfo entry;
            entry.Load(t.Archive());
        }
    }
}

// The player-command layer's block: the command bar and its turn, the order and object numbers with
// the numbered objects, the interface, camera, sound and presentation states, the music request, then
// the delayed sounds and the sound control. This program's older saves hold it empty, the interface's
// state at their end.
void TransferCommandLayer(CStateTransfer& t, bool bJoining)
{
    if (!t.IsWriting() && !IsArchiveVersionAtLeast(t.Archive(), SAVE_VERSION_COMMAND_LAYER)) {
        t.EmptyBlock("player command");
        if (IsArchiveVersionAtLeast(t.Archive(), SAVE_VERSION_INTERFACE_STATE))
            TransferInterfaceState(t, bJoining);
        return;
    }
    // The bar is built when it is shown: a save stands for a rebuild in its own turn.
    int32_t nBarTurn = GetSession().m_nGameTurn;
    t.Word(nBarTurn);
    TransferCommandBar(t);
    IPlayerOrderPath* pOrders = GetPlayerOrderPath();
    int32_t nNextCommand = pOrders ? pOrders->GetNextCommandNumber() : 1;
    int32_t nNextObject = GetNextObjectNumber();
    t.Words(nNextCommand, nNextObject);
    if (t.IsWriting()) {
        StoreObjectNumbers(t.Archive());
    } else if (t.IsOk()) {
        if (pOrders)
            pOrders->SetNextCommandNumber(nNextCommand);
        SetNextObjectNumber(nNextObject);
        if (!LoadObjectNumbers(t.Archive()))
            t.Archive().MarkFailed();
    }
    TransferInterfaceState(t, bJoining);
    TransferPresentationStates(t);
}

bool TransferGameState(CStateTransfer& t, bool bJoining)
{
    TransferScriptState(t);
    TransferSessionFlags(t);
    TransferLevels(t);
    TransferTurnWorkLists(t);
    TransferClock(t);
    if (t.IsWriting())
        GetGameScriptSession().StoreScriptObjects(t.Archive());
    else if (!GetGameScriptSession().LoadScriptObjects(t.Archive()))
        t.Archive().MarkFailed();
    TransferPlayers(t);
    TransferHorizon(t);
    TransferWeather(t);
    TransferCountersAndMargins(t);
    TransferEndState(t);
    TransferCommandLayer(t, bJoining);
    return t.IsOk();
}

// Every level binds its objects again, once all of them are read.
void FinishLoadedLevels()
{
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel)
            pLevel->FinishLoad(0);
    }
}

// Saves of one level carry a teleport destination where its resurrection point belongs: put right on
// every load (a save already put right stays as it is).
void RepairSavedMarkers()
{
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel && CWorld::MatchesLevelName(MARKER_REPAIR_LEVEL, *pLevel))
            pLevel->ReplaceMarker("MARKER_TELEPORT_DEST", 1, "MARKER_RESSURECT", 3);
    }
}

} // namespace

bool WriteGameStateFields(CSArchive& archive, bool bJoining)
{
    CStateTransfer transfer(archive, true);
    return TransferGameState(transfer, bJoining);
}

bool ReadGameStateFields(CSArchive& archive, int nPlayerIndex)
{
    CStateTransfer transfer(archive, false);
    if (!TransferGameState(transfer, false))
        return false;
    FinishLoadedLevels();
    if (IsArchiveVersionAtLeast(archive, SAVE_VERSION_UNIT_REFRESH))
        RefreshUpdatedScriptUnits();
    RepairSavedMarkers();
    if (nPlayerIndex >= 0)
        GetSession().m_nLocalPlayer = nPlayerIndex;
    SetViewDistancePercent(GetHorizonState().m_nViewDistancePercent);
    // The wind vector follows from the stored wind and gusts.
    UpdateWindVector(false);
    return true;
}
