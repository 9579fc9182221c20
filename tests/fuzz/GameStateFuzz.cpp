// Restores arbitrary game states into a running game, as the load of a save or of a joining peer's state
// does, plays a few turns of whatever came in and puts the first game back. The game runs on two
// neighbouring levels made by the level writer, with a local hero, on the null render device, so the
// levels' terrain is built as in the game.
//
// The input is the state's content (the save-info block and the game-state fields) uncompressed; the
// target compresses it as the save writer does, so the fuzzer works on fields, not on zlib bytes.
// QM_FUZZ_SEEDS=<folder> fuzz_GameStateFuzz writes the seeds of a corpus there and ends: the running
// game's own state, and states that hold one level twice (in two slots, or two levels of one file).
#include "FuzzSupport.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ScriptSession.h"
#include "platform/gfx/NullGfxDevice.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/StreamEncode.h"
#include "tools/lib/WorldParams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int LEVEL_SIDE = 16;
constexpr int TURNS_AFTER_LOAD = 3;
constexpr uint8_t NO_TURN[3] = {0, 0, 0};

std::string VfsPath(const std::filesystem::path& path)
{
    std::string strPath = path.string();
    for (char& c : strPath)
        c = c == '/' ? '\\' : c;
    return strPath;
}

// An object standing at (x, y) on the ground of a level.
SStoreableLine Standing(const char* szName, int x, int y)
{
    return SStoreableLine{.m_strName = szName, .m_nX = x, .m_nY = y, .m_nZ = 4096};
}

// The data folder: the demo's templates in the session, a campaign file and the two levels.
void MakeData(const std::filesystem::path& root)
{
    CParFileWriter writer;
    AddDemoWorldTemplates(writer);
    if (ReadParBytes(ParContent(writer)) != 1)
        std::abort();
    std::filesystem::create_directories(root / "data" / "Levels");
    std::filesystem::create_directories(root / "data" / "Scripts");
    std::filesystem::create_directories(root / "user");
    std::ofstream(root / "data" / "Scripts" / "Campaign.zco") << "unit";
    CLevelFileBuilder west(LEVEL_SIDE, LEVEL_SIDE);
    CLevelFileBuilder east(LEVEL_SIDE, LEVEL_SIDE);
    west.Neighbour(LEVEL_LINK_EAST, "Levels\\East.lnd");
    west.Object(Standing("Signpost", 1100, 900)).Object(Standing("Herb", 700, 1500));
    east.Neighbour(LEVEL_LINK_WEST, "Levels\\West.lnd");
    east.Object(Standing("Signpost", 600, 600)).Object(Standing("Herb", 1200, 1200));
    if (!west.WriteFile((root / "data" / "Levels" / "West.lnd").c_str()) ||
        !east.WriteFile((root / "data" / "Levels" / "East.lnd").c_str()))
        std::abort();
    CFileManager::Mount(VfsPath(root / "data").c_str(), VfsPath(root / "user").c_str(), "wd;lnd;zco;par;sav;rpl");
}

// The game both levels run in, with the local player's hero near the east level's west edge.
void StartGame()
{
    SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* { return new CNullGfxDevice(params); });
    InitEngineSettings();
    static int s_nWindow;
    if (c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0) != 1 || StartCampaign("Scripts\\Campaign.zco", 0, 0, "") != 1)
        std::abort();
    GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
    GetScriptSession().LoadLevel("Levels\\East.lnd", "", 1);
    CWorld* pEast = GetGameLevels().GetSize() == 2 ? GetGameLevels()[1] : nullptr;
    CHero* pHero = dynamic_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero")));
    CPlayer* pPlayer = GetLocalPlayer();
    if (!pEast || !pHero || !pPlayer)
        std::abort();
    pPlayer->SetHero(pHero);
    pHero->PlaceInLevel(pEast, {300, LEVEL_SIDE * 128, 0}, NO_TURN, 0, 0, 0);
    pHero->Release();
    SetCurrentLevel(pEast);
    for (int i = 0; i < TURNS_AFTER_LOAD; ++i)
        WorldUpdate();
}

std::vector<uint8_t> CurrentStateContent()
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        if (!WriteGameState(archive, CSStringW(), false) || !archive.Close())
            std::abort();
    }
    std::vector<uint8_t> arrContent(pData, pData + nSize);
    ThreadFree(pData);
    return arrContent;
}

// The state of the running game with its levels arranged for the moment; they are put back afterwards.
std::vector<uint8_t> ArrangedStateContent(const std::vector<CWorld*>& arrArranged)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    const std::vector<CWorld*> arrBefore(arrLevels.begin(), arrLevels.end());
    arrLevels.RemoveAll();
    for (CWorld* pLevel : arrArranged)
        arrLevels.Add(pLevel);
    const std::vector<uint8_t> arrContent = CurrentStateContent();
    arrLevels.RemoveAll();
    for (CWorld* pLevel : arrBefore)
        arrLevels.Add(pLevel);
    return arrContent;
}

void WriteSeed(const std::filesystem::path& file, const std::vector<uint8_t>& arrContent)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(arrContent.data()),
                                                std::streamsize(arrContent.size()));
}

// The seeds; the game they leave behind (a third level, of the west level's file) is not played on.
void WriteSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    WriteSeed(folder / "state", CurrentStateContent());
    CWorld* pWest = GetGameLevels()[0];
    CWorld* pEast = GetGameLevels()[1];
    CWorld* pThird = OpenGameLevel("Levels\\West.lnd", 2);
    if (!pThird)
        std::abort();
    WriteSeed(folder / "level-in-two-slots", ArrangedStateContent({pWest, pWest}));
    WriteSeed(folder / "two-levels-of-one-file", ArrangedStateContent({pWest, pEast, pThird}));
}

struct SFuzzGame {
    std::filesystem::path root;
    CEncodedBlock baseline;
};

SFuzzGame& Game()
{
    static SFuzzGame s_game;
    return s_game;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ErrorHook = IgnoreFuzzReport;
    char szRoot[] = "/tmp/qm-fuzz-game-XXXXXX";
    if (!mkdtemp(szRoot))
        std::abort();
    Game().root = szRoot;
    GetRegistryStore().Open("", "");
    MakeData(Game().root);
    StartGame();
    const std::vector<uint8_t> arrContent = CurrentStateContent();
    if (!EncodeBytes(Game().baseline, arrContent.data(), int(arrContent.size()), 6) ||
        RestoreGameState(Game().baseline.GetData(), Game().baseline.GetSize(), "", -1) != 1)
        std::abort();
    // The game ends before the engine's leak check runs at exit, and before the module state it uses
    // goes: registered once the game has run, saved and loaded, so that state was made before.
    std::atexit([] {
        EndCurrentGame(0, 0, 0);
        c_D3DINTERFACE::Destroy();
        FreeParameters();
        std::filesystem::remove_all(Game().root);
    });
    if (const char* szSeeds = std::getenv("QM_FUZZ_SEEDS")) {
        WriteSeeds(szSeeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CEncodedBlock state;
    if (nSize == 0 || nSize > 0x100000 || !EncodeBytes(state, pData, int(nSize), 6))
        return 0;
    RestoreGameState(state.GetData(), state.GetSize(), "", -1);
    for (int i = 0; i < TURNS_AFTER_LOAD; ++i)
        WorldUpdate();
    // The first game again, for the next input.
    if (RestoreGameState(Game().baseline.GetData(), Game().baseline.GetSize(), "", -1) != 1)
        std::abort();
    return 0;
}
