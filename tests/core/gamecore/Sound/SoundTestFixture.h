/*
 * Gives sound tests an engine whose surroundings are plain data. CTestSoundWorld answers the
 * engine's questions from public maps and fields, and CSoundTest installs it in SetUp, before a
 * test calls Start. From then on a test changes those fields, makes play calls and advances time
 * with Frame or Run. TearDown takes things apart in the opposite direction, with the engine going
 * first because it may still ask the world.
 */
#pragma once
// The sound subsystem on the demo banks, over the null output: a temporary data folder with the demo
// sound banks, a mounted file system, a sound world whose clock, emitters and states the test sets,
// and the engine started without its pump thread, so that every frame (Frame) runs in the test's
// order: the pump's round, then the engine's update.
#include "common/ErrorCapture.h"
#include "enginecore/Misc/Console.h"
#include "common/TempDir.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Session/GameSoundObject.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPacks.h"
#include "gamecore/Sound/SoundPlay.h"
#include "gamecore/Sound/SoundWorld.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/DemoSoundBanks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// An object that only sounds.
class CTestEmitter : public CGameSoundObject {
public:
    static constexpr uint32_t CLASS_ID = 0x4000012;
    unsigned GetClassId() const override { return CLASS_ID; }
};

// Ids 5 and 7 are plain entries ("Step" and "Fire_Loop"); 9 is compound (5, 0, 7).
class CTestDefinitions : public ISoundDefinitions {
public:
    // Clears the whole entry first, so nothing from an earlier lookup remains: id 7 keeps the
    // default volume rather than the 200 of id 5. Ids without a case, 0 among them, answer false,
    // which leaves a slot of a compound entry empty.
    bool GetEntry(uint32_t nParamsId, SSoundParamsEntry& entryOut) override
    {
        entryOut = {};
        switch (nParamsId) {
        case 5: entryOut.m_definition.m_strCue = "Step"; entryOut.m_definition.m_nVolume = 200; return true;
        case 7: entryOut.m_definition.m_strCue = "Fire_Loop"; return true;
        case 9: entryOut.m_bCompound = true; entryOut.m_arrSlotIds = {5, 0, 7}; return true;
        default: return false;
        }
    }
};

class CTestSoundWorld : public ISoundWorld {
public:
    struct SPlace {
        int x, y, z;
        uint32_t nRequested;
    };
    // Being in m_places is what counts as being in the world. For an unknown emitter the outputs
    // are left untouched, so callers must look at the result first.
    bool GetEmitterPosition(CGameSoundObject* pEmitter, int& x, int& y, int& z, uint8_t& nDirection) override
    {
        auto it = m_places.find(pEmitter);
        if (it == m_places.end())
            return false;
        x = it->second.x;
        y = it->second.y;
        z = it->second.z;
        nDirection = 0;
        return true;
    }
    bool IsEmitterInReach(CGameSoundObject* pEmitter) override { return m_places.count(pEmitter) != 0; }
    uint32_t GetRequestedSounds(CGameSoundObject* pEmitter) override
    {
        auto it = m_places.find(pEmitter);
        return it == m_places.end() ? 0 : it->second.nRequested;
    }
    uint32_t GetClockMs() override { return m_nNow; }
    int GetCurrentTurn() override { return m_nTurn; }
    bool IsConversationPlaying() override { return m_bConversation; }
    bool IsMenuSceneRunning() override { return false; }
    bool IsGameInForeground() override { return m_bForeground; }
    bool IsGameRunning() override { return m_bGameRunning; }
    void PrintMessage(const char* szText) override { m_arrMessages.emplace_back(szText); }
    // The view is filled in even when there is no camera; only the result tells whether it counts.
    bool GetCameraView(SSoundCameraView& viewOut) override
    {
        viewOut = m_view;
        return m_bCamera;
    }
    bool IsWorldAudible() override { return m_bCamera || m_bHero; }
    bool GetHeroPlace(int& x, int& y, int& z, uint8_t& nDirection) override
    {
        x = m_anHero[0];
        y = m_anHero[1];
        z = m_anHero[2];
        nDirection = m_nHeroDirection;
        return m_bHero;
    }
    void VisitCellObjects(int nCellX, int nCellY, const ObjectVisitor& fnVisit) override
    {
        // Counted before the lookup, so empty cells count too. A scan of three rings around one
        // cell therefore gives 7 * 7 = 49 visits.
        ++m_nCellVisits;
        auto it = m_mapCells.find({nCellX, nCellY});
        if (it != m_mapCells.end())
            for (CGameSoundObject* pObject : it->second)
                fnVisit(pObject);
    }
    // Looks up one step only: for a chain of attached objects a test has to map each of them
    // straight to the root. An object without an entry is its own root.
    CGameSoundObject* GetRootOwner(CGameSoundObject* pObject) override
    {
        auto it = m_mapOwners.find(pObject);
        return it == m_mapOwners.end() ? pObject : it->second;
    }
    // Goes through the whole owner map, so objects come in the map's key order, not in the order
    // they were attached.
    void VisitAttached(CGameSoundObject* pObject, const ObjectVisitor& fnVisit) override
    {
        for (const auto& [pAttached, pOwner] : m_mapOwners)
            if (pOwner == pObject)
                fnVisit(pAttached);
    }
    SSoundPackState* GetSoundPackState(CGameSoundObject* pObject) override
    {
        auto it = m_mapPackStates.find(pObject);
        return it == m_mapPackStates.end() ? nullptr : it->second;
    }
    CWorld* GetEmitterLevel(CGameSoundObject* pEmitter) override
    {
        auto it = m_mapLevels.find(pEmitter);
        return it == m_mapLevels.end() ? nullptr : it->second;
    }
    // Objects share the hero's enclosure unless a test lists them as being elsewhere.
    bool SharesHeroEnclosure(CGameSoundObject* pObject) override { return !m_setOtherEnclosure.count(pObject); }
    bool IsHeroInHouse() override { return m_bHeroInHouse; }
    // Leaving out the far level gives 0, as if no other level had sounds. With m_pFarLevel still
    // null, passing null gives 0 as well.
    int GetLargestSoundDistance(CWorld* pLeftOut) override { return pLeftOut == m_pFarLevel ? 0 : m_nFarDistance; }
    int GetEnvironmentAt(int, int, int) override { return m_nEnvironment; }
    bool IsReverseStereo() override { return m_bReverseStereo; }
    // A null level is out of reach even while m_pReachLevel is null too.
    bool IsLevelInReach(CWorld* pLevel) override { return pLevel && pLevel == m_pReachLevel; }
    // Stands in for a change of level by a shift along x: 1300 becomes 300, while y and z stay.
    // The shift happens even when the result is false.
    bool ConvertPoint(CWorld* pFrom, CWorld*, int& x, int&, int&) override
    {
        x -= 1000;
        return pFrom == m_pReachLevel;
    }

