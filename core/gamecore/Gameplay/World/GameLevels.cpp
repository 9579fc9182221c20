/*
 * Keeps the slot-indexed array of levels and the pointer to the current one, and passes level
 * changes on to the levels. Opening a level creates it, puts it in its slot and relinks the
 * neighbours; its data is loaded separately, and only fully loaded levels take turns. A change of
 * current level reaches the levels first, then the distant land, the water and the doors. The
 * console commands, the noting of levels during a save's read and the final freeing work on the
 * same array.
 */
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/ReadNotes.h"
#include "gamecore/Gameplay/Movement/GateDoorPhysics.h"
#include "gamecore/Gameplay/Movement/LevelWaterPools.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "gamecore/Graph/GameFrame.h"

namespace {

CArray<CWorld*> s_arrLevels;
CWorld* s_pCurrentLevel = nullptr;
int32_t s_nLevelsOption = 0;

// Calls the notification on every listed level, pLevel included, and then on pLevel itself if the
// array lacks it, so the level concerned hears the news in either case.
void Broadcast(CWorld* pLevel, void (CWorld::*pfnNotify)(CWorld*))
{
    bool bListed = false;
    for (CWorld* pOther : s_arrLevels) {
        if (!pOther)
            continue;
        (pOther->*pfnNotify)(pLevel);
        bListed = bListed || pOther == pLevel;
    }
    if (!bListed && pLevel)
        (pLevel->*pfnNotify)(pLevel);
}

// Console: open a level into the slot after the last and load it in full.
void LoadLevelCommand(const char* szPath)
{
    // The array's size is one past its last slot: with slots 0 to 2 in use the new level gets slot
    // 3, which cannot be occupied.
    CWorld* pLevel = OpenGameLevel(szPath, s_arrLevels.GetSize());
    if (!pLevel) {
        GetConsole().Print("World: %s cannot be opened.\n", szPath);
        return;
    }
    pLevel->LoadFullLevel(false);
    if (!s_pCurrentLevel)
        SetCurrentLevel(pLevel);
    GetConsole().Print("World: level %d %s %s, %d objects.\n", pLevel->GetLevelNumber(), szPath,
                       pLevel->IsFullyLoaded() ? "loaded" : "not loaded", pLevel->CountObjects());
}

// Console: run world turns of every loaded level and tell what was updated.
void UpdateTurnsCommand(int nTurns)
{
    // The total is 64 bits wide because the command allows 100000 turns: 30000 updates a turn
    // would already make 3 billion, more than an int holds.
    int64_t nUpdated = 0;
    for (int i = 0; i < nTurns; ++i)
        nUpdated += UpdateGameLevels();
    int nLoaded = 0;
    for (const CWorld* pLevel : s_arrLevels)
        nLoaded += pLevel && pLevel->IsFullyLoaded() ? 1 : 0;
    GetConsole().Print("World: %d turns of %d loaded levels, %lld object updates.\n", nTurns, nLoaded,
                       static_cast<long long>(nUpdated));
}

bool RegisterGameLevelsConsole()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("World.LoadLevel", LoadLevelCommand, "loads a level by name"),
        ConsoleCommand("World.UpdateTurns", UpdateTurnsCommand, "runs so many world turns at once").IntRange(0, 100000),
    };
    return RegisterConsoleDecls(decls);
}

// Registration happens as this constant is initialized, at static initialization; nothing reads
// the value afterwards.
[[maybe_unused]] const bool s_bGameLevelsConsoleRegistered = RegisterGameLevelsConsole();

// Developer view of where the current level blocks movement, drawn over its terrain.
void ShowBlockingMarksCommand(int nMode)
{
    if (s_pCurrentLevel)
        s_pCurrentLevel->ShowBlockingMarks(nMode);
}

// Shows the whole map of the current level as explored.
void RevealMapCommand()
{
    if (s_pCurrentLevel)
        s_pCurrentLevel->RevealExploredMap();
}

bool RegisterBlockingMarksConsole()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("World.ShowBlockingMarks", ShowBlockingMarksCommand,
                       "marks over the terrain where the current level blocks movement"),
        ConsoleCommand("World.RevealMap", RevealMapCommand, "shows the whole map of the current level as explored"),
        ConsoleCommand("World.ResetMapKnowledge", ResetMapKnowledge,
                       "forgets the explored map and the players' map signs of every level"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bBlockingMarksConsoleRegistered = RegisterBlockingMarksConsole();

} // namespace

void ResetMapKnowledge()
{
    for (CWorld* pLevel : s_arrLevels) {
        if (!pLevel)
            continue;
        pLevel->ResetExploredMap();
        pLevel->RemovePlayerMapSigns();
    }
}

CArray<CWorld*>& GetGameLevels()
{
    return s_arrLevels;
}

CWorld* GetCurrentLevel()
{
    return s_pCurrentLevel;
}

