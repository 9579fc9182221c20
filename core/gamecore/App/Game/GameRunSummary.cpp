/*
 * Collects what a running game did into one summary, turns a summary into a line of text and
 * computes the checksums of the world's state. Some counts are added to the running summary during
 * play; the rest are read from other modules when it is recorded, either as they stand or as the
 * difference from a reading taken at the start. The order is therefore begin, count, record.
 * Recording copies the running summary into a second one, which keeps its figures while the next
 * game counts. Both checksums come from one walk over session, environment, players and levels.
 */
#include "gamecore/App/Game/GameRunSummary.h"

#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/Renderer/WeaponTrail.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/App/Hosts/GamePresentationHost.h"
#include "gamecore/App/Input/InputCapture.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Session/GameLoadProgress.h"
#include "gamecore/Graph/AnimatedFigure.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Sound/SoundPacks.h"
#include "gamecore/network/TurnChecksums.h"

#include <zlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Figures of the game in progress. Recording does not clear it; only BeginGameRunSummary does.
SGameRunSummary s_running;
SGameRunSummary s_last;
// Stays false until the first recording, so GetLastGameRunSummary can return null instead of an
// empty summary.
bool s_bHaveLast = false;
// Readings taken at the start for counters that are not reset here. A game's own figure is the
// reading at its end less this one: 1200 orders at the start and 1500 at the end give 300.
int64_t s_nOrdersAtStart = 0;
int64_t s_nRoutesAtStart = 0;
int64_t s_nDistanceAtStart = 0;
int64_t s_nMissilesAtStart = 0;
int64_t s_nMissileHitsAtStart = 0;
int64_t s_nObjectSoundsAtStart = 0;
int64_t s_nWorldEventsAtStart = 0;
int32_t s_nLoadStepsAtStart = 0;

// A CRC-32 that grows with each Add. Nothing marks where one value ends, and the order counts, so
// two sums agree only when the same values were added in the same order.
class CChecksum {
public:
    void Add(const void* pData, size_t nBytes)
    {
        // crc32 goes on from the sum so far, so data fed in pieces gives the same result as data
        // fed at once. pData must not be null: zlib then returns its starting value and the sum so
        // far would be lost.
        m_nCrc = crc32(m_nCrc, static_cast<const Bytef*>(pData), static_cast<uInt>(nBytes));
    }
    void Add(int32_t nValue)
    {
        // Little-endian bytes: the same sum on every machine.
        const uint8_t bytes[4] = {uint8_t(nValue), uint8_t(nValue >> 8), uint8_t(nValue >> 16), uint8_t(nValue >> 24)};
        // The value 258, for example, goes in as the bytes 2, 1, 0, 0.
        Add(bytes, sizeof(bytes));
    }
    // Adds the characters without their length, so "ab" followed by "c" sums the same as "a"
    // followed by "bc".
    void Add(const CSStringA& strText) { Add(strText.GetText(), size_t(strText.GetLength())); }
    // uLong can be 64 bits wide, but a CRC-32 fills only the low 32, so the cast loses nothing.
    uint32_t Get() const { return static_cast<uint32_t>(m_nCrc); }

private:
    uLong m_nCrc = crc32(0, nullptr, 0);
};

// Visitor for VisitObjectsOnce; pContext must be the CChecksum. Other state of an object does not
// enter the sum, so a difference there shows only once it changes one of these values.
void AddObject(CStoreable* pObject, void* pContext)
{
    auto& sum = *static_cast<CChecksum*>(pContext);
    sum.Add(int32_t(pObject->GetClassId()));
    sum.Add(pObject->GetObjectNumber());
    const CSPoint3D& position = pObject->GetPosition();
    sum.Add(position.x);
    sum.Add(position.y);
    sum.Add(position.z);
    sum.Add(int32_t(pObject->GetHitPoints()));
}