    std::map<CGameSoundObject*, SPlace> m_places;
    uint32_t m_nNow = 1000;
    int m_nTurn = 0;
    bool m_bConversation = false;
    bool m_bForeground = true;
    bool m_bGameRunning = false;
    std::vector<std::string> m_arrMessages;
    bool m_bCamera = false;
    SSoundCameraView m_view;
    int m_nEnvironment = -1;
    bool m_bReverseStereo = false;
    CWorld* m_pReachLevel = nullptr;
    bool m_bHero = false;
    int m_anHero[3] = {};
    uint8_t m_nHeroDirection = 0;
    std::map<std::pair<int, int>, std::vector<CGameSoundObject*>> m_mapCells;
    int m_nCellVisits = 0;
    // Attached object to the object it hangs on.
    std::map<CGameSoundObject*, CGameSoundObject*> m_mapOwners;
    std::map<CGameSoundObject*, SSoundPackState*> m_mapPackStates;
    std::map<CGameSoundObject*, CWorld*> m_mapLevels;
    std::set<CGameSoundObject*> m_setOtherEnclosure;
    bool m_bHeroInHouse = false;
    // A level whose objects make sounds that carry m_nFarDistance.
    CWorld* m_pFarLevel = nullptr;
    int m_nFarDistance = 0;
};

class CSoundTest : public ::testing::Test {
protected:
    static constexpr uint32_t FRAME_MS = 20;

    void SetUp() override
    {
        GetRegistryStore().Open("", "");
        std::string strError;
        ASSERT_TRUE(WriteDemoSoundBanks(m_dir.File("data").c_str(), strError)) << strError;
        std::filesystem::create_directories(m_dir.Path() / "user");
        m_pPreviousWorld = SetSoundWorld(&m_world);
    }
    void TearDown() override
    {
        // The engine stops while the test world is still installed and the files are still
        // mounted. The emitters outlive this call: they are released when the fixture object
        // itself is destroyed.
        XACT::Shutdown();
        SetSoundWorld(m_pPreviousWorld);
        CFileManager::Unmount();
        GetRegistryStore().Close();
    }

    // Mounts the data folder and starts the engine (1 on success).
    int Start(int bEnable = 1)
    {
        // Init comes last, since it needs the mounted banks and the chosen output device. Start is
        // kept out of SetUp so that a test can alter files or settings beforehand, or pass 0 to
        // bEnable.
        CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
        XACT::SetOutputDevice("null");
        return XACT::Init(bEnable, false);
    }
    static std::string Vfs(std::string strPath)
    {
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }
    std::string SoundFile(const char* szName) const { return m_dir.File(std::string("data/XACT/Win/") + szName); }

    // One frame: the pump's round, then the engine's update; the clock moves by nMs first.
    void Frame(uint32_t nMs = FRAME_MS)
    {
        // Moved before both calls, so the pump and the update of one frame see the same time.
        m_world.m_nNow += nMs;
        XACT::PumpRound();
        XACT::Update();
    }
    void Run(uint32_t nMs)
    {
        // Rounds up to whole frames: 50 ms runs frames at t = 0, 20 and 40 and moves the clock by
        // 60 ms, while 0 runs none.
        for (uint32_t t = 0; t < nMs; t += FRAME_MS)
            Frame();
    }

    // Places the object in m_places only; a test that scans cells must also add it to m_mapCells.
    // The returned pointer is borrowed and must not be released by the caller.
    CGameSoundObject* AddEmitter(int x, int y, int z, uint32_t nRequested = 1)
    {
        // The fixture holds the creator's reference and releases it at the end of the test.
        CGameSoundObject* pEmitter = new CTestEmitter;
        m_arrEmitters.emplace_back(pEmitter);
        m_world.m_places[pEmitter] = {x, y, z, nRequested};
        return pEmitter;
    }

    // Emitters are reference counted, so the fixture gives up its own reference instead of
    // deleting an object that others may still hold.
    struct SReleaser {
        void operator()(CGameSoundObject* pObject) const { pObject->Release(); }
    };

    CTempDir m_dir;
    CTestSoundWorld m_world;
    ISoundWorld* m_pPreviousWorld = nullptr;
    // Declared after m_world and therefore destroyed before it.
    std::vector<std::unique_ptr<CGameSoundObject, SReleaser>> m_arrEmitters;
};
