#pragma once
// What a game did, for the run's summary line and for checks that two runs agree: turns, levels,
// objects updated, calls made into scripts, the units at the end and the orders they executed, the
// fights' blows and deaths, and a
// checksum of the world's state. The world turn adds to
// the counts; the end of a game keeps the last game's figures. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/RidingCounts.h"

struct SGameRunSummary {
    CSStringA m_strCampaignFile;
    int32_t m_nTurns = 0;
    int32_t m_nLevels = 0;
    int32_t m_nLevelsActive = 0;
    int64_t m_nObjectsUpdated = 0;
    int64_t m_nScriptCalls = 0;
    int32_t m_nUnits = 0;
    int64_t m_nOrdersExecuted = 0;
    // Routes the walking units found, and the world units they walked.
    int64_t m_nRoutesFound = 0;
    int64_t m_nDistanceWalked = 0;
    int64_t m_nMissilesLaunched = 0;
    int64_t m_nMissileHits = 0;
    // Models the mesh manager holds at the end (each file and texture exchange once).
    int32_t m_nModels = 0;
    // Moves the demo's animated figure started.
    int32_t m_nAnimationsPlayed = 0;
    // Rag dolls of the figure and of dying units.
    int32_t m_nRagDollsBuilt = 0;
    // The most units a frame showed as character meshes built from looks and equipment.
    int32_t m_nCharacters = 0;
    int32_t m_nWeaponTrails = 0;
    int32_t m_nSunFlares = 0;
    // The most world objects a turn left to be drawn through scene entities of their own, and the particle
    // definitions cached at the end.
    int32_t m_nEntities = 0;
    int32_t m_nParticleDefinitions = 0;
    // The fights: blows landed, blocked and missed, deaths.
    SCombatCounts m_combat;
    // Spells that went off and the units they summoned.
    SMagicCounts m_magic;
    SRidingCounts m_riding;
    // Input records written to a capture and read back from one by replays.
    int32_t m_nInputRecordsCaptured = 0;
    int32_t m_nInputRecordsReplayed = 0;
    // What the game's presentation showed: camera tracks, their ticks and subtitles.
    SPresentationStats m_shown;
    // Cells of the levels' drawn terrains, those that grow grass and those of lava.
    int32_t m_nTerrainCells = 0;
    int32_t m_nGrassCells = 0;
    int32_t m_nLavaCells = 0;
    // Renderings of the sky's cube map (only when its inputs moved and something bound it).
    int32_t m_nSkyCubeMapRenders = 0;
    // The time of day at the end (256ths).
    int32_t m_nTimeOfDay = 0;
    // The local player's hero at the end: its level (0 for no hero), hit points and place.
    int32_t m_nHeroLevel = 0;
    int32_t m_nHeroHitPoints = 0;
    int32_t m_nHeroX = 0;
    int32_t m_nHeroY = 0;
    // Its money and the pieces in its two inventories.
    int32_t m_nHeroMoney = 0;
    int32_t m_nHeroItems = 0;
    // Terrain squares of the levels that the explored map shows as seen.
    int32_t m_nSquaresExplored = 0;
    // The local player's quests at the end: open ones, and those with a mark on the map in a level.
    int32_t m_nQuestsOpen = 0;
    int32_t m_nQuestsMarked = 0;
    // Sounds the world's objects played.
    int64_t m_nObjectSounds = 0;
    // What the world's things did: doors opened, chests opened, traps sprung, teleports.
    SPassiveActivity m_passive;
    // Units that walked into houses and interiors the houses showed; world events the levels raised.
    SHouseActivity m_houses;
    int64_t m_nWorldEvents = 0;
    // Steps the load-progress screens of the game's loads counted.
    int32_t m_nLoadSteps = 0;
    // A network game: the turns whose world checksum was compared with another player's, and how many
    // of them differed.
    bool m_bNetworkGame = false;
    uint32_t m_nTurnsCompared = 0;
    uint32_t m_nTurnsDiffered = 0;
    // What the peers compare (network games): equal on every peer that ended on the same turn.
    uint32_t m_nSharedChecksum = 0;
    uint32_t m_nChecksum = 0;
    // The turns of the last save written and the last save loaded in this game; -1 for none.
    int32_t m_nSavedAtTurn = -1;
    int32_t m_nLoadedAtTurn = -1;
};

// CRC-32 over the state every peer must agree on: clock, day cycle, wind, random generators, players
// and their queues, and every level's objects (class, number, position).
uint32_t ComputeWorldChecksum();
// The same without this peer's own player index: what the peers of a network game compare every turn.
uint32_t ComputeSharedWorldChecksum();
// Starts counting for a new game.
void BeginGameRunSummary();
// A world turn ended having updated nObjects of the levels' objects; also notes what the scene shows now.
void CountWorldTurn(int nObjects);
// Script calls the world's turns made. The interface's questions to the rules (whether the command bar's
// spells can be cast now) follow the frames, so only the turns' calls make a figure that one game gives
// on every run.
void CountWorldScriptCalls(int64_t nCalls);
// A save of the running game was written, or loaded (the loaded game goes on with these figures).
void CountGameSaved(int32_t nTurn);
void CountGameLoaded(int32_t nTurn);
// True while a game runs that was loaded from a save.
bool IsRunningGameLoaded();
// The summary line: "game <campaign>: N turns, ..., world checksum XXXXXXXX." Clauses of what did not
// happen in the game (no routes, no saves) are left out.
CSStringA DescribeGameRun(const SGameRunSummary& summary);
// Takes the running game's figures (called before the end tears it down); nothing when no game ran.
void RecordGameRunSummary();
// The figures of the last game ended in this process, or null.
const SGameRunSummary* GetLastGameRunSummary();