// Visitor for VisitObjectsOnce; pContext must be an int32_t. It adds to the counter and never
// clears it, so one counter can run over several levels.
void CountUnit(CStoreable* pObject, void* pContext)
{
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE))
        ++*static_cast<int32_t*>(pContext);
}

} // namespace

namespace {

// The sequence of values below is what gives the sum its meaning: adding, dropping or moving one
// changes the result, so sums can be compared only between programs that walk the same sequence.
uint32_t ComputeChecksum(bool bWithLocalPlayer)
{
    CChecksum sum;
    for (int32_t nValue : {GetSession().m_nGameTurn, GetSession().m_nGameSeconds, GetSession().m_nGameKind})
        sum.Add(nValue);
    // Peers of a network game have different local indexes. With it in the sum, players 0 and 1
    // would get different results for the same world.
    if (bWithLocalPlayer)
        sum.Add(GetSession().m_nLocalPlayer);
    const SWorldClock& clock = GetWorldClock();
    const SSessionEnvironment& env = GetWorldEnvironment();
    for (int32_t nValue : {env.m_nDayClock, env.m_nDayLength, env.m_nDayPoint1, env.m_nDayPoint2,
                           int32_t(env.m_nWindDirection), env.m_nWind, env.m_nRain, env.m_nSnow, clock.m_nGustX,
                           clock.m_nGustY, clock.m_nWindX, clock.m_nWindY})
        sum.Add(nValue);
    for (int32_t nState : s_arrSessionWords)
        sum.Add(nState);
    for (const CPlayer* pPlayer : GetSession().m_arrPlayers) {
        // An empty entry still adds -1, so a missing player changes the sum instead of passing
        // unnoticed.
        sum.Add(pPlayer ? pPlayer->GetSlot() : -1);
        // Only the queue's length goes in, not what it holds.
        if (pPlayer)
            sum.Add(pPlayer->GetQueue().GetSize());
    }
    for (CWorld* pLevel : GetGameLevels()) {
        if (!pLevel)
            continue;
        // The name goes in ahead of the objects, so the same objects in another level give another
        // sum.
        sum.Add(pLevel->GetFileName());
        // Objects are summed in the order the level visits them, so that order has to be the same
        // wherever the sums are compared.
        pLevel->VisitObjectsOnce(AddObject, &sum);
    }
    return sum.Get();
}

} // namespace

// Holds the local player's index too, so it suits comparing runs of the same player rather than
// peers of one network game.
uint32_t ComputeWorldChecksum()
{
    return ComputeChecksum(true);
}

uint32_t ComputeSharedWorldChecksum()
{
    return ComputeChecksum(false);
}

// Call this before anything of the new game is counted: the assignment drops saves, loads, turns
// and script calls noted earlier, and load steps taken before the reading below are not credited
// to the game.
void BeginGameRunSummary()
{
    s_running = SGameRunSummary();
    s_nOrdersAtStart = GetExecutedOrderCount();
    s_nRoutesAtStart = GetRoutesFoundCount();
    s_nDistanceAtStart = GetLandDistanceWalked();
    s_nMissilesAtStart = CMissile::GetLaunchedCount();
    s_nMissileHitsAtStart = CMissile::GetHitCount();
    s_nObjectSoundsAtStart = GetPlayedPackSoundCount();
    // These counts are handed out by reference and start again from their defaults here, so
    // RecordGameRunSummary copies them without subtracting anything.
    GetCombatCounts() = SCombatCounts();
    GetPassiveActivity() = SPassiveActivity();
    GetHouseActivity() = SHouseActivity();
    s_nWorldEventsAtStart = GetWorldEventCount();
    s_nLoadStepsAtStart = GetLoadProgressStepCount();
    GetMagicCounts() = SMagicCounts();
    GetRidingCounts() = SRidingCounts();
}

void CountWorldScriptCalls(int64_t nCalls)
{
    s_running.m_nScriptCalls += nCalls;
}