void SetCurrentLevel(CWorld* pLevel)
{
    // The pointer changes before the levels are notified, so a level that calls GetCurrentLevel()
    // meanwhile gets the new one. The old level is kept for the comparisons below.
    CWorld* pOld = s_pCurrentLevel;
    s_pCurrentLevel = pLevel;
    // This notification goes out even if the level stays the same; the later steps run only on a
    // real change.
    for (CWorld* pOther : s_arrLevels) {
        if (pOther)
            pOther->NotifyLevelShift(pOld, pLevel, 0);
    }
    // The terrains moved with the frame: their distant land follows.
    if (pLevel != pOld)
        RefreshDistantLandOrigins();
    // The hero's physics meets the water and the doors of the level it is in.
    if (pLevel && pLevel != pOld) {
        BuildWaterPools(*pLevel);
        BuildDoors(*pLevel);
    }
    if (pLevel != pOld)
        OnLevelEntered(pLevel != nullptr, pLevel ? pLevel->GetWidth() : 0, pLevel ? pLevel->GetHeight() : 0,
                       pOld != nullptr, pOld && pLevel && pOld->IsSelfOrNeighbourOf(pLevel), 0);
}

CWorld* OpenGameLevel(const char* szPath, int nSlot)
{
    if (nSlot < 0 || nSlot >= MAX_LEVEL_SLOTS) {
        REPORT_ERROR("Level %s asks for slot %d, outside 0..%d", szPath ? szPath : "", nSlot, MAX_LEVEL_SLOTS - 1);
        return nullptr;
    }
    // An occupied slot is refused without a report. A slot beyond the array's end counts as free,
    // as the array grows below.
    if (nSlot < s_arrLevels.GetSize() && s_arrLevels[nSlot])
        return nullptr;
    CWorld* pLevel = new CWorld;
    // The level enters the array only after it has opened, so a failure needs just the delete and
    // leaves the other levels untouched.
    if (!pLevel->OpenLevel(nSlot, szPath)) {
        REPORT_ERROR("Level %s cannot be opened", szPath ? szPath : "");
        delete pLevel;
        return nullptr;
    }
    // Slots may be filled out of order: with two slots in the array, opening slot 5 grows it to
    // six and leaves 2 to 4 empty.
    if (nSlot >= s_arrLevels.GetSize())
        s_arrLevels.SetSize(nSlot + 1);
    s_arrLevels[nSlot] = pLevel;
    CreateWorldMapData(pLevel);
    // Diagonal links are read from the neighbours' direct links: two rounds let every level see the
    // direct links that levels after it made.
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (CWorld* pOther : s_arrLevels) {
            if (pOther)
                pOther->LoadNeighbourLevels(s_arrLevels);
        }
    }
    return pLevel;
}

int32_t GetLevelsOption()
{
    return s_nLevelsOption;
}

void SetLevelsOption(int32_t nValue)
{
    s_nLevelsOption = nValue;
}

namespace {

// A static inside the function is constructed at the first call, so the notes exist however early
// a level is noted.
CReadNotes<CWorld>& ReadLevels()
{
    static CReadNotes<CWorld> s_levels;
    return s_levels;
}

} // namespace

void BeginNotingReadLevels()
{
    ReadLevels().Begin();
}

void NoteReadLevel(CWorld* pLevel)
{
    ReadLevels().Note(pLevel);
}

void ForgetReadLevel(CWorld* pLevel)
{
    ReadLevels().Forget(pLevel);
}

// Noting ends whatever bAdopt says; without it the noted levels are left as they are. Adopted
// levels are appended at the end of the array, so their index need not match their level number.
void EndNotingReadLevels(bool bAdopt)
{
    for (CWorld* pLevel : ReadLevels().End()) {
        if (bAdopt && std::find(s_arrLevels.begin(), s_arrLevels.end(), pLevel) == s_arrLevels.end())
            s_arrLevels.Add(pLevel);
    }
}

void FreeGameLevels()
{
    // A level listed in two slots (as a damaged save lists it) is still unloaded and freed once.
    std::vector<CWorld*> arrDistinct;
    for (CWorld* pLevel : s_arrLevels) {
        if (pLevel && std::find(arrDistinct.begin(), arrDistinct.end(), pLevel) == arrDistinct.end())
            arrDistinct.push_back(pLevel);
    }
    // Every level is unloaded before the first is deleted, so no level unloads its data after
    // another has already been freed.
    for (CWorld* pLevel : arrDistinct)
        pLevel->UnloadLevelData();
    for (CWorld* pLevel : arrDistinct) {
        // The map data is found through the level's pointer, so it goes while the level still
        // exists.
        DeleteWorldMapData(pLevel);
        delete pLevel;
    }
    // The array and the current level would otherwise keep pointers to deleted levels.
    s_arrLevels.RemoveAll();
    s_pCurrentLevel = nullptr;
    FreeLevelTerrainSlots();
}

// The first-load flag is ignored here: a repeated load is announced exactly like the first.
void GameLevelLoaded(CWorld* pLevel, bool)
{
    Broadcast(pLevel, &CWorld::NotifyLevelLoaded);
}

void GameLevelRemoved(CWorld* pLevel)
{
    Broadcast(pLevel, &CWorld::NotifyLevelRemoved);
}

int UpdateGameLevels()
{
    int nUpdated = 0;
    for (CWorld* pLevel : s_arrLevels) {
        if (pLevel && pLevel->IsFullyLoaded()) {
            pLevel->UpdateTurn();
            // The count is read after the level's turn, so it includes what that turn updated.
            nUpdated += pLevel->GetUpdatedObjectCount();
        }
    }
    return nUpdated;
}
