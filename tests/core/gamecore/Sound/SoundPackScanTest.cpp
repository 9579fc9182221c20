#include "gamecore/Sound/SoundPackScan.h"

#include "core/gamecore/Sound/SoundTestFixture.h"
#include "gamecore/Sound/GameSound.h"

#include <algorithm>

namespace {

// Objects that ask for the one-shot "Step" (volume 200) in cells around a hero standing in cell
// (10, 10); there is no camera, so the listener follows the hero.
class SoundPackScanTest : public CSoundTest {
protected:
    static constexpr int HERO_CELL = 10;

    void SetUp() override
    {
        CSoundTest::SetUp();
        XACT::GetListenerPosition(m_anListener[0], m_anListener[1], m_anListener[2]);
        std::copy_n(XACT::GetListenerFront(), 3, m_afFront);
        std::copy_n(XACT::GetListenerTop(), 3, m_afTop);
        ASSERT_EQ(Start(), 1);
        // No level yet: the scan starts afresh, over the smallest radius.
        UpdateLevelSounds(nullptr, nullptr, false);
        m_pPrevious = SetSoundDefinitions(&m_definitions);
        m_world.m_bHero = true;
        m_world.m_anHero[0] = HERO_CELL * 1024 + 300;
        m_world.m_anHero[1] = HERO_CELL * 1024 + 700;
        m_world.m_anHero[2] = 40;
        m_world.m_nHeroDirection = 64;
    }
    void TearDown() override
    {
        for (SSoundPackState& state : m_arrStates)
            ReleaseSoundPacksSet(state.m_pSet);
        PurgeSoundPacksSets(true);
        FreeAllSoundPacks();
        SetSoundDefinitions(m_pPrevious);
        // The listener stays where the hero put it: back to where the test found it.
        XACT::SetListener(m_anListener[0], m_anListener[1], m_anListener[2], m_afFront, m_afTop);
        CSoundTest::TearDown();
    }

    // An object in the cell that many cells east of the hero's, asking for its step (without the
    // request's call for an early scan).
    CGameSoundObject* AddStepper(int nCellsEast, CGameSoundObject* pObject = nullptr)
    {
        if (!pObject)
            pObject = AddEmitter((HERO_CELL + nCellsEast) * 1024, HERO_CELL * 1024, 0);
        m_world.m_mapCells[{HERO_CELL + nCellsEast, HERO_CELL}].push_back(pObject);
        SSoundPackState& state = m_arrStates[m_nStates++];
        state.m_pSet = AcquireSoundPacksSet(5);
        state.m_nRequested = 1;
        m_world.m_mapPackStates[pObject] = &state;
        return pObject;
    }
    bool IsWaiting(CGameSoundObject* pObject) { return m_world.m_mapPackStates[pObject]->m_nRequested != 0; }
    std::vector<int> PlayedVolumes()
    {
        std::vector<int> arrVolumes;
        for (int i = 0; i < GetPlayingList().GetSize(); ++i)
            arrVolumes.push_back(GetPlayingList()[i]->GetParams().m_nVolume);
        std::sort(arrVolumes.begin(), arrVolumes.end());
        return arrVolumes;
    }

    CTestDefinitions m_definitions;
    ISoundDefinitions* m_pPrevious = nullptr;
    SSoundPackState m_arrStates[8];
    int m_nStates = 0;
    int m_anListener[3] = {};
    float m_afFront[3] = {};
    float m_afTop[3] = {};
};

TEST_F(SoundPackScanTest, WithoutACameraTheListenerFollowsTheHero)
{
    UpdateGameSound();
    int x = 0, y = 0, z = 0;
    XACT::GetListenerPosition(x, y, z);
    EXPECT_EQ(x, m_world.m_anHero[0]);
    EXPECT_EQ(y, m_world.m_anHero[1]);
    EXPECT_EQ(z, m_world.m_anHero[2]);
    // Direction 64, a quarter turn: facing level, upright.
    EXPECT_NEAR(XACT::GetListenerFront()[2], 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(XACT::GetListenerFront()[0]), 1.0f, 1e-6f);
    EXPECT_NEAR(XACT::GetListenerTop()[2], 1.0f, 1e-6f);
}

// The hero's cell and three rings around it (the radius is at least 3200 units): objects there sound,
// with full volume in the hero's enclosure and the outdoor volume (64 of 256) outside it; what hangs
// on a unit sounds with it, once.
TEST_F(SoundPackScanTest, ObjectsInTheCellsAroundTheListenerSoundWithTheirEnclosuresVolume)
{
    CGameSoundObject* pNear = AddStepper(0);
    CGameSoundObject* pUnit = AddStepper(-3);
    m_world.m_places[pUnit] = {HERO_CELL * 1024, HERO_CELL * 1024, 0, 1};
    m_world.m_setOtherEnclosure.insert(pUnit);
    CGameSoundObject* pCarried = AddEmitter(HERO_CELL * 1024, HERO_CELL * 1024, 0);
    m_world.m_mapOwners[pCarried] = pUnit;
    SSoundPackState& carried = m_arrStates[m_nStates++];
    carried.m_pSet = AcquireSoundPacksSet(5);
    carried.m_nRequested = 1;
    m_world.m_mapPackStates[pCarried] = &carried;
    // The carried object also lies in a cell of its own: it still sounds once, with its unit.
    m_world.m_mapCells[{HERO_CELL + 1, HERO_CELL - 1}].push_back(pCarried);
    CGameSoundObject* pFar = AddStepper(4);

    UpdateGameSound();
    EXPECT_FALSE(IsWaiting(pNear));
    EXPECT_FALSE(IsWaiting(pUnit));
    EXPECT_EQ(carried.m_nRequested, 0u);
    EXPECT_TRUE(IsWaiting(pFar));
    EXPECT_EQ(PlayedVolumes(), (std::vector<int>{50, 50, 200}));
    EXPECT_EQ(m_world.m_nCellVisits, 7 * 7);
}

TEST_F(SoundPackScanTest, TheScanRunsOnEverySixthUpdateOrAtOnceAfterARequest)
{
    CGameSoundObject* pNear = AddStepper(0);
    UpdateGameSound();
    EXPECT_FALSE(IsWaiting(pNear));
    m_world.m_mapPackStates[pNear]->m_nRequested = 1;
    for (int i = 0; i < 5; ++i) {
        UpdateGameSound();
        EXPECT_TRUE(IsWaiting(pNear)) << i;
    }
    UpdateGameSound();
    EXPECT_FALSE(IsWaiting(pNear));
    RequestPackSound(0, *m_world.m_mapPackStates[pNear]);
    UpdateGameSound();
    EXPECT_FALSE(IsWaiting(pNear));
}

// Sounds that carry far widen the scan; dropping their level narrows it again.
TEST_F(SoundPackScanTest, TheRadiusFollowsTheFarthestSoundOfTheLoadedLevels)
{
    int nLevel = 0;
    m_world.m_pFarLevel = reinterpret_cast<CWorld*>(&nLevel);
    m_world.m_nFarDistance = 5000;
    UpdateLevelSounds(nullptr, m_world.m_pFarLevel, true);
    CGameSoundObject* pFar = AddStepper(5);
    UpdateGameSound();
    EXPECT_FALSE(IsWaiting(pFar));
    StopLevelSounds(m_world.m_pFarLevel);
    m_world.m_mapPackStates[pFar]->m_nRequested = 1;
    RequestPackSound(0, *m_world.m_mapPackStates[AddStepper(0)]);
    UpdateGameSound();
    EXPECT_TRUE(IsWaiting(pFar));
}

} // namespace