void CountWorldTurn(int nObjects)
{
    s_running.m_nObjectsUpdated += nObjects;
    // Objects are summed over the turns, but entities keep their largest value: turns with 40, 55
    // and 50 leave 55.
    s_running.m_nEntities = std::max(s_running.m_nEntities, CountObjectEntitiesToDraw());
}

// Only the latest save is kept: saves at turns 50 and 100 leave 100.
void CountGameSaved(int32_t nTurn)
{
    s_running.m_nSavedAtTurn = nTurn;
}

// Turn 0 is a valid value, since -1 stands for none.
void CountGameLoaded(int32_t nTurn)
{
    s_running.m_nLoadedAtTurn = nTurn;
}

// Both tests are needed: the loaded turn keeps its value after a game ends, until the next
// BeginGameRunSummary, so on its own it would still say yes with no game running.
bool IsRunningGameLoaded()
{
    return GetSession().m_bGameRunning && s_running.m_nLoadedAtTurn >= 0;
}

namespace {

// The attribute lets the compiler check the values against the format: the format is parameter 2
// and the values start at parameter 3.
void AppendFormatted(std::string& strLine, const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatted(std::string& strLine, const char* szFormat, ...)
{
    // One call adds at most 255 characters; vsnprintf cuts longer text and still terminates it.
    // Keep each clause below that length.
    char szText[256];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    strLine += szText;
}

// ", saved and loaded at turn 100", ", saved at turn 100", ... or nothing.
void AppendSavesAndLoads(std::string& strLine, const SGameRunSummary& summary)
{
    const int32_t nSaved = summary.m_nSavedAtTurn, nLoaded = summary.m_nLoadedAtTurn;
    // Equal turns have to be tested first, as they would also pass the second test. Save 100 and
    // load 100 give one phrase; save 100 and load 80 give "saved at turn 100, loaded at turn 80".
    if (nSaved >= 0 && nSaved == nLoaded)
        AppendFormatted(strLine, ", saved and loaded at turn %d", nSaved);
    else if (nSaved >= 0 && nLoaded >= 0)
        AppendFormatted(strLine, ", saved at turn %d, loaded at turn %d", nSaved, nLoaded);
    else if (nSaved >= 0)
        AppendFormatted(strLine, ", saved at turn %d", nSaved);
    else if (nLoaded >= 0)
        AppendFormatted(strLine, ", loaded at turn %d", nLoaded);
}

} // namespace

// Each optional clause brings its own leading comma, so it can drop out without leaving a stray
// separator. Nothing but the summary is read, so a recorded one can be described after its game is
// gone.
CSStringA DescribeGameRun(const SGameRunSummary& summary)
{
    std::string strLine;
    // The casts are needed because int64_t is long on some platforms, while %lld asks for long
    // long.
    AppendFormatted(strLine, "game %s: %d turns, %d of %d levels active, %lld objects updated, %lld script calls, "
                             "%d units, %lld orders executed",
                    summary.m_strCampaignFile.GetText(), summary.m_nTurns, summary.m_nLevelsActive, summary.m_nLevels,
                    static_cast<long long>(summary.m_nObjectsUpdated), static_cast<long long>(summary.m_nScriptCalls),
                    summary.m_nUnits, static_cast<long long>(summary.m_nOrdersExecuted));
    if (summary.m_nRoutesFound > 0)
        AppendFormatted(strLine, ", %lld routes found over %lld units walked",
                        static_cast<long long>(summary.m_nRoutesFound),
                        static_cast<long long>(summary.m_nDistanceWalked));
    if (summary.m_nMissilesLaunched > 0)
        AppendFormatted(strLine, ", %lld missiles launched, %lld hits",
                        static_cast<long long>(summary.m_nMissilesLaunched),
                        static_cast<long long>(summary.m_nMissileHits));
    const SCombatCounts& combat = summary.m_combat;
    // Swings decide whether the clause appears but are not printed, so deaths without a swing are
    // not told here.
    if (combat.m_nSwings > 0)
        AppendFormatted(strLine, ", %lld blows landed, %lld blocked, %lld missed, %lld deaths",
                        static_cast<long long>(combat.m_nBlowsLanded), static_cast<long long>(combat.m_nBlowsBlocked),
                        static_cast<long long>(combat.m_nBlowsMissed), static_cast<long long>(combat.m_nDeaths));
    if (combat.m_nShots > 0)
        AppendFormatted(strLine, ", %lld shots", static_cast<long long>(combat.m_nShots));
    if (summary.m_magic.m_nSpellsCast > 0)
        AppendFormatted(strLine, ", %lld spells cast, %lld summons", static_cast<long long>(summary.m_magic.m_nSpellsCast),
                        static_cast<long long>(summary.m_magic.m_nSummons));
    const SRidingCounts& riding = summary.m_riding;
    // Either count alone brings in the clause: no mount and one dismount read "0 mounts, 1
    // dismounts".
    if (riding.m_nMounted + riding.m_nDismounted > 0)
        AppendFormatted(strLine, ", %lld mounts, %lld dismounts", static_cast<long long>(riding.m_nMounted),
                        static_cast<long long>(riding.m_nDismounted));
    if (riding.m_nSteeredTurns > 0)
        AppendFormatted(strLine, ", %lld turns ridden steered", static_cast<long long>(riding.m_nSteeredTurns));
    if (riding.m_nRevived > 0)
        AppendFormatted(strLine, ", %lld revived", static_cast<long long>(riding.m_nRevived));
    if (riding.m_nGestures > 0)
        AppendFormatted(strLine, ", %lld gestures", static_cast<long long>(riding.m_nGestures));
    if (riding.m_nWaits > 0)
        AppendFormatted(strLine, ", %lld waits", static_cast<long long>(riding.m_nWaits));
    if (summary.m_nTerrainCells > 0)
        AppendFormatted(strLine, ", %d terrain cells (%d grass, %d lava)", summary.m_nTerrainCells,
                        summary.m_nGrassCells, summary.m_nLavaCells);
    if (summary.m_nModels > 0)
        AppendFormatted(strLine, ", %d models", summary.m_nModels);
    if (summary.m_nAnimationsPlayed > 0)
        AppendFormatted(strLine, ", %d animations played", summary.m_nAnimationsPlayed);
    if (summary.m_nRagDollsBuilt > 0)
        AppendFormatted(strLine, ", %d rag dolls fallen", summary.m_nRagDollsBuilt);
    if (summary.m_nWeaponTrails > 0)
        AppendFormatted(strLine, ", %d weapon trails", summary.m_nWeaponTrails);
    if (combat.m_nTrailsLit > 0)
        AppendFormatted(strLine, " (%lld lit by swings)", static_cast<long long>(combat.m_nTrailsLit));
    if (summary.m_nSunFlares > 0)
        AppendFormatted(strLine, ", %d sun flares", summary.m_nSunFlares);
    if (summary.m_nEntities > 0)
        AppendFormatted(strLine, ", %d entities", summary.m_nEntities);
    if (summary.m_nCharacters > 0)
        AppendFormatted(strLine, ", %d characters dressed", summary.m_nCharacters);
    if (summary.m_nParticleDefinitions > 0)
        AppendFormatted(strLine, ", %d particle definitions", summary.m_nParticleDefinitions);
    if (summary.m_nInputRecordsCaptured + summary.m_nInputRecordsReplayed > 0)
        AppendFormatted(strLine, ", %d input records captured, %d replayed", summary.m_nInputRecordsCaptured,
                        summary.m_nInputRecordsReplayed);
    if (summary.m_nHeroLevel > 0)
        AppendFormatted(strLine, ", hero level %d, %d hit points at (%d, %d)", summary.m_nHeroLevel,
                        summary.m_nHeroHitPoints, summary.m_nHeroX, summary.m_nHeroY);
    if (summary.m_nHeroLevel > 0 && summary.m_nHeroMoney + summary.m_nHeroItems > 0)
        AppendFormatted(strLine, ", %d gold, %d items carried", summary.m_nHeroMoney, summary.m_nHeroItems);
    if (summary.m_nSquaresExplored > 0)
        AppendFormatted(strLine, ", %d map squares explored", summary.m_nSquaresExplored);
    if (summary.m_nQuestsOpen + summary.m_nQuestsMarked > 0)
        AppendFormatted(strLine, ", %d quests open (%d marked on the map)", summary.m_nQuestsOpen,
                        summary.m_nQuestsMarked);
    AppendSavesAndLoads(strLine, summary);
    const SPresentationStats& shown = summary.m_shown;
    if (shown.m_nTracksPlayed > 0)
        AppendFormatted(strLine, ", %d camera tracks played (%d ticks, %d subtitles, %d meshes, day time %.0f)",
                        shown.m_nTracksPlayed, shown.m_nTrackTicks, shown.m_nSubtitlesShown,
                        shown.m_nCutsceneMeshesShown, double(shown.m_fLastCutsceneDayTime));
    // The time of day is recorded for every game, so its value cannot tell whether the day moved;
    // the count of steps can.
    if (shown.m_nDayStateSteps > 0)
        AppendFormatted(strLine, ", day at %d of 256", summary.m_nTimeOfDay);
    // The day moves the sky's inputs: how often the cube map was rendered again follows the frames drawn,
    // which differ from run to run, so only whether it was rendered is told.
    if (summary.m_nSkyCubeMapRenders > 0)
        AppendFormatted(strLine, ", sky cube map rendered");
    if (shown.m_nConversations > 0)
        AppendFormatted(strLine, ", %d conversations played", shown.m_nConversations);
    if (shown.m_nVideos > 0)
        AppendFormatted(strLine, ", %d videos played", shown.m_nVideos);
    if (shown.m_nFloatingNumbers > 0)
        AppendFormatted(strLine, ", %d floating numbers", shown.m_nFloatingNumbers);
    if (summary.m_nObjectSounds > 0)
        AppendFormatted(strLine, ", %lld object sounds played", static_cast<long long>(summary.m_nObjectSounds));
    const SPassiveActivity& passive = summary.m_passive;
    if (passive.nDoorsOpened + passive.nContainersOpened + passive.nTrapsSprung + passive.nTeleports > 0)
        AppendFormatted(strLine, ", %d doors opened, %d chests opened, %d traps sprung, %d teleports",
                        passive.nDoorsOpened, passive.nContainersOpened, passive.nTrapsSprung, passive.nTeleports);
    if (summary.m_houses.nUnitsEntered > 0)
        AppendFormatted(strLine, ", %d units entered houses (%d interiors shown)", summary.m_houses.nUnitsEntered,
                        summary.m_houses.nInteriorsShown);
    if (summary.m_nWorldEvents > 0)
        AppendFormatted(strLine, ", %lld world events", static_cast<long long>(summary.m_nWorldEvents));
    if (summary.m_nLoadSteps > 0)
        AppendFormatted(strLine, ", %d load steps shown", summary.m_nLoadSteps);
    // The flag decides, not a count, so a network game that compared no turns still says so with a
    // 0.
    if (summary.m_bNetworkGame)
        AppendFormatted(strLine, ", %u turns compared with the other players, %u differed, shared world checksum %08X",
                        summary.m_nTurnsCompared, summary.m_nTurnsDiffered, summary.m_nSharedChecksum);
    // Written for every summary and closes the line. %08X pads to eight digits: 0x1A2B reads
    // 00001A2B.
    AppendFormatted(strLine, ", world checksum %08X.", summary.m_nChecksum);
    return CSStringA(strLine.c_str());
}

namespace {

// Adds to the running summary, so the caller has to clear the three counts before the first level.
void CountTerrainCells(const c_LEVEL_TERRAIN* pTerrain)
{
    if (!pTerrain)
        return;
    for (const c_LEVEL_TERRAIN_NODE_SMALL* pCell : pTerrain->m_arrCellNodes) {
        // Counted before the pointer is tested, so a null entry is a cell as well. Ten cells, four
        // of them with m_pGrass and one of those four lava, give 10 cells, 3 grass and 1 lava.
        ++s_running.m_nTerrainCells;
        if (pCell && pCell->m_pGrass) {
            s_running.m_nLavaCells += pCell->m_pGrass->m_key.m_bLava ? 1 : 0;
            s_running.m_nGrassCells += pCell->m_pGrass->m_key.m_bLava ? 0 : 1;
        }
    }
}

} // namespace

namespace {

void RecordLocalQuests(SGameRunSummary& summary)
{
    const CPlayer* pLocal = GetLocalPlayer();
    const CPlayerInterface* pInterface = pLocal ? pLocal->GetInterface() : nullptr;
    // Cleared before the early return, so a player without an interface gets zeros and not the
    // figures of an earlier recording.
    summary.m_nQuestsOpen = summary.m_nQuestsMarked = 0;
    if (!pInterface)
        return;
    for (const CQuestData& quest : pInterface->GetQuests()) {
        summary.m_nQuestsOpen += quest.m_nState == 1 ? 1 : 0;
        // Negative values stand for no level and no sign, and both must be present. The state is
        // not asked, so a quest that is not open can still count as marked.
        summary.m_nQuestsMarked += quest.m_mark.m_nLevel >= 0 && quest.m_nMapSign >= 0 ? 1 : 0;
    }
}

// Sets every hero field on each call. Without a local player, or when its hero is not a CHero,
// they become 0, and level 0 then keeps the hero clauses out of the line.
void RecordLocalHero(SGameRunSummary& summary)
{
    const CPlayer* pLocal = GetLocalPlayer();
    const auto* pHero = pLocal ? dynamic_cast<const CHero*>(pLocal->GetHero()) : nullptr;
    summary.m_nHeroLevel = pHero ? pHero->GetStats().m_nLevel : 0;
    summary.m_nHeroHitPoints = pHero ? pHero->GetHitPoints() : 0;
    summary.m_nHeroX = pHero ? pHero->GetPosition().x : 0;
    summary.m_nHeroY = pHero ? pHero->GetPosition().y : 0;
    summary.m_nHeroMoney = pHero ? pHero->GetHeroItems().m_nMoney : 0;
    // Counts pieces, not entries: a stack of 5 and a single item give 6.
    summary.m_nHeroItems = 0;
    if (pHero)
        for (const CInventoryItems* pItems : {&pHero->GetHeroItems().m_aInventory, &pHero->GetHeroItems().m_aSecondInventory})
            for (const CInventoryItem& item : *pItems)
                summary.m_nHeroItems += item.m_nCount;
}

} // namespace

// Has to run while session, players and levels still exist, as it reads them directly. It may run
// again in the same game: what it gathers is set anew, while the counts added during play carry
// on.
void RecordGameRunSummary()
{
    // Returning here leaves the last summary with the figures of the game before.
    if (GetSession().m_nGameKind == GAME_KIND_NONE)
        return;
    s_running.m_strCampaignFile = GetSession().m_strCampaignFile;
    s_running.m_nTurns = GetSession().m_nGameTurn;
    // The loop below adds to these figures, so they start from zero; a second recording would
    // otherwise double them.
    s_running.m_nLevels = 0;
    s_running.m_nLevelsActive = 0;
    s_running.m_nUnits = 0;
    s_running.m_nTerrainCells = s_running.m_nGrassCells = s_running.m_nLavaCells = 0;
    s_running.m_nSquaresExplored = 0;
    // Level slots may be empty.
    for (CWorld* pLevel : GetGameLevels()) {
        if (!pLevel)
            continue;
        ++s_running.m_nLevels;
        // A level that is present but not fully loaded counts only in m_nLevels: three loaded out
        // of five read "3 of 5 levels active".
        s_running.m_nLevelsActive += pLevel->IsFullyLoaded() ? 1 : 0;
        pLevel->VisitObjectsOnce(CountUnit, &s_running.m_nUnits);
        CountTerrainCells(pLevel->GetLevelTerrain());
        s_running.m_nSquaresExplored += pLevel->CountExploredSquares();
    }
    // Each difference undoes the reading taken in BeginGameRunSummary; the bare counter would
    // include what came before this game.
    s_running.m_nOrdersExecuted = GetExecutedOrderCount() - s_nOrdersAtStart;
    s_running.m_nRoutesFound = GetRoutesFoundCount() - s_nRoutesAtStart;
    s_running.m_nDistanceWalked = GetLandDistanceWalked() - s_nDistanceAtStart;
    s_running.m_nMissilesLaunched = CMissile::GetLaunchedCount() - s_nMissilesAtStart;
    s_running.m_nMissileHits = CMissile::GetHitCount() - s_nMissileHitsAtStart;
    s_running.m_nObjectSounds = GetPlayedPackSoundCount() - s_nObjectSoundsAtStart;
    // Read without a starting value: it tells what the mesh manager holds now, not what this game
    // added.
    s_running.m_nModels = c_MESH_MANAGER::GetObjectCount();
    s_running.m_nSkyCubeMapRenders = GetSkyCubeMapRenderCount();
    s_running.m_nAnimationsPlayed = CAnimatedFigure::GetMovesStarted();
    s_running.m_nRagDollsBuilt = CAnimatedFigure::GetRagDollsBuilt() + GetRagDollsBuiltCount();
    s_running.m_nCharacters = GetShownCharacterCount();
    s_running.m_nWeaponTrails = int32_t(GetWeaponTrails().size());
    s_running.m_nSunFlares = GetLevelManager() ? int32_t(GetLevelManager()->m_arrSunFlares.size()) : 0;
    s_running.m_nParticleDefinitions = GetParticlesMeshCacheCount();
    s_running.m_combat = GetCombatCounts();
    s_running.m_passive = GetPassiveActivity();
    s_running.m_houses = GetHouseActivity();
    s_running.m_nWorldEvents = GetWorldEventCount() - s_nWorldEventsAtStart;
    s_running.m_nLoadSteps = GetLoadProgressStepCount() - s_nLoadStepsAtStart;
    s_running.m_magic = GetMagicCounts();
    s_running.m_riding = GetRidingCounts();
    s_running.m_shown = GetGamePresentation().GetStats();
    s_running.m_nTimeOfDay = GetTimeOfDay();
    s_running.m_nInputRecordsCaptured = GetCaptureRecordsWritten();
    s_running.m_nInputRecordsReplayed = GetReplayRecordsApplied();
    RecordLocalHero(s_running);
    RecordLocalQuests(s_running);
    s_running.m_bNetworkGame = IsNetworkSession();
    s_running.m_nTurnsCompared = GetTurnChecksums().GetComparedCount();
    s_running.m_nTurnsDiffered = GetTurnChecksums().GetMismatchCount();
    // Each sum walks the world anew, so no turn may run between the two, or they would describe
    // different states.
    s_running.m_nChecksum = ComputeWorldChecksum();
    s_running.m_nSharedChecksum = ComputeSharedWorldChecksum();
    // A copy, so counting for the next game does not touch the figures handed out.
    s_last = s_running;
    s_bHaveLast = true;
}

// The pointer itself stays valid, but the next recording overwrites what it points to; copy the
// summary to keep it.
const SGameRunSummary* GetLastGameRunSummary()
{
    return s_bHaveLast ? &s_last : nullptr;
}

